/*
 * Reads and writes DDS images, using one table that ties formats to their header description.
 * ReadDdsInfo and ReadDds share ParseHeader, which checks the header against the file's length and
 * yields an ImageInfo and the offset of the first pixel byte. ReadDds then creates a texture from
 * that and fills it surface by surface, and WriteDds emits surfaces in the same order. Caller
 * outputs are assigned only after everything has succeeded, so a failed call leaves them
 * untouched.
 */
#include "platform/gfx/DdsFile.h"

#include <algorithm>

#include "platform/base/ByteReader.h"
#include "platform/base/ByteWriter.h"

namespace platform {

namespace {

// How each image format is described in a DDS pixel-format block.
struct PixelFormat {
    D3DFORMAT format;
    std::uint32_t flags;
    std::uint32_t fourCC;
    std::uint32_t bitCount;
    std::uint32_t redMask, greenMask, blueMask, alphaMask;
};

// Searched by format when writing and by flags, bit count and masks when reading, so no two mask
// rows may agree in all of those. X8R8G8B8 and R8G8B8 differ only in bit count. The DXT1 row
// serves writing alone, because FormatOf settles four-character codes before it reaches the table.
constexpr PixelFormat kPixelFormats[] = {
    {D3DFMT_A8R8G8B8, dds::kPfRgb | dds::kPfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, dds::kPfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R8G8B8, dds::kPfRgb, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, dds::kPfRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, dds::kPfRgb | dds::kPfAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_X1R5G5B5, dds::kPfRgb, 0, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {D3DFMT_A4R4G4B4, dds::kPfRgb | dds::kPfAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {D3DFMT_X4R4G4B4, dds::kPfRgb, 0, 16, 0xF00, 0xF0, 0xF, 0},
    // U, V and L masks sit where red, green and blue do.
    {D3DFMT_L6V5U5, dds::kPfBumpLuminance, 0, 16, 0x1F, 0x3E0, 0xFC00, 0},
    {D3DFMT_DXT1, dds::kPfFourCC, D3DFMT_DXT1, 0, 0, 0, 0, 0},
};

// Null for a format with no row, which WriteDds turns into InvalidArgument.
const PixelFormat* DescribeFormat(D3DFORMAT format) {
    for (const PixelFormat& pf : kPixelFormats) {
        if (pf.format == format) {
            return &pf;
        }
    }
    return nullptr;
}

// Matches a header's pixel description exactly, with no nearest fit: 16 bits with masks 0xF800,
// 0x7E0 and 0x1F give R5G6B5, while an unlisted channel order gives D3DFMT_UNKNOWN.
D3DFORMAT FormatOf(std::uint32_t flags, std::uint32_t fourCC, std::uint32_t bitCount, std::uint32_t r,
                   std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (flags & dds::kPfFourCC) {
        // Formats without a mask description are stored under their number.
        auto format = static_cast<D3DFORMAT>(fourCC);
        // The code comes straight from the file and may be any 32-bit value, hence the test before
        // it is used as a format.
        return IsImageFormat(format) ? format : D3DFMT_UNKNOWN;
    }
    std::uint32_t kind = flags & (dds::kPfRgb | dds::kPfBumpLuminance);
    // The alpha mask counts only when the flag announces it, so a stray 0x8000 beside the 0x7C00,
    // 0x3E0, 0x1F masks still reads as X1R5G5B5.
    std::uint32_t alpha = (flags & dds::kPfAlphaPixels) ? a : 0;
    for (const PixelFormat& pf : kPixelFormats) {
        // Without the kind != 0 test, a header with neither flag and all-zero masks and bit count
        // would match the DXT1 row.
        if ((pf.flags & (dds::kPfRgb | dds::kPfBumpLuminance)) == kind && kind != 0 &&
            pf.bitCount == bitCount && pf.redMask == r && pf.greenMask == g && pf.blueMask == b &&
            pf.alphaMask == alpha) {
            return pf.format;
        }
    }
    return D3DFMT_UNKNOWN;
}

struct Header {
    ImageInfo info;
    std::size_t dataOffset = 0;
};

// Fills header only on Ok. The checks run from cheap to dependent: size limits come before the
// format lookup, and the level count is bounded before it drives the size loop.
ImageStatus ParseHeader(std::span<const std::uint8_t> file, Header& header) {
    if (file.empty()) {
        return ImageStatus::EmptyInput;
    }
    ByteReader reader(file);
    std::uint32_t magic = reader.u32();
    if (!reader.ok()) {
        return ImageStatus::Truncated;
    }
    if (magic != kDdsMagic) {
        return ImageStatus::UnknownFileType;
    }
    if (!reader.has(kDdsHeaderBytes)) {
        return ImageStatus::Truncated;
    }
    std::uint32_t size = reader.u32();
    std::uint32_t flags = reader.u32();
    std::uint32_t height = reader.u32();
    std::uint32_t width = reader.u32();
    reader.u32();  // pitch or linear size: recomputed, many writers get it wrong
    std::uint32_t depth = reader.u32();
    std::uint32_t mipMapCount = reader.u32();
    // Reserved words. Seven fields (28 bytes), these 44, the 32-byte pixel format and the last 20
    // make up the 124-byte header, so the reader must end at offset 128.
    reader.skip(11 * 4);
    std::uint32_t pfSize = reader.u32();
    std::uint32_t pfFlags = reader.u32();
    std::uint32_t fourCC = reader.u32();
    std::uint32_t bitCount = reader.u32();
    std::uint32_t redMask = reader.u32();
    std::uint32_t greenMask = reader.u32();
    std::uint32_t blueMask = reader.u32();
    std::uint32_t alphaMask = reader.u32();
    std::uint32_t caps = reader.u32();
    std::uint32_t caps2 = reader.u32();
    reader.skip(3 * 4);
    if (!reader.ok()) {
        return ImageStatus::Truncated;
    }
    if (size != kDdsHeaderBytes || pfSize != kDdsPixelFormatBytes || width == 0 || height == 0) {
        return ImageStatus::BadHeader;
    }
    // The product is taken in 64 bits so that it cannot wrap and slip under the pixel limit.
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<std::uint64_t>(width) * height > kMaxImagePixels) {
        return ImageStatus::TooLarge;
    }
    // A depth of 0 or 1 is accepted as a flat image even when the depth flag is set.
    if ((caps2 & dds::kCaps2Volume) || ((flags & dds::kDepth) && depth > 1)) {
        return ImageStatus::UnsupportedFormat;
    }
    D3DFORMAT format = FormatOf(pfFlags, fourCC, bitCount, redMask, greenMask, blueMask, alphaMask);
    if (format == D3DFMT_UNKNOWN) {
        return ImageStatus::UnsupportedFormat;
    }
    std::uint32_t levels = 1;
    // Either mark is enough to trust the count, and a count of 0 then means one level. With
    // neither mark the count is ignored.
    if ((flags & dds::kMipMapCount) || (caps & dds::kCapsMipMap)) {
        levels = std::max(1u, mipMapCount);
    }
    if (levels > ImageFullChainLength(width, height)) {
        return ImageStatus::BadHeader;
    }
    TextureKind kind = TextureKind::Texture2D;
    if (caps2 & dds::kCaps2CubeMap) {
        if ((caps2 & dds::kCaps2AllFaces) != dds::kCaps2AllFaces) {
            return ImageStatus::UnsupportedFormat;  // a cube map with faces missing
        }
        if (width != height) {
            return ImageStatus::BadHeader;
        }
        kind = TextureKind::CubeMap;
    }

    // Sums one face's levels, halving each side but never below 1, then multiplies by the faces. A
    // 4x4 A8R8G8B8 cube map with three levels needs 64 + 16 + 4 = 84 bytes a face, 504 in all.
    // Extra bytes after the data are tolerated.
    std::uint64_t dataBytes = 0;
    for (std::uint32_t level = 0; level < levels; ++level) {
        dataBytes += ImageSurfaceBytes(format, std::max(1u, width >> level), std::max(1u, height >> level));
    }
    dataBytes *= kind == TextureKind::CubeMap ? 6 : 1;
    if (dataBytes > reader.remaining()) {
        return ImageStatus::Truncated;
    }
    header.info = ImageInfo{width, height, levels, format, kind, ImageFileFormat::Dds};
    header.dataOffset = reader.position();
    return ImageStatus::Ok;
}

}  // namespace

ImageStatus ReadDdsInfo(std::span<const std::uint8_t> file, ImageInfo& info) {
    Header header;
    if (auto status = ParseHeader(file, header); status != ImageStatus::Ok) {
        return status;
    }
    info = header.info;
    return ImageStatus::Ok;
}

ImageStatus ReadDds(std::span<const std::uint8_t> file, TextureImage& out) {
    Header header;
    if (auto status = ParseHeader(file, header); status != ImageStatus::Ok) {
        return status;
    }
    const ImageInfo& info = header.info;
    TextureImage texture;
    if (auto status =
            TextureImage::Create(info.kind, info.format, info.width, info.height, info.levels, texture);
        status != ImageStatus::Ok) {
        return status;
    }
    // ParseHeader has checked that every surface lies inside the file.
    ByteReader reader(file);
    // ParseHeader's reader was local to it, so this new one must jump past the magic and header.
    reader.seek(header.dataOffset);
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < texture.levelCount(); ++level) {
            std::span<std::uint8_t> bytes = texture.surface(face, level)->bytes();
            if (!reader.bytes(bytes.data(), bytes.size())) {
                return ImageStatus::Truncated;
            }
        }
    }
    out = std::move(texture);
    return ImageStatus::Ok;
}

ImageStatus WriteDds(const TextureImage& texture, std::vector<std::uint8_t>& out) {
    const PixelFormat* pf = DescribeFormat(texture.format());
    if (texture.empty() || pf == nullptr) {
        return ImageStatus::InvalidArgument;
    }
    bool compressed = texture.format() == D3DFMT_DXT1;
    bool mipmapped = texture.levelCount() > 1;
    bool cube = texture.kind() == TextureKind::CubeMap;

    // The size field's meaning follows the format: bytes of the whole top surface for DXT1, bytes
    // of one row otherwise. The flag here and the pitch value below must make the same choice.
    std::uint32_t flags = dds::kCaps | dds::kHeight | dds::kWidth | dds::kPixelFormat |
                          (compressed ? dds::kLinearSize : dds::kPitch) | (mipmapped ? dds::kMipMapCount : 0);
    // The complex bit marks a file with more than one surface, whether from mip levels or cube
    // faces.
    std::uint32_t caps =
        dds::kCapsTexture | (mipmapped ? dds::kCapsMipMap : 0) | (mipmapped || cube ? dds::kCapsComplex : 0);
    std::uint32_t caps2 = cube ? dds::kCaps2CubeMap | dds::kCaps2AllFaces : 0;
    std::uint64_t pitch = compressed ? ImageSurfaceBytes(texture.format(), texture.width(), texture.height())
                                     : ImageRowBytes(texture.format(), texture.width());

    ByteWriter writer;
    writer.u32(kDdsMagic);
    writer.u32(kDdsHeaderBytes);
    writer.u32(flags);
    writer.u32(texture.height());
    writer.u32(texture.width());
    writer.u32(static_cast<std::uint32_t>(pitch));
    writer.u32(0);  // depth
    writer.u32(texture.levelCount());
    // Zeros fill the reserved words that ParseHeader skips; the counts must stay equal or the
    // later fields shift.
    writer.zeros(11 * 4);
    writer.u32(kDdsPixelFormatBytes);
    writer.u32(pf->flags);
    writer.u32(pf->fourCC);
    writer.u32(pf->bitCount);
    writer.u32(pf->redMask);
    writer.u32(pf->greenMask);
    writer.u32(pf->blueMask);
    writer.u32(pf->alphaMask);
    writer.u32(caps);
    writer.u32(caps2);
    writer.zeros(3 * 4);
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < texture.levelCount(); ++level) {
            writer.bytes(texture.surface(face, level)->bytes());
        }
    }
    // Writes are not checked one by one; a failure in any of them is picked up here, before out is
    // replaced.
    if (!writer.ok()) {
        return ImageStatus::EncodeFailed;
    }
    out = writer.take();
    return ImageStatus::Ok;
}

}  // namespace platform
