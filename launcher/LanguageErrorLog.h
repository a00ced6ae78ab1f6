#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {
class LanguageDatabase;
}

namespace launcher {

// The launcher's and the update client's record of language problems: a
// text asked for that is missing, a line of a language file that cannot be
// read, a language file that cannot be opened. One line per entry, appended
// (never emptied) to "_language_database_errors.log":
//   MM/DD/YY HH:MM:SS ERROR: Language <slot>, <line|string> <number>, [<context>] - <message>
class LanguageErrorLog {
public:
    static constexpr std::string_view kFileName = "_language_database_errors.log";

    // folder: where the file lies; empty: the current folder.
    explicit LanguageErrorLog(std::string folder = {});

    // Builds the entry (local date and time now) and appends it; a file that
    // cannot be opened is ignored.
    void LogLanguageError(const core::LanguageDatabase* database, std::int32_t number, std::int32_t slot,
                          std::string_view context, std::string_view message, bool isLineNumber) const;

    // The entry without its line end.
    static std::string FormatEntry(std::int32_t number, std::int32_t slot, std::string_view context,
                                   std::string_view message, bool isLineNumber);

    // Routes the database's reports here; the log must outlive the database's use of it.
    void Attach(core::LanguageDatabase& database) const;

    std::string Path() const;

private:
    std::string folder_;
};

}  // namespace launcher
