#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace setup {

// The user's folders that hold short-cuts: freedesktop desktop entries stand
// in for the Start menu's and the desktop's links.
class ShellFolders {
public:
    // $XDG_DATA_HOME/applications (the menu); empty when there is no data home.
    static std::string ApplicationsFolder();
    // The desktop: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
    // $HOME/Desktop; empty without a home.
    static std::string DesktopFolder();

    // The desktop folder named by the text of user-dirs.dirs, or nothing when
    // it names none usable ("$HOME/..." or an absolute path, in quotes).
    static std::optional<std::string> DesktopFromUserDirs(std::string_view text, std::string_view home);
};

}  // namespace setup
