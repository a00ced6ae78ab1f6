/*
 * Turns reports from the language database into dated text lines appended to one file. Attach
 * installs a callback that leads to LogLanguageError, which formats the entry and opens, writes
 * and closes the file for that one report, so no file stays open in between.
 */
#include "launcher/LanguageErrorLog.h"

#include <cstdio>
#include <ctime>
#include <utility>

#include "core/LanguageDatabase.h"
#include "platform/base/Clock.h"
#include "platform/base/CrlfText.h"

namespace launcher {

LanguageErrorLog::LanguageErrorLog(std::string folder) : folder_(std::move(folder)) {}

std::string LanguageErrorLog::Path() const {
    if (folder_.empty()) {
        return std::string(kFileName);
    }
    return folder_ + "/" + std::string(kFileName);
}

// With slot 1, number 120, context "Menu", message "missing" and isLineNumber false, the stamp is
// followed by " ERROR: Language 1, string 120, [Menu] - missing".
std::string LanguageErrorLog::FormatEntry(std::int32_t number, std::int32_t slot, std::string_view context,
                                          std::string_view message, bool isLineNumber) {
    const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock().WallClock());
    std::tm local{};
    localtime_r(&now, &local);
    // The format gives 17 characters plus the terminator, so 32 bytes suffice; a longer format
    // needs this checked again.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%m/%d/%y %H:%M:%S", &local);

    std::string entry = stamp;
    entry += " ERROR: Language ";
    entry += std::to_string(slot);
    entry += isLineNumber ? ", line " : ", string ";
    entry += std::to_string(number);
    entry += ", [";
    entry += context;
    entry += "] - ";
    entry += message;
    return entry;
}

void LanguageErrorLog::LogLanguageError(const core::LanguageDatabase* /*database*/, std::int32_t number,
                                        std::int32_t slot, std::string_view context, std::string_view message,
                                        bool isLineNumber) const {
    platform::CrlfWriter file;
    // Open returns true on failure, so this branch drops the entry.
    if (file.Open(Path(), platform::CrlfWriter::OpenMode::Append)) {
        return;  // best effort: nothing to report to
    }
    file.Write(FormatEntry(number, slot, context, message, isLineNumber) + "\n");
    file.Close();
}

void LanguageErrorLog::Attach(core::LanguageDatabase& database) const {
    const core::LanguageDatabase* source = &database;
    // The callback holds the addresses of this log and of the database, not copies, so a log that
    // is moved or copied after attaching does not take the reports with it.
    database.SetErrorSink([this, source](std::int32_t number, std::int32_t slot, std::string_view context,
                                         std::string_view message, bool isLineNumber) {
        LogLanguageError(source, number, slot, context, message, isLineNumber);
    });
}

}  // namespace launcher
