#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What the search for a desktop's default program needs of a .desktop file:
// the [Desktop Entry] group's Exec and Hidden keys.
struct DesktopEntry {
    // Larger files are not desktop entries of ours to read.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    // A longer line is skipped; an Exec line that long leaves no command.
    static constexpr std::size_t kMaxLineLength = 4096;
    // More arguments than this make the command unusable.
    static constexpr std::size_t kMaxArguments = 64;

    std::string exec;     // empty: no usable Exec key
    bool hidden = false;  // Hidden=true: the entry counts as deleted

    static DesktopEntry Parse(std::string_view text);
};

// The command line of an Exec value with the address in place of its file or
// URL field code (%u %U %f %F), or appended when it has none; %i %c %k and the
// deprecated codes are dropped, %% is a percent sign. Quoting: double quotes
// (with \" \` \$ \\ inside), single quotes and a backslash outside quotes, as
// desktops read it. Empty when the value is malformed (unterminated quote,
// unknown field code, a field code inside quotes, no program, the program
// coming from a field code, too many arguments).
std::optional<std::vector<std::string>> ExpandExec(std::string_view exec, std::string_view address);

}  // namespace platform
