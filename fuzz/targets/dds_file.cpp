// DDS files: our reader over any bytes, and what it read writes back to a
// file that reads as the same texture, surface for surface.
#include <cstdint>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/gfx/DdsFile.h"

// Reads the input twice, first for its header alone and then whole, and goes on only if the whole
// file reads. The header must then have read too and agree with the texture. The texture is
// written to memory and read again, and the two textures are compared first by shape and then
// surface by surface.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = fuzz::AsBytes(data, size);
    platform::ImageInfo info;
    platform::ImageStatus header = platform::ReadDdsInfo(file, info);
    platform::TextureImage texture;
    // A header that reads over a body that does not is allowed; only the reverse is an error.
    if (platform::ReadDds(file, texture) != platform::ImageStatus::Ok) {
        return 0;
    }
    fuzz::Check(header == platform::ImageStatus::Ok, "a file that reads has a header that reads");
    fuzz::Check(info.width == texture.width() && info.height == texture.height() &&
                    info.format == texture.format() && info.kind == texture.kind(),
                "the header tells what the file holds");

    std::vector<std::uint8_t> written;
    fuzz::Check(platform::WriteDds(texture, written) == platform::ImageStatus::Ok, "a texture read writes");
    platform::TextureImage again;
    fuzz::Check(platform::ReadDds(written, again) == platform::ImageStatus::Ok, "a written file reads");
    fuzz::Check(again.kind() == texture.kind() && again.format() == texture.format() &&
                    again.width() == texture.width() && again.height() == texture.height() &&
                    again.levelCount() == texture.levelCount(),
                "the round trip keeps the shape");
    // Walks both textures by the first one's counts, so the shape check has to come before it.
    for (std::uint32_t face = 0; face < texture.faceCount(); ++face) {
        for (std::uint32_t level = 0; level < texture.levelCount(); ++level) {
            auto before = texture.surface(face, level)->bytes();
            auto after = again.surface(face, level)->bytes();
            // The form with both end iterators also compares the lengths, so a shorter surface
            // fails the check instead of being read past its end.
            fuzz::Check(std::equal(before.begin(), before.end(), after.begin(), after.end()),
                        "the round trip keeps every surface");
        }
    }
    return 0;
}
