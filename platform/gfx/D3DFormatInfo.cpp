/*
 * Keeps one table of pixel, depth, video and buffer formats, and does the size arithmetic that
 * depends on it. Name lookup and surface layout both go through the same linear search of that
 * table, so a format missing from it has no name and no layout. The mip-chain and vertex-size
 * functions stand apart from the table and work from their arguments alone. Nothing here changes
 * after start-up, so calls need no particular order.
 */
#include "platform/gfx/D3DFormatInfo.h"

#include <array>

namespace platform {

namespace {

// Stringising f with # takes both the value and the printed name from one token, so the two cannot
// drift apart. The arguments must follow the field order of D3DFormatInfo, because the braces
// initialise by position.
#define HM_FMT(f, kind, bytes, bw, bh, alpha, stencil)         \
    D3DFormatInfo {                                            \
        f, #f, FormatKind::kind, bytes, bw, bh, alpha, stencil \
    }

// The byte column counts one block, not one pixel: DXT1 is 8 bytes for 4x4 pixels and UYVY is 4
// bytes for 2x1. Row order has no effect on results while each format appears once; with a
// duplicate, the first row would win.
constexpr std::array kFormats = {
    HM_FMT(D3DFMT_R8G8B8, Colour, 3, 1, 1, false, false),
    HM_FMT(D3DFMT_A8R8G8B8, Colour, 4, 1, 1, true, false),
    HM_FMT(D3DFMT_X8R8G8B8, Colour, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_R5G6B5, Colour, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_X1R5G5B5, Colour, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_A1R5G5B5, Colour, 2, 1, 1, true, false),
    HM_FMT(D3DFMT_A4R4G4B4, Colour, 2, 1, 1, true, false),
    HM_FMT(D3DFMT_R3G3B2, Colour, 1, 1, 1, false, false),
    HM_FMT(D3DFMT_A8, Colour, 1, 1, 1, true, false),
    HM_FMT(D3DFMT_A8R3G3B2, Colour, 2, 1, 1, true, false),
    HM_FMT(D3DFMT_X4R4G4B4, Colour, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_A2B10G10R10, Colour, 4, 1, 1, true, false),
    HM_FMT(D3DFMT_A8B8G8R8, Colour, 4, 1, 1, true, false),
    HM_FMT(D3DFMT_X8B8G8R8, Colour, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_G16R16, Colour, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_A2R10G10B10, Colour, 4, 1, 1, true, false),
    HM_FMT(D3DFMT_A16B16G16R16, Colour, 8, 1, 1, true, false),
    HM_FMT(D3DFMT_A8P8, Colour, 2, 1, 1, true, false),
    HM_FMT(D3DFMT_P8, Colour, 1, 1, 1, false, false),
    HM_FMT(D3DFMT_L8, Luminance, 1, 1, 1, false, false),
    HM_FMT(D3DFMT_A8L8, Luminance, 2, 1, 1, true, false),
    HM_FMT(D3DFMT_A4L4, Luminance, 1, 1, 1, true, false),
    HM_FMT(D3DFMT_L16, Luminance, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_V8U8, Bump, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_L6V5U5, Bump, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_X8L8V8U8, Bump, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_Q8W8V8U8, Bump, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_V16U16, Bump, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_A2W10V10U10, Bump, 4, 1, 1, true, false),
    HM_FMT(D3DFMT_CxV8U8, Bump, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_Q16W16V16U16, Bump, 8, 1, 1, false, false),
    HM_FMT(D3DFMT_UYVY, Video, 4, 2, 1, false, false),
    HM_FMT(D3DFMT_R8G8_B8G8, Video, 4, 2, 1, false, false),
    HM_FMT(D3DFMT_YUY2, Video, 4, 2, 1, false, false),
    HM_FMT(D3DFMT_G8R8_G8B8, Video, 4, 2, 1, false, false),
    HM_FMT(D3DFMT_DXT1, Compressed, 8, 4, 4, true, false),
    HM_FMT(D3DFMT_DXT2, Compressed, 16, 4, 4, true, false),
    HM_FMT(D3DFMT_DXT3, Compressed, 16, 4, 4, true, false),
    HM_FMT(D3DFMT_DXT4, Compressed, 16, 4, 4, true, false),
    HM_FMT(D3DFMT_DXT5, Compressed, 16, 4, 4, true, false),
    HM_FMT(D3DFMT_R16F, Colour, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_G16R16F, Colour, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_A16B16G16R16F, Colour, 8, 1, 1, true, false),
    HM_FMT(D3DFMT_R32F, Colour, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_G32R32F, Colour, 8, 1, 1, false, false),
    HM_FMT(D3DFMT_A32B32G32R32F, Colour, 16, 1, 1, true, false),
    HM_FMT(D3DFMT_D16_LOCKABLE, Depth, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_D32, Depth, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_D15S1, Depth, 2, 1, 1, false, true),
    HM_FMT(D3DFMT_D24S8, Depth, 4, 1, 1, false, true),
    HM_FMT(D3DFMT_D24X8, Depth, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_D24X4S4, Depth, 4, 1, 1, false, true),
    HM_FMT(D3DFMT_D16, Depth, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_D32F_LOCKABLE, Depth, 4, 1, 1, false, false),
    HM_FMT(D3DFMT_D24FS8, Depth, 4, 1, 1, false, true),
    HM_FMT(D3DFMT_VERTEXDATA, VertexData, 1, 1, 1, false, false),
    HM_FMT(D3DFMT_INDEX16, Index, 2, 1, 1, false, false),
    HM_FMT(D3DFMT_INDEX32, Index, 4, 1, 1, false, false),
};

#undef HM_FMT

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed. Callers have to test for null before reading it.
const D3DFormatInfo* FindFormatInfo(D3DFORMAT format) {
    for (const auto& info : kFormats) {
        if (info.format == format) {
            return &info;
        }
    }
    return nullptr;
}

const char* D3DFormatName(D3DFORMAT format) {
    const D3DFormatInfo* info = FindFormatInfo(format);
    return info != nullptr ? info->name : "D3DFMT_UNKNOWN";
}

// Rounds both sides up to whole blocks and multiplies by the block size. DXT1 at 5x5 gives 2
// blocks each way, so pitch 16, rows 2 and bytes 32. On failure the caller's layout is left
// untouched.
bool ComputeSurfaceLayout(D3DFORMAT format, std::uint32_t width, std::uint32_t height,
                          SurfaceLayout& layout) {
    const D3DFormatInfo* info = FindFormatInfo(format);
    if (info == nullptr || width == 0 || height == 0 || info->kind == FormatKind::Index ||
        info->kind == FormatKind::VertexData) {
        return false;
    }
    // Widening to 64 bits before adding blockWidth - 1 keeps the round-up from wrapping for widths
    // near the 32-bit limit. A UYVY row 3 pixels wide becomes (3 + 1) / 2 = 2 blocks.
    const std::uint64_t blocksAcross = (std::uint64_t{width} + info->blockWidth - 1) / info->blockWidth;
    const std::uint64_t blocksDown = (std::uint64_t{height} + info->blockHeight - 1) / info->blockHeight;
    // Rows are packed tightly with no alignment padding: R8G8B8 at width 5 has a pitch of 15, not
    // 16.
    const std::uint64_t pitch = blocksAcross * info->blockBytes;
    // This product can exceed 64 bits only when pitch is already far above the signed limit tested
    // next. Once pitch passes that test the product stays below 2^63, so the test on bytes sees a
    // true value.
    const std::uint64_t bytes = pitch * blocksDown;
    // Pitch travels as a signed 32-bit value in D3DLOCKED_RECT.
    if (pitch > 0x7FFFFFFFu || bytes > 0xFFFFFFFFu) {
        return false;
    }
    layout.pitch = static_cast<std::uint32_t>(pitch);
    layout.rows = static_cast<std::uint32_t>(blocksDown);
    layout.bytes = static_cast<std::uint32_t>(bytes);
    return true;
}

// Only the longer side matters, since the shorter one stays at 1 once it gets there. A 5x3 surface
// goes 5, 2, 1 and has 3 levels; a zero size still yields 1.
std::uint32_t FullMipChainLength(std::uint32_t width, std::uint32_t height) {
    std::uint32_t side = width > height ? width : height;
    std::uint32_t levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

// Adds up the fields that the code word announces. For 0x152 that is position 12, normal 12,
// diffuse 4 and one two-float set 8, giving 36.
std::uint32_t FvfVertexSize(std::uint32_t fvf) {
    std::uint32_t size = 0;
    // The position bits form one code rather than separate flags, so they are masked and compared
    // whole. A code with no position is accepted and starts from 0, while an unlisted combination
    // such as 0x4004 ends with 0.
    switch (fvf & D3DFVF_POSITION_MASK) {
        case 0:
            break;
        case D3DFVF_XYZ:
            size = 12;
            break;
        case D3DFVF_XYZRHW:
        case D3DFVF_XYZW:
        case D3DFVF_XYZB1:
            size = 16;
            break;
        case D3DFVF_XYZB2:
            size = 20;
            break;
        case D3DFVF_XYZB3:
            size = 24;
            break;
        case D3DFVF_XYZB4:
            size = 28;
            break;
        case D3DFVF_XYZB5:
            size = 32;
            break;
        default:
            return 0;
    }
    if (fvf & D3DFVF_NORMAL) {
        size += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        size += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        size += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        size += 4;
    }
    const std::uint32_t sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // The count field is four bits wide and could say 15, but there are size bits for eight sets.
    // A ninth set would shift by 32, which is undefined for a 32-bit value.
    if (sets > 8) {
        return 0;
    }
    for (std::uint32_t set = 0; set < sets; ++set) {
        // Each set owns two bits starting at bit 16, so set 7 reads bits 30 and 31. The codes do
        // not follow the float count: 0 means two floats, 1 three, 2 four and 3 one.
        switch ((fvf >> (set * 2 + 16)) & 3u) {
            case D3DFVF_TEXTUREFORMAT1:
                size += 4;
                break;
            case D3DFVF_TEXTUREFORMAT2:
                size += 8;
                break;
            case D3DFVF_TEXTUREFORMAT3:
                size += 12;
                break;
            default:
                size += 16;
                break;
        }
    }
    return size;
}

}  // namespace platform
