#pragma once

// Device formats on OpenGL: how a texture format is stored and uploaded, and
// which formats the back buffer and the depth buffer can take. GL values are
// kept as plain integers so this header needs no GL header.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gfx/D3DTypes.h"

namespace platform {

// Formats whose bytes GL cannot take as they are and that are rewritten on upload.
enum class GlConversion : std::uint8_t {
    None,
    Dxt1ToBgra8,        // DXT1 blocks decoded to B, G, R, A bytes
    A4L4ToRg8,          // luminance in red, alpha in green
    L6V5U5ToRgba32f,    // signed U, V and unsigned L as floats
    X8L8V8U8ToRgba32f,  // signed U, V and unsigned L as floats
};

struct GlTextureFormat {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::uint32_t internalFormat = 0;
    std::uint32_t uploadFormat = 0;  // the format and type of what glTexSubImage2D gets
    std::uint32_t uploadType = 0;
    // Where each of red, green, blue and alpha is read from (GL_RED .. GL_ONE):
    // a format without alpha reads alpha as one, A8 reads colour as zero.
    std::array<std::int32_t, 4> swizzle{};
    GlConversion conversion = GlConversion::None;
    bool compressed = false;  // uploaded as is with glCompressedTexSubImage2D
};

// Null for formats textures cannot take here. DXT1 is always offered (decoded
// on the processor without S3TC); DXT2 to DXT5 only with S3TC.
const GlTextureFormat* FindGlTextureFormat(D3DFORMAT format, bool s3tc, bool decodeDxt1OnCpu = false);

// Every texture format offered, for the adapter's format checks.
std::vector<D3DFORMAT> GlOfferedTextureFormats(bool s3tc);
std::vector<D3DFORMAT> GlOfferedRenderTargetFormats();
std::vector<D3DFORMAT> GlOfferedDepthFormats();

// The renderbuffer format of a back buffer; 0 for formats not offered.
std::uint32_t GlRenderTargetFormat(D3DFORMAT format);
// The renderbuffer format of a depth buffer; 0 for formats not offered.
std::uint32_t GlDepthFormat(D3DFORMAT format, bool& hasStencil);

// Rewrites `width` x `height` pixels whose rows lie `sourcePitch` bytes apart
// (rows of 4x4 blocks for DXT1, the rectangle starting on a block) into the
// tightly packed upload layout of the format's conversion.
void ConvertForUpload(GlConversion conversion, const std::uint8_t* source, std::uint32_t sourcePitch,
                      std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t>& out);

// Bytes per pixel of a conversion's output.
std::uint32_t ConvertedPixelBytes(GlConversion conversion);

}  // namespace platform
