/*
 * Turns one 4x4 block of DXT1 into ARGB pixels and back. Both directions build their four colours
 * through the same palette function, so the encoder measures each pixel against the colours the
 * decoder will later produce. Encoding marks the opaque pixels, derives two end colours from those
 * alone, orders the ends to select the palette mode, and then gives each pixel an index. No state
 * is kept between calls.
 */
#include "platform/gfx/ImageDxt1.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Plain signed ints, so that differences can go negative and weighted sums can pass 255 without
// wrapping.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Repeating the high bits in the low ones makes both ends of the range exact: red 31 becomes 248 |
// 7 = 255 and red 0 stays 0, while red 16 becomes 128 | 4 = 132.
Rgb Expand565(std::uint16_t c) {
    int r = (c >> 11) & 0x1F;
    int g = (c >> 5) & 0x3F;
    int b = c & 0x1F;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The clamp matters because a point on the fitted colour line can lie outside 0..255, and an
// oversized level would spill into the neighbouring bit field. Rounding undoes Expand565: 132 * 31
// / 255 is about 16.05 and gives level 16 again.
std::uint16_t Pack565(float r, float g, float b) {
    auto level = [](float value, int top) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0f, 255.0f) * top / 255.0f));
    };
    return static_cast<std::uint16_t>((level(r, 31) << 11) | (level(g, 63) << 5) | level(b, 31));
}

std::uint32_t Argb(int a, const Rgb& c) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | static_cast<std::uint32_t>(c.b);
}

// Weighted mean with truncating division: 255 and 0 give 170 at weights 2:1, 85 at 1:2 and 127 at
// 1:1.
Rgb Blend(const Rgb& a, int wa, const Rgb& b, int wb) {
    int total = wa + wb;
    return {(a.r * wa + b.r * wb) / total, (a.g * wa + b.g * wb) / total, (a.b * wa + b.b * wb) / total};
}

std::array<std::uint32_t, 4> Palette(std::uint16_t c0, std::uint16_t c1) {
    Rgb e0 = Expand565(c0);
    Rgb e1 = Expand565(c1);
    // The comparison is on the packed words and is strict, so two equal ends select the
    // three-colour mode, where index 3 is transparent.
    if (c0 > c1) {
        return {Argb(255, e0), Argb(255, e1), Argb(255, Blend(e0, 2, e1, 1)), Argb(255, Blend(e0, 1, e1, 2))};
    }
    return {Argb(255, e0), Argb(255, e1), Argb(255, Blend(e0, 1, e1, 1)), 0u};
}

Rgb Channels(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Without a square root, since callers only compare distances. The largest value is 3 * 255 * 255
// = 195075, well within int.
int DistanceSq(const Rgb& a, const Rgb& b) {
    int dr = a.r - b.r;
    int dg = a.g - b.g;
    int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// End colours along the main axis of the colours (power iteration on their
// covariance), as the extreme projections.
void ChooseEnds(const Dxt1Pixels& pixels, const std::array<bool, 16>& used, std::uint16_t& low,
                std::uint16_t& high) {
    float mean[3] = {0, 0, 0};
    int count = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (used[i]) {
            Rgb c = Channels(pixels[i]);
            mean[0] += static_cast<float>(c.r);
            mean[1] += static_cast<float>(c.g);
            mean[2] += static_cast<float>(c.b);
            ++count;
        }
    }
    // Without an opaque pixel there is nothing to fit, and the division below would be by zero.
    // Two equal ends still give the palette with a transparent entry.
    if (count == 0) {
        low = high = 0;
        return;
    }
    for (float& m : mean) {
        m /= static_cast<float>(count);
    }
    // Left as plain sums: dividing by the count would only scale the matrix, and the axis is
    // normalised anyway.
    float cov[3][3] = {};
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        Rgb c = Channels(pixels[i]);
        float d[3] = {static_cast<float>(c.r) - mean[0], static_cast<float>(c.g) - mean[1],
                      static_cast<float>(c.b) - mean[2]};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                cov[row][column] += d[row] * d[column];
            }
        }
    }
    // Start from the covariance row of the widest channel: a fixed start such
    // as (1, 1, 1) can be orthogonal to the answer (red against green).
    int widest = 0;
    for (int k = 1; k < 3; ++k) {
        if (cov[k][k] > cov[widest][widest]) {
            widest = k;
        }
    }
    float axis[3] = {cov[widest][0], cov[widest][1], cov[widest][2]};
    if (cov[widest][widest] == 0.0f) {
        axis[0] = axis[1] = axis[2] = 0.0f;  // all colours equal: both ends are the mean
    }
    // Each multiplication turns the axis further towards the direction of greatest spread. Scaling
    // it back to unit length keeps the floats in range and makes the projections below true
    // distances from the mean.
    for (int iteration = 0; iteration < 8; ++iteration) {
        float next[3];
        for (int row = 0; row < 3; ++row) {
            next[row] = cov[row][0] * axis[0] + cov[row][1] * axis[1] + cov[row][2] * axis[2];
        }
        float length = std::sqrt(next[0] * next[0] + next[1] * next[1] + next[2] * next[2]);
        if (length == 0.0f) {
            break;  // only from the zero axis
        }
        for (int k = 0; k < 3; ++k) {
            axis[k] = next[k] / length;
        }
    }
    float minT = std::numeric_limits<float>::max();
    // lowest() and not min(), which is the smallest positive float: projections on one side of the
    // mean are negative.
    float maxT = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        Rgb c = Channels(pixels[i]);
        float t = (static_cast<float>(c.r) - mean[0]) * axis[0] +
                  (static_cast<float>(c.g) - mean[1]) * axis[1] +
                  (static_cast<float>(c.b) - mean[2]) * axis[2];
        minT = std::min(minT, t);
        maxT = std::max(maxT, t);
    }
    // The names follow the position along the axis, whose sign is arbitrary, so low can pack to
    // the larger word. The caller has to order the two itself.
    low = Pack565(mean[0] + axis[0] * minT, mean[1] + axis[1] * minT, mean[2] + axis[2] * minT);
    high = Pack565(mean[0] + axis[0] * maxT, mean[1] + axis[1] * maxT, mean[2] + axis[2] * maxT);
}

}  // namespace

Dxt1Pixels DecodeDxt1Block(std::span<const std::uint8_t, kDxt1BlockBytes> block) {
    auto c0 = static_cast<std::uint16_t>(block[0] | (block[1] << 8));
    auto c1 = static_cast<std::uint16_t>(block[2] | (block[3] << 8));
    std::array<std::uint32_t, 4> palette = Palette(c0, c1);
    Dxt1Pixels pixels{};
    for (int row = 0; row < 4; ++row) {
        std::uint8_t bits = block[4 + row];
        for (int column = 0; column < 4; ++column) {
            // The leftmost pixel uses the lowest two bits: a row byte of 0xE4 yields entries 0, 1,
            // 2, 3 from left to right.
            pixels[row * 4 + column] = palette[(bits >> (2 * column)) & 3];
        }
    }
    return pixels;
}

Dxt1Block EncodeDxt1Block(const Dxt1Pixels& pixels) {
    std::array<bool, 16> opaque{};
    bool anyTransparent = false;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        opaque[i] = (pixels[i] >> 24) >= 128;
        anyTransparent = anyTransparent || !opaque[i];
    }
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    ChooseEnds(pixels, opaque, low, high);

    // The order of the end colours selects the palette: c0 > c1 gives four
    // colours, c0 <= c1 three and transparency.
    std::uint16_t c0 = std::max(low, high);
    std::uint16_t c1 = std::min(low, high);
    if (anyTransparent) {
        std::swap(c0, c1);
    }
    std::array<std::uint32_t, 4> palette = Palette(c0, c1);
    // Equal ends also leave three entries, even in a fully opaque block. Offering the fourth would
    // let an opaque dark pixel match the transparent entry, because the distance ignores alpha.
    int usable = c0 > c1 ? 4 : 3;

    Dxt1Block block{};
    block[0] = static_cast<std::uint8_t>(c0 & 0xFF);
    block[1] = static_cast<std::uint8_t>(c0 >> 8);
    block[2] = static_cast<std::uint8_t>(c1 & 0xFF);
    block[3] = static_cast<std::uint8_t>(c1 >> 8);
    for (int i = 0; i < 16; ++i) {
        // Transparent pixels keep index 3, which is the transparent entry because one such pixel
        // has already forced c0 <= c1.
        int index = 3;
        if (opaque[i]) {
            Rgb colour = Channels(pixels[i]);
            int best = std::numeric_limits<int>::max();
            for (int candidate = 0; candidate < usable; ++candidate) {
                int distance = DistanceSq(colour, Channels(palette[candidate]));
                // Ties keep the lower index, so with two equal ends every opaque pixel gets index
                // 0.
                if (distance < best) {
                    best = distance;
                    index = candidate;
                }
            }
        }
        // Four pixels share a byte, hence the OR into a zeroed block: pixel 6 goes into byte 5,
        // shifted left by 4.
        block[4 + i / 4] = static_cast<std::uint8_t>(block[4 + i / 4] | (index << (2 * (i % 4))));
    }
    return block;
}

}  // namespace platform
