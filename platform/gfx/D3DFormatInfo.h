#pragma once

#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace platform {

enum class FormatKind : std::uint8_t { Colour, Luminance, Bump, Compressed, Depth, Index, VertexData, Video };

// Memory layout of a format: bytes per block of blockWidth x blockHeight
// pixels (1x1 for uncompressed formats, 4x4 for DXT, 2x1 for packed YUV).
struct D3DFormatInfo {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    const char* name = "";
    FormatKind kind = FormatKind::Colour;
    std::uint32_t blockBytes = 0;
    std::uint32_t blockWidth = 1;
    std::uint32_t blockHeight = 1;
    bool hasAlpha = false;
    bool hasStencil = false;
};

// Null for D3DFMT_UNKNOWN and values this layer does not know.
const D3DFormatInfo* FindFormatInfo(D3DFORMAT format);
// "D3DFMT_X8R8G8B8"; "D3DFMT_UNKNOWN" for 0 and for values this layer does not know.
const char* D3DFormatName(D3DFORMAT format);

struct SurfaceLayout {
    std::uint32_t pitch = 0;  // bytes per row (of blocks)
    std::uint32_t rows = 0;   // rows (of blocks)
    std::uint32_t bytes = 0;  // pitch x rows
};

// False for an unknown or non-image format, a zero side, or a size beyond 4 GB.
bool ComputeSurfaceLayout(D3DFORMAT format, std::uint32_t width, std::uint32_t height, SurfaceLayout& layout);

// Number of levels down to 1x1: 256x64 has 9.
std::uint32_t FullMipChainLength(std::uint32_t width, std::uint32_t height);
// Side of level `level` of a side: never below 1.
constexpr std::uint32_t MipSide(std::uint32_t side, std::uint32_t level) {
    return level >= 32 ? 1u : ((side >> level) == 0 ? 1u : (side >> level));
}

// Bytes of one vertex of a flexible vertex format; 0 when the format is not valid.
std::uint32_t FvfVertexSize(std::uint32_t fvf);

}  // namespace platform
