#!/usr/bin/env python3
"""Writes the pictures of the game proper: the scanner's atlas
("Textures/scanner.png", with the status display's icons and side bar), the status map's compass and highlight, the detail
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
# The follow caption's two blink frames: the lamp beside it and the box round it.
SCANNER_FOLLOW = ((200, 226, 208, 235), (50, 226, 195, 243))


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


# The status display's cuts from the scanner atlas: 20 x 18 icons at x 1
# (normal) and x 21 (pressed) on rows y 32 + 20 i (the five filter boxes),
# 132 (home), 152 (map), 172 (change view) and 192 (return), and the side
# bar's background at (231, 29), 25 x 193.
STATUS_ICON_ROWS = {
    32: "all", 52: "vehicles", 72: "buildings", 92: "defences", 112: "gates",
    132: "home", 152: "map", 172: "view", 192: "return",
}
STATUS_BACKGROUND = (231, 29, 25, 193)


def status_glyph(kind, u, v):
    """True where the icon's mark is, in cell coordinates (0..19, 0..17)."""
    cx, cy = u - 9.5, v - 8.5
    if kind == "all":
        return u % 5 == 2 and v % 5 == 2 and 3 <= u <= 17 and 2 <= v <= 15
    if kind == "vehicles":
        return abs(cx) * 1.6 < (v - 3) and v < 15
    if kind == "buildings":
        return (5 <= u <= 14 and 8 <= v <= 14) or (abs(cx) < (v - 2) and 3 <= v < 8)
    if kind == "defences":
        return abs(cx) < 6 - max(0, v - 9) * 0.8 and 3 <= v <= 15
    if kind == "gates":
        return 3.2 <= math.hypot(cx, cy) <= 5.5
    if kind == "home":
        return (6 <= u <= 13 and 9 <= v <= 14 and not (9 <= u <= 10 and v >= 11)) or \
            (abs(cx) < (v - 2) and 3 <= v < 9)
    if kind == "map":
        return (3 <= u <= 16 and 3 <= v <= 14) and (u in (3, 8, 12, 16) or v in (3, 8, 14))
    if kind == "view":
        return 4.0 <= math.hypot(cx * 0.7, cy) <= 5.2 or math.hypot(cx, cy) <= 1.6
    if kind == "return":
        return (abs(cy) < 1.2 and 4 <= u <= 15) or (abs(cy) < (u - 3) * 0.9 and 4 <= u <= 8)
    return False


def status_display_pixel(x, y):
    """The atlas pixel of a status display cut, or None outside them."""
    bx, by, bw, bh = STATUS_BACKGROUND
    if bx <= x < bx + bw and by <= y < by + bh:
        edge = x in (bx, bx + bw - 1) or y in (by, by + bh - 1)
        return bytes((90, 150, 200, 230)) if edge else bytes((8, 24, 52, 200))
    for row, kind in STATUS_ICON_ROWS.items():
        if row <= y < row + 18:
            for left, pressed in ((1, False), (21, True)):
                if left <= x < left + 20:
                    u, v = x - left, y - row
                    if status_glyph(kind, u, v):
                        return bytes((40, 40, 40, 255)) if pressed else bytes((235, 245, 255, 255))
                    border = u in (0, 19) or v in (0, 17)
                    if pressed:
                        return bytes((150, 210, 255, 255)) if not border else bytes((230, 245, 255, 255))
                    return bytes((20, 60, 110, 230)) if not border else bytes((90, 150, 200, 255))
    return None


def scanner(size):
    def pixel(x, y):
        part = scanner_parts(x, y)
        if part is not None:
            return part
        if inside(SCANNER_BACKGROUND, x, y):
            return scanner_face(x, y)
        cut = status_display_pixel(x, y)
        return cut if cut is not None else bytes((0, 0, 0, 0))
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
