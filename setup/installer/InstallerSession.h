#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"
#include "setup/installer/BuildVersionInfo.h"
#include "setup/installer/InstallFileList.h"
#include "setup/installer/InstallerTextTable.h"
#include "setup/installer/StepTable.h"
#include "setup/installer/SystemCheck.h"

namespace platform {
class DialogSystem;
class ProcessLauncher;
}  // namespace platform

namespace setup {

// The language step as the command line chooses it.
enum class LanguageOption : std::int32_t { None = 0, NoLang = 1, EnglishAndGerman = 2 };
// "/nolang" wins over "/englishandgerman"; both are found anywhere in the text.
LanguageOption LanguageOptionFrom(std::string_view commandLine);

// The longest installation folder (the design's 259-character buffer).
inline constexpr std::size_t kMaxInstallFolder = 259;

// What the installer works with, so that tests can put in their own.
struct InstallerServices {
    platform::DialogSystem& dialogs;
    platform::ProcessLauncher& launcher;
    // HKEY_CURRENT_USER for the settings key, HKEY_LOCAL_MACHINE for the uninstall entry.
    platform::Registry registry;
    SystemFactsSource systemFacts;
    // The installation source (the installer's current folder).
    std::string sourceFolder;
    // Where a new installation goes by default (the product name is added).
    std::string defaultFolderParent;
    std::string applicationsFolder;
    std::string desktopFolder;
    // A private folder for the copy log; empty: the copy keeps no log.
    std::string temporaryFolder;
    // RunAndWait's checks: their period and how many before asking.
    std::chrono::milliseconds waitCheckPeriod{100};
    std::int32_t waitChecksPerQuestion = 300;
};

// True when both name the same folder (the same path, or the same folder
// reached another way).
bool SameFolder(const std::string& a, const std::string& b);

// The installer's process-wide state, filled by the start-up.
struct InstallerSession {
    BuildVersionInfo newBuild;
    std::optional<BuildVersionInfo> existingBuild;
    // The settings name the installation source itself as the installed copy
    // (it was run in place): nothing to upgrade, a new installation.
    bool sourceRecorded = false;
    std::string productName;
    InstallerTextTable texts;
    StepTable steps;
    // A file-system path (UTF-8); empty until known.
    std::string installFolder;
    LanguageOption option = LanguageOption::None;
    InstallFileList files;
};

}  // namespace setup
