#include "client/shell/RunState.h"

#include <cstdio>

#include "client/audio/ThreeDSoundManager.h"
#include "client/display/DisplaySystem.h"
#include "client/display/TextureManager.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/MirelUI.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/PrimingView.h"
#include "client/shell/views/SessionViews.h"
#include "client/shell/views/StatusView.h"
#include "client/ui/UiTexts.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/frontend/TitleWindow.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/SettingsStore.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

// The list kinds asked for on entering: allies, friends, ignored, watched
// (stored, never printed, and sent whatever else is pending).
constexpr std::int32_t kEnterLists[] = {6, 7, 8, 12};
constexpr float kChatAlertDecay = 0.995f;
constexpr const char* kScannerPicture = "assets\\textures\\scanner.png";
// What registered external windows are told of the game, with the player's number.
constexpr std::int32_t kExternalGameEntered = 1;
constexpr std::int32_t kExternalGameLeft = 2;

void TellExternalApps(GameSession& session, std::int32_t stage) {
    ExternalAppSeam* apps = session.Services().externalApps.get();
    if (apps == nullptr) {
        return;
    }
    ExternalEventInfo record;
    record.kind = 0;
    record.flags = ExternalEventInfo::kFlagPlayer;
    record.subject = stage;
    record.player = session.Connection().ownPlayer;
    apps->BroadcastToExternalApps(record);
}

}  // namespace

void WorldLoading::Reset(std::uint64_t now) {
    percent = 0.0f;
    loaded = false;
    settled = false;
    late = false;
    changedStamp = now;
}

WorldLoading::Event WorldLoading::Step(std::uint64_t now, std::int32_t agentTotal) {
    if (!loaded) {
        const float current = expected < 1 ? 100.0f : 100.0f * static_cast<float>(agentTotal) / expected;
        if (current != percent) {
            percent = current;
            changedStamp = now;
        }
        if (percent >= kLoadedPercent || WholeSecondsPassed(now, changedStamp, kLoadStallSeconds)) {
            loadedStamp = now;
            percent = 100.0f;
            loaded = true;
            return Event::Loaded;
        }
        return Event::None;
    }
    if (!settled) {
        if (WholeSecondsPassed(now, loadedStamp, kSettleSeconds)) {
            settled = true;
            settledStamp = now;
            return Event::Settled;
        }
        return Event::None;
    }
    if (!late && WholeSecondsPassed(now, settledStamp, kLateSeconds)) {
        late = true;
        return Event::Late;
    }
    return Event::None;
}

bool RunState::Enter(GameSession& session) {
    session_ = &session;
    ClientTheatre* theatre = session.Theatre();
    if (theatre == nullptr) {
        session.RequestState(kStateQuit);
        return true;
    }
    RunValues& run = values_;
    SessionViews& views = session.Views();
    FrontEnd* front = frontend::Front(session);
    const NegotiatedSession* negotiated = front != nullptr ? &front->Negotiated() : nullptr;
    const bool sessionSwitch = negotiated != nullptr && negotiated->sessionSwitch;
    // The toolbar takes over from the front end's window until the quit state.
    if (TitleWindow* title = frontend::Title(session)) {
        title->SetShown(false);
    }
    if (!views.ViewSet()) {
        views.SetCurrent(sessionSwitch ? kViewPriming : kViewStatus);
    }
    theatre->SetBoxSelection(&views.BoxSelection());
    {
        // The windows and the player's options read the settings key once.
        const core::SettingsStore::Scope settings(core::TheSettings());
        session.CreateInGameUI();
        session.ShowInGameUI(!sessionSwitch);
        session.LoadPlayerSettings();
        // The welcome at an empire's first session, unless the server holds it back.
        if (negotiated != nullptr && negotiated->firstSession && negotiated->suppression == 0) {
            views.OpenFirstSessionWindow();
        }
    }
    // The detail view's first help page waits only in the empire's first session.
    if (negotiated == nullptr || !negotiated->firstSession) {
        views.Find<DetailView>()->SetHelpPending(false);
    }
    if (TextureManager* textures = TheTextureManager()) {
        // Missing pictures leave their handles empty: the pages draw without them.
        if (!textures->LoadTexture(run.scannerTexture, kScannerPicture, false, false, false,
                                   TextureManager::kTypeTexture, 0)) {
            run.scannerTexture = kNoResource;
        }
        PrimingView& priming = *views.Find<PrimingView>();
        priming.Reset();
        if (views.Current() == kViewPriming) {
            priming.LoadPicture();
        }
    }
    theatre->RestorePlayerNames();
    const std::uint64_t now = session.StepCount();
    views.Find<StatusView>()->Restamp(now);
    views.SetStatusCamera();
    HomeValues& home = views.Home();
    if (negotiated != nullptr) {
        home.squareX = negotiated->homeSquareX;
        home.squareY = negotiated->homeSquareY;
        home.squareIndex = negotiated->homeSquareIndex;
        run.loading.expected = negotiated->setup.expectedObjects;
    }
    // The map centres on the home island; without one, on the first object that arrives.
    if (negotiated != nullptr && negotiated->mapFocus != -1) {
        views.FocusMap(*theatre, nullptr, negotiated->mapFocus);
    }
    run.mapFocused = home.island != -1;
    if (home.island != -1) {
        theatre->RequestGridSquare(home.squareX, home.squareY);
        // The home island opens the list of recent events.
        TheatrePosition position;
        if (const Island* island = theatre->GetIsland(home.island);
            island != nullptr && island->GetTheatrePosition(&position)) {
            theatre->ReportEvent(0, &position, nullptr, home.island, 0, -1, 0);
        }
    }
    char line[256];
    std::snprintf(line, sizeof line, "Server version %ld.%ld; client version %ld.%ld.",
                  static_cast<long>(negotiated != nullptr ? negotiated->setup.versionMajor : 0),
                  static_cast<long>(negotiated != nullptr ? negotiated->setup.versionMinor : 0),
                  static_cast<long>(kClientVersionMajor), static_cast<long>(kClientVersionMinor));
    session.PrintLine(line, 0);
    session.PrintLine(UiText(1750), 2);
    SendPeriodicRequests();
    run.loading.Reset(now);
    if (negotiated != nullptr && negotiated->suspectLoginData) {
        session.PrintLine(
            "WARNING: Possible corrupted data from server during login - please try reconnecting", 2);
    }
    SpeechSeam* speech = session.Services().speech.get();
    if (speech == nullptr) {
        session.PrintLine(UiText(1779), 2);
        run.voiceOutput = false;
    } else if (run.voiceOutput) {
        session.PrintLine(UiText(1777), 0);
        const std::int32_t others = session.Status().onlinePlayers;
        char welcome[256];
        std::snprintf(
            welcome, sizeof welcome,
            "Welcome to session %-ld in server %-ld, game number %-ld. There %s %-ld other %s online "
            "right now.",
            static_cast<long>(negotiated != nullptr ? negotiated->setup.sessionNumber : 0),
            static_cast<long>(session.Connection().serverNumber),
            static_cast<long>(negotiated != nullptr ? negotiated->gameNumber : 0), others == 1 ? "is" : "are",
            static_cast<long>(others), others == 1 ? "person" : "people");
        speech->Speak(4, welcome);
    } else {
        session.PrintLine(UiText(1778), 0);
    }
    run.autosaveStamp = now;
    TellExternalApps(session, kExternalGameEntered);
    for (const std::int32_t kind : kEnterLists) {
        session.Lists().RequestList(kind);
    }
    return true;
}

bool RunState::Tick(GameSession& session) {
    session_ = &session;
    RunValues& run = values_;
    session.Status().chatAlert *= kChatAlertDecay;
    run.pickedObject = -1;
    run.pickedIsland = -1;
    // What the pointer is over is this frame's: a click must not act on an
    // island the pointer crossed earlier.
    session.Views().Pointer() = PointerResults{};
    // The chat's alert, and what the line under the pointer refers to.
    if (ChatWindowSeam* chat = session.Services().chat.get()) {
        chat->SetAlertLevel(session.Status().chatAlert);
        run.pickedObject = chat->GetPointedObject().id;
        run.pickedIsland = chat->GetPointedIsland();
    }
    run.hoverCount = 0;
    ClientTheatre* theatre = session.Theatre();
    const std::uint64_t now = session.StepCount();
    if (!run.mapFocused && theatre != nullptr && theatre->FirstAgent() != nullptr) {
        const AgentId first = theatre->FirstAgent()->Id();
        run.mapFocused = session.Views().FocusMap(*theatre, &first, -1);
    }
    switch (run.loading.Step(now, theatre != nullptr ? theatre->AgentTotal() : 0)) {
        case WorldLoading::Event::Settled:
            if (theatre != nullptr && theatre->SquaresRequested() == 1) {
                theatre->SetFirstSquareReportPending(true);
            }
            break;
        case WorldLoading::Event::Late:
            if (theatre != nullptr) {
                theatre->SetArrivalReports(true);
            }
            break;
        case WorldLoading::Event::Loaded:
        case WorldLoading::Event::None:
            break;
    }
    SessionViews& views = session.Views();
    // Square sounds are heard only in the square on screen.
    if (AudioSeam* audio = session.Audio(); audio != nullptr && audio->threeDEnabled) {
        if (ThreeDSoundManager* sounds = audio->ThreeDSounds()) {
            std::int32_t x = -1;
            std::int32_t y = -1;
            const SessionView* view = views.CurrentView();
            const bool inSquare = view != nullptr && view->HearsSquare();
            if (!inSquare || theatre == nullptr || !theatre->SquareCoords(views.DetailSquare(), x, y)) {
                x = -1;
                y = -1;
            }
            sounds->SetListenerSquare(x, y);
        }
    }
    // The day's tip and the tutorial's first start wait until the welcome is gone.
    if (HelpSeam* help = session.Services().help.get(); help != nullptr && !views.FirstSessionWindow()) {
        help->StartPending();
    }
    // The world gets no pointer while an in-game window holds it.
    ViewTick tick;
    if (const MirelUI* application = session.Application();
        application != nullptr && !session.PointerOverWindow()) {
        tick.pointerX = application->PointerX();
        tick.pointerY = application->PointerY();
    }
    tick.worldLoaded = run.loading.loaded;
    views.Tick(tick);
    if (DisplaySystem* display = TheDisplay()) {
        const ScreenSize screen = CurrentScreen();
        StatusBarFrame bar;
        bar.screenWidth = screen.width;
        bar.screenHeight = screen.height;
        bar.milliseconds = platform::clock().MilliTime();
        bar.step = session.StepCount();
        bar.loadedPercent = run.loading.percent;
        bar.settled = run.loading.settled;
        DrawStatusBar(session, *MakeDisplayCanvas(*display), bar);
        display->Flush2D();
    }
    // The windows' steps: the tutorial's bubbles, the toolbar's confirmed answers.
    session.Windows().Step();
    return true;
}

bool RunState::Idle(GameSession& session) {
    session_ = &session;
    ClientTheatre* theatre = session.Theatre();
    if (theatre == nullptr) {
        return false;
    }
    // Answered invitations go first in every fixed step.
    if (ChatWindowSeam* chat = session.Services().chat.get();
        chat != nullptr && chat->Conferences() != nullptr) {
        chat->Conferences()->DropInvitations();
    }
    // The hunting mode's step comes before the world's.
    if (HuntingSeam* hunting = session.Services().hunting.get()) {
        hunting->Update();
    }
    const bool result = theatre->Tick();
    RunValues& run = values_;
    const std::uint64_t now = session.StepCount();
    if (WholeSecondsPassed(now, run.periodicStamp, kPeriodicRequestSeconds)) {
        SendPeriodicRequests();
    }
    if (WholeSecondsPassed(now, run.autosaveStamp, kAutosaveSeconds)) {
        SaveLocalDatabases("Autosave");
        // What the windows keep goes into the settings with one rewrite.
        const core::SettingsStore::Scope settings(core::TheSettings());
        session.Windows().Autosave();
        run.autosaveStamp = now;
    }
    session.Views().Idle(*theatre);
    return result;
}

bool RunState::Input(GameSession& session, std::int32_t button) {
    session_ = &session;
    // A click on an in-game window is the window's, not the view's under it.
    if (session.PointerOverWindow()) {
        return false;
    }
    return session.Views().Input(button);
}

bool RunState::UIEvent(GameSession& session, std::int32_t command, std::int32_t value) {
    session_ = &session;
    return session.Views().UIEvent(command, value);
}

bool RunState::Leave(GameSession& session) {
    session_ = &session;
    // Everything leaving saves goes into the settings with one rewrite, when
    // this scope ends.
    const core::SettingsStore::Scope settings(core::TheSettings());
    SessionViews& views = session.Views();
    SessionServices& services = session.Services();
    views.CloseFirstSessionWindow();
    if (services.help) {
        services.help->HideBubble();
    }
    // A dialog the menu opened (a name, a gate number or code) must not stay
    // over the quit and log-on screens.
    if (services.pieMenu) {
        services.pieMenu->Close();
    }
    if (HuntingSeam* hunting = services.hunting.get()) {
        hunting->End();
    }
    if (ClientTheatre* theatre = session.Theatre()) {
        theatre->CloseIslandPanels();
    }
    session.SavePlayerSettings();
    session.SaveInGameUI();
    if (ChatWindowSeam* chat = services.chat.get()) {
        chat->DeleteConferences();
    }
    TellExternalApps(session, kExternalGameLeft);
    if (TextureManager* textures = TheTextureManager()) {
        textures->ReleaseIfLoaded(values_.scannerTexture);
    }
    views.Find<PrimingView>()->ReleasePicture();
    // What lived only while the game ran starts afresh on the next entering.
    values_ = RunValues{};
    views.ResetRun();
    session.Lists().Pending() = PendingRequests{};
    StatusValues& status = session.Status();
    status.shutdownMinutes = 0;
    status.shutdownReason = 0;
    status.chatAlert = 0.0f;
    return true;
}

bool RunState::RequestViewChange(std::int32_t view, std::int32_t value) {
    return Session().Views().RequestViewChange(view, value);
}

void RunState::SendPeriodicRequests() {
    GameSession& session = Session();
    // Their results are not checked: a failed send waits for the next interval.
    session.SendToServer(HeaderOnlyRecord(kStatusRequestType));
    session.SendToServer(HeaderOnlyRecord(kWaitingCountRequestType));
    values_.periodicStamp = session.StepCount();
}

bool RunState::SaveLocalDatabases(const char* tag) {
    GameSession& session = Session();
    ClientTheatre* theatre = session.Theatre();
    const char* name = tag != nullptr ? tag : "Note";
    if (theatre == nullptr) {
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: Island database save FAILED. File might be read only, or disc full?", name);
        session.PrintLine(line, 2);
        return true;
    }
    // The theatre's worker writes the files; its lines come with a later step.
    return theatre->SaveLocalDatabases(
        name, [&session](const std::string& line, std::int32_t kind) { session.PrintLine(line, kind); });
}

std::unique_ptr<SessionState> MakeRunState() {
    return std::make_unique<RunState>();
}

}  // namespace client
