#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/SettingNames.h"

namespace setup {

// Names the installer writes and the uninstaller reads again; both programs
// take them from here so that they cannot drift apart.

using core::kMakerName;
// The game client holds this instance lock while it runs.
inline constexpr std::string_view kClientRunningLock = "mirel_running";

// Under the installation folder.
inline constexpr std::string_view kBuildVersionFile = "Assets\\_build_version";
inline constexpr std::string_view kSequenceFile = "Assets\\_uninstall.sequence";
// The most of the sequence file the uninstaller reads, and so the installer keeps.
inline constexpr std::size_t kMaxSequenceFileBytes = 16 * 1024 * 1024;
inline constexpr std::string_view kUninstallerFolder = "Assets";
inline constexpr std::string_view kUninstallerName = "Uninstall";
inline constexpr std::string_view kDiscTagFile = "Assets\\Extras\\_disc_tag";
// The suite's picture for menus and the desktop.
inline constexpr std::string_view kSuiteIconFile = "Assets\\Icons\\Orvandel.png";

// Values of the product's settings key that Setup writes or reads, and
// Uninstall's one.
namespace value = core::setting;
// Ours: the folders of the copies that use the key, one a line (InstalledCopies).
inline constexpr std::string_view kInstalledCopiesValue = "InstalledCopies";

// The longest product name we accept: it names a folder, files and keys.
inline constexpr std::size_t kMaxProductNameLength = 200;

// A product name that can name the settings key, the menu folder and the
// desktop entries: a plain file name without control characters or
// backslashes, at most kMaxProductNameLength bytes.
bool IsUsableProductName(std::string_view productName);

// "<product> (CLIENT)": the last part of the settings key and the uninstall entry.
std::string ProductKeyName(std::string_view productName);
// HKEY_CURRENT_USER "Software\Hollowmere\<product> (CLIENT)".
std::string ProductSettingsKeyPath(std::string_view productName);
// HKEY_LOCAL_MACHINE "Software\Microsoft\Windows\CurrentVersion\Uninstall\<product> (CLIENT)".
std::string UninstallKeyPath(std::string_view productName);

// The uninstall entry's command: the uninstaller, the installation folder,
// -p and the product name, each text in double quotes.
std::string UninstallCommand(std::string_view installFolder, std::string_view productName);

// The product name as it names files and folders (Windows-1252 to UTF-8).
std::string ProductFileName(std::string_view productName);

// folder + '/' + the Windows-style relative path with slashes; a folder that
// ends with '/' gets no second one.
std::string JoinInstallPath(std::string_view folder, std::string_view windowsRelative);

}  // namespace setup
