#!/usr/bin/env python3
"""Writes the map's textures into data/map: the eight base textures of the terrain, a texture per
textured terrain of terrain.txt, the six border textures and the tree textures that trees.txt names.
Small plain images: 16 x 16 uncompressed A8R8G8B8 DDS files (a full mip chain) and 32-bit TGA files,
each a simple pattern in a colour of its own. Deterministic; run from anywhere:

    make_map_textures.py [map folder]     (default: data/map beside this script's folder)
"""
import os
import re
import struct
import sys

SIZE = 16

BASE = {
    "terrain/base.dds": (120, 140, 90),
    "terrain/colormap.dds": (110, 150, 80),
    "terrain/stripes.dds": (255, 255, 255),
    "terrain/colormap_water.dds": (40, 80, 140),
    "terrain/noise-2d.dds": (128, 128, 128),
    "terrain/water_blur_20_pixels_tilable.dds": (60, 100, 160),
    "terrain/water.dds": (30, 70, 150),
}
ALPHA = "terrain/terrainalpha.tga"
BORDERS = ["province_border", "province_border_hard", "country_border", "country_border_hard",
           "diag_border", "diag_border_hard"]
TERRAIN_COLOURS = [(150, 170, 90), (140, 130, 80), (60, 110, 50), (130, 120, 110), (90, 110, 80),
                   (180, 170, 110), (40, 120, 40), (100, 100, 100)]


def pattern(colour, kind, size):
    """Rows top-down of (b, g, r, a)."""
    r, g, b = colour
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            if kind == "stripes":
                a = 255 if (x + y) % 4 < 2 else 0
                row.append((b, g, r, a))
            elif kind == "border":
                # Opaque along the left edge of the tile, fading inwards.
                a = max(0, 255 - x * 64)
                row.append((b, g, r, a))
            elif kind == "noise":
                v = (x * 37 + y * 91 + x * y * 13) % 256
                row.append((v, v, v, 255))
            else:
                shade = 16 if (x // 4 + y // 4) % 2 else 0
                row.append((min(b + shade, 255), min(g + shade, 255), min(r + shade, 255), 255))
        rows.append(row)
    return rows


def dds(colour, kind):
    levels = []
    size = SIZE
    while size >= 1:
        levels.append(pattern(colour, kind, size))
        size //= 2
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8 | 0x20000, SIZE, SIZE,
                         SIZE * 4, 0, len(levels))
    header += b"\0" * 44
    header += struct.pack("<II4sIIIII", 32, 0x41, b"\0\0\0\0", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<IIIII", 0x1000 | 0x400000 | 0x8, 0, 0, 0, 0)
    data = b"".join(bytes(channel for pixel in row for channel in pixel) for level in levels for row in level)
    return header + data


def tga(colour, kind):
    rows = pattern(colour, kind, SIZE)
    # Uncompressed true colour, 32 bits, 8 alpha bits, top-left origin.
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    return header + b"".join(bytes(channel for pixel in row for channel in pixel) for row in rows)


def names_with(path, key):
    """The block names of a data file, with the value of a quoted key where one is given."""
    found = []
    with open(path, encoding="cp1252") as f:
        for line in f:
            line = line.split("#", 1)[0]
            match = re.match(r"\s*(\w+)\s*=\s*\{(.*)\}", line)
            if match:
                value = re.search(key + r'\s*=\s*"?([^"\s}]+)"?', match.group(2))
                found.append((match.group(1), match.group(2), value.group(1) if value else None))
    return found


def write(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                                 "data", "map")
    for name, colour in BASE.items():
        kind = "stripes" if "stripes" in name else "noise" if "noise" in name else "plain"
        write(folder, name, dds(colour, kind))
    write(folder, ALPHA, tga((255, 255, 255), "stripes"))
    for index, name in enumerate(BORDERS):
        write(folder, "terrain/%s.tga" % name, tga((20 * index, 20 * index, 20 * index), "border"))
    textured = [name for name, body, _ in names_with(os.path.join(folder, "terrain.txt"), "color")
                if not re.search(r"has_texture\s*=\s*no", body)]
    for index, name in enumerate(textured):
        write(folder, "terrain/%s.dds" % name, dds(TERRAIN_COLOURS[index % len(TERRAIN_COLOURS)], "plain"))
    for index, (_, _, texture) in enumerate(names_with(os.path.join(folder, "trees.txt"), "texture")):
        if texture:
            write(folder, texture, dds((30 + 40 * index, 120, 30), "plain"))


if __name__ == "__main__":
    main()
