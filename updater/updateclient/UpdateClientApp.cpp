/*
 * Runs the main thread of the update client: it reads the product key, loads the language, builds
 * the dialog, takes the installation's lock, opens the log and the status file, and starts a
 * worker thread for the UpdateSession. The session's output comes back through the SessionSink
 * methods, which only post messages; OnPostedMessage applies them to the dialog. In the other
 * direction the main thread steers the session with SetPause, SetCancel and Interrupt.
 * StopUpdateClient joins the worker before it closes the files and drops the dialog, because the
 * session uses them until it ends.
 */
#include "updater/updateclient/UpdateClientApp.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/LanguageDatabase.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "launcher/UpdateLock.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"
#include "platform/base/QuitSignal.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/process/ProcessLauncher.h"
#include "updater/updateclient/FileLayer.h"

namespace updater {

namespace {

constexpr const char* kLauncherCaption = "Kesk Launcher";
constexpr const char* kBuildVersionFile = "..\\Assets\\_build_version";
constexpr const char* kProductKey = "$installProductName";
constexpr std::size_t kMaxBuildVersionLine = 2047;
constexpr std::int32_t kDefaultLanguage = 1;
constexpr std::int32_t kTestLanguage = 0;
// Bounds how late RunMessageLoop notices that the session has ended or that a quit signal came.
constexpr std::chrono::milliseconds kLoopWait{10};
// How often a waiting update client tries the installation's lock again.
constexpr std::chrono::milliseconds kLockRetry{100};
constexpr const char* kWaitingText = "Waiting for the other update of this installation to end...";

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

}  // namespace

// The frames have no captions here because their texts come from the language database, which
// StartUpdateClient reads after creating the dialog. Rectangles are x, y, width and height: the
// lower frame ends at 64 + 114 = 178, 8 above the bottom edge at 186.
platform::DialogDescription UpdateDialogDescription() {
    using platform::ControlDescription;
    using platform::ControlKind;
    using platform::ControlStyle;
    platform::DialogDescription description;
    description.templateId = 1;
    description.caption = kUpdateClientCaption;
    description.width = 360;
    description.height = 186;
    description.controls = {
        ControlDescription{
            control::kServerFrame, ControlKind::GroupBox, {10, 6, 340, 52}, "", ControlStyle::None},
        ControlDescription{
            control::kServer, ControlKind::StaticText, {20, 26, 320, 22}, "", ControlStyle::Centre},
        ControlDescription{
            control::kProgressFrame, ControlKind::GroupBox, {10, 64, 340, 114}, "", ControlStyle::None},
        ControlDescription{
            control::kCurrentFile, ControlKind::StaticText, {20, 82, 320, 20}, "", ControlStyle::Centre},
        ControlDescription{
            control::kFileCount, ControlKind::StaticText, {20, 104, 320, 20}, "", ControlStyle::Centre},
        ControlDescription{
            control::kByteCount, ControlKind::StaticText, {20, 126, 320, 20}, "", ControlStyle::Centre},
        ControlDescription{
            control::kProgressBar, ControlKind::ProgressBar, {20, 150, 320, 18}, "", ControlStyle::None},
    };
    return description;
}

// languageErrors_ is built from options_, not from the moved parameter, so the class has to
// declare options_ before it.
UpdateClientApp::UpdateClientApp(platform::DialogSystem& dialogs, FileLayer& files,
                                 UpdateClientOptions options)
    : dialogs_(dialogs),
      files_(files),
      options_(std::move(options)),
      languageErrors_(options_.folder == "." ? std::string() : options_.folder) {}

// After WinMain the worker is already joined and this second stop finds nothing to wait for. The
// language database goes last, once no session thread runs.
UpdateClientApp::~UpdateClientApp() {
    StopUpdateClient();
    if (languageDatabaseCreated_) {
        core::DestroyLanguageDatabase();
    }
}

std::string UpdateClientApp::InFolder(const std::string& windowsPath) const {
    return platform::PathResolver::Resolve(windowsPath, options_.folder.empty() ? "." : options_.folder);
}

std::string UpdateClientApp::Text(std::int32_t id) const {
    return core::getANSIString(languageSlot_, id);
}

// Failures before the dialog is created come through here too; the owner passed is then null.
void UpdateClientApp::Box(const std::string& text, const char* caption, MessageBoxIcon icon) {
    dialogs_.MessageBox(dialog_.get(), text, caption, MessageBoxButtons::Ok, icon);
}

// Returns 0 however the update went; the outcome is told by the status file alone.
int UpdateClientApp::WinMain(const std::string& commandLine) {
    if (!StartUpdateClient(commandLine)) {
        // The file is open here only if starting the worker thread failed, since the earlier
        // failures return before Create has succeeded. It then holds "-1" and an empty failure
        // line.
        if (statusFile_.IsOpen()) {
            static_cast<void>(statusFile_.Write(UpdateStatus{status::kFailed, "", {}}));
        }
    } else {
        RunMessageLoop();
    }
    StopUpdateClient();
    return 0;
}

// Takes the text between the first two quotes of the line that names the key: for
// $installProductName = "Demo" the quotes stand at 22 and 27, so 4 characters from 23 on are kept.
// An empty pair of quotes counts as a value.
bool UpdateClientApp::ReadBuildVersionKey() {
    platform::LineReader reader =
        platform::LineReader::FromFile(InFolder(kBuildVersionFile), kMaxBuildVersionLine);
    if (reader.error()) {
        return false;
    }
    int found = 0;
    std::string value;
    std::string line;
    while (reader.Next(line)) {
        if (line.find(kProductKey) == std::string::npos) {
            continue;
        }
        std::size_t open = line.find('"');
        // A missing opening quote makes close npos as well, so the one test below covers both
        // cases.
        std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) {
            continue;  // the key without a quoted value does not count
        }
        value = line.substr(open + 1, close - open - 1);
        ++found;
    }
    // Two matching lines are refused just like none, as nothing tells which value is right;
    // ChooseLanguage builds its settings key from this name.
    if (found != 1) {
        return false;
    }
    productName_ = value;
    return true;
}

// Settles languageSlot_, which Text uses for each string afterwards. False means the program
// cannot start; a lack of strings in both the chosen and the default slot only brings a warning.
bool UpdateClientApp::ChooseLanguage() {
    languageSlot_ = core::RegReadLong(productName_ + std::string(core::kClientKeySuffix),
                                      core::setting::kMc5LanguageCode, 0, 7, kDefaultLanguage);
    if (languageSlot_ == kTestLanguage &&
        dialogs_.MessageBox(
            nullptr, "You have the test language set for your language\npreferences. Did you intend this?",
            kLauncherCaption, MessageBoxButtons::YesNo, MessageBoxIcon::Information) == platform::IDNO) {
        languageSlot_ = kDefaultLanguage;
    }
    std::string folder =
        options_.folder.empty() || options_.folder == "." ? "Languages" : InFolder("Languages");
    // Set before the call, so the destructor also cleans up after a creation that failed.
    languageDatabaseCreated_ = true;
    if (!core::CreateLanguageDatabase(folder)) {
        Box("Could not fire up the Language Database class. I cannot\nrun without my language data.",
            kLauncherCaption, MessageBoxIcon::Warning);
        return false;
    }
    core::LanguageDatabase* database = core::TheLanguageDatabase();
    // Attached ahead of LoadAll so that it is in place while the language files load.
    if (database != nullptr) {
        languageErrors_.Attach(*database);
    }
    if (database == nullptr || !database->LoadAll()) {
        Box("The default language is missing from the language\ndatabase, and I'm sorry, but I can't run "
            "without it.",
            kLauncherCaption, MessageBoxIcon::Warning);
        return false;
    }
    // With slot 4 chosen but empty, slot 1 is tried; if that is empty too, the run goes on with
    // slot 1.
    if (!database->SlotHasStrings(languageSlot_)) {
        languageSlot_ = kDefaultLanguage;
        if (!database->SlotHasStrings(languageSlot_)) {
            Box("Your selected language and the default cannot be loaded.\nI'll continue running anyway, but "
                "the "
                "product is going to\nlook strange without language files. Please try reinstalling.",
                kLauncherCaption, MessageBoxIcon::Warning);
        }
    }
    return true;
}

// The order of the steps counts: messages before the language is loaded are fixed English, later
// ones go through Text. A failing step undoes little itself; StopUpdateClient and the destructor
// release what the earlier steps made.
bool UpdateClientApp::StartUpdateClient(const std::string& commandLine) {
    if (!ReadBuildVersionKey()) {
        Box("Unable to read the build version file", kLauncherCaption, MessageBoxIcon::Error);
        return false;
    }
    if (!ChooseLanguage()) {
        return false;
    }
    dialog_ = dialogs_.Create(UpdateDialogDescription(), *this);
    if (!dialog_) {
        Box(Text(text::kDialogFailed), kUpdateClientCaption, MessageBoxIcon::Error);
        return false;
    }
    dialog_->SetText(control::kServerFrame, Text(text::kServerFrame));
    dialog_->SetText(control::kProgressFrame, Text(text::kProgressFrame));
    dialog_->SetCaption(kUpdateClientCaption);
    // Needed before the worker starts, because the session thread posts through it.
    poster_ = dialog_->Poster();
    // Before the log and the status file: a running update client of this
    // installation writes them.
    if (!TakeInstallationLock()) {
        return false;
    }

    if (log_.Create(InFolder(kLogFileName))) {
        Box(Text(text::kLogFileFailed), kUpdateClientCaption, MessageBoxIcon::Error);
        return false;
    }
    log_.Line("Dialogs: " + std::string(dialogs_.Name()));
    // TakeInstallationLock runs before the log is open, so what it met is kept in members and
    // logged from here on.
    if (handedLockIgnored_) {
        log_.Line("Ignored the update lock handed on in " +
                  std::string(launcher::kUpdateLockEnvironmentName) + ": not this installation's lock file");
    }
    if (!installationLock_.held()) {
        log_.Line("Unable to take the update lock of this installation (" +
                  installationLock_.error().message() + ")");
    }
    // What an update client killed while it wrote its status file left.
    const std::string statusPath = InFolder(kStatusFileName);
    // A bare file name has an empty parent path, hence the "." below.
    const std::string statusFolder = std::filesystem::path(statusPath).parent_path().string();
    (void)platform::AtomicFileWriter::RemoveLeftovers(
        statusFolder.empty() ? "." : statusFolder,
        [](std::string_view target) { return target == kStatusFileName; });
    // An error_code converts to true when it holds an error, so this branch is the failure.
    if (statusFile_.Create(statusPath)) {
        Box(Text(text::kStatusFileFailed), kUpdateClientCaption, MessageBoxIcon::Error);
        return false;
    }
    // This system behaves like the NT family: files are moved into place.
    SessionOptions sessionOptions = options_.session;
    sessionOptions.windowsNtFamily = true;
    // The session keeps working with this object, the log, the status file and the file layer from
    // its own thread, so they have to stay alive until the join in StopUpdateClient.
    session_ = std::make_unique<UpdateSession>(*this, log_, statusFile_, files_, sessionOptions);
    try {
        // The command line is captured by copy, since the thread runs on after this method
        // returns.
        worker_ = std::thread([this, commandLine] { session_->UpdateThreadProc(commandLine); });
    } catch (const std::system_error&) {
        // No thread will ever run this session; with the pointer empty, a close request counts as
        // not started.
        session_.reset();
        Box(Text(text::kThreadFailed), kUpdateClientCaption, MessageBoxIcon::Error);
        return false;
    }
    // Positions are thousandths, so 500 is half the bar. Progress the worker has posted by now
    // waits in the queue until the message loop runs, after the range is set.
    dialog_->SetProgressRange(control::kProgressBar, 0, 1000);
    return true;
}

std::string UpdateClientApp::InstallationLockName() const {
    return launcher::UpdateLockName(options_.folder);
}

// True means that the run may go on, not that the lock is held: StartUpdateClient checks held()
// and logs a failure. False comes only from a quit signal during the wait.
bool UpdateClientApp::TakeInstallationLock() {
    const std::string name = InstallationLockName();
    // The launcher that started us holds the lock until it has read our
    // status, and hands it to us; a value that names anything else is ignored.
    if (!options_.handedLock.empty()) {
        // Only the exact decimal text of the agreed descriptor is adopted. Anything else, or a
        // descriptor Adopt does not accept, falls through to taking the lock in the loop.
        if (options_.handedLock == std::to_string(platform::kHandedFd)) {
            installationLock_ = platform::InstanceLock::Adopt(name, platform::kHandedFd);
        }
        if (installationLock_.held()) {
            return true;
        }
        handedLockIgnored_ = true;
    }
    bool waiting = false;
    for (;;) {
        installationLock_ = platform::InstanceLock::Create(name);
        // Failed: a runtime folder we cannot use; the run goes on without the lock, as it always did.
        if (installationLock_.status() != platform::InstanceLock::Status::AlreadyExists) {
            return true;
        }
        if (platform::QuitSignalled()) {
            return false;
        }
        // The flag keeps the notice to one line, though the lock is tried about ten times a
        // second.
        if (!waiting) {
            waiting = true;
            std::fprintf(stderr, "KeskUpdateClient: %s\n", kWaitingText);
        }
        // Our dialog stays hidden: the running update client's shows the player how far it is.
        dialogs_.Pump(kLockRetry);
    }
}

void UpdateClientApp::RunMessageLoop() {
    for (;;) {
        // Read the phase first: whatever the session posted before ending is
        // then in the queue and handled by this turn.
        bool ended = session_ && session_->phase() == UpdateSession::kEnded;
        // Pump is evaluated before the ended test, so the final turn still empties the queue
        // without waiting, and only then does the loop return.
        if (!dialogs_.Pump(ended ? std::chrono::milliseconds(0) : kLoopWait) || ended ||
            platform::QuitSignalled()) {
            return;
        }
    }
}

// Works after a start that failed at any step and when called twice: without a running worker it
// only closes and resets. Cancel has to be raised before the join, or the join would last until
// the update ran to its natural end.
void UpdateClientApp::StopUpdateClient() {
    if (worker_.joinable()) {
        session_->SetCancel(true);
        if (platform::QuitSignalled()) {
            // The program is asked to end: the file in hand is not waited for.
            session_->Interrupt();
        }
        worker_.join();  // returns once the session has written its status
    }
    statusFile_.Close();
    log_.Close();
    dialog_.reset();
}

// What a close request does depends on the session's phase: after the end it quits at once, while
// comparing it asks the player, and in the other phases it is dropped.
void UpdateClientApp::HandleCloseRequest() {
    int phase = session_ ? session_->phase() : UpdateSession::kNotStarted;
    if (phase == UpdateSession::kEnded) {
        dialogs_.PostQuit(0);
        return;
    }
    if (phase != UpdateSession::kComparing) {
        return;  // connecting, logging on or installing cannot be interrupted
    }
    // Holds the session while the question is open; the pause is lifted again for either answer.
    session_->SetPause(true);
    std::int32_t answer =
        dialogs_.MessageBox(dialog_.get(), Text(text::kCancelQuestion), kUpdateClientCaption,
                            MessageBoxButtons::YesNo, MessageBoxIcon::Warning);
    if (answer == platform::IDYES) {
        // Raised before the pause is lifted, so the session stops after the current file.
        session_->SetCancel(true);
        // Leads out of the message loop; WinMain then waits for the session in StopUpdateClient.
        dialogs_.PostQuit(0);
    }
    session_->SetPause(false);
}

// The dialog has frames, texts and a progress bar but no buttons, so a command needs no action.
bool UpdateClientApp::OnCommand(platform::Dialog&, std::int32_t, std::uint32_t) {
    return true;
}

// Returns true even when the request was dropped or declined; the dialog itself is destroyed only
// in StopUpdateClient.
bool UpdateClientApp::OnClose(platform::Dialog&) {
    HandleCloseRequest();
    return true;
}

// Unpacks what the three posting methods below packed: a text message has its control id in
// wParam, a progress message its position in lParam. The control id sent with progress is not
// read, as there is a single bar.
bool UpdateClientApp::OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& posted) {
    switch (posted.message) {
        case message::kSetText:
            dialog.SetText(static_cast<std::int32_t>(posted.wParam), posted.text);
            return true;
        case message::kSetProgress:
            dialog.SetProgressPosition(control::kProgressBar, static_cast<std::int32_t>(posted.lParam));
            return true;
        case message::kShow:
            dialog.CentreOnScreen();
            dialog.ShowDialog(true);
            return true;
        default:
            return false;
    }
}

// Called on the session thread, so it must not touch dialog_ directly. The control id is widened
// for the message and narrowed back in OnPostedMessage.
void UpdateClientApp::PostDialogText(std::int32_t controlId, const std::string& text) {
    poster_.PostText(message::kSetText, static_cast<std::uint64_t>(controlId), text);
}

void UpdateClientApp::PostDialogProgress(std::int32_t position) {
    poster_.Post(message::kSetProgress, control::kProgressBar, position);
}

void UpdateClientApp::ShowDialog() {
    poster_.Post(message::kShow);
}

}  // namespace updater
