#!/usr/bin/env python3
"""Draws the in-world menu's picture sheet, Textures/piemenu_bits2.png.

256 x 256. The eight category headers are 202 x 17 strips at x 0, one under
the other from y 0 (navigation, survey, resource transfer, tactical, quantum
net, special, banking, trading routes); the menu blits a strip at x 7 and writes
its text from x 39, so the text starts 32 texels into the strip and the
emblem keeps to the texels left of that. The transfer panel's resource rows
are 40 x 24 at x 40 * resource (six resources), each showing its resource's
picture: the unchosen look at y 232 on a dark plate and the chosen look at
y 208 on a lit plate with a bright rim. The code tints them a little darker
unless hovered. Everything else stays transparent.

Run from anywhere: python3 assets/make_pie_textures.py
"""

import sys
from pathlib import Path

from make_skins import RESOURCE_MOTIFS, Canvas

TEXTURES = Path(__file__).resolve().parent / "Textures"

HEADER_WIDTH = 202
HEADER_HEIGHT = 17
# Where the menu's header text begins inside a strip (39 on the screen less
# the strip's 7); the emblem ends a little before it.
TEXT_START = 32
EMBLEM_END = TEXT_START - 4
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
        # The emblem: a disc in its plate, clear of the text.
        c.rounded(3, y + 2, EMBLEM_END, y + HEADER_HEIGHT - 2, (30, 40, 90, 255), (20, 25, 60, 255), 2)
        c.disc(15.5, y + 8.5, 5, emblem)


def resource_boxes(c):
    for resource, motif in enumerate(RESOURCE_MOTIFS):
        x = resource * BOX_WIDTH
        # Chosen: a lit plate with a bright rim.
        c.rounded(x + 1, CHOSEN_Y + 1, x + BOX_WIDTH - 1, CHOSEN_Y + BOX_HEIGHT - 1, (70, 120, 190, 255),
                  (255, 230, 140, 255), 4, top=(110, 160, 225, 255))
        # The motifs are drawn for 48-wide icons: centred in the 40-wide row.
        motif(c, x - 4, CHOSEN_Y)
        # Not chosen: a dark plate with a dim rim.
        c.rounded(x + 1, UNCHOSEN_Y + 1, x + BOX_WIDTH - 1, UNCHOSEN_Y + BOX_HEIGHT - 1, (20, 30, 55, 255),
                  (80, 100, 130, 255), 4)
        motif(c, x - 4, UNCHOSEN_Y)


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
