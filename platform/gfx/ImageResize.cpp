/*
 * Resamples images and builds mip chains. Both public functions check their arguments, unpack the
 * source to 32-bit ARGB in a Pixels, run it through Resize, which picks one of three filters, and
 * let ToImage pack the result into the source's format. The filters check nothing themselves: they
 * rely on non-empty input and non-zero target sizes. Channels are weighted as floats and rounded
 * back to bytes in Join.
 */
#include "platform/gfx/ImageResize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/gfx/ImageConvert.h"

namespace platform {

namespace {

using Rgba = std::array<float, 4>;  // a, r, g, b

// The order a, r, g, b is the one Join shifts back in, so the two must change together. 0xFF800010
// gives {255, 128, 0, 16}.
Rgba Split(std::uint32_t argb) {
    return {static_cast<float>(argb >> 24), static_cast<float>((argb >> 16) & 0xFF),
            static_cast<float>((argb >> 8) & 0xFF), static_cast<float>(argb & 0xFF)};
}

std::uint32_t Join(const Rgba& c) {
    std::uint32_t argb = 0;
    for (float channel : c) {
        // Each shift moves the earlier channels up, so alpha, taken first, ends in the top byte.
        // Without the clamp, a weighted sum that rounds to 256 would spill into the neighbouring
        // channel.
        argb = (argb << 8) | static_cast<std::uint32_t>(std::lround(std::clamp(channel, 0.0f, 255.0f)));
    }
    return argb;
}

// Rows lie one after another without padding, so argb must hold exactly width * height values.
struct Pixels {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb;

    // There is no bounds check; the filters keep x and y inside the image. The cast makes the
    // index a size_t before the multiplication.
    std::uint32_t at(std::uint32_t x, std::uint32_t y) const {
        return argb[static_cast<std::size_t>(y) * width + x];
    }
};

Pixels ResizePoint(const Pixels& in, std::uint32_t width, std::uint32_t height) {
    Pixels out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        // Maps the centre of the target row to a source row in whole numbers: going from 4 rows to
        // 2, y = 0 gives 1 * 4 / 4 = 1 and y = 1 gives 3 * 4 / 4 = 3. As 2y + 1 is less than 2 *
        // height, the result stays below in.height.
        auto sy =
            static_cast<std::uint32_t>((static_cast<std::uint64_t>(y) * 2 + 1) * in.height / (2ull * height));
        for (std::uint32_t x = 0; x < width; ++x) {
            auto sx = static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * 2 + 1) * in.width /
                                                 (2ull * width));
            out.argb[static_cast<std::size_t>(y) * width + x] = in.at(sx, sy);
        }
    }
    return out;
}

// Reads two source pixels per axis whatever the scale, so shrinking to less than half skips source
// pixels altogether.
Pixels ResizeBilinear(const Pixels& in, std::uint32_t width, std::uint32_t height) {
    Pixels out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    auto sample = [](std::uint32_t target, std::uint32_t targetSize, std::uint32_t sourceSize,
                     std::uint32_t& low, std::uint32_t& high, float& blend) {
        // Pixel centres lie at half positions, hence the 0.5 added and taken off again. Going from
        // 2 to 4, target 1 gives 1.5 * 2 / 4 - 0.5 = 0.25: low 0, high 1, blend 0.25.
        float centre = (static_cast<float>(target) + 0.5f) * static_cast<float>(sourceSize) /
                           static_cast<float>(targetSize) -
                       0.5f;
        // At the borders the centre can fall outside the source (target 0 above gives -0.25), and
        // a negative value must not reach the unsigned conversion. Clamping repeats the edge
        // pixel.
        centre = std::clamp(centre, 0.0f, static_cast<float>(sourceSize - 1));
        low = static_cast<std::uint32_t>(centre);
        high = std::min(low + 1, sourceSize - 1);
        blend = centre - static_cast<float>(low);
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint32_t y0 = 0;
        std::uint32_t y1 = 0;
        float fy = 0;
        sample(y, height, in.height, y0, y1, fy);
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint32_t x0 = 0;
            std::uint32_t x1 = 0;
            float fx = 0;
            sample(x, width, in.width, x0, x1, fx);
            Rgba c00 = Split(in.at(x0, y0));
            Rgba c10 = Split(in.at(x1, y0));
            Rgba c01 = Split(in.at(x0, y1));
            Rgba c11 = Split(in.at(x1, y1));
            Rgba c{};
            // Blends along x in both rows, then along y between them. Alpha is treated like the
            // colours and does not weight them, so the colour of a transparent pixel still counts.
            for (int k = 0; k < 4; ++k) {
                float top = c00[k] + (c10[k] - c00[k]) * fx;
                float bottom = c01[k] + (c11[k] - c01[k]) * fx;
                c[k] = top + (bottom - top) * fy;
            }
            out.argb[static_cast<std::size_t>(y) * width + x] = Join(c);
        }
    }
    return out;
}

// Weights of the source pixels that the target pixel covers along one axis.
struct Span {
    std::uint32_t first = 0;
    // weights[i] belongs to source pixel first + i; together they add up to 1, apart from
    // rounding.
    std::vector<float> weights;
};

std::vector<Span> BoxSpans(std::uint32_t sourceSize, std::uint32_t targetSize) {
    std::vector<Span> spans(targetSize);
    double scale = static_cast<double>(sourceSize) / targetSize;
    for (std::uint32_t t = 0; t < targetSize; ++t) {
        double begin = t * scale;
        double end = (t + 1) * scale;
        auto first = static_cast<std::uint32_t>(begin);
        // Rounding can put end just above sourceSize, and ceil would then add an index past the
        // last pixel.
        auto last = std::min(static_cast<std::uint32_t>(std::ceil(end)), sourceSize);
        spans[t].first = first;
        for (std::uint32_t s = first; s < last; ++s) {
            double overlap = std::min<double>(end, s + 1) - std::max<double>(begin, s);
            spans[t].weights.push_back(static_cast<float>(overlap / scale));
        }
    }
    return spans;
}

// An area weight is the product of a column weight and a row weight, so the two axes can be summed
// one after the other. The intermediate image has the target's width but the source's height, and
// stays in float so that rounding happens once, in the final Join.
Pixels ResizeBox(const Pixels& in, std::uint32_t width, std::uint32_t height) {
    std::vector<Span> columns = BoxSpans(in.width, width);
    std::vector<Span> rows = BoxSpans(in.height, height);
    // Horizontal pass into floats, then vertical.
    std::vector<Rgba> across(static_cast<std::size_t>(width) * in.height);
    for (std::uint32_t y = 0; y < in.height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            Rgba sum{};
            for (std::size_t i = 0; i < columns[x].weights.size(); ++i) {
                Rgba c = Split(in.at(columns[x].first + static_cast<std::uint32_t>(i), y));
                for (int k = 0; k < 4; ++k) {
                    sum[k] += c[k] * columns[x].weights[i];
                }
            }
            across[static_cast<std::size_t>(y) * width + x] = sum;
        }
    }
    Pixels out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            Rgba sum{};
            for (std::size_t i = 0; i < rows[y].weights.size(); ++i) {
                const Rgba& c = across[(rows[y].first + i) * width + x];
                for (int k = 0; k < 4; ++k) {
                    sum[k] += c[k] * rows[y].weights[i];
                }
            }
            out.argb[static_cast<std::size_t>(y) * width + x] = Join(sum);
        }
    }
    return out;
}

Pixels Resize(const Pixels& in, std::uint32_t width, std::uint32_t height, ImageFilter filter) {
    if (in.width == width && in.height == height) {
        return in;
    }
    // Box leaves the switch and shares the final return, which also catches a value outside the
    // enumeration.
    switch (filter) {
        case ImageFilter::Point:
            return ResizePoint(in, width, height);
        case ImageFilter::Bilinear:
            return ResizeBilinear(in, width, height);
        case ImageFilter::Box:
            break;
    }
    return ResizeBox(in, width, height);
}

ImageStatus ToImage(const Pixels& pixels, D3DFORMAT format, Image& out) {
    Image argb;
    if (auto status = Image::FromArgb(pixels.width, pixels.height, pixels.argb, argb);
        status != ImageStatus::Ok) {
        return status;
    }
    return ConvertImage(argb, format, out);
}

}  // namespace

ImageStatus ResizeImage(const Image& source, std::uint32_t width, std::uint32_t height, ImageFilter filter,
                        Image& out) {
    if (source.empty() || width == 0 || height == 0) {
        return ImageStatus::InvalidArgument;
    }
    // The product is formed in 64 bits so that it cannot wrap and slip under the limit.
    if (width > kMaxImageSide || height > kMaxImageSide ||
        static_cast<std::uint64_t>(width) * height > kMaxImagePixels) {
        return ImageStatus::TooLarge;
    }
    // Copying directly spares the pixels a round trip through 8-bit ARGB.
    if (source.width() == width && source.height() == height) {
        out = source;
        return ImageStatus::Ok;
    }
    Pixels in{source.width(), source.height(), source.ToArgb()};
    return ToImage(Resize(in, width, height, filter), source.format(), out);
}

ImageStatus GenerateMipChain(const Image& top, std::uint32_t levelCount, ImageFilter filter,
                             std::vector<Image>& levels) {
    if (top.empty()) {
        return ImageStatus::InvalidArgument;
    }
    std::uint32_t full = ImageFullChainLength(top.width(), top.height());
    if (levelCount == 0) {
        levelCount = full;
    }
    if (levelCount > full) {
        return ImageStatus::InvalidArgument;
    }
    // The chain is built aside and moved into levels at the end, so a failure leaves levels as it
    // was, and top may itself be an element of levels.
    std::vector<Image> chain;
    chain.push_back(top);
    // Each level is made from the full-precision values of the level above,
    // not from its possibly narrower stored format.
    Pixels current{top.width(), top.height(), top.ToArgb()};
    for (std::uint32_t level = 1; level < levelCount; ++level) {
        // Halves are rounded down and held at 1, so 5x2 goes to 2x1 and then 1x1.
        current = Resize(current, std::max(1u, current.width / 2), std::max(1u, current.height / 2), filter);
        Image image;
        if (auto status = ToImage(current, top.format(), image); status != ImageStatus::Ok) {
            return status;
        }
        chain.push_back(std::move(image));
    }
    levels = std::move(chain);
    return ImageStatus::Ok;
}

}  // namespace platform
