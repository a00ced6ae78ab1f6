#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace setup {

// A freedesktop desktop entry of type Application: our form of a shell link.
// Names and comments are Windows-1252 (they come from the product's texts);
// the command and the folder are file-system text (UTF-8).
struct DesktopEntry {
    std::string name;
    std::string comment;
    // The program and its arguments, each passed as one argument whatever it holds.
    std::vector<std::string> command;
    std::string workingFolder;
    // The picture file shown for the entry (empty: none).
    std::string icon;
    // Where menus file the entry.
    std::string categories = "Game;StrategyGame;";
};

class DesktopEntryWriter {
public:
    // The file's text, or empty when a field holds a character that a desktop
    // entry cannot carry (a control character in the command or the folder),
    // or the command is empty.
    static std::string Text(const DesktopEntry& entry);

    // One argument of the Exec key: quoted, with '"', '`', '$' and '\\'
    // escaped, then '%' doubled and '\\' escaped again as the string type
    // asks, so a launcher hands the program exactly this argument.
    static std::string ExecArgument(std::string_view argument);
    // A string value: '\\', line feeds, tabs and carriage returns escaped.
    static std::string StringValue(std::string_view value);

    // Writes the entry to path (atomically); mode 0755 lets file managers
    // start entries on the desktop.
    [[nodiscard]] static std::error_code Write(const std::string& path, const DesktopEntry& entry,
                                               unsigned mode = 0644);
};

}  // namespace setup
