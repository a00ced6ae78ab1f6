/*
 * Appends time-stamped lines to one file that several threads may share. Each method that touches
 * the file takes the same mutex, so a line cannot mix with another or with an opening or closing.
 * CtimeUtc needs no lock, as it changes only its own locals.
 */
#include "updater/updateclient/UpdateLog.h"

#include <array>
#include <cerrno>
#include <ctime>

#include "platform/base/Clock.h"

namespace updater {

namespace {

// The order matters: tm_wday counts from Sunday as 0 and tm_mon from January as 0.
constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::error_code UpdateLog::Create(const std::string& path) {
    std::lock_guard lock(mutex_);
    file_.reset(std::fopen(path.c_str(), "wb"));
    if (!file_) {
        return {errno, std::generic_category()};
    }
    return {};
}

void UpdateLog::Close() {
    std::lock_guard lock(mutex_);
    file_.reset();
}

bool UpdateLog::IsOpen() const {
    std::lock_guard lock(mutex_);
    return file_ != nullptr;
}

void UpdateLog::Line(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (!file_) {
        return;
    }
    // The line is built whole and written with one call, then flushed, so it has left the
    // process's buffer even if the program dies next.
    std::string line = CtimeUtc(platform::clock().WallClock());
    line += " UTC  ";
    line += text;
    line += "\r\n";
    std::fwrite(line.data(), 1, line.size(), file_.get());
    std::fflush(file_.get());
}

std::string UpdateLog::CtimeUtc(std::chrono::system_clock::time_point when) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    if (::gmtime_r(&seconds, &parts) == nullptr) {
        return "Thu Jan 01 00:00:00 1970";
    }
    char text[64];
    // tm_year counts from 1900, so 126 prints as 2026.
    std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %04d",
                  kDays[static_cast<std::size_t>(parts.tm_wday % 7)],
                  kMonths[static_cast<std::size_t>(parts.tm_mon % 12)], parts.tm_mday, parts.tm_hour,
                  parts.tm_min, parts.tm_sec, parts.tm_year + 1900);
    return text;
}

}  // namespace updater
