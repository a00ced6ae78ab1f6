/*
 * Starts the client, runs its main loop and takes everything down again. ClientWinMain settles the
 * log-on record, the product name and the question of a second copy, then hands over to a
 * ClientRun. Its MainInit builds the services one upon the other and starts the loop, which calls
 * back into the same object both for its passes and for window messages. Several of the objects
 * are also published through global accessors, so Teardown withdraws such a pointer before it
 * destroys the object behind it. Each return from MainInit goes through Teardown, directly or by
 * way of Stop.
 */
#include "client/shell/ClientApp.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "client/display/DisplaySystem.h"
#include "client/display/TextureManager.h"
#include "client/ingame/ScreenSize.h"
#include "client/scene/AtmosphereManager.h"
#include "client/scene/ParticleSystemManager.h"
#include "client/scene/SceneSeams.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientServices.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/ClientWindowProc.h"
#include "client/shell/GameFileUpdate.h"
#include "client/shell/MainLoop.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/SessionStates.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/MouseState.h"
#include "client/ui/UiToolkit.h"
#include "core/ClientConfig.h"
#include "core/ClientMessageLog.h"
#include "core/CycleRateMeasurement.h"
#include "core/LanguageDatabase.h"
#include "core/LeadingInt32.h"
#include "core/LogFile.h"
#include "core/SettingNames.h"
#include "core/SettingsNotStored.h"
#include "core/SettingsStore.h"
#include "core/SystemInfo.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Clock.h"
#include "platform/base/PathResolver.h"
#include "platform/base/QuitSignal.h"
#include "platform/base/RandomGenerator.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/InstanceLock.h"
#include "platform/secret/SecretStore.h"
#include "platform/window/DisplayLoss.h"

namespace client {

// A volatile sig_atomic_t is what the language lets a signal handler write. UpdateInput polls it
// and puts it back to 0, so one mark asks for one quit.
volatile std::sig_atomic_t gForcedQuitSignal = 0;

namespace {

using core::ClientMessageLog;
using core::TheLog;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

// Reads an asset configuration file through the display; a bad line is
// counted in `failedCommands` and never stops the reading.
bool LoadAssetConfig(DisplaySystem& display, const std::string& fileName,
                     const std::function<bool(float)>& progress, std::int32_t& failedCommands) {
    failedCommands = 0;
    // Captures nothing, so that it converts to a plain function pointer; the progress function
    // itself travels through the data pointer. The result of the progress function is dropped
    // here, so it cannot stop the loading.
    const auto report = [](float percent, void* data) {
        const auto* callback = static_cast<const std::function<bool(float)>*>(data);
        if (*callback) {
            (*callback)(percent);
        }
    };
    // The const_cast only fits the pointer into the untyped data argument; report casts it back to
    // const before the call.
    return display.LoadAssetConfig(fileName.c_str(), failedCommands, false, report,
                                   const_cast<std::function<bool(float)>*>(&progress));
}

// The display's stand-ins, with the widget toolkit's real root and mouse
// record and the scene library's meshes, sky and particle systems.
class ClientDisplaySeams final : public SceneSeams {
public:
    UiToolkitSeam& UiToolkit() override { return toolkit_; }
    std::unique_ptr<ParticleSystemInterface> MakeParticleSystemManager() override {
        return std::make_unique<ParticleSystemManager>();
    }
    std::unique_ptr<AtmosphereInterface> MakeAtmosphereManager() override {
        return std::make_unique<AtmosphereManager>();
    }

private:
    // Handed out by reference, so this object has to outlive the display. Teardown therefore
    // resets display_ before displaySeams_.
    client::UiToolkit toolkit_;
};

bool FileReadable(const std::string& windowsPath) {
    std::ifstream file(platform::PathResolver::Resolve(windowsPath), std::ios::binary);
    return file.good();
}

// The caller's flag is overwritten by each call. MainInit shares one flag among its reads, so it
// has to evaluate the flag before it reads the next setting.
std::string ReadSettingText(const core::SettingsStore& settings, std::string_view name, bool& found) {
    char buffer[core::SettingsStore::kReadStringSize] = {};
    found = settings.ReadString(name, buffer);
    return buffer;
}

// The temporary files that a client killed while writing left where it
// writes: the game files the server sends and the texture copies beside the
// pictures (under Assets), and the empires' database files (in LDB).
bool EndsWithIgnoreCase(std::string_view name, std::string_view end) {
    // The length is compared first because the subtraction is unsigned: a name shorter than the
    // ending would wrap to a huge offset. For "sky.DDS" and ".dds" the offset is 7 - 4 = 3, and
    // the case does not matter.
    return name.size() >= end.size() &&
           platform::PathResolver::EqualsIgnoreCase(name.substr(name.size() - end.size()), end);
}

void RemoveWriteLeftovers() {
    using platform::AtomicFileWriter;
    using platform::PathResolver;
    const auto assetFile = [](std::string_view target) {
        for (const GameFileUpdate::KnownFile& known : GameFileUpdate::kKnownFiles) {
            const std::string_view path = known.localPath;
            // Compares the last part of the known path with the name. For a path without a
            // backslash rfind gives npos, and npos + 1 wraps to 0, so the whole path is compared.
            if (PathResolver::EqualsIgnoreCase(path.substr(path.rfind('\\') + 1), target)) {
                return true;
            }
        }
        return EndsWithIgnoreCase(target, ".dds");
    };
    const auto database = [](std::string_view target) {
        return EndsWithIgnoreCase(target, ".mcdb") || EndsWithIgnoreCase(target, ".midb");
    };
    (void)AtomicFileWriter::RemoveLeftovers(PathResolver::Resolve("Assets"), assetFile,
                                            AtomicFileWriter::Depth::Tree);
    (void)AtomicFileWriter::RemoveLeftovers(PathResolver::Resolve("LDB"), database);
}

// Frames a second the display shows: its refresh rate (60 where the adapter
// does not tell), none where presentation asks not to wait for it.
std::int32_t FrameRateLimit(DisplaySystem& display) {
    constexpr std::uint32_t kUnknownRefreshRate = 60;
    const platform::D3DPRESENT_PARAMETERS& params =
        display.Windowed() ? display.WindowedParams() : display.FullScreenParams();
    // The result 0 means no limit. The interval comes from the parameters of the mode the display
    // is in now, since the windowed and the full screen set may differ.
    if (params.PresentationInterval == platform::D3DPRESENT_INTERVAL_IMMEDIATE) {
        return 0;
    }
    platform::D3DDISPLAYMODE mode{};
    // The order counts: the device is tested for null before it is asked. No device, a failed call
    // and a reported rate of 0 all end in the fallback of 60.
    if (display.Device() == nullptr || platform::FAILED(display.Device()->GetDisplayMode(0, mode)) ||
        mode.RefreshRate == 0) {
        mode.RefreshRate = kUnknownRefreshRate;
    }
    // A reported 144 stays 144, while 2400 would become 1000. The cap also keeps the unsigned rate
    // well inside the signed result.
    return static_cast<std::int32_t>(std::min<std::uint32_t>(mode.RefreshRate, 1000));
}

// The menu of the main window, opened by the menu key.
std::vector<platform::MenuItem> MainMenu(const std::string& productName, bool aboutOpen) {
    // The entry with id 0 cannot turn into a command, because OpenMenu takes 0 as nothing chosen.
    return {
        {command::kAbout, "About " + productName, !aboutOpen},
        {command::kHomePage, "Home page"},
        {command::kDownloads, "Downloads"},
        {command::kCommunity, "Community"},
        {0, ""},
        {command::kQuit, "Quit " + productName},
    };
}

// Hides the About box and raises a flag instead of destroying the box, because the box is still
// running this callback. UpdateInput sees the flag on a later step and destroys the box from
// outside.
class AboutController final : public platform::DialogController {
public:
    bool OnCommand(platform::Dialog& dialog, std::int32_t id, std::uint32_t) override {
        if (id == platform::IDOK || id == platform::IDCANCEL) {
            dialog.ShowDialog(false);
            closed = true;
            return true;
        }
        return false;
    }
    bool closed = false;
};

// The running program: what the start-up made, torn down in reverse.
class ClientRun final : public LoopTarget, public MessagePump {
public:
    ClientRun(ClientEnvironment& environment, const core::CycleRateMeasurement* cycleRate)
        : env_(environment), dialogs_(*environment.dialogs), cycleRate_(cycleRate) {}
    // Covers the ways out that skip the explicit call, such as an exception. After a normal end
    // torn_ is already set and this does nothing.
    ~ClientRun() override { Teardown(); }

    std::int32_t MainInit(const LogonRecord& record, const std::string& configFile);

    // LoopTarget
    bool QuitRequested() const override { return application_ && application_->QuitRequested(); }
    void UpdateInput() override {
        // A quit signal asks once; its mark stays, so that the dialogs' loops
        // (a menu, a message box) end and nothing new is shown on the way out.
        const bool signalled = platform::QuitSignalled() && !quitSignalTaken_;
        // The forced mark is cleared and may ask again later. The quit signal stays raised, so
        // quitSignalTaken_ remembers that it was answered; without it each pass would request the
        // quit anew. Either one ends this pass before the dialogs or the application get their
        // turn.
        if ((gForcedQuitSignal != 0 || signalled) && application_) {
            gForcedQuitSignal = 0;
            quitSignalTaken_ = quitSignalTaken_ || signalled;
            endedBySignal_ = true;
            application_->RequestQuit(true);
            return;
        }
        // Leaving the game (Disconnect, a lost connection) stored what it
        // stores in the frame before: what it could not store is told now.
        const GameSession* session = application_ ? application_->Session() : nullptr;
        const bool inGame = session != nullptr && session->CurrentState() == kStateRun;
        // inGame_ still holds the state of the pass before, so this is true just once for each
        // time the run state is left. A session that no longer exists counts as left too.
        if (inGame_ && !inGame) {
            TellSettingsNotStored(SettingsNotStored());
        }
        inGame_ = inGame;
        if (endpoint_) {
            endpoint_->Pump();
        }
        // FLTK's turn also answers other programs that paste what the player copied here.
        if (!dialogs_.IsHeadless() || (about_ && !aboutController_.closed)) {
            // A wait of zero handles what is pending and returns, so that dialogs do not hold up
            // the frame. Headless dialogs get a turn only while an About box is open.
            dialogs_.Pump(std::chrono::milliseconds(0));
        }
        if (about_ && aboutController_.closed) {
            about_.reset();
        }
        // Ends a timed run through an ordinary WM_CLOSE, so it takes the same path as closing the
        // window. closePosted_ keeps later passes from posting it again.
        if (env_.closeAfter && !closePosted_ &&
            std::chrono::steady_clock::now() - started_ >= *env_.closeAfter) {
            closePosted_ = true;
            window_->Post({platform::WM_CLOSE, 0, 0});
        }
        if (env_.onPass) {
            env_.onPass(*application_);
        }
        application_->UpdateInput();
    }
    void Tick() override { application_->Tick(); }
    void Render() override {
        // onFrame follows only a Render that returned true; a pass that reports no frame is not
        // passed on.
        if (application_->Render() && env_.onFrame) {
            env_.onFrame(*application_);
        }
    }
    void UpdateCursorPosition() override {
        if (DisplaySystem* display = TheDisplay()) {
            display->UpdateCursorPosition();
        }
    }

    // MessagePump
    bool Take(platform::WindowMessage& message) override { return window_->Poll(message); }
    void Dispatch(const platform::WindowMessage& message, bool quitting) override {
        // Once the loop is quitting, the menu and the accelerators are skipped and keys go
        // straight to the window procedure. Otherwise a key that is used up here returns early,
        // and ClientWindowProc does not see it.
        if (!quitting &&
            (message.message == platform::WM_KEYDOWN || message.message == platform::WM_SYSKEYDOWN)) {
            const auto key = static_cast<std::int32_t>(message.wParam);
            if (key == platform::VK_APPS) {
                OpenMenu();
                return;
            }
            const bool alt = message.message == platform::WM_SYSKEYDOWN;
            // Alt is taken from the message type, while Control has to be asked of the window
            // because the message does not carry it.
            if (auto command = AcceleratorCommand(key, window_->IsKeyDown(platform::VK_CONTROL), alt)) {
                RunCommand(context_, *command);
                return;
            }
        }
        bool defaultHandling = false;
        ClientWindowProc(context_, message, defaultHandling);
    }
    void DestroyWindow() override { window_->Destroy(); }
    void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }

private:
    std::int32_t Stop(std::int32_t failureKind);
    void Teardown();
    void Line(const std::string& text, std::int32_t percent) {
        // loading_ can be null here, since a full screen start drops the dialog halfway. The pump
        // that follows lets the new text appear before the next long step blocks the thread.
        UpdateLoadingDialog(loading_.get(), text, percent,
                            TheClientConfigLoaded() ? productName_ : std::string());
        dialogs_.Pump(std::chrono::milliseconds(0));
    }
    static bool TheClientConfigLoaded() { return core::TheClientConfig() != nullptr; }
    void OpenMenu();
    void OpenAbout();
    bool ToggleWindowStyle();
    int StoreWithoutDisplay();
    // On a store of its own (outside any scope), or on `store`.
    void StoreLogonEcho(const LogonRecord& record) const;
    void StoreLogonEcho(const LogonRecord& record, const core::SettingsStore& store) const;
    // What the settings store could not write since it was last asked, logged
    // with its reason and worded for the player; empty when all was written.
    std::string SettingsNotStored();
    void TellSettingsNotStored(const std::string& text);

    ClientEnvironment& env_;
    platform::DialogSystem& dialogs_;
    std::string productName_;
    std::unique_ptr<core::SettingsStore> settings_;
    std::unique_ptr<core::ClientMessageLog> log_;
    std::unique_ptr<platform::MainWindow> window_;
    std::unique_ptr<platform::Dialog> loading_;
    std::unique_ptr<ClientDisplaySeams> displaySeams_;
    std::unique_ptr<DisplaySystem> display_;
    // The widgets draw through it for as long as the display lives.
    std::unique_ptr<DisplayUiRenderer> uiRenderer_;
    std::unique_ptr<MirelUI> application_;
    std::unique_ptr<RunningCopyEndpoint> endpoint_;
    std::unique_ptr<platform::Dialog> about_;
    AboutController aboutController_;
    platform::DialogController loadingController_;
    // Its callbacks hold `this` and plain pointers to the window and the application. They are set
    // at the end of MainInit, just before the loop, and must not be called once Teardown has
    // begun.
    MainWindowContext context_;
    ProductContacts contacts_;
    bool closePosted_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    // Makes Teardown run once, although MainInit, Stop and the destructor all call it.
    bool torn_ = false;
    bool quitSignalTaken_ = false;
    bool endedBySignal_ = false;  // a quit signal or a forced quit: nothing more is asked
    bool inGame_ = false;
    bool watchesDisplay_ = false;
    // Owned by ClientWinMain, and null when the environment brings its own figures. MainInit
    // dereferences it only when there are none.
    const core::CycleRateMeasurement* cycleRate_ = nullptr;
};

// Runs inside the display library's error handler: the process ends right after.
int ClientRun::StoreWithoutDisplay() {
    ClientMessageLog::Log(TheLog(), kLogDisplayLost, 0, "display connection lost; storing and ending");
    if (application_) {
        application_->StoreWithoutDisplay();
    }
    // What the program stores as it ends: the log-on screen's numbers for the next start.
    StoreLogonEcho(TheLogonRecord());
    // Teardown does not run on this path, so the log is not closed in the normal way. Whatever its
    // writer still holds has to be flushed here.
    if (log_ && log_->writer() != nullptr) {
        log_->writer()->Flush();
    }
    return kExitDisplayLost;
}

void ClientRun::StoreLogonEcho(const LogonRecord& record) const {
    core::SettingsStore store(env_.registry);
    // The same product text as settings_ uses, so that both forms of StoreLogonEcho write under
    // the same name.
    store.SetProductName(ProcessValues().settingsProductText);
    StoreLogonEcho(record, store);
}

void ClientRun::StoreLogonEcho(const LogonRecord& record, const core::SettingsStore& store) const {
    platform::SecretStore secrets(env_.secretsFolder);
    SaveLogonEcho(record, store, secrets);
}

std::string ClientRun::SettingsNotStored() {
    if (!settings_) {
        return {};
    }
    // Taking the list also empties it, so a failure is reported once. Whoever calls this has to
    // pass the text on, because a second call would return nothing for the same failures.
    const core::SettingsStore::NotWritten notWritten = settings_->TakeNotWritten();
    if (notWritten.names.empty()) {
        return {};
    }
    // Told even when the player has quit and the log records nothing more.
    if (log_) {
        log_->LogAfterQuit(kLogSettingsNotStored, static_cast<std::uint32_t>(notWritten.error));
    }
    return core::SettingsNotStoredText(notWritten,
                                       env_.registry.RootFolder(platform::reg::HKEY_CURRENT_USER).string());
}

void ClientRun::TellSettingsNotStored(const std::string& text) {
    // A quit signal asks nothing more: the log has said it.
    if (!text.empty() && !endedBySignal_) {
        dialogs_.MessageBox(nullptr, text, productName_, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
}

void ClientRun::OpenMenu() {
    std::int32_t x = 0;
    std::int32_t y = 0;
    window_->GetCursorScreenPos(x, y);
    // The menu opens at the pointer and this call returns with the choice; 0 means that it was
    // closed without one. A box that is already open greys the About entry.
    const std::int32_t chosen = dialogs_.PopupMenu(nullptr, MainMenu(productName_, about_ != nullptr), x, y);
    if (chosen != 0) {
        RunCommand(context_, static_cast<std::uint16_t>(chosen));
    }
}

void ClientRun::OpenAbout() {
    if (about_) {
        return;  // the menu item stays grey while it is open
    }
    // The flag is still true from the last time the box was closed. Left so, the next UpdateInput
    // would destroy the new box at once.
    aboutController_.closed = false;
    about_ = dialogs_.Create(AboutDialogDescription(productName_), aboutController_);
    if (about_) {
        // Owned by the game's window: a click on the game, full screen or not,
        // leaves it in front.
        about_->SetOwnerWindow(window_->SystemId());
        about_->ShowDialog(true);
    }
}

// Going full screen the window loses its frame first; leaving, it takes the
// windowed style (frameless at the desktop's size) and its place. The style
// follows the mode in place: the display may have stayed in its old mode.
bool ClientRun::ToggleWindowStyle() {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return false;
    }
    const bool wasWindowed = display->Windowed();
    const bool wasFramed = window_->Framed();
    if (wasWindowed) {
        window_->SetFramed(false);
    }
    // A true result alone is not enough: the switch counts only if the mode has really changed.
    // Both are needed before the window's style is touched further.
    const bool switched = display->ToggleFullScreen() && display->Windowed() != wasWindowed;
    if (!switched) {
        // The frame was taken off before the attempt, so a failed switch puts back the former
        // state, which may have been frameless already.
        if (wasWindowed) {
            window_->SetFramed(wasFramed);
        }
        return false;
    }
    if (display->Windowed()) {
        const ClientProcessValues& values = ProcessValues();
        // A window of the desktop's size gets no frame, since a frame would push it past the
        // screen edges. The style is set before the window is placed.
        window_->SetFramed(!values.desktopSize);
        window_->PlaceWindowed(values.screenWidth, values.screenHeight);
    }
    context_.fullScreen = !display->Windowed();
    window_->InhibitScreenSaver(context_.fullScreen);
    return true;
}

// Ends a failed start-up and supplies MainInit's return value, which is -1 for each kind. Kind 0
// means that there is nothing more to show, usually because the caller has shown its own box. The
// other kinds are worded here, before Teardown, while display_ can still tell why it failed.
std::int32_t ClientRun::Stop(std::int32_t failureKind) {
    loading_.reset();
    if (failureKind != 0) {
        ShowStartupFailure(dialogs_, StartupFailureText(failureKind, productName_, contacts_,
                                                        display_ ? display_->FailureText() : std::string(),
                                                        display_ != nullptr));
    }
    Teardown();
    return -1;
}

// Takes the run down in an order that its parts depend on. What uses the window or the application
// goes first, then the application, which may still store settings. Next come the log-on numbers
// and the question what could not be written, while settings_ and the log still exist. Drawing,
// the log, the settings and the window follow.
void ClientRun::Teardown() {
    if (torn_) {
        return;
    }
    // Set before anything is destroyed, so that a call arriving during the teardown returns at
    // once.
    torn_ = true;
    about_.reset();
    // Goes before the application and the window: its callback raises window_, and it may be
    // linked to a service that the application owns.
    endpoint_.reset();
    application_.reset();
    // What the program stores as it ends: the log-on screen's numbers for the next start.
    if (settings_) {
        StoreLogonEcho(TheLogonRecord(), *settings_);
    }
    // Everything the way out stores is stored by now.
    const std::string notStored = SettingsNotStored();
    if (uiRenderer_) {
        // The global pointer is withdrawn first, so nothing can fetch a renderer that is being
        // destroyed. The renderer holds a reference to the display and therefore goes before it.
        SetTheUiRenderer(nullptr);
        uiRenderer_.reset();
    }
    display_.reset();
    displaySeams_.reset();
    if (log_) {
        core::SetTheLog(nullptr);
        log_.reset();
    }
    if (settings_) {
        core::SetTheSettings(nullptr);
        settings_.reset();
    }
    DestroyMouseState();
    core::DestroyClientConfig();
    core::DestroyLanguageDatabase();
    // Among the last to go, because the display and the application were built on its native
    // handle and the mouse state holds a pointer to it.
    window_.reset();
    // Until here a lost display still ends the process with what is stored.
    if (watchesDisplay_) {
        // The handler captures `this`, so it must not outlive the object. It is removed only if
        // this run installed it.
        platform::SetDisplayLostHandler({});
    }
    // With the game's window gone, nothing hides the box.
    TellSettingsNotStored(notStored);
}

// Returns the loop's exit code, 0 when no screen size was chosen, or -1 when the start-up fails.
// The stages build on each other: settings, screen choice, window, language data, configuration,
// display, assets, application. A new step belongs after the last thing it uses and needs its
// counterpart in Teardown.
std::int32_t ClientRun::MainInit(const LogonRecord& record, const std::string& configFile) {
    productName_ = ProcessValues().productName;
    ClientProcessValues& values = ProcessValues();
    settings_ = std::make_unique<core::SettingsStore>(env_.registry);
    settings_->SetProductName(values.settingsProductText);
    core::SetTheSettings(settings_.get());
    contacts_ = ReadProductContacts(settings_.get());
    std::error_code ignored;
    // The form with an error code does not throw. A file that is not there is the normal case, and
    // a failed removal does not hold up the start.
    std::filesystem::remove(kExitConditionFile, ignored);
    RemoveWriteLeftovers();

    ScreenChoice screen;
    if (!ChooseScreenSize(dialogs_, *settings_, productName_, env_.desktopWidth, env_.desktopHeight, true,
                          screen)) {
        Teardown();
        return 0;
    }
    values.screenWidth = screen.width;
    values.screenHeight = screen.height;
    values.desktopSize = screen.desktopSize;
    values.windowed = screen.windowed;
    if (!CreateMouseState()) {
        dialogs_.MessageBox(nullptr, "Error creating input handler; low on resources?", productName_,
                            MessageBoxButtons::Ok, MessageBoxIcon::Error);
        Teardown();
        return -1;
    }

    std::string windowError;
    if (env_.makeWindow) {
        platform::SdlWindowOptions options;
        options.title = kInitialTitle;
        options.width = screen.width;
        options.height = screen.height;
        options.fullScreen = !screen.windowed;
        options.borderless = screen.popup;
        window_ = env_.makeWindow(options, windowError);
    }
    // Reached without a makeWindow function, but also when that function returned no window; the
    // run then goes on with a scripted one. The hook gets to see it before it is moved into
    // window_.
    if (!window_) {
        auto scripted = std::make_unique<platform::ScriptedMainWindow>();
        scripted->Script().SetClientArea(platform::ClientArea{0, 0, screen.width, screen.height});
        scripted->SetFramed(!screen.popup);
        if (env_.onScriptedWindow) {
            env_.onScriptedWindow(*scripted);
        }
        window_ = std::move(scripted);
    }
    window_->SetTitle(kInitialTitle);
    TheMouseState()->SetWindow(window_.get());
    // Opened once there is a window to raise, since the callback uses window_. The endpoint may be
    // null, so its other uses test it first.
    endpoint_ = RunningCopyEndpoint::Open([this] { window_->Raise(); });

    platform::SeedRand(platform::clock().MilliTime());

    loading_ = dialogs_.Create(LoadingDialogDescription(), loadingController_);
    if (loading_) {
        loading_->SetProgressRange(kLoadingProgress, 0, 100);
        loading_->ShowDialog(true);
    }
    Line("Starting up ...", 2);

    // The "C" locale fixes the decimal point as a dot for the C library's number reading and
    // printing. A failure is only reported, and the start goes on.
    if (std::setlocale(LC_ALL, "C") == nullptr) {
        dialogs_.MessageBox(nullptr, "Could not set locale, will continue anyway", "Warning",
                            MessageBoxButtons::Ok, MessageBoxIcon::Warning);
    }
    std::string systemText;
    if (!core::CheckWindowsVersion(5, 0, 5, 0, 0, systemText)) {
        char text[512];
        std::snprintf(
            text, sizeof text,
            "Your version of Windows is not sufficient to run\n%s. You need Windows 2000, Windows XP or "
            "higher.\nYou have %s.",
            productName_.c_str(), systemText.c_str());
        dialogs_.MessageBox(nullptr, text, productName_, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        return Stop(0);
    }
    values.systemDescription = systemText;
    // The measurement started at the entry (there is one whenever no figures
    // are given); this waits for what is left of its quarter second.
    const SystemFigures figures = env_.systemFigures ? *env_.systemFigures : MeasureSystem(*cycleRate_);
    // Here true means stop, unlike the neighbouring calls, where false is the failure.
    if (CheckSystem(dialogs_, productName_, contacts_, figures)) {
        return Stop(0);
    }
    Line("Reading configuration ...", 15);

    // Failures before this point have only their message boxes; from here on they are also logged.
    log_ = std::make_unique<core::ClientMessageLog>(nullptr);
    core::SetTheLog(log_.get());

    values.languageNumber = settings_->ReadLong(core::setting::kMc5LanguageCode, 0, 7, 1);
    // 0 is replaced by 1, the same slot that serves as the fallback when the chosen language has
    // no strings.
    if (values.languageNumber == 0) {
        values.languageNumber = 1;
    }
    if (!core::CreateLanguageDatabase("Assets\\Languages")) {
        ClientMessageLog::Log(TheLog(), kLogNoLanguageDatabase, 0, "no language database");
        dialogs_.MessageBox(
            nullptr, "Could not fire up the Language Database class. I cannot\nrun without my language data.",
            productName_, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return Stop(0);
    }
    core::LanguageDatabase* languages = core::TheLanguageDatabase();
    languages->LoadAll();
    if (languages->SlotKind(core::LanguageDatabase::kDefaultSlot) <= core::LanguageDatabase::kEmptySlot) {
        ClientMessageLog::Log(TheLog(), kLogNoDefaultLanguage, 0, "default language missing");
        dialogs_.MessageBox(
            nullptr,
            "The default language is missing from the language\ndatabase, and I'm sorry, but I "
            "can't run without it.",
            productName_, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return Stop(0);
    }
    // A stored 5 without strings becomes 1. If slot 1 has none either, the player is warned and
    // the start goes on; only a missing default slot, tested above, ends it.
    if (!languages->SlotHasStrings(values.languageNumber)) {
        values.languageNumber = 1;
        if (!languages->SlotHasStrings(1)) {
            dialogs_.MessageBox(
                nullptr,
                "Your selected language and the default cannot be loaded.\nI'll continue running "
                "anyway, but the product is going to\nlook strange without language files. Please "
                "try reinstalling.",
                productName_, MessageBoxButtons::Ok, MessageBoxIcon::Warning);
        }
    }
    // Has to come after the fallback, because it describes the language that is finally used and
    // not the one that was stored.
    values.wideLanguage = languages->SlotKind(values.languageNumber) == core::LanguageDatabase::kWideSlot;

    if (!core::CreateClientConfig(configFile) || !core::TheClientConfig()->loaded()) {
        char text[700];
        std::snprintf(
            text, sizeof text,
            "The configuration file specified:\n\n%s\n\n... cannot be loaded and processed. This "
            "application cannot run without\nits configuration data. Please reinstall and try again.",
            configFile.c_str());
        dialogs_.MessageBox(nullptr, text, "MirelClient fatal error", MessageBoxButtons::Ok,
                            MessageBoxIcon::Error);
        return Stop(0);
    }
    const core::ClientConfig& config = *core::TheClientConfig();
    window_->SetTitle(config.GetString(core::ClientConfig::kProductName) + kTitleNotice);

    bool found = false;
    // A missing setting gives 2, but one that is present without a readable number gives 0. The
    // effects detail below works the same way with 1 as its default.
    const std::int32_t textureDetail = [&] {
        const std::string text = ReadSettingText(*settings_, core::setting::kTextureDetail, found);
        return found ? core::LeadingInt32(text).value_or(0) : 2;
    }();
    const std::int32_t effectsDetail = [&] {
        const std::string text = ReadSettingText(*settings_, core::setting::kEffectsDetail, found);
        return found ? core::LeadingInt32(text).value_or(0) : 1;
    }();
    (void)ReadSettingText(*settings_, core::setting::kFrameRateLock, found);  // read, not used
    const CloudChoice clouds = ReadCloudChoice(*settings_);
    const std::string major = ReadSettingText(*settings_, core::setting::kVersionMajor, found);
    // -1 marks an entry that is missing. It differs from a version number of 0 or more, so a first
    // start counts as a new version. One differing part is enough: a stored 2 and 3 against 2 and
    // 4 is new as well.
    const std::int32_t storedMajor = found ? core::LeadingInt32(major).value_or(0) : -1;
    const std::string minor = ReadSettingText(*settings_, core::setting::kVersionMinor, found);
    const std::int32_t storedMinor = found ? core::LeadingInt32(minor).value_or(0) : -1;
    const bool newVersion = storedMajor != kClientVersionMajor || storedMinor != kClientVersionMinor;
    Line(core::getANSIString(values.languageNumber, newVersion ? 1068 : 1069), 20);

    DisplayEnvironment displayEnvironment;
    displayEnvironment.createDirect3D = env_.createDirect3D;
    displaySeams_ = std::make_unique<ClientDisplaySeams>();
    displayEnvironment.seams = displaySeams_.get();
    displayEnvironment.dialogs = &dialogs_;
    displayEnvironment.clientVersion = kClientVersionText;
    displayEnvironment.buildDate = kClientBuildDate;
    displayEnvironment.cyclesPerSecond = figures.cyclesPerSecond;
    display_ = std::make_unique<DisplaySystem>(window_->NativeHandle(), screen.windowed, screen.width,
                                               screen.height, textureDetail, effectsDetail, newVersion, false,
                                               config.GetString(core::ClientConfig::kZiredSphereConfigFile),
                                               std::move(displayEnvironment));
    // A constructor has no result to return, so its failure is asked for afterwards. display_
    // stays in place so that Stop can read its failure text.
    if (display_->NotInitialised()) {
        ClientMessageLog::Log(TheLog(), kLogNoDisplay, 1, "display failed");
        return Stop(1);
    }
    // A window manager may stretch the window; the pointer still speaks back-buffer pixels.
    if (MouseState* mouse = TheMouseState()) {
        // This `screen` hides the start-up's choice inside the block and holds the size in use
        // now, which is what pointer positions have to be scaled to.
        const ScreenSize screen = CurrentScreen();
        mouse->SetLogicalSize(screen.width, screen.height);
    }
    uiRenderer_ = std::make_unique<DisplayUiRenderer>(*display_);
    SetTheUiRenderer(uiRenderer_.get());
    // On a full screen the dialog goes before the display draws, and progress then shows only in
    // the picture. From here on loading_ may be null, which is why the plain pointer for the
    // progress function is taken later.
    if (!screen.windowed) {
        loading_.reset();
    }
    window_->Show();
    display_->SetDebugDisplay(false);
    display_->SetCloudsEnabled(clouds.enabled);
    display_->SetCloudDetail(clouds.level);
    DrawLoadingNotice(productName_);

    const std::string& pictureFile = config.GetString(core::ClientConfig::kLoadingAssetsTextureFile);
    // The picture is optional. If the name is empty, the file unreadable or the loading fails, the
    // handle stays empty and the start goes on without it.
    if (!pictureFile.empty() && FileReadable(pictureFile) && TheTextureManager() != nullptr) {
        ResourceHandle picture;
        if (TheTextureManager()->LoadTexture(picture, pictureFile.c_str(), false, false, false,
                                             TextureManager::kTypeTexture, 1)) {
            values.loadingPicture = picture;
        }
    }
    Line(core::getANSIString(values.languageNumber, 1070), 50);
    // A plain pointer, possibly null, for the progress function. It holds through both asset loads
    // because loading_ is reset only after them, or in Stop once a load has returned.
    platform::Dialog* loadingDialog = loading_.get();
    LoadingFramePacer pacer(FrameRateLimit(*display_));
    const auto progress = [this, loadingDialog, &pacer](float percent) {
        const bool drawn = DrawLoadingProgress(percent, loadingDialog, productName_, &pacer);
        dialogs_.Pump(std::chrono::milliseconds(0));
        return drawn;
    };
    std::int32_t failedCommands = 0;
    if (!LoadAssetConfig(*display_, config.GetString(core::ClientConfig::kPrimaryDMLoaderFile), progress,
                         failedCommands)) {
        ClientMessageLog::Log(TheLog(), kLogAssetsFailed, 0, "asset configuration failed");
        return Stop(2);
    }
    const std::string& secondary = config.GetString(core::ClientConfig::kSecondaryDMLoaderFile);
    if (!secondary.empty()) {
        Line("Loading secondary visual assets ...", 50);
        // Counted apart from failedCommands, so the number given to the front end later is that of
        // the primary file alone.
        std::int32_t secondaryFailed = 0;
        if (!LoadAssetConfig(*display_, secondary, progress, secondaryFailed)) {
            ClientMessageLog::Log(TheLog(), kLogAssetsFailed, 1, "secondary asset configuration failed");
            return Stop(2);
        }
    }
    if (TheTextureManager() != nullptr) {
        TheTextureManager()->ReleaseIfLoaded(values.loadingPicture);
    }
    // The texture is released once both loads are over, as the progress function can run until
    // then. Clearing the handle keeps later drawing from using a released texture.
    values.loadingPicture = ResourceHandle{};
    Line(core::getANSIString(values.languageNumber, 1071), 75);

    ApplicationServices services = MakeClientServices();
    services.session.keyDown = [this](std::int32_t key) { return window_ && window_->IsKeyDown(key); };
    services.warpPointer = [this](std::int32_t x, std::int32_t y) {
        if (const MouseState* mouse = TheMouseState()) {
            // Callers speak in back-buffer pixels while the window may be stretched, so the
            // position is converted first. x and y are the lambda's own copies and are changed in
            // place.
            mouse->ToWindow(x, y);
        }
        window_->WarpPointer(x, y);
    };
    // Taken now because `services` is moved into the application below and its members are not to
    // be used afterwards. The object lives on there, and the endpoint linked to it is reset before
    // the application.
    ExternalAppSeam* externalApps = services.session.externalApps.get();
    // "/windowed" and "/fullscreen": what the main window's menu command does.
    services.session.toggleWindowStyle = [this] { ToggleWindowStyle(); };
    application_ = std::make_unique<MirelUI>(window_->NativeHandle(), screen.windowed, std::move(services));
    if (application_->InitFailed()) {
        ClientMessageLog::Log(TheLog(), kLogNoApplication, 1, "application failed");
        return Stop(3);
    }
    Line(core::getANSIString(values.languageNumber, 1072), 85);
    // Missing audio does not end the start: both loads only log a failure. They come before Start.
    if (!application_->Audio()->LoadDefinitions("Assets\\Audio\\client_am.maud")) {
        ClientMessageLog::Log(TheLog(), kLogAudioFailed, 0, "audio definitions failed");
    }
    const std::string& secondaryAudio = config.GetString(core::ClientConfig::kSecondaryAudioLoader);
    if (!secondaryAudio.empty()) {
        Line("Loading secondary audio assets ...", 95);
        if (!application_->Audio()->LoadDefinitions(secondaryAudio)) {
            ClientMessageLog::Log(TheLog(), kLogAudioFailed, 1, "secondary audio definitions failed");
        }
    }
    if (!application_->Start()) {
        ClientMessageLog::Log(TheLog(), kLogNoApplication, 2, "application did not start");
        return Stop(4);
    }
    Line("OK", 100);
    display_->ApplyCursorVisibility();
    loading_.reset();
    dialogs_.Pump(std::chrono::milliseconds(0));  // so that the closed dialog leaves the screen
    GameSession& session = *application_->Session();
    if (failedCommands != 0) {
        session.Services().frontEnd->SetAssetFailureCount(failedCommands);
    }
    FrontEndSettings frontEnd;
    frontEnd.logonRecord = &TheLogonRecord();
    // Goes through the form that opens its own store, so the callback does not depend on
    // settings_.
    frontEnd.saveLogonEcho = [this](const LogonRecord& saved) { StoreLogonEcho(saved); };
    session.Services().frontEnd->Configure(std::move(frontEnd));
    ConnectionValues& connection = session.Services().frontEnd->Connection();
    // Passes the log-on record, filled from the command line and the stored echo, on to the front
    // end. This happens after Start because the session is taken from the started application.
    connection.customerNumber = record.customerNumber;
    connection.ownPlayer = record.playerNumber;
    connection.serverNumber = record.serverNumber;
    connection.passwordDigest = record.passwordDigest;
    connection.serverAddress = record.serverAddress;

    context_.application = application_.get();
    context_.mouse = TheMouseState();
    if (endpoint_) {
        endpoint_->AttachLink(externalApps);
    }
    context_.fullScreen = !screen.windowed;
    window_->InhibitScreenSaver(!screen.windowed);
    platform::MainWindow* window = window_.get();
    context_.controlDown = [window] { return window->IsKeyDown(platform::VK_CONTROL); };
    context_.shiftDown = [window] { return window->IsKeyDown(platform::VK_SHIFT); };
    // WM_QUIT carries the exit code in wParam. Posting it lets messages already waiting be handled
    // first.
    context_.postQuit = [window](std::int32_t code) {
        window->Post({platform::WM_QUIT, static_cast<platform::WPARAM>(code), 0});
    };
    context_.openAbout = [this] { OpenAbout(); };
    context_.launchWebPage = [this](const std::string& shortcut) {
        // Without a launcher the web page commands do nothing.
        if (env_.launcher != nullptr) {
            LaunchWebPage(settings_.get(), shortcut, *env_.launcher, application_->Notices());
        }
    };
    context_.toggleWindowStyle = [this] { return ToggleWindowStyle(); };
    context_.applyCursor = [] {
        if (DisplaySystem* display = TheDisplay()) {
            display->ApplyCursorVisibility();
        }
    };

    // On this platform the display usually goes before, or instead of, a
    // quit signal when the player logs out.
    if (!window_->IsHeadless()) {
        // Installed late, when the application and the record hold what StoreWithoutDisplay saves;
        // a headless window has no display to lose. The flag tells Teardown to take the handler
        // away again.
        watchesDisplay_ = true;
        platform::SetDisplayLostHandler([this] { return StoreWithoutDisplay(); });
    }
    // The same object serves in both roles: as the target of the passes and as the source of
    // window messages.
    MainLoop loop(*this, *this);
    loop.SetFrameRateLimit(FrameRateLimit(*display_));
    const std::int32_t exitCode = loop.Run();
    Teardown();
    return exitCode;
}

}  // namespace

void UseHeadlessDevice(ClientEnvironment& environment, platform::RecordingBackend& device) {
    // The recording is switched off before the log is emptied, so nothing new enters it. Otherwise
    // it would grow with every frame of a long run.
    device.config().captureDrawData = false;
    device.log().SetEnabled(false);
    device.log().Clear();
    environment.createDirect3D = device.Creator();
}

// Decides whether the client may run and under which name, then lets a ClientRun do the rest. The
// return value 0 also stands for a start given up on purpose, such as a second copy or a refused
// agreement; -1 comes back without a dialog system. The locals are ordered by lifetime: the
// measurement and the lock are declared before the run and so outlive it.
std::int32_t ClientWinMain(ClientEnvironment& environment) {
    if (environment.dialogs == nullptr) {
        return -1;
    }
    platform::DialogSystem& dialogs = *environment.dialogs;
    // The processor's speed is counted over a quarter second on a thread of
    // its own while the start-up loads its libraries and opens its window;
    // the system checks take the figure when they get to it.
    std::optional<core::CycleRateMeasurement> cycleRate;
    if (!environment.systemFigures) {
        cycleRate.emplace();
    }
    LogonRecord& record = TheLogonRecord();
    // The record is shared by the whole process and is written back when the run ends, so it is
    // cleared before the command line and the stored echo fill it.
    record = LogonRecord{};
    CommandLineOptions options;
    ParseCommandLine(environment.arguments, record, options, FileReadable, environment.takeEnvironment);

    ClientProcessValues& values = ProcessValues();
    const std::string productName = core::ReadProductNameFromConfig(options.configFile);
    // A configuration that names no product leaves the preset name. This must be settled before
    // the settings are opened, since their product text is built from it: "Game" would give "Game
    // (CLIENT)".
    if (!productName.empty()) {
        values.productName = productName;
    }
    values.settingsProductText = values.productName + " (CLIENT)";
    record.settingsProductName = values.settingsProductText;

    core::SettingsStore settings(environment.registry);
    settings.SetProductName(values.settingsProductText);
    platform::SecretStore secrets(environment.secretsFolder);
    LoadLogonEcho(record, settings, secrets);
    // An address shorter than 7 characters, an empty one included, is replaced by the one from the
    // product contacts. This comes after the stored echo was read, so a stored address has its
    // chance first.
    if (record.serverAddress.size() < 7) {
        record.serverAddress = ReadProductContacts(&settings).gameServerAddress;
    }

    // Held by this variable until the function returns, thus through the whole run and its
    // teardown. Another copy cannot take it while this one is still storing its settings.
    platform::InstanceLock lock = platform::InstanceLock::Create(kInstanceLockName);
    if (!lock.held()) {
        // Tried before any question: if the running copy answers, this one ends silently. If not,
        // the option decides between a plain refusal and a warning that the player can override
        // with Yes.
        if (RunningCopyEndpoint::AskRunningCopyToActivate()) {
            return 0;
        }
        if (!options.ignoreRunningCopy) {
            dialogs.MessageBox(nullptr,
                               "Another user is running this application. You must exit\nthat before running "
                               "another copy.",
                               values.productName, MessageBoxButtons::Ok, MessageBoxIcon::None);
            return 0;
        }
        if (dialogs.MessageBox(
                nullptr,
                "This application is not meant to be run more than once\nat the same time. This could "
                "cause system instability.\nAre you sure you wish to continue?",
                values.productName, MessageBoxButtons::YesNo, MessageBoxIcon::Warning) != platform::IDYES) {
            return 0;
        }
    }
    if (!ConfirmAgreement(dialogs, settings, values.productName, {})) {
        return 0;
    }
    // The run stores the log-on echo as it ends, with the rest of what it stores.
    ClientRun run(environment, cycleRate ? &*cycleRate : nullptr);
    return run.MainInit(record, options.configFile);
}

}  // namespace client
