#pragma once

#include <cmath>
#include <cstdint>

namespace client {

// The pointer in client-area pixels; flags are always passed on unchanged.
struct MouseEvent {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t flags = 0;
};

// notches: turned since the previous frame, positive away from the user.
struct MouseWheelEvent {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t flags = 0;
    std::int32_t notches = 0;
};

// The area a widget may draw into: left, top, right, bottom in screen pixels.
struct ClipRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
};

// A child's anchors in its parent, per axis (the int interface of the
// anchor setters and of the placements that take anchors).
inline constexpr std::int32_t kAnchorNear = 0;    // offset from the parent's left or top
inline constexpr std::int32_t kAnchorCentre = 1;  // centred; the offset is not used
inline constexpr std::int32_t kAnchorFar = 2;     // offset from the parent's right or bottom

// Interface sounds, raised through ComponentManager::PlaySound.
enum UiSoundEvent : std::int32_t {
    kSoundButtonClicked = 0,
    kSoundUnchecked = 1,
    kSoundChecked = 2,
    kSoundTextEnter = 3,
    kSoundWindowActivated = 4,
};

// Draw flags of the display's text calls.
inline constexpr std::int32_t kTextPrefixUnderline = 1;
inline constexpr std::int32_t kTextShadow = 2;

// A channel value as a byte: truncated, clamped to 0..255 (NaN gives 0).
inline std::uint32_t ChannelByte(float value) {
    if (!(value > 0.0f)) {
        return 0;
    }
    return value >= 255.0f ? 255u : static_cast<std::uint32_t>(value);
}

// Alpha x opacity truncated toward zero (skin pieces).
inline std::uint32_t ScaleAlphaTruncated(std::uint32_t colour, float opacity) {
    const std::uint32_t alpha = ChannelByte(static_cast<float>(colour >> 24) * opacity);
    return (alpha << 24) | (colour & 0x00FFFFFFu);
}

// Alpha x opacity rounded (texts and pictures).
inline std::uint32_t ScaleAlphaRounded(std::uint32_t colour, float opacity) {
    const float alpha = std::round(static_cast<float>(colour >> 24) / 255.0f * opacity * 255.0f);
    return (ChannelByte(alpha) << 24) | (colour & 0x00FFFFFFu);
}

}  // namespace client
