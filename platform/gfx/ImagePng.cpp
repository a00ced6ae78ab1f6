// PNG decoding with libpng. Every libpng error ends in png_longjmp back to
// the one setjmp of each step; the steps keep only plain locals, so the jump
// skips no destructor.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>

#include "platform/gfx/ImageDecoders.h"

namespace platform {

namespace {

// Ancillary chunks (text, profiles) are skipped past this size.
constexpr png_alloc_size_t kMaxChunkBytes = 1024 * 1024;

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) {
        png_error(png, "truncated");
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

[[noreturn]] void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void Ignore(png_structp, png_const_charp) {}

class PngReader {
public:
    explicit PngReader(std::span<const std::uint8_t> file) : source_{file.data(), file.size(), 0} {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &Fail, &Ignore);
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
        }
    }
    ~PngReader() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ready() const { return png_ != nullptr && info_ != nullptr; }

    // The header up to the first image data. The size is checked by the
    // caller, so libpng's own limit only stops absurd sizes early.
    bool ReadHeader(std::uint32_t& width, std::uint32_t& height, bool& alpha) {
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_set_read_fn(png_, &source_, &ReadFromMemory);
        png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_chunk_malloc_max(png_, kMaxChunkBytes);
        png_read_info(png_, info_);
        width = png_get_image_width(png_, info_);
        height = png_get_image_height(png_, info_);
        int colourType = png_get_color_type(png_, info_);
        bool transparency = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        // As the header tells it: a colour key on grey or RGB pixels is found
        // only when decoding.
        alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                (colourType == PNG_COLOR_TYPE_PALETTE && transparency);
        return true;
    }

    // Sets up 8-bit RGBA output (which reserves row buffers), then decodes every row.
    bool ReadRows(std::uint32_t width, png_bytep* rows) {
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_set_strip_16(png_);  // the high byte, as the earlier decoder kept
        png_set_packing(png_);
        png_set_expand(png_);  // palette to RGB, grey to 8 bits, tRNS to alpha
        png_set_gray_to_rgb(png_);
        png_set_add_alpha(png_, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        if (png_get_rowbytes(png_, info_) != static_cast<png_size_t>(width) * 4) {
            return false;
        }
        png_read_image(png_, rows);
        return true;
    }

private:
    MemorySource source_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

ImageStatus DecodePng(std::span<const std::uint8_t> file, bool headerOnly, RgbaPicture& out) {
    PngReader reader(file);
    if (!reader.ready()) {
        return ImageStatus::DecodeFailed;
    }
    RgbaPicture picture;
    if (!reader.ReadHeader(picture.width, picture.height, picture.alpha)) {
        return ImageStatus::DecodeFailed;
    }
    if (auto status = CheckImageSize(picture.width, picture.height); status != ImageStatus::Ok) {
        return status;
    }
    if (!headerOnly) {
        picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        std::vector<png_bytep> rows(picture.height);
        for (std::uint32_t y = 0; y < picture.height; ++y) {
            rows[y] = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
        }
        if (!reader.ReadRows(picture.width, rows.data())) {
            return ImageStatus::DecodeFailed;
        }
    }
    out = std::move(picture);
    return ImageStatus::Ok;
}

}  // namespace platform
