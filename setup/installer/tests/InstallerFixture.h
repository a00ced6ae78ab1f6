/*
 * Builds a throwaway world for a wizard run: one temporary root holds the installation source and
 * the folders that the user's environment variables are pointed at. SetUp fills the source and its
 * list. A test then queues script steps on the headless dialogs and calls RunInstaller, so the
 * script must be complete before the run starts. Services() collects dialogs, launcher, registry,
 * machine facts and paths on first use, which means that source_ has to be final by then.
 * Afterwards the results are read back from the same registry object.
 */
#pragma once

// A private installation source, private user folders and a scripted
// headless wizard for the installer's and the uninstaller's tests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/PathResolver.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "setup/SetupNames.h"
#include "setup/installer/InstallerApp.h"
#include "setup/installer/InstallerWizard.h"
#include "tests/support/TempDir.h"

namespace setup::testing {

inline constexpr const char* kBuildVersion =
    "$Version = \"2.5.7\"\r\n"
    "$SkuProductName = \"ORVANDEL\"\r\n"
    "$SkuPublisherName = \"HOLLOWMERE\"\r\n"
    "$SkuVersion = \"STANDARD\"\r\n"
    "$installProductName = \"Orvandel\"\r\n"
    "$installConfigurationFile = \"Assets\\mirel_client.config\"\r\n"
    "$InstallPublisherName = \"Hollowmere\"\r\n"
    "$LauncherConnectToChatServer = 1\r\n"
    "$LauncherChatServerAddress = \"http://chat.example/\"\r\n"
    "$LauncherRegistrationLink = \"http://reg.example/\"\r\n"
    "$UpdateServerAddress = \"127.0.0.1\"\r\n"
    "$GameServerAddress = \"127.0.0.2\"\r\n"
    "$AccountServiceAddress = \"http://127.0.0.1:8080\"\r\n"
    "$PublisherWebLink = \"http://www.example/\"\r\n"
    "$SkuAffiliateCode = \"AFF\"\r\n"
    "$LauncherHideAutoSpecular = 1\r\n"
    "$SkuSubscribeLink = \"http://sub.example/\"\r\n"
    "$FeedbackWebAddress = \"http://feedback.example/form\"\r\n";

// The files of the small source, as the list names them, with their contents.
inline const std::map<std::string, std::string>& SourceFiles() {
    // The keys carry the list's backslashes, and the map sorts them: the list begins with the
    // Assets entries and ends with Startwick, whatever the order here.
    static const std::map<std::string, std::string> files = {
        {"Startwick", "starter"},
        {"Orvandel", "starter under the product's name"},
        {"Launcher\\KeskLauncher", "launcher"},
        {"Assets\\_build_version", kBuildVersion},
        {"Assets\\Uninstall", "uninstaller"},
        {"Assets\\Textures\\UI.png", "picture"},
        {"Assets\\Languages\\_MirelLang_001.ALANG", "s1:OK"},
    };
    return files;
}

inline std::string Line(const std::string& text) {
    return text + "\r\n";
}

// Reads a value of a key; nothing when the key or the value is missing.
inline std::optional<platform::RegValue> ReadValue(const platform::Registry& registry, platform::RegRoot root,
                                                   const std::string& key, const std::string& name) {
    platform::RegKey open;
    platform::RegValue value;
    // The value is queried only once the key has opened. Any other error code also ends as
    // nullopt, so a test cannot tell the causes apart.
    if (registry.OpenKey(root, key, platform::reg::KEY_READ, open) != platform::reg::ERROR_SUCCESS ||
        open.QueryValue(name, value) != platform::reg::ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

inline platform::RegValue Text(std::string text) {
    return {platform::reg::REG_SZ, std::move(text), 0};
}
// A negative number is stored as its unsigned bit pattern: -1 becomes 4294967295.
inline platform::RegValue Number(std::int32_t number) {
    return {platform::reg::REG_DWORD, {}, static_cast<std::uint32_t>(number)};
}

class InstallerFixture : public ::testing::Test {
protected:
    // May run again inside a test for a clean start: every folder is new.
    void SetUp() override {
        // A repeated call does not reset dialogs_, facts_ or failuresExpected_, so queued steps
        // and changed facts carry over.
        root_ = std::make_unique<testsupport::TempDir>();
        // Dropped so that the next Services() builds anew; the old object was given paths under
        // the previous root.
        services_.reset();
        app_.reset();
        listLines_.clear();
        launcher_ = std::make_unique<platform::RecordingProcessLauncher>();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
            // Saved on the first call only. A second SetUp would otherwise record the private
            // folder as the user's own value, and TearDown would restore that.
            if (saved_.count(name) == 0) {
                const char* value = std::getenv(name);
                saved_[name] = value ? value : "";
            }
            const std::filesystem::path folder = root_->path() / name;
            std::filesystem::create_directories(folder);
            ::setenv(name, folder.c_str(), 1);
        }
        // Created after the variables are set, so that any folder taken from the environment
        // already lies under the new root.
        registry_ = std::make_unique<platform::Registry>();
        source_ = root_->path() / "source";
        for (const auto& [listed, content] : SourceFiles()) {
            AddSourceFile(listed, content, true);
        }
        // A problem the dialog system reports fails the test, unless the test has set
        // failuresExpected_. The flag is read at the moment of the report, so it can be changed
        // between steps.
        dialogs_.SetFailureHandler([this](const std::string& message) {
            if (!failuresExpected_) {
                ADD_FAILURE() << message;
            }
        });
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }

    // Puts a file into the source; the disk path uses slashes while the list keeps the name as
    // given. With inList false the file exists but is not listed. Each call rewrites the list, so
    // listLines_ and the disk agree afterwards.
    void AddSourceFile(const std::string& listed, const std::string& content, bool inList) {
        testsupport::WriteFile(source_ / platform::PathResolver::ToSlashes(listed), content);
        if (inList) {
            listLines_.push_back(listed);
        }
        WriteList();
    }

    // Replaces the whole list file from listLines_, so a test may edit that vector and call this
    // to publish the change.
    void WriteList() {
        std::string text;
        for (const std::string& line : listLines_) {
            text += Line(line);
        }
        testsupport::WriteFile(source_ / "_install_dat.idata", text);
    }

    // Each private folder is named after its variable, so these paths match what the environment
    // gives during the test.
    std::filesystem::path Root() const { return root_->path(); }
    std::filesystem::path DataHome() const { return root_->path() / "XDG_DATA_HOME"; }
    std::filesystem::path Home() const { return root_->path() / "HOME"; }
    std::string DefaultFolder() const { return (DataHome() / "Orvandel").string(); }
    std::filesystem::path MenuFolder() const { return DataHome() / "applications" / "Orvandel"; }
    std::filesystem::path DesktopEntry() const { return Home() / "Desktop" / "Orvandel.desktop"; }

    // Built once and kept until the next SetUp; a later change to source_ does not reach it. The
    // facts are different: the lambda reads facts_ at each call.
    InstallerServices& Services() {
        if (!services_) {
            services_ = std::make_unique<InstallerServices>(InstallerServices{
                dialogs_,
                *launcher_,
                *registry_,
                [this] { return facts_; },
                source_.string(),
                DataHome().string(),
                (DataHome() / "applications").string(),
                (Home() / "Desktop").string(),
                temporary_.path(),
                std::chrono::milliseconds(1),
                3,
            });
        }
        return *services_;
    }

    // Each call makes a new app on the same services. app_ is set before Run, so a queued step can
    // already look at the app's wizard.
    std::int32_t RunInstaller(const std::string& commandLine = {}) {
        app_ = std::make_unique<InstallerApp>(Services());
        return app_->Run(commandLine);
    }

    // Script steps.
    void WaitForNext() {
        dialogs_.QueueWaitUntil([](platform::Dialog& d) { return d.IsEnabled(control::kNext); });
    }
    void Next() {
        WaitForNext();
        dialogs_.QueueClick(control::kNext);
    }
    // Next is enabled on earlier pages too, so the launch control must also be visible before the
    // page counts as the finish page.
    void WaitForFinishPage() {
        dialogs_.QueueWaitUntil(
            [](platform::Dialog& d) { return d.IsVisible(control::kLaunch) && d.IsEnabled(control::kNext); });
    }
    // Language, welcome, system check, folder (as shown), copy, finish page.
    void ScriptFreshInstall(std::int32_t languageButton = control::kLanguage1) {
        // The language button leads on by itself; the three Next steps leave the welcome, system
        // check and folder pages. The script stops short of the last click, so a test can add
        // steps on the finish page.
        dialogs_.QueueClick(languageButton);
        Next();
        Next();
        Next();
        WaitForFinishPage();
    }
    // The finish page reuses the Next button. This does not wait, so queue WaitForFinishPage
    // first.
    void ClickFinish() { dialogs_.QueueClick(control::kNext); }

    std::string SettingsKey() const { return ProductSettingsKeyPath("Orvandel"); }
    std::optional<platform::RegValue> Setting(const std::string& name) const {
        return ReadValue(*registry_, platform::reg::HKEY_CURRENT_USER, SettingsKey(), name);
    }
    std::optional<platform::RegValue> UninstallValue(const std::string& name) const {
        return ReadValue(*registry_, platform::reg::HKEY_LOCAL_MACHINE, UninstallKeyPath("Orvandel"), name);
    }

    // Starting value of facts_; a test that needs a different machine changes single fields there.
    static SystemFacts GoodMachine() {
        SystemFacts facts;
        facts.cpuMHz = 2400;
        facts.windowsOk = true;
        facts.windowsName = u"Debian GNU/Linux 12 (bookworm)";
        facts.directXRead = true;
        facts.directXMajor = 9;
        facts.directXLetter = 3;
        facts.glVersion = "4.5 (Core Profile) Mesa";
        facts.memoryTotalMB = 8000;
        return facts;
    }

    // Members are destroyed from the bottom up: the app goes first, then the services, and only
    // later the dialogs, launcher and registry they were built with. Keep this order when adding
    // members.
    std::unique_ptr<testsupport::TempDir> root_;
    std::map<std::string, std::string> saved_;
    std::unique_ptr<platform::Registry> registry_;
    std::filesystem::path source_;
    std::vector<std::string> listLines_;
    platform::HeadlessDialogSystem dialogs_;
    std::unique_ptr<platform::RecordingProcessLauncher> launcher_;
    SystemFacts facts_ = GoodMachine();
    PrivateTemporaryFolder temporary_;
    std::unique_ptr<InstallerServices> services_;
    std::unique_ptr<InstallerApp> app_;
    bool failuresExpected_ = false;
};

}  // namespace setup::testing
