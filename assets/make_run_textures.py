#!/usr/bin/env python3
"""Writes the two pictures of the game proper: the radar face of the status
page ("Textures/scanner.png") and the picture shown while a session switch
loads ("brackenfell/ClientBaseUITextures/t_priming.jpg").

Run from the assets folder: python3 make_run_textures.py
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_landscape_textures import png  # noqa: E402
from make_meshes import jpeg  # noqa: E402


def scanner(size):
    centre = (size - 1) / 2
    radius = size / 2 - 1

    def pixel(x, y):
        dx, dy = x - centre, y - centre
        d = math.hypot(dx, dy)
        if d > radius:
            return bytes((0, 0, 0, 0))
        ring = abs(d % (radius / 4)) < 1.0 or d > radius - 1.5
        cross = abs(dx) < 0.6 or abs(dy) < 0.6
        # A sweep that fades behind its leading edge.
        angle = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
        sweep = max(0.0, 1.0 - angle / (math.pi / 2))
        green = 40 + int(80 * sweep) + (90 if ring or cross else 0)
        return bytes((0, min(255, green), min(255, green // 3), 220))
    return png(size, size, pixel)


def priming(size):
    centre = (size - 1) / 2

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre) / (size / 2)
        # Dark rings widening from the centre, the way a world gathers.
        shade = 24 + int(70 * (0.5 + 0.5 * math.cos(d * 9.0)) * max(0.0, 1.0 - d))
        return (shade, shade, shade)
    return jpeg(size, size, pixel)


def main():
    root = Path(__file__).resolve().parent
    pictures = {
        "Textures/scanner.png": lambda: scanner(128),
        "brackenfell/ClientBaseUITextures/t_priming.jpg": lambda: priming(128),
    }
    for name, make in pictures.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(make())
        print(f"wrote {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
