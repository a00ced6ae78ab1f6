/*
 * Runs the client as a table of states and routes messages, input, UI events and idle time to the
 * current state's handlers. A state request is only noted; the next FrameStep leaves the old
 * state, enters the new one and ticks it before the drawing is flushed. The session also holds the
 * world, the views and the action objects its windows call, and answers their queries from these.
 * The constructor builds the parts first and then starts the services in order, and the destructor
 * stores and takes down what they hold.
 */
#include "client/shell/GameSession.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/GameMessage.h"
#include "client/shell/InGameWindowRegistry.h"
#include "client/shell/MirelUI.h"
#include "client/shell/NetworkClient.h"
#include "client/shell/NetworkLink.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/PlayerOptions.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunState.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionPie.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionSettingsActions.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/SessionWindowFaces.h"
#include "client/shell/ShellSeams.h"
#include "client/shell/TheatreWorld.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "core/ClientMessageLog.h"
#include "core/LogFile.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "core/StepRate.h"
#include "core/SystemHelpers.h"
#include "platform/base/ByteWriter.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

using core::ClientMessageLog;
using core::TheLog;

// A state's first frames still write glyph pages and link programs; trim after them.
constexpr std::int32_t kFramesBeforeTrim = 3;
// Both distances go to the audio with each update of the ambient voice.
constexpr float kNearDistance = 250.0f;
constexpr float kFarDistance = 550.0f;
// With super-fast day and night a whole day lasts this long.
constexpr std::uint32_t kFastDayMs = 15000;
constexpr double kDaySeconds = 86400.0;
// Every view but the world views shows midday.
constexpr float kMidday = 0.5f;

// Command keys (the key table's codes).
constexpr std::int32_t kKeyContextHelp = 6;  // F1
constexpr std::int32_t kFirstGroupKey = 25;  // selection groups, F5 to F12
constexpr std::int32_t kLastGroupKey = 32;
constexpr std::int32_t kFirstDetailGroupKey = 33;  // detail-view groups, Ctrl+F5 and on
constexpr std::int32_t kLastDetailGroupKey = 42;
constexpr std::int32_t kFirstMacroKey = 43;  // Ctrl+1 to Ctrl+5
constexpr std::int32_t kLastMacroKey = 47;
// F1 on the log-on screen.
constexpr std::int32_t kLogonHelpPage = helppage::kLogon;

}  // namespace

// The parts are handed the session while it is still being built, so their constructors must not
// count on the rest of it. The body then starts the services one after another and returns at the
// first required one that is absent or fails; constructed_ is set only at the very end and so
// tells a complete start from a partial one. The state table and the server link are filled before
// the first of these exits.
GameSession::GameSession(SessionServices services, AudioSeam* audio, MirelUI* application)
    : services_(std::make_unique<SessionServices>(std::move(services))),
      audio_(audio),
      application_(application),
      views_(std::make_unique<SessionViews>(*this)),
      windows_(MakeInGameWindows(services_->help, services_->chat, *this)),
      statusActions_(std::make_unique<SessionStatusActions>(*this)),
      settingsActions_(std::make_unique<SessionSettingsActions>(*this)),
      toolbarActions_(std::make_unique<SessionToolbarActions>(*this)),
      finderActions_(std::make_unique<SessionFinderActions>(*this)),
      houseActions_(std::make_unique<SessionHouseActions>(*this)),
      combat_(std::make_unique<SessionCombat>(*this)),
      lists_(std::make_unique<PlayerLists>(*this)),
      options_(std::make_unique<PlayerOptions>()),
      status_(std::make_unique<StatusValues>()),
      scores_(std::make_unique<ScoreBlock>()),
      noConnection_(std::make_unique<ConnectionValues>()),
      pieLink_(std::make_unique<SessionPie>(*this)) {
    for (std::int32_t state = 0; state < kStateCount; ++state) {
        auto& slot = services_->states[static_cast<std::size_t>(state)];
        // A handler supplied by the caller is moved out, which leaves its slot in the services
        // null; every other state gets its default handler.
        states_[static_cast<std::size_t>(state)] = slot ? std::move(slot) : MakeDefaultState(state);
    }
    if (!services_->serverLink) {
        // The lambda keeps the application pointer and asks for the network client only when
        // called, so the client need not exist yet.
        services_->serverLink = std::make_unique<NetworkLink>([application]() -> NetworkClient* {
            return application != nullptr ? application->Network() : nullptr;
        });
    }
    if (!services_->camera) {
        return;
    }
    // The chat history is opened further down, so this first reset writes no connecting line.
    ResetConnection();
    if (services_->externalApps) {
        services_->externalApps->AttachSession(this);
    }
    if (!services_->externalApps || !services_->externalApps->Start()) {
        return;
    }
    // UTF-8 with LF, as a Linux editor reads it.
    chatHistory_ = std::make_unique<core::LogFile>(16384, services_->chatHistoryFile.c_str(), false,
                                                   std::filesystem::path{}, core::LogFile::LineEnds::Unix);
    HelpSeam* help = services_->help.get();
    if (help != nullptr) {
        help->AttachSession(this);
    }
    if (help == nullptr || !help->CreateHelpManager()) {
        ClientMessageLog::Log(TheLog(), kLogNoHelpManager, 0, "no help manager");
        return;
    }
    const ScreenSize screen = CurrentScreen();
    if (!help->CreateHelpWindow() || !help->CreateTipOfTheDay(screen.width, screen.height)) {
        return;
    }
    if (services_->speech && !services_->speech->Create()) {
        services_->speech.reset();  // the session runs without speech
    }
    help->CreateBubbleHelp();
    if (services_->frontEnd) {
        services_->frontEnd->CreateTitleWindow();
    }
    if (const core::SettingsStore* settings = core::TheSettings()) {
        superFastDayAndNight_ = settings->ReadLong(core::setting::kSuperFastDayAndNight, 0, 1, 0) != 0;
    }
    constructed_ = true;
}

// The order matters here: the run state is left and the windows are dropped while the world still
// exists, the menu lets go of the world before it is destroyed, and the camera goes only
// afterwards. External programs are stopped while they still know the session and are detached
// from it after that.
GameSession::~GameSession() {
    if (audio_ != nullptr && ambientVoice_ != 0) {
        audio_->StopVoice(ambientVoice_);
    }
    {
        // What the end stores, the world's last writes among it, goes into the
        // settings with one rewrite when this scope ends.
        const core::SettingsStore::Scope settings(core::TheSettings());
        // A program that ends inside the game (the close box, Quit, Exit, a
        // quit signal) stores what leaving the game stores; a game not yet
        // entered has nothing of its own to store.
        if (InRun() && !enterPending_) {
            Row(kStateRun).Leave(*this);
        }
        // Windows left over (a run state that did not save them) go unsaved.
        windows_->Drop();
        // The hunting mode goes while the world and the windows it uses are still there.
        if (services_->hunting) {
            services_->hunting->End();
        }
        if (services_->frontEnd) {
            services_->frontEnd->DestroyWindows();
        }
        if (services_->help) {
            services_->help->Destroy();
        }
        // The menu outlives the session: it lets go of the world and of the session's link.
        if (services_->pieMenu) {
            services_->pieMenu->Attach(nullptr, nullptr, -1);
        }
        world_.reset();
    }
    services_->camera.reset();
    if (chatHistory_) {
        chatHistory_->Close();
        chatHistory_.reset();
    }
    if (services_->externalApps) {
        services_->externalApps->Stop();
        services_->externalApps->AttachSession(nullptr);
    }
    if (services_->speech) {
        services_->speech->Release();
    }
}

// --- State machine

bool GameSession::RequestState(std::int32_t state) {
    if (state < 0 || state >= kStateCount) {
        return ClientMessageLog::Log(TheLog(), kLogBadStateRequest, static_cast<std::uint32_t>(state),
                                     "max was %ld", static_cast<long>(kStateCount - 1));
    }
    // Nothing is left or entered here, so a state may call this from its own handlers. A second
    // request before the switch replaces the first, and clearing enterPending_ drops an entry that
    // has not been made yet.
    requestedState_ = state;
    changePending_ = true;
    enterPending_ = false;
    return true;
}

// The old handlers are destroyed at once, so a state must not replace itself from inside one of
// its own calls. A null handler or a number out of range is ignored, which keeps the slot filled.
void GameSession::ReplaceState(std::int32_t state, std::unique_ptr<SessionState> handlers) {
    if (state >= 0 && state < kStateCount && handlers) {
        states_[static_cast<std::size_t>(state)] = std::move(handlers);
    }
}

SessionState* GameSession::StateHandlers(std::int32_t state) const {
    if (state < 0 || state >= kStateCount) {
        return nullptr;
    }
    return states_[static_cast<std::size_t>(state)].get();
}

// This and the three dispatchers after it go by currentState_, so a state that was requested but
// not yet switched to receives nothing; the old one still gets the calls.
bool GameSession::DispatchMessage(const GameMessage& record) {
    return Row(currentState_).OnMessage(*this, record);
}

bool GameSession::DispatchInput(std::int32_t button) {
    return Row(currentState_).Input(*this, button);
}

bool GameSession::DispatchUIEvent(std::int32_t code, std::int32_t value) {
    return Row(currentState_).UIEvent(*this, code, value);
}

bool GameSession::DispatchIdle() {
    SessionState& row = Row(currentState_);
    // A state without idle work counts as having succeeded.
    return row.HasIdle() ? row.Idle(*this) : true;
}

bool GameSession::IgnoreMessage(const GameMessage& record) {
    return ClientMessageLog::Log(TheLog(), kLogMessageIgnored, record.type(), "msg id %ld, data %ld, len %ld",
                                 static_cast<long>(record.type()), static_cast<long>(record.parameter()),
                                 static_cast<long>(record.length()));
}

// One frame: the ambient sound, the start of the scene, a pending state change, the current
// state's tick, the menu panels and then the flush of the queued drawing. Leaving and entering
// both happen in the same frame, so the new state can tick at once. The frame reports true even
// when no scene began or the entry failed.
bool GameSession::FrameStep() {
    UpdateAmbientSound();
    DisplaySystem* display = TheDisplay();
    const bool frameBegan = display != nullptr && display->BeginScene(TimeOfDay());
    bool ready = true;
    // requestedState_ is read after Leave, so a request made while leaving changes the target of
    // this very switch. One made during Enter sets changePending_ again and waits for the next
    // frame.
    if (changePending_) {
        ready = Row(currentState_).Leave(*this);
        previousState_ = currentState_;
        currentState_ = requestedState_;
        changePending_ = false;
        enterPending_ = true;
    }
    if (enterPending_) {
        enterPending_ = false;
        // Enter's result replaces the one from Leave, so only a failed entry keeps the new state
        // from ticking in this frame.
        ready = Row(currentState_).Enter(*this);
        trimCountdown_ = kFramesBeforeTrim;
    }
    if (ready && frameBegan) {
        Row(currentState_).Tick(*this);
    }
    // The pie menu's side panels stay in the root whatever the state.
    if (services_->pieMenu) {
        services_->pieMenu->StepPanels();
    }
    if (display != nullptr) {
        display->Flush2D();
        display->FlushThreeDee(false, 0);
        if (MeshLibrary* meshes = display->Meshes()) {
            meshes->Flush();
        }
        if (QuadBlitter* blitter = TheQuadBlitter()) {
            blitter->Flush();
        }
    }
    // Entering sets the countdown to 3 and the same frame already lowers it to 2, so the heap is
    // trimmed at the end of the second frame after the entry.
    if (trimCountdown_ > 0 && --trimCountdown_ == 0) {
        core::ReturnFreedHeapPages();
    }
    return true;
}

// --- Per connection

void GameSession::ResetConnection() {
    // Clears what belongs to one connection: the views' part, the status values, the camera's
    // target and the macros. The player's other options stay.
    views_->ResetConnection();
    if (FrontEnd* front = services_->frontEnd.get()) {
        NegotiatedSession& negotiated = front->Negotiated();
        // Only the three fields copied below return to their defaults; the rest of the negotiated
        // values is left alone, so a whole assignment would lose more than intended here.
        const NegotiatedSession fresh;
        negotiated.statusPageText = fresh.statusPageText;
        negotiated.setupDateText = fresh.setupDateText;
        negotiated.valueBeforeDate = fresh.valueBeforeDate;
    }
    if (services_->camera) {
        services_->camera->ResetTarget();
    }
    *status_ = StatusValues{};
    options_->macros = {};
    // The line is written only while chat logging is on and the file is open. The time is the
    // local one.
    if (chatLogging_ && chatHistory_) {
        const std::time_t now = std::chrono::system_clock::to_time_t(platform::clock().WallClock());
        std::tm local{};
        localtime_r(&now, &local);
        char date[16];
        char time[16];
        std::strftime(date, sizeof date, "%m/%d/%y", &local);
        std::strftime(time, sizeof time, "%H:%M:%S", &local);
        char line[160];
        std::snprintf(line, sizeof line, "MirelClient v%s is connecting to the game on %s at %s...\n",
                      kClientVersionText, date, time);
        chatHistory_->Append(line);
    }
}

// Gives the time as a fraction of a day, where 0.5 is midday. In the run state it comes from the
// fast clock or from the game's seconds, and on the log-on screen from the attract scene;
// elsewhere it is midday.
float GameSession::TimeOfDay() const {
    if (InRun()) {
        float base = kMidday;
        if (superFastDayAndNight_) {
            // The remainder makes the day repeat every 15 seconds: 18750 ms leaves 3750, and 3750
            // / 15000 = 0.25.
            base = static_cast<float>(platform::clock().MilliTime() % kFastDayMs) /
                   static_cast<float>(kFastDayMs);
        } else if (const ClientTheatre* theatre = Theatre()) {
            const double seconds = theatre->GameSeconds();
            // Whole game days are dropped: 108000 seconds leave 21600, which is 0.25 of a day.
            base = static_cast<float>(std::fmod(seconds, kDaySeconds) / kDaySeconds);
        }
        // With a first-session window the running time is shown whatever the view; otherwise only
        // a view marked worldTime gets it.
        if (views_->FirstSessionWindow()) {
            return base;
        }
        const SessionView* view = views_->CurrentView();
        return view != nullptr && view->Info().worldTime ? base : kMidday;
    }
    if (currentState_ == kStateLogon && services_->frontEnd) {
        return services_->frontEnd->AttractTimeOfDay();
    }
    return kMidday;
}

// Keeps at most one ambient voice in step with the current view. FrameStep calls it every frame,
// so whatever cannot be done now, such as playing a sound that is not loaded yet, is simply tried
// again in the next one.
void GameSession::UpdateAmbientSound() {
    if (audio_ == nullptr || !audio_->ThreeDReady()) {
        return;
    }
    const SessionView* view = views_->CurrentView();
    // Zero means silence: 3D sound switched off, no running game, no world or no view. Past the
    // test for 0 below, the world and the view are therefore known to exist, and the code relies
    // on that without asking again.
    const std::int32_t sound =
        audio_->threeDEnabled && InRun() && world_ && view != nullptr ? view->Info().ambientSound : 0;
    if (sound == 0) {
        if (ambientVoice_ != 0) {
            audio_->StopVoice(ambientVoice_);
            ambientVoice_ = 0;
        }
        return;
    }
    // The old voice must stop first, since ambientVoice_ can hold only one and the old sound would
    // play on with nothing left to stop it.
    if (sound != ambientSoundId_) {
        if (ambientVoice_ != 0) {
            audio_->StopVoice(ambientVoice_);
            ambientVoice_ = 0;
        }
        ambientSoundId_ = sound;
    }
    if (!audio_->IsThreeDSoundLoaded(sound)) {
        return;
    }
    std::int32_t squareX = -1;
    std::int32_t squareY = -1;
    // A view that shows no square leaves both coordinates at -1.
    if (view->Info().showsSquare) {
        Theatre()->SquareCoords(views_->DetailSquare(), squareX, squareY);
    }
    // A living voice is only moved to the camera's position. One that has ended, or was never
    // started, is started here and gets its first position in the next frame.
    if (ambientVoice_ != 0 && audio_->VoiceAlive(ambientVoice_)) {
        platform::D3DXVECTOR3 position{};
        if (const DisplaySystem* display = TheDisplay()) {
            display->GetCameraPosition(position);
        }
        audio_->UpdateVoice(ambientVoice_, squareX, squareY, position.x, position.y, position.z,
                            kNearDistance, kFarDistance);
    } else {
        ambientVoice_ = audio_->PlayEffect(sound, true);
    }
}

// --- Keys, queries and input

std::optional<std::int32_t> GameSession::ContextHelpPage() const {
    if (currentState_ == kStateLogon) {
        return kLogonHelpPage;
    }
    if (!InRun()) {
        // No value at all is different from page 0, which the code below returns when the run
        // state has no better page to offer.
        return std::nullopt;
    }
    // A page the last frame left waiting first (page 0 when the help does not know it), then the
    // windows in their help order, else the page of the view.
    const SessionView* view = views_->CurrentView();
    if (const std::int32_t waiting = view != nullptr ? view->WaitingHelp() : 0; waiting != 0) {
        return services_->help && services_->help->KnowsPage(waiting) ? waiting : 0;
    }
    if (const std::optional<std::int32_t> page = windows_->ContextHelpPage()) {
        return page;
    }
    return view != nullptr ? view->HelpPage() : 0;
}

// Offers the key to the current view first, then tries context help, selection groups, detail
// groups and macros in turn. The result tells whether the key was carried out; outside the run
// state only context help can succeed.
bool GameSession::HandleCommandKey(std::int32_t code, bool control, bool shift, bool firstPress) {
    const bool run = InRun();
    if (run) {
        if (SessionView* view = views_->CurrentView()) {
            // An empty result means that the view does not handle the key. A result of false is
            // still an answer and ends the search here.
            if (const std::optional<bool> result = view->CommandKey(code, control, shift, firstPress)) {
                return *result;
            }
        }
    }
    if (code == kKeyContextHelp) {
        if (services_->help) {
            services_->help->ShowContextHelp(ContextHelpPage());
        }
        return true;
    }
    if (code >= kFirstGroupKey && code <= kLastGroupKey) {
        if (!run) {
            PrintLine("Cannot perform this operation right now", 2);
            return false;
        }
        return services_->pieMenu && services_->pieMenu->SelectionGroupCommand(code, views_->Current());
    }
    if (code >= kFirstDetailGroupKey && code <= kLastDetailGroupKey) {
        // The detail view takes these itself.
        PrintLine("You must be in detail view to use this command.", 2);
        return false;
    }
    if (code >= kFirstMacroKey && code <= kLastMacroKey) {
        if (!run) {
            return false;
        }
        // The first macro key is index 0 but is shown to the player as 1: code 45 reads macros[2],
        // and the message names Macro 3.
        const Macro& macro = options_->macros[static_cast<std::size_t>(code - kFirstMacroKey)];
        if (macro.defined) {
            // The text is put into the chat input and the input gets the focus; nothing is sent
            // from here.
            if (services_->chat) {
                services_->chat->FocusInput();
                services_->chat->SetInputText(macro.text);
            }
            return true;
        }
        char line[64];
        std::snprintf(line, sizeof line, "Macro %d is not defined.", code - kFirstMacroKey + 1);
        PrintLine(line, 2);
        return false;
    }
    return false;
}

// Answers numbered queries from the status, the scores, the connection, the views and the world.
// Ids 10, 11, 12 and 52 work in every state and the others only in the run state; a refused query
// leaves value at -1.
bool GameSession::QueryValue(std::int32_t id, std::int32_t& value) const {
    const bool run = InRun();
    const bool anyState = id == 10 || id == 11 || id == 12 || id == 52;
    value = -1;
    if (!anyState && !run) {
        return false;
    }
    const StatusValues& status = *status_;
    const FrontEnd* front = services_->frontEnd.get();
    switch (id) {
        case 0:
            value = status.onlinePlayers;
            return true;
        case 1:
            value = status.waitingMessages;
            return true;
        case 2:
        case 13:
        case 30:
            // Three ids share this case and choose the standing: 2 reads entry 0, 13 reads entry 1
            // and 30 reads entry 2. The field sizes below follow the same pattern.
            value = status.standings[id == 2 ? 0 : id == 13 ? 1 : 2].position;
            return true;
        case 3:
        case 14:
        case 31:
            value = status.standings[id == 3 ? 0 : id == 14 ? 1 : 2].fieldSize;
            return true;
        case 4:
            value = scores_->PlayerAbove();
            return true;
        case 5:
            value = scores_->PlayerBelow();
            return true;
        case 6:
            value = scores_->HighestScore();
            return true;
        case 7:
            // Place() counts from 0 while the caller gets a rank from 1, so place 0 is reported as
            // 1.
            value = scores_->Place() + 1;
            return true;
        case 8:
            value = scores_->Score();
            return true;
        case 9: {
            const std::uint64_t frames = application_ != nullptr ? application_->FrameCount() : 0;
            const std::uint64_t start = front != nullptr ? front->Negotiated().startStamp : 0;
            // Session length in whole seconds: the steps counted since the negotiation began,
            // divided by the steps per second. The division drops a part second.
            value = static_cast<std::int32_t>((frames - start) / core::kStepsPerSecond);
            return true;
        }
        case 10:
            value = currentState_;
            return true;
        case 11:
            value = kClientVersionMajor;
            return true;
        case 12:
            value = kClientVersionMinor;
            return true;
        case 25:
            value = status.serverValues[0];
            return true;
        case 26:
            value = status.serverValues[1];
            return true;
        case 40:
            value = views_->Current();
            return true;
        case 41:
            value = world_ ? Theatre()->GridWidth() : 0;
            return true;
        case 42:
            value = world_ ? Theatre()->GridHeight() : 0;
            return true;
        case 43:
            value = Connection().serverNumber;
            return true;
        case 44:
            value = front != nullptr ? front->Negotiated().gameNumber : 0;
            return true;
        case 45:
            value = views_->Home().island;
            return true;
        case 46:
            // One less than the table's size, and -1 without a world, so an existing table of size
            // 1 gives 0.
            value = world_ ? Theatre()->PlayerTableSize() - 1 : -1;
            return true;
        case 50:
            value = Connection().ownPlayer;
            return true;
        case 51:
            value = Connection().customerNumber;
            return true;
        case 52:
            value = run ? 1 : 0;
            return true;
        default:
            value = -1;
            return false;
    }
}

// The current view takes the pointer when there is one, and its answer is final. The camera
// controller handles the drag only in a run state without a view.
bool GameSession::PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) {
    if (!InRun()) {
        return false;
    }
    if (SessionView* view = views_->CurrentView()) {
        return view->PointerInput(dx, dy, wheel, buttons);
    }
    CameraController* camera = services_->camera.get();
    return camera != nullptr && camera->HandleMouseDrag(views_->Current(), dx, dy, wheel, buttons, Theatre());
}

// Refused unless the game runs, a view is shown, the player has push scrolling on and a camera
// exists.
bool GameSession::EdgeScroll(std::int32_t edges, float seconds) {
    SessionView* view = views_->CurrentView();
    if (!InRun() || view == nullptr || !options_->pushScroll || !services_->camera) {
        return false;
    }
    return view->EdgeScroll(edges, seconds);
}

// Asks the view during a run, and otherwise the camera, which may hold the pointer in any state.
bool GameSession::IsPointerCaptured() const {
    if (const SessionView* view = views_->CurrentView(); InRun() && view != nullptr) {
        return view->PointerCaptured();
    }
    return services_->camera && services_->camera->PointerCaptured();
}

bool GameSession::HuntingKeyDown(std::int32_t key, bool control, bool shift, bool firstPress) {
    SessionView* view = views_->CurrentView();
    // The first argument tells a press, 0, from a release, 1, so both directions reach the view
    // through one method.
    return view != nullptr && view->HuntingKey(0, key, control, shift, firstPress);
}

bool GameSession::HuntingKeyUp(std::int32_t key, bool control, bool shift) {
    SessionView* view = views_->CurrentView();
    // A release has no repeats, so firstPress is passed as true.
    return view != nullptr && view->HuntingKey(1, key, control, shift, true);
}

// --- What the session offers its windows

void GameSession::TogglePlayerFinder() {
    if (auto* finder = windows_->Find<InGamePlayerFinder>()) {  // window command: the player finder
        finder->Toggle();
    }
}

// The session keeps ownership of this object and of those the next five functions return. The
// constructor makes them all, so a caller may hold the pointer while the session lives but must
// not delete it.
StatusActions* GameSession::StatusDisplayActions() {
    return statusActions_.get();
}

ClientSettingsActions* GameSession::SettingsWindowActions() {
    return settingsActions_.get();
}

ToolbarActions* GameSession::ToolbarRequests() {
    return toolbarActions_.get();
}

FinderActions* GameSession::FinderRequests() {
    return finderActions_.get();
}

EighthHouseActions* GameSession::HouseRequests() {
    return houseActions_.get();
}

CombatSession* GameSession::CombatRequests() {
    return combat_.get();
}

bool GameSession::RequestViewChange(std::int32_t view, std::int32_t value) {
    return views_->RequestViewChange(view, value);
}

bool GameSession::GoToObject(AgentId agent, bool select) {
    return views_->GoToObject(agent, select);
}

// Null without a pie menu. The set belongs to the menu and not to the session, so the pointer is
// good only as long as the menu is.
SelectionSet* GameSession::SelectionGroups() {
    return services_->pieMenu ? &services_->pieMenu->Selection() : nullptr;
}

bool GameSession::SelectionGroupCommand(std::int32_t command) {
    return InRun() && services_->pieMenu &&
           services_->pieMenu->SelectionGroupCommand(command, views_->Current());
}

bool GameSession::DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) const {
    return InRun() && views_->DetailViewCameraPoint(position, lookAt);
}

bool GameSession::CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) {
    return views_->CameraToPoint(position, lookAt);
}

// Without a run state the result is false and the percentage 0; percent is written in either case.
bool GameSession::WorldLoaded(float& percent) const {
    const RunState* run = Run();
    percent = run != nullptr ? run->Values().loading.percent : 0.0f;
    return run != nullptr && run->Values().loading.loaded;
}

// The constructor makes a link when the caller supplied none, which is what allows the plain
// dereference.
ServerLink& GameSession::Link() const {
    return *services_->serverLink;
}

bool GameSession::SendToServer(std::span<const std::uint8_t> record, bool urgent) {
    return Link().Send(record, urgent);
}

// The request is a bare header with no payload. True means only that the send was accepted, not
// that a count has arrived.
bool GameSession::RequestWaitingCount() {
    return SendToServer(HeaderOnlyRecord(kWaitingCountRequestType));
}

void GameSession::PlaySfx(std::int32_t id) {
    if (AudioSeam* audio = Audio()) {
        audio->PlaySfx(id, AudioSeam::kDefaultLevel, AudioSeam::kDefaultLevel);
    }
}

bool GameSession::WideLanguage() const {
    return ProcessValues().wideLanguage;
}

ClientTheatre* GameSession::Theatre() const {
    // Null until SetWorld has given the session a world, and again after it is cleared, so callers
    // must test the pointer or know that world_ is set.
    return world_ != nullptr ? &world_->Theatre() : nullptr;
}

ViewType GameSession::CurrentView() const {
    return views_->Current();
}

void GameSession::ShowHelpPage(std::int32_t page) {
    if (services_->help) {
        services_->help->ShowHelpPage(page);
    }
}

std::optional<std::string> GameSession::HelpText(std::int32_t id) const {
    return services_->help ? services_->help->HelpText(id) : std::nullopt;
}

PlayerAccount GameSession::Account() const {
    const ConnectionValues& connection = Connection();
    return {connection.customerNumber, connection.ownPlayer, connection.serverNumber};
}

// Packs the two flags into a number from 0 to 3: bit 0 adds 1 and bit 1 adds 2, so both together
// give 3.
std::int32_t GameSession::OnlineStatus() const {
    return (status_->statusBit0 ? 1 : 0) + (status_->statusBit1 ? 2 : 0);
}

bool GameSession::SetOnlineStatus(std::int32_t online) {
    if (online < 0 || online > 3) {
        return false;
    }
    // Takes the number apart again: 2 sends false for bit 0 and true for bit 1. The web flag goes
    // along with its present value so that the request does not change it, and status_ is not
    // touched here.
    return SendStatusFlags(*this, (online & 1) != 0, (online >> 1) != 0, status_->webVisible);
}

// Only requests the quit state; the current state is left in the next FrameStep.
void GameSession::RequestDisconnect() {
    RequestState(kStateQuit);
}

void GameSession::RequestQuit() {
    if (application_ != nullptr) {
        application_->RequestQuit(true);
    }
}

std::uint64_t GameSession::StepCount() const {
    return application_ != nullptr ? application_->FrameCount() : 0;
}

bool GameSession::CameraToIsland(std::int32_t island) {
    return views_->CameraToIsland(island);
}

std::int32_t GameSession::HomeIsland() const {
    return views_->Home().island;
}

std::string GameSession::ServerErrorText(std::int32_t code) const {
    // A code without a text gives null, which a std::string must not be built from, so it becomes
    // an empty text.
    const char* text = ErrorText(code);
    return text != nullptr ? text : "";
}

// --- The player's options

void GameSession::LoadPlayerSettings() {
    // What the settings do not hold stays as the menu has it.
    options_->pie = services_->pieMenu->Settings();
    // The menu's own values are copied in first, then overwritten by those that were stored, and
    // handed back to the menu. Both this function and SavePlayerSettings need a pie menu to be
    // present.
    const bool firstRun = options_->Load();
    services_->pieMenu->ApplySettings(options_->pie);
    if (firstRun) {
        // On a first run the detail view, if there is one, is told to bring up its help.
        if (DetailView* detail = views_->Find<DetailView>()) {
            detail->SetHelpPending(true);
        }
    }
}

void GameSession::SavePlayerSettings() {
    // The menu holds the pie settings in use, so they are fetched before the save; without this
    // the values from the last load would be written.
    options_->pie = services_->pieMenu->Settings();
    options_->Save();
}

// --- The parts

const ConnectionValues& GameSession::Connection() const {
    // Without a front end the default values in noConnection_ are returned, so callers get a valid
    // reference either way.
    return services_->frontEnd ? services_->frontEnd->Connection() : *noConnection_;
}

void GameSession::AttachPieMenu(std::int32_t ownPlayer) {
    ClientTheatre* theatre = Theatre();
    // Without a world the own player is passed as -1, whatever the caller gave, while the link is
    // attached all the same.
    services_->pieMenu->Attach(theatre, pieLink_.get(), theatre != nullptr ? ownPlayer : -1);
}

void GameSession::SetWorld(std::unique_ptr<TheatreWorld> world) {
    // The menu lets go of a world before it goes.
    if (!world && services_->pieMenu) {
        // The link stays attached, unlike in the destructor, because the session goes on and may
        // get another world. AttachPieMenu connects the menu to that one.
        services_->pieMenu->Attach(nullptr, pieLink_.get(), -1);
    }
    world_ = std::move(world);
}

void GameSession::SetInGame(bool inGame) {
    if (application_ != nullptr) {
        application_->SetInGame(inGame);
    }
}

}  // namespace client
