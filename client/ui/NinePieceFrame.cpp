/*
 * Draws a resizable frame from nine texture pieces and holds a texture use for each piece that has
 * one. SetPiece stores the source rectangles, and Draw places the corners first, sizes the
 * untextured pieces and then hands edges and centre to Tile. Tile narrows the renderer's clip
 * rectangle for its own area, so the clip set at the start of Draw holds only for the corners.
 * Opacity is applied to the colour at drawing time, which leaves the stored colours intact.
 */
#include "client/ui/NinePieceFrame.h"

#include <algorithm>

#include "client/ui/UiRenderer.h"

namespace client {

NinePieceFrame::NinePieceFrame() = default;

NinePieceFrame::~NinePieceFrame() {
    for (const Piece& piece : pieces_) {
        // Pieces whose AddRef was refused hold kNoResource and are passed over, which keeps uses
        // taken and given back in balance.
        if (!piece.texture.IsNone()) {
            TheUiRenderer().ReleaseIfLoaded(piece.texture);
        }
    }
}

// An index outside 0 to 8 is ignored. A refused texture does not stop the rest: rectangle and
// colour are still stored, and Draw treats the piece as untextured.
void NinePieceFrame::SetPiece(std::int32_t piece, ResourceHandle texture, std::int32_t x0, std::int32_t y0,
                              std::int32_t x1, std::int32_t y1, std::uint32_t colour) {
    if (piece < 0 || piece >= kPieceCount) {
        return;
    }
    Piece& target = pieces_[static_cast<std::size_t>(piece)];
    // Only a use that was really taken is given back later.
    if (!texture.IsNone() && TheUiRenderer().AddRef(texture)) {
        target.texture = texture;
    } else {
        target.texture = kNoResource;
    }
    target.x0 = x0;
    target.y0 = y0;
    target.x1 = x1;
    target.y1 = y1;
    target.colour = colour;
}

void NinePieceFrame::SetColour(std::uint32_t colour) {
    for (Piece& piece : pieces_) {
        piece.colour = colour;
    }
}

const NinePieceFrame::Piece& NinePieceFrame::GetPiece(std::int32_t piece) const {
    // Clamps instead of failing: -1 gives piece 0 and 12 gives piece 8.
    return pieces_[static_cast<std::size_t>(std::clamp(piece, 0, kPieceCount - 1))];
}

std::uint32_t NinePieceFrame::Tint(const Piece& piece) const {
    return ScaleAlphaTruncated(piece.colour, opacity_);
}

void NinePieceFrame::Tile(const Piece& piece, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom, ClipRect clip) const {
    const std::int32_t width = piece.Width();
    const std::int32_t height = piece.Height();
    if (right <= left || bottom <= top || width <= 0 || height <= 0) {
        return;
    }
    const std::int32_t clipLeft = std::max(left, clip.x0);
    const std::int32_t clipTop = std::max(top, clip.y0);
    const std::int32_t clipRight = std::min(right, clip.x1);
    const std::int32_t clipBottom = std::min(bottom, clip.y1);
    // The blitter orders a reversed rectangle, so an empty overlap must not reach it.
    if (clipRight < clipLeft || clipBottom < clipTop) {
        return;
    }
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clipLeft, clipTop, clipRight, clipBottom);
    const std::uint32_t colour = Tint(piece);
    // Steps by whole tiles and lets the clip cut the overhang: a 10 wide piece over 0 to 25 is
    // drawn at 0, 10 and 20, and the last one is cut at 25. The size check above also keeps these
    // loops from running forever on a zero step.
    for (std::int32_t y = top; y < bottom; y += height) {
        for (std::int32_t x = left; x < right; x += width) {
            renderer.Blit(x, y, x + width, y + height, colour, piece.texture, piece.x0, piece.y0, true,
                          false);
        }
    }
}

void NinePieceFrame::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    const std::int32_t X = GetAbsoluteX();
    const std::int32_t Y = GetAbsoluteY();
    const std::int32_t W = GetWidth();
    const std::int32_t H = GetHeight();
    // A working copy, because cover rewrites the rectangles of untextured pieces to fit the
    // current size; the stored pieces must stay as set for the next size.
    std::array<Piece, kPieceCount> p = pieces_;
    const auto w = [&p](std::size_t i) { return p[i].Width(); };
    const auto h = [&p](std::size_t i) { return p[i].Height(); };

    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    const auto corner = [&](std::size_t i, std::int32_t x, std::int32_t y) {
        if (w(i) > 0 && h(i) > 0) {
            renderer.Blit(x, y, x + w(i), y + h(i), Tint(p[i]), p[i].texture, p[i].x0, p[i].y0, true, false);
        }
    };
    // Corners have to come before the Tile calls, which replace the clip rectangle they rely on.
    corner(0, X, Y);
    corner(1, X + W - w(1), Y);
    corner(2, X, Y + H - h(2));
    corner(3, X + W - w(3), Y + H - h(3));

    // A piece without texture covers its whole area as one plain quad.
    const auto cover = [&p](std::size_t i, std::int32_t width, std::int32_t height) {
        if (p[i].texture.IsNone()) {
            p[i].x0 = 0;
            p[i].y0 = 0;
            p[i].x1 = width;
            p[i].y1 = height;
        }
    };
    // With W = 100 and top corners 6 and 7 wide, an untextured top edge becomes 87 wide, exactly
    // the gap, so Tile draws it once. The corners are not changed here, so the order of these
    // calls does not matter.
    cover(4, W - w(0) - w(1), std::max(h(0), h(1)));
    cover(5, std::max(w(0), w(2)), H - h(0) - h(2));
    cover(6, W - w(2) - w(3), std::max(h(2), h(3)));
    cover(7, std::max(w(1), w(3)), H - h(1) - h(3));
    cover(8, W - w(0) - w(1), H - h(0) - h(2));

    // The edge thicknesses h(4), w(5), h(6) and w(7) are read after cover and so include the sizes
    // it filled in. The length of each strip comes from the corners at its two ends, and Tile
    // skips a strip when the corners leave no room.
    Tile(p[4], X + w(0), Y, X + W - w(1), Y + h(4), clip);
    Tile(p[5], X, Y + h(0), X + w(5), Y + H - h(2), clip);
    Tile(p[6], X + w(2), Y + H - h(6), X + W - w(3), Y + H, clip);
    Tile(p[7], X + W - w(7), Y + h(1), X + W, Y + H - h(3), clip);
    Tile(p[8], X + w(5), Y + h(4), X + w(5) + (W - w(0) - w(1)), Y + h(4) + (H - h(0) - h(2)), clip);
}

}  // namespace client
