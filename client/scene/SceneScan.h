#pragma once

// Reads values the way the formatted-input forms of the scene's text files
// describe them ("%f, %f, %f"): white space before a number or a literal is
// skipped, a literal must be there, and numbers are range-checked.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace client {

class SceneScan {
public:
    explicit SceneScan(std::string_view text) : text_(text) {}

    // A finite float.
    bool Float(float& out) {
        SkipSpace();
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        errno = 0;
        const float value = std::strtof(start, &end);
        if (end == start || !std::isfinite(value)) {
            return false;
        }
        pos_ += static_cast<std::size_t>(end - start);
        out = value;
        return true;
    }

    // An integer in base 10, or with base 0 in the forms "0x1f", "017" and "15";
    // a value beyond 64 bits fails.
    bool Integer(std::int64_t& out, int base) {
        SkipSpace();
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(start, &end, base);
        if (end == start || errno == ERANGE) {
            return false;
        }
        pos_ += static_cast<std::size_t>(end - start);
        out = value;
        return true;
    }

    // An integer that fits 32 bits.
    bool Int32(std::int32_t& out, int base) {
        std::int64_t value = 0;
        if (!Integer(value, base) || value < INT32_MIN || value > INT32_MAX) {
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    bool Literal(char c) {
        SkipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // The next blank-delimited word; false when there is none.
    bool Word(std::string& out) {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) {
            ++pos_;
        }
        if (pos_ == start) {
            return false;
        }
        out.assign(text_, start, pos_ - start);
        return true;
    }

    static bool IsSpace(char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

private:
    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            ++pos_;
        }
    }

    std::string text_;
    std::size_t pos_ = 0;
};

}  // namespace client
