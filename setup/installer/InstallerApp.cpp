/*
 * Prepares an installation session and hands it to the wizard. Run reads the source's build data,
 * looks for an earlier installation, clears leftovers, loads the texts and checks the file list; a
 * check that fails shows a message box and returns -1. The product name is settled first because
 * the registry key, file names and later messages are built from it. A separate class supplies a
 * temporary folder that goes away with its owner.
 */
#include "setup/installer/InstallerApp.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "core/SettingsStore.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/UserFolders.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/InstanceLock.h"
#include "setup/SetupNames.h"

namespace setup {
namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Begins with a space so that it can follow a name. Run cuts the space off with substr(1) because
// there the text starts a new line.
constexpr std::string_view kDataCorruptTail =
    " is probably corrupted. This could either be a CD-ROM fault, or if you\ndownloaded the software, the "
    "downloaded file could be corrupt. If you\nare not able to resolve this by cleaning the CD or "
    "re-downloading "
    "the\nsoftware, contact";

std::string SupportTail() {
    return " '" + std::string(kSupportEmail) + "'.";
}

// 9 is the length of "%product%". Moving past the inserted name keeps a product name that itself
// holds the mark from being expanded without end.
std::string WithProduct(std::string text, const std::string& product) {
    std::size_t at = 0;
    while ((at = text.find("%product%", at)) != std::string::npos) {
        text.replace(at, 9, product);
        at += product.size();
    }
    return text;
}

}  // namespace

InstallerApp::InstallerApp(InstallerServices& services) : services_(services) {}

// Leaves its findings in session_, which is what Run relies on; the result is not used there. When
// no folder is recorded, or the source itself is, installFolder is left as it was.
bool InstallerApp::FindExistingInstallation() {
    core::SettingsStore store(services_.registry);
    store.SetProductName(ProductKeyName(session_.productName));
    char folder[kMaxInstallFolder + 1] = {};
    if (!store.ReadStringBuf(value::kInstallationFolder, folder, sizeof folder)) {
        return false;
    }
    // A copy run in place (the local realm's, say) records the source itself:
    // installing from it is a new installation, not an upgrade of it.
    if (SameFolder(folder, services_.sourceFolder)) {
        session_.sourceRecorded = true;
        return false;
    }
    session_.installFolder = folder;
    BuildVersionInfo existing = BuildVersionInfo::Read(session_.installFolder);
    // A folder without a version file also gives a valid record, so existingBuild may hold only
    // defaults, such as a major version of -1.
    if (existing.valid()) {
        session_.existingBuild = std::move(existing);
    }
    return true;
}

void InstallerApp::RemoveWriteLeftovers() const {
    // What an installer killed while it wrote its menu and desktop entries or
    // an installation's uninstall list left there.
    using platform::AtomicFileWriter;
    const std::string entry = ProductFileName(session_.productName) + ".desktop";
    const auto entryOnly = [&entry](std::string_view target) { return target == entry; };
    // The size test leaves out a bare ".desktop"; "Play.desktop" has 12 characters and passes.
    // This broad match serves only the product's own subfolder, while the shared folders are
    // searched for the one exact name.
    const auto anyEntry = [](std::string_view target) {
        return target.size() > 8 && target.substr(target.size() - 8) == ".desktop";
    };
    if (!services_.applicationsFolder.empty()) {
        (void)AtomicFileWriter::RemoveLeftovers(
            services_.applicationsFolder + "/" + ProductFileName(session_.productName), anyEntry);
        (void)AtomicFileWriter::RemoveLeftovers(services_.applicationsFolder, entryOnly);
    }
    if (!services_.desktopFolder.empty()) {
        (void)AtomicFileWriter::RemoveLeftovers(services_.desktopFolder, entryOnly);
    }
    if (!session_.installFolder.empty()) {
        const std::string sequence = JoinInstallPath(session_.installFolder, kSequenceFile);
        const std::size_t slash = sequence.rfind('/');
        const std::string name = sequence.substr(slash + 1);
        (void)AtomicFileWriter::RemoveLeftovers(sequence.substr(0, slash),
                                                [&name](std::string_view target) { return target == name; });
    }
}

std::int32_t InstallerApp::Run(std::string_view commandLine) {
    platform::DialogSystem& dialogs = services_.dialogs;
    session_.newBuild = BuildVersionInfo::Read(services_.sourceFolder);
    // The product name names keys, folders and files: without a usable one nothing can be installed.
    if (!session_.newBuild.valid() || !IsUsableProductName(session_.newBuild.installProductName())) {
        dialogs.MessageBox(nullptr,
                           "Fatal error: Could not parse installation data. The installation data\n" +
                               std::string(kDataCorruptTail.substr(1)) + SupportTail(),
                           std::string(kMakerName), MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }
    session_.productName = session_.newBuild.installProductName();
    const std::string& product = session_.productName;
    FindExistingInstallation();
    // Comes after FindExistingInstallation, because the folder found there is cleaned as well.
    RemoveWriteLeftovers();
    session_.option = LanguageOptionFrom(commandLine);

    session_.texts.Load(product);
    if (!session_.texts.loaded()) {
        dialogs.MessageBox(nullptr,
                           "Fatal error: Could not load language information. The source data\n" +
                               std::string(kDataCorruptTail.substr(1)) + SupportTail(),
                           std::string(kMakerName), MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }

    if (platform::InstanceLock::IsHeld(kClientRunningLock) == platform::InstanceLock::Holder::Someone) {
        dialogs.MessageBox(nullptr,
                           WithProduct("%product% is already running. Please quit %product%\nbefore running "
                                       "this installation program.",
                                       product),
                           product, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }

    session_.files = InstallFileList::Read(services_.sourceFolder);
    if (!session_.files.opened) {
        dialogs.MessageBox(
            nullptr,
            "Fatal error: Cannot find installation data. The installation data\nor original packed "
            "file are probably corrupted. Please try again.\n",
            product, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }
    // One missing file is enough to stop. A count of 1 reads "1 file is missing", 3 reads "3 files
    // are missing", and the total includes the missing ones.
    if (session_.files.missing > 0) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "%d file%s missing or cannot be read. I expected to find\n%d files in total. This probably "
            "means that your installation\nfile was corrupted. Please try downloading the client again.",
            session_.files.missing, session_.files.missing == 1 ? " is" : "s are", session_.files.total);
        dialogs.MessageBox(nullptr, text, product, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }

    session_.steps.PutInProductName(product);
    wizard_ = std::make_unique<InstallerWizard>(services_, session_);
    wizardResult_ = dialogs.RunModal(InstallerWizard::Description(), *wizard_);
    // 0 says only that the checks passed and the wizard ran; how it ended is in wizardResult_.
    return 0;
}

PrivateTemporaryFolder::PrivateTemporaryFolder() {
    std::string parent;
    if (const platform::UserFolders::Folder runtime = platform::UserFolders::RuntimeFolder()) {
        parent = runtime.path;
    } else {
        // With an error code the call gives an empty path instead of throwing, and the check below
        // then leaves path_ empty.
        std::error_code error;
        parent = std::filesystem::temp_directory_path(error).string();
    }
    if (parent.empty()) {
        return;
    }
    std::string pattern = parent + "/setup-XXXXXX";
    // mkdtemp writes the real name over the X characters, so pattern is the finished path
    // afterwards, and it opens the folder to its owner only. On failure path_ stays empty and the
    // destructor has nothing to remove.
    if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

PrivateTemporaryFolder::~PrivateTemporaryFolder() {
    if (!path_.empty()) {
        // The error code keeps a failed removal from throwing out of the destructor; what cannot
        // be removed stays behind.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
}

}  // namespace setup
