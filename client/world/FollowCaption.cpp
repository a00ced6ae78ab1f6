#include "client/world/FollowCaption.h"

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"

namespace client {
namespace {

// The caption's place, from the screen's right edge.
constexpr std::int32_t kCaptionLeftFromRight = 180;
constexpr std::int32_t kCaptionRightFromRight = 40;
constexpr std::int32_t kCaptionTop = 198;
constexpr std::int32_t kCaptionBottom = 210;
constexpr std::uint32_t kCaptionColour = 0xFF00FF00u;
constexpr std::uint32_t kLitCaptionColour = 0xFFC0FFC0u;
// The two frames from the scanner's picture: the lamp beside the caption and
// the box round it (left and right from the screen's right edge, top,
// bottom; the picture's corner).
struct FollowFrame {
    std::int32_t leftFromRight, rightFromRight, top, bottom, sourceX, sourceY;
};
constexpr FollowFrame kFollowFrames[] = {{199, 191, 200, 209, 200, 226}, {183, 38, 196, 213, 50, 226}};

}  // namespace

bool DrawFollowCaption(DisplaySystem& display, std::int32_t width, std::string_view caption, bool following,
                       std::uint8_t frameAlpha, std::int32_t pointerX, std::int32_t pointerY) {
    bool lit = false;
    if (following) {
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            const std::uint32_t colour = (static_cast<std::uint32_t>(frameAlpha) << 24) | 0x00ffffffu;
            for (const FollowFrame& frame : kFollowFrames) {
                blitter->Blit(width - frame.leftFromRight, frame.top, width - frame.rightFromRight,
                              frame.bottom, colour, display.ScannerTexture(), frame.sourceX, frame.sourceY,
                              false, false);
            }
        }
        lit = pointerX >= width - kCaptionLeftFromRight && pointerX < width - kCaptionRightFromRight &&
              pointerY >= kCaptionTop && pointerY < kCaptionBottom;
    }
    display.Text(caption, 0, width - kCaptionLeftFromRight, kCaptionTop,
                 kCaptionLeftFromRight - kCaptionRightFromRight, lit ? kLitCaptionColour : kCaptionColour, 0,
                 false);
    return lit;
}

}  // namespace client
