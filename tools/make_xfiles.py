#!/usr/bin/env python3
"""Writes the binary and compressed twins of the hand-written text X fixtures in tests/fixtures/gfx.

The triangle gets binary (32- and 64-bit floats) and compressed twins; the skinned strip and the
matrix-keyed frames get binary twins.

A text X file becomes the token stream of the binary form: names, strings, braces, and the numbers of
each run as one integer list or one float list (32- or 64-bit floats); a number with a decimal point is a
float. The compressed form is the binary stream in MSZIP blocks: after the header, the size of the whole
uncompressed file, then per block of at most 32 KiB its uncompressed size, its compressed size (counting
the "CK" magic), "CK" and the raw deflate data. The text twin is compressed in small blocks whose deflate
data copies from the blocks before it, as a compressor that keeps its history between blocks writes them.
A last file is the binary triangle compressed with a vertex count far beyond what the file holds.

Usage: tools/make_xfiles.py [fixture folder]
"""
import re
import struct
import sys
import zlib
from pathlib import Path

TOKEN_NAME, TOKEN_STRING, TOKEN_INTEGER_LIST, TOKEN_FLOAT_LIST = 1, 2, 6, 7
TOKEN_OBRACE, TOKEN_CBRACE, TOKEN_SEMICOLON = 0x0A, 0x0B, 0x14
TOKENS = re.compile(r'//[^\n]*|#[^\n]*|"[^"]*"|[{}]|[;,]|[-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?|[A-Za-z_$][\w$]*|\S')
BLOCK = 32768


def tokens(text):
    body = text.split("\n", 1)[1]  # the header line
    for token in TOKENS.findall(body):
        if token.startswith("//") or token.startswith("#"):
            continue
        yield token


def binary_body(text, float_bytes):
    out = bytearray()
    numbers, kind = [], None

    def flush():
        nonlocal numbers, kind
        if not numbers:
            return
        if kind == "int":
            out.extend(struct.pack("<HI", TOKEN_INTEGER_LIST, len(numbers)))
            out.extend(struct.pack("<%dI" % len(numbers), *[int(n) & 0xFFFFFFFF for n in numbers]))
        else:
            out.extend(struct.pack("<HI", TOKEN_FLOAT_LIST, len(numbers)))
            code = "f" if float_bytes == 4 else "d"
            out.extend(struct.pack("<%d%s" % (len(numbers), code), *[float(n) for n in numbers]))
        numbers, kind = [], None

    for token in tokens(text):
        if token in (";", ","):
            continue
        if re.fullmatch(r"[-+]?[0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?", token):
            this = "float" if "." in token or "e" in token.lower() else "int"
            if kind not in (None, this):
                flush()
            kind = this
            numbers.append(token)
            continue
        flush()
        if token == "{":
            out.extend(struct.pack("<H", TOKEN_OBRACE))
        elif token == "}":
            out.extend(struct.pack("<H", TOKEN_CBRACE))
        elif token.startswith('"'):
            value = token[1:-1].encode("cp1252")
            out.extend(struct.pack("<HI", TOKEN_STRING, len(value)) + value + struct.pack("<H", TOKEN_SEMICOLON))
        else:
            value = token.encode("ascii")
            out.extend(struct.pack("<HI", TOKEN_NAME, len(value)) + value)
    flush()
    return bytes(out)


def mszip(body, block_size=BLOCK, history=False):
    out = bytearray(struct.pack("<I", 16 + len(body)))
    for start in range(0, len(body), block_size):
        block = body[start:start + block_size]
        if history and start > 0:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15, zdict=body[max(0, start - BLOCK):start])
        else:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
        data = packer.compress(block) + packer.flush()
        out.extend(struct.pack("<HH", len(block), len(data) + 2) + b"CK" + data)
    return bytes(out)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "tests/fixtures/gfx"
    text = (folder / "one_triangle.x").read_text()
    skinned = (folder / "skinned_bend.x").read_text()
    matrix_keys = (folder / "matrix_keys.x").read_text()
    twins = {
        "one_triangle_binary.x": b"xof 0303bin 0032" + binary_body(text, 4),
        "one_triangle_binary64.x": b"xof 0303bin 0064" + binary_body(text, 8),
        "one_triangle_compressed.x": b"xof 0303bzip0032" + mszip(binary_body(text, 4)),
        "one_triangle_text_compressed.x": b"xof 0303tzip0032" + mszip(text.encode("cp1252")[16:], 256, True),
        "vertex_count_beyond_file_compressed.x": b"xof 0303bzip0032" + mszip(binary_body(
            text.replace("Mesh TriangleMesh {\n    3;", "Mesh TriangleMesh {\n    2147483647;"), 4)),
        "skinned_bend_binary.x": b"xof 0303bin 0032" + binary_body(skinned, 4),
        "matrix_keys_binary.x": b"xof 0303bin 0032" + binary_body(matrix_keys, 4),
    }
    for name, data in twins.items():
        (folder / name).write_bytes(data)
        print("wrote", folder / name, len(data), "bytes")


if __name__ == "__main__":
    main()
