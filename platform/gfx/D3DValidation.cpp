/*
 * Stateless checks on raw Direct3D 9 arguments. One returns the unsupported bits of a vertex
 * format code, one turns a primitive count into the vertices it consumes, and one accepts or
 * refuses a presentation interval. They do not call each other.
 */
#include "platform/gfx/D3DValidation.h"

namespace platform {

std::uint32_t UnknownFvfBits(std::uint32_t fvf) {
    constexpr std::uint32_t kKnown = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                                     D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | D3DFVF_LASTBETA_UBYTE4 |
                                     D3DFVF_LASTBETA_D3DCOLOR;
    // Limited to the low half, since the high half's validity depends on the texture set count.
    std::uint32_t unknown = fvf & ~kKnown & 0xFFFFu;
    const std::uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) {
        unknown |= fvf & D3DFVF_TEXCOUNT_MASK;
    }
    // Each declared set owns two bits from bit 16 up: 2 sets give 0xF << 16 = 0x000F0000, so size
    // bits for an undeclared third set are reported.
    const std::uint32_t sizeBitsInUse = sets >= 8 ? 0xFFFF0000u : ((1u << (sets * 2)) - 1u) << 16;
    unknown |= fvf & 0xFFFF0000u & ~sizeBitsInUse;
    // The position field takes only its listed values (D3DFVF_RESERVED0-style leftovers are refused).
    switch (fvf & D3DFVF_POSITION_MASK) {
        case 0:
        case D3DFVF_XYZ:
        case D3DFVF_XYZRHW:
        case D3DFVF_XYZB1:
        case D3DFVF_XYZB2:
        case D3DFVF_XYZB3:
        case D3DFVF_XYZB4:
        case D3DFVF_XYZB5:
        case D3DFVF_XYZW:
            break;
        default:
            unknown |= fvf & D3DFVF_POSITION_MASK;
            break;
    }
    return unknown;
}

std::uint64_t PrimitiveVertexCount(D3DPRIMITIVETYPE type, std::uint32_t count) {
    // Widened first so that count * 3 cannot wrap at 32 bits.
    const std::uint64_t n = count;
    switch (type) {
        case D3DPT_POINTLIST:
            return n;
        case D3DPT_LINELIST:
            return n * 2;
        case D3DPT_LINESTRIP:
            // An empty strip needs no vertices, not 1.
            return n == 0 ? 0 : n + 1;
        case D3DPT_TRIANGLELIST:
            return n * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN:
            return n == 0 ? 0 : n + 2;
    }
    // Unlisted types yield 0, the same as an empty draw.
    return 0;
}

bool IsKnownPresentInterval(std::uint32_t interval) {
    // Matches whole values, so ONE | TWO is refused.
    switch (interval) {
        case D3DPRESENT_INTERVAL_DEFAULT:
        case D3DPRESENT_INTERVAL_ONE:
        case D3DPRESENT_INTERVAL_TWO:
        case D3DPRESENT_INTERVAL_THREE:
        case D3DPRESENT_INTERVAL_FOUR:
        case D3DPRESENT_INTERVAL_IMMEDIATE:
            return true;
        default:
            return false;
    }
}

}  // namespace platform
