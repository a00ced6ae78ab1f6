/*
 * Queues textured, tinted rectangles as quads in a shared screen batcher, under one fixed set of
 * alpha-blended 2D states. A blit is clipped in whole pixels first, then moved to pixel centres
 * and given texture coordinates. It joins the open batch when texture and state block match;
 * otherwise a new batch begins, which draws the old one. The batcher keeps a plain pointer to the
 * blitter's state block, so an open batch must be flushed before the blitter is released.
 */
#include "client/display/QuadBlitter.h"

#include <algorithm>
#include <utility>

#include "client/display/TextureManager.h"

namespace client {

using namespace platform;

namespace {
std::unique_ptr<QuadBlitter> gQuadBlitter;
}

QuadBlitter* TheQuadBlitter() {
    return gQuadBlitter.get();
}

// A second call builds the new blitter before the old one is destroyed.
bool QuadBlitter::Create(Direct3DDevice9& device, ScreenBatcher& batcher) {
    gQuadBlitter = std::make_unique<QuadBlitter>(device, batcher);
    return true;
}

void QuadBlitter::Release() {
    gQuadBlitter.reset();
}

QuadBlitter::QuadBlitter(Direct3DDevice9& device, ScreenBatcher& batcher)
    : device_(device), batcher_(batcher) {
    // The setters mark the block changed and WriteRenderState does not. That makes no difference
    // here, as a new block has never been applied and its first Apply compares every value.
    stateBlock_.SetAlphaBlendEnable(1);
    stateBlock_.SetSrcBlend(D3DBLEND_SRCALPHA);
    stateBlock_.SetDestBlend(D3DBLEND_INVSRCALPHA);
    stateBlock_.SetShadeMode(D3DSHADE_FLAT);
    stateBlock_.SetZWriteEnable(0);
    // Texels of alpha 4 or less are not drawn.
    stateBlock_.WriteRenderState(D3DRS_ALPHATESTENABLE, 1);
    stateBlock_.WriteRenderState(D3DRS_ALPHAREF, 4);
    stateBlock_.WriteRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    stateBlock_.WriteRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    stateBlock_.WriteRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    stateBlock_.WriteRenderState(D3DRS_CLIPPING, 0);
    TextureStageValues& stage0 = stateBlock_.Stage(0);
    // Texture times vertex colour, for alpha as well, so the colour given to Blit both tints and
    // fades the picture.
    stage0.colorOp = D3DTOP_MODULATE;
    stage0.colorArg1 = D3DTA_TEXTURE;
    stage0.colorArg2 = D3DTA_DIFFUSE;
    stage0.alphaOp = D3DTOP_MODULATE;
    stage0.alphaArg1 = D3DTA_TEXTURE;
    stage0.alphaArg2 = D3DTA_DIFFUSE;
    stage0.magFilter = D3DTEXF_POINT;
    stage0.minFilter = D3DTEXF_POINT;
    stateBlock_.Stage(1).colorOp = D3DTOP_DISABLE;
    stateBlock_.Stage(1).alphaOp = D3DTOP_DISABLE;
}

// Sorting the corners keeps std::clamp in Blit valid, since it needs low <= high. Left 50 and
// right 20 are stored as 20 and 50.
void QuadBlitter::SetClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
    clipLeft_ = std::min(left, right);
    clipRight_ = std::max(left, right);
    clipTop_ = std::min(top, bottom);
    clipBottom_ = std::max(top, bottom);
}

void QuadBlitter::Blit(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::uint32_t colour, ResourceHandle texture, std::int32_t srcX, std::int32_t srcY,
                       bool clip, bool wholeTexture) {
    if (clip) {
        // Rejects only when both ends lie beyond the same edge, so a rectangle larger than the
        // clip area still gets through.
        if ((x0 < clipLeft_ && x1 < clipLeft_) || (x0 > clipRight_ && x1 > clipRight_) ||
            (y0 < clipTop_ && y1 < clipTop_) || (y0 > clipBottom_ && y1 > clipBottom_)) {
            return;
        }
        // Clipped blits map texels 1:1 to pixels, so the source moves with the cut.
        if (x0 < clipLeft_) {
            srcX += clipLeft_ - x0;
        }
        if (y0 < clipTop_) {
            srcY += clipTop_ - y0;
        }
        // Must follow the source shift, which needs the uncut x0 and y0. With clipLeft_ 100, a
        // blit from 90 to 130 with srcX 16 becomes 100 to 130 with srcX 26. Cuts at the right and
        // bottom need no shift, because w and h are taken after clamping.
        x0 = std::clamp(x0, clipLeft_, clipRight_);
        x1 = std::clamp(x1, clipLeft_, clipRight_);
        y0 = std::clamp(y0, clipTop_, clipBottom_);
        y1 = std::clamp(y1, clipTop_, clipBottom_);
    }
    // A batch is one state block and one texture.
    if (!batcher_.TrianglesPending() || batcher_.BatchTexture() != texture ||
        batcher_.BatchBlock() != &stateBlock_) {
        // Also reached when lines are open; AddQuad alone would draw those and drop the quad.
        batcher_.BeginTriangles(&stateBlock_, texture);
    }

    const float w = static_cast<float>(x1 - x0);
    const float h = static_cast<float>(y1 - y0);
    // x0 = 10 and x1 = 20 become 9.5275 and 19.5275, which covers the pixel centres 10 to 19.
    const float left = static_cast<float>(x0) - kPixelOffset;
    const float top = static_cast<float>(y0) - kPixelOffset;
    const float right = static_cast<float>(x1) - kPixelOffset;
    const float bottom = static_cast<float>(y1) - kPixelOffset;

    const TextureManager* textures = TheTextureManager();
    std::uint32_t textureWidth = textures != nullptr ? textures->GetWidth(texture) : 0;
    std::uint32_t textureHeight = textures != nullptr ? textures->GetHeight(texture) : 0;
    // A zero size would divide by zero below.
    if (textureWidth == 0) {
        textureWidth = kFallbackTextureSide;
    }
    if (textureHeight == 0) {
        textureHeight = kFallbackTextureSide;
    }

    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;
    if (!wholeTexture) {
        const auto tw = static_cast<float>(textureWidth);
        const auto th = static_cast<float>(textureHeight);
        u0 = static_cast<float>(srcX) / tw;
        v0 = static_cast<float>(srcY) / th;
        u1 = (static_cast<float>(srcX) + w) / tw;
        v1 = (static_cast<float>(srcY) + h) / th;
    }

    // The corners run clockwise on screen. The block keeps the default D3DCULL_CCW, so reversing
    // this order would make the quads vanish.
    const ScreenVertex bottomLeft{left, bottom, 0.0f, 1.0f, colour, u0, v1};
    const ScreenVertex topLeft{left, top, 0.0f, 1.0f, colour, u0, v0};
    const ScreenVertex topRight{right, top, 0.0f, 1.0f, colour, u1, v0};
    const ScreenVertex bottomRight{right, bottom, 0.0f, 1.0f, colour, u1, v1};
    batcher_.AddQuad(bottomLeft, topLeft, topRight, bottomRight);
    // Blits rejected by the clip test do not count.
    ++blitCount_;
}

void QuadBlitter::Flush() {
    // Without this test, FlushTriangles would pass on to FlushLines and draw an open line batch.
    if (batcher_.TrianglesPending()) {
        batcher_.FlushTriangles();
    }
}

std::int32_t QuadBlitter::TakeBlitCount() {
    return std::exchange(blitCount_, 0);
}

}  // namespace client
