/*
 * Points the XDG variables into a temporary folder and lets a shell script play the default
 * browser. The constructor saves each variable before it replaces it, and the destructor puts the
 * saved values back. AddBrowser() writes the script, its desktop entry and the text/html default;
 * WaitForArguments() then polls for the file the script leaves. The environment is the whole
 * process's, so objects that overlap must end in reverse order.
 */
#include "tests/support/PrivateDesktop.h"

#include <cstdlib>
#include <sstream>

#include "tests/support/WaitUntil.h"

namespace testsupport {

PrivateDesktop::PrivateDesktop() : root_(dir_.path()) {
    const std::pair<const char*, std::filesystem::path> folders[] = {
        {"XDG_DATA_HOME", dataHome()},
        {"XDG_DATA_DIRS", root_ / "data-dirs"},
        {"XDG_CONFIG_HOME", configHome()},
        {"XDG_CONFIG_DIRS", root_ / "config-dirs"},
    };
    for (const auto& [name, folder] : folders) {
        const char* previous = std::getenv(name);
        // Copied before setenv(), which may invalidate the pointer getenv() gave. No value means
        // the variable was unset, which differs from set but empty.
        saved_.emplace_back(name, previous != nullptr ? std::optional<std::string>(previous) : std::nullopt);
        std::filesystem::create_directories(folder);
        ::setenv(name, folder.c_str(), 1);
    }
    // The plain freedesktop rules, whatever desktop the test runs under.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    saved_.emplace_back("XDG_CURRENT_DESKTOP",
                        desktop != nullptr ? std::optional<std::string>(desktop) : std::nullopt);
    ::setenv("XDG_CURRENT_DESKTOP", "X-Generic", 1);
}

PrivateDesktop::~PrivateDesktop() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
}

std::string PrivateDesktop::AddBrowser(const std::string& desktopId, const std::string& arguments) {
    const std::filesystem::path script = root_ / "bin" / "testbrowser";
    const std::string written = ArgumentsFile().string();
    // Written whole, then renamed: the test never reads half of it.
    WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + written +
                          ".part' && mv '" + written + ".part' '" + written + "'\n");
    // WriteFile() creates the script without the execute bit, and Exec names it directly.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    WriteFile(dataHome() / "applications" / desktopId,
              "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + script.string() + " " +
                  arguments + "\n");
    // Replaces the whole list, so after a second call the last desktopId is the default.
    WriteFile(configHome() / "mimeapps.list", "[Default Applications]\ntext/html=" + desktopId + "\n");
    return script.string();
}

std::vector<std::string> PrivateDesktop::WaitForArguments() const {
    // The file is not removed here: a later call returns the same lines at once unless the script
    // has run again.
    if (!WaitUntil([this] { return std::filesystem::exists(ArgumentsFile()); }, std::chrono::seconds(30))) {
        return {};
    }
    std::vector<std::string> lines;
    std::istringstream in(ReadFile(ArgumentsFile()));
    // An empty argument gives an empty line, and one holding a newline comes back as two.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace testsupport
