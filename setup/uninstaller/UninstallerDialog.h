#pragma once

#include <cstdint>
#include <string>

#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"
#include "platform/registry/Registry.h"

namespace platform {
class Dialog;
class DialogSystem;
class ProcessLauncher;
}  // namespace platform

namespace setup {

// Controls of the uninstaller's dialog (101).
namespace uninstall {
inline constexpr std::int32_t kCancel = 1;  // the default button, labelled "Cancel"
inline constexpr std::int32_t kClose = 2;
inline constexpr std::int32_t kDone = 1000;
inline constexpr std::int32_t kIntroduction = 1007;
inline constexpr std::int32_t kRemoveProgram = 1001;
inline constexpr std::int32_t kRemoveDatabases = 1002;
inline constexpr std::int32_t kRemoveLogs = 1003;
inline constexpr std::int32_t kStart = 1004;
inline constexpr std::int32_t kProgress = 1005;
inline constexpr std::int32_t kStatus = 1008;
inline constexpr std::int32_t kResult = 1006;
inline constexpr std::int32_t kTemplate = 101;
}  // namespace uninstall

// What the uninstaller works with, so that tests can put in their own.
struct UninstallerServices {
    platform::DialogSystem& dialogs;
    platform::ProcessLauncher& launcher;
    platform::Registry registry;
    std::string applicationsFolder;
    std::string desktopFolder;
    // The running uninstaller's own file: on Windows it could not delete
    // itself, so a failure to delete it is not counted against the removal.
    std::string selfPath;
};

// The counters of one removal.
struct UninstallCounts {
    std::int32_t filesRemoved = 0;
    std::int32_t errors = 0;
    std::int32_t runTimeRemoved = 0;
    std::int32_t userDataRemoved = 0;
    std::int32_t foldersRemoved = 0;
    std::int32_t foldersNotRemoved = 0;  // a failure other than still holding something
    std::int32_t foldersKept = 0;        // still hold files (kept, or not the installer's)
    bool ownFileFailed = false;
    std::int32_t refusedLines = 0;
};

// The uninstaller's dialog: options, the removal and its summary.
class UninstallerDialog final : public platform::DialogController {
public:
    UninstallerDialog(UninstallerServices& services, std::string installFolder, std::string productName);

    static platform::DialogDescription Description();

    void OnInit(platform::Dialog& dialog) override;
    bool OnCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) override;

    const UninstallCounts& counts() const { return counts_; }
    bool removalRan() const { return removalRan_; }
    // The summary text as shown in the result text.
    static std::string Summary(const UninstallCounts& counts);

private:
    void RunUninstall(platform::Dialog& dialog);
    // Empty when the settings key went; else the folder of a copy that still uses it.
    std::string RemoveRegistryEntries();
    // A menu or desktop entry whose working folder is this copy's.
    bool MadeForThisCopy(const std::string& entryPath) const;
    void RemoveDesktopShortcut(platform::Dialog& dialog);
    void RemoveStartMenuFolder();
    std::string WithProduct(std::string text) const;

    UninstallerServices& services_;
    const std::string folder_;
    const std::string product_;
    UninstallCounts counts_;
    bool removalRan_ = false;
};

}  // namespace setup
