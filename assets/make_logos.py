#!/usr/bin/env python3
"""Draws the two start-up logos, the loading and connecting pictures and the
log-on screen's three banners.

The logos are 256 x 256 emblems on black (they fade in and out on a black
screen); the banners are 256 x 256 with their picture in the top 128 rows and
the rest transparent, since the log-on form lies over their lower part.

The loading picture (256 x 256) stands in the middle of the screen while the
client starts; the start-up draws its progress bar over it from (28, 187) to
at most (228, 203) with white text from (30, 188), so it keeps a dark well
there. The water mark (512 x 512) lies over the connecting screen's progress
circle and under its texts: faint lines only, mostly clear.

Run from anywhere: python3 assets/make_logos.py
"""

import math
import sys
from pathlib import Path

from make_skins import Canvas, lettering

TEXTURES = Path(__file__).resolve().parent / "Textures"


def blend(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def ring(c, cx, cy, outer, inner, colour):
    for y in range(int(cy - outer) - 1, int(cy + outer) + 2):
        for x in range(int(cx - outer) - 1, int(cx + outer) + 2):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if inner <= d <= outer:
                c.put(x, y, colour)


def star(c, cx, cy, outer, inner, points, colour, turn=0.0):
    """A filled star by testing each pixel against its polygon."""
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        corners.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    for y in range(int(cy - outer), int(cy + outer) + 1):
        for x in range(int(cx - outer), int(cx + outer) + 1):
            px, py = x + 0.5, y + 0.5
            inside = False
            j = len(corners) - 1
            for i, (xi, yi) in enumerate(corners):
                xj, yj = corners[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                c.put(x, y, colour)


def publisher_logo():
    """A gold compass rose in a double ring."""
    c = Canvas(256, 256)
    c.fill(0, 0, 256, 256, (0, 0, 0, 255))
    ring(c, 128, 118, 100, 94, (200, 160, 60, 255))
    ring(c, 128, 118, 88, 86, (120, 95, 40, 255))
    star(c, 128, 118, 84, 18, 4, (230, 190, 80, 255))
    star(c, 128, 118, 58, 12, 4, (150, 115, 45, 255), turn=math.pi / 4)
    c.disc(128, 118, 9, (255, 235, 170, 255))
    # A base line of small diamonds under the emblem.
    for i in range(7):
        x = 128 + (i - 3) * 22
        star(c, x, 236, 6, 3, 4, (200, 160, 60, 255))
    return c


def studio_logo():
    """A blue tower and waves on a night disc."""
    c = Canvas(256, 256)
    c.fill(0, 0, 256, 256, (0, 0, 0, 255))
    for y in range(28, 228):
        for x in range(28, 228):
            d = math.hypot(x + 0.5 - 128, y + 0.5 - 128)
            if d <= 100:
                c.put(x, y, blend((10, 30, 70, 255), (30, 90, 150, 255), (y - 28) / 200))
    ring(c, 128, 128, 102, 98, (140, 210, 255, 255))
    # Tower with battlements.
    c.fill(110, 70, 146, 170, (220, 235, 250, 255))
    for x in range(108, 148, 10):
        c.fill(x, 60, x + 6, 72, (220, 235, 250, 255))
    c.fill(123, 135, 133, 170, (20, 50, 90, 255))
    c.disc(128, 100, 6, (255, 210, 90, 255))
    # Waves below.
    for row, colour in ((176, (120, 200, 250, 255)), (192, (80, 160, 230, 255))):
        for x in range(40, 216):
            y = row + round(5 * math.sin(x / 9.0))
            c.fill(x, y, x + 1, y + 4, colour)
    return c


def loading_picture():
    """A night-blue plate with the product's name over a compass rose and the
    progress bar's well."""
    c = Canvas(256, 256)
    c.rounded(0, 0, 256, 256, (8, 22, 42, 255), (110, 180, 225, 255), 12, top=(24, 58, 96, 255))
    c.rounded(6, 6, 250, 250, (8, 22, 42, 255), (40, 84, 128, 255), 9, top=(20, 50, 84, 255))
    ring(c, 128, 92, 62, 58, (200, 160, 60, 255))
    ring(c, 128, 92, 52, 51, (120, 95, 40, 255))
    star(c, 128, 92, 50, 11, 4, (230, 190, 80, 255))
    star(c, 128, 92, 34, 8, 4, (150, 115, 45, 255), turn=math.pi / 4)
    c.disc(128, 92, 6, (255, 235, 170, 255))
    lettering(c, "ORVANDEL", 128, 160, 2, (236, 246, 222, 255), (4, 18, 16, 255))
    # The progress bar's well: the bar is green, its text white.
    c.rounded(24, 183, 232, 207, (2, 8, 16, 255), (110, 180, 225, 255), 3)
    return c


def water_mark():
    """Faint rings, a compass rose and waves, centred; clear elsewhere."""
    c = Canvas(512, 512)
    faint = (150, 205, 240, 40)
    fainter = (150, 205, 240, 24)
    ring(c, 256, 256, 238, 232, faint)
    ring(c, 256, 256, 214, 212, fainter)
    star(c, 256, 256, 200, 36, 4, fainter)
    star(c, 256, 256, 140, 26, 4, faint, turn=math.pi / 4)
    for row in (330, 356, 382):
        for x in range(120, 392):
            y = row + round(6 * math.sin(x / 14.0))
            c.fill(x, y, x + 1, y + 3, faint)
    return c


def pointer():
    """The mouse pointer, 16 x 16: an arrow whose tip is the hot spot (0, 0)."""
    shape = [
        "X...............",
        "XX..............",
        "XoX.............",
        "XooX............",
        "XoooX...........",
        "XooooX..........",
        "XoooooX.........",
        "XooooooX........",
        "XoooooooX.......",
        "XooooooooX......",
        "XoooooXXXXX.....",
        "XooXooX.........",
        "XoX.XooX........",
        "XX..XooX........",
        ".....XooX.......",
        "......XX........",
    ]
    c = Canvas(16, 16)
    for y, row in enumerate(shape):
        for x, mark in enumerate(row):
            if mark == "X":
                c.put(x, y, (8, 22, 42, 255))
            elif mark == "o":
                c.put(x, y, (236, 246, 255, 255))
    return c


def banner(hue):
    c = Canvas(256, 256)
    top = tuple(min(255, v + 70) for v in hue) + (255,)
    c.rounded(4, 4, 252, 124, hue + (245,), top, 8, top=top)
    for i in range(5):
        star(c, 40 + i * 44, 64, 14, 6, 5, (255, 255, 255, 200), turn=i * 0.3)
    return c


PICTURES = {
    "Logos/Publisher startup logo.png": publisher_logo,
    "Logos/Kesk startup logo.png": studio_logo,
    "Logos/loading.png": loading_picture,
    "Logos/water_mark.png": water_mark,
    "cursor.png": pointer,
    "banner0.png": lambda: banner((40, 24, 90)),
    "banner1.png": lambda: banner((90, 30, 50)),
    "banner2.png": lambda: banner((24, 80, 50)),
}


def main():
    for name, paint in PICTURES.items():
        path = TEXTURES / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(paint().png())
        print(f"wrote Textures/{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
