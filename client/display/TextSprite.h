#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "client/display/RenderStateBlock.h"
#include "client/display/Vertices.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {

// Collects the glyph quads of the Unicode fonts between Begin and End and
// draws them alpha-blended from one texture, texels 1:1 to pixels.
class TextSprite {
public:
    // Quads drawn by one call at most; more are drawn in several calls.
    static constexpr std::size_t kQuadsPerDraw = 1024;

    explicit TextSprite(platform::Direct3DDevice9& device);
    TextSprite(const TextSprite&) = delete;
    TextSprite& operator=(const TextSprite&) = delete;

    void Begin(std::shared_ptr<platform::Direct3DBaseTexture9> texture);
    // The pixels left..right-1 and top..bottom-1 show the texels from (u0, v0) to (u1, v1).
    void AddQuad(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, float u0,
                 float v0, float u1, float v1, std::uint32_t colour);
    // Draws what was added so far (before the texture changes under it).
    void Flush();
    void End();

    bool Begun() const { return begun_; }
    const RenderStateBlock& StateBlock() const { return stateBlock_; }

private:
    platform::Direct3DDevice9& device_;
    RenderStateBlock stateBlock_;
    std::shared_ptr<platform::Direct3DBaseTexture9> texture_;
    std::vector<ScreenVertex> vertices_;
    bool begun_ = false;
};

}  // namespace client
