#!/usr/bin/env python3
"""Writes the landscape ground textures and the environment cube map that
assets/client_dm.mlf names: small tiling PNG pictures with a little noise
(from a fixed seed, so the files never change) and a 32x32 A8R8G8B8 DDS
cube map of a sky: blue above, a light horizon band, dark ground below.

Run from the repository root: python3 assets/make_landscape_textures.py
"""

import os
import random
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def noisy(base, spread, seed):
    rng = random.Random(seed)
    cells = [[rng.randint(-spread, spread) for _ in range(64)] for _ in range(64)]

    def pixel(x, y):
        n = cells[y][x]
        return bytes(max(0, min(255, c + n)) for c in base) + b"\xff"

    return pixel


GROUNDS = [
    ("grass.png", (70, 120, 48), 18, 1),
    ("rock.png", (120, 112, 104), 26, 2),
    ("sand.png", (200, 180, 120), 14, 3),
    ("snow.png", (230, 234, 240), 8, 4),
]


def sky_face(face, size):
    """Face order +X, -X, +Y, -Y, +Z, -Z; -Y is up (the world's z grows downward, y is north)."""
    out = bytearray()
    for j in range(size):
        for i in range(size):
            s = (i + 0.5) / size * 2 - 1
            t = (j + 0.5) / size * 2 - 1
            # The direction's height: the cube map's y axis is the up-down axis here.
            height = {0: -t, 1: -t, 2: -1.0, 3: 1.0, 4: -t, 5: -t}[face]
            if height > 0.05:
                r, g, b = 40 + int(60 * (1 - height)), 90 + int(80 * (1 - height)), 200
            elif height > -0.05:
                r, g, b = 210, 200, 180
            else:
                r, g, b = 50, 60, 40
            out.extend(bytes((b, g, r, 255)))
    return bytes(out)


def dds_cube(size):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8
    header = struct.pack("<4sIIIIIII", b"DDS ", 124, flags, size, size, size * 4, 0, 1)
    header += b"\0" * 44
    header += struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header += struct.pack("<IIIII", 0x1008 | 0x8, 0x200 | 0xFC00, 0, 0, 0)
    return header + b"".join(sky_face(face, size) for face in range(6))


def main():
    land = os.path.join(HERE, "Textures", "Landscape")
    os.makedirs(land, exist_ok=True)
    for name, base, spread, seed in GROUNDS:
        with open(os.path.join(land, name), "wb") as out:
            out.write(png(64, 64, noisy(base, spread, seed)))
    environment = os.path.join(HERE, "Textures", "Environment")
    os.makedirs(environment, exist_ok=True)
    with open(os.path.join(environment, "sky_cube.dds"), "wb") as out:
        out.write(dds_cube(32))


if __name__ == "__main__":
    main()
