#pragma once

// The records the landscape mesh and the display's landscape drawing share:
// the 36-byte vertex of the shared triangle buffer, the plane form of the
// view volume, the surface record and the batch callback.

#include <array>
#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace client {

// Position, normal, diffuse colour and one texture pair (FVF 0x152).
struct LandscapeVertex {
    static constexpr std::uint32_t kFvf =
        platform::D3DFVF_XYZ | platform::D3DFVF_NORMAL | platform::D3DFVF_DIFFUSE | platform::D3DFVF_TEX1;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(LandscapeVertex) == 36, "the shared buffer is read with a 36-byte stride");
static_assert(LandscapeVertex::kFvf == 0x152, "the shared buffer's vertex format");

// n·p - d is the signed distance of p; for the view volume a point is outside
// when it is above 0.
struct LandscapePlane {
    float nx = 0.0f;
    float ny = 0.0f;
    float nz = 0.0f;
    double d = 0.0;

    bool operator==(const LandscapePlane&) const = default;
};

// One surface of a landscape: its fixed-function material, names, and the
// physical material the holder gives it.
struct LandscapeSurface {
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::uint16_t kUnresolvedMaterial = 0xFFFF;

    platform::D3DMATERIAL9 material;
    std::array<char, kNameSize> textureName{};
    std::array<char, kNameSize> name{};
    std::uint32_t triangleCount = 0;
    std::uint16_t materialId = kUnresolvedMaterial;
    std::uint8_t permeable = 0;
    std::uint8_t doubleSided = 0;
};

// Draws `triangleCount` triangles (three consecutive vertices each) with the
// landscape material `materialId`.
using LandscapeDrawCallback = void (*)(std::uint32_t materialId, const LandscapeVertex* vertices,
                                       std::uint32_t triangleCount, void* user);

}  // namespace client
