/*
 * Connects the network client, session, audio, notices and user interface into one application
 * object. The constructor clears initFailed_ as its last step, and Start, Tick and Render refuse
 * to run while it is set. Tick feeds queued network messages to the session and then lets it idle;
 * Render steps the session's frame and draws components and notices over it. UpdateInput offers
 * the mouse to the components first, then to the session as pointer movement, and last as clicks.
 * RequestQuit saves the settings before it raises quit_.
 */
#include "client/shell/MirelUI.h"

#include <chrono>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/FrontEndStates.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/MouseState.h"
#include "core/ClientMessageLog.h"
#include "core/LeadingInt32.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

MirelUI* gApplication = nullptr;

// The queue takes a plain function, so the object travels as the untyped argument that Tick passes
// to Drain.
bool DrainHandler(const GameMessage& record, void* argument) {
    return static_cast<MirelUI*>(argument)->OnNetworkMessage(record);
}

}  // namespace

MirelUI* TheApplication() {
    return gApplication;
}

// Starts true and flips on every Tick, so the 3D sound update runs on every second one, beginning
// with the first.
bool& MirelUI::ThreeDAudioToggle() {
    static bool toggle = true;
    return toggle;
}

MirelUI::MirelUI(void* window, bool /*windowed*/, ApplicationServices services)
    : window_(window),
      warpPointer_(std::move(services.warpPointer)),
      closeConnection_(std::move(services.closeConnection)) {
    // Set before the parts are built, so code they run during construction can already find the
    // application.
    gApplication = this;
    audio_ = services.audio ? std::move(services.audio) : MakeSilentAudio();
    // The connecting state's countdown decides when a silent server has
    // failed (-45); the transport's own deadline only ends a connect that
    // outlives it, so it must not run out first.
    platform::TransportSettings transport;
    transport.connectTimeout = std::chrono::seconds(frontend::kCountdownSeconds + 10);
    network_ = std::make_unique<NetworkClient>(transport);
    // An early return leaves session_ and notices_ null, which is why many methods below test
    // session_ first.
    if (services.failNetwork || network_->initFailed()) {
        return;
    }
    session_ = std::make_unique<GameSession>(std::move(services.session), audio_.get(), this);
    if (!session_->Constructed()) {
        return;
    }
    const ScreenSize screen = CurrentScreen();
    notices_ = std::make_unique<NoticeQueue>(screen.width, screen.height, audio_.get());
    if (ComponentManager* root = GetComponentManager()) {
        root->SetSoundCallback(
            [](std::int32_t event, float pan, float volume, void* context) {
                return static_cast<MirelUI*>(context)->SoundCallback(event, pan, volume);
            },
            this);
    }
    // Restarted together with elapsed_, so the first UpdateInput measures its delta from here.
    runTime_.Restart();
    elapsed_ = 0.0;
    initFailed_ = false;
}

MirelUI::~MirelUI() {
    // The session first: its quit state may be closing the connection on a
    // worker, and the session's end joins that worker.
    session_.reset();
    network_.reset();
    notices_.reset();
    // The callback holds this object and plays through audio_, so it is removed before audio_
    // goes.
    if (ComponentManager* root = GetComponentManager()) {
        root->SetSoundCallback({}, nullptr);
    }
    audio_.reset();
    // A later instance may have taken the pointer over; only the current holder clears it.
    if (gApplication == this) {
        gApplication = nullptr;
    }
}

bool MirelUI::Start() {
    if (initFailed_) {
        return false;
    }
    // Loaded before the first state is requested, so the sound and chat log switches are already
    // set when it starts.
    LoadSettings();
    session_->RequestState(kStateLogos);
    started_ = true;
    return true;
}

bool MirelUI::Tick() {
    if (initFailed_ || !started_) {
        return false;
    }
    ++frameCount_;
    std::int32_t handled = 0;
    // Messages are handled before DispatchIdle, so the session's idle work sees what arrived since
    // the last tick.
    network_->queue().Drain(handled, this, DrainHandler);
    bool& toggle = ThreeDAudioToggle();
    if (toggle) {
        audio_->Update3DSound();
    }
    toggle = !toggle;
    if (DisplaySystem* display = TheDisplay()) {
        display->Tick();
    }
    session_->DispatchIdle();
    return true;
}

bool MirelUI::Render() {
    if (initFailed_ || !started_) {
        return false;
    }
    core::SampleCurrentTick();
    session_->FrameStep();
    DisplaySystem* display = TheDisplay();
    // A scene must be open after FrameStep. Without one, or when EndScene fails, the frame counts
    // as failed.
    if (display != nullptr && display->InScene()) {
        const ScreenSize screen = CurrentScreen();
        const std::int32_t width = screen.width;
        const std::int32_t height = screen.height;
        if (ComponentManager* root = GetComponentManager()) {
            root->Layout(0, 0, width, height);
            root->Draw(ClipRect{0, 0, width, height});
        }
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            // Gives the notices the whole screen to draw on, whatever clip the components left
            // behind. They come last and so lie on top.
            blitter->SetClipRect(0, 0, width, height);
        }
        notices_->Draw();
        if (display->EndScene()) {
            frameFailureReported_ = false;
            return true;
        }
    }
    // One log entry per run of failed frames; the next good frame clears the flag, and a later
    // failure is logged again.
    if (!frameFailureReported_) {
        ClientMessageLog::Log(TheLog(), kLogFrameFailed, 0, "suppressing further notifications...");
        frameFailureReported_ = true;
    }
    return false;
}

// Keeps the mouse state, the stored pointer and the system pointer in step. Changing only one
// would make the next input pass see a jump.
void MirelUI::WarpCursor(std::int32_t x, std::int32_t y) {
    if (MouseState* mouse = TheMouseState()) {
        mouse->WarpTo(x, y);
    }
    pointerX_ = x;
    pointerY_ = y;
    if (warpPointer_) {
        warpPointer_(x, y);
    }
}

bool MirelUI::UpdateInput() {
    const double now = runTime_.Seconds();
    const auto delta = static_cast<float>(now - elapsed_);
    elapsed_ = now;
    MouseState* mouse = TheMouseState();
    if (mouse == nullptr || session_ == nullptr) {
        return false;
    }
    mouse->Update();
    const std::int32_t oldX = pointerX_;
    const std::int32_t oldY = pointerY_;
    pointerX_ = mouse->GetX();
    pointerY_ = mouse->GetY();
    down_ = {mouse->IsLeftDown(), mouse->IsRightDown(), mouse->IsMiddleDown(), mouse->IsFourthDown()};
    wheel_ = mouse->GetWheelNotches();
    // One bit per button in the order of down_: left and middle together give 1 + 4 = 5.
    const std::int32_t buttons =
        (down_[0] ? 1 : 0) | (down_[1] ? 2 : 0) | (down_[2] ? 4 : 0) | (down_[3] ? 8 : 0);
    // Taken before ResetMotion, so this pass gets the movement gathered since the last one.
    const std::int32_t dx = mouse->GetMovementX();
    const std::int32_t dy = mouse->GetMovementY();
    mouse->ResetMotion();

    const bool captured = session_->IsPointerCaptured();
    if (DisplaySystem* display = TheDisplay()) {
        display->ShowCursor(!captured && !down_[2]);
    }
    // Edge scrolling waits until no button is down, so a drag to the screen edge does not start
    // it. delta is the seconds since the previous call.
    if (buttons == 0 && inGame_ != 0 && mouse->GetEdgeFlags() != 0) {
        session_->EdgeScroll(mouse->GetEdgeFlags(), delta);
    }
    if (ComponentManager* root = GetComponentManager()) {
        // Input taken by a component ends the pass, so the session gets neither movement nor
        // clicks from it.
        if (root->UpdateInput(pointerX_, pointerY_, down_[0], down_[1], down_[2], wheel_)) {
            return true;
        }
    }
    if (session_->PointerInput(dx, dy, wheel_, buttons)) {
        if (captured || down_[2]) {
            // Pinned: the pointer goes back to where the drag began.
            pointerX_ = oldX;
            pointerY_ = oldY;
            mouse->WarpTo(oldX, oldY);
            if (warpPointer_) {
                warpPointer_(oldX, oldY);
            }
            // Forgets presses noted before the drag, which would otherwise be dispatched as clicks
            // once released.
            held_.fill(false);
        }
        return true;
    }
    const std::int32_t state = session_->CurrentState();
    // A click is sent on release: held_ remembers the press, and the first pass with the button up
    // dispatches its index. Outside the game only the logon and logos states receive it; elsewhere
    // the release is dropped.
    for (std::size_t button = 0; button < held_.size(); ++button) {
        if (down_[button]) {
            held_[button] = true;
        } else if (held_[button]) {
            if (inGame_ != 0 || state == kStateLogon || state == kStateLogos) {
                session_->DispatchInput(static_cast<std::int32_t>(button));
            }
            held_[button] = false;
        }
    }
    return true;
}

// Returns the command code for a key, or 0 when it has none.
std::int32_t MirelUI::MapVirtualKey(std::int32_t key) {
    switch (key) {
        case 38:
            return 1;
        case 40:
            return 2;
        case 37:
            return 3;
        case 39:
            return 4;
        case 36:
            return 5;
        case 112:
            return 6;
        case 113:
            return 7;
        case 107:
            return 18;
        case 109:
            return 19;
        case 187:
            return 20;
        case 189:
            return 21;
        case 33:
            return 22;
        case 34:
            return 23;
        default:
            break;
    }
    // Ten consecutive keys fill codes 8 to 17, between the 7 and 18 above: 96 gives 8 and 105
    // gives 17.
    if (key >= 96 && key <= 105) {
        return key - 96 + 8;
    }
    return 0;
}

// The session sees a mapped key twice, first as a command code and then as the raw key. Only the
// second call decides the result.
bool MirelUI::OnKeyDown(std::int32_t key, bool control, bool shift, bool firstPress) {
    if (session_ == nullptr) {
        return false;
    }
    const std::int32_t code = MapVirtualKey(key);
    if (code != 0) {
        session_->HandleCommandKey(code, control, shift, firstPress);
    }
    return session_->HuntingKeyDown(key, control, shift, firstPress);
}

bool MirelUI::OnKeyUp(std::int32_t key, bool control, bool shift) {
    if (ComponentManager* root = GetComponentManager()) {
        root->KeyUp(key, control, shift);
    }
    return session_ != nullptr && session_->HuntingKeyUp(key, control, shift);
}

bool MirelUI::OnKey(std::int32_t code) {
    return session_ != nullptr && session_->HandleCommandKey(code, false, false, false);
}

// Codes 1 to 3 are clipboard actions and stop here even without a component manager. Others are
// offered as a character: 65 reaches the session only if no component takes it, while 4 to 6 reach
// it either way.
bool MirelUI::OnUIEvent(std::int32_t code) {
    ComponentManager* root = GetComponentManager();
    switch (code) {
        case 1:
            if (root != nullptr) {
                root->Paste();
            }
            return true;
        case 2:
            if (root != nullptr) {
                root->Copy();
            }
            return true;
        case 3:
            if (root != nullptr) {
                root->Cut();
            }
            return true;
        default:
            break;
    }
    const bool interfaceEvent = code >= 4 && code <= 6;
    // The range check comes before the cast, which would otherwise wrap 0x10041 to 0x0041 and type
    // the wrong character.
    const bool taken =
        root != nullptr && code >= 0 && code <= 0xFFFF && root->KeyChar(static_cast<char16_t>(code));
    if ((interfaceEvent || !taken) && session_ != nullptr) {
        session_->DispatchUIEvent(code, 0);
    }
    return true;
}

// In the game, an unforced request stops here when AskExit returns true; a forced one skips the
// question. The log is switched off last, so a failed save can still be recorded.
void MirelUI::RequestQuit(bool forced) {
    if (!forced && inGame_ != 0 && session_ != nullptr && session_->AskExit()) {
        return;
    }
    SaveSettings();
    quit_ = true;
    if (core::ClientMessageLog* log = TheLog()) {
        log->SetOff();
    }
}

void MirelUI::StoreWithoutDisplay() {
    const core::SettingsStore::Scope settings(core::TheSettings());
    if (session_ != nullptr) {
        session_->StoreWithoutDisplay();
    }
    SaveSettings();
}

// A missing store is no failure and leaves the current values alone. An absent chat log setting
// also changes nothing, while text without a leading number counts as 0, which is off.
bool MirelUI::LoadSettings() {
    const core::SettingsStore* settings = core::TheSettings();
    if (settings == nullptr) {
        return true;
    }
    char text[core::SettingsStore::kReadStringSize] = {};
    if (session_ != nullptr && settings->ReadString(core::setting::kLogChatToFile, text)) {
        session_->SetChatLogging(core::LeadingInt32(text).value_or(0) != 0);
    }
    audio_->soundEffectsEnabled = settings->ReadLong(core::setting::kNormalSFX, 0, 1, 1) == 1;
    audio_->musicEnabled = settings->ReadLong(core::setting::kMusicEnabled, 0, 1, 1) == 1;
    // Only the presence of both version strings matters here; their values are not compared.
    if (!settings->ReadString(core::setting::kVersionMajor, text) ||
        !settings->ReadString(core::setting::kVersionMinor, text)) {
        ClientMessageLog::Log(TheLog(), kLogNoStoredVersion, 0, "no version stored");
    }
    return true;
}

bool MirelUI::SaveSettings() {
    if (session_ == nullptr) {
        return false;
    }
    const core::SettingsStore* settings = core::TheSettings();
    bool written = false;
    if (settings != nullptr) {
        core::SettingsBatch batch(*settings);
        batch.WriteString(core::setting::kLogChatToFile, session_->ChatLogging() ? "1" : "0");
        batch.WriteString(core::setting::kVersionMajor, std::to_string(kClientVersionMajor));
        batch.WriteString(core::setting::kVersionMinor, std::to_string(kClientVersionMinor));
        written = batch.Commit();
    }
    // Reached with no store as well as after a failed commit, so both produce the same log entry.
    if (!written) {
        return ClientMessageLog::Log(TheLog(), kLogSettingsNotSaved, 0, "settings not saved");
    }
    return true;
}

// The table translates interface events to sound ids, so event 1 plays 12 and event 2 plays 11.
// Volume becomes an attenuation: 1.0 gives 0 and 0.25 gives -7200. A pan of 0.5 gives 4800.
bool MirelUI::SoundCallback(std::int32_t event, float pan, float volume) {
    static constexpr std::int32_t kSounds[] = {10, 12, 11, 13, 14};
    if (event < 0 || event > 4) {
        return false;
    }
    const std::int32_t id = kSounds[event];
    const auto panValue = static_cast<std::int32_t>(pan * 9600.0f);
    const auto volumeValue = static_cast<std::int32_t>((1.0f - volume) * -9600.0f);
    if (!audio_->IsSoundLoaded(id)) {
        return false;
    }
    return audio_->PlaySfx(id, panValue, volumeValue);
}

bool MirelUI::Connect(const std::string& address, std::int32_t server, std::int32_t player,
                      std::int32_t customer, const std::string& digest) {
    return network_ != nullptr && network_->Connect(address, server, player, customer, digest);
}

// A supplied closeConnection_ replaces the network client's own Close, and its result is returned.
bool MirelUI::Disconnect() {
    if (closeConnection_) {
        return closeConnection_();
    }
    return network_ != nullptr && network_->Close();
}

// Called through DrainHandler while Tick runs. Tick requires complete construction, so session_
// exists and is not tested here.
bool MirelUI::OnNetworkMessage(const GameMessage& record) {
    if (!session_->DispatchMessage(record)) {
        return ClientMessageLog::Log(TheLog(), kLogRecordNotHandled, record.type(), "0x%08x unhandled",
                                     static_cast<unsigned>(record.type()));
    }
    return true;
}

}  // namespace client
