// JPG decoding with libjpeg-turbo. Library errors end in longjmp back to the
// one setjmp of each step; the steps keep only plain locals, so the jump
// skips no destructor.
#include <cstddef>
#include <cstdio>

// After cstddef and cstdio: jpeglib.h uses size_t and FILE without including them.
#include <jpeglib.h>

#include <csetjmp>

#include "platform/gfx/ImageDecoders.h"

namespace platform {

namespace {

// Progressive files may hold any number of scans, each a pass over the
// whole image; real files have a dozen.
constexpr int kMaxScans = 256;
// Coefficient buffers of the largest progressive image we accept, with room.
constexpr long kMaxDecoderMemory = 768L * 1024 * 1024;

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void Fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr, int) {}

void LimitScans(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
        Fail(info);
    }
}

class JpegReader {
public:
    JpegReader() {
        info_.err = jpeg_std_error(&error_.manager);
        error_.manager.error_exit = &Fail;
        error_.manager.emit_message = &Quiet;
        progress_.progress_monitor = &LimitScans;
    }
    ~JpegReader() {
        if (created_) {
            jpeg_destroy_decompress(&info_);
        }
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool ReadHeader(std::span<const std::uint8_t> file, std::uint32_t& width, std::uint32_t& height) {
        if (setjmp(error_.jump)) {
            return false;
        }
        jpeg_create_decompress(&info_);
        created_ = true;
        info_.mem->max_memory_to_use = kMaxDecoderMemory;
        info_.progress = &progress_;
        jpeg_mem_src(&info_, file.data(), static_cast<unsigned long>(file.size()));
        if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK) {
            return false;
        }
        width = info_.image_width;
        height = info_.image_height;
        return true;
    }

    // Decodes every row as R, G, B, 255.
    bool ReadRows(std::uint8_t* pixels, std::uint32_t width, std::uint32_t height) {
        if (setjmp(error_.jump)) {
            return false;
        }
        info_.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&info_);
        if (info_.output_width != width || info_.output_height != height || info_.output_components != 4) {
            return false;
        }
        while (info_.output_scanline < height) {
            JSAMPROW row = pixels + static_cast<std::size_t>(info_.output_scanline) * width * 4;
            if (jpeg_read_scanlines(&info_, &row, 1) != 1) {
                return false;
            }
        }
        jpeg_finish_decompress(&info_);
        return true;
    }

private:
    jpeg_decompress_struct info_{};
    ErrorJump error_{};
    jpeg_progress_mgr progress_{};
    bool created_ = false;
};

}  // namespace

ImageStatus DecodeJpeg(std::span<const std::uint8_t> file, bool headerOnly, RgbaPicture& out) {
    JpegReader reader;
    RgbaPicture picture;
    if (!reader.ReadHeader(file, picture.width, picture.height)) {
        return ImageStatus::DecodeFailed;
    }
    if (auto status = CheckImageSize(picture.width, picture.height); status != ImageStatus::Ok) {
        return status;
    }
    if (!headerOnly) {
        picture.rgba.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
        if (!reader.ReadRows(picture.rgba.data(), picture.width, picture.height)) {
            return ImageStatus::DecodeFailed;
        }
    }
    out = std::move(picture);
    return ImageStatus::Ok;
}

}  // namespace platform
