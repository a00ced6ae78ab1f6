#include "client/shell/RunState.h"

#include <cstdio>

#include "client/audio/ThreeDSoundManager.h"
#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "client/shell/StatusPage.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/TitleWindow.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

// The list kinds asked for on entering: allies, friends, ignored, watched
// (stored, never printed, and sent whatever else is pending).
constexpr std::int32_t kEnterLists[] = {6, 7, 8, 12};
constexpr float kChatAlertDecay = 0.995f;
constexpr const char* kScannerPicture = "assets\\textures\\scanner.png";
constexpr const char* kPrimingPicture = "assets\\brackenfell\\ClientBaseUITextures\\t_priming.jpg";

// The status page on every tick of view 4, over the scene.
void DrawStatusPageNow(GameSession& session, std::int32_t pointerX, std::int32_t pointerY) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    StatusPageFrame frame;
    frame.pointerX = pointerX;
    frame.pointerY = pointerY;
    frame.screenWidth = ProcessValues().screenWidth;
    frame.screenHeight = ProcessValues().screenHeight;
    frame.milliseconds = platform::clock().MilliTime();
    const std::uint64_t now = session.StepCount();
    const std::uint64_t stamp = session.run.statusStamp;
    frame.pageSeconds =
        static_cast<float>(now >= stamp ? now - stamp : 0) / static_cast<float>(kStepsPerSecond);
    DrawStatusPage(session, *MakeDisplayCanvas(*display), frame);
}

// The priming picture over the whole screen while a session switch loads.
void DrawPriming(const RunValues& run) {
    QuadBlitter* blitter = TheQuadBlitter();
    if (blitter == nullptr || run.primingTexture.IsNone()) {
        return;
    }
    blitter->Blit(0, 0, ProcessValues().screenWidth - 1, ProcessValues().screenHeight - 1, 0xFFFFFFFFu,
                  run.primingTexture, 0, 0, false, true);
    blitter->Flush();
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
    RunValues& run = session.run;
    FrontEnd* front = frontend::Front(session);
    const NegotiatedSession* negotiated = front != nullptr ? &front->Negotiated() : nullptr;
    const bool sessionSwitch = negotiated != nullptr && negotiated->sessionSwitch;
    // The toolbar takes over from the front end's window until the quit state.
    if (TitleWindow* title = frontend::Title(session)) {
        title->SetShown(false);
    }
    if (!run.viewSet) {
        session.viewType = sessionSwitch ? 9 : 4;
    }
    run.chatStripHeight = ChatStripHeight(ProcessValues().screenHeight);
    session.CreateInGameUI();
    if (ToolbarWindow* toolbar = session.windows.toolbar.get()) {
        toolbar->SetShown(!sessionSwitch);
    }
    session.LoadPlayerSettings();
    // The detail view's first help page waits only in the empire's first
    // session (whose welcome window is not built yet).
    if (negotiated == nullptr || !negotiated->firstSession) {
        run.detailHelpPending = false;
    }
    session.staffLimit = negotiated != nullptr ? negotiated->setup.staffLimit : 0;
    if (TextureManager* textures = TheTextureManager()) {
        // Missing pictures leave their handles empty: the pages draw without them.
        if (!textures->LoadTexture(run.scannerTexture, kScannerPicture, false, false, false,
                                   TextureManager::kTypeTexture, 0)) {
            run.scannerTexture = kNoResource;
        }
        run.primingTexture = kNoResource;
        if (session.viewType == 9 && !textures->LoadTexture(run.primingTexture, kPrimingPicture, true, true,
                                                            true, TextureManager::kTypeTexture, 0)) {
            run.primingTexture = kNoResource;
        }
    }
    theatre->RestorePlayerNames();
    const std::uint64_t now = session.StepCount();
    run.statusStamp = now;
    session.SetStatusCamera();
    if (negotiated != nullptr) {
        run.homeSquareX = negotiated->homeSquareX;
        run.homeSquareY = negotiated->homeSquareY;
        run.homeSquareIndex = negotiated->homeSquareIndex;
        run.loading.expected = negotiated->setup.expectedObjects;
    }
    if (session.homeIsland != -1) {
        theatre->RequestGridSquare(run.homeSquareX, run.homeSquareY);
        // The home island opens the list of recent events.
        TheatrePosition home;
        if (const Island* island = theatre->GetIsland(session.homeIsland);
            island != nullptr && island->GetTheatrePosition(&home)) {
            theatre->ReportEvent(0, &home, nullptr, session.homeIsland, 0, -1, 0);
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
        const std::int32_t others = session.onlinePlayers;
        char welcome[256];
        std::snprintf(
            welcome, sizeof welcome,
            "Welcome to session %-ld in server %-ld, game number %-ld. There %s %-ld other %s online "
            "right now.",
            static_cast<long>(negotiated != nullptr ? negotiated->setup.sessionNumber : 0),
            static_cast<long>(session.serverNumber), static_cast<long>(session.gameNumber),
            others == 1 ? "is" : "are", static_cast<long>(others), others == 1 ? "person" : "people");
        speech->Speak(4, welcome);
    } else {
        session.PrintLine(UiText(1778), 0);
    }
    run.autosaveStamp = now;
    for (const std::int32_t kind : kEnterLists) {
        session.RequestList(kind);
    }
    return true;
}

bool RunState::Tick(GameSession& session) {
    session_ = &session;
    RunValues& run = session.run;
    run.chatAlert *= kChatAlertDecay;
    run.pickedObject = -1;
    run.pickedIsland = -1;
    run.hoverCount = 0;
    ClientTheatre* theatre = session.Theatre();
    const std::uint64_t now = session.StepCount();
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
    // Square sounds are heard only in the square on screen.
    if (AudioSeam* audio = session.Audio(); audio != nullptr && audio->threeDEnabled) {
        if (ThreeDSoundManager* sounds = audio->ThreeDSounds()) {
            std::int32_t x = -1;
            std::int32_t y = -1;
            const bool inSquare =
                session.viewType == 7 || (session.viewType == 3 && !session.firstSessionWindow);
            if (!inSquare || theatre == nullptr || !theatre->SquareCoords(session.detailSquare, x, y)) {
                x = -1;
                y = -1;
            }
            sounds->SetListenerSquare(x, y);
        }
    }
    // The world gets no pointer while an in-game window holds it.
    std::int32_t pointerX = -1;
    std::int32_t pointerY = -1;
    if (const MirelUI* application = session.Application();
        application != nullptr && !session.PointerOverWindow()) {
        pointerX = application->PointerX();
        pointerY = application->PointerY();
    }
    switch (session.viewType) {
        case 2:
        case 3:
            if (session.viewType == 2) {
                session.EmpireViewStep(pointerX, pointerY);
            } else {
                session.DetailViewStep(pointerX, pointerY);
            }
            break;
        case 4:
            DrawStatusPageNow(session, pointerX, pointerY);
            break;
        case 5:
        case 7:
            // Passing views, and the hunting mode while it is not built, go back to the status page.
            if (!session.viewChangePending) {
                RequestViewChange(4, 0);
            }
            break;
        case 9:
            DrawPriming(run);
            if (run.loading.loaded) {
                RequestViewChange(8, -1);
            }
            break;
        default:
            break;
    }
    if (DisplaySystem* display = TheDisplay()) {
        StatusBarFrame bar;
        bar.screenWidth = ProcessValues().screenWidth;
        bar.screenHeight = ProcessValues().screenHeight;
        bar.milliseconds = platform::clock().MilliTime();
        bar.step = session.StepCount();
        DrawStatusBar(session, *MakeDisplayCanvas(*display), bar);
        display->Flush2D();
    }
    if (session.Services().help) {
        session.Services().help->RunTick();
    }
    if (ToolbarWindow* toolbar = session.windows.toolbar.get()) {
        if (toolbar->TakeDisconnectConfirmed()) {
            run.disconnectRequested = true;
        }
        if (toolbar->TakeExitConfirmed()) {
            if (MirelUI* application = session.Application()) {
                application->RequestQuit(true);
            }
        }
    }
    if (run.disconnectRequested) {
        run.disconnectRequested = false;
        session.RequestState(kStateQuit);
    }
    return true;
}

bool RunState::Idle(GameSession& session) {
    session_ = &session;
    ClientTheatre* theatre = session.Theatre();
    if (theatre == nullptr) {
        return false;
    }
    const bool result = theatre->Tick();
    RunValues& run = session.run;
    const std::uint64_t now = session.StepCount();
    if (WholeSecondsPassed(now, run.periodicStamp, kPeriodicRequestSeconds)) {
        SendPeriodicRequests();
    }
    if (WholeSecondsPassed(now, run.autosaveStamp, kAutosaveSeconds)) {
        SaveLocalDatabases("Autosave");
        run.autosaveStamp = now;
    }
    // The first-session window owns the camera while it is up.
    CameraController* camera = session.Services().camera.get();
    if (camera != nullptr && !session.firstSessionWindow) {
        if (session.viewType != 3) {
            camera->ClearFollow();
            if (session.viewType == 4) {
                session.SetStatusCamera();
            }
        } else {
            // A followed object that left the square takes the view with it.
            camera->Update(*theatre, [&session](std::int32_t square) {
                if (!session.viewChangePending) {
                    session.RequestViewChange(3, square);
                }
            });
        }
    }
    return result;
}

bool RunState::Input(GameSession& session, std::int32_t button) {
    session_ = &session;
    // A click on an in-game window is the window's, not the view's under it.
    if (session.PointerOverWindow()) {
        return false;
    }
    return session.RunInput(button);
}

bool RunState::UIEvent(GameSession& session, std::int32_t command, std::int32_t value) {
    session_ = &session;
    return session.RunUIEvent(command, value);
}

bool RunState::Leave(GameSession& session) {
    session_ = &session;
    session.SavePlayerSettings();
    session.SaveInGameUI();
    if (TextureManager* textures = TheTextureManager()) {
        textures->ReleaseIfLoaded(session.run.scannerTexture);
        textures->ReleaseIfLoaded(session.run.primingTexture);
    }
    if (session.windows.statusBar) {
        session.windows.statusBar->SetVisible(false);
    }
    session.run = RunValues{};
    session.views = ViewValues{};
    return true;
}

bool RunState::RequestViewChange(std::int32_t view, std::int32_t value) {
    return Session().RequestViewChange(view, value);
}

void RunState::SendPeriodicRequests() {
    GameSession& session = Session();
    // Their results are not checked: a failed send waits for the next interval.
    session.SendToServer(HeaderOnlyRecord(kStatusRequestType));
    session.SendToServer(HeaderOnlyRecord(kWaitingCountRequestType));
    session.run.periodicStamp = session.StepCount();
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
