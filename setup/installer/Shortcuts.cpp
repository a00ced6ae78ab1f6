/*
 * Turns start menu items and the desktop short-cut into ".desktop" files. Both creators fill a
 * DesktopEntry with name, working folder and command and pass it to Write, which adds the icon,
 * makes the folder and writes the file. An unmet precondition ends as Skipped, the default Result;
 * Failed comes only from the entry writer and carries the system's text.
 */
#include "setup/installer/Shortcuts.h"

#include <unistd.h>

#include <filesystem>

#include "platform/base/PathResolver.h"
#include "setup/DesktopEntry.h"
#include "setup/SetupNames.h"

namespace setup {
namespace {

// The comparison ignores case, so "EXE" is a program too; any other extension is opened through
// xdg-open.
bool IsDocument(std::string_view extension) {
    return !platform::PathResolver::EqualsIgnoreCase(extension, "exe");
}

Shortcuts::Result Write(const std::string& folder, const std::string& fileName, DesktopEntry entry,
                        unsigned mode) {
    if (folder.empty()) {
        return {};
    }
    // The icon path is built from workingFolder, so callers must set that before they call Write.
    entry.icon = JoinInstallPath(entry.workingFolder, kSuiteIconFile);
    const std::string path = folder + "/" + fileName + ".desktop";
    // Checked before the folder is made, so an entry with too long a path leaves no empty folder
    // behind.
    if (path.size() > Shortcuts::kMaxLinkPath) {
        return {};
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return {};
    }
    if (const std::error_code written = DesktopEntryWriter::Write(path, entry, mode)) {
        return {Shortcuts::Outcome::Failed, written.message()};
    }
    return {Shortcuts::Outcome::Created, {}};
}

}  // namespace

// With sub-folder "Docs", name "Guide" and extension "pdf" the relative path is "Docs\Guide.pdf";
// with "exe" it stays "Docs\Guide".
std::string Shortcuts::TargetPath(std::string_view installFolder, const StartMenuItem& item) {
    std::string relative;
    if (!item.subFolder.empty()) {
        relative = item.subFolder + "\\";
    }
    relative += item.targetName;
    if (IsDocument(item.extension)) {
        relative += "." + item.extension;
    }
    return JoinInstallPath(installFolder, ProductFileName(relative));
}

Shortcuts::Result Shortcuts::CreateStartMenuShortcut(std::string_view applicationsFolder,
                                                     std::string_view productName,
                                                     std::string_view installFolder,
                                                     const StartMenuItem& item) {
    // Tested here because the folder joined below is never empty: Write would see "/" plus the
    // product name and pass it.
    if (applicationsFolder.empty()) {
        return {};
    }
    DesktopEntry entry;
    entry.name = item.name;
    entry.comment = item.description;
    entry.workingFolder = installFolder;
    const std::string target = TargetPath(installFolder, item);
    // An entry that would open nothing is left out.
    if (::access(target.c_str(), F_OK) != 0) {
        return {};
    }
    if (IsDocument(item.extension)) {
        // Documents and web links open in the user's programs.
        entry.command = {"xdg-open", target};
    } else {
        entry.command = {target};
        // Each argument stays a separate element of the command. Documents take no arguments.
        entry.command.insert(entry.command.end(), item.arguments.begin(), item.arguments.end());
    }
    const std::string folder = std::string(applicationsFolder) + "/" + ProductFileName(productName);
    return Write(folder, ProductFileName(item.name), entry, 0644);
}

Shortcuts::Result Shortcuts::CreateDesktopShortcut(std::string_view desktopFolder,
                                                   std::string_view productName,
                                                   std::string_view installFolder) {
    DesktopEntry entry;
    entry.name = std::string(productName);
    entry.workingFolder = installFolder;
    entry.command = {JoinInstallPath(installFolder, ProductFileName(productName))};
    // Executable, so that file managers start it from the desktop.
    return Write(std::string(desktopFolder), ProductFileName(productName), entry, 0755);
}

}  // namespace setup
