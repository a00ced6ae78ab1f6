// Picture files as the client loads them: PNG (libpng), JPG (libjpeg-turbo)
// and DDS, told apart by their first bytes. The header never promises more
// than the decode gives, and a decoded picture survives a PNG round trip.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/gfx/ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = fuzz::AsBytes(data, size);
    platform::ImageInfo info;
    platform::ImageStatus header = platform::ReadImageInfo(file, info);
    platform::TextureImage texture;
    if (platform::ReadTextureFile(file, texture) != platform::ImageStatus::Ok) {
        return 0;
    }
    fuzz::Check(header == platform::ImageStatus::Ok, "a file that decodes has a header that reads");
    fuzz::Check(info.width == texture.width() && info.height == texture.height(), "the header size holds");
    fuzz::Check(static_cast<std::uint64_t>(texture.width()) * texture.height() <= platform::kMaxImagePixels,
                "no picture beyond the limit");

    const platform::Image& top = *texture.surface(0, 0);
    if (info.fileFormat != platform::ImageFileFormat::Dds && top.width() * top.height() <= 16384) {
        std::vector<std::uint8_t> png;
        fuzz::Check(platform::EncodePng(top, png) == platform::ImageStatus::Ok, "a decoded picture encodes");
        platform::TextureImage again;
        fuzz::Check(platform::ReadTextureFile(png, again) == platform::ImageStatus::Ok, "our PNG decodes");
        fuzz::Check(again.surface(0, 0)->ToArgb() == top.ToArgb(), "PNG round trip keeps the pixels");
    }

    // The file's own size, format and kind with its first level only: the
    // file's level is handed on as it was read.
    platform::TextureLoadOptions own;
    own.kind = texture.kind();
    own.levels = 1;
    platform::TextureImage kept;
    if (platform::LoadTextureImage(file, own, kept) == platform::ImageStatus::Ok) {
        fuzz::Check(kept.levelCount() == 1 && kept.faceCount() == texture.faceCount(), "one level a face");
        for (std::uint32_t face = 0; face < kept.faceCount(); ++face) {
            const auto a = kept.surface(face, 0)->bytes();
            const auto b = texture.surface(face, 0)->bytes();
            fuzz::Check(std::equal(a.begin(), a.end(), b.begin(), b.end()), "the kept level is the file's");
        }
    }

    // A smaller texture with a full chain, as the display asks for its UI pictures.
    if (texture.width() * texture.height() <= 65536) {
        platform::TextureLoadOptions options;
        options.width = 1 + texture.width() / 2;
        options.height = 1 + texture.height() / 3;
        options.format = platform::D3DFMT_R5G6B5;
        platform::TextureImage resized;
        (void)platform::LoadTextureImage(file, options, resized);
    }
    return 0;
}
