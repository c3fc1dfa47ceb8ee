#!/usr/bin/env python3
"""Writes the bitmaps and the province colour table of a map folder from a small description.

    make_map.py world <description> <map folder>   a world of seeded regions (the sample world)
    make_map.py grid <description> <map folder>    a small map drawn as a grid of characters (fixtures)
    make_map.py preview <map folder> <png>         a picture of the provinces bitmap, for the eye

Both descriptions are line-based; '#' starts a comment. The map folder receives "provinces.bmp"
(24 bits), "terrain.bmp", "rivers.bmp" and "topology.bmp" (8 bits, run-length encoded), and
"definition.csv". Every other file of a map folder (default.map, terrain, trees, continents, positions,
adjacencies, climate) is written by hand.

World description:
    size <width> <height>
    seed <number>                      noise of the borders
    terrain <name> <height> <palette index> [<palette index> ...]
    province <id> <terrain> <x>,<y> [<x>,<y> ...]   seeds; a province may have several
    waste <x>,<y> <radius>             black pixels (no province) of the terrain "wasteland" (the
                                       impassable terrain, whose palette index is 255), or of
                                       mountains where the description names no wasteland
    river <x>,<y> <x>,<y> ...          a river along the points, on land only: each stretch of land
                                       starts at a source (0) and runs to the water after it (a
                                       river leaving a lake is one of its own); its width grows from
                                       0 to 3 (values 2 to 5); a river that comes next to an earlier
                                       one ends there on a junction pixel (1)
Every pixel goes to the seed it is nearest to along a slightly noisy distance; the map wraps east-west.

Grid description:
    size <width> <height>
    grid                               followed by <height> lines of <width> characters
    scale <n>                          (optional, before grid) each character stands for n x n pixels:
                                       the grid has <width>/n characters in <height>/n lines
    provinces <c>=<id> ...             a character per province id ('.' black, 'W' white, '?' a colour
                                       that no province defines)
    terrain <c>=<palette index> ...    by the same characters
    topology <c>=<height> ...
    river <x>,<y> ...                  river pixels
The output of both is deterministic: integer arithmetic only.
"""
import heapq
import os
import struct
import sys
import zlib

NO_RIVER = 255
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
UNDEFINED = (123, 45, 67)


# ----------------------------------------------------------------------------------------------------
# Bitmaps

def bmp_header(width, height, bits, data_size, palette_size, compression):
    offset = 54 + palette_size
    return (struct.pack("<2sIHHI", b"BM", offset + data_size, 0, 0, offset) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, data_size, 2834, 2834,
                        256 if bits == 8 else 0, 0))


def write_bmp24(path, width, height, pixels):
    """pixels: rows top-down of (r, g, b)."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for r, g, b in pixels[y]:
            row += bytes((b, g, r))
        row += bytes(row_size - len(row))
        data += row
    with open(path, "wb") as out:
        out.write(bmp_header(width, height, 24, len(data), 0, 0) + data)


def rle8_row(row):
    """One row in RLE8: runs of equal bytes, literal runs for mixed bytes."""
    out = bytearray()
    i, n = 0, len(row)
    while i < n:
        run = 1
        while i + run < n and run < 255 and row[i + run] == row[i]:
            run += 1
        if run >= 3 or n - i < 3:
            out += bytes((run, row[i]))
            i += run
            continue
        # A literal stretch up to the next run of three.
        j = i
        while j < n and j - i < 255 and not (j + 2 < n and row[j] == row[j + 1] == row[j + 2]):
            j += 1
        count = j - i
        if count < 3:
            for k in range(i, j):
                out += bytes((1, row[k]))
        else:
            out += bytes((0, count)) + bytes(row[i:j])
            if count & 1:
                out += b"\x00"
        i = j
    return out + b"\x00\x00"


def write_bmp8(path, width, height, pixels):
    """pixels: rows top-down of palette indices; written RLE8 with a grey palette."""
    data = bytearray()
    for y in range(height - 1, -1, -1):
        data += rle8_row(pixels[y])
    data += b"\x00\x01"
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    with open(path, "wb") as out:
        out.write(bmp_header(width, height, 8, len(data), len(palette), 1) + palette + data)


def read_bmp24(path):
    with open(path, "rb") as source:
        data = source.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        start = offset + (height - 1 - y) * row_size
        rows.append([(data[start + 3 * x + 2], data[start + 3 * x + 1], data[start + 3 * x])
                     for x in range(width)])
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ----------------------------------------------------------------------------------------------------
# Colours and noise

def province_color(province_id):
    """A distinct colour per id, never black or white."""
    return (40 + (province_id * 53) % 211, 30 + (province_id * 97) % 223, 20 + (province_id * 151) % 229)


def write_definitions(path, ids, colors):
    with open(path, "w", newline="\r\n") as out:
        out.write("province;red;green;blue;x;x\n")
        for province_id in ids:
            r, g, b = colors[province_id]
            out.write("%d;%d;%d;%d;x;x\n" % (province_id, r, g, b))


def hash_noise(x, y, seed):
    """A pseudo-random integer 0 .. 255 for a lattice point."""
    h = (x * 374761393 + y * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return (h ^ (h >> 16)) & 0xFF


def smooth_noise(x, y, seed, cell, width):
    """Value noise 0 .. 255 interpolated over a lattice of the cell size (wrapping east-west)."""
    columns = max(1, width // cell)
    gx, fx = divmod(x, cell)
    gy, fy = divmod(y, cell)
    def corner(cx, cy):
        return hash_noise(cx % columns, cy, seed)
    top = corner(gx, gy) * (cell - fx) + corner(gx + 1, gy) * fx
    bottom = corner(gx, gy + 1) * (cell - fx) + corner(gx + 1, gy + 1) * fx
    return (top * (cell - fy) + bottom * fy) // (cell * cell)


# ----------------------------------------------------------------------------------------------------
# World mode

def parse_point(text):
    x, y = text.split(",")
    return int(x), int(y)


def read_world(path):
    world = {"terrains": {}, "provinces": {}, "waste": [], "rivers": [], "seed": 1}
    with open(path) as source:
        for line in source:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            kind = words[0]
            if kind == "size":
                world["width"], world["height"] = int(words[1]), int(words[2])
            elif kind == "seed":
                world["seed"] = int(words[1])
            elif kind == "terrain":
                world["terrains"][words[1]] = (int(words[2]), [int(w) for w in words[3:]])
            elif kind == "province":
                world["provinces"][int(words[1])] = (words[2], [parse_point(w) for w in words[3:]])
            elif kind == "waste":
                world["waste"].append((parse_point(words[1]), int(words[2])))
            elif kind == "river":
                world["rivers"].append([parse_point(w) for w in words[1:]])
            else:
                raise SystemExit("%s: unknown line: %s" % (path, line.strip()))
    return world


def assign_regions(world):
    """Every pixel to the nearest seed along a slightly noisy distance: a flood from all seeds at once,
    run at half the resolution (each result covers 2 x 2 pixels)."""
    width, height, seed = world["width"], world["height"], world["seed"]
    half_width, half_height = width // 2, height // 2
    cost = [[10 + smooth_noise(x, y, seed, 8, half_width) // 16 + smooth_noise(x, y, seed + 7, 3, half_width) // 32
             for x in range(half_width)] for y in range(half_height)]
    owner = [[0] * half_width for _ in range(half_height)]
    queue = []
    for province_id in sorted(world["provinces"]):
        for x, y in world["provinces"][province_id][1]:
            heapq.heappush(queue, (0, province_id, x // 2, y // 2))
    while queue:
        distance, province_id, x, y = heapq.heappop(queue)
        if owner[y][x]:
            continue
        owner[y][x] = province_id
        for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
            nx %= half_width
            if 0 <= ny < half_height and not owner[ny][nx]:
                heapq.heappush(queue, (distance + cost[ny][nx], province_id, nx, ny))
    return [[owner[y // 2][x // 2] for x in range(width)] for y in range(height)]


def draw_line(points):
    """The pixels of a polyline, 4-connected."""
    pixels = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        x, y = x0, y0
        while (x, y) != (x1, y1):
            pixels.append((x, y))
            if abs(x1 - x) >= abs(y1 - y):
                x += 1 if x1 > x else -1
            else:
                y += 1 if y1 > y else -1
    pixels.append(points[-1])
    return pixels


RIVER_SOURCE = 0
RIVER_JUNCTION = 1
RIVER_WIDEST_CLASS = 3


def draw_rivers(lines, width, height, is_land):
    """The rivers bitmap's rows: each river's land pixels along its points; each stretch of land it
    runs over starts at a source and ends at the water after it, its width class growing downstream;
    a river that comes next to a pixel of an earlier river ends there, that pixel its junction."""
    rows = [bytearray([NO_RIVER] * width) for _ in range(height)]
    for points in lines:
        stretches, drawn = [], []
        for x, y in draw_line(points):
            x %= width
            if not 0 <= y < height or not is_land(x, y):
                # The river crosses water (a lake): what leaves it again is a river of its own.
                if drawn:
                    stretches.append(drawn)
                drawn = []
                continue
            if rows[y][x] != NO_RIVER:
                break
            beside_earlier = any(0 <= ny < height and rows[ny][nx % width] != NO_RIVER
                                 for nx, ny in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)))
            if beside_earlier and drawn:
                rows[y][x] = RIVER_JUNCTION
                break
            drawn.append((x, y))
        stretches.append(drawn)
        for stretch in stretches:
            for i, (x, y) in enumerate(stretch):
                rows[y][x] = RIVER_SOURCE if i == 0 else 2 + i * (RIVER_WIDEST_CLASS + 1) // len(stretch)
    return rows


def make_world(description, folder):
    world = read_world(description)
    width, height, seed = world["width"], world["height"], world["seed"]
    terrains = world["terrains"]
    owner = assign_regions(world)
    colors = {province_id: province_color(province_id) for province_id in world["provinces"]}
    if len(set(colors.values())) != len(colors) or BLACK in colors.values() or WHITE in colors.values():
        raise SystemExit("province colours are not distinct")

    waste = [[False] * width for _ in range(height)]
    for (cx, cy), radius in world["waste"]:
        for y in range(cy - radius, cy + radius + 1):
            for x in range(cx - radius, cx + radius + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and 0 <= y < height:
                    waste[y][x % width] = True

    waste_kind = "wasteland" if "wasteland" in terrains else "mountains"
    provinces, terrain, topology = [], [], []
    for y in range(height):
        province_row, terrain_row, height_row = [], bytearray(), bytearray()
        for x in range(width):
            kind = waste_kind if waste[y][x] else world["provinces"][owner[y][x]][0]
            base, indices = terrains[kind]
            province_row.append(BLACK if waste[y][x] else colors[owner[y][x]])
            # Variants and relief change in patches, so the run-length encoding stays short.
            terrain_row.append(indices[smooth_noise(x, y, seed + 3, 32, width) * len(indices) // 256])
            relief = (smooth_noise(x, y, seed + 11, 16, width) - 128) // 32 * 6 if base > 0 else 0
            height_row.append(max(0, min(255, base + relief)))
        provinces.append(province_row)
        terrain.append(terrain_row)
        topology.append(height_row)

    def is_land(x, y):
        return not waste[y][x % width] and terrains[world["provinces"][owner[y][x % width]][0]][0] > 0
    rivers = draw_rivers(world["rivers"], width, height, is_land)
    os.makedirs(folder, exist_ok=True)
    write_bmp24(os.path.join(folder, "provinces.bmp"), width, height, provinces)
    write_bmp8(os.path.join(folder, "terrain.bmp"), width, height, terrain)
    write_bmp8(os.path.join(folder, "topology.bmp"), width, height, topology)
    write_bmp8(os.path.join(folder, "rivers.bmp"), width, height, rivers)
    write_definitions(os.path.join(folder, "definition.csv"), sorted(colors), colors)
    report_coasts(world, owner)


def report_coasts(world, owner):
    """Prints, for every land province, one pixel next to each sea zone it touches (for placing ports
    in the hand-written positions file), and every province's pixel count."""
    width, height = world["width"], world["height"]
    land = {pid for pid, (kind, _) in world["provinces"].items() if world["terrains"][kind][0] > 0}
    coasts, sizes = {}, {}
    for y in range(height):
        for x in range(width):
            here = owner[y][x]
            sizes[here] = sizes.get(here, 0) + 1
            if here not in land:
                continue
            for nx, ny in ((x + 1, y), (x, y + 1), (x - 1, y), (x, y - 1)):
                if 0 <= ny < height and owner[ny][nx % width] not in land:
                    coasts.setdefault((here, owner[ny][nx % width]), (x, y))
    for (province_id, sea), (x, y) in sorted(coasts.items()):
        print("coast %d -> %d at %d,%d" % (province_id, sea, x, y))
    for province_id in sorted(sizes):
        print("size %d %d" % (province_id, sizes[province_id]))


# ----------------------------------------------------------------------------------------------------
# Grid mode

def make_grid(description, folder):
    lines = [line.rstrip("\n") for line in open(description)]
    legends, rivers, grid = {}, [], []
    width = height = 0
    scale = 1
    index = 0
    while index < len(lines):
        words = lines[index].split("#", 1)[0].split()
        index += 1
        if not words:
            continue
        if words[0] == "size":
            width, height = int(words[1]), int(words[2])
        elif words[0] == "scale":
            scale = int(words[1])
            if scale < 1 or width % scale or height % scale:
                raise SystemExit("the scale %d does not divide %d x %d" % (scale, width, height))
        elif words[0] == "grid":
            rows = lines[index:index + height // scale]
            index += height // scale
            if any(len(row) != width // scale for row in rows):
                raise SystemExit("the grid is not %d x %d" % (width // scale, height // scale))
            grid = ["".join(c * scale for c in row) for row in rows for _ in range(scale)]
        elif words[0] == "river":
            rivers += [parse_point(w) for w in words[1:]]
        else:
            legends[words[0]] = dict(w.split("=", 1) for w in words[1:])
    if len(grid) != height or any(len(row) != width for row in grid):
        raise SystemExit("the grid is not %d x %d" % (width, height))

    ids = {c: value for c, value in legends["provinces"].items()}
    colors = {int(value): province_color(int(value)) for value in ids.values() if value.isdigit()}
    def color_of(c):
        value = ids[c]
        return BLACK if value == "black" else WHITE if value == "white" else UNDEFINED if value == "undefined" \
            else colors[int(value)]

    provinces = [[color_of(c) for c in row] for row in grid]
    terrain = [bytearray(int(legends["terrain"][c]) for c in row) for row in grid]
    topology = [bytearray(int(legends["topology"][c]) for c in row) for row in grid]
    river_rows = [bytearray([NO_RIVER] * width) for _ in range(height)]
    for x, y in rivers:
        river_rows[y][x] = 3
    os.makedirs(folder, exist_ok=True)
    write_bmp24(os.path.join(folder, "provinces.bmp"), width, height, provinces)
    write_bmp8(os.path.join(folder, "terrain.bmp"), width, height, terrain)
    write_bmp8(os.path.join(folder, "topology.bmp"), width, height, topology)
    write_bmp8(os.path.join(folder, "rivers.bmp"), width, height, river_rows)
    write_definitions(os.path.join(folder, "definition.csv"), sorted(colors), colors)


def preview(folder, png):
    """Land in greens and browns by terrain index, water in blues, borders dark, rivers blue."""
    width, height, rows = read_bmp24(os.path.join(folder, "provinces.bmp"))
    terrain = read_bmp8(os.path.join(folder, "terrain.bmp"))
    rivers = read_bmp8(os.path.join(folder, "rivers.bmp"))
    picture = []
    for y in range(height):
        row = []
        for x in range(width):
            here = rows[y][x]
            border = any(rows[ny][nx % width] != here for nx, ny in ((x + 1, y), (x, y + 1))
                         if ny < height)
            index = terrain[y][x]
            if here == BLACK:
                color = (0, 0, 0)
            elif border:
                color = (40, 40, 40)
            elif rivers[y][x] < 254:
                color = (30, 90, 255)
            elif index >= 100:
                color = (40, 70 + index % 3 * 20, 150 + here[0] % 80)
            else:
                color = (min(255, 90 + index * 3 + here[0] % 40), max(0, 150 - index * 2), 60 + here[2] % 40)
            row.append(color)
        picture.append(row)
    write_png(png, width, height, picture)


def read_bmp8(path):
    """The palette indices of an 8-bit bitmap, uncompressed or RLE8, rows top-down."""
    with open(path, "rb") as source:
        data = source.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    compression, = struct.unpack_from("<I", data, 30)
    rows = [bytearray(width) for _ in range(height)]
    if compression == 0:
        row_size = (width + 3) & ~3
        for y in range(height):
            start = offset + (height - 1 - y) * row_size
            rows[y][:] = data[start:start + width]
        return rows
    x, y, i = 0, height - 1, offset
    while i + 1 < len(data):
        count, value = data[i], data[i + 1]
        i += 2
        if count:
            rows[y][x:x + count] = bytes([value]) * count
            x += count
        elif value == 0:
            x, y = 0, y - 1
        elif value == 1:
            break
        elif value == 2:
            x, y, i = x + data[i], y - data[i + 1], i + 2
        else:
            rows[y][x:x + value] = data[i:i + value]
            x, i = x + value, i + value + (value & 1)
    return rows


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("world", "grid", "preview"):
        raise SystemExit(__doc__)
    {"world": make_world, "grid": make_grid, "preview": preview}[sys.argv[1]](sys.argv[2], sys.argv[3])
