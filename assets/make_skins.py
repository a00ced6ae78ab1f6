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

    # Check boxes, 13 x 13. The box's first look (its state 0, which the
    # windows use for an option that is on) carries the tick, the second is
    # plain; then both under the pointer.
    def box(x, y, ticked, hover):
        border = (255, 255, 255, 255) if hover else (120, 190, 230, 255)
        c.rounded(x, y, x + 13, y + 13, (10, 34, 56, 235), border, 2)
        if ticked:
            tick = (0, 220, 140, 255) if not hover else (120, 255, 190, 255)
            for dx, dy in ((3, 6), (4, 7), (5, 8), (6, 7), (7, 6), (8, 5), (9, 4)):
                c.fill(x + dx, y + dy - 1, x + dx + 1, y + dy + 1, tick)

    box(223, 81, True, False)
    box(237, 81, False, False)
    box(226, 67, True, True)
    box(240, 67, False, True)

    # The log-on form's frame, which the help windows also wear: corners 7-8
    # texels, edges and centre plain where they tile (rows 204-213 are not
    # used). Opaque, so that a help page opened over a panel reads cleanly.
    c.rounded(54, 197, 127, 230, (10, 28, 48, 255), (0, 160, 220, 255), 4)
    c.fill(55, 204, 126, 222, (10, 28, 48, 255))
    c.fill(54, 204, 55, 222, (0, 160, 220, 255))
    c.fill(126, 204, 127, 222, (0, 160, 220, 255))

    # The bubble-help strip behind the toolbar's check box: 90 x 17 at (0, 135).
    c.rounded(0, 135, 90, 152, (16, 48, 78, 230), (90, 160, 210, 255), 3)

    # The chat pane's frame (7, 72)-(113, 102): corners 6 texels, plain edges and centre.
    c.rounded(7, 72, 113, 102, (6, 20, 34, 215), (60, 130, 180, 255), 4)
    c.fill(8, 78, 112, 96, (6, 20, 34, 215))
    c.fill(7, 78, 8, 96, (60, 130, 180, 255))
    c.fill(112, 78, 113, 96, (60, 130, 180, 255))
    # The scroll bar's trough beside it, (113, 72)-(137, 102).
    c.rounded(113, 72, 137, 102, (10, 30, 50, 230), (60, 130, 180, 255), 4)
    c.fill(114, 86, 136, 88, (10, 30, 50, 230))
    # Conversation tab looks, rows 234-255: selected (47), ready (113), ready
    # under the pointer (179). The code writes dark blue captions on the
    # selected and the hovered look and cyan ones on the ready look, so those
    # two are light and this one dark.
    for x, fill in ((47, (200, 228, 246, 250)), (113, (16, 48, 80, 240)), (179, (236, 246, 255, 250))):
        c.rounded(x, 234, x + 59, 255, fill, (120, 200, 240, 255), 4, open_sides="b" if x == 47 else "")
        c.fill(x + 10, 243, x + 47, 246, fill)
    status_display_bars(c)
    return c


def status_display_bars(c):
    """The status overlay's top bar (rows 105-133) and its two tabs' three looks
    (94 x 25 at (159, 137), (159, 164) and (159, 191))."""
    bar = (10, 30, 54, 225)
    edge = (70, 140, 195, 255)
    # Left cap 27 x 29 at (0, 105), the strip 119 x 17 at (27, 105), the right
    # end 110 x 29 at (146, 105): one band whose lower edge steps down at both ends.
    c.fill(0, 105, 256, 122, bar)
    c.fill(0, 122, 27, 134, bar)
    c.fill(146, 122, 256, 134, bar)
    c.fill(0, 121, 256, 122, edge)
    c.fill(0, 133, 27, 134, edge)
    c.fill(146, 133, 256, 134, edge)
    for y, fill, border in ((137, (18, 52, 86, 235), (90, 160, 210, 255)),
                            (164, (60, 130, 180, 245), (210, 240, 255, 255)),
                            (191, (0, 86, 140, 255), (255, 255, 255, 255))):
        c.rounded(159, y, 253, y + 25, fill, border, 4)


def ui():
    """Title-bar and window-body halves, the title close button, the small buttons."""
    c = Canvas(256, 256)
    banner_top = (120, 170, 210, 255)
    banner = (46, 88, 128, 255)
    edge = (210, 236, 255, 255)
    # Opaque: a window's text must read over whatever window lies under it.
    body = (12, 30, 50, 255)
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

    # The status overlay's focus button, 20 x 18: normal (215, 18), pressed and
    # under the pointer (235, 18); a sight on the selection.
    white = (255, 255, 255, 255)
    for x, lit in ((215, False), (235, True)):
        fill = (60, 130, 180, 245) if lit else (16, 48, 82, 235)
        c.rounded(x, 18, x + 20, 36, fill, (200, 230, 250, 255), 3)
        c.disc(x + 10, 27, 5.2, white)
        c.disc(x + 10, 27, 3.8, fill)
        c.disc(x + 10, 27, 1.5, white)
        c.fill(x + 3, 26, x + 6, 28, white)
        c.fill(x + 14, 26, x + 17, 28, white)
        c.fill(x + 9, 20, x + 11, 23, white)
        c.fill(x + 9, 31, x + 11, 34, white)

    # Small buttons: 34 x 11 and 50 x 11, a mid tone under dark and white captions.
    for x, y, w in ((74, 105, 34), (2, 140, 50)):
        c.rounded(x, y, x + w, y + 11, (60, 150, 200, 255), (180, 225, 250, 255), 2, top=(110, 190, 230, 255))

    # The player finder's button, 13 x 13: normal (0, 155), hover (14, 155), pressed (28, 155); a
    # head and shoulders.
    for x, fill in ((0, (24, 84, 130, 255)), (14, (80, 170, 220, 255)), (28, (10, 50, 90, 255))):
        c.rounded(x, 155, x + 13, 168, fill, (150, 215, 245, 255), 2)
        c.disc(x + 6.5, 159.5, 2.5, (255, 255, 255, 255))
        c.fill(x + 3, 163, x + 10, 166, (255, 255, 255, 255))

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
    """The factory's title-bar frame, the finders' body, the online-status button, the class list's
    frames (which the conference windows' lists share) and the status display's tool pictures."""
    c = Canvas(256, 256)
    fill = (50, 96, 138, 255)
    edge = (215, 238, 255, 255)
    # A 237 x 20 banner at (0, 1): rows 1-10 top, 12-13 the stretching middle,
    # 15-20 bottom; columns 143-223 tile across, so it stays plain.
    c.rounded(0, 1, 237, 21, fill, edge, 5)
    c.fill(3, 4, 234, 5, (130, 180, 220, 255))

    # The finders' body (0..238 x 22..65), hung under the title bar: open at the
    # top, its tiling edges and centre plain. The last two columns and rows both
    # carry the border, whichever way the frame counts its pieces' far edges.
    body_edge = (110, 180, 225, 255)
    c.fill(0, 22, 239, 66, (10, 30, 50, 255))
    c.fill(0, 22, 1, 66, body_edge)
    c.fill(237, 22, 239, 66, body_edge)
    c.fill(0, 64, 239, 66, body_edge)

    # The object finder's island-line icon, 14 x 14 at (1, 66), and its resize
    # grip, 15 x 15 at (2, 67), share their texels: an islet in the upper left,
    # and the grip's ridges running past its shore in the lower right.
    c.disc(7, 72, 4.6, (214, 196, 140, 255))
    c.disc(7, 72, 3.1, (80, 160, 80, 255))
    for gx in range(15):
        for gy in range(15):
            if gx + gy in (18, 22, 26):
                c.put(2 + gx, 67 + gy, (200, 230, 250, 255))
            elif gx + gy in (19, 23, 27):
                c.put(2 + gx, 67 + gy, (40, 80, 120, 255))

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

    # The agent class list's frames, 73 texels wide: a group header (rows
    # 125-142, its middle rows 132-138 plain) above a body (rows 142-158, its
    # middle rows 143-154 plain); the window's frame takes the header's top and
    # the body's bottom.
    border = (110, 180, 225, 255)
    c.rounded(0, 125, 73, 142, (30, 70, 105, 240), border, 3, top=(60, 110, 150, 240))
    c.fill(4, 132, 69, 138, (40, 84, 120, 240))
    c.rounded(0, 138, 73, 158, (12, 34, 56, 235), border, 3)
    c.fill(1, 142, 72, 154, (12, 34, 56, 235))
    c.fill(0, 142, 1, 154, border)
    c.fill(72, 142, 73, 154, border)
    status_display_tools(c)
    return c


def chat_window2():
    """The chat window's frame with its tab strip, and the six category tabs."""
    c = Canvas(256, 256)
    # The frame's corners and sides: the tab strip along the top, then the body.
    c.rounded(0, 134, 256, 199, (8, 26, 44, 225), (60, 130, 180, 255), 5, top=(20, 56, 90, 235))
    c.fill(1, 162, 255, 188, (8, 26, 44, 225))
    c.fill(0, 162, 1, 188, (60, 130, 180, 255))
    c.fill(255, 162, 256, 188, (60, 130, 180, 255))
    # The tiles of the top edge, the centre and the bottom edge.
    c.fill(103, 0, 231, 28, (20, 56, 90, 235))
    c.fill(103, 27, 231, 28, (60, 130, 180, 255))
    c.fill(103, 28, 231, 54, (8, 26, 44, 225))
    c.fill(103, 54, 231, 65, (8, 26, 44, 225))
    c.fill(103, 64, 231, 65, (60, 130, 180, 255))
    # Category tabs, 24 x 22, one row each: checked-hover (x 0), selected (25),
    # ready (50) and ready under the pointer (75), each with its own mark.
    marks = [(255, 210, 90), (120, 230, 140), (0, 198, 255), (230, 140, 255), (255, 120, 100), (200, 200, 200)]
    for row, mark in enumerate(marks):
        y = 22 * row
        for x, fill in ((0, (40, 100, 150, 240)), (25, (10, 40, 70, 240)), (50, (30, 80, 120, 240)),
                        (75, (40, 100, 150, 240))):
            c.rounded(x, y, x + 24, y + 22, fill, (120, 200, 240, 255), 3)
            c.disc(x + 12, y + 11, 4.5, mark + (255,))
    return c


def status_display_tools(c):
    """The status overlay's 20 x 18 tool pictures: the settings button (41, 161)
    and (61, 161), the marker-types button (1, 181) and (21, 181), and the three
    boxes' unchecked and checked looks at x 1 and 21 on rows 161, 201 and 221."""
    def cell(x, y, lit):
        fill = (60, 130, 180, 245) if lit else (16, 48, 82, 235)
        c.rounded(x, y, x + 20, y + 18, fill, (200, 230, 250, 255), 3)

    white = (255, 255, 255, 255)
    for x, lit in ((41, False), (61, True)):
        cell(x, 161, lit)
        c.disc(x + 10, 170, 5.0, white)
        c.disc(x + 10, 170, 2.2, (16, 48, 82, 255))
    for x, lit in ((1, False), (21, True)):
        cell(x, 181, lit)
        for i, dot in enumerate(((255, 80, 80, 255), (80, 255, 120, 255), (90, 160, 255, 255))):
            c.disc(x + 5 + 5 * i, 190, 2.2, dot)
    for row in (161, 201, 221):
        for x, checked in ((1, False), (21, True)):
            cell(x, row, checked)
            if checked:
                c.cross(x + 7, row + 6, 6, white)
            else:
                c.disc(x + 10, row + 9, 3.0, (0, 220, 140, 255))


def chat_window3():
    """The toolbar's frame: 61 x 65 texels at (194, 0), corners 13 x 15; the chat's player panel."""
    c = Canvas(256, 256)
    c.rounded(194, 0, 255, 65, (12, 34, 56, 235), (90, 170, 220, 255), 6, top=(30, 70, 105, 235))
    # Edge and centre tiles: plain inside, the border at the outer sides.
    c.fill(195, 15, 254, 50, (12, 34, 56, 235))
    c.fill(194, 15, 195, 50, (90, 170, 220, 255))
    c.fill(254, 15, 255, 50, (90, 170, 220, 255))
    # The player panel's frame (0, 0)-(59, 73): corners 12 wide, tiles plain.
    c.rounded(0, 0, 59, 73, (8, 26, 44, 225), (60, 130, 180, 255), 5, top=(20, 56, 90, 235))
    c.fill(1, 28, 58, 63, (8, 26, 44, 225))
    c.fill(0, 30, 1, 61, (60, 130, 180, 255))
    c.fill(58, 30, 59, 61, (60, 130, 180, 255))
    # Side buttons, 20 x 20: find, conference, ambassador; normal (61), hover (82), pressed (103).
    for y in (0, 21, 42):
        for x, fill in ((61, (30, 80, 120, 255)), (82, (60, 130, 180, 255)), (103, (10, 40, 70, 255))):
            c.rounded(x, y, x + 20, y + 20, fill, (150, 215, 245, 255), 4)
            c.disc(x + 10, y + 10, 4.5 if y == 0 else 3.5, (255, 255, 255, 255))
            if y == 21:
                c.disc(x + 5, y + 10, 2.5, (255, 255, 255, 255))
                c.disc(x + 15, y + 10, 2.5, (255, 255, 255, 255))
    # The side bar's cap and its width grip.
    c.fill(0, 163, 26, 168, (120, 200, 240, 255))
    c.rounded(0, 202, 26, 234, (54, 145, 206, 255), (150, 215, 245, 255), 3)
    for y in (210, 216, 222):
        c.fill(6, y, 20, y + 2, (230, 248, 255, 255))
    mode_boxes(c)
    return c


# The player panel's mode pictures: an eye for the players in sight, a clock
# for the recent partners, two people for the allies and friends.
# "X" is the mark; each is drawn centred on its box, in rows 2 to 12, which a
# box cut to its upper 14 rows still shows.
MODE_PICTURES = {
    207: [
        "......XXXXX......",
        "....XX.....XX....",
        "..XX...XXX...XX..",
        ".X....XXXXX....X.",
        "X.....XXXXX.....X",
        ".X....XXXXX....X.",
        "..XX...XXX...XX..",
        "....XX.....XX....",
        "......XXXXX......",
    ],
    185: [
        "...XXXXX...",
        ".XX.....XX.",
        ".X...X...X.",
        "X....X....X",
        "X....X....X",
        "X....XXX..X",
        "X.........X",
        "X.........X",
        ".X.......X.",
        ".XX.....XX.",
        "...XXXXX...",
    ],
    163: [
        "...XXX.....XXX...",
        "..XXXXX...XXXXX..",
        "..XXXXX...XXXXX..",
        "...XXX.....XXX...",
        ".................",
        "..XXXXX...XXXXX..",
        ".XXXXXXX.XXXXXXX.",
        ".XXXXXXX.XXXXXXX.",
        ".XXXXXXX.XXXXXXX.",
    ],
}


def mode_boxes(c):
    """The player panel's mode boxes, 40 x 22 in rows 163 (allies), 185
    (recent) and 207 (visible). The panel shows the selected mode's box
    unchecked: x 69, and x 151 under the pointer; the other modes' boxes are
    checked: x 110, and x 28 under the pointer, which the code dims to 0xD0D0D0.
    The selected box is lit with a white picture over a lit bar; the others are
    dark with a paler picture over an unlit slot."""
    looks = (
        # x, top and bottom fill, border, picture, bar
        (69, (60, 132, 188, 250), (36, 98, 150, 250), (210, 242, 255, 255), (255, 255, 255, 255),
         (0, 214, 255, 255)),
        (151, (78, 152, 206, 250), (48, 116, 170, 250), (255, 255, 255, 255), (255, 255, 255, 255),
         (130, 232, 255, 255)),
        (110, (20, 54, 86, 240), (12, 38, 64, 240), (80, 150, 196, 255), (150, 192, 222, 255),
         (30, 70, 104, 255)),
        (28, (46, 108, 156, 245), (30, 80, 124, 245), (190, 235, 255, 255), (255, 255, 255, 255),
         (60, 120, 162, 255)),
    )
    for y, picture in MODE_PICTURES.items():
        height = len(picture)
        width = len(picture[0])
        for x, top, fill, border, mark, bar in looks:
            c.rounded(x, y, x + 40, y + 22, fill, border, 3, top=top)
            left = x + (40 - width) // 2
            top_row = y + 2 + (11 - height + 1) // 2
            for row, line in enumerate(picture):
                for column, cell in enumerate(line):
                    if cell == "X":
                        c.put(left + column, top_row + row, mark)
            c.fill(x + 12, y + 16, x + 28, y + 18, bar)


def eighth_house():
    """The Eighth House's controls: the dialogs' panel frame at the top (the
    offer summary's plate too), then offer lines, caption bar, status line,
    badges, buy buttons, arrows, resource icons and the amount bar."""
    c = Canvas(256, 256)
    # Dark, so that whatever colour the code tints it in, a text of that same
    # colour (a news headline in its relation colour) reads on it.
    c.rounded(0, 0, 188, 32, (20, 40, 62, 255), (170, 220, 245, 255), 4, top=(36, 68, 100, 255))
    # The centre and the side edges tile: keep rows 5-26 plain.
    c.fill(1, 5, 187, 27, (20, 40, 62, 255))
    # Offer line (0, 35) 178 x 39, tinted by its kind.
    c.rounded(0, 35, 178, 74, (44, 76, 112, 255), (120, 170, 210, 255), 4)
    # The prices sit in a dark well: the water price's deep blue is unreadable on
    # anything lighter, and the kind's tint still shows on the plate around it.
    c.rounded(3, 54, 175, 71, (8, 14, 24, 255), (70, 110, 150, 255), 3)
    # Resource icons inside it: moss (6, 55) and water (83, 55).
    c.disc(14, 63, 6, (70, 200, 120, 255))
    c.disc(91, 63, 6, (70, 140, 230, 255))
    # Caption bar (0, 81) 188 x 27 and status line (0, 112) 188 x 16.
    c.vertical_gradient(0, 81, 188, 108, (20, 46, 80, 255), (8, 24, 44, 255))
    c.fill(0, 112, 188, 128, (6, 18, 30, 255))
    # Badges: wide (194, 98) 62 x 18, small (194, 122) 23 x 23. Both lie over
    # the line's moss price, whose text starts 9 rows down either badge: the
    # wide one is a ribbon above the price, the small one the cap of a ring;
    # their lower rows stay clear.
    c.rounded(194, 98, 256, 106, (230, 180, 40, 255), (120, 80, 10, 255), 3)
    c.disc(205, 133, 10, (230, 180, 40, 230))
    c.disc(205, 133, 8.5, (0, 0, 0, 0))
    c.fill(194, 130, 217, 145, (0, 0, 0, 0))
    # Buy buttons 20 x 20: normal y 53, pressed 74, hover 32; x 214 and the other picture at 235.
    for x in (214, 235):
        for y, fill in ((32, (120, 220, 150, 255)), (53, (80, 180, 110, 255)), (74, (50, 130, 80, 255))):
            c.rounded(x, y, x + 20, y + 20, fill, (20, 60, 40, 255), 4)
            c.cross(x + 6, y + 6, 8, (250, 250, 250, 255))
    # Arrows 18 x 15: decrease (219, 0), increase (219, 15).
    c.triangle(219, 0, 18, False, (255, 255, 255, 255))
    c.triangle(219, 15, 18, True, (255, 255, 255, 255))
    # Amount bar (0, 198) 220 x 53.
    c.rounded(0, 198, 220, 251, (16, 40, 70, 255), (90, 170, 220, 255), 5)
    # The ship panel is never shown in the game; the action strips, painted
    # last, win where the two share pixels.
    ship_gauges(c)
    action_strips(c)
    return c


def arrow(c, x0, cy, length, colour, rightwards=True):
    """A horizontal arrow `length` long on the row `cy`."""
    if rightwards:
        c.fill(x0, cy - 1, x0 + length - 4, cy + 1, colour)
        tip = x0 + length - 1
        for i in range(5):
            c.fill(tip - i, cy - i, tip - i + 1, cy + i, colour)
    else:
        c.fill(x0 + 4, cy - 1, x0 + length, cy + 1, colour)
        for i in range(5):
            c.fill(x0 + i, cy - i, x0 + i + 1, cy + i, colour)


def action_strips(c):
    """The Perform Action rows' strips, 178 x 20, over the foot of the offer
    line they share its background with (covering its price icons): what each
    action does, in pictures. Gift (0, 173), transfer (0, 151), water
    exchanged for moss (0, 129)."""
    fill = (44, 76, 112, 255)
    rim = (120, 170, 210, 255)
    moss = (70, 200, 120, 255)
    water = (70, 140, 230, 255)
    ink = (200, 230, 250, 255)
    gold = (250, 222, 130, 255)
    for y in (129, 151, 173):
        c.rounded(0, y, 178, y + 20, fill, rim, 4, open_sides="t")
    # Gift: both resources to the Eighth House.
    cy = 173 + 9
    c.disc(14, cy, 6, moss)
    c.disc(30, cy, 6, water)
    arrow(c, 42, cy, 22, ink)
    c.triangle(69, cy - 7, 15, True, gold)
    c.fill(71, cy + 1, 82, cy + 8, gold)
    c.fill(75, cy + 3, 78, cy + 8, fill)
    # Transfer: both resources to another player.
    cy = 151 + 9
    c.disc(14, cy, 6, moss)
    c.disc(30, cy, 6, water)
    arrow(c, 42, cy, 22, ink)
    c.disc(76, cy - 4, 3.5, ink)
    c.rounded(70, cy, 83, cy + 8, ink, ink, 3)
    # Exchange: water in, crystal moss out.
    cy = 129 + 9
    c.disc(14, cy, 6, water)
    arrow(c, 26, cy, 22, ink)
    c.disc(60, cy, 6, moss)


def ship_gauges(c):
    """The ship panel's gauges share this sheet: dial face (0, 81) 64 x 64 and bar
    face (0, 81) 28 x 64 run through the caption bar and status line above, so only
    the rows between and below them are theirs."""
    face = (8, 24, 44, 255)
    c.fill(0, 108, 64, 112, face)
    c.fill(0, 128, 64, 145, face)
    # Scale ticks along the faces' bottom.
    for x in range(4, 64, 6):
        c.fill(x, 141 if x % 12 == 4 else 143, x + 1, 145, (90, 150, 200, 255))
    # The needle and the rising marker (10, 82) lie on every window's caption bar,
    # which is left clean: the panel is never shown in the game.
    # Falling marker (10, 122) 20 x 10, below the status line's text.
    c.triangle(17, 128, 7, False, (240, 110, 70, 255))
    # Steady marker (10, 182) 20 x 10.
    c.fill(12, 185, 28, 189, (230, 230, 230, 255))


def eighth_house_pages():
    """The pages' frame, the service rows and their badge, the gate button and the link icons."""
    c = Canvas(256, 256)
    c.rounded(0, 4, 158, 70, (24, 52, 86, 240), (120, 190, 235, 255), 6, top=(40, 80, 120, 240))
    c.fill(1, 33, 157, 57, (24, 52, 86, 240))
    for y, fill in ((82, (40, 70, 105, 255)), (132, (70, 130, 180, 255)), (182, (60, 100, 140, 255))):
        c.rounded(0, y, 146, y + 47, fill, (140, 200, 240, 255), 6)
    c.disc(13, 245, 10, (220, 40, 40, 255))
    for x in (152, 173, 194, 215, 236):
        for y, fill in ((126, (110, 180, 230, 255)), (147, (70, 130, 190, 255)), (168, (40, 90, 140, 255)),
                        (189, (110, 180, 230, 255)), (210, (70, 130, 190, 255)), (231, (40, 90, 140, 255))):
            if x + 20 <= 256 and y + 20 <= 256:
                c.rounded(x, y, x + 20, y + 20, fill, (20, 50, 80, 255), 4)
    for y, fill in ((63, (110, 180, 230, 255)), (84, (70, 130, 190, 255)), (105, (40, 90, 140, 255))):
        c.rounded(236, y, 256, y + 20, fill, (20, 50, 80, 255), 4)
    # A noticeboard post's icons: its author (235, 21) and its date (235, 42).
    ink = (230, 240, 250, 255)
    for y in (21, 42):
        c.rounded(235, y, 255, y + 20, (40, 90, 140, 255), (110, 180, 230, 255), 4)
    c.disc(245, 28, 3.5, ink)
    c.rounded(239, 33, 251, 39, ink, ink, 3)
    c.disc(245, 52, 6.5, ink)
    c.disc(245, 52, 5, (40, 90, 140, 255))
    c.fill(244, 47, 246, 53, ink)
    c.fill(244, 51, 249, 53, ink)
    return c


# The six resources' pictures, each drawn in a 48 x 24 icon whose left edge is x.
def logs_motif(c, x, y):
    for i, lx in enumerate((10, 20, 30)):
        c.disc(x + lx + 4, y + 15 - (4 if i == 1 else 0), 4.5, (150, 100, 45, 255))
        c.disc(x + lx + 4, y + 15 - (4 if i == 1 else 0), 2, (205, 160, 90, 255))


def bars_motif(c, x, y):
    for i in range(3):
        c.rounded(x + 8 + 11 * i, y + 8 + (i % 2) * 3, x + 18 + 11 * i, y + 18 + (i % 2) * 3, (180, 185, 200, 255),
                  (230, 235, 245, 255), 2)


def lumps_motif(c, x, y):
    for lx, r in ((14, 5), (24, 6), (34, 4.5)):
        c.disc(x + lx, y + 14, r, (50, 50, 55, 255))
    c.disc(x + 23, y + 12, 2, (110, 110, 120, 255))


def blocks_motif(c, x, y):
    c.rounded(x + 9, y + 10, x + 23, y + 20, (190, 190, 180, 255), (120, 120, 110, 255), 2)
    c.rounded(x + 25, y + 10, x + 39, y + 20, (175, 175, 165, 255), (120, 120, 110, 255), 2)
    c.rounded(x + 17, y + 3, x + 31, y + 11, (205, 205, 195, 255), (120, 120, 110, 255), 2)


def drop_motif(c, x, y):
    c.disc(x + 24, y + 14, 6, (60, 140, 240, 255))
    c.triangle(x + 18, y + 4, 13, True, (60, 140, 240, 255))
    c.disc(x + 22, y + 14, 2, (190, 225, 255, 255))


def tufts_motif(c, x, y):
    for tx in (14, 24, 34):
        c.disc(x + tx, y + 15, 5, (60, 190, 80, 255))
        c.disc(x + tx - 1, y + 13, 2, (150, 240, 150, 255))


RESOURCE_MOTIFS = (logs_motif, bars_motif, lumps_motif, blocks_motif, drop_motif, tufts_motif)


def eighth_house_market():
    """The market's pieces: two separators, the amount selector's plate, the
    trend arrows (tinted by the code) and an icon per resource 0 to 5."""
    c = Canvas(256, 256)
    edge = (120, 190, 235, 255)
    for y in (0, 38):
        c.fill(0, y + 1, 178, y + 3, edge)
        c.fill(8, y + 1, 170, y + 2, (200, 235, 255, 255))
    # The selector's plate (0, 6) 178 x 30: the code draws its bar at rows 11 to 23.
    c.rounded(0, 6, 178, 36, (16, 40, 70, 255), (90, 170, 220, 255), 4, top=(28, 60, 96, 255))
    # Arrows 14 x 12, white for tinting: rising (0, 62), falling (0, 75).
    white = (255, 255, 255, 255)
    c.triangle(0, 62, 13, True, white)
    c.fill(4, 69, 9, 74, white)
    c.fill(4, 75, 9, 80, white)
    c.triangle(0, 80, 13, False, white)
    # Icons 48 x 24 on a dark plate, resources 0 to 3 from (0, 93), then 4 (0, 189) and 5 (0, 213).
    plate = (10, 28, 48, 255)
    rim = (90, 150, 200, 255)

    for y, draw in zip((93, 117, 141, 165, 189, 213), RESOURCE_MOTIFS):
        c.rounded(0, y, 48, y + 24, plate, rim, 4)
        draw(c, 0, y)
    return c


# Block letters, five wide and seven high, for the title plates' lettering.
BLOCK_LETTERS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    " ": ["00000"] * 7,
}


def lettering(c, text, cx, top, scale, colour, shadow):
    """`text` in block letters centred on `cx`, with a one-step shadow."""
    advance = 6 * scale
    left = cx - (len(text) * advance - scale) // 2
    for dx, dy, tone in ((scale // 2 + 1, scale // 2 + 1, shadow), (0, 0, colour)):
        for i, letter in enumerate(text):
            for row, bits in enumerate(BLOCK_LETTERS[letter]):
                for col, bit in enumerate(bits):
                    if bit == "1":
                        x = left + i * advance + col * scale + dx
                        y = top + row * scale + dy
                        c.fill(x, y, x + scale, y + scale, tone)


def title_band(c, x0, y0, x1, y1):
    """A night-blue band with a gold rim and a light rule along its foot."""
    c.vertical_gradient(x0, y0, x1, y1, (34, 68, 112, 255), (8, 22, 42, 255))
    c.rounded(x0 + 2, y0 + 2, x1 - 2, y1 - 4, (22, 46, 80, 255), (214, 176, 72, 255), 6,
              top=(44, 86, 136, 255))
    c.fill(x0 + 6, y1 - 3, x1 - 6, y1 - 1, (120, 190, 235, 255))


def eighth_house_title():
    """The title plate, cut in two: left (0, 0) 178 x 68, right (0, 70) 212 x 68;
    the welcome's Home button, 128 x 32 at (0, 139) normal, (0, 172) hover and
    (0, 205) pressed, and its home marker, 64 x 64 at (192, 0)."""
    c = Canvas(256, 256)
    title_band(c, 0, 0, 178, 68)
    title_band(c, 0, 70, 212, 138)
    gold = (250, 222, 130, 255)
    shade = (40, 28, 8, 255)
    # The name stays on the left part: the right one lies behind the amounts
    # (window x 204: its x 26 on, rows 6, 27 and 50) and the gate button (its (3, 46)).
    lettering(c, "EIGHTH", 89, 8, 3, gold, shade)
    lettering(c, "HOUSE", 89, 36, 3, gold, shade)
    # Beside the two amounts, their resources: crystal moss, then water.
    c.disc(14, 70 + 12, 5, (70, 200, 120, 255))
    c.disc(14, 70 + 33, 5, (70, 140, 230, 255))
    home_buttons(c)
    home_marker(c, 192, 0)
    return c


def home_buttons(c):
    """Three looks of a plate with room for the caption at its left and a
    small house at its right."""
    looks = (
        (139, (30, 74, 122, 255), (58, 118, 178, 255)),
        (172, (44, 104, 160, 255), (86, 156, 216, 255)),
        (205, (14, 40, 72, 255), (24, 62, 104, 255)),
    )
    for top, fill, light in looks:
        c.rounded(0, top, 128, top + 32, fill, (120, 190, 235, 255), 6, top=light)
        # The house: a roof over a square with a door.
        roof = (250, 222, 130, 255)
        c.triangle(98, top + 6, 21, True, roof)
        c.fill(101, top + 17, 116, top + 27, roof)
        c.fill(106, top + 20, 111, top + 27, fill)


def home_marker(c, x0, y0):
    """A sighting ring with four ticks; its middle stays clear."""
    cx = x0 + 32
    cy = y0 + 32
    c.disc(cx, cy, 22, (120, 250, 140, 255))
    c.disc(cx, cy, 19, (0, 0, 0, 0))
    c.disc(cx, cy, 4, (120, 250, 140, 255))
    for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
        for step in range(24, 31):
            for t in (-1, 0, 1):
                c.put(cx + dx * step + dy * t, cy + dy * step + dx * t, (120, 250, 140, 255))


def first_session_welcome():
    """The welcome banner's two 256 x 48 halves, one above the other: they
    stand side by side in the window as one 512-pixel band. The sheet is
    256 x 128, its last rows clear, so that the texture loader takes it."""
    c = Canvas(256, 128)
    for top in (0, 48):
        c.vertical_gradient(0, top, 256, top + 48, (18, 70, 58, 255), (6, 26, 30, 255))
        c.fill(0, top + 2, 256, top + 4, (214, 176, 72, 255))
        c.fill(0, top + 44, 256, top + 46, (214, 176, 72, 255))
    # The rims close at the band's outer ends only.
    c.fill(0, 2, 3, 46, (214, 176, 72, 255))
    c.fill(253, 50, 256, 94, (214, 176, 72, 255))
    light = (236, 246, 222, 255)
    shade = (4, 18, 16, 255)
    lettering(c, "WELCOME", 136, 10, 4, light, shade)
    lettering(c, "COMMANDER", 120, 58, 4, light, shade)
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
    # The options header, 256 x 48 at (0, 128): the window's only title.
    c.rounded(0, 128, 256, 176, (120, 96, 52, 255), (60, 44, 20, 255), 8, top=(168, 140, 84, 255))
    lettering(c, "OPTIONS", 128, 138, 4, (248, 236, 200, 255), (52, 36, 14, 255))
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


def advanced_status():
    """The status page's panel frame (0..225 x 5..70: a title strip over a clear body, every piece
    that tiles kept plain) and the combat manager's 13 x 13 trend lights, white for their tint.
    The frame lies over the page, which fills its own panels: a painted body would dim them."""
    c = Canvas(256, 256)
    border = (110, 180, 225, 255)
    clear = (0, 0, 0, 0)
    c.rounded(0, 5, 225, 70, (8, 24, 40, 215), border, 5, top=(30, 70, 105, 235))
    # The title strip ends at row 26; below it only the border is painted.
    c.fill(1, 26, 224, 27, border)
    c.fill(1, 27, 224, 64, clear)
    c.fill(5, 64, 220, 69, clear)
    white = (255, 255, 255, 255)
    c.triangle(0, 132, 13, True, white)  # rising, at (0, 129)
    c.triangle(0, 158, 13, False, white)  # falling, at (0, 155)
    c.fill(1, 199, 12, 202, white)  # steady, at (0, 194)
    c.disc(6.5, 181 + 6.5, 5.5, (120, 120, 120, 255))  # inactive, at (0, 181)
    return c


def ship_panels():
    """The ship system panels' frame (0..158 x 4..70), painted light on dark for its blue tint: a
    title strip over a plain body; the tiling edges (rows 38-48, columns 120-128 and 144-146) and
    the centre (110..143 x 34..56) are kept plain."""
    c = Canvas(256, 128)
    light = (235, 245, 255, 255)
    body = (36, 40, 46, 230)
    c.fill(0, 4, 158, 70, body)
    c.fill(1, 5, 157, 20, (120, 130, 140, 240))
    c.fill(1, 20, 157, 21, light)
    c.fill(0, 4, 158, 5, light)
    c.fill(0, 69, 158, 70, light)
    c.fill(0, 4, 1, 70, light)
    c.fill(157, 4, 158, 70, light)
    return c


# The space-ship pictures, under universe/uitextures as their code names them.
UNIVERSE = Path(__file__).resolve().parent / "universe" / "uitextures"
UNIVERSE_SKINS = {
    "VaravuShipPanels.png": ship_panels,
}


def island_popups():
    """The island pop-up's sheet: its frame (0..188 x 0..32, pieces around a plain centre), the
    details button's three looks (48 x 16 from (0, 32)), ten island type icons (32 x 32 from
    (0, 48) and (0, 80)) and the six resource icons (20 x 20 from (0, 144))."""
    c = Canvas(256, 256)
    border = (110, 180, 225, 255)
    c.rounded(0, 0, 188, 32, (8, 24, 40, 220), border, 5, top=(26, 60, 92, 235))
    # The centre and the edges' middles stay plain so that they tile.
    c.fill(1, 5, 187, 27, (8, 24, 40, 220))
    c.fill(0, 5, 1, 27, border)
    c.fill(187, 5, 188, 27, border)
    for i, (fill, edge) in enumerate((((70, 70, 70, 255), (200, 200, 200, 255)),
                                      ((20, 60, 110, 255), (255, 255, 255, 255)),
                                      ((40, 90, 140, 255), (255, 255, 255, 255)))):
        c.rounded(48 * i, 32, 48 * i + 48, 48, fill, edge, 3, top=tuple(min(255, v + 40) for v in fill[:3]) + (255,))
    sand = (214, 196, 140, 255)
    greens = [(60, 140, 60, 255), (90, 160, 70, 255), (40, 110, 80, 255), (120, 150, 60, 255),
              (70, 120, 110, 255)]
    for i in range(10):
        x0 = (i % 5) * 32
        y0 = 48 if i < 5 else 80
        c.fill(x0, y0, x0 + 32, y0 + 32, (10, 40, 80, 255))
        radius = 8 + i % 5 * 1.5
        c.disc(x0 + 16, y0 + 16, radius + 2, sand)
        c.disc(x0 + 16, y0 + 16, radius, greens[i % 5])
        if i >= 5:
            # The second row's islands carry a peak.
            c.triangle(x0 + 11, y0 + 10, 11, True, (150, 140, 130, 255))
    resources = [((120, 80, 40, 255), (170, 120, 60, 255)),   # wood
                 ((150, 160, 170, 255), (210, 220, 230, 255)),  # metal
                 ((30, 30, 30, 255), (80, 80, 80, 255)),        # coal
                 ((130, 130, 120, 255), (180, 180, 170, 255)),  # stone
                 ((30, 90, 200, 255), (110, 170, 255, 255)),    # water
                 ((50, 130, 50, 255), (120, 200, 90, 255))]     # moss
    for i, (dark, light) in enumerate(resources):
        x0 = 20 * i
        c.rounded(x0 + 2, 146, x0 + 18, 161, dark, light, 3, top=light)
    return c


def pie_panel_bits():
    """The pie menu's side panels' pictures (its header strips are in
    make_pie_textures.py): the construction panel's width toggle (136 x 28:
    checked (0, 87) and hovered (0, 115) offer the options, unchecked (0, 171)
    and hovered (0, 199) fold them away), buttons 20 high with their hovered
    row 21 and pressed row 42 below (move up (235, 102), move down (215, 102),
    remove (235, 39), clear 30 wide (185, 189), build (216, 189), help
    (236, 189)), the clock (236, 167) and the cost icons 46 x 20 of resources
    0, 1 and 3 at (136, 87), (136, 107), (136, 127). Light tones: the code tints them."""
    c = Canvas(256, 256)
    plate = (40, 70, 120, 255)
    rim = (150, 200, 240, 255)
    mark = (240, 245, 255, 255)

    def arrow(x0, y0, right, colour):
        # A head 9 high pointing left or right.
        for r in range(5):
            for k in (r, 8 - r):
                start = x0 + (4 - r if not right else r)
                c.fill(start, y0 + k, start + 1 + 0, y0 + k + 1, colour)
        for r in range(9):
            span = 5 - abs(4 - r)
            c.fill(x0 if right else x0 + 5 - span, y0 + r, (x0 + span) if right else x0 + 5, y0 + r + 1, colour)

    for y, right, lit in ((87, True, False), (115, True, True), (171, False, False), (199, False, True)):
        c.rounded(0, y, 136, y + 28, (70, 110, 170, 255) if lit else plate, rim, 4, top=(110, 150, 210, 255))
        arrow(120 if right else 8, y + 10, right, mark)
        for i in range(3):
            c.fill(30 + 28 * i, y + 13, 46 + 28 * i, y + 15, (200, 220, 245, 255))

    def button(x, y, w, draw):
        for row, tone in enumerate(((60, 90, 140, 255), (90, 130, 190, 255), (30, 50, 90, 255))):
            top = y + 21 * row
            c.rounded(x, top, x + w, top + 20, tone, rim, 3)
            draw(x, top)

    button(235, 102, 20, lambda x, y: c.triangle(x + 5, y + 6, 11, True, mark))
    button(215, 102, 20, lambda x, y: c.triangle(x + 5, y + 7, 11, False, mark))
    button(235, 39, 20, lambda x, y: c.cross(x + 5, y + 5, 10, mark))
    button(185, 189, 30, lambda x, y: (c.cross(x + 6, y + 5, 10, (255, 160, 140, 255)),
                                        c.cross(x + 14, y + 5, 10, (255, 160, 140, 255))))
    button(216, 189, 20, lambda x, y: (c.fill(x + 9, y + 4, x + 11, y + 16, mark),
                                        c.fill(x + 4, y + 9, x + 16, y + 11, mark)))

    def question(x, y):
        c.fill(x + 7, y + 4, x + 13, y + 6, mark)
        c.fill(x + 12, y + 5, x + 14, y + 10, mark)
        c.fill(x + 9, y + 9, x + 13, y + 11, mark)
        c.fill(x + 9, y + 10, x + 11, y + 13, mark)
        c.fill(x + 9, y + 14, x + 11, y + 16, mark)

    button(236, 189, 20, question)
    # The clock: a face with two hands.
    c.disc(246, 177, 8.5, rim)
    c.disc(246, 177, 7, (30, 50, 90, 255))
    c.fill(245, 171, 247, 178, mark)
    c.fill(245, 176, 251, 178, mark)
    # Cost icons: a plate with the resource's lump at its left edge, clear of
    # the amount the option rows centre on the plate.
    for y, lump in ((87, (150, 110, 70, 255)), (107, (170, 180, 190, 255)), (127, (60, 60, 60, 255))):
        c.rounded(136, y, 182, y + 20, (20, 35, 60, 255), rim, 3)
        c.disc(141, y + 10, 3.5, lump)
    return c


SKINS = {
    "advancedstatus.png": advanced_status,
    "ChatWindow.png": chat_window,
    "UI.png": ui,
    "OnlineStatus.png": online_status,
    "eighthhousewindow2.png": eighth_house,
    "eighthhousewindow.png": eighth_house_pages,
    "eighthhousewindow3.png": eighth_house_market,
    "8th_title.png": eighth_house_title,
    "Logos/FirstSessionWelcome.png": first_session_welcome,
    "ui_factory.png": ui_factory,
    "ChatWindow3.png": chat_window3,
    "chatwindow2.png": chat_window2,
    "islandpopups.png": island_popups,
    "piemenu_bits.png": pie_panel_bits,
}


def main():
    TEXTURES.mkdir(parents=True, exist_ok=True)
    for name, paint in SKINS.items():
        (TEXTURES / name).write_bytes(paint().png())
        print(f"wrote Textures/{name}")
    UNIVERSE.mkdir(parents=True, exist_ok=True)
    for name, paint in UNIVERSE_SKINS.items():
        (UNIVERSE / name).write_bytes(paint().png())
        print(f"wrote universe/uitextures/{name}")
    HUNTING.mkdir(parents=True, exist_ok=True)
    for name, paint in HUNTING_SKINS.items():
        (HUNTING / name).write_bytes(paint().png())
        print(f"wrote brackenfell/UITextures/{name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
