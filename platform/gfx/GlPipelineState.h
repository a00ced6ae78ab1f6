#pragma once

// The parts of the render and sampler states GL keeps as its own pipeline
// state (depth, stencil, blending, culling, fill, masks; sampler objects).
// Each is sent only when it differs from what GL was last given.

#include <array>
#include <cstdint>

#include "platform/gfx/D3DStateDefaults.h"
#include "platform/gfx/D3DTypes.h"
#include "platform/gfx/GlContext.h"

namespace platform {

class GlRasterState {
public:
    // What GL holds is unknown (a new context, or someone else changed it).
    void Invalidate() { valid_ = false; }
    // `depthBits` scales Direct3D's depth bias (a depth difference) to GL's units.
    void Apply(const std::array<std::uint32_t, kRenderStateLimit>& rs, std::uint32_t depthBits);

    struct Values {
        bool depthTest = false;
        std::uint32_t depthFunc = 0;
        bool depthWrite = true;
        bool blend = false;
        std::array<std::uint32_t, 4> blendFactors{};  // source and destination for colour, then for alpha
        std::array<std::uint32_t, 2> blendEquations{};
        std::uint32_t blendColour = 0;
        std::uint32_t cull = 0;  // 0 none, else GL_FRONT or GL_BACK
        std::uint32_t polygonMode = 0;
        std::uint32_t colourMask = 0xF;
        bool stencil = false;
        // func, ref, mask, fail, zfail, pass, write mask: for clockwise (front) then counter-clockwise faces
        std::array<std::uint32_t, 7> stencilFront{};
        std::array<std::uint32_t, 7> stencilBack{};
        float depthBias = 0.0f;
        float slopeBias = 0.0f;
        bool multisample = true;

        bool operator==(const Values&) const = default;
    };

private:
    void Send(const Values& wanted, bool everything);

    Values applied_;
    bool valid_ = false;
};

// One GL sampler object per texture stage, bound to the stage's 2D and cube units.
class GlSamplers {
public:
    GlSamplers() = default;
    ~GlSamplers();
    GlSamplers(const GlSamplers&) = delete;
    GlSamplers& operator=(const GlSamplers&) = delete;

    void Create();
    // Sends the stage's sampler states to its sampler object.
    void Apply(std::uint32_t stage, const std::array<std::uint32_t, kSamplerStateLimit>& states,
               const GlFeatures& features);

private:
    std::array<std::uint32_t, kMaxTextureStages> names_{};
};

}  // namespace platform
