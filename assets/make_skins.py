#!/usr/bin/env python3
"""Draws the widget toolkit's skin atlases.

The toolkit cuts its frames, buttons, arrows and boxes from fixed texel
rectangles of five textures; this script paints those rectangles (everything
else stays transparent) and writes the PNG files into Textures/.

Frames are tinted by the code that uses them, so pictures that are drawn in
more than one colour are painted in light, neutral tones.

Run from anywhere: python3 assets/make_skins.py
"""

import struct
import sys
import zlib
from pathlib import Path

TEXTURES = Path(__file__).resolve().parent / "Textures"


class Canvas:
    """An RGBA picture with the few drawing operations the skins need."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        """Fills [x0, x1) x [y0, y1)."""
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.put(x, y, colour)

    def vertical_gradient(self, x0, y0, x1, y1, top, bottom):
        rows = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            t = (y - y0) / rows
            colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
            self.fill(x0, y, x1, y + 1, colour)

    def rounded(self, x0, y0, x1, y1, fill, border, radius, top=None, open_sides=""):
        """A filled box with a one-pixel border and rounded corners.

        top: with a colour, the fill is a gradient from it to `fill`.
        open_sides: any of "ltrb"; those sides get no border and square corners.
        """
        if top is None:
            self.fill(x0, y0, x1, y1, fill)
        else:
            self.vertical_gradient(x0, y0, x1, y1, top, fill)
        if "t" not in open_sides:
            self.fill(x0, y0, x1, y0 + 1, border)
        if "b" not in open_sides:
            self.fill(x0, y1 - 1, x1, y1, border)
        if "l" not in open_sides:
            self.fill(x0, y0, x0 + 1, y1, border)
        if "r" not in open_sides:
            self.fill(x1 - 1, y0, x1, y1, border)
        corners = [
            ("l", "t", x0, y0, 1, 1),
            ("r", "t", x1 - 1, y0, -1, 1),
            ("l", "b", x0, y1 - 1, 1, -1),
            ("r", "b", x1 - 1, y1 - 1, -1, -1),
        ]
        for side, end, cx, cy, dx, dy in corners:
            if side in open_sides or end in open_sides:
                continue
            # Cut the corner along a quarter circle and draw its border.
            for i in range(radius):
                for j in range(radius):
                    distance = ((radius - i - 0.5) ** 2 + (radius - j - 0.5) ** 2) ** 0.5
                    x = cx + dx * i
                    y = cy + dy * j
                    if distance > radius:
                        self.put(x, y, (0, 0, 0, 0))
                    elif distance > radius - 1.2:
                        self.put(x, y, border)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def cross(self, x0, y0, size, colour, thickness=2):
        for i in range(size):
            for t in range(thickness):
                self.put(x0 + i + t, y0 + i, colour)
                self.put(x0 + size - 1 - i + t, y0 + i, colour)

    def triangle(self, x0, y0, width, pointing_up, colour):
        """An arrow head `width` wide (odd) and (width + 1) / 2 high, its tip up or down."""
        rows = (width + 1) // 2
        for r in range(rows):
            span = 1 + 2 * r
            row = y0 + r if pointing_up else y0 + rows - 1 - r
            start = x0 + (width - span) // 2
            self.fill(start, row, start + span, row + 1, colour)

    def png(self):
        rows = bytearray()
        for row in self.pixels:
            rows.append(0)
            for r, g, b, a in row:
                rows.extend((r, g, b, a))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) +
                chunk(b"IEND", b""))


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def chat_window():
    """Text-field frames, scroll arrows and thumb, check boxes, the small close button."""
    c = Canvas(256, 256)
    # Text field: 40 x 13 at (0, 156); the focused look 43 texels further right.
    c.rounded(0, 156, 40, 169, (8, 26, 44, 225), (52, 104, 140, 255), 3)
    c.rounded(43, 156, 83, 169, (12, 36, 60, 235), (0, 198, 255, 255), 3)

    # Scroll arrows, tinted by the bar: the up arrow keeps clear of the three
    # rows it shares with the down arrow's picture.
    white = (255, 255, 255, 255)
    c.rounded(156, 74, 166, 84, (255, 255, 255, 70), (255, 255, 255, 200), 2)
    c.triangle(158, 77, 7, True, white)
    c.rounded(156, 87, 166, 97, (255, 255, 255, 70), (255, 255, 255, 200), 2)
    c.triangle(158, 90, 7, False, white)

    # Thumb: a 12 x 4 bar whose left and right halves overlap on narrow tracks.
    c.fill(140, 85, 152, 89, (214, 242, 255, 255))
    c.fill(140, 85, 152, 86, (110, 170, 205, 255))
    c.fill(140, 88, 152, 89, (110, 170, 205, 255))
    c.fill(140, 85, 141, 89, (110, 170, 205, 255))
    c.fill(151, 85, 152, 89, (110, 170, 205, 255))

    # Close button, 14 x 13: normal (dimmed by tint) and pressed.
    c.rounded(195, 81, 209, 94, (40, 80, 110, 235), (190, 225, 245, 255), 3)
    c.cross(199, 84, 6, (255, 255, 255, 255))
    c.rounded(209, 81, 223, 94, (0, 120, 170, 255), (255, 255, 255, 255), 3)
    c.cross(213, 85, 6, (255, 255, 255, 255))

    # Check boxes, 13 x 13: unchecked and checked, then both under the pointer.
    def box(x, y, checked, hover):
        border = (255, 255, 255, 255) if hover else (120, 190, 230, 255)
        c.rounded(x, y, x + 13, y + 13, (10, 34, 56, 235), border, 2)
        if checked:
            tick = (0, 220, 140, 255) if not hover else (120, 255, 190, 255)
            for dx, dy in ((3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)):
                c.fill(x + dx, y + dy - 1, x + dx + 1, y + dy + 1, tick)

    box(223, 81, False, False)
    box(237, 81, True, False)
    box(226, 67, False, True)
    box(240, 67, True, True)

    # The log-on form's frame, which the help windows also wear: corners 7-8
    # texels, edges and centre plain where they tile (rows 204-213 are not
    # used). Opaque, so that a help page opened over a panel reads cleanly.
    c.rounded(54, 197, 127, 230, (10, 28, 48, 255), (0, 160, 220, 255), 4)
    c.fill(55, 204, 126, 222, (10, 28, 48, 255))
    c.fill(54, 204, 55, 222, (0, 160, 220, 255))
    c.fill(126, 204, 127, 222, (0, 160, 220, 255))

    # The bubble-help strip behind the toolbar's check box: 90 x 17 at (0, 135).
    c.rounded(0, 135, 90, 152, (16, 48, 78, 230), (90, 160, 210, 255), 3)
    return c


def ui():
    """Title-bar and window-body halves, the title close button, the small buttons."""
    c = Canvas(256, 256)
    banner_top = (120, 170, 210, 255)
    banner = (46, 88, 128, 255)
    edge = (210, 236, 255, 255)
    body = (12, 30, 50, 235)
    body_edge = (70, 140, 190, 255)
    # Title bar: rows 0-10 are the top pieces, rows 11-34 the bottom ones, and
    # a taller title font stretches the bar with rows 4-21 of the centre. So the
    # banner is plain from row 4 down to its border in row 26; below it the
    # bar runs on in the body's colours.
    c.rounded(12, 0, 100, 27, banner, edge, 5, open_sides="r")
    c.rounded(100, 0, 190, 27, banner, edge, 5, open_sides="l")
    c.vertical_gradient(13, 1, 189, 4, banner_top, banner)
    for x, y in ((13, 1), (14, 1), (13, 2)):
        c.put(x, y, edge)
    for x, y in ((188, 1), (187, 1), (188, 2)):
        c.put(x, y, edge)
    c.rounded(12, 27, 100, 35, body, body_edge, 0, open_sides="trb")
    c.rounded(100, 27, 190, 35, body, body_edge, 0, open_sides="tlb")
    # Grip lines at the right end of the bar.
    for y in (8, 13, 18):
        c.fill(166, y, 184, y + 2, (20, 50, 80, 255))
    # Window body: rows 35-49 are the tiles, rows 50-64 the bottom pieces.
    c.rounded(12, 35, 100, 65, body, body_edge, 4, open_sides="tr")
    c.rounded(100, 35, 190, 65, body, body_edge, 4, open_sides="tl")

    # Title close button, 16 x 16: pressed, hover, normal.
    def close(x, fill, border, mark):
        c.disc(x + 8, 82 + 8, 7.5, border)
        c.disc(x + 8, 82 + 8, 6.5, fill)
        c.cross(x + 4, 82 + 4, 7, mark)

    close(7, (10, 40, 70, 255), (255, 255, 255, 255), (255, 255, 255, 255))
    close(24, (220, 80, 60, 255), (255, 255, 255, 255), (255, 255, 255, 255))
    close(45, (40, 90, 130, 255), (190, 225, 245, 255), (230, 245, 255, 255))

    # Small buttons: 34 x 11 and 50 x 11, a mid tone under dark and white captions.
    for x, y, w in ((74, 105, 34), (2, 140, 50)):
        c.rounded(x, y, x + w, y + 11, (60, 150, 200, 255), (180, 225, 250, 255), 2, top=(110, 190, 230, 255))

    # The log-on form's buttons, 64 x 13: normal at (68, 212), hover (0, 212), pressed (0, 228).
    c.rounded(68, 212, 132, 225, (24, 84, 130, 255), (120, 200, 240, 255), 3, top=(60, 130, 180, 255))
    c.rounded(0, 212, 64, 225, (80, 170, 220, 255), (230, 248, 255, 255), 3, top=(140, 210, 245, 255))
    c.rounded(0, 228, 64, 241, (10, 50, 90, 255), (120, 200, 240, 255), 3)

    # The default-address button, 34 x 14: pressed (200, 55), normal (200, 70), hover (200, 85),
    # each with a small "home" mark.
    for y, fill, border in ((55, (10, 50, 90, 255), (120, 200, 240, 255)),
                            (70, (24, 84, 130, 255), (120, 200, 240, 255)),
                            (85, (80, 170, 220, 255), (230, 248, 255, 255))):
        c.rounded(200, y, 234, y + 14, fill, border, 3)
        c.triangle(212, y + 3, 9, True, (255, 255, 255, 255))
        c.fill(213, y + 7, 220, y + 11, (255, 255, 255, 255))

    # The toolbar's buttons, 90 x 23 (Help) and 90 x 25 (Disconnect).
    help_looks = ((103, (24, 84, 130, 255)), (127, (80, 170, 220, 255)), (151, (10, 50, 90, 255)))
    for y, fill in help_looks:
        c.rounded(126, y, 216, y + 23, fill, (150, 215, 245, 255), 4)
        c.disc(126 + 15, y + 11.5, 7, (255, 255, 255, 255))
        c.disc(126 + 15, y + 11.5, 5, fill)
    for x, y, fill in ((136, 198, (120, 40, 30, 255)), (136, 224, (190, 80, 60, 255)), (66, 71, (70, 20, 15, 255))):
        c.rounded(x, y, x + 90, y + 25, fill, (245, 190, 170, 255), 4)
    return c


def online_status():
    """The factory's title-bar frame and the online-status button."""
    c = Canvas(256, 128)
    fill = (50, 96, 138, 255)
    edge = (215, 238, 255, 255)
    # A 237 x 20 banner at (0, 1): rows 1-10 top, 12-13 the stretching middle,
    # 15-20 bottom; columns 143-223 tile across, so it stays plain.
    c.rounded(0, 1, 237, 21, fill, edge, 5)
    c.fill(3, 4, 234, 5, (130, 180, 220, 255))

    # Online-status button, 13 x 13: normal (dimmed by tint) and pressed.
    for y, dot in ((95, (0, 220, 120, 255)), (109, (255, 255, 255, 255))):
        c.disc(2 + 6.5, y + 6.5, 6.4, (200, 230, 250, 255))
        c.disc(2 + 6.5, y + 6.5, 5.4, (20, 60, 95, 255))
        c.disc(2 + 6.5, y + 6.5, 3.0, dot)

    # The status selector's background, 90 x 39 at (22, 70); its drop-down list
    # frame is cut from inside it (24..97, 93..107), so that part stays plain.
    c.rounded(22, 70, 112, 109, (14, 40, 66, 240), (110, 180, 225, 255), 4)
    c.fill(24, 93, 97, 107, (14, 40, 66, 240))
    c.fill(24, 93, 97, 94, (110, 180, 225, 255))
    c.fill(24, 106, 97, 107, (110, 180, 225, 255))
    c.fill(24, 93, 25, 107, (110, 180, 225, 255))
    c.fill(96, 93, 97, 107, (110, 180, 225, 255))

    # The title window's Action button, 128 x 25: normal (127, 99), pressed (127, 70);
    # light grey so that its tint gives the colour.
    c.rounded(127, 99, 255, 124, (150, 170, 185, 255), (255, 255, 255, 255), 6, top=(210, 225, 235, 255))
    c.rounded(127, 70, 255, 95, (90, 110, 125, 255), (255, 255, 255, 255), 6)
    return c


def chat_window3():
    """The toolbar's frame: 61 x 65 texels at (194, 0), corners 13 x 15."""
    c = Canvas(256, 128)
    c.rounded(194, 0, 255, 65, (12, 34, 56, 235), (90, 170, 220, 255), 6, top=(30, 70, 105, 235))
    # Edge and centre tiles: plain inside, the border at the outer sides.
    c.fill(195, 15, 254, 50, (12, 34, 56, 235))
    c.fill(194, 15, 195, 50, (90, 170, 220, 255))
    c.fill(254, 15, 255, 50, (90, 170, 220, 255))
    return c


def eighth_house():
    """The panel frame of dialogs, tinted by its users."""
    c = Canvas(256, 32)
    c.rounded(0, 0, 188, 32, (52, 100, 144, 255), (170, 220, 245, 255), 4, top=(70, 124, 168, 255))
    # The centre and the side edges tile: keep rows 5-26 plain.
    c.fill(1, 5, 187, 27, (52, 100, 144, 255))
    return c


def ui_factory():
    """The confirmation dialog's yes and no buttons and the tutorial's page buttons."""
    c = Canvas(256, 128)
    looks = {
        0: ((170, 228, 190, 255), (215, 250, 225, 255), (120, 190, 145, 255)),
        90: ((240, 196, 190, 255), (255, 228, 222, 255), (205, 150, 142, 255)),
    }
    for x, (normal, hover, pressed) in looks.items():
        for y, fill in ((0, normal), (25, hover), (50, pressed)):
            highlight = tuple(min(255, v + 30) for v in fill[:3]) + (255,)
            c.rounded(x + 1, y + 1, x + 89, y + 24, fill, (11, 63, 96, 255), 5, top=highlight)
    # The tutorial's page buttons, 90 x 25: previous at x 0, next at x 90;
    # normal (y 75), hover (y 100), pressed (y 125), each with its arrow.
    for x, left in ((0, True), (90, False)):
        for y, fill in ((75, (196, 226, 244, 255)), (100, (228, 244, 255, 255)), (125, (150, 196, 224, 255))):
            highlight = tuple(min(255, v + 25) for v in fill[:3]) + (255,)
            c.rounded(x + 1, y + 1, x + 89, y + 24, fill, (11, 63, 96, 255), 5, top=highlight)
            ax = x + 8 if left else x + 77
            for r in range(5):
                column = ax + r if left else ax + 4 - r
                c.fill(column, y + 12 - r, column + 1, y + 13 + r, (11, 63, 96, 255))
    return c


def hunting_sheet_1():
    """The hunting display's first sheet: the panel frame, the rifle and the options header."""
    c = Canvas(256, 256)
    # The nine frame pieces come from the box (0, 0)-(64, 78); rows and
    # columns 11-21 tile.
    c.rounded(0, 0, 64, 78, (214, 204, 170, 230), (92, 74, 40, 255), 6, top=(232, 224, 196, 230))
    # The rifle, 215 x 45 at (0, 78).
    c.fill(10, 96, 180, 102, (60, 52, 44, 255))
    c.fill(150, 100, 205, 112, (120, 84, 46, 255))
    c.fill(60, 90, 110, 96, (40, 40, 40, 255))
    c.fill(96, 102, 104, 114, (60, 52, 44, 255))
    # The options header, 256 x 48 at (0, 128).
    c.rounded(0, 128, 256, 176, (120, 96, 52, 255), (60, 44, 20, 255), 8, top=(168, 140, 84, 255))
    return c


def hunting_sheet_2():
    """The second sheet: compass, status picture, toggles and option buttons."""
    c = Canvas(256, 256)
    c.disc(60, 60, 58, (40, 60, 40, 220))
    c.disc(60, 60, 54, (214, 204, 170, 230))
    c.fill(59, 6, 61, 16, (160, 0, 0, 255))
    # The status picture, 135 x 135 at (121, 121): a small map.
    c.rounded(121, 121, 256, 256, (120, 150, 96, 255), (60, 44, 20, 255), 4)
    c.fill(150, 160, 210, 200, (90, 130, 170, 255))
    # Toggle looks, 20 x 20: normal (0, 171), hover (0, 192), pressed (0, 213).
    for y, fill in ((171, (200, 200, 200, 255)), (192, (235, 235, 235, 255)), (213, (150, 150, 150, 255))):
        c.rounded(0, y, 20, y + 20, fill, (60, 44, 20, 255), 3)
    # Option buttons, 78 x 20: hover (29, 171), normal and pressed (29, 192).
    for y, fill in ((171, (150, 120, 64, 255)), (192, (110, 86, 44, 255))):
        c.rounded(29, y, 107, y + 20, fill, (60, 44, 20, 255), 4)
    return c


def zoom_overlay():
    """The rifle scope: clear inside the ring, dark outside, with fine marks."""
    size = 512
    c = Canvas(size, size)
    centre = size / 2
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - centre) ** 2 + (y + 0.5 - centre) ** 2) ** 0.5
            if d > 250:
                c.put(x, y, (0, 0, 0, 255))
            elif d > 240:
                c.put(x, y, (20, 20, 20, 255))
    c.fill(16, 255, 200, 257, (0, 0, 0, 255))
    c.fill(312, 255, 496, 257, (0, 0, 0, 255))
    c.fill(255, 16, 257, 200, (0, 0, 0, 255))
    c.fill(255, 312, 257, 496, (0, 0, 0, 255))
    return c


# The hunting display's pictures, all power-of-two sized.
HUNTING = Path(__file__).resolve().parent / "brackenfell" / "UITextures"
HUNTING_SKINS = {
    "BKF_UI_1.png": hunting_sheet_1,
    "BKF_UI_2.png": hunting_sheet_2,
    "t_UI_zoom.png": zoom_overlay,
}


SKINS = {
    "ChatWindow.png": chat_window,
    "UI.png": ui,
    "OnlineStatus.png": online_status,
    "eighthhousewindow2.png": eighth_house,
    "ui_factory.png": ui_factory,
    "ChatWindow3.png": chat_window3,
}


def main():
    TEXTURES.mkdir(parents=True, exist_ok=True)
    for name, paint in SKINS.items():
        (TEXTURES / name).write_bytes(paint().png())
        print(f"wrote Textures/{name}")
    HUNTING.mkdir(parents=True, exist_ok=True)
    for name, paint in HUNTING_SKINS.items():
        (HUNTING / name).write_bytes(paint().png())
        print(f"wrote brackenfell/UITextures/{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
