#include "client/hunting/HuntingSkin.h"

#include "client/ui/SkinTexture.h"

namespace client {
namespace {

// Top-left, top-right, bottom-left, bottom-right, then the top, left, bottom
// and right edges and the centre.
constexpr PieceRects kPanelPieces{{{0, 0, 10, 10},
                                   {53, 0, 64, 11},
                                   {0, 67, 10, 78},
                                   {53, 67, 64, 78},
                                   {12, 0, 22, 10},
                                   {0, 12, 10, 22},
                                   {12, 67, 22, 78},
                                   {53, 12, 64, 22},
                                   {12, 11, 22, 21}}};

}  // namespace

std::unique_ptr<FramedContainer> MakeHuntingPanel(std::uint32_t colour) {
    return std::make_unique<FramedContainer>(MakeFrame(kHuntingSheet1, kPanelPieces, colour),
                                             FramedContainer::Caption::Centred);
}

}  // namespace client
