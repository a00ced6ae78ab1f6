/*
 * Turns the bytes of a Windows bitmap into a top-down RGB picture and writes such a picture back
 * as a 24-bit bitmap. Load reads the file under a size limit and hands the bytes to Decode, which
 * checks header, palette and pixel range before it allocates the picture. No state is kept between
 * calls, and input that fails a check gives nothing rather than a partial picture.
 */
#include "launcher/BitmapFile.h"

#include <vector>

#include "platform/base/ByteReader.h"
#include "platform/base/WholeFile.h"

namespace launcher {
namespace {

constexpr std::uint16_t kMagic = 0x4D42;  // "BM"
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER; later versions only add to it
constexpr std::uint32_t kRgb = 0;              // BI_RGB: no compression
constexpr std::uint32_t kBitFields = 3;        // accepted for 32 bits with the usual masks

struct Header {
    std::uint32_t dataOffset = 0;
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

// Reads both headers in file order, so a skipped field still needs its read to keep the later ones
// aligned. in.ok() is asked once at the end, so h may hold meaningless values when this returns
// false.
bool ReadHeader(platform::ByteReader& in, Header& h) {
    if (in.u16() != kMagic) {
        return false;
    }
    in.u32();  // file size: not trusted
    in.u32();  // reserved
    h.dataOffset = in.u32();
    h.headerSize = in.u32();
    h.width = in.i32();
    h.height = in.i32();
    const std::uint16_t planes = in.u16();
    h.bitCount = in.u16();
    h.compression = in.u32();
    in.u32();  // image size
    in.i32();  // resolution
    in.i32();
    h.coloursUsed = in.u32();
    in.u32();  // important colours
    return in.ok() && planes == 1 && h.headerSize >= kInfoHeaderSize;
}

}  // namespace

std::optional<platform::Picture> BitmapFile::Load(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!platform::ReadWholeFile(path, kMaxFileBytes, bytes).ok()) {
        return std::nullopt;
    }
    return Decode(bytes);
}

std::optional<platform::Picture> BitmapFile::Decode(std::span<const std::uint8_t> bytes) {
    platform::ByteReader in(bytes);
    Header h;
    if (!ReadHeader(in, h)) {
        return std::nullopt;
    }
    // Compression 3 passes only together with 32 bits a pixel; with 24 bits the next test refuses
    // it.
    const bool bitFields = h.compression == kBitFields && h.bitCount == 32;
    if (h.compression != kRgb && !bitFields) {
        return std::nullopt;
    }
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 && h.bitCount != 32) {
        return std::nullopt;
    }
    const bool topDown = h.height < 0;
    // Widened before the sign flips: INT32_MIN has no positive twin.
    const std::int64_t height = topDown ? -std::int64_t{h.height} : h.height;
    if (h.width <= 0 || height <= 0 || h.width > platform::kMaxPictureExtent ||
        height > platform::kMaxPictureExtent) {
        return std::nullopt;
    }
    // The palette follows the header; its size is capped by the bit depth.
    std::vector<std::uint8_t> palette;
    if (h.bitCount <= 8) {
        const std::uint32_t most = 1u << h.bitCount;
        // A count of 0 means the full table: 16 entries at 4 bits, 256 at 8. More entries than the
        // depth can address are refused.
        const std::uint32_t count = h.coloursUsed == 0 ? most : h.coloursUsed;
        if (count > most) {
            return std::nullopt;
        }
        platform::ByteReader table(bytes);
        if (!table.has(kFileHeaderSize + h.headerSize)) {
            return std::nullopt;
        }
        table.view(kFileHeaderSize + h.headerSize);
        auto entries = table.view(std::size_t{count} * 4);
        if (!table.ok()) {
            return std::nullopt;
        }
        palette.assign(entries.begin(), entries.end());
    }
    const std::size_t width = static_cast<std::size_t>(h.width);
    const std::size_t rows = static_cast<std::size_t>(height);
    // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // gives 4 units, so 16 bytes with one of padding.
    const std::size_t stride = ((width * h.bitCount + 31) / 32) * 4;
    // The offset is tested first because the unsigned subtraction would wrap if it lay past the
    // end.
    if (h.dataOffset > bytes.size() || bytes.size() - h.dataOffset < stride * rows) {
        return std::nullopt;
    }
    platform::Picture picture;
    picture.width = h.width;
    picture.height = static_cast<std::int32_t>(height);
    picture.rgb.resize(width * rows * 3);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* src = bytes.data() + h.dataOffset + row * stride;
        // The picture's first row is the top one, so with 10 rows a bottom-up file's row 0 goes to
        // row 9.
        const std::size_t target = topDown ? row : rows - 1 - row;
        std::uint8_t* dst = picture.rgb.data() + target * width * 3;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t b = 0, g = 0, r = 0;
            if (h.bitCount >= 24) {
                const std::uint8_t* p = src + x * (h.bitCount / 8);
                b = p[0];
                g = p[1];
                r = p[2];
            } else {
                const std::size_t bit = x * h.bitCount;
                const std::uint8_t byte = src[bit / 8];
                // Pixels fill a byte from its high bits down: at 4 bits, pixel 3 starts at bit 12,
                // so it is in byte 1 with shift 8 - 4 - 4 = 0, the low half.
                const unsigned shift = 8 - h.bitCount - static_cast<unsigned>(bit % 8);
                const std::size_t index = (byte >> shift) & ((1u << h.bitCount) - 1);
                // A palette can be shorter than the depth allows: with 2 entries (8 bytes), index
                // 1 passes with 6 and index 2 fails with 10.
                if (index * 4 + 2 >= palette.size()) {
                    return std::nullopt;
                }
                b = palette[index * 4];
                g = palette[index * 4 + 1];
                r = palette[index * 4 + 2];
            }
            dst[x * 3] = r;
            dst[x * 3 + 1] = g;
            dst[x * 3 + 2] = b;
        }
    }
    return picture;
}

std::string BitmapFile::Encode(const platform::Picture& picture) {
    const std::size_t width = static_cast<std::size_t>(std::max(0, picture.width));
    const std::size_t rows = static_cast<std::size_t>(std::max(0, picture.height));
    const std::size_t stride = ((width * 24 + 31) / 32) * 4;
    const std::uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize;
    std::string out;
    const auto put16 = [&out](std::uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    const auto put32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    put16(kMagic);
    put32(static_cast<std::uint32_t>(dataOffset + stride * rows));
    put32(0);
    put32(dataOffset);
    put32(kInfoHeaderSize);
    put32(static_cast<std::uint32_t>(width));
    put32(static_cast<std::uint32_t>(rows));
    put16(1);
    put16(24);
    put32(kRgb);
    put32(static_cast<std::uint32_t>(stride * rows));
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    // Writing the last row first matches the positive height above, which marks a bottom-up file.
    for (std::size_t row = rows; row-- > 0;) {
        std::string line(stride, '\0');
        // If rgb holds fewer bytes than width and height call for, the rest of the line stays zero
        // and the file keeps its full size.
        for (std::size_t x = 0; x < width && (row * width + x) * 3 + 2 < picture.rgb.size(); ++x) {
            const std::uint8_t* p = picture.rgb.data() + (row * width + x) * 3;
            line[x * 3] = static_cast<char>(p[2]);
            line[x * 3 + 1] = static_cast<char>(p[1]);
            line[x * 3 + 2] = static_cast<char>(p[0]);
        }
        out += line;
    }
    return out;
}

}  // namespace launcher
