#!/usr/bin/env python3
"""Draws the helper character's two pictures under Extras/Vortimar/QuorvaneGirl/:

- quorvanegirl_main_body.png: the figure, 200 x 256 from the top-left corner
  of a 256 x 256 texture: a round-faced harbour keeper in a blue coat and cap;
- quorvanegirl_anim_parts.png: four 64 x 26 eye frames (open, half, nearly
  shut, shut) down its left edge, placed over the face at (89, 59), and the
  speech bubble's pieces (a tail on the left at x 64-93, on the right at
  x 111-140, the plain corners, edges and centre between).

Run from anywhere: python3 assets/make_helper_character.py
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_help import BORDER, FILL, corner, tail  # noqa: E402
from make_skins import Canvas  # noqa: E402

ASSETS = Path(__file__).resolve().parent
FOLDER = ASSETS / "Extras" / "Vortimar" / "QuorvaneGirl"

SKIN = (246, 206, 170, 255)
CHEEK = (240, 160, 150, 255)
INK = (40, 34, 48, 255)
COAT = (36, 84, 150, 255)
COAT_DARK = (24, 58, 110, 255)
CAP = (28, 40, 70, 255)
HAIR = (150, 80, 40, 255)
WHITE = (255, 255, 255, 255)
GOLD = (240, 196, 70, 255)

FACE_X, FACE_Y, FACE_R = 121, 80, 52
# Where the eye frames sit on the body, and the eyes' centres inside a frame.
EYES_X, EYES_Y = 89, 59
EYE_CENTRES = (18, 46)


def body():
    c = Canvas(256, 256)
    # Coat: a trapezoid from the shoulders down, arms at its sides; all of it
    # inside the picture's 200 texels.
    for y in range(136, 256):
        half = 46 + (y - 136) // 4
        c.fill(FACE_X - half, y, FACE_X + half, y + 1, COAT)
    c.fill(FACE_X - 4, 140, FACE_X + 4, 256, COAT_DARK)
    for y in (170, 200, 230):
        c.disc(FACE_X + 12, y, 4, GOLD)
    for side in (-1, 1):
        for y in range(146, 232):
            inner = 44 + (y - 146) // 5
            x0, x1 = FACE_X + side * inner, FACE_X + side * (inner + 14)
            c.fill(min(x0, x1), y, max(x0, x1), y + 1, COAT_DARK)
        c.disc(FACE_X + side * 68, 236, 9, SKIN)
    # Collar and neck.
    c.fill(FACE_X - 14, 124, FACE_X + 14, 142, SKIN)
    c.fill(FACE_X - 30, 136, FACE_X + 30, 144, WHITE)
    # Hair behind the face, the face, the cap with its badge.
    c.disc(FACE_X, FACE_Y + 4, FACE_R + 6, HAIR)
    c.disc(FACE_X, FACE_Y, FACE_R, SKIN)
    c.fill(FACE_X - 58, 30, FACE_X + 58, 42, CAP)
    for y in range(8, 30):
        half = 40 + (y - 8)
        c.fill(FACE_X - half, y, FACE_X + half, y + 1, CAP)
    c.disc(FACE_X, 22, 6, GOLD)
    # Cheeks and a smile; the mouth is where the speech bubble hangs from.
    c.disc(FACE_X - 30, 98, 7, CHEEK)
    c.disc(FACE_X + 30, 98, 7, CHEEK)
    for i in range(-13, 14):
        y = 104 + round(5 * (1 - (i / 13) ** 2))
        c.fill(FACE_X + i, y, FACE_X + i + 1, y + 2, INK)
    paint_eyes(c, EYES_X, EYES_Y, 0)
    return c


def paint_eyes(c, x0, y0, frame):
    """One eye frame at (x0, y0): 0 open, 1 half, 2 nearly shut, 3 shut."""
    c.fill(x0, y0, x0 + 64, y0 + 26, SKIN)
    lid = (0, 7, 12, 0)[frame]
    for ex in EYE_CENTRES:
        cx, cy = x0 + ex, y0 + 14
        c.fill(cx - 8, y0 + 1, cx + 8, y0 + 3, HAIR)     # brow
        if frame == 3:
            c.fill(cx - 9, cy, cx + 9, cy + 2, INK)
            continue
        c.disc(cx, cy, 9, WHITE)
        c.disc(cx + 1, cy + 1, 5, INK)
        c.disc(cx + 3, cy - 2, 1.5, WHITE)
        if lid:
            c.fill(cx - 10, cy - 10, cx + 11, cy - 9 + lid, SKIN)
            c.fill(cx - 9, cy - 9 + lid, cx + 10, cy - 8 + lid, INK)


def parts():
    c = Canvas(256, 128)
    for frame in range(4):
        paint_eyes(c, 0, 26 * frame, frame)
    c.fill(94, 6, 104, 14, FILL)                         # centre
    c.fill(94, 0, 104, 5, FILL)                          # top edge
    c.fill(94, 0, 104, 1, BORDER)
    c.fill(94, 15, 104, 31, FILL)                        # bottom edge
    c.fill(94, 30, 104, 31, BORDER)
    c.fill(88, 6, 93, 14, FILL)                          # left edge
    c.fill(88, 6, 89, 14, BORDER)
    c.fill(105, 6, 110, 14, FILL)                        # right edge
    c.fill(109, 6, 110, 14, BORDER)
    corner(c, 88, 0, 5, 5, True, True)                   # top left
    corner(c, 105, 0, 5, 5, True, False)                 # top right
    corner(c, 105, 15, 5, 16, False, False)              # bottom right, tail on the left
    corner(c, 141, 15, 5, 16, False, True)               # bottom left, tail on the right
    # The tails point at the mouth, 8 texels above the bubble's bottom.
    corner(c, 88, 15, 5, 16, False, True)
    tail(c, (64, 23), 88, 19, 27)
    c.fill(88, 20, 89, 27, FILL)
    corner(c, 111, 15, 5, 16, False, False)
    tail(c, (139, 23), 115, 19, 27)
    c.fill(115, 20, 116, 27, FILL)
    return c


def write(path, canvas):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(canvas.png())
    print(f"wrote {path.relative_to(ASSETS.parent)}")


def main():
    write(FOLDER / "quorvanegirl_main_body.png", body())
    write(FOLDER / "quorvanegirl_anim_parts.png", parts())
    return 0


if __name__ == "__main__":
    sys.exit(main())
