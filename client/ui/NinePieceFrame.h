#pragma once

#include <array>
#include <cstdint>

#include "client/display/ResourceHandle.h"
#include "client/ui/Widget.h"

namespace client {

// A stretchable rectangle drawn from nine texture pieces: four corners at
// their own size, four edges and a centre tiled (not stretched) to fill it.
// Pieces: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 top edge,
// 5 left edge, 6 bottom edge, 7 right edge, 8 centre.
class NinePieceFrame : public Widget {
public:
    static constexpr std::int32_t kPieceCount = 9;

    struct Piece {
        ResourceHandle texture;
        std::int32_t x0 = 0;
        std::int32_t y0 = 0;
        std::int32_t x1 = 0;
        std::int32_t y1 = 0;
        std::uint32_t colour = 0xFFFFFFFFu;

        std::int32_t Width() const { return x1 - x0; }
        std::int32_t Height() const { return y1 - y0; }
    };

    NinePieceFrame();
    // Gives back the texture use of every piece.
    ~NinePieceFrame() override;

    // Takes a use of a non-empty texture; each piece is meant to be set once.
    void SetPiece(std::int32_t piece, ResourceHandle texture, std::int32_t x0, std::int32_t y0,
                  std::int32_t x1, std::int32_t y1, std::uint32_t colour);
    void SetColour(std::uint32_t colour);
    const Piece& GetPiece(std::int32_t piece) const;
    float GetOpacity() const { return opacity_; }

    void SetOpacity(float opacity) override { opacity_ = opacity; }
    void Draw(ClipRect clip) override;

private:
    // Tiles one piece over an area, clipped to the area and to the frame's clip.
    void Tile(const Piece& piece, std::int32_t left, std::int32_t top, std::int32_t right,
              std::int32_t bottom, ClipRect clip) const;
    std::uint32_t Tint(const Piece& piece) const;

    std::array<Piece, kPieceCount> pieces_{};
    float opacity_ = 1.0f;
};

}  // namespace client
