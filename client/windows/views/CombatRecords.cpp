/*
 * Turns camera bookmarks and selection groups into short bar-separated texts and back, and builds
 * the names that keep stored values apart per player. Each format function has a parser that reads
 * the fields in the order they were written. Both parsers refuse texts over 255 characters; a
 * bookmark shows a refusal by its cleared enabled flag, a group by a false result.
 */
#include "client/windows/views/CombatRecords.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/LeadingInt32.h"

namespace client {
namespace {

// Stored texts are read from the registry into 255 characters at most.
constexpr std::size_t kStoredTextLimit = 255;

// A decimal number at the start of a text; 0 without one; none when it is not finite.
std::optional<float> LeadingNumber(std::string_view text) {
    // from_chars takes neither leading blanks nor a plus sign, so both are stepped over first. It
    // stops at the first character outside the number, so "1.500|2" gives 1.5 without cutting the
    // field out.
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos) {
        return 0.0f;
    }
    if (text[at] == '+') {
        ++at;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return std::nullopt;
    }
    if (error != std::errc()) {
        return 0.0f;
    }
    // from_chars also reads "inf" and "nan" without an error, so these are turned away here.
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

}  // namespace

std::string CombatPlayerPrefix(std::int32_t customer, std::int32_t player, std::int32_t server) {
    char prefix[64];
    // The server leads, unlike in the parameter order. The widths are minimums, so longer numbers
    // are kept whole, and 64 characters hold three full 32-bit values.
    std::snprintf(prefix, sizeof prefix, "%04ld_%07ld_%07ld", static_cast<long>(server),
                  static_cast<long>(customer), static_cast<long>(player));
    return prefix;
}

std::string CombatValueName(std::string_view prefix, std::string_view kind, std::int32_t index) {
    return std::string(prefix) + "_" + std::string(kind) + std::to_string(index);
}

std::string FormatBookmarkPosition(const CameraBookmark& bookmark) {
    char text[512];
    const TheatrePosition& p = bookmark.position;
    const auto fixed = [](float v) {
        // to_chars, not %f: the C library's decimal mark follows the locale.
        char part[64];
        // The largest float has 39 digits before the point; with sign, point and decimals it still
        // fits the 64 characters.
        const auto [end, error] = std::to_chars(part, part + sizeof part, v, std::chars_format::fixed, 3);
        return error == std::errc() ? std::string(part, end) : std::string("0.000");
    };
    std::snprintf(text, sizeof text, "%ld|%ld|%s|%s|%s|%s|%s|%s", static_cast<long>(p.squareX),
                  static_cast<long>(p.squareY), fixed(p.x).c_str(), fixed(p.y).c_str(), fixed(p.z).c_str(),
                  fixed(bookmark.lookX).c_str(), fixed(bookmark.lookY).c_str(),
                  fixed(bookmark.lookZ).c_str());
    return text;
}

void ParseBookmarkPosition(std::string_view text, CameraBookmark& bookmark) {
    TheatrePosition& p = bookmark.position;
    // The old position is cleared before any check, so a refused text leaves no stale place
    // behind.
    p = TheatrePosition{0.0f, 0.0f, 0.0f, -1, -1};
    bookmark.lookX = bookmark.lookY = bookmark.lookZ = 0.0f;
    if (text.size() > kStoredTextLimit) {
        bookmark.enabled = false;
        return;
    }
    p.squareX = core::LeadingInt32(text).value_or(0);
    float* const numbers[] = {&p.x, &p.y, &p.z, &bookmark.lookX, &bookmark.lookY, &bookmark.lookZ};
    for (std::size_t field = 0; field < 7; ++field) {
        // Each turn drops the text through the next bar: in "3|4|1.500|..." turn 0 reads squareY
        // as 4, and turn 1 stores 1.5 in numbers[0], which is x.
        const std::size_t bar = text.find('|');
        if (bar == std::string_view::npos) {
            bookmark.enabled = false;
            return;
        }
        text.remove_prefix(bar + 1);
        if (field == 0) {
            p.squareY = core::LeadingInt32(text).value_or(0);
            continue;
        }
        const std::optional<float> number = LeadingNumber(text);
        if (!number) {
            bookmark.enabled = false;
            return;
        }
        *numbers[field - 1] = *number;
    }
}

std::string FormatSelectionGroup(const PieSelectionList& list) {
    std::string text;
    char item[32];
    for (const AgentId& ref : list.refs) {
        std::snprintf(item, sizeof item, "%ld:%ld|", static_cast<long>(ref.id), static_cast<long>(ref.rev));
        text += item;
    }
    return text.substr(0, kStoredTextLimit);
}

bool ParseSelectionGroup(std::string_view text, PieSelectionList& list) {
    if (text.size() > kStoredTextLimit) {
        return false;
    }
    // Entries gather in a local list, so a false result leaves the caller's list as it was.
    PieSelectionList read;
    std::int32_t slot = core::LeadingInt32(text).value_or(0);
    std::size_t colon = text.find(':');
    while (colon != std::string_view::npos) {
        const std::int32_t check = core::LeadingInt32(text.substr(colon + 1)).value_or(0);
        const std::size_t bar = text.find('|', colon + 1);
        // An entry counts only with its closing bar; a cut-off last one is dropped.
        if (bar == std::string_view::npos) {
            break;
        }
        if (slot >= 0) {
            // The slot comes first in the text but second in AgentId. "5:2|-1:0|7:3|" fills places
            // 0 and 1 with slots 5 and 7.
            read.refs[static_cast<std::size_t>(read.count)] = AgentId{check, slot};
            ++read.count;
            read.isSet = true;
            if (read.count == PieSelectionList::kPlaces) {
                break;
            }
        }
        if (bar + 1 == text.size()) {
            break;
        }
        slot = core::LeadingInt32(text.substr(bar + 1)).value_or(0);
        colon = text.find(':', bar + 1);
    }
    if (read.count == 0) {
        return false;
    }
    list = read;
    return true;
}

}  // namespace client
