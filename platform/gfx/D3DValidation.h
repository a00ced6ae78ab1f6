#pragma once

#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace platform {

// The flag bits each operation knows; anything else is logged and refused.
constexpr std::uint32_t kVertexProcessingFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                                 D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                 D3DCREATE_MIXED_VERTEXPROCESSING;
constexpr std::uint32_t kCreateFlagsKnown =
    kVertexProcessingFlags | D3DCREATE_FPU_PRESERVE | D3DCREATE_MULTITHREADED | D3DCREATE_PUREDEVICE |
    D3DCREATE_DISABLE_DRIVER_MANAGEMENT | D3DCREATE_ADAPTERGROUP_DEVICE |
    D3DCREATE_DISABLE_DRIVER_MANAGEMENT_EX | D3DCREATE_NOWINDOWCHANGES;
constexpr std::uint32_t kBufferUsageKnown = D3DUSAGE_WRITEONLY | D3DUSAGE_SOFTWAREPROCESSING |
                                            D3DUSAGE_DONOTCLIP | D3DUSAGE_POINTS | D3DUSAGE_RTPATCHES |
                                            D3DUSAGE_NPATCHES | D3DUSAGE_DYNAMIC;
constexpr std::uint32_t kTextureUsageKnown =
    D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_DYNAMIC | D3DUSAGE_AUTOGENMIPMAP | D3DUSAGE_DMAP;
constexpr std::uint32_t kCheckFormatUsageKnown =
    kTextureUsageKnown | D3DUSAGE_QUERY_LEGACYBUMPMAP | D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_FILTER |
    D3DUSAGE_QUERY_SRGBWRITE | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING | D3DUSAGE_QUERY_VERTEXTEXTURE |
    D3DUSAGE_QUERY_WRAPANDMIP;
constexpr std::uint32_t kBufferLockKnown =
    D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NOOVERWRITE | D3DLOCK_DISCARD | D3DLOCK_DONOTWAIT;
constexpr std::uint32_t kImageLockKnown =
    D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_DISCARD | D3DLOCK_DONOTWAIT | D3DLOCK_NO_DIRTY_UPDATE;
constexpr std::uint32_t kClearFlagsKnown = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr std::uint32_t kPresentFlagsKnown = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER |
                                             D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL | D3DPRESENTFLAG_DEVICECLIP |
                                             D3DPRESENTFLAG_VIDEO;
constexpr std::uint32_t kCursorFlagsKnown = D3DCURSOR_IMMEDIATE_UPDATE;

// Bits of a flexible vertex format that are not defined, or texture-size bits
// of sets beyond the texture count; 0 when the format is well formed.
std::uint32_t UnknownFvfBits(std::uint32_t fvf);

// Vertices a draw of `count` primitives reads; 0 for an unknown type.
std::uint64_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, std::uint32_t count);

bool IsKnownPresentInterval(std::uint32_t interval);

}  // namespace platform
