/*
 * Recognises an image file by its leading bytes, decodes it and shapes the result into a texture;
 * in the other direction it encodes an image as PNG. DDS input goes to its own reader, while PNG
 * and JPG are decoded to RGBA bytes and become a texture of one level. Loading starts from that
 * texture and takes the cheapest route the options allow: hand it on, copy its levels, or resize
 * the top level and rebuild the chain. Loading and encoding build their results in locals, so a
 * failure there leaves the caller's output as it was.
 */
#include "platform/gfx/ImageFile.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/base/AtomicFile.h"
#include "platform/gfx/DdsFile.h"
#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageDecoders.h"

namespace platform {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kJpgSignature[] = {0xFF, 0xD8, 0xFF};

bool StartsWith(std::span<const std::uint8_t> file, std::span<const std::uint8_t> prefix) {
    // The size test has to come first: std::equal takes its length from the prefix alone and would
    // read past the end of a shorter file.
    return file.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), file.begin());
}

bool IsDds(std::span<const std::uint8_t> file) {
    return file.size() >= 4 && file[0] == 'D' && file[1] == 'D' && file[2] == 'S' && file[3] == ' ';
}

// PNG or JPG header, checked against our limits.
ImageStatus ReadPictureInfo(std::span<const std::uint8_t> file, ImageFileFormat fileFormat, ImageInfo& info) {
    RgbaPicture header;
    // Anything other than Png is handed to the JPG decoder, so callers must have dealt with DDS
    // before.
    ImageStatus status =
        fileFormat == ImageFileFormat::Png ? DecodePng(file, true, header) : DecodeJpeg(file, true, header);
    if (status != ImageStatus::Ok) {
        return status;
    }
    info =
        ImageInfo{header.width,           header.height, 1, header.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                  TextureKind::Texture2D, fileFormat};
    return ImageStatus::Ok;
}

// Expects the info that ReadPictureInfo gave for the same bytes. The file is decoded again from
// its start, as the header pass keeps no decoder state.
ImageStatus DecodePicture(std::span<const std::uint8_t> file, const ImageInfo& info, Image& out) {
    RgbaPicture picture;
    ImageStatus status = info.fileFormat == ImageFileFormat::Png ? DecodePng(file, false, picture)
                                                                 : DecodeJpeg(file, false, picture);
    if (status != ImageStatus::Ok) {
        return status;
    }
    // The loop below takes its pixel count from info but reads from picture, so differing sizes
    // would run past the decoded bytes.
    if (picture.width != info.width || picture.height != info.height) {
        return ImageStatus::DecodeFailed;
    }
    // R, G, B, A bytes to the B, G, R, A of A8R8G8B8 (X8R8G8B8 has the same
    // bytes when every alpha is 255).
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(info.width) * info.height);
    bool opaque = true;
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = picture.rgba.data() + i * 4;
        // The bytes 11 22 33 FF (hex, in R, G, B, A order) become 0xFF112233.
        argb[i] = static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[0]) << 16 |
                  static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        opaque = opaque && p[3] == 0xFF;
    }
    picture.rgba = {};
    Image image;
    if (auto status = Image::FromArgb(info.width, info.height, argb, image); status != ImageStatus::Ok) {
        return status;
    }
    // A file without an alpha channel is X8R8G8B8, as its header says, unless
    // a transparent colour key gave some pixels alpha after all.
    if (info.format == D3DFMT_X8R8G8B8 && opaque) {
        return ConvertImage(image, D3DFMT_X8R8G8B8, out);
    }
    out = std::move(image);
    return ImageStatus::Ok;
}

// Sets format only when it returns Ok; the callers' initial value is never used otherwise.
ImageStatus Sniff(std::span<const std::uint8_t> file, ImageFileFormat& format) {
    if (file.empty()) {
        return ImageStatus::EmptyInput;
    }
    if (IsDds(file)) {
        format = ImageFileFormat::Dds;
    } else if (StartsWith(file, kPngSignature)) {
        format = ImageFileFormat::Png;
    } else if (StartsWith(file, kJpgSignature)) {
        format = ImageFileFormat::Jpg;
    } else {
        return ImageStatus::UnknownFileType;
    }
    return ImageStatus::Ok;
}

// Copies the first `levels` levels of a face of `from` into face `toFace` of `to`.
void CopyLevels(const TextureImage& from, std::uint32_t fromFace, TextureImage& to, std::uint32_t toFace) {
    // The target's level count drives the loop, so the source needs at least as many levels, with
    // the same sizes and format. LoadTextureImage guarantees this through keepLevels.
    for (std::uint32_t level = 0; level < to.levelCount(); ++level) {
        std::span<const std::uint8_t> source = from.surface(fromFace, level)->bytes();
        std::span<std::uint8_t> target = to.surface(toFace, level)->bytes();
        std::copy(source.begin(), source.end(), target.begin());
    }
}

// Resizes a face's largest level, rebuilds its chain and converts every level.
ImageStatus RebuildLevels(const TextureImage& from, std::uint32_t fromFace, const TextureLoadOptions& options,
                          TextureImage& to, std::uint32_t toFace) {
    // Resizing and filtering happen in A8R8G8B8, and the target format is applied once per level
    // at the end. Smaller levels are thus computed from full 8-bit channels and not from pixels
    // already rounded or block-compressed.
    Image top;
    if (auto status = ConvertImage(*from.surface(fromFace, 0), D3DFMT_A8R8G8B8, top);
        status != ImageStatus::Ok) {
        return status;
    }
    Image sized;
    if (auto status = ResizeImage(top, to.width(), to.height(), options.filter, sized);
        status != ImageStatus::Ok) {
        return status;
    }
    std::vector<Image> chain;
    if (auto status = GenerateMipChain(sized, to.levelCount(), options.mipFilter, chain);
        status != ImageStatus::Ok) {
        return status;
    }
    for (std::uint32_t level = 0; level < to.levelCount(); ++level) {
        Image converted;
        if (auto status = ConvertImage(chain[level], to.format(), converted); status != ImageStatus::Ok) {
            return status;
        }
        *to.surface(toFace, level) = std::move(converted);
    }
    return ImageStatus::Ok;
}

}  // namespace

// Both decoders call this between reading the header and reserving pixels. The sides are tested
// before the product, so oversized sides are turned away without being multiplied.
ImageStatus CheckImageSize(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) {
        return ImageStatus::BadHeader;
    }
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        return ImageStatus::TooLarge;
    }
    return ImageStatus::Ok;
}

ImageStatus ReadImageInfo(std::span<const std::uint8_t> file, ImageInfo& info) {
    ImageFileFormat format = ImageFileFormat::Png;
    if (auto status = Sniff(file, format); status != ImageStatus::Ok) {
        return status;
    }
    if (format == ImageFileFormat::Dds) {
        return ReadDdsInfo(file, info);
    }
    return ReadPictureInfo(file, format, info);
}

ImageStatus ReadTextureFile(std::span<const std::uint8_t> file, TextureImage& out) {
    ImageFileFormat format = ImageFileFormat::Png;
    if (auto status = Sniff(file, format); status != ImageStatus::Ok) {
        return status;
    }
    if (format == ImageFileFormat::Dds) {
        return ReadDds(file, out);
    }
    // Two passes over the file: the first settles size and format from the header, the second
    // decodes the pixels and is checked against the first.
    ImageInfo info;
    if (auto status = ReadPictureInfo(file, format, info); status != ImageStatus::Ok) {
        return status;
    }
    Image image;
    if (auto status = DecodePicture(file, info, image); status != ImageStatus::Ok) {
        return status;
    }
    std::vector<Image> levels;
    levels.push_back(std::move(image));
    return TextureImage::FromLevels(std::move(levels), out);
}

ImageStatus LoadTextureImage(std::span<const std::uint8_t> file, const TextureLoadOptions& options,
                             TextureImage& out) {
    TextureImage source;
    if (auto status = ReadTextureFile(file, source); status != ImageStatus::Ok) {
        return status;
    }
    bool cube = options.kind == TextureKind::CubeMap;
    // Only this direction is refused. A cube file loaded as a 2D texture passes, and its first
    // face is used.
    if (cube && source.kind() != TextureKind::CubeMap) {
        return ImageStatus::UnsupportedFormat;
    }
    // Each side falls back on its own: asking only for a width keeps the file's height, without
    // preserving the proportions.
    std::uint32_t width = options.width != 0 ? options.width : source.width();
    std::uint32_t height = options.height != 0 ? options.height : source.height();
    D3DFORMAT format = options.format != D3DFMT_UNKNOWN ? options.format : source.format();
    if (!IsImageFormat(format)) {
        return ImageStatus::UnsupportedFormat;
    }
    if (cube && width != height) {
        return ImageStatus::InvalidArgument;
    }
    std::uint32_t full = ImageFullChainLength(width, height);
    // A request beyond the full chain is cut to it: with a full chain of 9 levels, both 0 and 12
    // give 9.
    std::uint32_t levels = options.levels == 0 ? full : std::min(options.levels, full);

    // Needs the file to hold enough levels as well. A PNG has one, so asking for a full chain
    // rebuilds it even at unchanged size and format, unless the picture is so small that one level
    // is the full chain.
    bool keepLevels = width == source.width() && height == source.height() && format == source.format() &&
                      levels <= source.levelCount();
    // The file's own levels as they are: handed on, not copied into a second texture.
    if (keepLevels && options.kind == source.kind() && source.KeepLevels(levels)) {
        out = std::move(source);
        return ImageStatus::Ok;
    }
    TextureImage texture;
    if (auto status = TextureImage::Create(options.kind, format, width, height, levels, texture);
        status != ImageStatus::Ok) {
        return status;
    }
    // Source and target use the same face number. This holds because a cube target was only
    // accepted with a cube source, and a 2D target reads face 0.
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        if (keepLevels) {
            CopyLevels(source, face, texture, face);
        } else if (auto status = RebuildLevels(source, face, options, texture, face);
                   status != ImageStatus::Ok) {
            return status;
        }
    }
    out = std::move(texture);
    return ImageStatus::Ok;
}

ImageStatus EncodePng(const Image& image, std::vector<std::uint8_t>& out) {
    if (image.empty()) {
        return ImageStatus::InvalidArgument;
    }
    // Going through ARGB lets one path serve every source format, block-compressed ones included.
    std::vector<std::uint32_t> argb = image.ToArgb();
    std::vector<std::uint8_t> rgba(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        rgba[i * 4 + 0] = static_cast<std::uint8_t>(argb[i] >> 16);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(argb[i] >> 8);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>(argb[i]);
        rgba[i * 4 + 3] = static_cast<std::uint8_t>(argb[i] >> 24);
    }
    // Collected locally and moved to out only after the writer succeeds, so a failed encode leaves
    // the caller's vector untouched.
    std::vector<std::uint8_t> png;
    // Captures nothing, so it converts to the plain function pointer stb expects; the target
    // vector arrives through the context pointer. Appending keeps the result right however many
    // pieces the data comes in.
    auto append = [](void* context, void* data, int size) {
        auto* sink = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        sink->insert(sink->end(), bytes, bytes + size);
    };
    int channels = ImageFormatHasAlpha(image.format()) ? 4 : 3;
    if (channels == 3) {
        // Pack to R, G, B in place: each write lands at or before its read.
        for (std::size_t i = 0; i < argb.size(); ++i) {
            // Source and target overlap for the first pixels, which memcpy does not allow: pixel 1
            // moves from bytes 4..6 to bytes 3..5.
            std::memmove(&rgba[i * 3], &rgba[i * 4], 3);
        }
    }
    // The last argument is the row stride in bytes and must match the packing above: 3 or 4 bytes
    // per pixel with no padding. After packing to 3 channels the tail of rgba is simply not read.
    if (!stbi_write_png_to_func(append, &png, static_cast<int>(image.width()),
                                static_cast<int>(image.height()), channels, rgba.data(),
                                static_cast<int>(image.width()) * channels)) {
        return ImageStatus::EncodeFailed;
    }
    out = std::move(png);
    return ImageStatus::Ok;
}

ImageStatus WritePngFile(const std::string& path, const Image& image) {
    // The PNG is complete in memory before the path is touched, so an encoding error never reaches
    // the disk.
    std::vector<std::uint8_t> png;
    if (auto status = EncodePng(image, png); status != ImageStatus::Ok) {
        return status;
    }
    // The length is passed explicitly because PNG data contains zero bytes. The view only borrows
    // from png, which must stay alive and unchanged until Replace returns.
    std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    // A result that tests true means failure here, the reverse of a success flag.
    if (AtomicFileWriter::Replace(path, bytes)) {
        return ImageStatus::WriteFailed;
    }
    return ImageStatus::Ok;
}

}  // namespace platform
