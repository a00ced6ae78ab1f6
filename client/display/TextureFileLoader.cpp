/*
 * Moves images between encoded bytes and Direct3D textures or surfaces. The create functions
 * decode into a TextureImage, make a texture with that image's size, level count and format, and
 * copy each level through a lock. The save functions run the other way, reading the levels back,
 * encoding them as DDS in memory and then replacing the file. LoadSurfaceFromFile copies a
 * rectangle of an image file into an existing surface. Image errors are turned into HRESULT values
 * by ResultOf, and a caller's texture pointer is assigned only after everything has succeeded.
 */
#include "client/display/TextureFileLoader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/WholeFile.h"
#include "platform/gfx/DdsFile.h"
#include "platform/gfx/ImageConvert.h"
#include "platform/gfx/ImageFile.h"

namespace client {

using namespace platform;

namespace {

// Image files are small; a larger one is refused before it is read.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

// Statuses not named here, such as DecodeFailed, all come out as invalid data, so a new status
// needs its own case if callers have to tell it apart.
HRESULT ResultOf(ImageStatus status) {
    switch (status) {
        case ImageStatus::Ok:
            return D3D_OK;
        case ImageStatus::TooLarge:
            return E_OUTOFMEMORY;
        case ImageStatus::InvalidArgument:
            return D3DERR_INVALIDCALL;
        case ImageStatus::WriteFailed:
            return E_FAIL;
        default:
            return D3DXERR_INVALIDDATA;
    }
}

// Rows of an image surface: pixel rows, or rows of 4x4 blocks.
std::uint32_t RowCount(const Image& image) {
    // An image without row bytes has zero rows, which avoids a division by zero. A 64 by 64 image
    // in 8-byte blocks has 128 bytes per row and 2048 in all, so 16 rows.
    const std::uint32_t rowBytes = image.rowBytes();
    return rowBytes == 0 ? 0 : static_cast<std::uint32_t>(image.bytes().size() / rowBytes);
}

// The image is tightly packed while the locked rows may be padded, so rows are copied one at a
// time. With 400-byte rows and a pitch of 512, row 2 goes from offset 800 to offset 1024 and the
// padding stays as it was. A negative pitch is refused before the cast, which would turn it into a
// huge positive number.
HRESULT CopyIntoLocked(const Image& image, const D3DLOCKED_RECT& locked) {
    if (locked.pBits == nullptr || locked.Pitch < 0 ||
        static_cast<std::uint32_t>(locked.Pitch) < image.rowBytes()) {
        return D3DERR_INVALIDCALL;
    }
    auto* target = static_cast<std::uint8_t*>(locked.pBits);
    const std::uint32_t rowBytes = image.rowBytes();
    for (std::uint32_t row = 0; row < RowCount(image); ++row) {
        std::memcpy(target + static_cast<std::size_t>(row) * static_cast<std::uint32_t>(locked.Pitch),
                    image.bytes().data() + static_cast<std::size_t>(row) * rowBytes, rowBytes);
    }
    return D3D_OK;
}

// The texture needs at least as many levels as the image, each large enough for its surface.
HRESULT FillTexture(Direct3DTexture9& texture, const TextureImage& image) {
    for (std::uint32_t level = 0; level < image.levelCount(); ++level) {
        D3DLOCKED_RECT locked;
        HRESULT result = texture.LockRect(level, locked, nullptr, 0);
        if (FAILED(result)) {
            return result;
        }
        const Image* surface = image.surface(0, level);
        result = surface != nullptr ? CopyIntoLocked(*surface, locked) : D3DERR_INVALIDCALL;
        // Unlocked before the copy's result is looked at, so no failure leaves the level locked.
        texture.UnlockRect(level);
        if (FAILED(result)) {
            return result;
        }
    }
    return D3D_OK;
}

// Right and bottom are exclusive and may equal the width and height. The signs are tested first so
// the casts cannot wrap. Empty rectangles fail, which LoadSurfaceFromFile relies on when it
// divides by the target size.
bool ValidRect(const RECT& rect, std::uint32_t width, std::uint32_t height) {
    return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
           static_cast<std::uint32_t>(rect.right) <= width &&
           static_cast<std::uint32_t>(rect.bottom) <= height;
}

// The texture's levels as the device holds them.
HRESULT ReadBackLevels(Direct3DTexture9& texture, TextureImage& out) {
    std::vector<Image> levels;
    for (std::uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc;
        HRESULT result = texture.GetLevelDesc(level, desc);
        if (FAILED(result)) {
            return result;
        }
        Image image;
        // The copy takes the level's own format, so block-compressed levels are read back as
        // blocks and not decoded.
        if (Image::Create(desc.Format, desc.Width, desc.Height, image) != ImageStatus::Ok) {
            return D3DERR_INVALIDCALL;
        }
        D3DLOCKED_RECT locked;
        result = texture.LockRect(level, locked, nullptr, D3DLOCK_READONLY);
        if (FAILED(result)) {
            return result;
        }
        const std::uint32_t rowBytes = image.rowBytes();
        // The result is kept instead of returning at once, because the level must be unlocked
        // before the error goes out.
        const bool fits = locked.pBits != nullptr && locked.Pitch >= 0 &&
                          static_cast<std::uint32_t>(locked.Pitch) >= rowBytes;
        if (fits) {
            const auto* source = static_cast<const std::uint8_t*>(locked.pBits);
            for (std::uint32_t row = 0; row < RowCount(image); ++row) {
                std::memcpy(image.bytes().data() + static_cast<std::size_t>(row) * rowBytes,
                            source + static_cast<std::size_t>(row) * static_cast<std::uint32_t>(locked.Pitch),
                            rowBytes);
            }
        }
        texture.UnlockRect(level);
        if (!fits) {
            return D3DERR_INVALIDCALL;
        }
        levels.push_back(std::move(image));
    }
    // Reached only when every level was read; the levels are passed on largest first, as the
    // texture numbers them.
    return ResultOf(TextureImage::FromLevels(std::move(levels), out));
}

// Encoding finishes in memory before the path is touched, so an encoding error leaves an existing
// file as it was.
HRESULT WriteDdsFile(const std::string& path, const TextureImage& image) {
    std::vector<std::uint8_t> bytes;
    const ImageStatus status = WriteDds(image, bytes);
    if (status != ImageStatus::Ok) {
        return ResultOf(status);
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Replace yields a true value on failure, hence E_FAIL on the first branch.
    return platform::AtomicFileWriter::Replace(path, view) ? E_FAIL : D3D_OK;
}

}  // namespace

// On failure info keeps its earlier contents, as the fields are filled only after the status
// check.
HRESULT TextureFileLoader::GetImageInfo(std::span<const std::uint8_t> data, ImageFileInfo& info) {
    ImageInfo header;
    const ImageStatus status = ReadImageInfo(data, header);
    if (status != ImageStatus::Ok) {
        return ResultOf(status);
    }
    info.width = header.width;
    info.height = header.height;
    info.format = header.format;
    info.mipLevels = header.levels;
    info.cubeMap = header.kind == TextureKind::CubeMap;
    return D3D_OK;
}

// Width, height, levels and format are requests to the decoder. The texture is made from what the
// decoder returned, so its levels match the image that FillTexture copies.
HRESULT TextureFileLoader::CreateTexture(Direct3DDevice9& device, std::span<const std::uint8_t> data,
                                         std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                         D3DFORMAT format, D3DPOOL pool,
                                         std::shared_ptr<Direct3DTexture9>& texture) {
    TextureLoadOptions options;
    options.kind = TextureKind::Texture2D;
    options.width = width;
    options.height = height;
    options.levels = levels;
    options.format = format;
    TextureImage image;
    const ImageStatus status = LoadTextureImage(data, options, image);
    if (status != ImageStatus::Ok) {
        return ResultOf(status);
    }
    std::shared_ptr<Direct3DTexture9> created;
    HRESULT result = device.CreateTexture(image.width(), image.height(), image.levelCount(), 0,
                                          image.format(), pool, created);
    // A call that reports success but delivers no object becomes E_FAIL, so the pointer can be
    // used below.
    if (FAILED(result) || !created) {
        return FAILED(result) ? result : E_FAIL;
    }
    result = FillTexture(*created, image);
    if (FAILED(result)) {
        return result;
    }
    // On the earlier error returns the half-filled texture is freed with its shared pointer, and
    // the caller's pointer is unchanged.
    texture = std::move(created);
    return D3D_OK;
}

// Width and height are both set to the edge length because cube faces are square. No format is
// requested, so the default of TextureLoadOptions applies.
HRESULT TextureFileLoader::CreateCubeTexture(Direct3DDevice9& device, std::span<const std::uint8_t> data,
                                             std::uint32_t edgeLength, std::uint32_t levels, D3DPOOL pool,
                                             std::shared_ptr<Direct3DCubeTexture9>& texture) {
    TextureLoadOptions options;
    options.kind = TextureKind::CubeMap;
    options.width = edgeLength;
    options.height = edgeLength;
    options.levels = levels;
    TextureImage image;
    const ImageStatus status = LoadTextureImage(data, options, image);
    if (status != ImageStatus::Ok) {
        return ResultOf(status);
    }
    std::shared_ptr<Direct3DCubeTexture9> created;
    HRESULT result =
        device.CreateCubeTexture(image.width(), image.levelCount(), 0, image.format(), pool, created);
    if (FAILED(result) || !created) {
        return FAILED(result) ? result : E_FAIL;
    }
    for (std::uint32_t face = 0; face < image.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < image.levelCount(); ++level) {
            // Direct3D numbers the faces 0 to 5 as +X, -X, +Y, -Y, +Z, -Z, so the image's faces
            // must be in that order.
            const auto cubeFace = static_cast<D3DCUBEMAP_FACES>(face);
            D3DLOCKED_RECT locked;
            result = created->LockRect(cubeFace, level, locked, nullptr, 0);
            if (FAILED(result)) {
                return result;
            }
            const Image* surface = image.surface(face, level);
            result = surface != nullptr ? CopyIntoLocked(*surface, locked) : D3DERR_INVALIDCALL;
            created->UnlockRect(cubeFace, level);
            if (FAILED(result)) {
                return result;
            }
        }
    }
    texture = std::move(created);
    return D3D_OK;
}

// Writes just the levels the texture has; a shortened chain stays short in the file.
HRESULT TextureFileLoader::SaveTextureToDds(const std::string& path, Direct3DTexture9& texture) {
    TextureImage image;
    const HRESULT result = ReadBackLevels(texture, image);
    return FAILED(result) ? result : WriteDdsFile(path, image);
}

HRESULT TextureFileLoader::SaveTextureWithChainToDds(const std::string& path, Direct3DTexture9& texture) {
    TextureImage image;
    HRESULT result = ReadBackLevels(texture, image);
    if (FAILED(result)) {
        return result;
    }
    // A 256 by 256 texture has a full chain of 9 levels, down to 1 by 1. With 9 it is written as
    // read; with fewer it takes the detour through memory.
    if (image.levelCount() < ImageFullChainLength(image.width(), image.height())) {
        // The lower levels as reading the short file back at full length makes
        // them (its top level passes through the same conversions too).
        std::vector<std::uint8_t> shortFile;
        ImageStatus status = WriteDds(image, shortFile);
        TextureLoadOptions options;
        options.kind = TextureKind::Texture2D;
        options.width = image.width();
        options.height = image.height();
        options.levels = 0;
        options.format = image.format();
        TextureImage whole;
        // The load runs only on a successfully encoded file, and the one check below covers both
        // steps.
        if (status == ImageStatus::Ok) {
            status = LoadTextureImage(shortFile, options, whole);
        }
        if (status != ImageStatus::Ok) {
            return ResultOf(status);
        }
        image = std::move(whole);
    }
    return WriteDdsFile(path, image);
}

// Everything is decoded and checked before the surface is locked, so a bad file or rectangle
// leaves its pixels untouched.
HRESULT TextureFileLoader::LoadSurfaceFromFile(Direct3DSurface9& surface, const std::string& path,
                                               const RECT& dest, const RECT& source) {
    std::vector<std::uint8_t> bytes;
    // A file that cannot be read and one above the 64 MiB limit give the same result code as
    // damaged data.
    if (!platform::ReadWholeFile(path, kMaxFileBytes, bytes).ok()) {
        return D3DXERR_INVALIDDATA;
    }
    TextureImage file;
    ImageStatus status = ReadTextureFile(bytes, file);
    Image pixels;
    if (status == ImageStatus::Ok) {
        const Image* top = file.surface(0, 0);
        status = top != nullptr ? ConvertImage(*top, D3DFMT_A8R8G8B8, pixels) : ImageStatus::DecodeFailed;
    }
    if (status != ImageStatus::Ok) {
        return ResultOf(status);
    }
    D3DSURFACE_DESC desc;
    HRESULT result = surface.GetDesc(desc);
    if (FAILED(result)) {
        return result;
    }
    // The copy loop addresses four bytes per pixel, so other surface formats are refused, not
    // converted.
    if (desc.Format != D3DFMT_A8R8G8B8 || !ValidRect(dest, desc.Width, desc.Height) ||
        !ValidRect(source, pixels.width(), pixels.height())) {
        return D3DERR_INVALIDCALL;
    }
    D3DLOCKED_RECT locked;
    // The whole surface is locked, not just the target rectangle, so the loop adds dest.left and
    // dest.top itself.
    result = surface.LockRect(locked, nullptr, 0);
    if (FAILED(result)) {
        return result;
    }
    if (locked.pBits == nullptr || locked.Pitch < static_cast<std::int32_t>(desc.Width * 4)) {
        surface.UnlockRect();
        return D3DERR_INVALIDCALL;
    }
    const auto destWidth = static_cast<std::uint32_t>(dest.right - dest.left);
    const auto destHeight = static_cast<std::uint32_t>(dest.bottom - dest.top);
    const auto sourceWidth = static_cast<std::uint32_t>(source.right - source.left);
    const auto sourceHeight = static_cast<std::uint32_t>(source.bottom - source.top);
    auto* target = static_cast<std::uint8_t*>(locked.pBits);
    // Multiplying before dividing keeps the fraction: 4 source rows over 8 target rows give 0, 0,
    // 1, 1, 2, 2, 3, 3, and 8 over 3 give 0, 2, 5. As y stays below destHeight, the last row read
    // is still inside the source rectangle.
    for (std::uint32_t y = 0; y < destHeight; ++y) {
        // No filtering: each target pixel takes its nearest source pixel.
        const std::uint32_t sy = static_cast<std::uint32_t>(source.top) + y * sourceHeight / destHeight;
        for (std::uint32_t x = 0; x < destWidth; ++x) {
            const std::uint32_t sx = static_cast<std::uint32_t>(source.left) + x * sourceWidth / destWidth;
            const std::uint32_t argb = pixels.ArgbAt(sx, sy);
            // With dest.top 2, y 3 and a pitch of 1024 the row starts at 5120; dest.left 4 and x 1
            // add 20 bytes, giving offset 5140.
            std::uint8_t* pixel = target +
                                  static_cast<std::size_t>(static_cast<std::uint32_t>(dest.top) + y) *
                                      static_cast<std::uint32_t>(locked.Pitch) +
                                  (static_cast<std::size_t>(static_cast<std::uint32_t>(dest.left) + x) * 4);
            WritePixelArgb(D3DFMT_A8R8G8B8, argb, std::span<std::uint8_t>(pixel, 4));
        }
    }
    surface.UnlockRect();
    return D3D_OK;
}

}  // namespace client
