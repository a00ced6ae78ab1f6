/*
 * Finds the folders for menu entries and desktop entries. DesktopFolder reads user-dirs.dirs from
 * the configuration folder, lets DesktopFromUserDirs pick the desktop out of its text, and falls
 * back to Desktop under the home folder when the file gives no usable answer.
 */
#include "setup/ShellFolders.h"

#include <cstdlib>

#include "platform/base/LineReader.h"
#include "platform/base/UserFolders.h"

namespace setup {
namespace {

constexpr std::string_view kDesktopKey = "XDG_DESKTOP_DIR=";
constexpr std::size_t kMaxUserDirsLine = 4096;
constexpr std::size_t kMaxUserDirsLines = 256;

std::string Home() {
    const char* home = std::getenv("HOME");
    // A relative HOME counts as none, since paths built on it would depend on the current folder.
    return home != nullptr && home[0] == '/' ? std::string(home) : std::string();
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

std::string ShellFolders::ApplicationsFolder() {
    const std::string data = platform::UserFolders::DataHome();
    // Without the test an empty data home would give "/applications" at the root.
    return data.empty() ? std::string() : data + "/applications";
}

// A later usable line replaces an earlier one, as a later assignment would in a shell; an unusable
// line is passed over and keeps what was found. With the home /home/u, "$HOME/Desk/" gives
// /home/u/Desk.
std::optional<std::string> ShellFolders::DesktopFromUserDirs(std::string_view text, std::string_view home) {
    platform::LineReader reader(text, kMaxUserDirsLine);
    std::string line;
    std::optional<std::string> found;
    for (std::size_t count = 0; count < kMaxUserDirsLines && reader.Next(line); ++count) {
        std::string_view rest = TrimLeft(line);
        if (rest.substr(0, kDesktopKey.size()) != kDesktopKey) {
            continue;
        }
        rest.remove_prefix(kDesktopKey.size());
        if (rest.size() < 2 || rest.front() != '"') {
            continue;
        }
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) {
            continue;
        }
        std::string_view value = rest.substr(1, close - 1);
        std::string path;
        // The sixth character must be a slash or absent, so "$HOMEWORK/x" is not taken for the
        // home folder. Testing the size first keeps value[5] in range.
        if (value.substr(0, 5) == "$HOME" && (value.size() == 5 || value[5] == '/')) {
            if (home.empty()) {
                continue;
            }
            path = std::string(home) + std::string(value.substr(5));
        } else if (!value.empty() && value.front() == '/') {
            path = value;
        } else {
            continue;
        }
        // "$HOME/" would otherwise keep its slash; a lone "/" stays.
        while (path.size() > 1 && path.back() == '/') {
            path.pop_back();
        }
        found = path;
    }
    return found;
}

std::string ShellFolders::DesktopFolder() {
    const std::string home = Home();
    const std::string config = platform::UserFolders::ConfigHome();
    if (!config.empty()) {
        platform::LineReader reader =
            platform::LineReader::FromFile(config + "/user-dirs.dirs", kMaxUserDirsLine);
        if (!reader.error()) {
            std::string text;
            std::string line;
            for (std::size_t count = 0; count < kMaxUserDirsLines && reader.Next(line); ++count) {
                // The lines are joined again, at most 256 of them, so that the file goes through
                // the same parser as plain text.
                text += line;
                text += '\n';
            }
            // An empty home does not end the search, as an absolute path in the file can still be
            // used.
            if (auto desktop = DesktopFromUserDirs(text, home)) {
                return *desktop;
            }
        }
    }
    return home.empty() ? std::string() : home + "/Desktop";
}

}  // namespace setup
