#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace platform {

// Bounds-checked little-endian reader over a byte span. Every read checks what
// remains first; a read past the end sets the failed flag, returns zero and
// leaves the position where it was, so a caller may read a whole record and
// check ok() once.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}
    ByteReader(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data), data ? size : 0) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return pos_; }
    std::size_t size() const { return data_.size(); }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool has(std::size_t count) const { return count <= remaining(); }

    std::uint8_t u8() { return read<std::uint8_t>(); }
    std::uint16_t u16() { return read<std::uint16_t>(); }
    std::uint32_t u32() { return read<std::uint32_t>(); }
    std::uint64_t u64() { return read<std::uint64_t>(); }
    std::int8_t i8() { return static_cast<std::int8_t>(u8()); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    float f32() {
        std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    double f64() {
        std::uint64_t bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Copies count bytes into out; fails (out untouched) when fewer remain.
    bool bytes(void* out, std::size_t count) {
        if (!take(count)) {
            return false;
        }
        if (count != 0) {
            std::memcpy(out, data_.data() + pos_ - count, count);
        }
        return true;
    }

    // A view of the next count bytes; empty and failed when fewer remain.
    std::span<const std::uint8_t> view(std::size_t count) {
        if (!take(count)) {
            return {};
        }
        return data_.subspan(pos_ - count, count);
    }

    // A fixed-size text field of `count` bytes: the text up to the first zero
    // byte (or the whole field when it holds none). The position moves past the field.
    std::string fixedText(std::size_t count) {
        auto field = view(count);
        std::size_t length = 0;
        while (length < field.size() && field[length] != 0) {
            ++length;
        }
        return std::string(reinterpret_cast<const char*>(field.data()), length);
    }

    // UTF-16 twin of fixedText; count is in characters.
    std::u16string fixedTextW(std::size_t count) {
        if (count > remaining() / 2) {
            ok_ = false;
            return {};
        }
        std::u16string text;
        bool ended = false;
        for (std::size_t i = 0; i < count; ++i) {
            char16_t c = static_cast<char16_t>(u16());
            if (c == 0) {
                ended = true;
            }
            if (!ended) {
                text.push_back(c);
            }
        }
        return text;
    }

    bool skip(std::size_t count) { return take(count); }

    bool seek(std::size_t position) {
        if (position > data_.size()) {
            ok_ = false;
            return false;
        }
        pos_ = position;
        return true;
    }

private:
    bool take(std::size_t count) {
        if (!has(count)) {
            ok_ = false;
            return false;
        }
        pos_ += count;
        return true;
    }

    template <typename T>
    T read() {
        if (!take(sizeof(T))) {
            return 0;
        }
        T value = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            value |= static_cast<T>(static_cast<T>(data_[pos_ - sizeof(T) + i]) << (8 * i));
        }
        return value;
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// A little-endian value of T's size at `at`; the caller has checked that the
// bytes are there.
template <typename T>
T LoadLittleEndian(const std::uint8_t* at) {
    static_assert(std::is_trivially_copyable_v<T>);
    std::array<std::uint8_t, sizeof(T)> bytes;
    std::memcpy(bytes.data(), at, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return std::bit_cast<T>(bytes);
}

// A record of a fixed length, checked once when it is made: its fields are
// then read at offsets fixed when compiled, each checked against the length
// by the compiler, so a hot record costs one check instead of one a field.
template <std::size_t Length>
class FixedRecord {
public:
    // Nothing when fewer than Length bytes are there; bytes past it are ignored.
    static std::optional<FixedRecord> Of(std::span<const std::uint8_t> data) {
        if (data.size() < Length) {
            return std::nullopt;
        }
        return FixedRecord(data.data());
    }

    template <typename T, std::size_t Offset>
    T get() const {
        static_assert(Offset + sizeof(T) <= Length, "a field past the record's end");
        return LoadLittleEndian<T>(at_ + Offset);
    }

private:
    explicit FixedRecord(const std::uint8_t* at) : at_(at) {}

    const std::uint8_t* at_;
};

}  // namespace platform
