#!/usr/bin/env python3
"""Writes the two pictures the package test searches with the installed brevant-find:
haystack.bmp (40x30, white, the pattern once at 12,9) and pattern.bmp (4x3, its own colours).
Both are 24-bit bottom-up BMP files. Run from anywhere: python3 tests/data/find/make_fixtures.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

PATTERN = [
    [(200, 30, 30), (30, 200, 30), (30, 30, 200), (200, 200, 30)],
    [(30, 200, 200), (200, 30, 200), (10, 10, 10), (250, 250, 250)],
    [(120, 60, 0), (0, 60, 120), (60, 120, 0), (1, 2, 3)],
]


def bmp(picture):
    height, width = len(picture), len(picture[0])
    stride = (width * 3 + 3) // 4 * 4
    rows = b""
    for row in reversed(picture):
        line = b"".join(struct.pack("BBB", b, g, r) for r, g, b in row)
        rows += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(rows), 0, 0, 14 + len(info))
    return header + info + rows


def main():
    haystack = [[(255, 255, 255)] * 40 for _ in range(30)]
    for y, row in enumerate(PATTERN):
        for x, colour in enumerate(row):
            haystack[9 + y][12 + x] = colour
    for name, picture in (("haystack.bmp", haystack), ("pattern.bmp", PATTERN)):
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(bmp(picture))
    with open(os.path.join(HERE, "expected.txt"), "w") as f:
        f.write("12,9,4,3\n")


if __name__ == "__main__":
    main()
