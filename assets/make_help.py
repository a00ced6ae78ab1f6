#!/usr/bin/env python3
"""Draws the help system's pictures and writes the English tutorial file.

- Textures/BubbleHelp.png: the speech-bubble frames (four placements share
  one atlas; the side that carries the tail is 29 texels wide);
- Textures/Extras/InteractiveTutorial/: the helper's 2 x 2 blink sheet, the
  tutorial pages' pictures and a popup picture;
- Languages/_InteractiveTutorial_001.wtxt: the tutorial (UTF-16LE with a
  byte-order mark), from the text below;
- ../client/program/installation/Help/Illustrations/: help pictures and the
  thumbnails drawn behind the help text.

Run from anywhere: python3 assets/make_help.py
"""

import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_skins import Canvas  # noqa: E402

ASSETS = Path(__file__).resolve().parent
TUTORIAL_PICTURES = ASSETS / "Textures" / "Extras" / "InteractiveTutorial"
ILLUSTRATIONS = ASSETS.parent / "client" / "program" / "installation" / "Help" / "Illustrations"

FILL = (255, 251, 226, 240)
BORDER = (70, 62, 40, 255)


def in_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def line(c, x0, y0, x1, y1, colour):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        c.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), colour)


def tail(c, tip, base_x, y_top, y_bottom):
    """A filled speech tail from the body's side at base_x to the tip."""
    a, b = (base_x, y_top), (base_x, y_bottom)
    xs = range(min(tip[0], base_x), max(tip[0], base_x) + 1)
    for y in range(y_top, y_bottom + 1):
        for x in xs:
            if in_triangle(x, y, tip, a, b):
                c.put(x, y, FILL)
    line(c, tip[0], tip[1], a[0], a[1], BORDER)
    line(c, tip[0], tip[1], b[0], b[1], BORDER)


def corner(c, x0, y0, w, h, top, left):
    """A 5-texel-wide corner piece: fill with the border on the outer sides."""
    c.fill(x0, y0, x0 + w, y0 + h, FILL)
    row = y0 if top else y0 + h - 1
    col = x0 if left else x0 + w - 1
    c.fill(x0, row, x0 + w, row + 1, BORDER)
    c.fill(col, y0, col + 1, y0 + h, BORDER)
    # round the outer corner
    cx = x0 if left else x0 + w - 1
    cy = y0 if top else y0 + h - 1
    c.put(cx, cy, (0, 0, 0, 0))
    c.put(cx + (1 if left else -1), cy + (1 if top else -1), BORDER)


def bubble_help():
    c = Canvas(256, 64)
    c.fill(94, 6, 104, 14, FILL)                        # centre
    c.fill(100, 39, 110, 53, FILL)                      # top edge
    c.fill(100, 39, 110, 40, BORDER)
    c.fill(94, 15, 104, 31, FILL)                       # bottom edge
    c.fill(94, 30, 104, 31, BORDER)
    c.fill(88, 6, 93, 14, FILL)                         # left edge (and its wide form)
    c.fill(88, 6, 89, 14, BORDER)
    c.fill(105, 6, 110, 14, FILL)                       # right edge (and its wide form)
    c.fill(109, 6, 110, 14, BORDER)
    corner(c, 193, 39, 5, 14, True, True)               # top left (and 169..198)
    corner(c, 141, 39, 5, 14, True, False)              # top right (and 141..170)
    corner(c, 164, 15, 5, 16, False, True)              # bottom left (and 140..169)
    corner(c, 170, 15, 5, 16, False, False)             # bottom right (and 170..199)
    # The tails: the point a bubble explains is 8 texels from its top or bottom.
    corner(c, 88, 39, 5, 14, True, True)
    tail(c, (64, 47), 88, 43, 51)                       # tail at the top left
    c.fill(88, 44, 89, 51, FILL)
    corner(c, 88, 15, 5, 16, False, True)
    tail(c, (64, 23), 88, 19, 27)                       # tail at the bottom left
    c.fill(88, 20, 89, 27, FILL)
    corner(c, 111, 39, 5, 14, True, False)
    tail(c, (139, 47), 115, 43, 51)                     # tail at the top right
    c.fill(115, 44, 116, 51, FILL)
    corner(c, 111, 15, 5, 16, False, False)
    tail(c, (139, 23), 115, 19, 27)                     # tail at the bottom right
    c.fill(115, 20, 116, 27, FILL)
    return c


def helper_sheet():
    """The helper: a round, friendly lamp-head; cells eyes open, half, shut, wink.
    The four 100 x 100 cells fill the top left of a 256 x 256 sheet."""
    c = Canvas(256, 256)
    for cell in range(4):
        ox, oy = (cell % 2) * 100, (cell // 2) * 100
        c.disc(ox + 50, oy + 54, 40, (30, 80, 120, 255))
        c.disc(ox + 50, oy + 54, 37, (110, 190, 235, 255))
        c.disc(ox + 42, oy + 42, 12, (170, 225, 250, 255))
        c.fill(ox + 47, oy + 6, ox + 53, oy + 16, (30, 80, 120, 255))   # antenna
        c.disc(ox + 50, oy + 6, 5, (255, 200, 60, 255))
        for ex, shut in ((36, cell in (2,)), (64, cell in (2, 3))):
            half = cell == 1
            if shut:
                c.fill(ox + ex - 8, oy + 50, ox + ex + 8, oy + 53, (20, 40, 60, 255))
            else:
                c.disc(ox + ex, oy + 50, 9, (255, 255, 255, 255))
                c.disc(ox + ex + 1, oy + 51, 4.5, (20, 40, 60, 255))
                if half:
                    c.fill(ox + ex - 10, oy + 40, ox + ex + 11, oy + 50, (110, 190, 235, 255))
                    c.fill(ox + ex - 9, oy + 49, ox + ex + 10, oy + 51, (20, 40, 60, 255))
        for i in range(-14, 15):   # smile
            y = oy + 70 + round(6 * math.cos(i / 14 * math.pi / 2))
            c.fill(ox + 50 + i, y, ox + 51 + i, y + 2, (20, 40, 60, 255))
    return c


def seascape(width, height, island_x, sky=(40, 90, 140), sea=(10, 50, 90), thing=None):
    """A sky over the sea with one island; `thing` draws what stands on it."""
    c = Canvas(width, height)
    horizon = height * 55 // 100
    c.vertical_gradient(0, 0, width, horizon, sky + (255,), (150, 200, 230, 255))
    c.vertical_gradient(0, horizon, width, height, (40, 110, 150, 255), sea + (255,))
    rx, ry = width * 0.28, height * 0.12
    for y in range(int(horizon - ry), int(horizon + ry) + 1):
        for x in range(int(island_x - rx), int(island_x + rx) + 1):
            if ((x - island_x) / rx) ** 2 + ((y - horizon) / ry) ** 2 <= 1.0:
                shade = 120 + int(40 * (horizon - y) / ry)
                c.put(x, y, (shade // 2 + 40, shade, 60, 255))
    if thing:
        thing(c, island_x, horizon - int(ry * 0.6))
    return c


def building(c, x, base):
    c.fill(x - 14, base - 22, x + 14, base, (200, 200, 190, 255))
    c.fill(x - 16, base - 26, x + 16, base - 22, (150, 60, 40, 255))
    c.fill(x - 3, base - 10, x + 3, base, (60, 40, 30, 255))


def vehicle(c, x, base):
    c.fill(x - 16, base - 10, x + 16, base - 2, (220, 170, 40, 255))
    c.fill(x - 8, base - 16, x + 6, base - 10, (220, 170, 40, 255))
    c.disc(x - 10, base - 1, 4, (30, 30, 30, 255))
    c.disc(x + 10, base - 1, 4, (30, 30, 30, 255))


def lantern_tug(c, x, base):
    c.fill(x - 12, base - 14, x + 12, base - 2, (180, 120, 50, 255))
    line(c, x + 10, base - 14, x + 22, base - 30, (90, 90, 90, 255))
    line(c, x + 11, base - 14, x + 23, base - 30, (90, 90, 90, 255))
    c.disc(x + 22, base - 30, 4, (120, 120, 120, 255))
    c.disc(x - 7, base - 1, 4, (30, 30, 30, 255))
    c.disc(x + 7, base - 1, 4, (30, 30, 30, 255))


def gate(c, x, base):
    for r, colour in ((18, (120, 60, 200, 255)), (13, (190, 150, 255, 255)), (9, (40, 90, 140, 0))):
        c.disc(x, base - 18, r, colour)


def pine(c, x, base):
    c.fill(x - 2, base - 8, x + 2, base, (90, 60, 30, 255))
    for i in range(24):
        c.fill(x - (24 - i) // 2, base - 8 - i, x + (24 - i) // 2 + 1, base - 7 - i, (30, 110, 50, 255))


def signal_lost(c, x, base):
    for r in (26, 18, 10):
        for a in range(-40, 41):
            t = math.radians(a - 90)
            c.put(round(x + r * math.cos(t)), round(base - 6 + r * math.sin(t)), (255, 90, 60, 255))
    c.disc(x, base - 6, 3, (255, 90, 60, 255))
    line(c, x - 22, base - 30, x + 22, base + 4, (255, 255, 255, 255))


def compass(c, x, base):
    c.disc(x, base - 20, 18, (230, 220, 190, 255))
    c.disc(x, base - 20, 15, (40, 70, 100, 255))
    for dy in range(-13, 14):
        w = (13 - abs(dy)) // 4
        colour = (230, 60, 50, 255) if dy < 0 else (240, 240, 240, 255)
        c.fill(x - w, base - 20 + dy, x + w + 1, base - 19 + dy, colour)


ILLUSTRATED = {
    # help id: (what stands on the island, island x as a fraction)
    -15: (compass, 0.5),
    -6: (building, 0.4),
    -55: (signal_lost, 0.5),
    -18: (vehicle, 0.6),
    20: (vehicle, 0.5),
    27: (lantern_tug, 0.5),
    50: (building, 0.5),
    56: (gate, 0.5),
    80: (pine, 0.5),
}


TUTORIAL_PAGES = {
    "tutorial_islands.png": (building, 0.3),
    "tutorial_vehicles.png": (vehicle, 0.7),
    "tutorial_gates.png": (gate, 0.5),
}

TUTORIAL = """// The interactive tutorial (English). Written by make_help.py as UTF-16LE.
// Pages: #pagecontent page:N title:"..." navtext:"..." [graphic:"file" x_offset:X y_offset:Y] ...
// Popups: #popup id:N literaltext:"..." | textfromclass:N | popupimage:"file" width:W height:H
#pagecontent page:1 title:"Welcome to Orvandel" navtext:"Page 1 of 4" graphic:"tutorial_islands.png" textcolour:0xffd8f0ff
<h1>Welcome, commander</h>
Your empire starts on one small <a href=1>island</a>. This tutorial shows you around; rest the pointer on a <a href=2>green word</a> to learn more about it.
<hr>
Use the <s>Next</s> button below to go on.
#endpage
#pagecontent page:2 title:"Building up" navtext:"Page 2 of 4" graphic:"tutorial_islands.png" x_offset:0 y_offset:0
<h2>Your first buildings</h>
Every island needs a <a href=50>Windmill</a>. In its harbour, a <a href=27>Lantern Tug</a> brings ships to the quay.
<tab pos=20>Wood, metal, coal and stone
<tab pos=20>sail under the guard of <a href=21>Osprey Lancers</a>.
#endpage
#pagecontent page:3 title:"Moving around" navtext:"Page 3 of 4" graphic:"tutorial_vehicles.png" ansifont:"medium" unicodefont:"medium"
<h colour=0xffffe080>Vehicles</h>
A <a href=20>Tern Scout</a> explores quickly. Here is what a <a href=3>Lantern Tug looks like</a> at work.
#endpage
#pagecontent page:4 title:"The Eighth House" navtext:"Page 4 of 4" graphic:"tutorial_gates.png" backgroundcolour:0x40001020
<h1>Trade and news</h>
A <a href=80>Tide Gate</a> leads to the Eighth House, where you can buy services, goods and news.
That is all: close this window with the cross in its title bar whenever you like.
#endpage
#popup id:1 literaltext:"Islands float in a shared world. Look at one closely before you build on it."
#popup id:2 literaltext:"Green words are links: rest the pointer on them and a bubble explains them."
#popup id:50 textfromclass:50
#popup id:27 textfromclass:27
#popup id:21 textfromclass:21
#popup id:20 textfromclass:20
#popup id:80 textfromclass:80
#popup id:3 popupimage:"popup_lantern_tug.png" width:128 height:96
#end
"""


def padded(picture, width, height):
    """The picture at the top left of a clear canvas of a size the texture
    loader takes (a power of two each way); the code cuts it from (0, 0)."""
    c = Canvas(width, height)
    for y, row in enumerate(picture.pixels):
        c.pixels[y][:picture.width] = row
    return c


def write(path, canvas):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(canvas.png())
    print(f"wrote {path.relative_to(ASSETS.parent)}")


def main():
    write(ASSETS / "Textures" / "BubbleHelp.png", bubble_help())
    write(TUTORIAL_PICTURES / "friendly_helper_sheet.png", helper_sheet())
    for name, (thing, fraction) in TUTORIAL_PAGES.items():
        write(TUTORIAL_PICTURES / name, padded(seascape(294, 94, int(294 * fraction), thing=thing), 512, 128))
    write(TUTORIAL_PICTURES / "popup_lantern_tug.png", padded(seascape(128, 96, 64, thing=lantern_tug), 128, 128))
    for help_id, (thing, fraction) in ILLUSTRATED.items():
        write(ILLUSTRATIONS / f"{help_id}_thumb.png", seascape(128, 128, int(128 * fraction), thing=thing))
        write(ILLUSTRATIONS / f"{help_id}.png", seascape(256, 192, int(256 * fraction), thing=thing))
    tutorial = ASSETS / "Languages" / "_InteractiveTutorial_001.wtxt"
    tutorial.write_bytes(b"\xff\xfe" + TUTORIAL.replace("\n", "\r\n").encode("utf-16-le"))
    print(f"wrote {tutorial.relative_to(ASSETS.parent)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
