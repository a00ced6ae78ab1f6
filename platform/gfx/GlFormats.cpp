/*
 * Translates Direct3D surface formats into what OpenGL needs to store, upload and read them, and
 * rewrites the pixels of formats that GL has no matching layout for. A constant table drives the
 * texture side: a lookup returns an entry, and the entry's conversion, when it has one, is what
 * selects the rewriting loop and its output size. Back buffer and depth formats go through
 * separate switches, which must agree with the lists of offered formats. The code keeps no mutable
 * state, so returned entries stay valid for the whole run.
 */
#include "platform/gfx/GlFormats.h"

#include <epoxy/gl.h>

#include <cstring>
#include <span>

#include "platform/gfx/ImageDxt1.h"

namespace platform {

namespace {

constexpr std::array<std::int32_t, 4> kRgba = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
constexpr std::array<std::int32_t, 4> kRgb1 = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
// Channels the format lacks read as one, as Direct3D 9 samples them.
constexpr std::array<std::int32_t, 4> kRg11 = {GL_RED, GL_GREEN, GL_ONE, GL_ONE};
constexpr std::array<std::int32_t, 4> kR111 = {GL_RED, GL_ONE, GL_ONE, GL_ONE};
constexpr std::array<std::int32_t, 4> kLuminance = {GL_RED, GL_RED, GL_RED, GL_ONE};
// Luminance sits in the low byte of A8L8, which GL uploads as red, so alpha comes from green. The
// A4L4 conversion writes the same order and shares this swizzle.
constexpr std::array<std::int32_t, 4> kLuminanceAlpha = {GL_RED, GL_RED, GL_RED, GL_GREEN};
constexpr std::array<std::int32_t, 4> kAlphaOnly = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};

constexpr GlTextureFormat Plain(D3DFORMAT format, GLenum internal, GLenum upload, GLenum type,
                                std::array<std::int32_t, 4> swizzle) {
    return GlTextureFormat{format, internal, upload, type, swizzle, GlConversion::None, false};
}

// Here the upload format and type describe the converter's output, not the Direct3D source bytes.
constexpr GlTextureFormat Converted(D3DFORMAT format, GLenum internal, GLenum upload, GLenum type,
                                    std::array<std::int32_t, 4> swizzle, GlConversion conversion) {
    return GlTextureFormat{format, internal, upload, type, swizzle, conversion, false};
}

// Upload format and type stay 0 because a compressed upload names its data by the internal format
// alone.
constexpr GlTextureFormat Compressed(D3DFORMAT format, GLenum internal) {
    return GlTextureFormat{format, internal, 0, 0, kRgba, GlConversion::None, true};
}

// Packed 16-bit formats list their first component in the high bits unless
// the type ends in _REV; D3D's A1R5G5B5 is B in the low bits, hence BGRA + _REV.
constexpr std::array kTextureFormats = {
    Plain(D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kRgba),
    Plain(D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kRgb1),
    Plain(D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, kRgb1),
    Plain(D3DFMT_R5G6B5, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, kRgb1),
    Plain(D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kRgb1),
    Plain(D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, kRgba),
    Plain(D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kRgba),
    Plain(D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, kRgb1),
    Plain(D3DFMT_R3G3B2, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, kRgb1),
    Plain(D3DFMT_A8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, kAlphaOnly),
    Plain(D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, kLuminance),
    Plain(D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, kLuminanceAlpha),
    Converted(D3DFMT_A4L4, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, kLuminanceAlpha, GlConversion::A4L4ToRg8),
    Plain(D3DFMT_L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, kLuminance),
    Plain(D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, kRg11),
    Plain(D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, kRgba),
    Plain(D3DFMT_V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, kRg11),
    Converted(D3DFMT_L6V5U5, GL_RGBA16F, GL_RGBA, GL_FLOAT, kRgba, GlConversion::L6V5U5ToRgba32f),
    Converted(D3DFMT_X8L8V8U8, GL_RGBA16F, GL_RGBA, GL_FLOAT, kRgba, GlConversion::X8L8V8U8ToRgba32f),
    Plain(D3DFMT_A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, kRgba),
    Plain(D3DFMT_A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, kRgba),
    Plain(D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kRgba),
    Plain(D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, kRgb1),
    Plain(D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, kRg11),
    Plain(D3DFMT_A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, kRgba),
    Plain(D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, kR111),
    Plain(D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, kRg11),
    Plain(D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, kRgba),
    Plain(D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, kR111),
    Plain(D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, kRg11),
    Plain(D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, kRgba),
    Compressed(D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT),
    // Premultiplied alpha is the blend states' business; the blocks decode alike.
    Compressed(D3DFMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
    Compressed(D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT),
    Compressed(D3DFMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
    Compressed(D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT),
};

// Kept out of the table because the lookup there stops at the first entry for a format, and DXT1
// already has its compressed one.
constexpr GlTextureFormat kDxt1Decoded =
    Converted(D3DFMT_DXT1, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, kRgba, GlConversion::Dxt1ToBgra8);

// Reads the low five bits as two's complement; the mask lets callers pass a shifted value with
// other fields still above. 15 gives 1.0, 17 becomes -15 and gives -1.0, and 31 becomes -1 and
// gives about -0.067.
float Signed5(std::uint32_t bits) {
    const auto value = static_cast<std::int32_t>(bits & 0x1Fu);
    return static_cast<float>(value >= 16 ? value - 32 : value) / 15.0f;
}

// Both -128 and -127 map to -1.0, so the result stays within -1 to 1. Byte 0x40 gives 64 / 127,
// about 0.504.
float Signed8(std::uint8_t byte) {
    const auto value = static_cast<std::int8_t>(byte);
    return value < -127 ? -1.0f : static_cast<float>(value) / 127.0f;
}

// Writes 16 bytes, the size ConvertedPixelBytes reports for the float conversions. The copy avoids
// storing floats through a byte pointer.
void PutFloats(std::uint8_t* out, float r, float g, float b, float a) {
    const float values[4] = {r, g, b, a};
    std::memcpy(out, values, sizeof(values));
}

// Here sourcePitch is the distance between rows of blocks, while the output has no padding. Sizes
// round up to whole blocks: a width of 5 reads two blocks across, and the second supplies only
// column 4.
void DecodeDxt1(const std::uint8_t* source, std::uint32_t sourcePitch, std::uint32_t width,
                std::uint32_t height, std::uint8_t* out) {
    const std::uint32_t blocksAcross = (width + 3) / 4;
    const std::uint32_t blocksDown = (height + 3) / 4;
    for (std::uint32_t by = 0; by < blocksDown; ++by) {
        for (std::uint32_t bx = 0; bx < blocksAcross; ++bx) {
            // Widening before the multiplication keeps large offsets from wrapping at 32 bits.
            const std::uint8_t* block =
                source + std::size_t{by} * sourcePitch + std::size_t{bx} * kDxt1BlockBytes;
            const Dxt1Pixels pixels =
                DecodeDxt1Block(std::span<const std::uint8_t, kDxt1BlockBytes>(block, 8));
            for (std::uint32_t py = 0; py < 4; ++py) {
                const std::uint32_t y = by * 4 + py;
                for (std::uint32_t px = 0; px < 4; ++px) {
                    const std::uint32_t x = bx * 4 + px;
                    // A block always decodes to 16 pixels; those beyond the right or bottom edge
                    // are dropped, since the output has no room for them.
                    if (x < width && y < height) {
                        const std::uint32_t argb = pixels[py * 4 + px];
                        std::uint8_t* pixel = out + (std::size_t{y} * width + x) * 4;
                        // Storing byte by byte gives B, G, R, A on any host byte order: 0xFF102030
                        // becomes 30 20 10 FF.
                        pixel[0] = static_cast<std::uint8_t>(argb);
                        pixel[1] = static_cast<std::uint8_t>(argb >> 8);
                        pixel[2] = static_cast<std::uint8_t>(argb >> 16);
                        pixel[3] = static_cast<std::uint8_t>(argb >> 24);
                    }
                }
            }
        }
    }
}

}  // namespace

// DXT1 is settled before the table is searched, so it never comes back null. The result points at
// constant data and must not be freed.
const GlTextureFormat* FindGlTextureFormat(D3DFORMAT format, bool s3tc, bool decodeDxt1OnCpu) {
    if (format == D3DFMT_DXT1 && (!s3tc || decodeDxt1OnCpu)) {
        return &kDxt1Decoded;
    }
    for (const GlTextureFormat& entry : kTextureFormats) {
        if (entry.format == format) {
            return entry.compressed && !s3tc ? nullptr : &entry;
        }
    }
    return nullptr;
}

// Asking the lookup about each entry keeps this list in step with it: without S3TC, DXT2 to DXT5
// drop out while DXT1 stays through its decoded form.
std::vector<D3DFORMAT> GlOfferedTextureFormats(bool s3tc) {
    std::vector<D3DFORMAT> formats;
    for (const GlTextureFormat& entry : kTextureFormats) {
        if (FindGlTextureFormat(entry.format, s3tc) != nullptr) {
            formats.push_back(entry.format);
        }
    }
    return formats;
}

// Each format listed here needs a case in GlRenderTargetFormat, or a back buffer offered to the
// caller could not be created.
std::vector<D3DFORMAT> GlOfferedRenderTargetFormats() {
    return {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
}

std::vector<D3DFORMAT> GlOfferedDepthFormats() {
    return {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D24S8};
}

std::uint32_t GlRenderTargetFormat(D3DFORMAT format) {
    switch (format) {
        // 16-bit targets get 8 bits a channel: every core driver renders to those.
        case D3DFMT_A8R8G8B8:
        case D3DFMT_A1R5G5B5:
            return GL_RGBA8;
        // Without an alpha channel destination alpha reads as one, as it does in Direct3D.
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
            return GL_RGB8;
        default:
            return 0;
    }
}

// hasStencil is written on every path, including a refused format, so the caller never reads a
// stale value.
std::uint32_t GlDepthFormat(D3DFORMAT format, bool& hasStencil) {
    hasStencil = false;
    switch (format) {
        case D3DFMT_D16:
            return GL_DEPTH_COMPONENT16;
        case D3DFMT_D24X8:
            return GL_DEPTH_COMPONENT24;
        case D3DFMT_D24S8:
            hasStencil = true;
            return GL_DEPTH24_STENCIL8;
        default:
            return 0;
    }
}

// The float conversions take four 4-byte floats. None yields 0 because its pixels are not
// rewritten.
std::uint32_t ConvertedPixelBytes(GlConversion conversion) {
    switch (conversion) {
        case GlConversion::Dxt1ToBgra8:
            return 4;
        case GlConversion::A4L4ToRg8:
            return 2;
        case GlConversion::L6V5U5ToRgba32f:
        case GlConversion::X8L8V8U8ToRgba32f:
            return 16;
        case GlConversion::None:
            break;
    }
    return 0;
}

// Replaces the contents of out, whatever they were. With None the pixel size is 0, so out ends up
// empty and the loops write nothing.
void ConvertForUpload(GlConversion conversion, const std::uint8_t* source, std::uint32_t sourcePitch,
                      std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out) {
    const std::uint32_t pixelBytes = ConvertedPixelBytes(conversion);
    out.assign(std::size_t{width} * height * pixelBytes, 0);
    // DXT1 rows are rows of blocks, so the per-pixel addressing below cannot read them.
    if (conversion == GlConversion::Dxt1ToBgra8) {
        DecodeDxt1(source, sourcePitch, width, height, out.data());
        return;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = source + std::size_t{y} * sourcePitch;
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* pixel = out.data() + (std::size_t{y} * width + x) * pixelBytes;
            switch (conversion) {
                case GlConversion::A4L4ToRg8: {
                    const std::uint8_t value = row[x];
                    // Multiplying by 17 repeats the four bits in both halves, so 0 stays 0 and 15
                    // becomes 255. Source byte 0xA5 gives luminance 0x55 and alpha 0xAA.
                    pixel[0] = static_cast<std::uint8_t>((value & 0x0Fu) * 17u);
                    pixel[1] = static_cast<std::uint8_t>((value >> 4) * 17u);
                    break;
                }
                case GlConversion::L6V5U5ToRgba32f: {
                    // The 16-bit value is put together low byte first, so neither alignment nor
                    // host byte order matters. U is in bits 0 to 4, V in 5 to 9 and L in 10 to 15:
                    // 0xFE2F gives U 1.0, V -1.0 and L 1.0.
                    const std::uint32_t value = row[x * 2] | (std::uint32_t{row[x * 2 + 1]} << 8);
                    PutFloats(pixel, Signed5(value), Signed5(value >> 5),
                              static_cast<float>(value >> 10) / 63.0f, 1.0f);
                    break;
                }
                case GlConversion::X8L8V8U8ToRgba32f: {
                    // Bytes 0, 1 and 2 hold U, V and L; the fourth is ignored and alpha is set to
                    // one.
                    const std::uint8_t* texel = row + std::size_t{x} * 4;
                    PutFloats(pixel, Signed8(texel[0]), Signed8(texel[1]),
                              static_cast<float>(texel[2]) / 255.0f, 1.0f);
                    break;
                }
                // Nothing may be written here: DXT1 has already returned above, and None has no
                // output bytes.
                case GlConversion::Dxt1ToBgra8:
                case GlConversion::None:
                    break;
            }
        }
    }
}

}  // namespace platform
