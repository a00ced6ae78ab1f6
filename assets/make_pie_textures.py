#!/usr/bin/env python3
"""Draws the in-world menu's picture sheet, Textures/piemenu_bits2.png.

256 x 256. The eight category headers are 202 x 17 strips at x 0, one under
the other from y 0 (navigation, survey, resource transfer, tactical, quantum
net, special, banking, trading routes); the text goes over them from x 39, so
each strip carries its emblem in the first 36 pixels. The transfer panel's
resource boxes are 40 x 24 at x 40 * resource (six resources): the unchosen
look at y 232 and the chosen look at y 208. Both are tinted by the code, so
they are painted in light tones. Everything else stays transparent.

Run from anywhere: python3 assets/make_pie_textures.py
"""

import sys
from pathlib import Path

from make_skins import Canvas

TEXTURES = Path(__file__).resolve().parent / "Textures"

HEADER_WIDTH = 202
HEADER_HEIGHT = 17
# Emblem colours by the header's row (source y / 17).
HEADER_EMBLEMS = [
    (80, 170, 255, 255),   # navigation
    (120, 220, 160, 255),  # survey operations
    (240, 200, 90, 255),   # resource transfer
    (240, 90, 80, 255),    # tactical and defence
    (190, 120, 250, 255),  # quantum net
    (250, 150, 210, 255),  # special
    (250, 230, 120, 255),  # banking resources
    (110, 230, 230, 255),  # trading routes
]
BOX_WIDTH = 40
BOX_HEIGHT = 24
CHOSEN_Y = 208
UNCHOSEN_Y = 232


def headers(c):
    for row, emblem in enumerate(HEADER_EMBLEMS):
        y = row * HEADER_HEIGHT
        c.rounded(0, y, HEADER_WIDTH, y + HEADER_HEIGHT, (150, 170, 215, 255), (40, 50, 110, 255), 3,
                  top=(225, 232, 250, 255))
        # The emblem: a disc in its plate, left of the text.
        c.rounded(3, y + 2, 34, y + HEADER_HEIGHT - 2, (30, 40, 90, 255), (20, 25, 60, 255), 2)
        c.disc(18.5, y + 8.5, 5, emblem)


def resource_boxes(c):
    for resource in range(6):
        x = resource * BOX_WIDTH
        # Chosen: a filled box with a tick.
        c.rounded(x + 2, CHOSEN_Y + 2, x + BOX_WIDTH - 2, CHOSEN_Y + BOX_HEIGHT - 2, (200, 200, 200, 255),
                  (255, 255, 255, 255), 3, top=(250, 250, 250, 255))
        for i in range(6):
            c.fill(x + 13 + i, CHOSEN_Y + 11 + i // 2, x + 15 + i, CHOSEN_Y + 13 + i // 2, (30, 30, 30, 255))
        for i in range(10):
            c.fill(x + 18 + i, CHOSEN_Y + 14 - i, x + 20 + i, CHOSEN_Y + 16 - i, (30, 30, 30, 255))
        # Not chosen: an empty frame.
        c.rounded(x + 2, UNCHOSEN_Y + 2, x + BOX_WIDTH - 2, UNCHOSEN_Y + BOX_HEIGHT - 2, (90, 90, 90, 160),
                  (220, 220, 220, 255), 3)


def pie_bits():
    c = Canvas(256, 256)
    headers(c)
    resource_boxes(c)
    return c


def main():
    TEXTURES.mkdir(parents=True, exist_ok=True)
    (TEXTURES / "piemenu_bits2.png").write_bytes(pie_bits().png())
    print("wrote Textures/piemenu_bits2.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
