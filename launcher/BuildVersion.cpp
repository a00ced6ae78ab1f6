#include "launcher/BuildVersion.h"

#include <array>

#include "core/LeadingInt32.h"
#include "platform/base/LineReader.h"

namespace launcher {
namespace {

// Lines longer than this come in pieces, as a fixed line buffer reads them.
constexpr std::size_t kMaxLine = 2047;

constexpr std::string_view kProductKey = "$installProductName";
constexpr std::string_view kConfigurationKey = "$installConfigurationFile";
constexpr std::string_view kVersionKey = "$Version";
constexpr std::string_view kChatKey = "$LauncherConnectToChatServer";

// The text between the line's first double quote and the next one.
bool QuotedValue(std::string_view line, std::string& out) {
    const std::size_t open = line.find('"');
    const std::size_t close = open == std::string_view::npos ? open : line.find('"', open + 1);
    if (close == std::string_view::npos) {
        return false;
    }
    out = std::string(line.substr(open + 1, close - open - 1));
    return true;
}

// The number after the first equals sign, read as the C library reads a
// long (blanks skipped, one sign, digits; none gives 0), kept in 32 bits.
bool NumberAfterEquals(std::string_view line, std::int32_t& out) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    out = core::LeadingInt32(line.substr(equals + 1)).value_or(0);
    return true;
}

bool ReadLines(platform::LineReader& reader, BuildVersion& values) {
    int found = 0;
    std::string line;
    while (reader.Next(line)) {
        const std::array<std::pair<std::string_view, std::string*>, 3> texts = {{
            {kProductKey, &values.productName},
            {kConfigurationKey, &values.configurationFile},
            {kVersionKey, &values.version},
        }};
        for (const auto& [key, value] : texts) {
            if (line.find(key) != std::string::npos && QuotedValue(line, *value)) {
                ++found;
            }
        }
        if (line.find(kChatKey) != std::string::npos && NumberAfterEquals(line, values.connectToChatServer)) {
            ++found;
        }
    }
    return found == 4;
}

}  // namespace

bool ReadBuildVersion(const std::string& path, BuildVersion& values) {
    platform::LineReader reader = platform::LineReader::FromFile(path, kMaxLine);
    if (reader.error()) {
        return false;
    }
    return ReadLines(reader, values);
}

bool ParseBuildVersion(std::string_view text, BuildVersion& values) {
    platform::LineReader reader(text, kMaxLine);
    return ReadLines(reader, values);
}

}  // namespace launcher
