/*
 * Turns the text of a glyph table into an array of rectangles indexed by character code minus 32.
 * Load resolves the path, reads the file under a size limit and hands the text to Parse. Parse
 * cuts the text into lines, takes five numbers from each data line through ReadNumber, and checks
 * them before storing. It builds a local table and copies it out after the last check, so a failed
 * parse leaves the caller's table as it was.
 */
#include "client/display/BitmapGlyphTable.h"

#include <algorithm>
#include <charconv>

#include "platform/base/PathResolver.h"
#include "platform/base/WholeFile.h"

namespace client {

namespace {

constexpr std::int32_t kMaxPosition = 4096;
constexpr std::int32_t kMaxSide = 256;
constexpr const char* kTooLarge = "table too large";
constexpr std::size_t kMaxLineLength = 200;

// Takes one decimal number off the front of the line and leaves the rest for the next call. The
// number must end at a blank or the end of the line, so "12x" is refused, as is a value that does
// not fit 32 bits.
bool ReadNumber(std::string_view& line, std::int32_t& value) {
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    line.remove_prefix(start);
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || (end != line.data() + line.size() && *end != ' ' && *end != '\t')) {
        return false;
    }
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    return true;
}

}  // namespace

std::int32_t BitmapGlyphTable::MaxWidth() const {
    std::int32_t widest = 0;
    for (const Glyph& glyph : glyphs_) {
        widest = std::max(widest, glyph.width);
    }
    return widest;
}

bool BitmapGlyphTable::Parse(std::string_view text, BitmapGlyphTable& table, std::string& error) {
    if (text.size() > kMaxFileBytes) {
        error = kTooLarge;
        return false;
    }
    std::array<bool, kCodeCount> seen{};
    BitmapGlyphTable parsed;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes the whole remaining text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::string where = "line " + std::to_string(lineNumber);
        // The limit counts after the '\r' is removed and applies to comment lines too.
        if (line.size() > kMaxLineLength) {
            error = where + ": too long";
            return false;
        }
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        std::int32_t values[5] = {};
        for (std::int32_t& value : values) {
            if (!ReadNumber(line, value)) {
                error = where + ": expected five numbers";
                return false;
            }
        }
        if (line.find_first_not_of(" \t") != std::string_view::npos) {
            error = where + ": expected five numbers";
            return false;
        }
        const auto [code, x, y, width, height] = values;
        if (code < kFirstCode || code >= kFirstCode + kCodeCount) {
            error = where + ": code outside 32..255";
            return false;
        }
        // These limits also keep later sums small: x + width is at most 4096 + 256 = 4352.
        if (x < 0 || y < 0 || x > kMaxPosition || y > kMaxPosition || width < 1 || height < 1 ||
            width > kMaxSide || height > kMaxSide) {
            error = where + ": rectangle out of range";
            return false;
        }
        if (seen[static_cast<std::size_t>(code - kFirstCode)]) {
            error = where + ": code given twice";
            return false;
        }
        seen[static_cast<std::size_t>(code - kFirstCode)] = true;
        parsed.glyphs_[static_cast<std::size_t>(code - kFirstCode)] = Glyph{x, y, width, height};
    }
    // Duplicates were refused above, so a gap here means a code had no line at all.
    if (!std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) {
        error = "not every code 32..255 has a glyph";
        return false;
    }
    table = parsed;
    return true;
}

bool BitmapGlyphTable::Load(std::string_view path, std::string_view base, BitmapGlyphTable& table,
                            std::string& error) {
    const std::string resolved = platform::PathResolver::Resolve(path, base);
    std::string text;
    const platform::ReadFileResult read = platform::ReadWholeFile(resolved, kMaxFileBytes, text);
    if (read.status == platform::ReadFileStatus::TooLarge) {
        error = kTooLarge;
        return false;
    }
    if (!read.ok()) {
        error = "cannot open " + resolved;
        return false;
    }
    return Parse(text, table, error);
}

}  // namespace client
