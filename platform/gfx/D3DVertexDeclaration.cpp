/*
 * Converts between flexible vertex format codes and vertex element lists, and measures the
 * vertices both describe. FvfElements is the one place that knows the layout order of a format,
 * and both conversions depend on it. Going from a code to a list copies its output and adds the
 * end element. Going the other way gathers a candidate code from the usages, expands it through
 * FvfElements again and accepts it only if the result matches the input. Nothing is kept between
 * calls.
 */
#include "platform/gfx/D3DVertexDeclaration.h"

#include <algorithm>
#include <vector>

#include "platform/gfx/D3DFormatInfo.h"

namespace platform {

namespace {

// Counts the four-byte blend slots after the position, with the slot that may hold packed indices
// included. Positions without blending, such as XYZW and XYZRHW, give 0.
std::uint32_t BetaCount(std::uint32_t fvf) {
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZB1:
            return 1;
        case D3DFVF_XYZB2:
            return 2;
        case D3DFVF_XYZB3:
            return 3;
        case D3DFVF_XYZB4:
            return 4;
        case D3DFVF_XYZB5:
            return 5;
        default:
            return 0;
    }
}

constexpr std::uint8_t kFloatTypes[] = {D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3,
                                        D3DDECLTYPE_FLOAT4};

// The elements a format lays out, in order.
bool FvfElements(std::uint32_t fvf, std::vector<D3DVERTEXELEMENT9>& out) {
    // The size test refuses malformed formats, and the mask test refuses those with no position,
    // so the branches below can assume that one exists.
    if (FvfVertexSize(fvf) == 0 || (fvf & D3DFVF_POSITION_MASK) == 0) {
        return false;
    }
    std::uint16_t offset = 0;
    // Each element starts where the previous one ended, so the order of the add calls is the
    // vertex layout. Moving a call shifts the offset of everything after it.
    auto add = [&](std::uint8_t type, std::uint8_t usage, std::uint8_t index) {
        out.push_back({0, offset, type, D3DDECLMETHOD_DEFAULT, usage, index});
        offset = static_cast<std::uint16_t>(offset + D3DDeclTypeSize(type));
    };
    const std::uint32_t position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
    } else if (position == D3DFVF_XYZW) {
        add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
    } else {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
    }
    const std::uint32_t betas = BetaCount(fvf);
    if (betas > 0) {
        // With a LASTBETA flag the final slot holds four packed indices instead of a weight. XYZB4
        // with LASTBETA_UBYTE4 has 4 betas, giving a FLOAT3 of weights at offset 12 and a UBYTE4
        // at offset 24. XYZB1 with the flag has indices and no weights.
        const bool lastIsIndex = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
        const std::uint32_t weights = lastIsIndex ? betas - 1 : betas;
        if (weights > 0) {
            // No float type is wider than four components, so a fifth weight becomes a separate
            // FLOAT1 with usage index 1.
            add(kFloatTypes[std::min<std::uint32_t>(weights, 4) - 1], D3DDECLUSAGE_BLENDWEIGHT, 0);
            if (weights == 5) {
                add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDWEIGHT, 1);
            }
        }
        if (lastIsIndex) {
            add((fvf & D3DFVF_LASTBETA_D3DCOLOR) ? D3DDECLTYPE_D3DCOLOR : D3DDECLTYPE_UBYTE4,
                D3DDECLUSAGE_BLENDINDICES, 0);
        }
    }
    if (fvf & D3DFVF_NORMAL) {
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
    }
    if (fvf & D3DFVF_PSIZE) {
        add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
    }
    if (fvf & D3DFVF_DIFFUSE) {
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    }
    if (fvf & D3DFVF_SPECULAR) {
        add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    }
    const std::uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (std::uint32_t set = 0; set < sets; ++set) {
        std::uint8_t type = D3DDECLTYPE_FLOAT2;
        // Each set has a two-bit size code starting at bit 16, so set 1 is read from bits 18 and
        // 19. The two-component code is 0, which is why FLOAT2 is the starting value and needs no
        // case.
        switch ((fvf >> (set * 2 + 16)) & 3u) {
            case D3DFVF_TEXTUREFORMAT1:
                type = D3DDECLTYPE_FLOAT1;
                break;
            case D3DFVF_TEXTUREFORMAT3:
                type = D3DDECLTYPE_FLOAT3;
                break;
            case D3DFVF_TEXTUREFORMAT4:
                type = D3DDECLTYPE_FLOAT4;
                break;
            default:
                break;
        }
        add(type, D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(set));
    }
    return true;
}

}  // namespace

std::uint32_t D3DDeclTypeSize(std::uint8_t type) {
    switch (type) {
        case D3DDECLTYPE_FLOAT1:
        case D3DDECLTYPE_D3DCOLOR:
        case D3DDECLTYPE_UBYTE4:
        case D3DDECLTYPE_SHORT2:
        case D3DDECLTYPE_UBYTE4N:
        case D3DDECLTYPE_SHORT2N:
        case D3DDECLTYPE_USHORT2N:
        case D3DDECLTYPE_UDEC3:
        case D3DDECLTYPE_DEC3N:
        case D3DDECLTYPE_FLOAT16_2:
            return 4;
        case D3DDECLTYPE_FLOAT2:
        case D3DDECLTYPE_SHORT4:
        case D3DDECLTYPE_SHORT4N:
        case D3DDECLTYPE_USHORT4N:
        case D3DDECLTYPE_FLOAT16_4:
            return 8;
        case D3DDECLTYPE_FLOAT3:
            return 12;
        case D3DDECLTYPE_FLOAT4:
            return 16;
        default:
            return 0;
    }
}

// A null list counts as empty. The scan is bounded, so a list without an end element yields
// MAX_FVF_DECL_SIZE, which D3DXFVFFromDeclarator treats as an error.
std::uint32_t D3DXGetDeclLength(const D3DVERTEXELEMENT9* decl) {
    if (decl == nullptr) {
        return 0;
    }
    for (std::uint32_t i = 0; i < MAX_FVF_DECL_SIZE; ++i) {
        if (IsDeclEnd(decl[i])) {
            return i;
        }
    }
    return MAX_FVF_DECL_SIZE;
}

// Takes the furthest end and not the sum of sizes, so gaps and unordered elements are handled. A
// FLOAT3 at 0 and a D3DCOLOR at 12 give max(12, 16) = 16. A stream with no elements gives 0.
std::uint32_t D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* decl, std::uint32_t stream) {
    const std::uint32_t length = D3DXGetDeclLength(decl);
    std::uint32_t size = 0;
    for (std::uint32_t i = 0; i < length && i < MAX_FVF_DECL_SIZE; ++i) {
        if (decl[i].Stream == stream) {
            size = std::max(size, std::uint32_t{decl[i].Offset} + D3DDeclTypeSize(decl[i].Type));
        }
    }
    return size;
}

std::uint32_t D3DXGetFVFVertexSize(std::uint32_t fvf) {
    return FvfVertexSize(fvf);
}

HRESULT D3DXDeclaratorFromFVF(std::uint32_t fvf, D3DVERTEXELEMENT9 decl[MAX_FVF_DECL_SIZE]) {
    std::vector<D3DVERTEXELEMENT9> elements;
    if (decl == nullptr || !FvfElements(fvf, elements)) {
        return D3DERR_INVALIDCALL;
    }
    // The array needs no bounds check: one position, at most two blend elements, four of normal,
    // size and colours, and at most 15 texture sets make 22, plus the end element. On failure decl
    // is left untouched.
    std::copy(elements.begin(), elements.end(), decl);
    decl[elements.size()] = D3DDECL_END();
    return D3D_OK;
}

HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* decl, std::uint32_t& fvf) {
    // Cleared first so that every failing return below leaves 0 in the output.
    fvf = 0;
    const std::uint32_t length = D3DXGetDeclLength(decl);
    if (length == 0 || length >= MAX_FVF_DECL_SIZE) {
        return D3DERR_INVALIDCALL;
    }
    // Build the candidate format from the usages, then check that it lays the
    // vertex out exactly as the declaration does.
    std::uint32_t candidate = 0;
    std::uint32_t weights = 0;
    bool indices = false;
    std::uint32_t textureSets = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const D3DVERTEXELEMENT9& e = decl[i];
        switch (e.Usage) {
            case D3DDECLUSAGE_POSITION:
                // Types other than FLOAT4 are provisionally taken as XYZ; a wrong one is caught by
                // the element comparison at the end.
                candidate |= e.Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
                break;
            case D3DDECLUSAGE_POSITIONT:
                candidate |= D3DFVF_XYZRHW;
                break;
            case D3DDECLUSAGE_BLENDWEIGHT:
                // Size divided by four is the number of weight slots, so a FLOAT3 adds 3. A type
                // of equal size that isn't float passes here and fails the comparison.
                weights += D3DDeclTypeSize(e.Type) / 4;
                break;
            case D3DDECLUSAGE_BLENDINDICES:
                indices = true;
                candidate |=
                    e.Type == D3DDECLTYPE_D3DCOLOR ? D3DFVF_LASTBETA_D3DCOLOR : D3DFVF_LASTBETA_UBYTE4;
                break;
            case D3DDECLUSAGE_NORMAL:
                candidate |= D3DFVF_NORMAL;
                break;
            case D3DDECLUSAGE_PSIZE:
                candidate |= D3DFVF_PSIZE;
                break;
            case D3DDECLUSAGE_COLOR:
                candidate |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
                break;
            case D3DDECLUSAGE_TEXCOORD: {
                const std::uint32_t size = D3DDeclTypeSize(e.Type) / 4;
                // These limits keep size - 1 inside kFormats and the shift at 30 or less. A FLOAT3
                // in set 1 has size 3 and selects D3DFVF_TEXTUREFORMAT3 shifted by 18.
                if (e.UsageIndex >= 8 || size == 0) {
                    return D3DERR_INVALIDCALL;
                }
                static constexpr std::uint32_t kFormats[] = {D3DFVF_TEXTUREFORMAT1, D3DFVF_TEXTUREFORMAT2,
                                                             D3DFVF_TEXTUREFORMAT3, D3DFVF_TEXTUREFORMAT4};
                candidate |= kFormats[size - 1] << (e.UsageIndex * 2 + 16);
                // The count follows the highest index. A list with only set 1 yields a count of 2,
                // so the expansion has an extra element and the list is refused.
                textureSets = std::max<std::uint32_t>(textureSets, e.UsageIndex + 1u);
                break;
            }
            default:
                return D3DERR_INVALIDCALL;
        }
    }
    const std::uint32_t betas = weights + (indices ? 1 : 0);
    // The XYZBn codes replace plain XYZ, so blend data can't be combined with a transformed or
    // four-component position.
    if (betas > 5 || (betas > 0 && (candidate & D3DFVF_POSITION_MASK) != D3DFVF_XYZ)) {
        return D3DERR_INVALIDCALL;
    }
    if (betas > 0) {
        // The XYZBn codes are two apart. Three weights plus indices make 4 betas, so XYZB1 + 6
        // gives XYZB4.
        candidate = (candidate & ~D3DFVF_POSITION_MASK) | (D3DFVF_XYZB1 + (betas - 1) * 2);
    }
    candidate |= textureSets << D3DFVF_TEXCOUNT_SHIFT;
    std::vector<D3DVERTEXELEMENT9> expected;
    // Repeated usages set the same bits twice and expand to fewer elements, so the size test
    // rejects them. It also makes the indexing below valid.
    if (!FvfElements(candidate, expected) || expected.size() != length) {
        return D3DERR_INVALIDCALL;
    }
    for (std::uint32_t i = 0; i < length; ++i) {
        const D3DVERTEXELEMENT9& a = expected[i];
        const D3DVERTEXELEMENT9& b = decl[i];
        if (a.Stream != b.Stream || a.Offset != b.Offset || a.Type != b.Type || a.Usage != b.Usage ||
            a.UsageIndex != b.UsageIndex) {
            return D3DERR_INVALIDCALL;
        }
    }
    fvf = candidate;
    return D3D_OK;
}

}  // namespace platform
