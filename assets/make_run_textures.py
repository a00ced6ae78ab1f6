#!/usr/bin/env python3
"""Writes the two pictures of the game proper: the scanner atlas (the radar
face and the status display's icons and side bar, "Textures/scanner.png") and the picture shown while a session switch
loads ("brackenfell/ClientBaseUITextures/t_priming.jpg").

Run from the assets folder: python3 make_run_textures.py
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_landscape_textures import png  # noqa: E402
from make_meshes import jpeg  # noqa: E402


def scanner_pixel(size):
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
    return pixel


# The status display's cuts from the scanner atlas: 20 x 18 icons at x 1
# (normal) and x 21 (pressed) on rows y 32 + 20 i (the five filter boxes),
# 132 (home), 152 (map), 172 (change view) and 192 (return), and the side
# bar's background at (231, 29), 25 x 193. The rest of the atlas is the
# radar disc's.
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


def scanner_atlas(size, disc):
    """The status display's cuts over a radar disc of `disc` pixels in the free middle."""
    left = 64
    face = scanner_pixel(disc)

    def pixel(x, y):
        cut = status_display_pixel(x, y)
        if cut is not None:
            return cut
        if left <= x < left + disc and left <= y < left + disc:
            return face(x - left, y - left)
        return bytes((0, 0, 0, 0))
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
        "Textures/scanner.png": lambda: scanner_atlas(256, 128),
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
