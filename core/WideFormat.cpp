/*
 * Builds UTF-16 text from a printf-like format and a list of typed arguments. FormatWide walks the
 * format once, copies plain characters and parses each "%" into a Spec, while ArgCursor hands out
 * the arguments in order, to "*" fields as well as to conversions. Numbers are printed by the
 * narrow snprintf from a rebuilt specification and then widened; texts and single characters are
 * padded here. An argument that is missing or of the wrong kind leaves its conversion empty.
 * BoundedPrintfWArgs copies the result into a fixed buffer.
 */
#include "core/WideFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/TextConvert.h"

namespace core {

namespace {

// Upper limit for width and precision, so that a format or a "*" argument cannot ask for endless
// padding: 99999 counts as 4096.
constexpr std::int32_t kMaxField = 4096;

struct Spec {
    std::string flags;
    // -1 means not given, which has to differ from 0: "%.0f" prints no decimals, "%f" prints six.
    std::int32_t width = -1;
    std::int32_t precision = -1;
    char16_t conversion = 0;
    bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// Reads the arguments in order; a missing one is null.
class ArgCursor {
public:
    explicit ArgCursor(std::span<const WideFormatArg> args) : args_(args) {}
    const WideFormatArg* Next() { return next_ < args_.size() ? &args_[next_++] : nullptr; }

private:
    std::span<const WideFormatArg> args_;
    std::size_t next_ = 0;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// A number of the format, or '*' taken from the arguments. -1 when absent.
std::int32_t ReadField(std::u16string_view format, std::size_t& i, ArgCursor& cursor, bool& negative) {
    // Set only by a "*" argument; the returned number is then its magnitude, and the caller
    // decides what the sign means.
    negative = false;
    if (i < format.size() && format[i] == u'*') {
        ++i;
        // An argument of the wrong kind is used up all the same, so the ones after it keep their
        // places.
        const WideFormatArg* arg = cursor.Next();
        if (arg == nullptr || arg->kind() != WideFormatArg::Kind::Integer) {
            return -1;
        }
        std::int64_t value = arg->asSigned();
        if (value < 0) {
            negative = true;
            // INT64_MIN has no positive counterpart and negating it would overflow; the limit
            // below brings either value to 4096.
            value = value == INT64_MIN ? INT64_MAX : -value;
        }
        return static_cast<std::int32_t>(std::min<std::int64_t>(value, kMaxField));
    }
    if (i >= format.size() || !IsDigit(format[i])) {
        return -1;
    }
    std::int32_t value = 0;
    while (i < format.size() && IsDigit(format[i])) {
        // Limiting at every digit keeps the product at 4096 * 10 + 9 or less, so a long row of
        // digits cannot overflow, yet all of them are consumed.
        value = std::min(value * 10 + (format[i] - u'0'), kMaxField);
        ++i;
    }
    return value;
}

void SkipLengthModifier(std::u16string_view format, std::size_t& i) {
    // Length modifiers are skipped without effect, because the argument knows its own kind: "%d",
    // "%lld" and "%I64d" print the same. substr accepts i at the end of the format but throws
    // beyond it.
    if (format.substr(i, 3) == u"I64" || format.substr(i, 3) == u"I32") {
        i += 3;
        return;
    }
    while (i < format.size() &&
           std::u16string_view(u"hlLqjzt").find(format[i]) != std::u16string_view::npos) {
        ++i;
    }
}

std::string NarrowSpec(const Spec& spec, const char* length) {
    // Flag "0", width 8, conversion 'x' and length "ll" give "%08llx". The length must match the
    // type handed to PrintNarrow, or snprintf would misread the value.
    std::string text = "%" + spec.flags;
    if (spec.width >= 0) {
        text += std::to_string(spec.width);
    }
    if (spec.precision >= 0) {
        text += "." + std::to_string(spec.precision);
    }
    text += length;
    text += static_cast<char>(spec.conversion);
    return text;
}

template <typename Value>
std::string PrintNarrow(const std::string& format, Value value) {
    // The first call only measures. A length of 0 is valid, for instance for "%.0d" with the value
    // 0, and gives an empty text just as an error does.
    const int needed = std::snprintf(nullptr, 0, format.c_str(), value);
    if (needed <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(text.data(), text.size(), format.c_str(), value);
    text.resize(static_cast<std::size_t>(needed));
    return text;
}

void AppendAscii(std::u16string& out, const std::string& text) {
    out.append(text.begin(), text.end());
}

void AppendPadded(std::u16string& out, std::u16string_view text, const Spec& spec) {
    const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
    // Width is a minimum: a longer text is not cut. Padding here is blanks even with the "0" flag.
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    if (!spec.leftAlign()) {
        out.append(pad, u' ');
    }
    out.append(text);
    if (spec.leftAlign()) {
        out.append(pad, u' ');
    }
}

void AppendText(std::u16string& out, const WideFormatArg& arg, const Spec& spec) {
    std::u16string text;
    if (arg.kind() == WideFormatArg::Kind::WideText) {
        text = arg.wide();
    } else {
        for (char c : arg.narrow()) {
            text.push_back(AnsiCharToWide(static_cast<unsigned char>(c)));
        }
    }
    // Cut before padding: "%5.2s" with "abc" gives three blanks and "ab". Narrow text is already
    // converted by now, so precision counts UTF-16 units for both kinds.
    if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision)) {
        text.resize(static_cast<std::size_t>(spec.precision));
    }
    AppendPadded(out, text, spec);
}

// Writes one conversion; false when the argument does not suit it.
bool AppendConversion(std::u16string& out, const WideFormatArg* arg, const Spec& spec) {
    if (arg == nullptr) {
        return false;
    }
    const WideFormatArg::Kind kind = arg->kind();
    switch (spec.conversion) {
        case u'd':
        case u'i':
            if (kind != WideFormatArg::Kind::Integer) {
                return false;
            }
            AppendAscii(out, PrintNarrow(NarrowSpec(spec, "ll"), static_cast<long long>(arg->asSigned())));
            return true;
        case u'u':
        case u'x':
        case u'X':
        case u'o':
            if (kind != WideFormatArg::Kind::Integer) {
                return false;
            }
            AppendAscii(
                out, PrintNarrow(NarrowSpec(spec, "ll"), static_cast<unsigned long long>(arg->asUnsigned())));
            return true;
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
            if (kind != WideFormatArg::Kind::Double) {
                return false;
            }
            AppendAscii(out, PrintNarrow(NarrowSpec(spec, ""), arg->asDouble()));
            return true;
        case u'c': {
            if (kind != WideFormatArg::Kind::Integer) {
                return false;
            }
            // Keeps the low 16 bits, as one UTF-16 unit is written.
            const char16_t character = static_cast<char16_t>(arg->asUnsigned() & 0xFFFF);
            AppendPadded(out, std::u16string_view(&character, 1), spec);
            return true;
        }
        case u's':
        case u'S':
            if (kind != WideFormatArg::Kind::WideText && kind != WideFormatArg::Kind::NarrowText) {
                return false;
            }
            AppendText(out, *arg, spec);
            return true;
        default:
            return false;
    }
}

// Must name the same letters as the switch in AppendConversion; a letter listed only here would
// use up an argument and print nothing.
bool IsKnownConversion(char16_t c) {
    return std::u16string_view(u"diuxXocsSfFeEgG").find(c) != std::u16string_view::npos;
}

}  // namespace

std::u16string FormatWide(std::u16string_view format, std::span<const WideFormatArg> args) {
    std::u16string out;
    ArgCursor cursor(args);
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != u'%') {
            out.push_back(format[i++]);
            continue;
        }
        // Remembers the "%" so that a specification that cannot be used is copied to the output
        // unchanged.
        const std::size_t start = i++;
        Spec spec;
        while (i < format.size() &&
               std::u16string_view(u"-0+ #").find(format[i]) != std::u16string_view::npos) {
            spec.flags.push_back(static_cast<char>(format[i++]));
        }
        bool negative = false;
        spec.width = ReadField(format, i, cursor, negative);
        if (negative) {
            // A negative "*" width means left-aligned: "%*d" with -6 and 42 becomes "%-6lld" and
            // gives "42" and four blanks.
            spec.flags.push_back('-');
        }
        if (i < format.size() && format[i] == u'.') {
            ++i;
            // A dot without a number reads as -1 and is raised to 0, as in printf: "%.f" prints no
            // decimals.
            spec.precision = std::max(ReadField(format, i, cursor, negative), 0);
            if (negative) {
                spec.precision = -1;  // a negative precision counts as none
            }
        }
        SkipLengthModifier(format, i);
        // The format ended inside a specification, so "50%" comes out as it stands.
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        spec.conversion = format[i++];
        if (spec.conversion == u'%') {
            out.push_back(u'%');
        } else if (IsKnownConversion(spec.conversion)) {
            // The result is not needed, since a refused conversion has added nothing. Its argument
            // is taken either way, so later conversions still meet their own.
            AppendConversion(out, cursor.Next(), spec);
        } else {
            out.append(format.substr(start, i - start));
        }
    }
    return out;
}

bool BoundedPrintfWArgs(char16_t* buffer, std::int32_t size, const char16_t* format,
                        std::span<const WideFormatArg> args) {
    if (buffer == nullptr || format == nullptr || size < 1) {
        return false;
    }
    const std::u16string text = FormatWide(format, args);
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t count = std::min(text.size(), room);
    std::copy_n(text.begin(), count, buffer);
    buffer[count] = u'\0';
    // Clears the last slot too: "abc" with size 8 sets indexes 3 and 7 and leaves 4 to 6
    // untouched.
    buffer[room] = u'\0';
    // False means the text was cut; the buffer then still holds its terminated beginning.
    return text.size() <= room;
}

}  // namespace core
