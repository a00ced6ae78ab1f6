/*
 * Writes a log whose bytes are XORed with a fixed key. LogLine builds the whole entry in clear,
 * with its time from CtimeUtc, then scrambles, writes and flushes it. Create has to succeed first,
 * as LogLine returns at once without a file.
 */
#include "launcher/LauncherLog.h"

#include <array>
#include <ctime>

#include "platform/base/Clock.h"

namespace launcher {
namespace {

constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

// Binary mode keeps the CR LF of each entry as it is. A failed open also closes a file opened
// earlier, because file_ is reset to null.
bool LauncherLog::Create(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "wb"));
    return file_ != nullptr;
}

void LauncherLog::LogLine(std::string_view text) {
    if (!file_) {
        return;
    }
    std::string line = CtimeUtc(platform::clock().WallClock());
    line += " UTC  ";
    line += text;
    line += "\r\n";
    const std::string scrambled = Scramble(line);
    std::fwrite(scrambled.data(), 1, scrambled.size(), file_.get());
    std::fflush(file_.get());
}

std::string LauncherLog::CtimeUtc(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    if (::gmtime_r(&seconds, &parts) == nullptr) {
        return "Thu Jan 01 00:00:00 1970";
    }
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 104 and 0 print as 2004 and "Jan".
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d",
                  kDays[static_cast<std::size_t>(parts.tm_wday % 7)],
                  kMonths[static_cast<std::size_t>(parts.tm_mon % 12)], parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, parts.tm_year + 1900);
    return text;
}

// CR LF (0x0D 0x0A) is stored as 0x57 0x50; a second pass restores it.
std::string LauncherLog::Scramble(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ kKey);
    }
    return out;
}

}  // namespace launcher
