/*
 * Converts pixels between device formats by way of 8-bit 0xAARRGGBB. A packed value is a
 * little-endian integer of two to four bytes; ReadPixelArgb and WritePixelArgb handle the bytes,
 * PackArgb and UnpackToArgb the bits. Ordinary RGB formats share one table-driven path, while
 * L6V5U5 has its own because two of its channels are signed. ConvertImage decodes the whole source
 * first, then writes it pixel by pixel or hands it to the DXT1 encoder in 4x4 blocks.
 */
#include "platform/gfx/ImageConvert.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/ImageDxt1.h"

namespace platform {

namespace {

// Scales 0..255 to 0..`top`, rounding to nearest: 128 with `top` 31 gives (3968 + 127) / 255 = 16.
// Cutting off low bits would always round down.
std::uint32_t Narrow(std::uint32_t value8, std::uint32_t top) {
    return (value8 * top + 127) / 255;
}

// Repeats the high bits in the low ones so that the largest value reaches 255: five-bit 31 gives
// 248 | 7 = 255, where a shift alone would stop at 248. The factor 17 does the same for four bits.
// Eight-bit values pass through.
std::uint32_t Widen(std::uint32_t value, int bits) {
    switch (bits) {
        case 1:
            return value ? 255u : 0u;
        case 4:
            return value * 17;
        case 5:
            return (value << 3) | (value >> 2);
        case 6:
            return (value << 2) | (value >> 4);
        default:
            return value;
    }
}

// A packed RGB layout: shift and width of each channel (alpha width 0: none).
struct Layout {
    int aShift, aBits, rShift, rBits, gShift, gBits, bShift, bBits;
    std::uint32_t unusedBits;  // written as ones
};

// Null for L6V5U5 and DXT1 as well as unknown formats, so callers must deal with those first or
// check the result.
const Layout* FindLayout(D3DFORMAT format) {
    static const Layout a8r8g8b8{24, 8, 16, 8, 8, 8, 0, 8, 0};
    static const Layout x8r8g8b8{0, 0, 16, 8, 8, 8, 0, 8, 0xFF000000u};
    // Same shifts as X8R8G8B8, but no filler bits, as a pixel has just three bytes.
    static const Layout r8g8b8{0, 0, 16, 8, 8, 8, 0, 8, 0};
    static const Layout r5g6b5{0, 0, 11, 5, 5, 6, 0, 5, 0};
    static const Layout x1r5g5b5{0, 0, 10, 5, 5, 5, 0, 5, 0x8000u};
    static const Layout a1r5g5b5{15, 1, 10, 5, 5, 5, 0, 5, 0};
    static const Layout a4r4g4b4{12, 4, 8, 4, 4, 4, 0, 4, 0};
    static const Layout x4r4g4b4{0, 0, 8, 4, 4, 4, 0, 4, 0xF000u};
    switch (format) {
        case D3DFMT_A8R8G8B8:
            return &a8r8g8b8;
        case D3DFMT_X8R8G8B8:
            return &x8r8g8b8;
        case D3DFMT_R8G8B8:
            return &r8g8b8;
        case D3DFMT_R5G6B5:
            return &r5g6b5;
        case D3DFMT_X1R5G5B5:
            return &x1r5g5b5;
        case D3DFMT_A1R5G5B5:
            return &a1r5g5b5;
        case D3DFMT_A4R4G4B4:
            return &a4r4g4b4;
        case D3DFMT_X4R4G4B4:
            return &x4r4g4b4;
        default:
            return nullptr;
    }
}

std::uint32_t Channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

std::uint32_t PackLayout(const Layout& l, std::uint32_t argb) {
    auto put = [](std::uint32_t value8, int shift, int bits) {
        return bits == 0 ? 0u : Narrow(value8, (1u << bits) - 1) << shift;
    };
    std::uint32_t alpha = 0;
    if (l.aBits == 1) {
        // One-bit alpha is a cut at the middle: 127 becomes transparent, 128 opaque.
        alpha = Channel(argb, 24) >= 128 ? 1u << l.aShift : 0u;
    } else {
        alpha = put(Channel(argb, 24), l.aShift, l.aBits);
    }
    return alpha | put(Channel(argb, 16), l.rShift, l.rBits) | put(Channel(argb, 8), l.gShift, l.gBits) |
           put(Channel(argb, 0), l.bShift, l.bBits) | l.unusedBits;
}

std::uint32_t UnpackLayout(const Layout& l, std::uint32_t packed) {
    auto get = [packed](int shift, int bits) { return Widen((packed >> shift) & ((1u << bits) - 1), bits); };
    // Formats without alpha read as opaque. Their filler bits are never looked at, because each
    // channel is masked to its own width.
    std::uint32_t alpha = l.aBits == 0 ? 255u : get(l.aShift, l.aBits);
    return (alpha << 24) | (get(l.rShift, l.rBits) << 16) | (get(l.gShift, l.gBits) << 8) |
           get(l.bShift, l.bBits);
}

// Signed five-bit bump value from an unsigned channel: 0 -> -15, 255 -> +15.
std::uint32_t ToSigned5(std::uint32_t value8) {
    // Thirty steps of 17 span the range, with the middle at zero: 128 gives 1 / 17, which rounds
    // to 0. The mask below keeps the low five bits of the two's complement, so -15 is stored as
    // 17.
    long level = std::lround((2.0 * value8 - 255.0) / 17.0);
    return static_cast<std::uint32_t>(std::clamp(level, -16L, 15L)) & 0x1F;
}

std::uint32_t FromSigned5(std::uint32_t bits5) {
    // Bit 4 is the sign: 17 becomes -15, which maps back to 0.
    int level = (bits5 & 0x10) ? static_cast<int>(bits5) - 32 : static_cast<int>(bits5);
    long value8 = std::lround((17.0 * level + 255.0) / 2.0);
    // Level -16 lies one step below what ToSigned5 yields for an 8-bit channel and comes out as
    // -9, so it needs the clamp. Level 0 reads back as 128.
    return static_cast<std::uint32_t>(std::clamp(value8, 0L, 255L));
}

// Red goes to the low five bits, green to the next five, both signed; blue goes to the top six
// unsigned. Alpha is lost, and UnpackBump returns it as opaque.
std::uint32_t PackBump(std::uint32_t argb) {
    return ToSigned5(Channel(argb, 16)) | (ToSigned5(Channel(argb, 8)) << 5) |
           (Narrow(Channel(argb, 0), 63) << 10);
}

std::uint32_t UnpackBump(std::uint32_t packed) {
    return 0xFF000000u | (FromSigned5(packed & 0x1F) << 16) | (FromSigned5((packed >> 5) & 0x1F) << 8) |
           Widen((packed >> 10) & 0x3F, 6);
}

// `argb` must hold width x height values, row by row. `out` is replaced straight away, which is
// harmless to the input because ConvertImage passes a decoded copy.
ImageStatus EncodeDxt1(std::span<const std::uint32_t> argb, std::uint32_t width, std::uint32_t height,
                       Image& out) {
    if (auto status = Image::Create(D3DFMT_DXT1, width, height, out); status != ImageStatus::Ok) {
        return status;
    }
    std::uint32_t blocksWide = (width + 3) / 4;
    std::span<std::uint8_t> bytes = out.bytes();
    for (std::uint32_t by = 0; by < (height + 3) / 4; ++by) {
        for (std::uint32_t bx = 0; bx < blocksWide; ++bx) {
            Dxt1Pixels pixels{};
            // In an image 6 wide, the second block reads columns 4, 5, 5, 5. A 1x1 level fills its
            // block with the one pixel, so padding adds no foreign colours.
            for (std::uint32_t i = 0; i < 16; ++i) {
                // Blocks hanging over the edge repeat the last row and column.
                std::uint32_t x = std::min(bx * 4 + i % 4, width - 1);
                std::uint32_t y = std::min(by * 4 + i / 4, height - 1);
                pixels[i] = argb[static_cast<std::size_t>(y) * width + x];
            }
            Dxt1Block block = EncodeDxt1Block(pixels);
            std::copy(block.begin(), block.end(),
                      bytes.begin() + (static_cast<std::size_t>(by) * blocksWide + bx) * kDxt1BlockBytes);
        }
    }
    return ImageStatus::Ok;
}

}  // namespace

// Zero means the format cannot be addressed pixel by pixel. DXT1 is among these, so code that
// steps by this value has to branch off for it beforehand.
std::uint32_t ImageBytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            return 4;
        case D3DFMT_R8G8B8:
            return 3;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
        case D3DFMT_L6V5U5:
            return 2;
        default:
            return 0;
    }
}

std::uint32_t PackArgb(D3DFORMAT format, std::uint32_t argb) {
    if (format == D3DFMT_L6V5U5) {
        return PackBump(argb);
    }
    const Layout* layout = FindLayout(format);
    return layout != nullptr ? PackLayout(*layout, argb) : 0u;
}

std::uint32_t UnpackToArgb(D3DFORMAT format, std::uint32_t packed) {
    if (format == D3DFMT_L6V5U5) {
        return UnpackBump(packed);
    }
    const Layout* layout = FindLayout(format);
    return layout != nullptr ? UnpackLayout(*layout, packed) : 0u;
}

std::uint32_t ReadPixelArgb(D3DFORMAT format, std::span<const std::uint8_t> pixel) {
    // A span shorter than the pixel is read as far as it goes, and the missing high bytes count as
    // zero.
    std::uint32_t size =
        std::min<std::uint32_t>(ImageBytesPerPixel(format), static_cast<std::uint32_t>(pixel.size()));
    std::uint32_t packed = 0;
    for (std::uint32_t i = 0; i < size; ++i) {
        // The lowest byte comes first: R5G6B5 bytes 00 F8 form 0xF800, pure red, which unpacks to
        // 0xFFFF0000.
        packed |= static_cast<std::uint32_t>(pixel[i]) << (8 * i);
    }
    return UnpackToArgb(format, packed);
}

void WritePixelArgb(D3DFORMAT format, std::uint32_t argb, std::span<std::uint8_t> pixel) {
    std::uint32_t size =
        std::min<std::uint32_t>(ImageBytesPerPixel(format), static_cast<std::uint32_t>(pixel.size()));
    std::uint32_t packed = PackArgb(format, argb);
    for (std::uint32_t i = 0; i < size; ++i) {
        // Bytes above the pixel size are dropped, so R8G8B8 is stored as blue, green, red.
        pixel[i] = static_cast<std::uint8_t>(packed >> (8 * i));
    }
}

ImageStatus ConvertImage(const Image& source, D3DFORMAT format, Image& out) {
    if (source.empty() || !IsImageFormat(format)) {
        return ImageStatus::InvalidArgument;
    }
    // Copies the bytes as they are; a round trip through ARGB would compress DXT1 a second time
    // and could lose detail.
    if (source.format() == format) {
        out = source;
        return ImageStatus::Ok;
    }
    // The pixels are now independent of `source`, so `out` may be the same object.
    std::vector<std::uint32_t> argb = source.ToArgb();
    if (format == D3DFMT_DXT1) {
        return EncodeDxt1(argb, source.width(), source.height(), out);
    }
    Image converted;
    if (auto status = Image::Create(format, source.width(), source.height(), converted);
        status != ImageStatus::Ok) {
        return status;
    }
    std::uint32_t step = ImageBytesPerPixel(format);
    std::span<std::uint8_t> bytes = converted.bytes();
    for (std::size_t i = 0; i < argb.size(); ++i) {
        WritePixelArgb(format, argb[i], bytes.subspan(i * step, step));
    }
    out = std::move(converted);
    return ImageStatus::Ok;
}

}  // namespace platform
