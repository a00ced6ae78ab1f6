#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "updater/updateclient/ServerFileEntry.h"

namespace updater {

// The update protocol's fixed values and its line parsers. Each parser only
// reads; the session turns a false result into its failure text.
namespace protocol {

inline constexpr std::uint16_t kPort = 2501;
// A reply line holds at most this many bytes, CR LF included.
inline constexpr std::size_t kMaxReplyBytes = 300;
// A command holds at most this many characters before its CR LF.
inline constexpr std::size_t kMaxCommandText = 298;
// Caps on counts from the server, well above any real list.
inline constexpr std::uint32_t kMaxReplyLines = 64;
inline constexpr std::uint32_t kMaxListedFiles = 100000;

inline constexpr int kCodeAccepted = 200;
inline constexpr int kCodeRefused = 500;

inline constexpr std::string_view kClientName = "Kesk Update Client";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 5;
inline constexpr std::string_view kGoodbye = "201 Goodbye";

// A decimal number field: optional leading white space and '+', digits, and
// nothing left over; an empty field reads as 0. A minus sign or a value above
// 4294967295 is refused rather than wrapped.
[[nodiscard]] bool ParseNumberField(std::string_view field, std::uint32_t& value);

// "code|count|..." (text after the second '|' ignored).
[[nodiscard]] bool ParseReplyHeader(std::string_view line, std::uint32_t& code, std::uint32_t& lineCount);
// "count|..." of the dbase reply.
[[nodiscard]] bool ParseDatabaseHeader(std::string_view line, std::uint32_t& fileCount);
// "path|size|crc|..." of the dbase reply; the path is not checked here.
[[nodiscard]] bool ParseServerFileData(std::string_view line, ServerFileEntry& entry);

// A listed path stays inside the installation: relative, with no drive, no
// empty, "." or ".." component, no NUL or other control character.
// Both '\' and '/' count as separators.
[[nodiscard]] bool IsConfinedServerPath(std::string_view path);

// The logon line; the log writes it with an empty digest.
std::string LogonCommand(std::string_view sku, std::string_view cid, std::string_view digest);

}  // namespace protocol
}  // namespace updater
