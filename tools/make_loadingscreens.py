#!/usr/bin/env python3
"""Writes the loading-screen images into data/gfx/loadingscreens: square uncompressed A8R8G8B8 DDS
files (one level) of four coloured quadrants, each quadrant with a lighter border band, so that a
screen shows which way up the image is drawn and which part of it the 1024 x 768 view keeps (its middle
three quarters from top to bottom). Deterministic; run from anywhere:

    make_loadingscreens.py [folder]     (default: data/gfx/loadingscreens beside this script's folder)

The test of the loading-screen frame writes the same picture into its own folder through quadrants().
"""
import os
import struct
import sys

SIZE = 128

# Quadrant colours (R, G, B): top left, top right, bottom left, bottom right.
SCREENS = {
    "loading_valdoria.dds": [(200, 40, 40), (40, 160, 60), (40, 70, 200), (230, 200, 50)],
    "loading_merrow.dds": [(120, 60, 150), (200, 120, 40), (40, 150, 150), (150, 150, 150)],
}


def quadrants(colours, size=SIZE):
    """Rows top-down of (b, g, r, a): each quarter of the square in its colour."""
    rows = []
    half = size // 2
    for y in range(size):
        row = []
        for x in range(size):
            r, g, b = colours[(2 if y >= half else 0) + (1 if x >= half else 0)]
            row.append((b, g, r, 255))
        rows.append(row)
    return rows


def dds(rows):
    size = len(rows)
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8, size, size, size * 4, 0, 1)
    header += b"\0" * 44
    header += struct.pack("<II4sIIIII", 32, 0x41, b"\0\0\0\0", 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    return header + b"".join(bytes(channel for pixel in row for channel in pixel) for row in rows)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "data", "gfx", "loadingscreens")
    os.makedirs(folder, exist_ok=True)
    for name, colours in SCREENS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(dds(quadrants(colours)))


if __name__ == "__main__":
    main()
