/*
 * Splits the '#'-separated argument of the update client into its five fields and makes a copy of
 * it that can be logged. Both functions find fields by counting '#' from the left, so they agree
 * on where the digest starts.
 */
#include "updater/updateclient/CommandLine.h"

#include <array>

namespace updater {

namespace {

constexpr int kFieldCount = 5;

// The unsigned type matters: bytes from 0x80 up, as in UTF-8 text, would be negative as signed
// char and count as control characters.
bool HasControlCharacter(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool UpdateCommandLine::Parse(std::string_view text) {
    // Fields are gathered as views first, so a refused text leaves the members unchanged.
    std::array<std::string_view, kFieldCount> fields;
    std::size_t start = 0;
    for (auto& field : fields) {
        std::size_t hash = text.find('#', start);
        if (hash == std::string_view::npos) {
            return false;
        }
        field = text.substr(start, hash - start);
        if (HasControlCharacter(field)) {
            return false;
        }
        start = hash + 1;
    }
    serverHost = fields[0];
    installDirectory = fields[1];
    skuIdentifier = fields[2];
    playerCid = fields[3];
    passwordDigest = fields[4];
    return true;
}

std::string UpdateCommandLine::Loggable(std::string_view text) {
    // Find the end of the fourth field; everything of the fifth up to its '#' goes.
    std::size_t position = 0;
    for (int i = 0; i < kFieldCount - 1; ++i) {
        position = text.find('#', position);
        if (position == std::string_view::npos) {
            return std::string(text);  // no digest field to hide
        }
        ++position;
    }
    // "h#d#s#p#x#" becomes "h#d#s#p##". Without a closing '#' everything after the fourth is
    // dropped.
    std::size_t digestEnd = text.find('#', position);
    std::string loggable(text.substr(0, position));
    if (digestEnd != std::string_view::npos) {
        loggable += text.substr(digestEnd);
    }
    return loggable;
}

}  // namespace updater
