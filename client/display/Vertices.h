/*
 * Lays out the two vertex records that the device reads as raw bytes. Each struct carries its own
 * format code, and the checks at the end tie size and code to the declared layout.
 */
#pragma once

#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace client {

// Pre-transformed screen vertex; the 2D producers write z = 0 and rhw = 1.
struct ScreenVertex {
    static constexpr std::uint32_t kFvf =
        platform::D3DFVF_XYZRHW | platform::D3DFVF_DIFFUSE | platform::D3DFVF_TEX1;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rhw = 1.0f;
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;

    friend bool operator==(const ScreenVertex&, const ScreenVertex&) = default;
};

// World-space vertex of the 3D lines, triangles, markers and labels.
struct WorldVertex {
    static constexpr std::uint32_t kFvf =
        platform::D3DFVF_XYZ | platform::D3DFVF_DIFFUSE | platform::D3DFVF_TEX1;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;

    friend bool operator==(const WorldVertex&, const WorldVertex&) = default;
};

// Seven 4-byte members make 28 bytes, six make 24. Direct3D reads position, then diffuse colour,
// then texture coordinates, so a reordering of members would pass these checks and still draw
// wrongly.
static_assert(sizeof(ScreenVertex) == 28,
              "the device reads screen vertices with a 28-byte stride (FVF 0x144)");
static_assert(sizeof(WorldVertex) == 24, "the device reads world vertices with a 24-byte stride (FVF 0x142)");
static_assert(ScreenVertex::kFvf == 0x144 && WorldVertex::kFvf == 0x142, "the batchers' vertex formats");

}  // namespace client
