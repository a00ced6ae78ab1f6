/*
 * Turns the text of cpuinfo, meminfo and os-release into the probe's structures. Each parser hands
 * its text to ForEachLine, whose callback splits a line at the separator with SplitPair and
 * compares the trimmed key exactly. The string views point into the caller's text, and a result
 * copies what it keeps. Lines without a separator and unknown keys are passed over, so only a
 * missing processor or memory total makes a parser return nothing.
 */
#include "platform/sysinfo/ProcParsers.h"

#include <charconv>
#include <cstdlib>

#include "platform/base/WholeFile.h"

namespace platform {
namespace {

constexpr std::size_t kMaxLine = 4096;

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    // The end also loses '\r', so a file with CRLF line ends gives the same values as one with
    // plain newlines.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Calls visit(line) for every line of at most kMaxLine characters; longer ones are skipped.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        // Without a final newline, find gives npos and substr takes the whole rest, so an
        // unterminated last line is still visited.
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.size() <= kMaxLine) {
            visit(line);
        }
        // This must come before the remove_prefix: npos + 1 wraps to 0, which would remove nothing
        // and loop forever.
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

// Splits "key<sep>value" with both sides trimmed; false without the separator.
bool SplitPair(std::string_view line, char separator, std::string_view& key, std::string_view& value) {
    // The first separator decides, so a value may contain further ones: "A=b=c" gives the key "A"
    // and the value "b=c".
    std::size_t at = line.find(separator);
    if (at == std::string_view::npos) {
        return false;
    }
    key = Trim(line.substr(0, at));
    value = Trim(line.substr(at + 1));
    return true;
}

std::optional<std::uint64_t> ParseKilobytes(std::string_view value) {
    std::uint64_t number = 0;
    // from_chars accepts neither leading blanks nor a sign, so the value must arrive trimmed, as
    // SplitPair leaves it. A number beyond 64 bits comes back as an error too.
    auto [next, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    std::string_view unit = Trim(value.substr(static_cast<std::size_t>(next - value.data())));
    if (!unit.empty() && unit != "kB") {
        return std::nullopt;
    }
    // Checked before multiplying, because an unsigned product would wrap silently to a small,
    // plausible size.
    if (number > UINT64_MAX / 1024) {
        return std::nullopt;
    }
    return number * 1024;
}

std::optional<double> ParseMegahertz(std::string_view value) {
    // strtod needs a terminated text; the value is short and checked first.
    if (value.empty() || value.size() > 32) {
        return std::nullopt;
    }
    std::string copy(value);
    char* end = nullptr;
    double number = std::strtod(copy.c_str(), &end);
    // The negated comparison also refuses NaN, which compares false with everything, and the upper
    // bound refuses infinity. Text after the number is tolerated; "fast" has no number, so end
    // stays at the start.
    if (end == copy.c_str() || !(number > 0.0) || number > 1.0e6) {
        return std::nullopt;
    }
    return number;
}

// One os-release value: quoted with " or ' (backslash escapes inside double
// quotes), or bare.
std::string UnquoteShellValue(std::string_view value) {
    // The size check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        char quote = value.front();
        value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash with nothing after it is kept as it is. Otherwise it is dropped and the
            // next character is taken literally, so \" gives a plain quote.
            if (quote == '"' && value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            out.push_back(value[i]);
        }
        return out;
    }
    return std::string(value);
}

}  // namespace

std::optional<CpuInfo> ParseCpuInfo(std::string_view text) {
    CpuInfo info;
    // Each "processor" line adds one to the count, while the other fields keep the first usable
    // value. A clock that does not parse leaves 0.0, so a later processor's clock can still fill
    // it.
    ForEachLine(text, [&](std::string_view line) {
        std::string_view key;
        std::string_view value;
        if (!SplitPair(line, ':', key, value)) {
            return;
        }
        if (key == "processor") {
            ++info.logicalProcessors;
        } else if (key == "vendor_id" && info.vendor.empty()) {
            info.vendor = value;
        } else if (key == "model name" && info.modelName.empty()) {
            info.modelName = value;
        } else if (key == "cpu MHz" && info.megahertz == 0.0) {
            info.megahertz = ParseMegahertz(value).value_or(0.0);
        }
    });
    if (info.logicalProcessors == 0) {
        return std::nullopt;
    }
    return info;
}

std::optional<MemoryInfo> ParseMemInfo(std::string_view text) {
    std::optional<std::uint64_t> total;
    std::optional<std::uint64_t> available;
    std::uint64_t freeBuffersCached = 0;
    ForEachLine(text, [&](std::string_view line) {
        std::string_view key;
        std::string_view value;
        if (!SplitPair(line, ':', key, value)) {
            return;
        }
        if (key == "MemTotal") {
            total = ParseKilobytes(value);
        } else if (key == "MemAvailable") {
            available = ParseKilobytes(value);
        } else if (key == "MemFree" || key == "Buffers" || key == "Cached") {
            std::uint64_t part = ParseKilobytes(value).value_or(0);
            // The sum stops at the maximum instead of wrapping. A part that does not parse counts
            // as 0.
            freeBuffersCached = part > UINT64_MAX - freeBuffersCached ? UINT64_MAX : freeBuffersCached + part;
        }
    });
    if (!total) {
        return std::nullopt;
    }
    MemoryInfo info;
    info.totalBytes = *total;
    // The sum also stands in when MemAvailable is present but unreadable. With 100, 20 and 300 kB
    // it gives 420 kB.
    info.availableBytes = available.value_or(freeBuffersCached);
    if (info.availableBytes > info.totalBytes) {
        info.availableBytes = info.totalBytes;
    }
    return info;
}

std::string ParseOsReleasePrettyName(std::string_view text) {
    std::string pretty;
    std::string name;
    ForEachLine(text, [&](std::string_view line) {
        std::string_view key;
        std::string_view value;
        // Trimmed before the '#' test, so an indented comment line is recognised as well.
        line = Trim(line);
        if (line.starts_with('#') || !SplitPair(line, '=', key, value)) {
            return;
        }
        if (key == "PRETTY_NAME") {
            // A later assignment replaces an earlier one, as when a shell reads the file. An empty
            // PRETTY_NAME falls through to NAME below.
            pretty = UnquoteShellValue(value);
        } else if (key == "NAME") {
            name = UnquoteShellValue(value);
        }
    });
    if (!pretty.empty()) {
        return pretty;
    }
    return name.empty() ? std::string("Linux") : name;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes) {
    std::string text;
    if (!ReadWholeFile(path.string(), maxBytes, text).ok()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace platform
