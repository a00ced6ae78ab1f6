/*
 * Shows the removal options and, once confirmed, takes the installed copy off the system. The
 * removal runs in one pass inside the button's command: listed files, optional user data, folders
 * from the deepest up, registry keys, then the desktop and menu entries. Results gather in one set
 * of counters, from which the summary text is made. Several copies of the product can share
 * settings and menu names, so the shared items are checked for another copy before they go.
 */
#include "setup/uninstaller/UninstallerDialog.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/TextEdit.h"
#include "platform/base/PathResolver.h"
#include "platform/base/TextEncoding.h"
#include "platform/base/WholeFile.h"
#include "platform/dialog/Dialog.h"
#include "setup/DesktopEntry.h"
#include "setup/InstalledCopies.h"
#include "setup/SetupNames.h"
#include "setup/uninstaller/UninstallList.h"

namespace setup {
namespace {

using platform::ControlKind;
using platform::ControlStyle;
using platform::Dialog;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

constexpr std::string_view kVersion = "2.05";
// Our desktop entries are a few hundred bytes.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// All the extensions here have four characters, and RunUninstall relies on that when it cuts off
// four to form the ".dds" name. One of another length would need a change there too.
bool HasImageExtension(std::string_view path) {
    for (const std::string_view extension : {".png", ".bmp", ".jpg"}) {
        if (path.size() > extension.size() && platform::PathResolver::EqualsIgnoreCase(
                                                  path.substr(path.size() - extension.size()), extension)) {
            return true;
        }
    }
    return false;
}

// lstat does not follow links, so a link whose target is gone still counts as existing and can be
// deleted.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A file over the limit is not refused: its first part is used, so the entries in that part can
// still be removed.
bool ReadSequence(const std::string& path, std::string& text) {
    return platform::ReadWholeFile(path, kMaxSequenceFileBytes, text, platform::WhenLarger::KeepPrefix).ok();
}

}  // namespace

UninstallerDialog::UninstallerDialog(UninstallerServices& services, std::string installFolder,
                                     std::string productName)
    : services_(services), folder_(std::move(installFolder)), product_(std::move(productName)) {}

platform::DialogDescription UninstallerDialog::Description() {
    using K = ControlKind;
    using S = ControlStyle;
    // These controls wait for a step: the two extra options and the start button for the program
    // box to be ticked, "Done" for the removal to finish. The result text lies over the same area
    // as the options and starts hidden, so the options must be hidden before it is shown.
    const S off = S::Disabled;
    platform::DialogDescription d;
    d.templateId = uninstall::kTemplate;
    d.caption = "Uninstaller";
    d.width = 460;
    d.height = 380;
    d.style = platform::DialogStyle::Centre;
    d.controls = {
        {-1, K::GroupBox, {8, 8, 444, 172}, "Un-install options", S::None},
        {uninstall::kIntroduction, K::StaticText, {20, 28, 420, 40}, "", S::None},
        {uninstall::kRemoveProgram, K::CheckBox, {20, 72, 420, 18}, "", S::None},
        {uninstall::kRemoveDatabases,
         K::CheckBox,
         {40, 94, 400, 18},
         "Remove the local per-game database files",
         off},
        {uninstall::kRemoveLogs, K::CheckBox, {40, 114, 400, 18}, "Remove all log files created ", off},
        {uninstall::kStart, K::Button, {20, 142, 220, 26}, "", off},
        {uninstall::kResult, K::StaticText, {20, 26, 420, 150}, "", S::Hidden},
        {-1, K::GroupBox, {8, 188, 444, 148}, "Progress", S::None},
        {uninstall::kProgress, K::ProgressBar, {20, 210, 420, 16}, "", S::None},
        {uninstall::kStatus, K::StaticText, {20, 234, 420, 90}, "", S::None},
        {uninstall::kDone, K::Button, {284, 346, 80, 26}, "Done", off},
        {uninstall::kCancel, K::DefaultButton, {372, 346, 80, 26}, "Cancel", S::None},
    };
    return d;
}

std::string UninstallerDialog::WithProduct(std::string text) const {
    core::ReplaceText("%product%", product_, text, false);
    return text;
}

// Fills in the texts that depend on the product or the folder, which the static description cannot
// know. The folder is UTF-8 and is converted for display only.
void UninstallerDialog::OnInit(Dialog& dialog) {
    dialog.SetText(uninstall::kIntroduction, WithProduct("This will remove %product% from your computer."));
    dialog.SetText(uninstall::kStart, WithProduct("Uninstall %product% now"));
    dialog.SetText(uninstall::kRemoveProgram, WithProduct("Remove %product% program and folders, and ..."));
    dialog.SetProgressRange(uninstall::kProgress, 0, 100);
    dialog.SetText(uninstall::kStatus, "Uninstall from: " + platform::Utf8ToCp1252(folder_));
    dialog.SetCaption(product_ + " uninstaller v" + std::string(kVersion));
}

bool UninstallerDialog::OnCommand(Dialog& dialog, std::int32_t controlId, std::uint32_t) {
    switch (controlId) {
        case uninstall::kCancel:
        case uninstall::kClose:
        case uninstall::kDone:
            // The control's id becomes the dialog's result, so the caller can tell "Done" from
            // "Cancel".
            dialog.End(controlId);
            return true;
        case uninstall::kRemoveProgram:
        case uninstall::kRemoveDatabases:
        case uninstall::kRemoveLogs: {
            // Whichever box was clicked, the state comes from the program box alone. The start
            // button is enabled nowhere else, so RunUninstall can take it for granted that the
            // program box was ticked. Switching the extra options off does not clear their ticks.
            const bool on = dialog.Check(uninstall::kRemoveProgram) == platform::CheckState::Checked;
            dialog.Enable(uninstall::kStart, on);
            dialog.Enable(uninstall::kRemoveDatabases, on);
            dialog.Enable(uninstall::kRemoveLogs, on);
            return true;
        }
        case uninstall::kStart:
            if (dialog.MessageBox(
                    WithProduct("Are you sure that you wish to uninstall these items from\n"
                                "computer? This will delete the %product% folder,\nall sub-folders "
                                "and all files except for any exceptions\nthat you have specified."),
                    "Removal Confirmation", MessageBoxButtons::YesNo,
                    MessageBoxIcon::Question) == platform::IDYES) {
                RunUninstall(dialog);
            }
            return true;
        default:
            return false;
    }
}

std::string UninstallerDialog::Summary(const UninstallCounts& counts) {
    // Windows could not delete the running uninstaller; only that one failure is forgiven.
    const std::int32_t errors = counts.errors - (counts.ownFileFailed && counts.errors > 0 ? 1 : 0);
    char text[1024];
    // A folder kept because it still holds files (the player's, or files the
    // installer never wrote) is no error; one that failed otherwise is.
    const bool clean = errors == 0 && counts.foldersNotRemoved == 0;
    std::snprintf(
        text, sizeof text,
        "Uninstallation complete. %s:\n\n> %d file(s) removed with %d error(s)\n> %d run-time generated "
        "data file(s) removed\n> %d user data file(s) removed\n> %d folder(s) removed (%d could not be "
        "removed, %d kept)",
        clean ? "No errors" : "Errors during uninstall", counts.filesRemoved, errors, counts.runTimeRemoved,
        counts.userDataRemoved, counts.foldersRemoved, counts.foldersNotRemoved, counts.foldersKept);
    return text;
}

// The order matters: the list must be read before its file is deleted, files must go before their
// folders, and the summary is shown last. It runs on the dialog's own call and returns only when
// all is done.
void UninstallerDialog::RunUninstall(Dialog& dialog) {
    // Set before the list is read, so it is true even when the list is missing and nothing was
    // removed.
    removalRan_ = true;
    // With these off, the removal cannot be started twice and the ticked options cannot change
    // before they are read further down.
    for (const std::int32_t id : {uninstall::kStart, uninstall::kRemoveProgram, uninstall::kRemoveDatabases,
                                  uninstall::kRemoveLogs, uninstall::kCancel}) {
        dialog.Enable(id, false);
    }
    const auto hideOptions = [&dialog] {
        for (const std::int32_t id :
             {uninstall::kStart, uninstall::kRemoveProgram, uninstall::kRemoveDatabases,
              uninstall::kRemoveLogs, uninstall::kIntroduction}) {
            dialog.Show(id, false);
        }
    };

    const std::string sequencePath = JoinInstallPath(folder_, kSequenceFile);
    std::string text;
    // Nothing has been deleted yet at this point, so without a list the removal ends with the
    // installation as it was.
    if (!ReadSequence(sequencePath, text)) {
        hideOptions();
        dialog.Show(uninstall::kResult, true);
        dialog.SetText(uninstall::kResult,
                       WithProduct("A fatal error occurred. I cannot find my list of %product% files on this "
                                   "system.\n\nPlease try re-installing and trying this option again."));
        dialog.SetText(uninstall::kStatus, "Finished; click 'Cancel' to exit.");
        // "Cancel" was disabled above and "Done" stays disabled on this path, so this button has
        // to come back for the player to leave.
        dialog.Enable(uninstall::kCancel, true);
        return;
    }
    // The list holds its own copy of the paths, so the sequence file can go right away. It must be
    // gone before the folders are removed, or the one holding it would not be empty.
    UninstallList list = UninstallList::Parse(text, folder_);
    ::unlink(sequencePath.c_str());
    // Refused lines are kept in the counters and reported on stderr, but they do not count as
    // errors in the summary.
    counts_.refusedLines = list.refused;
    if (list.refused > 0) {
        std::fprintf(stderr,
                     "Uninstall: %d line(s) of the sequence file named paths outside %s; left alone\n",
                     list.refused, folder_.c_str());
    }

    const auto listed = static_cast<std::int32_t>(list.files.size());
    // Each file adds one to either the removed files or the errors, and the progress below relies
    // on that sum.
    for (const std::string& file : list.files) {
        if (::unlink(file.c_str()) == 0) {
            ++counts_.filesRemoved;
            if (HasImageExtension(file)) {
                // The texture cache the client wrote beside the picture.
                const std::string dds = file.substr(0, file.size() - 4) + ".dds";
                if (::unlink(dds.c_str()) == 0) {
                    ++counts_.runTimeRemoved;
                }
            }
        } else {
            // A listed file that is already gone also ends up here, since unlink fails for it.
            ++counts_.errors;
            // The file still counts as an error; the flag only lets Summary take that one off
            // again.
            if (!services_.selfPath.empty() && file == services_.selfPath) {
                counts_.ownFileFailed = true;
            }
        }
        // Files fill the first 75 of 100: with 200 listed and 50 handled, 50 * 75 / 200 gives 18.
        // An empty list never enters the loop, so there is no division by zero.
        dialog.SetProgressPosition(uninstall::kProgress,
                                   (counts_.filesRemoved + counts_.errors) * 75 / listed);
    }

    // User data goes before the folders, so that a folder holding nothing else can be removed too.
    // The results of these calls are ignored: a missing folder just adds nothing to the count.
    if (dialog.Check(uninstall::kRemoveDatabases) == platform::CheckState::Checked) {
        const std::string ldb = JoinInstallPath(folder_, "LDB");
        DeleteFilesByExtension(ldb, ".mcdb", counts_.userDataRemoved);
        DeleteFilesByExtension(ldb, ".midb", counts_.userDataRemoved);
    }
    if (dialog.Check(uninstall::kRemoveLogs) == platform::CheckState::Checked) {
        std::string root = folder_;
        // DeleteFilesByExtension puts its own slash before each name, so trailing ones are cut
        // here; a lone "/" is kept.
        while (root.size() > 1 && root.back() == '/') {
            root.pop_back();
        }
        const std::string assets = JoinInstallPath(folder_, "Assets");
        // Only files directly in the folder are looked at, which is why Assets needs calls of its
        // own. Listed files are already gone by now, so those that were deleted are not counted a
        // second time as user data.
        DeleteFilesByExtension(root, ".txt", counts_.userDataRemoved);
        DeleteFilesByExtension(root, ".log", counts_.userDataRemoved);
        DeleteFilesByExtension(assets, ".log", counts_.userDataRemoved);
        DeleteFilesByExtension(assets, ".status", counts_.userDataRemoved);
    }

    std::string folder;
    // "/opt/game/a/b" has four separators and "/opt/game/a" three, so the inner folder goes first
    // and its parent can then be empty.
    while (PopDeepestFolder(list.folders, folder)) {
        if (::rmdir(folder.c_str()) == 0) {
            // Systems may report a folder that is not empty with either of these two codes, so
            // both count as kept. Any other code is a real failure and makes the summary report
            // errors.
            ++counts_.foldersRemoved;
        } else if (errno == ENOTEMPTY || errno == EEXIST) {
            ++counts_.foldersKept;
        } else {
            ++counts_.foldersNotRemoved;
        }
    }
    // Parse adds only full paths, each with at least one separator, so the loop normally empties
    // the list. The box covers an entry that PopDeepestFolder would not take.
    if (!list.folders.empty()) {
        dialog.MessageBox(
            "Something strange happened and my folder list\nwas not empty after uninstallation. Some "
            "files\nmay "
            "remain - please delete them manually.",
            "Weird error", MessageBoxButtons::Ok, MessageBoxIcon::Information);
    }

    dialog.SetProgressPosition(uninstall::kProgress, 82);
    std::string summary = Summary(counts_);
    // Must run before the next text is added, as its answer decides whether the settings are
    // reported as removed or kept.
    const std::string otherCopy = RemoveRegistryEntries();
    dialog.SetProgressPosition(uninstall::kProgress, 90);
    summary += otherCopy.empty()
                   ? std::string("\n\nSettings removed...")
                   : "\n\nSettings kept: the copy in " + platform::Utf8ToCp1252(otherCopy) + " uses them...";
    RemoveDesktopShortcut(dialog);
    RemoveStartMenuFolder();
    dialog.SetProgressPosition(uninstall::kProgress, 100);
    summary += "\n\nMenu entries removed...";

    // Only "Done" is enabled after a full run; "Cancel" stays off from the start of the removal.
    dialog.Enable(uninstall::kDone, true);
    hideOptions();
    dialog.Show(uninstall::kResult, true);
    dialog.SetText(uninstall::kResult, summary);
    dialog.SetText(uninstall::kStatus, "Finished; click 'Done' to exit.");
}

// Handles two keys with different owners: the uninstall entry belongs to one copy, the settings
// key to all of them.
std::string UninstallerDialog::RemoveRegistryEntries() {
    using namespace platform::reg;
    // Only what the installer made: its uninstall entry, which names the copy
    // installed last, goes with that copy only.
    platform::RegKey entry;
    platform::RegValue command;
    if (services_.registry.OpenKey(HKEY_LOCAL_MACHINE, UninstallKeyPath(product_), KEY_READ, entry) ==
        ERROR_SUCCESS) {
        // With copies in /opt/a and then /opt/b, the entry holds the command for /opt/b, so
        // removing /opt/a leaves it alone. An entry without a command names no copy and is deleted
        // as well.
        const bool named = entry.QueryValue("UninstallString", command) == ERROR_SUCCESS;
        // The key is closed before its tree may be deleted, so no handle of ours is still open on
        // it.
        entry.Close();
        if (!named || command.text == UninstallCommand(folder_, product_)) {
            (void)services_.registry.DeleteTree(HKEY_LOCAL_MACHINE, UninstallKeyPath(product_));
        }
    }
    // The settings key is every copy's: it goes with the last copy that uses it.
    InstalledCopies others = InstalledCopies::Read(services_.registry, product_);
    // This copy is taken out first, so that it cannot count as a reason to keep the settings.
    others.Remove(folder_);
    others.KeepInstalled();
    if (others.empty()) {
        (void)services_.registry.DeleteTree(HKEY_CURRENT_USER, ProductSettingsKeyPath(product_));
        return {};
    }
    platform::RegKey settings;
    // If the key cannot be opened for writing, its old values stay, and the caller still learns
    // which copy keeps the settings.
    if (services_.registry.OpenKey(HKEY_CURRENT_USER, ProductSettingsKeyPath(product_), KEY_WRITE,
                                   settings) == ERROR_SUCCESS) {
        // The key names a copy that is still there.
        const platform::RegNamedValue values[] = {
            {std::string(kInstalledCopiesValue), {REG_SZ, others.Text(), 0}},
            {std::string(value::kInstallationFolder), {REG_SZ, others.folders().back(), 0}},
        };
        (void)settings.SetValues(values);
    }
    // The list was tested for being empty above, so back() is valid here. It is the same folder
    // that was written as the installation folder.
    return others.folders().back();
}

// Copies of one product share the entry's file name, so only the content tells them apart.
bool UninstallerDialog::MadeForThisCopy(const std::string& entryPath) const {
    std::string text;
    if (!platform::ReadWholeFile(entryPath, kMaxEntryBytes, text, platform::WhenLarger::KeepPrefix).ok()) {
        return true;  // what cannot be read names no other copy
    }
    // The line breaks on both sides make the whole line count: for "/opt/game", an entry with
    // "Path=/opt/game2" does not match. The folder goes through StringValue so that it is compared
    // in the form the entry writer uses.
    return text.find("\nPath=" + DesktopEntryWriter::StringValue(folder_) + "\n") != std::string::npos;
}

void UninstallerDialog::RemoveDesktopShortcut(Dialog& dialog) {
    // Without a known desktop folder the entry cannot be looked for, and the player gets the same
    // warning as for a failed deletion.
    bool failed = services_.desktopFolder.empty();
    if (!failed) {
        const std::string path = services_.desktopFolder + "/" + ProductFileName(product_) + ".desktop";
        // A missing entry or one made for another copy is no failure. The checks run from left to
        // right, so unlink is reached only for an existing entry of this copy.
        failed = Exists(path) && MadeForThisCopy(path) && ::unlink(path.c_str()) != 0;
    }
    if (failed) {
        dialog.MessageBox(
            "Error deleting the menu entries for this application.\nYou can either delete them "
            "manually, or "
            "try re-installing\nand un-installing again to remove the short-cuts.",
            "Error deleting menu entries", MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
}

// Removes the product's entry beside the folder as well as those within it. Failures here are
// silent, unlike those of the desktop entry.
void UninstallerDialog::RemoveStartMenuFolder() {
    if (services_.applicationsFolder.empty()) {
        return;
    }
    const std::string name = ProductFileName(product_);
    const std::string entry = services_.applicationsFolder + "/" + name + ".desktop";
    if (Exists(entry) && MadeForThisCopy(entry)) {
        ::unlink(entry.c_str());
    }
    const std::string folder = services_.applicationsFolder + "/" + name;
    struct stat info {};
    // lstat does not follow links, so a link standing in the folder's place is left alone together
    // with whatever it points to.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return;
    }
    // Entries another copy's installation made stay, and so does the folder then.
    std::error_code error;
    // If the folder cannot be opened, the error code makes the loop run zero times instead of
    // throwing. Sub-folders are passed over, and one that remains makes the final rmdir fail,
    // which keeps the folder.
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        if (!item.is_directory(error) && MadeForThisCopy(item.path().string())) {
            ::unlink(item.path().c_str());
        }
    }
    ::rmdir(folder.c_str());
}

}  // namespace setup
