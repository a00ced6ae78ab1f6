/*
 * Holds pixel surfaces and the faces and mip levels built from them, with the size arithmetic both
 * need. Image::Create checks format and limits before it allocates, and FromArgb and
 * TextureImage::Create both go through it. Pixels are read back as 0xAARRGGBB, per pixel or per
 * surface, with DXT1 decoded by block and the other formats by ReadPixelArgb. TextureImage keeps
 * its surfaces in one vector, face by face, and KeepLevels and surface() depend on that order. The
 * factory functions build a local object and move it to `out` last, so a failure leaves `out` as
 * it was.
 */
#include "platform/gfx/Image.h"

#include <algorithm>
#include <utility>

#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageDxt1.h"

namespace platform {

const char* ImageStatusName(ImageStatus status) {
    switch (status) {
        case ImageStatus::Ok:
            return "ok";
        case ImageStatus::EmptyInput:
            return "empty input";
        case ImageStatus::UnknownFileType:
            return "unknown file type";
        case ImageStatus::Truncated:
            return "truncated";
        case ImageStatus::BadHeader:
            return "bad header";
        case ImageStatus::UnsupportedFormat:
            return "unsupported format";
        case ImageStatus::TooLarge:
            return "too large";
        case ImageStatus::DecodeFailed:
            return "decode failed";
        case ImageStatus::EncodeFailed:
            return "encode failed";
        case ImageStatus::InvalidArgument:
            return "invalid argument";
        case ImageStatus::WriteFailed:
            return "write failed";
    }
    // Reached for a value outside the enumerators, such as one cast from an integer.
    return "unknown status";
}

bool IsImageFormat(D3DFORMAT format) {
    // DXT1 is named separately because it has no whole number of bytes per pixel and
    // ImageBytesPerPixel returns 0 for it.
    return format == D3DFMT_DXT1 || ImageBytesPerPixel(format) != 0;
}

bool ImageFormatHasAlpha(D3DFORMAT format) {
    return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4 ||
           format == D3DFMT_DXT1;
}

std::uint32_t ImageRowBytes(D3DFORMAT format, std::uint32_t width) {
    if (format == D3DFMT_DXT1) {
        // Rounds up to whole blocks: a width of 5 needs two.
        return ((width + 3) / 4) * kDxt1BlockBytes;
    }
    return ImageBytesPerPixel(format) * width;
}

std::uint64_t ImageSurfaceBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height) {
    // The height is widened before 3 is added, so the sum cannot wrap; the product below is 64-bit
    // as well.
    std::uint64_t rows = format == D3DFMT_DXT1 ? (static_cast<std::uint64_t>(height) + 3) / 4 : height;
    return rows * ImageRowBytes(format, width);
}

// Halves the longer side until it reaches 1, rounding down: 5 goes to 2, then 1, which makes three
// levels. The shorter side does not matter, as it stays at 1 once it gets there.
std::uint32_t ImageFullChainLength(std::uint32_t width, std::uint32_t height) {
    std::uint32_t longest = std::max(width, height);
    std::uint32_t levels = 1;
    while (longest > 1) {
        longest >>= 1;
        ++levels;
    }
    return levels;
}

ImageStatus Image::Create(D3DFORMAT format, std::uint32_t width, std::uint32_t height, Image& out) {
    if (!IsImageFormat(format) || width == 0 || height == 0) {
        return ImageStatus::InvalidArgument;
    }
    // Both tests are needed: 16384 x 16384 passes the side limit but exceeds the pixel limit,
    // while 8192 x 8192 meets it exactly. The product is taken in 64 bits so that huge sides
    // cannot wrap to a small count.
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<std::uint64_t>(width) * height > kMaxImagePixels) {
        return ImageStatus::TooLarge;
    }
    Image image;
    image.format_ = format;
    image.width_ = width;
    image.height_ = height;
    image.bytes_.assign(ImageSurfaceBytes(format, width, height), 0);
    out = std::move(image);
    return ImageStatus::Ok;
}

ImageStatus Image::FromArgb(std::uint32_t width, std::uint32_t height, std::span<const std::uint32_t> pixels,
                            Image& out) {
    // Guarantees one value per pixel, so the loop below stays inside both arrays. An empty span
    // with a zero side passes here and is refused by Create.
    if (pixels.size() != static_cast<std::uint64_t>(width) * height) {
        return ImageStatus::InvalidArgument;
    }
    Image image;
    if (auto status = Create(D3DFMT_A8R8G8B8, width, height, image); status != ImageStatus::Ok) {
        return status;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        WritePixelArgb(D3DFMT_A8R8G8B8, pixels[i], std::span<std::uint8_t>(image.bytes_).subspan(i * 4, 4));
    }
    out = std::move(image);
    return ImageStatus::Ok;
}

// For DXT1 every call decodes a whole block to return one pixel, so ToArgb is the cheaper way to
// read a full surface.
std::uint32_t Image::ArgbAt(std::uint32_t x, std::uint32_t y) const {
    if (x >= width_ || y >= height_) {
        return 0;
    }
    if (format_ == D3DFMT_DXT1) {
        // Finds the block, then the pixel in it. In an 8 pixel wide surface, (5, 6) lies in block
        // column 1 of block row 1, at index 2 * 4 + 1 = 9.
        std::size_t offset = static_cast<std::size_t>(y / 4) * rowBytes() + (x / 4) * kDxt1BlockBytes;
        std::span<const std::uint8_t, kDxt1BlockBytes> block(bytes_.data() + offset, kDxt1BlockBytes);
        return DecodeDxt1Block(block)[(y % 4) * 4 + x % 4];
    }
    std::uint32_t step = ImageBytesPerPixel(format_);
    std::size_t offset = static_cast<std::size_t>(y) * rowBytes() + static_cast<std::size_t>(x) * step;
    return ReadPixelArgb(format_, std::span<const std::uint8_t>(bytes_).subspan(offset, step));
}

std::vector<std::uint32_t> Image::ToArgb() const {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
    if (format_ == D3DFMT_DXT1) {
        std::uint32_t blocksWide = (width_ + 3) / 4;
        for (std::uint32_t by = 0; by < (height_ + 3) / 4; ++by) {
            for (std::uint32_t bx = 0; bx < blocksWide; ++bx) {
                std::size_t offset = (static_cast<std::size_t>(by) * blocksWide + bx) * kDxt1BlockBytes;
                Dxt1Pixels block = DecodeDxt1Block(
                    std::span<const std::uint8_t, kDxt1BlockBytes>(bytes_.data() + offset, kDxt1BlockBytes));
                for (std::uint32_t i = 0; i < 16; ++i) {
                    std::uint32_t x = bx * 4 + i % 4;
                    std::uint32_t y = by * 4 + i / 4;
                    // Blocks at the right and bottom edges may reach past the surface: at width 6
                    // the second block covers columns 4 to 7, and 6 and 7 are dropped.
                    if (x < width_ && y < height_) {
                        pixels[static_cast<std::size_t>(y) * width_ + x] = block[i];
                    }
                }
            }
        }
        return pixels;
    }
    std::uint32_t step = ImageBytesPerPixel(format_);
    std::span<const std::uint8_t> bytes(bytes_);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = ReadPixelArgb(format_, bytes.subspan(i * step, step));
    }
    return pixels;
}

ImageStatus TextureImage::Create(TextureKind kind, D3DFORMAT format, std::uint32_t width,
                                 std::uint32_t height, std::uint32_t levels, TextureImage& out) {
    // Cube faces are square, so a mismatch is refused before any surface is allocated.
    if (kind == TextureKind::CubeMap && width != height) {
        return ImageStatus::InvalidArgument;
    }
    if (levels == 0 || levels > ImageFullChainLength(width, height)) {
        return ImageStatus::InvalidArgument;
    }
    TextureImage texture;
    texture.kind_ = kind;
    texture.format_ = format;
    texture.width_ = width;
    texture.height_ = height;
    texture.levels_ = levels;
    // faceCount() reads `kind_`, which therefore has to be set above. Pushing all levels of one
    // face before the next gives the order surface() indexes by.
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < levels; ++level) {
            Image surface;
            auto status =
                Image::Create(format, std::max(1u, width >> level), std::max(1u, height >> level), surface);
            if (status != ImageStatus::Ok) {
                return status;
            }
            texture.surfaces_.push_back(std::move(surface));
        }
    }
    out = std::move(texture);
    return ImageStatus::Ok;
}

// Takes the vector by value and moves the surfaces into the texture, so a caller that moves its
// levels in avoids copying pixels.
ImageStatus TextureImage::FromLevels(std::vector<Image> levels, TextureImage& out) {
    if (levels.empty() || levels[0].empty()) {
        return ImageStatus::InvalidArgument;
    }
    const Image& top = levels[0];
    if (levels.size() > ImageFullChainLength(top.width(), top.height())) {
        return ImageStatus::InvalidArgument;
    }
    for (std::uint32_t level = 0; level < levels.size(); ++level) {
        const Image& image = levels[level];
        // A default-constructed image further down the chain fails here too, since its width is 0
        // and the expected one is at least 1.
        if (image.format() != top.format() || image.width() != std::max(1u, top.width() >> level) ||
            image.height() != std::max(1u, top.height() >> level)) {
            return ImageStatus::InvalidArgument;
        }
    }
    TextureImage texture;
    texture.kind_ = TextureKind::Texture2D;
    texture.format_ = top.format();
    texture.width_ = top.width();
    texture.height_ = top.height();
    // The count is read before the vector is moved from on the next line.
    texture.levels_ = static_cast<std::uint32_t>(levels.size());
    texture.surfaces_ = std::move(levels);
    out = std::move(texture);
    return ImageStatus::Ok;
}

// When levels are dropped the surface vector is replaced, so pointers obtained from surface()
// before the call no longer hold.
bool TextureImage::KeepLevels(std::uint32_t levels) {
    if (levels == 0 || levels > levels_) {
        return false;
    }
    if (levels == levels_) {
        return true;
    }
    std::vector<Image> kept;
    kept.reserve(std::size_t{faceCount()} * levels);
    for (std::uint32_t face = 0; face < faceCount(); ++face) {
        for (std::uint32_t level = 0; level < levels; ++level) {
            // Reads with the old level count as the stride, so `levels_` may change only after the
            // loop. Cutting a cube from 9 levels to 3 moves face 2, level 1 from index 19 to index
            // 7.
            kept.push_back(std::move(surfaces_[std::size_t{face} * levels_ + level]));
        }
    }
    surfaces_ = std::move(kept);
    levels_ = levels;
    return true;
}

const Image* TextureImage::surface(std::uint32_t face, std::uint32_t level) const {
    if (face >= faceCount() || level >= levels_) {
        return nullptr;
    }
    return &surfaces_[static_cast<std::size_t>(face) * levels_ + level];
}

Image* TextureImage::surface(std::uint32_t face, std::uint32_t level) {
    // as_const selects the const overload, where a plain call would recurse. Casting const away is
    // legitimate because this object is not const here.
    return const_cast<Image*>(std::as_const(*this).surface(face, level));
}

}  // namespace platform
