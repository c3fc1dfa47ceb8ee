#!/usr/bin/env python3
"""Writes the sample game's mouse cursors: small Windows cursor files (.cur) and animated cursors (.ani).

Run from anywhere; the files land in data/gfx/cursors/ beside this tool's folder. Every picture is
32 x 32 pixels in 16 colours with a transparency mask, drawn from a few plain shapes. The results are
committed, so the game and its tests never need this tool to run.
"""
import math
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gfx", "cursors")
SIZE = 32
# The 16-colour palette (R, G, B); the pictures use index 0 for transparent pixels.
PALETTE = [(0, 0, 0), (0, 0, 0), (255, 255, 255), (200, 30, 30), (40, 170, 60), (230, 200, 40),
           (40, 90, 200), (128, 128, 128)] + [(0, 0, 0)] * 8
CLEAR, BLACK, WHITE, RED, GREEN, YELLOW, BLUE, GREY = range(8)


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def inside_polygon(points, x, y):
    """Whether the point lies inside the polygon (even-odd rule)."""
    result = False
    for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            result = not result
    return result


def fill(picture, test, colour, outline=BLACK):
    """Paints the pixels whose centres pass the test, with an outline where a neighbour does not."""
    shape = [[test(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not shape[y][x]:
                continue
            edge = any(not (0 <= x + dx < SIZE and 0 <= y + dy < SIZE) or not shape[y + dy][x + dx]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            picture[y][x] = outline if edge and outline is not None else colour


def arrow(picture):
    points = [(-0.5, -1.5), (-0.5, 22), (5, 17), (9, 26), (13, 24), (9, 16), (16, 15.5)]
    fill(picture, lambda x, y: inside_polygon(points, x, y), WHITE)


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def bar(x1, y1, x2, y2, width):
    """A thick line from (x1, y1) to (x2, y2)."""
    def test(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= width / 2
    return test


def normal():
    picture = blank()
    arrow(picture)
    return picture


def busy(frame):
    """An hourglass whose sand runs from the top half to the bottom half."""
    picture = blank()
    glass = [(8, 2), (24, 2), (24, 5), (17, 15), (24, 26), (24, 29), (8, 29), (8, 26), (15, 15), (8, 5)]
    fill(picture, lambda x, y: inside_polygon(glass, x, y), WHITE)
    top, bottom = (10, 4, 0)[frame], (0, 4, 10)[frame]
    fill(picture, lambda x, y: 15 - top <= y <= 14 and abs(x - 16) < (15 - y) * 0.5, YELLOW, None)
    fill(picture, lambda x, y: 27 - bottom <= y <= 26 and abs(x - 16) < (y - 15) * 0.5, YELLOW, None)
    return picture


def with_badge(badge):
    """The arrow with a small sign at its lower right."""
    picture = normal()
    badge(picture)
    return picture


def cant_move():
    def badge(picture):
        fill(picture, ring(23, 23, 7, 4), RED, None)
        fill(picture, bar(19, 19, 27, 27, 2.5), RED, None)
    return with_badge(badge)


def selected():
    return with_badge(lambda picture: fill(picture, lambda x, y: 18 <= x <= 29 and 18 <= y <= 29, YELLOW))


def drag_select(frame):
    """A cross over a dashed square whose dashes march."""
    picture = blank()
    edge = lambda v: 1 <= v < 3 or 29 <= v < 31
    border = lambda x, y: 1 <= x < 31 and 1 <= y < 31 and (edge(x) or edge(y))
    dash = lambda x, y: (int(x if edge(y) else y) // 4 + frame) % 2 == 0
    fill(picture, lambda x, y: border(x, y) and dash(x, y), WHITE, None)
    fill(picture, lambda x, y: abs(x - 16) < 1.5 and 8 < y < 24 or abs(y - 16) < 1.5 and 8 < x < 24, WHITE)
    return picture


def no_move(frame):
    """A red cross that pulses."""
    picture = blank()
    reach = (11, 8)[frame]
    cross = lambda x, y: bar(16 - reach, 16 - reach, 16 + reach, 16 + reach, 5)(x, y) or \
        bar(16 - reach, 16 + reach, 16 + reach, 16 - reach, 5)(x, y)
    fill(picture, cross, RED)
    return picture


def friendly_move(frame):
    """Green chevrons pointing right, moving on."""
    picture = blank()
    shift = 3 * frame
    for left in (4 + shift, 14 + shift):
        points = [(left, 6), (left + 6, 6), (left + 14, 16), (left + 6, 26), (left, 26), (left + 8, 16)]
        fill(picture, lambda x, y, p=points: inside_polygon(p, x, y), GREEN)
    return picture


def attack_move(frame):
    """A red target that pulses."""
    picture = blank()
    radius = (13, 11)[frame]
    fill(picture, ring(16, 16, radius, radius - 3), RED)
    fill(picture, lambda x, y: abs(x - 16) < 1.5 and abs(y - 16) < radius + 2 or
         abs(y - 16) < 1.5 and abs(x - 16) < radius + 2, RED, None)
    return picture


def embark():
    """A blue anchor."""
    picture = blank()
    anchor = lambda x, y: (bar(16, 6, 16, 27, 3)(x, y) or bar(10, 10, 22, 10, 3)(x, y) or
                           ring(16, 5, 3, 1)(x, y) or (ring(16, 18, 11, 8)(x, y) and y > 20))
    fill(picture, anchor, BLUE)
    return picture


def exploration():
    """A compass: a grey ring with a needle pointing north."""
    picture = blank()
    fill(picture, ring(16, 16, 14, 11), GREY)
    needle_north = [(16, 5), (19, 16), (13, 16)]
    needle_south = [(16, 27), (19, 16), (13, 16)]
    fill(picture, lambda x, y: inside_polygon(needle_north, x, y), RED)
    fill(picture, lambda x, y: inside_polygon(needle_south, x, y), WHITE)
    return picture


def cursor_file(picture, hot_spot):
    """A .cur file: the directory of one picture, then the picture as a 4-bit bitmap with its mask."""
    colour_stride, mask_stride = SIZE // 2, 4
    colours, mask = b"", b""
    for row in reversed(picture):  # bitmaps run from the bottom row up
        colours += bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
        bits = 0
        for x, index in enumerate(row):
            bits |= (index == CLEAR) << (SIZE - 1 - x)
        mask += struct.pack(">I", bits)
    assert len(colours) == colour_stride * SIZE and len(mask) == mask_stride * SIZE
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(colours) + len(mask), 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    bitmap = header + palette + colours + mask
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, hot_spot[0],
                                                              hot_spot[1], len(bitmap), 22)
    return directory + bitmap


def chunk(tag, data):
    return tag + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def animated_file(frames, hot_spot, rate):
    """An .ani file: a RIFF "ACON" form with its header and one cursor per frame, shown rate/60 s each."""
    header = struct.pack("<9I", 36, len(frames), len(frames), 0, 0, 0, 0, rate, 1)
    icons = b"".join(chunk(b"icon", cursor_file(frame, hot_spot)) for frame in frames)
    body = b"ACON" + chunk(b"anih", header) + chunk(b"LIST", b"fram" + icons)
    return b"RIFF" + struct.pack("<I", len(body)) + body


def main():
    os.makedirs(ROOT, exist_ok=True)
    centre = (16, 16)
    files = {
        "normal.cur": cursor_file(normal(), (0, 0)),
        "busy.ani": animated_file([busy(frame) for frame in range(3)], centre, 20),
        "cant_move.cur": cursor_file(cant_move(), (0, 0)),
        "dragselect.ani": animated_file([drag_select(frame) for frame in range(2)], centre, 10),
        "selected.cur": cursor_file(selected(), (0, 0)),
        "no_move.ani": animated_file([no_move(frame) for frame in range(2)], centre, 15),
        "friendly_move.ani": animated_file([friendly_move(frame) for frame in range(2)], centre, 15),
        "attack_move.ani": animated_file([attack_move(frame) for frame in range(2)], centre, 15),
        "embark.cur": cursor_file(embark(), centre),
        "exploration.cur": cursor_file(exploration(), centre),
    }
    for name, data in files.items():
        with open(os.path.join(ROOT, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
