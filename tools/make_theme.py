#!/usr/bin/env python3
"""Writes the front end's theme, data/music/conquistador_maintheme.mp3: MPEG-1 Layer III frames (128 kbit/s,
44.1 kHz, mono) of a header and zeros, which a decoder reads as valid frames of silence. The player chooses
its decoder by the ".mp3" extension, so the file must be MPEG data, not a WAVE under that name. Run from
anywhere; seconds may be given (default 4)."""
import os
import sys

# Sync, MPEG-1, Layer III, no CRC; 128 kbit/s, 44.1 kHz, no padding; mono.
HEADER = bytes([0xFF, 0xFB, 0x90, 0xC0])
FRAME_BYTES = 144 * 128000 // 44100  # 417
SAMPLES_PER_FRAME = 1152


def main():
    seconds = float(sys.argv[1]) if len(sys.argv) > 1 else 4.0
    frames = int(seconds * 44100 / SAMPLES_PER_FRAME) + 1
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "data", "music", "conquistador_maintheme.mp3")
    with open(path, "wb") as out:
        for _ in range(frames):
            out.write(HEADER + bytes(FRAME_BYTES - len(HEADER)))
    print(f"{path}: {frames} frames")


if __name__ == "__main__":
    main()
