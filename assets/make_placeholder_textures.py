#!/usr/bin/env python3
"""Writes the placeholder pictures that the client configuration names until
the real artwork replaces them: small solid-colour PNG files with a lighter
frame, so a missing picture is easy to spot on screen.

Run from the assets folder: python3 make_placeholder_textures.py
Existing files are left alone unless --force is given.
"""

import struct
import sys
import zlib
from pathlib import Path

# path, width, height, RGBA fill
PLACEHOLDERS = [
    ("Textures/Logos/loading.png", 256, 256, (16, 40, 72, 255)),
    ("Textures/Logos/water_mark.png", 256, 256, (16, 40, 72, 128)),
]


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, fill):
    frame = tuple(min(255, c + 96) if i < 3 else c for i, c in enumerate(fill))
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            edge = x < 2 or y < 2 or x >= width - 2 or y >= height - 2
            rows.extend(frame if edge else fill)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def main(argv):
    force = "--force" in argv
    root = Path(__file__).resolve().parent
    for name, width, height, fill in PLACEHOLDERS:
        path = root / name
        if path.exists() and not force:
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(png(width, height, fill))
        print(f"wrote {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
