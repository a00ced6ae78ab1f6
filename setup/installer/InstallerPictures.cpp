/*
 * Paints the wizard's bitmaps pixel by pixel, so no image data has to be loaded. InstallerPicture
 * turns a bitmap number into a colour rule, and Paint runs that rule over the whole area to fill a
 * packed RGB picture. Flags made of stripes go through ThreeStripes, which supplies the rule for
 * them. No state is kept, so each call paints afresh.
 */
#include "setup/installer/InstallerPictures.h"

#include <functional>

namespace setup {
namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr std::int32_t kFlagWidth = 60;
constexpr std::int32_t kFlagHeight = 40;

// Rows follow each other without padding, three bytes to a pixel, so pixel (x, y) starts at (y *
// width + x) * 3. In a flag 60 wide, pixel (2, 1) starts at byte 186.
platform::Picture Paint(std::int32_t width, std::int32_t height,
                        const std::function<Rgb(std::int32_t x, std::int32_t y)>& colour) {
    platform::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.reserve(static_cast<std::size_t>(width * height * 3));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const Rgb c = colour(x, y);
            picture.rgb.insert(picture.rgb.end(), {c.r, c.g, c.b});
        }
    }
    return picture;
}

platform::Picture ThreeStripes(bool vertical, Rgb first, Rgb second, Rgb third) {
    return Paint(kFlagWidth, kFlagHeight, [=](std::int32_t x, std::int32_t y) {
        // Integer division gives the band. Upright stripes are 20 columns each; for flat ones 40
        // rows do not divide evenly, so rows 0-13, 14-26 and 27-39 make bands of 14, 13 and 13.
        const std::int32_t band = vertical ? x * 3 / kFlagWidth : y * 3 / kFlagHeight;
        return band == 0 ? first : band == 1 ? second : third;
    });
}

}  // namespace

platform::Picture InstallerPicture(std::int32_t bitmapId) {
    constexpr Rgb kWhite{255, 255, 255};
    constexpr Rgb kRed{206, 17, 38};
    switch (bitmapId) {
        case bitmap::kEnglish:
            // A red cross on white.
            return Paint(kFlagWidth, kFlagHeight, [=](std::int32_t x, std::int32_t y) {
                // Both bars are 8 pixels thick and centred: 26 columns remain on either side, and
                // 16 rows above and below.
                const bool cross = (x >= 26 && x < 34) || (y >= 16 && y < 24);
                return cross ? kRed : kWhite;
            });
        case bitmap::kGerman:
            return ThreeStripes(false, Rgb{0, 0, 0}, Rgb{221, 0, 0}, Rgb{255, 206, 0});
        case bitmap::kFrench:
            return ThreeStripes(true, Rgb{0, 35, 149}, kWhite, Rgb{237, 41, 57});
        case bitmap::kItalian:
            return ThreeStripes(true, Rgb{0, 146, 70}, kWhite, kRed);
        case bitmap::kPage:
            // An island between sky and sea.
            return Paint(140, 64, [](std::int32_t x, std::int32_t y) {
                const std::int32_t dx = x - 70;
                // The island narrows downwards: row 30 spans x 11 to 129, row 45 only 22 to 118.
                const bool island = y >= 30 && dx * dx / 40 + (y - 30) * 2 < 90 && y < 46;
                if (island) {
                    return y < 36 ? Rgb{60, 140, 60} : Rgb{220, 200, 140};
                }
                if (y < 40) {
                    // The sky ends at row 39 with 198 and 209, so the casts to a byte lose
                    // nothing.
                    return Rgb{static_cast<std::uint8_t>(120 + y * 2), static_cast<std::uint8_t>(170 + y),
                               235};
                }
                // The sea darkens by one a row, down to 67 and 137 in row 63, and so never falls
                // below zero.
                return Rgb{20, static_cast<std::uint8_t>(90 - (y - 40)),
                           static_cast<std::uint8_t>(160 - (y - 40))};
            });
        default:
            return {};
    }
}

}  // namespace setup
