#pragma once

#include <array>
#include <cstdint>

namespace platform {

// Where each part of a flexible-vertex-format vertex lies, in bytes from its
// start; -1 for parts the format does not have.
struct GlVertexLayout {
    bool valid = false;
    std::uint32_t size = 0;
    bool pretransformed = false;          // XYZRHW: screen pixels, depth and 1/w
    std::int32_t positionComponents = 0;  // 3, or 4 with XYZRHW and XYZW
    std::int32_t normal = -1;
    std::int32_t pointSize = -1;
    std::int32_t diffuse = -1;
    std::int32_t specular = -1;
    std::uint32_t textureSets = 0;
    std::array<std::int32_t, 8> texture{};
    std::array<std::int32_t, 8> textureComponents{};
    // XYZB1..5: the blend weights after the position and, with a last-beta
    // flag, the four blend indices in the last beta.
    std::int32_t blendWeights = -1;
    std::int32_t blendWeightCount = 0;
    std::int32_t blendIndices = -1;
    bool blendIndicesColour = false;  // D3DCOLOR (B, G, R, A in memory) rather than UBYTE4

    bool operator==(const GlVertexLayout&) const = default;
};

// `valid` is false for a format the device refuses (FvfVertexSize 0).
GlVertexLayout DescribeFvf(std::uint32_t fvf);

}  // namespace platform
