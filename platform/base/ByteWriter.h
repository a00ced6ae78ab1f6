#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Little-endian writer. Appends to a growing buffer, or writes into a fixed
// span where a write that does not fit sets the failed flag and writes nothing.
class ByteWriter {
public:
    // Growing buffer.
    ByteWriter() = default;
    // Fixed destination; nothing beyond it is ever written.
    explicit ByteWriter(std::span<std::uint8_t> fixed) : fixed_(fixed), isFixed_(true) {}

    bool ok() const { return ok_; }
    std::size_t size() const { return isFixed_ ? pos_ : buffer_.size(); }
    const std::vector<std::uint8_t>& buffer() const { return buffer_; }
    std::vector<std::uint8_t> take() { return std::move(buffer_); }

    void u8(std::uint8_t v) { put(v); }
    void u16(std::uint16_t v) { put(v); }
    void u32(std::uint32_t v) { put(v); }
    void u64(std::uint64_t v) { put(v); }
    void i8(std::int8_t v) { put(static_cast<std::uint8_t>(v)); }
    void i16(std::int16_t v) { put(static_cast<std::uint16_t>(v)); }
    void i32(std::int32_t v) { put(static_cast<std::uint32_t>(v)); }
    void i64(std::int64_t v) { put(static_cast<std::uint64_t>(v)); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        put(bits);
    }

    void bytes(const void* data, std::size_t count) {
        if (count == 0) {
            return;
        }
        std::uint8_t* out = grow(count);
        if (out != nullptr) {
            std::memcpy(out, data, count);
        }
    }
    void bytes(std::span<const std::uint8_t> data) { bytes(data.data(), data.size()); }

    void zeros(std::size_t count) {
        std::uint8_t* out = grow(count);
        if (out != nullptr && count != 0) {
            std::memset(out, 0, count);
        }
    }

    // A fixed-size text field: at most count-1 bytes of the text, then zeros to
    // the end of the field, so the field is always terminated.
    void fixedText(std::string_view text, std::size_t count) {
        if (count == 0) {
            return;
        }
        std::size_t length = text.size() < count - 1 ? text.size() : count - 1;
        std::uint8_t* out = grow(count);
        if (out != nullptr) {
            std::memcpy(out, text.data(), length);
            std::memset(out + length, 0, count - length);
        }
    }

    // UTF-16 twin of fixedText; count is in characters.
    void fixedTextW(std::u16string_view text, std::size_t count) {
        if (count == 0) {
            return;
        }
        std::size_t length = text.size() < count - 1 ? text.size() : count - 1;
        for (std::size_t i = 0; i < count; ++i) {
            u16(i < length ? static_cast<std::uint16_t>(text[i]) : 0);
        }
    }

    // Overwrites a 16- or 32-bit value already written at offset (for lengths
    // known only at the end). Fails when the offset is not inside what was written.
    void patchU16(std::size_t offset, std::uint16_t v) { patch(offset, v); }
    void patchU32(std::size_t offset, std::uint32_t v) { patch(offset, v); }

private:
    std::uint8_t* grow(std::size_t count) {
        if (!ok_) {
            return nullptr;
        }
        if (isFixed_) {
            if (count > fixed_.size() - pos_) {
                ok_ = false;
                return nullptr;
            }
            pos_ += count;
            return fixed_.data() + pos_ - count;
        }
        buffer_.resize(buffer_.size() + count);
        return buffer_.data() + buffer_.size() - count;
    }

    std::uint8_t* at(std::size_t offset, std::size_t count) {
        if (offset > size() || count > size() - offset) {
            ok_ = false;
            return nullptr;
        }
        return (isFixed_ ? fixed_.data() : buffer_.data()) + offset;
    }

    template <typename T>
    void put(T value) {
        std::uint8_t* out = grow(sizeof(T));
        if (out != nullptr) {
            store(out, value);
        }
    }

    template <typename T>
    void patch(std::size_t offset, T value) {
        std::uint8_t* out = at(offset, sizeof(T));
        if (out != nullptr) {
            store(out, value);
        }
    }

    template <typename T>
    static void store(std::uint8_t* out, T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out[i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }

    std::vector<std::uint8_t> buffer_;
    std::span<std::uint8_t> fixed_;
    std::size_t pos_ = 0;
    bool isFixed_ = false;
    bool ok_ = true;
};

}  // namespace platform
