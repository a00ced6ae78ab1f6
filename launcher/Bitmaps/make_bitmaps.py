#!/usr/bin/env python3
"""Draws the launcher's bitmaps into a folder: the seven 16 x 16 game-kind
icons, the five tutorial pictures and the splash picture. 24-bit Windows
bitmaps, bottom-up, as the launcher reads them.

usage: make_bitmaps.py <output folder>
"""
import math
import os
import struct
import sys

# A 3 x 5 block font for the few letters and digits the pictures carry.
FONT = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "D": ["110", "101", "101", "101", "110"], "E": ["111", "100", "110", "100", "111"],
    "L": ["100", "100", "100", "100", "111"], "N": ["110", "101", "101", "101", "101"],
    "O": ["111", "101", "101", "101", "111"], "R": ["110", "101", "110", "101", "101"],
    "S": ["111", "100", "111", "001", "111"], "V": ["101", "101", "101", "101", "010"],
    "K": ["101", "110", "100", "110", "101"], " ": ["000", "000", "000", "000", "000"],
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def disc(self, cx, cy, r, colour):
        for yy in range(int(cy - r) - 1, int(cy + r) + 2):
            for xx in range(int(cx - r) - 1, int(cx + r) + 2):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r:
                    self.put(xx, yy, colour)

    def text(self, x, y, text, colour, scale=1):
        for ch in text:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        self.rect(x + gx * scale, y + gy * scale, scale, scale, colour)
            x += 4 * scale

    def save(self, path):
        stride = (self.width * 3 + 3) // 4 * 4
        data = bytearray()
        for row in reversed(self.pixels):
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
            line += bytes(stride - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as out:
            out.write(header + info + data)


def icon(label, colour):
    c = Canvas(16, 16, (255, 255, 255))
    c.disc(8, 8, 7.5, colour)
    c.text(8 - 2 * len(label), 5, label, (255, 255, 255))
    return c


def splash():
    c = Canvas(400, 150, (0, 0, 0))
    for y in range(150):
        shade = (10 + y // 6, 12 + y // 5, 40 + y // 2)
        c.rect(0, y, 400, 1, shade)
    seed = 7
    for _ in range(120):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % 400
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % 150
        c.put(x, y, (230, 230, 255))
    c.disc(320, 60, 38, (70, 110, 170))
    c.disc(308, 50, 30, (90, 140, 200))
    c.text(28, 52, "ORVANDEL", (240, 220, 150), scale=6)
    return c


def tutorial(label, colour):
    c = Canvas(64, 48, colour)
    c.rect(2, 2, 60, 44, tuple(min(255, v + 40) for v in colour))
    c.text(32 - 4 * len(label), 19, label, (20, 20, 20), scale=2)
    return c


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    icons = [("div1_16.bmp", "1", (40, 90, 200)), ("div2_16.bmp", "2", (40, 150, 90)),
             ("div3_16.bmp", "3", (170, 120, 30)), ("beginner_16.bmp", "B", (90, 170, 220)),
             ("skirmish_16.bmp", "S", (200, 60, 60)), ("blitz_16.bmp", "K", (220, 160, 0)),
             ("special_16.bmp", "E", (140, 60, 170))]
    for name, label, colour in icons:
        icon(label, colour).save(os.path.join(folder, name))
    for name, label, colour in [("viewing.bmp", "1", (120, 150, 200)), ("resources.bmp", "2", (150, 190, 120)),
                                ("construction.bmp", "3", (200, 170, 110)), ("controlling.bmp", "A", (190, 130, 130)),
                                ("gate.bmp", "O", (160, 130, 200))]:
        tutorial(label, colour).save(os.path.join(folder, name))
    splash().save(os.path.join(folder, "splash.bmp"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
