#pragma once

// Vertex declarations: the element list that describes a vertex, with
// Direct3D 9's numeric values, and its conversions to and from flexible
// vertex formats.

#include <cstdint>

#include "platform/gfx/D3DTypes.h"

namespace platform {

enum D3DDECLTYPE : std::uint8_t {
    D3DDECLTYPE_FLOAT1 = 0,
    D3DDECLTYPE_FLOAT2 = 1,
    D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3,
    D3DDECLTYPE_D3DCOLOR = 4,
    D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6,
    D3DDECLTYPE_SHORT4 = 7,
    D3DDECLTYPE_UBYTE4N = 8,
    D3DDECLTYPE_SHORT2N = 9,
    D3DDECLTYPE_SHORT4N = 10,
    D3DDECLTYPE_USHORT2N = 11,
    D3DDECLTYPE_USHORT4N = 12,
    D3DDECLTYPE_UDEC3 = 13,
    D3DDECLTYPE_DEC3N = 14,
    D3DDECLTYPE_FLOAT16_2 = 15,
    D3DDECLTYPE_FLOAT16_4 = 16,
    D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : std::uint8_t {
    D3DDECLMETHOD_DEFAULT = 0,
};

enum D3DDECLUSAGE : std::uint8_t {
    D3DDECLUSAGE_POSITION = 0,
    D3DDECLUSAGE_BLENDWEIGHT = 1,
    D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3,
    D3DDECLUSAGE_PSIZE = 4,
    D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6,
    D3DDECLUSAGE_BINORMAL = 7,
    D3DDECLUSAGE_TESSFACTOR = 8,
    D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
    D3DDECLUSAGE_FOG = 11,
    D3DDECLUSAGE_DEPTH = 12,
    D3DDECLUSAGE_SAMPLE = 13,
};

struct D3DVERTEXELEMENT9 {
    std::uint16_t Stream = 0;
    std::uint16_t Offset = 0;
    std::uint8_t Type = D3DDECLTYPE_UNUSED;
    std::uint8_t Method = D3DDECLMETHOD_DEFAULT;
    std::uint8_t Usage = 0;
    std::uint8_t UsageIndex = 0;

    bool operator==(const D3DVERTEXELEMENT9&) const = default;
};

// The terminating element of every declaration.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() {
    return D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
}
constexpr bool IsDeclEnd(const D3DVERTEXELEMENT9& e) {
    return e.Stream == 0xFF && e.Type == D3DDECLTYPE_UNUSED;
}

// Room for a declaration including its end element.
constexpr std::uint32_t MAX_FVF_DECL_SIZE = 65;

// Bytes of one element of a type; 0 for D3DDECLTYPE_UNUSED and unknown types.
std::uint32_t D3DDeclTypeSize(std::uint8_t type);

// Elements before the end element; MAX_FVF_DECL_SIZE when there is none in range.
std::uint32_t D3DXGetDeclLength(const D3DVERTEXELEMENT9* decl);
// Bytes of one vertex of stream `stream`: the end of its furthest element.
std::uint32_t D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* decl, std::uint32_t stream);
// Bytes of one vertex of a flexible vertex format; 0 when it is not valid.
std::uint32_t D3DXGetFVFVertexSize(std::uint32_t fvf);

// The declaration of a format, ended by D3DDECL_END(). D3DERR_INVALIDCALL for
// an invalid format.
[[nodiscard]] HRESULT D3DXDeclaratorFromFVF(std::uint32_t fvf, D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE]);
// The format a declaration equals; D3DERR_INVALIDCALL (fvf 0) when no
// format lays vertices out that way (a tangent, elements out of order).
[[nodiscard]] HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* decl, std::uint32_t& fvf);

}  // namespace platform
