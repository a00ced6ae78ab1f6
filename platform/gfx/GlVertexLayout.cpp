/*
 * Turns a Direct3D flexible vertex format code into byte offsets for each vertex part. It walks
 * the parts in the fixed order of the format (position, betas, normal, point size, diffuse,
 * specular, texture sets), advancing a running offset past each one present. The final offset is
 * checked against the size FvfVertexSize reports, and the layout counts as valid only if both
 * agree.
 */
#include "platform/gfx/GlVertexLayout.h"

#include "platform/gfx/D3DFormatInfo.h"

#include <algorithm>

namespace platform {

GlVertexLayout DescribeFvf(std::uint32_t fvf) {
    GlVertexLayout layout;
    layout.size = FvfVertexSize(fvf);
    // A refused format returns the defaults, with `valid` false and the optional parts at -1.
    if (layout.size == 0) {
        return layout;
    }
    std::int32_t offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
        case D3DFVF_XYZRHW:
            layout.pretransformed = true;
            layout.positionComponents = 4;
            offset = 16;
            break;
        case D3DFVF_XYZW:
            layout.positionComponents = 4;
            offset = 16;
            break;
        case 0:
            break;
        case D3DFVF_XYZ:
            layout.positionComponents = 3;
            offset = 12;
            break;
        default: {
            // XYZB1..5: one to five betas follow the position; with a last-beta
            // flag the last one holds the blend indices.
            layout.positionComponents = 3;
            // The XYZB codes follow XYZRHW in steps of two, so XYZB1 gives 1 and XYZB5 gives 5.
            const auto betas = static_cast<std::int32_t>(((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZRHW) / 2);
            const bool lastIsIndex = (fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR)) != 0;
            // An attribute holds at most four floats, hence the cap. XYZB4 with a last-beta flag
            // gives three weights at 12, indices at 24 and the next part at 28. XYZB1 with the
            // flag has no weights, so `blendWeights` stays -1.
            layout.blendWeightCount = std::min(4, betas - (lastIsIndex ? 1 : 0));
            if (layout.blendWeightCount > 0) {
                layout.blendWeights = 12;
            }
            if (lastIsIndex) {
                layout.blendIndices = 12 + 4 * (betas - 1);
                layout.blendIndicesColour = (fvf & D3DFVF_LASTBETA_D3DCOLOR) != 0;
            }
            offset = 12 + 4 * betas;
            break;
        }
    }
    if (fvf & D3DFVF_NORMAL) {
        layout.normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        layout.pointSize = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        layout.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.specular = offset;
        offset += 4;
    }
    layout.textureSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (std::uint32_t set = 0; set < layout.textureSets; ++set) {
        std::int32_t components = 2;
        // Each set has a two-bit size code from bit 16 up; the code for two components is zero and
        // takes the default.
        switch ((fvf >> (set * 2 + 16)) & 3u) {
            case D3DFVF_TEXTUREFORMAT1:
                components = 1;
                break;
            case D3DFVF_TEXTUREFORMAT3:
                components = 3;
                break;
            case D3DFVF_TEXTUREFORMAT4:
                components = 4;
                break;
            default:
                break;
        }
        layout.texture[set] = offset;
        layout.textureComponents[set] = components;
        offset += 4 * components;
    }
    // Position, normal and one two-component set, for example, add up to 12 + 12 + 8 = 32.
    layout.valid = static_cast<std::uint32_t>(offset) == layout.size;
    return layout;
}

}  // namespace platform
