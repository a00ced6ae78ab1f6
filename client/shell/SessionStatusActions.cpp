/*
 * Feeds the status overlay from the session and carries its requests back. For a drawn frame,
 * scores, empire counts and session values are gathered into one figures object, the windows
 * receive it, and the view buttons found in it afterwards become view requests. Requests for
 * windows go through the session's window list, and one that cannot be met is logged and dropped.
 * The switches set here are only stored, for the world's drawing to read.
 */
#include "client/shell/SessionStatusActions.h"

#include <algorithm>
#include <array>
#include <string>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/SessionView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/StatusFigures.h"
#include "client/windows/views/InGameCombatManager.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientMessageLog.h"
#include "core/StepRate.h"

namespace client {
namespace {

constexpr std::int32_t kNone = 1210;
// Ambassador chat is held through these classes.
constexpr std::int32_t kGateClasses[] = {57, 80};

// Leaves a log entry in place of the window action; the callers then return without changing
// anything.
void Missing(const char* what) {
    core::ClientMessageLog::Log(core::TheLog(), kLogStatusWindowMissing, 0, what);
}

// A player's display name; text 1210 for none.
std::string PlayerText(ClientTheatre* theatre, std::int32_t player) {
    if (player == -1) {
        return UiText(kNone);
    }
    return PlayerDisplayName(theatre, player);
}

// Works without a theatre: the counts then keep their defaults, so the overlay can be filled
// before a world exists.
EmpireCounts CountEmpire(const ClientTheatre* theatre) {
    EmpireCounts counts;
    if (theatre == nullptr) {
        return counts;
    }
    theatre->GetIslandCounts(counts.ownIslands, counts.otherIslands, counts.unownedIslands);
    // A failed lookup counts as 0, whatever it may have left in the local count, so one group
    // without an answer does not disturb the others.
    const auto group = [theatre](std::int32_t kind, bool own) {
        std::int32_t count = 0;
        return theatre->GetAgentCountByGroup(kind, own, count) ? count : 0;
    };
    counts.ownVehicles = group(1, true);
    counts.otherVehicles = group(1, false);
    counts.ownBuildings = group(2, true);
    counts.otherBuildings = group(2, false);
    counts.ownCounted = theatre->OwnCounted();
    counts.otherCounted = theatre->ForeignCounted();
    counts.ownRelics = group(4, true);
    counts.otherRelics = group(4, false);
    counts.otherNeutral = group(5, false);
    return counts;
}

// One agent of either class is enough, so the search stops at the first hit. Without a theatre the
// answer is false.
bool OwnsGate(const ClientTheatre* theatre) {
    for (const std::int32_t classId : kGateClasses) {
        AgentId found{};
        if (theatre != nullptr && theatre->FindAgentByClass(found, classId, true)) {
            return true;
        }
    }
    return false;
}

// Mixes three sources: the server's status values, the negotiated game data of the front end and
// the session's own step counter. Without a front end the game figure keeps its default and the
// start stamp stays 0, so the session time then covers the whole step count.
SessionFigures GatherSession(GameSession& session) {
    const StatusValues& status = session.Status();
    SessionFigures figures;
    figures.scoresValid = status.scoreBlockReceived;
    const FrontEnd* front = frontend::Front(session);
    std::uint64_t start = 0;
    if (front != nullptr) {
        figures.gameFigure = front->Negotiated().gameNumber;
        start = front->Negotiated().startStamp;
    }
    figures.remainingHours = status.sessionValue2;
    figures.playersOnline = status.onlinePlayers;
    figures.friendsOnline = status.standings[0].position;
    figures.alliesOnline = status.standings[1].position;
    const std::uint64_t now = session.StepCount();
    // The stamps are unsigned, so a start later than now would wrap to a huge number; the
    // comparison gives 0 instead. With start 400 and now 1000, 600 steps are divided by the steps
    // per second. With start 1000 and now 400 the result is 0.
    figures.sessionSeconds =
        static_cast<std::int32_t>((now >= start ? now - start : 0) / core::kStepsPerSecond);
    figures.waitingMessages = status.waitingMessages;
    figures.gatesOwned = OwnsGate(session.Theatre());
    figures.restrictedView = session.Views().Current() == kViewEighthHouse;
    return figures;
}

// Collects everything the figure windows show, except the view buttons, which are left at their
// defaults here. The scores must be filled before the names, because both names are looked up from
// the player numbers just stored in them.
StatusFigures GatherStatusFigures(GameSession& session) {
    StatusFigures figures;
    const ScoreBlock& block = session.Scores();
    ClientTheatre* theatre = session.Theatre();
    // Filled by position, so the order of these five values has to follow the field order of the
    // scores type.
    figures.scores = {block.Score(), block.HighestScore(), block.Place(), block.PlayerAbove(),
                      block.PlayerBelow()};
    // A place of 0 gives the "none" text even when a player above is set. The name below has no
    // such condition and depends on the player number alone.
    figures.aboveName = block.Place() != 0 && figures.scores.playerAbove != -1
                            ? PlayerText(theatre, figures.scores.playerAbove)
                            : UiText(kNone);
    figures.belowName = PlayerText(theatre, figures.scores.playerBelow);
    figures.scoresReceived = session.Status().scoreBlockReceived;
    figures.empire = CountEmpire(theatre);
    figures.session = GatherSession(session);
    return figures;
}

// The overlay's view buttons: only the first pressed acts. They ask the server directly; a
// request while another is pending is dropped without a word.
void TakeViewButtons(GameSession& session, const std::array<bool, 4>& pressed) {
    SessionViews& views = session.Views();
    // The position of the first pressed button selects the case: {false, true, true, false} gives
    // 1, so only the empire view is requested. With nothing pressed, find returns the end, the
    // position is 4 and the default case does nothing.
    const auto first = std::find(pressed.begin(), pressed.end(), true);
    switch (first - pressed.begin()) {
        case 0:
            // Asked again on the status page, it closes the welcome window and goes nowhere.
            views.RequestViewChange(kViewStatus, 0);
            return;
        case 1:
            views.RequestViewChange(kViewEmpire, 0);
            return;
        case 2:
            // A last square of -1 means there is no area to go back to.
            if (views.LastDetailSquare() != -1) {
                views.RequestLastArea();
                return;
            }
            [[fallthrough]];  // no last square: home, as button 4
        case 3:
            views.RequestHome();
            return;
        default:
            return;
    }
}

}  // namespace

// The three list requests differ only in the list number passed on: 0, 2 and 4. The "no action"
// value returns silently because it is the normal case; an action without a case is logged with
// its number and otherwise ignored.
void RunSessionAction(GameSession& session, std::int32_t action) {
    switch (action) {
        case SessionWindow::kNoAction:
            return;
        case SessionWindow::kPlayersOnline:
            session.Lists().RequestList(0);
            return;
        case SessionWindow::kFriendsOnline:
            session.Lists().RequestList(2);
            return;
        case SessionWindow::kAlliesOnline:
            session.Lists().RequestList(4);
            return;
        case SessionWindow::kNextMessage:
            session.Lists().RequestNextMessage();
            return;
        case SessionWindow::kFirstChat:
            session.StartAmbassadorChat(false);
            return;
        case SessionWindow::kSecondChat:
            // Without a gate or communicator the Eighth House view is asked for instead.
            session.StartAmbassadorChat(true);
            return;
        default:
            core::ClientMessageLog::Log(core::TheLog(), kLogStatusActionUnknown, action, "status action");
            return;
    }
}

// The finder can be registered while its window is not made, so both are checked before it is
// toggled.
void SessionStatusActions::ToggleObjectFinder() {
    auto* finder = session_.Windows().Find<InGameObjectFinder>();  // window command: overlay button
    if (finder == nullptr || finder->Window() == nullptr) {
        Missing("object finder");
        return;
    }
    finder->Toggle();
}

void SessionStatusActions::ShowSettingsWindow() {
    auto* settings = session_.Windows().Find<InGameSettingsWindow>();  // window command: overlay button
    if (settings == nullptr || settings->Window() == nullptr) {
        Missing("settings window");
        return;
    }
    settings->Open();
}

// A home island of -1 means none is known; the camera then stays where it is.
void SessionStatusActions::FocusMapOnHome() {
    const std::int32_t island = session_.HomeIsland();
    if (island != -1) {
        session_.Views().CameraToIsland(island);
    }
}

void SessionStatusActions::ShowMarkerTypesWindow() {
    session_.ShowMarkerTypesWindow();
}

// The switch is stored before the overlay is looked up, so the filter takes effect even while no
// overlay exists; the button is only brought into line with it.
void SessionStatusActions::SetStatusFilter(bool on) {
    switches_.statusFilter = on;
    if (StatusDisplay* display = session_.StatusOverlay()) {
        display->SetFilterButton(on);
    }
}

void SessionStatusActions::EnableStatusFilter() {
    SetStatusFilter(true);
}

void SessionStatusActions::DisableStatusFilter() {
    SetStatusFilter(false);
}

// The session itself is the host, so the reference stays valid as long as the session does.
InGameHost& SessionStatusActions::Core() {
    return session_;
}

void SessionStatusActions::ShowScoreDeltaWindow() {
    if (auto* deltas = session_.Windows().Find<InGameScoreDelta>()) {  // window command: overlay button
        deltas->Show();
        return;
    }
    Missing("score delta window");
}

// Mode 0 also stands for having no current view.
std::int32_t SessionStatusActions::OverlayMode() const {
    const SessionView* view = session_.Views().CurrentView();
    return view != nullptr ? view->Info().statusDisplayMode : 0;
}

void SessionStatusActions::ToggleCombatManager() {
    if (auto* combat = session_.Windows().Find<InGameCombatManager>()) {  // window command: overlay button
        combat->Show();
        return;
    }
    Missing("combat manager");
}

void ViewFrameDrawn(GameSession& session) {
    InGameWindowList& windows = session.Windows();
    // In refresh order: the overlay's layout for the view first, then the windows that step.
    windows.BroadcastViewDrawn();
    // Gathered anew for this call and kept modifiable, since the button presses are read from this
    // same object after the broadcast.
    StatusFigures figures = GatherStatusFigures(session);
    windows.BroadcastStatusFigures(figures);
    // Has to follow the broadcast: gathering does not set the buttons, so reading them earlier
    // would find no press. It also keeps view requests until the windows have finished with this
    // frame's figures.
    TakeViewButtons(session, figures.viewButtons);
}

}  // namespace client
