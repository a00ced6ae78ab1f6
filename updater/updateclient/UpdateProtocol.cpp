/*
 * Splits the server's '|'-separated lines into fields and builds the logon line. The line parsers
 * share SplitBars for the cutting and ParseNumberField for the numbers, and report bad syntax only
 * through their result. Path confinement is a separate check that the caller must make after
 * parsing an entry.
 */
#include "updater/updateclient/UpdateProtocol.h"

#include <vector>

namespace updater::protocol {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The fields between '|' separators; the last element is what follows the last '|'.
std::vector<std::string_view> SplitBars(std::string_view line) {
    // N bars always give N + 1 fields, empty ones included: "200|1|" becomes "200", "1" and "".
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = line.find('|', start);
        if (bar == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
}

}  // namespace

bool ParseNumberField(std::string_view field, std::uint32_t& value) {
    if (field.empty()) {
        value = 0;
        return true;
    }
    std::size_t i = 0;
    while (i < field.size() && IsBlank(field[i])) {
        ++i;
    }
    if (i < field.size() && field[i] == '+') {
        ++i;
    }
    std::size_t digitsStart = i;
    std::uint64_t number = 0;
    while (i < field.size() && field[i] >= '0' && field[i] <= '9') {
        number = number * 10 + static_cast<std::uint64_t>(field[i] - '0');
        // Checking after each digit keeps the 64-bit number from overflowing: it is at most
        // 4294967295 before the next multiplication by ten.
        if (number > 0xFFFFFFFFull) {
            return false;
        }
        ++i;
    }
    // Refuses a field without digits, such as "+", and one with anything after them, such as "12
    // ". The value is then left as it was.
    if (i == digitsStart || i != field.size()) {
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool ParseReplyHeader(std::string_view line, std::uint32_t& code, std::uint32_t& lineCount) {
    auto fields = SplitBars(line);
    // Three fields mean that the second bar is required: "200|1|" passes, "200|1" does not.
    return fields.size() >= 3 && ParseNumberField(fields[0], code) && ParseNumberField(fields[1], lineCount);
}

bool ParseDatabaseHeader(std::string_view line, std::uint32_t& fileCount) {
    auto fields = SplitBars(line);
    return fields.size() >= 2 && ParseNumberField(fields[0], fileCount);
}

bool ParseServerFileData(std::string_view line, ServerFileEntry& entry) {
    auto fields = SplitBars(line);
    // Parsing goes into a local entry, so the caller's entry stays unchanged when a field is bad.
    ServerFileEntry parsed;
    if (fields.size() < 4 || !ParseNumberField(fields[1], parsed.size) ||
        !ParseNumberField(fields[2], parsed.crc)) {
        return false;
    }
    parsed.path = std::string(fields[0]);
    entry = std::move(parsed);
    return true;
}

bool IsConfinedServerPath(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    // The bytes are read as unsigned so that those above 0x7F, as in UTF-8 names, do not turn
    // negative and count as control characters.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    if (path.size() >= 2 && path[1] == ':') {
        return false;  // a drive, as in "C:" or "C:\"
    }
    // Checks the path component by component. A doubled or trailing separator yields an empty
    // component, so "a//b" and "a\" are refused, while a name such as "..." passes.
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find_first_of("\\/", start);
        std::string_view component = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (component.empty() || component == "." || component == "..") {
            return false;  // also catches a leading separator: an absolute path
        }
        if (end == std::string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::string LogonCommand(std::string_view sku, std::string_view cid, std::string_view digest) {
    std::string line = "logon |";
    line += kClientName;
    line += "|" + std::to_string(kVersionMajor) + "|" + std::to_string(kVersionMinor) + "|";
    line += sku;
    line += "|";
    line += cid;
    line += "|";
    line += digest;
    line += "|";
    return line;
}

}  // namespace updater::protocol
