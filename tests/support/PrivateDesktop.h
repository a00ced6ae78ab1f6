#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

// A desktop of the test's own: XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME
// and XDG_CONFIG_DIRS point into a fresh folder (and back when it goes), so
// no setting of the machine's says which program opens web pages. Without
// AddBrowser() nothing does.
class PrivateDesktop {
public:
    PrivateDesktop();
    ~PrivateDesktop();
    PrivateDesktop(const PrivateDesktop&) = delete;
    PrivateDesktop& operator=(const PrivateDesktop&) = delete;

    // A stand-in browser: a script that writes its arguments, one a line, to
    // ArgumentsFile(), started by the desktop entry `desktopId` in the data
    // folder as "<script> <arguments>", made the default for web pages.
    // Returns the script's path.
    std::string AddBrowser(const std::string& desktopId = "testbrowser.desktop",
                           const std::string& arguments = "%u");

    std::filesystem::path dataHome() const { return root_ / "data"; }
    std::filesystem::path configHome() const { return root_ / "config"; }
    std::filesystem::path ArgumentsFile() const { return root_ / "arguments"; }
    // The lines the stand-in browser wrote, once it has (empty: it did not
    // within the guard).
    std::vector<std::string> WaitForArguments() const;

private:
    TempDir dir_;
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
