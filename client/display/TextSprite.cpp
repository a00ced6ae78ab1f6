/*
 * Turns pixel rectangles into screen-space triangle lists and draws them straight from memory.
 * Begin sets the texture and empties the batch, AddQuad adds six vertices per quad, and Flush
 * draws the batch when it is full or when End is called. The texture is bound only in Flush, so
 * all quads of a batch share it.
 */
#include "client/display/TextSprite.h"

namespace client {

using namespace platform;

namespace {
// Pixel centres lie on whole coordinates: the quad's edges go half a pixel out.
constexpr float kHalfPixel = 0.5f;
}  // namespace

TextSprite::TextSprite(Direct3DDevice9& device) : device_(device) {
    stateBlock_.SetAlphaBlendEnable(1);
    stateBlock_.SetSrcBlend(D3DBLEND_SRCALPHA);
    stateBlock_.SetDestBlend(D3DBLEND_INVSRCALPHA);
    stateBlock_.SetCullMode(D3DCULL_NONE);
    stateBlock_.SetZWriteEnable(0);
    stateBlock_.SetLighting(0);
    stateBlock_.WriteRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    stateBlock_.WriteRenderState(D3DRS_ALPHATESTENABLE, 1);
    // Only pixels of alpha 0 are rejected; the faintest glyph edges still blend.
    stateBlock_.WriteRenderState(D3DRS_ALPHAREF, 0);
    stateBlock_.WriteRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    TextureStageValues& stage0 = stateBlock_.Stage(0);
    stage0.colorOp = D3DTOP_MODULATE;
    stage0.colorArg1 = D3DTA_TEXTURE;
    stage0.colorArg2 = D3DTA_DIFFUSE;
    stage0.alphaOp = D3DTOP_MODULATE;
    stage0.alphaArg1 = D3DTA_TEXTURE;
    stage0.alphaArg2 = D3DTA_DIFFUSE;
    stage0.addressU = D3DTADDRESS_CLAMP;
    stage0.addressV = D3DTADDRESS_CLAMP;
    stage0.magFilter = D3DTEXF_POINT;
    stage0.minFilter = D3DTEXF_POINT;
    stateBlock_.Stage(1).colorOp = D3DTOP_DISABLE;
    stateBlock_.Stage(1).alphaOp = D3DTOP_DISABLE;
}

// Quads left from an earlier Begin without a Flush or End are discarded.
void TextSprite::Begin(std::shared_ptr<Direct3DBaseTexture9> texture) {
    texture_ = std::move(texture);
    vertices_.clear();
    begun_ = true;
}

void TextSprite::AddQuad(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                         float u0, float v0, float u1, float v1, std::uint32_t colour) {
    if (!begun_ || right <= left || bottom <= top) {
        return;
    }
    // The 1025th quad first draws the 1024 before it.
    if (vertices_.size() >= kQuadsPerDraw * 6) {
        Flush();
    }
    // Left 10 and right 18 become 9.5 and 17.5, covering the centres of pixels 10 to 17.
    const float x0 = static_cast<float>(left) - kHalfPixel;
    const float y0 = static_cast<float>(top) - kHalfPixel;
    const float x1 = static_cast<float>(right) - kHalfPixel;
    const float y1 = static_cast<float>(bottom) - kHalfPixel;
    const ScreenVertex topLeft{x0, y0, 0.0f, 1.0f, colour, u0, v0};
    const ScreenVertex topRight{x1, y0, 0.0f, 1.0f, colour, u1, v0};
    const ScreenVertex bottomLeft{x0, y1, 0.0f, 1.0f, colour, u0, v1};
    const ScreenVertex bottomRight{x1, y1, 0.0f, 1.0f, colour, u1, v1};
    vertices_.insert(vertices_.end(), {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft});
}

void TextSprite::Flush() {
    if (vertices_.empty()) {
        return;
    }
    // No vertex shader: the vertices are already in screen space.
    device_.SetVertexShader(nullptr);
    device_.SetFVF(ScreenVertex::kFvf);
    if (stateBlock_.Apply(device_)) {
        device_.SetTexture(0, texture_);
        device_.DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<std::uint32_t>(vertices_.size() / 3),
                                vertices_.data(), sizeof(ScreenVertex));
    }
    // Emptied even if the state block did not apply, so those quads are dropped, not retried.
    vertices_.clear();
}

// Gives up the texture reference; AddQuad then ignores calls until the next Begin.
void TextSprite::End() {
    Flush();
    texture_.reset();
    begun_ = false;
}

}  // namespace client
