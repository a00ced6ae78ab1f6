// The finish: desktop short-cut, the installation values of the settings key,
// the uninstall entry, the launch and the uninstall sequence file.
#include <sys/stat.h>

#include <fstream>

#include "core/SettingsStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathResolver.h"
#include "platform/base/TextEncoding.h"
#include "platform/base/WholeFile.h"
#include "platform/dialog/Dialog.h"
#include "platform/process/ProcessLauncher.h"
#include "setup/InstalledCopies.h"
#include "setup/SetupNames.h"
#include "setup/installer/FileCopier.h"
#include "setup/installer/InstallerWizard.h"
#include "setup/installer/Shortcuts.h"

namespace setup {
namespace {

using platform::Dialog;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Values of the uninstall entry.
namespace entry {
// Windows' list of installed programs looks these values up by name, so the spelling is fixed.
constexpr std::string_view kDisplayName = "DisplayName";
constexpr std::string_view kDisplayIcon = "DisplayIcon";
constexpr std::string_view kUninstallString = "UninstallString";
constexpr std::string_view kPublisher = "Publisher";
constexpr std::string_view kVersionMajor = "VersionMajor";
constexpr std::string_view kVersionMinor = "VersionMinor";
constexpr std::string_view kDisplayVersion = "DisplayVersion";
constexpr std::string_view kHelpLink = "HelpLink";
}  // namespace entry

// Tests by opening: a file that exists but may not be read counts as missing. The stream closes
// itself on return.
bool FileReadable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

}  // namespace

void InstallerWizard::WriteSettingsValues() {
    // The key is shared with the copies installed before (the one it names
    // among them): this one joins their list, so that removing one copy
    // keeps what the others use.
    InstalledCopies copies = InstalledCopies::Read(services_.registry, session_.productName);
    copies.KeepInstalled();
    copies.Add(session_.installFolder);

    core::SettingsStore store(services_.registry);
    // The product is named before the first write, because the store is built from the registry
    // alone and has nothing else to tell it whose values these are.
    store.SetProductName(ProductKeyName(session_.productName));
    const BuildVersionInfo& build = session_.newBuild;
    // Write failures are not reported: the launcher says so when it cannot start.
    store.WriteString(value::kInstallationFolder, session_.installFolder);
    store.WriteString(kInstalledCopiesValue, copies.Text());
    // An upgrade leaves this value as it stands; only a fresh installation sets it.
    if (freshInstall_) {
        store.WriteString(value::kFirstRun, "1");
    }
    // The tag file is looked for in the installed folder, not in the source, so the copy must be
    // complete before this runs. Either answer is written, which replaces what an earlier
    // installation recorded.
    const bool boxed = FileReadable(JoinInstallPath(session_.installFolder, kDiscTagFile));
    store.WriteLong(value::kBoxedCopy, boxed ? 1 : 0);
    store.WriteString(value::kSkuProductName, build.skuProductName());
    store.WriteString(value::kSkuPublisherName, build.skuPublisherName());
    store.WriteString(value::kSkuVersion, build.skuVersion());
    store.WriteString(value::kSkuAffiliateCode, build.skuAffiliateCode());
    store.WriteString(value::kSkuSubscribeLink, build.skuSubscribeLink());
    store.WriteString(value::kInstallProductName, build.installProductName());
    store.WriteString(value::kInstallPublisherName, build.installPublisherName());
    store.WriteString(value::kInstallConfigurationFile, build.installConfigurationFile());
    std::string chatAddress;
    // Both branches write both values. Installing a build without a chat server over one that had
    // it therefore blanks the old address and sets the switch to -1.
    if (build.GetChatServerAddress(chatAddress)) {
        store.WriteLong(value::kLauncherConnectToChatServer, 1);
        store.WriteString(value::kLauncherChatServerAddress, chatAddress);
    } else {
        store.WriteLong(value::kLauncherConnectToChatServer, -1);
        store.WriteString(value::kLauncherChatServerAddress, "");
    }
    store.WriteString(value::kLauncherRegistrationLink, build.launcherRegistrationLink());
    store.WriteLong(value::kLauncherHideAutoSpecular, build.hideAutoSpecular() ? 1 : 0);
    store.WriteString(value::kUpdateServerAddress, build.updateServerAddress());
    store.WriteString(value::kGameServerAddress, build.gameServerAddress());
    // Only a source that names the service points the launcher at it.
    if (!build.accountServiceAddress().empty()) {
        // Unlike the chat address, an empty address here writes nothing, so a value already under
        // the key stays in force.
        store.WriteString(value::kAccountServiceAddress, build.accountServiceAddress());
    }
    store.WriteString(value::kPublisherWebLink, build.publisherWebLink());
    store.WriteString(value::kFeedbackWebAddress, build.feedbackWebAddress());
}

// Returns false when the key cannot be made or one of the checked values cannot be written.
// Nothing is rolled back then, and RunFinish turns the result into a warning without stopping.
bool InstallerWizard::WriteUninstallEntry() {
    using namespace platform::reg;
    const std::string& product = session_.productName;
    const std::string& folder = session_.installFolder;
    const BuildVersionInfo& build = session_.newBuild;
    const std::string command = UninstallCommand(folder, product);
    // The display icon is a path, a comma and an index; 0 picks the first icon in the program
    // file.
    const std::string icon = JoinInstallPath(folder, ProductFileName(product)) + ",0";

    platform::RegKey key;
    if (services_.registry.CreateKey(HKEY_LOCAL_MACHINE, UninstallKeyPath(product), key) != ERROR_SUCCESS) {
        return false;
    }
    // The first six stop at a failure; the version text and the help link are not checked.
    const bool written =
        key.SetString(entry::kDisplayName, product) == ERROR_SUCCESS &&
        key.SetString(entry::kDisplayIcon, icon) == ERROR_SUCCESS &&
        key.SetString(entry::kUninstallString, command) == ERROR_SUCCESS &&
        key.SetString(entry::kPublisher, build.installPublisherName()) == ERROR_SUCCESS &&
        key.SetDword(entry::kVersionMajor, static_cast<std::uint32_t>(build.versionMajor())) ==
            ERROR_SUCCESS &&
        key.SetDword(entry::kVersionMinor, static_cast<std::uint32_t>(build.versionMinor())) == ERROR_SUCCESS;
    // The chain of && ends at the first failure: if the publisher cannot be written, the three
    // values before it stay in the key and the two version numbers are not tried.
    if (!written) {
        return false;
    }
    // The parts are joined without padding: major 1, minor 2 and issue 34 give "1.2.34".
    const std::string version = std::to_string(build.versionMajor()) + "." +
                                std::to_string(build.versionMinor()) + "." + std::to_string(build.issue());
    (void)key.SetString(entry::kDisplayVersion, version);
    (void)key.SetString(entry::kHelpLink, build.publisherWebLink());
    return true;
}

// Brings the copy log from the private temporary folder into the installation under the name the
// uninstaller looks for. Without a temporary folder there was no log, so there is nothing to
// bring.
void InstallerWizard::CopySequenceFile() {
    if (services_.temporaryFolder.empty()) {
        return;
    }
    // This path has to match the one StartCopyThread gives the copier.
    const std::string log = services_.temporaryFolder + "/" + std::string(kCopyLogName);
    std::string text;
    // A log above the limit is cut to its first kMaxSequenceFileBytes bytes and still used. One
    // that cannot be read ends the step here, leaving a sequence file from an earlier installation
    // untouched.
    if (!platform::ReadWholeFile(log, kMaxSequenceFileBytes, text, platform::WhenLarger::KeepPrefix).ok()) {
        return;
    }
    // Fails silently as the design's copy did; the uninstaller reports a missing list.
    (void)platform::AtomicFileWriter::Replace(JoinInstallPath(session_.installFolder, kSequenceFile), text);
}

// Runs the closing steps in a fixed order. The copier is stopped first, so that the log is no
// longer being written when CopySequenceFile reads it. A step that fails shows a message at most,
// and the steps after it still run.
void InstallerWizard::RunFinish(Dialog& dialog) {
    finishRan_ = true;
    StopCopyThread(dialog);
    if (dialog.Check(control::kDesktop) == platform::CheckState::Checked) {
        const Shortcuts::Result result = Shortcuts::CreateDesktopShortcut(
            services_.desktopFolder, session_.productName, session_.installFolder);
        if (result.outcome == Shortcuts::Outcome::Failed) {
            ShortcutFailed(dialog, result.error);
        }
    }
    WriteSettingsValues();
    if (!WriteUninstallEntry()) {
        dialog.MessageBox(Text(17), Text(18), MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
    // Both tick boxes are read while the dialog is still open; End comes only after the launch.
    const bool launch = dialog.Check(control::kLaunch) == platform::CheckState::Checked;
    if (launch) {
        platform::SpawnRequest request;
        request.program = JoinInstallPath(session_.installFolder, ProductFileName(session_.productName));
        request.workingFolder = session_.installFolder;
        // The product runs on its own, and the installer does not wait for it.
        request.mode = platform::SpawnMode::Detached;
        if (!services_.launcher.Spawn(request)) {
            // Paths are held as UTF-8 while dialog texts are Windows-1252, so the folder is
            // converted before it is shown.
            dialog.MessageBox(Text(16) + platform::Utf8ToCp1252(session_.installFolder), session_.productName,
                              MessageBoxButtons::Ok, MessageBoxIcon::Error);
        }
    }
    // The result follows the launch box alone: ticked gives IDOK, even when Spawn has just failed
    // and been reported.
    dialog.End(launch ? platform::IDOK : platform::IDCANCEL);
    // Needs only the session and the services, none of the dialog's controls, so it can follow
    // End.
    CopySequenceFile();
}

}  // namespace setup
