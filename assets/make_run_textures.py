#!/usr/bin/env python3
"""Writes the pictures of the game proper: the scanner's atlas
("Textures/scanner.png"), the status map's compass and highlight, the detail
view's gravity wells, and the picture shown while a session switch loads
("brackenfell/ClientBaseUITextures/t_priming.jpg").

Run from the assets folder: python3 make_run_textures.py
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_landscape_textures import png  # noqa: E402
from make_meshes import jpeg  # noqa: E402


# The detail view's scanner cuts its parts from scanner.png; other windows cut
# their own regions from the same picture. The scanner's regions (x0, y0, x1, y1):
SCANNER_BACKGROUND = (50, 17, 231, 222)  # the radar face with its caption strip below
SCANNER_CAPTION = (50, 196, 231, 222)  # the strip under the face
SCANNER_ARROW = (13, 242, 23, 253)  # a distant island's arrow, its tip at (22, 247)
SCANNER_CAMERA = (27, 242, 39, 254)  # the camera's mark
SCANNER_FOLLOW = ((50, 226, 190, 238), (50, 240, 190, 252))  # the follow caption's two blink frames


def inside(box, x, y):
    return box[0] <= x < box[2] and box[1] <= y < box[3]


def scanner_face(x, y):
    x0, y0, x1, y1 = SCANNER_BACKGROUND
    if inside(SCANNER_CAPTION, x, y):
        edge = y in (SCANNER_CAPTION[1], SCANNER_CAPTION[3] - 1) or x in (x0, x1 - 1)
        return bytes((0, 120, 200, 255)) if edge else bytes((0, 24, 48, 230))
    centre = ((x0 + x1 - 1) / 2, 105)
    radius = (x1 - x0) / 2 - 2
    dx, dy = x - centre[0], y - centre[1]
    d = math.hypot(dx, dy)
    if d > radius:
        return bytes((0, 0, 0, 0))
    ring = abs(d % (radius / 4)) < 1.0 or d > radius - 1.5
    cross = abs(dx) < 0.6 or abs(dy) < 0.6
    # A sweep that fades behind its leading edge.
    angle = (math.atan2(dy, dx) + 2 * math.pi) % (2 * math.pi)
    sweep = max(0.0, 1.0 - angle / (math.pi / 2))
    green = 30 + int(60 * sweep) + (90 if ring or cross else 0)
    return bytes((0, min(255, green), min(255, green // 3), 200))


def scanner_parts(x, y):
    if inside(SCANNER_ARROW, x, y):
        # A white wedge pointing right: the tinted arrow.
        tip_x, tip_y = 22, 247
        half = (tip_x - x) * 5.5 / 9
        return bytes((255, 255, 255, 255)) if abs(y - tip_y) <= half + 0.5 else bytes((0, 0, 0, 0))
    if inside(SCANNER_CAMERA, x, y):
        d = math.hypot(x - 32.5, y - 247.5)
        return bytes((255, 255, 255, 255)) if 3.0 < d < 5.5 or d < 1.2 else bytes((0, 0, 0, 0))
    for frame, shade in zip(SCANNER_FOLLOW, (255, 140)):
        if inside(frame, x, y):
            edge = y in (frame[1], frame[3] - 1) or x in (frame[0], frame[2] - 1)
            return bytes((0, shade, 0, 255)) if edge else bytes((0, shade // 5, 0, 160))
    return None


def scanner(size):
    def pixel(x, y):
        part = scanner_parts(x, y)
        if part is not None:
            return part
        if inside(SCANNER_BACKGROUND, x, y):
            return scanner_face(x, y)
        return bytes((0, 0, 0, 0))
    return png(size, size, pixel)


def compass(size):
    centre = (size - 1) / 2
    radius = size / 2 - 2

    def pixel(x, y):
        dx, dy = x - centre, centre - y
        d = math.hypot(dx, dy)
        if d > radius:
            return bytes((0, 0, 0, 0))
        angle = math.atan2(dx, dy) % (2 * math.pi)
        # Rings, 32 ticks and the four points of the compass.
        ring = abs(d - radius) < 2 or abs(d - radius * 0.7) < 1
        tick = d > radius * 0.85 and abs((angle * 16 / math.pi) - round(angle * 16 / math.pi)) < 0.08
        point = abs(math.sin(2 * angle)) * d < 6 and d < radius * 0.9
        if ring or tick:
            return bytes((60, 160, 255, 200))
        if point:
            return bytes((40, 110, 220, 150))
        return bytes((10, 30, 80, 60))
    return png(size, size, pixel)


def highlight(size):
    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        corner = min(x, size - 1 - x) < size // 4 and min(y, size - 1 - y) < size // 4
        return bytes((255, 255, 255, 255)) if edge < 3 and corner else bytes((0, 0, 0, 0))
    return png(size, size, pixel)


def gravity_well(size, turns):
    centre = (size - 1) / 2

    def pixel(x, y):
        dx, dy = x - centre, y - centre
        d = math.hypot(dx, dy) / (size / 2)
        angle = math.atan2(dy, dx)
        swirl = 0.5 + 0.5 * math.cos(turns * angle + d * 12.0)
        shade = int(200 * swirl * max(0.0, 1.0 - d))
        return (shade // 3, shade // 2, shade)
    return jpeg(size, size, pixel)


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
        "Textures/scanner.png": lambda: scanner(256),
        "Textures/empire_compass.png": lambda: compass(256),
        "Textures/empire_highlight_object.png": lambda: highlight(32),
        "Textures/gravity_well_effect1.jpg": lambda: gravity_well(128, 3),
        "Textures/gravity_well_effect2.jpg": lambda: gravity_well(128, -5),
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
