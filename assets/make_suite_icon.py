#!/usr/bin/env python3
"""Writes Icons/Orvandel.png, the suite's picture for desktop and menu
entries: a 64 x 64 shield, deep blue with a gold chevron, on a clear ground.

Run from the assets folder: python3 make_suite_icon.py
"""

import struct
import zlib
from pathlib import Path

SIZE = 64
BLUE = (24, 52, 112, 255)
GOLD = (232, 184, 48, 255)
EDGE = (12, 24, 56, 255)
CLEAR = (0, 0, 0, 0)


def inside_shield(x, y):
    # Straight sides down to two thirds, then a point at the bottom.
    if x < 8 or x > 55 or y < 6:
        return False
    if y < 40:
        return True
    half = 24 * (58 - y) / 18
    return abs(x + 0.5 - 32) <= half


def pixel(x, y):
    if not inside_shield(x, y):
        return CLEAR
    if not all(inside_shield(x + dx, y + dy) for dx, dy in ((-2, 0), (2, 0), (0, -2), (0, 2))):
        return EDGE
    # A chevron: two bands meeting at the middle.
    if 0 <= y - (18 + abs(x + 0.5 - 32) * 0.6) < 8:
        return GOLD
    return BLUE


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def main():
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    path = Path("Icons/Orvandel.png")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


if __name__ == "__main__":
    main()
