#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace core {

// One argument of the wide formatter. Arguments carry their kind, so a
// conversion that does not match its argument writes nothing instead of
// reading the wrong type. Texts are kept as views: they must outlive the call.
class WideFormatArg {
public:
    enum class Kind { Integer, Double, WideText, NarrowText };

    // Integers keep both readings at their own width, as printf would see
    // them: int32_t -1 prints as ffffffff with %x, uint32_t 0xffffffff as -1
    // with %d.
    template <std::integral T>
    requires(!std::same_as<T, bool>) WideFormatArg(T value)
        : kind_(Kind::Integer),
          signed_(static_cast<std::make_signed_t<T>>(value)),
          unsigned_(static_cast<std::make_unsigned_t<T>>(value)) {}
    WideFormatArg(bool value) : kind_(Kind::Integer), signed_(value ? 1 : 0), unsigned_(value ? 1 : 0) {}
    template <std::floating_point T>
    WideFormatArg(T value) : kind_(Kind::Double), double_(static_cast<double>(value)) {}
    WideFormatArg(const char16_t* text) : kind_(Kind::WideText), wide_(text ? text : u"(null)") {}
    WideFormatArg(char16_t* text) : WideFormatArg(static_cast<const char16_t*>(text)) {}
    WideFormatArg(std::u16string_view text) : kind_(Kind::WideText), wide_(text) {}
    WideFormatArg(const std::u16string& text) : kind_(Kind::WideText), wide_(text) {}
    // Narrow texts are Windows-1252 and are widened for %s.
    WideFormatArg(const char* text) : kind_(Kind::NarrowText), narrow_(text ? text : "(null)") {}
    WideFormatArg(char* text) : WideFormatArg(static_cast<const char*>(text)) {}
    WideFormatArg(std::string_view text) : kind_(Kind::NarrowText), narrow_(text) {}
    WideFormatArg(const std::string& text) : kind_(Kind::NarrowText), narrow_(text) {}

    Kind kind() const { return kind_; }
    std::int64_t asSigned() const { return signed_; }
    std::uint64_t asUnsigned() const { return unsigned_; }
    double asDouble() const { return double_; }
    std::u16string_view wide() const { return wide_; }
    std::string_view narrow() const { return narrow_; }

private:
    Kind kind_;
    std::int64_t signed_ = 0;
    std::uint64_t unsigned_ = 0;
    double double_ = 0.0;
    std::u16string_view wide_;
    std::string_view narrow_;
};

// printf-style formatting into wide text. Supported: flags '-', '0', '+', ' ',
// '#'; a width and a precision (digits or '*', taken from an integer argument);
// length modifiers h, l, ll, L, I64 (accepted and ignored: the argument's own
// type decides); conversions d i u x X o c s S f F e E g G and %%.
// %s and %S take wide or narrow texts; %c takes an integer (one UTF-16 unit).
// A width or precision above 4096 is taken as 4096. A missing argument or one
// of the wrong kind writes nothing for its conversion; an unknown conversion
// (%n and %p among them) is copied as it stands.
std::u16string FormatWide(std::u16string_view format, std::span<const WideFormatArg> args);

// Wide twin of BoundedPrintf (size in characters): false when a pointer is null
// or size is below 1; else at most size-1 characters, terminated, and whether
// the whole text fitted.
bool BoundedPrintfWArgs(char16_t* buffer, std::int32_t size, const char16_t* format,
                        std::span<const WideFormatArg> args);

template <typename... Args>
bool BoundedPrintfW(char16_t* buffer, std::int32_t size, const char16_t* format, const Args&... args) {
    const std::array<WideFormatArg, sizeof...(Args)> list{WideFormatArg(args)...};
    return BoundedPrintfWArgs(buffer, size, format, list);
}

}  // namespace core
