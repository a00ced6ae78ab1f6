#pragma once

#include <cstdint>
#include <memory>

#include "client/display/PrimitiveBatcher.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/ResourceHandle.h"

namespace client {

// Draws textured screen rectangles (skin pieces, icons, glyphs, crosshairs)
// through the screen batcher, clipped against the rectangle widgets set.
// Consecutive blits of one texture share one draw call.
class QuadBlitter {
public:
    // Corners are moved by this much (not half a pixel) so texels land on pixel centres.
    static constexpr float kPixelOffset = 0.4725f;
    // The size an invalid texture counts as.
    static constexpr std::uint32_t kFallbackTextureSide = 256;

    // Makes the process-wide blitter (on every device creation and re-creation).
    [[nodiscard]] static bool Create(platform::Direct3DDevice9& device, ScreenBatcher& batcher);
    // Deletes it (before a reset and at shutdown).
    static void Release();

    QuadBlitter(platform::Direct3DDevice9& device, ScreenBatcher& batcher);
    QuadBlitter(const QuadBlitter&) = delete;
    QuadBlitter& operator=(const QuadBlitter&) = delete;

    // Stores the rectangle with left <= right and top <= bottom.
    void SetClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    void Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour,
              ResourceHandle texture, std::int32_t srcX, std::int32_t srcY, bool clip, bool wholeTexture);
    // Draws the queued quads now (before anything that must come after them).
    void Flush();

    // Blits since the last call (the frame statistics).
    std::int32_t TakeBlitCount();
    const RenderStateBlock& StateBlock() const { return stateBlock_; }
    std::int32_t ClipLeft() const { return clipLeft_; }
    std::int32_t ClipTop() const { return clipTop_; }
    std::int32_t ClipRight() const { return clipRight_; }
    std::int32_t ClipBottom() const { return clipBottom_; }

private:
    platform::Direct3DDevice9& device_;
    ScreenBatcher& batcher_;
    RenderStateBlock stateBlock_;
    std::int32_t clipLeft_ = 0;
    std::int32_t clipTop_ = 0;
    std::int32_t clipRight_ = 0;
    std::int32_t clipBottom_ = 0;
    std::int32_t blitCount_ = 0;
};

// The process-wide blitter; null while the device is being reset.
QuadBlitter* TheQuadBlitter();

}  // namespace client
