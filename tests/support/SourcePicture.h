// A picture the asset scripts wrote into the source tree, decoded for tests
// that check what the code cuts from it. Only for test programs that link
// the image decoders.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoders.h"
#include "tests/support/TempDir.h"

namespace testsupport {

struct SourcePicture {
    platform::RgbaPicture picture;
    bool ok = false;

    // The file under the source tree's assets folder.
    explicit SourcePicture(const std::string& assetPath) {
        std::ifstream file(SourceDir() / "assets" / assetPath, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        ok = platform::DecodePng(bytes, false, picture) == platform::ImageStatus::Ok;
    }
    std::array<std::uint8_t, 4> Texel(std::int32_t x, std::int32_t y) const {
        const std::size_t at =
            (static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)) * 4;
        return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2], picture.rgba[at + 3]};
    }
    // The texels of a region, row by row.
    std::vector<std::array<std::uint8_t, 4>> Region(std::int32_t x, std::int32_t y, std::int32_t width,
                                                    std::int32_t height) const {
        std::vector<std::array<std::uint8_t, 4>> out;
        for (std::int32_t row = y; row < y + height; ++row) {
            for (std::int32_t column = x; column < x + width; ++column) {
                out.push_back(Texel(column, row));
            }
        }
        return out;
    }
};

}  // namespace testsupport
