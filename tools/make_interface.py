#!/usr/bin/env python3
"""Writes the sample game's interface images: uncompressed 32-bit TGA files of plain shapes.

Run from anywhere; the files land in data/gfx/interface/ beside this tool's folder. The sprite types of
data/interface/core.gfx and ingame.gfx name them. The results are committed, so the game and its tests never need this
tool to run.
"""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gfx", "interface")

# (R, G, B, A)
CLEAR = (0, 0, 0, 0)
BORDER = (40, 32, 24, 255)


def write_tga(name, width, height, pixel):
    """pixel(x, y) gives (R, G, B, A) with y counted from the top; the file is stored top row first."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    with open(os.path.join(ROOT, name), "wb") as out:
        out.write(header + bytes(body))


def framed(width, height, fill, border=BORDER, thickness=1):
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y) < thickness
        return border if edge else fill
    return pixel


def button(x, y):
    """Four frames of 32 x 24 side by side: up, down, over and disabled faces."""
    faces = [(150, 120, 70, 255), (110, 85, 50, 255), (190, 160, 100, 255), (120, 120, 120, 255)]
    frame, fx = divmod(x, 32)
    return framed(32, 24, faces[frame], thickness=2)(fx, y)


def checkbox(x, y):
    """Four frames of 24 x 24 side by side: unchecked, checked, unchecked again (hovered) and the third state."""
    frame, fx = divmod(x, 24)
    fills = [(220, 210, 180, 255), (220, 210, 180, 255), (240, 230, 200, 255), (150, 150, 150, 255)]
    if min(fx, y, 23 - fx, 23 - y) < 2:
        return BORDER
    if frame == 1 and 6 <= fx <= 17 and 6 <= y <= 17 and abs(fx - y) <= 1 or frame == 1 and abs(fx + y - 23) <= 1 and 6 <= y <= 17:
        return (30, 90, 30, 255)
    if frame == 3 and 10 <= y <= 13 and 6 <= fx <= 17:
        return (80, 80, 80, 255)
    return fills[frame]


def icon(x, y):
    """A filled disc on a transparent square: the corners do not count as the icon."""
    dx, dy = x - 15.5, y - 15.5
    if dx * dx + dy * dy > 15.5 * 15.5:
        return CLEAR
    if dx * dx + dy * dy > 13 * 13:
        return BORDER
    return (200, 60, 40, 255)


def minimap(x, y):
    """A sea with one land mass in the middle: the minimap's picture until the minimap draws the world."""
    dx, dy = (x - 80) / 60.0, (y - 50) / 36.0
    if min(x, y, 159 - x, 99 - y) < 2:
        return BORDER
    return (90, 130, 60, 255) if dx * dx + dy * dy < 1.0 else (40, 70, 130, 255)


def speed_indicator(x, y):
    """Seven 24 x 24 frames side by side: frame 0 empty, frame 1 (paused) a red square, frames 2 to 6
    (speeds 0 to 4) as many green bars as the speed plus one."""
    frame, fx = divmod(x, 24)
    if min(fx, y, 23 - fx, 23 - y) < 1:
        return BORDER
    if frame == 1:
        return (170, 40, 30, 255) if 6 <= fx < 18 and 6 <= y < 18 else CLEAR
    bars = frame - 1
    if frame >= 2 and 4 <= y < 20 and fx >= 3 and (fx - 3) % 4 < 2 and (fx - 3) // 4 < bars:
        return (60, 170, 60, 255)
    return CLEAR


def main():
    os.makedirs(ROOT, exist_ok=True)
    write_tga("button.tga", 128, 24, button)
    write_tga("checkbox.tga", 96, 24, checkbox)
    write_tga("background.tga", 64, 64, framed(64, 64, (70, 60, 45, 255), thickness=4))
    write_tga("cursor.tga", 2, 16, lambda x, y: (255, 255, 255, 255))
    write_tga("icon.tga", 32, 32, icon)
    write_tga("frontend_panel.tga", 64, 32, framed(64, 32, (30, 50, 90, 255), thickness=2))
    write_tga("ingame_panel.tga", 64, 32, framed(64, 32, (40, 80, 40, 230), thickness=2))
    write_tga("ingame_bar.tga", 64, 16, framed(64, 16, (60, 50, 35, 255), thickness=1))
    write_tga("minimap.tga", 160, 100, minimap)
    write_tga("speed_indicator.tga", 168, 24, speed_indicator)


if __name__ == "__main__":
    main()
