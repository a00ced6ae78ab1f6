#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "launcher/LanguageErrorLog.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/dialog/PostQueue.h"
#include "platform/process/InstanceLock.h"
#include "updater/updateclient/SessionSink.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/UpdateLog.h"
#include "updater/updateclient/UpdateSession.h"

namespace platform {
class Dialog;
class DialogSystem;
}  // namespace platform

namespace updater {

class FileLayer;

// Messages from the session thread to the dialog's thread.
namespace message {
inline constexpr std::uint32_t kSetText = 0x8001;      // wParam: control id; the text travels along
inline constexpr std::uint32_t kSetProgress = 0x8002;  // lParam: position 0 to 1000
inline constexpr std::uint32_t kShow = 0x8003;         // centre and show the dialog
}  // namespace message

// Texts of the language database the update client shows.
namespace text {
inline constexpr std::int32_t kServerFrame = 1050;
inline constexpr std::int32_t kProgressFrame = 1051;
inline constexpr std::int32_t kCancelQuestion = 1052;
inline constexpr std::int32_t kDialogFailed = 1053;
inline constexpr std::int32_t kLogFileFailed = 1054;
inline constexpr std::int32_t kStatusFileFailed = 1055;
inline constexpr std::int32_t kThreadFailed = 1056;
}  // namespace text

inline constexpr const char* kUpdateClientCaption = "Kesk Update Client";

struct UpdateClientOptions {
    // The launcher's folder: logs, status file and "Languages" lie here, the
    // installation is "..".
    std::string folder = ".";
    SessionOptions session;
    // The value of launcher::kUpdateLockEnvironmentName, as we were given it.
    std::string handedLock;
};

// The status dialog as our dialog layer describes it.
platform::DialogDescription UpdateDialogDescription();

// KeskUpdateClient as a whole: start-up (build-version file, language,
// dialog, log and status files, session thread), the message loop, and the
// close handling. The session thread reaches the dialog only through posted
// messages.
class UpdateClientApp final : public platform::DialogController, public SessionSink {
public:
    UpdateClientApp(platform::DialogSystem& dialogs, FileLayer& files, UpdateClientOptions options = {});
    ~UpdateClientApp() override;
    UpdateClientApp(const UpdateClientApp&) = delete;
    UpdateClientApp& operator=(const UpdateClientApp&) = delete;

    // The program: start-up, loop, stop. Always 0; the status file tells the outcome.
    int WinMain(const std::string& commandLine);

    [[nodiscard]] bool StartUpdateClient(const std::string& commandLine);
    void RunMessageLoop();
    void StopUpdateClient();
    void HandleCloseRequest();

    // Reads the product name from "..\Assets\_build_version".
    [[nodiscard]] bool ReadBuildVersionKey();

    const std::string& productName() const { return productName_; }
    std::int32_t languageSlot() const { return languageSlot_; }
    platform::Dialog* dialog() const { return dialog_.get(); }
    // Null until the start-up has made the session.
    UpdateSession* session() const { return session_.get(); }

    // DialogController.
    bool OnCommand(platform::Dialog&, std::int32_t controlId, std::uint32_t code) override;
    bool OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) override;
    bool OnClose(platform::Dialog& dialog) override;

    // SessionSink, called on the session thread.
    void PostDialogText(std::int32_t controlId, const std::string& text) override;
    void PostDialogProgress(std::int32_t position) override;
    void ShowDialog() override;

    // The name of the lock that one update client of this installation
    // holds while it runs (its folder's logs and status file are the one
    // set every run of the installation writes).
    std::string InstallationLockName() const;

private:
    bool ChooseLanguage();
    // Takes the installation's lock, waiting while another update client of
    // the installation runs; false when a quit signal ended the wait.
    bool TakeInstallationLock();
    std::string Text(std::int32_t id) const;
    std::string InFolder(const std::string& windowsPath) const;
    void Box(const std::string& text, const char* caption, platform::MessageBoxIcon icon);

    platform::DialogSystem& dialogs_;
    FileLayer& files_;
    UpdateClientOptions options_;
    std::string productName_;
    std::int32_t languageSlot_ = 1;
    std::unique_ptr<platform::Dialog> dialog_;
    platform::DialogPoster poster_;
    UpdateLog log_;
    StatusFile statusFile_;
    std::unique_ptr<UpdateSession> session_;
    std::thread worker_;
    platform::InstanceLock installationLock_;
    bool handedLockIgnored_ = false;
    launcher::LanguageErrorLog languageErrors_;
    bool languageDatabaseCreated_ = false;
};

}  // namespace updater
