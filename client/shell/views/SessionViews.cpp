// The view table, the change protocol and the run state's slots.
#include "client/shell/views/SessionViews.h"

#include "client/display/DisplaySystem.h"
#include "client/ingame/ChatWindowSeam.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/SessionWelcomeHost.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/EighthHouseView.h"
#include "client/shell/views/EmpireView.h"
#include "client/shell/views/HuntingView.h"
#include "client/shell/views/PassingView.h"
#include "client/shell/views/PieBoxSelection.h"
#include "client/shell/views/PlayerChoiceView.h"
#include "client/shell/views/PrimingView.h"
#include "client/shell/views/StatusView.h"
#include "client/windows/status/FirstSessionWindow.h"
#include "client/windows/status/InGameFirstSession.h"
#include "client/world/ClientTheatre.h"
#include "core/ClientConfig.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

// One row per view: adding a view is its class and its line here. The table
// is indexed by the type each view names in its traits.
using ViewMaker = std::unique_ptr<SessionView> (*)(SessionViews&);
constexpr ViewMaker kViewRows[] = {
    &MakeEmpireView,      &MakeDetailView,  &MakeStatusView,       &MakePassingView,
    &MakeEighthHouseView, &MakeHuntingView, &MakePlayerChoiceView, &MakePrimingView,
};

// Player commands of the run state's interface-event slot.
constexpr std::int32_t kCommandHome = 4;
constexpr std::int32_t kCommandMap = 5;
constexpr std::int32_t kCommandBack = 6;
constexpr std::int32_t kCommandEnter = 13;
constexpr std::int32_t kCommandEscape = 27;

}  // namespace

SessionViews::SessionViews(GameSession& session)
    : session_(session), boxSelection_(MakePieBoxSelection(session)) {
    // The views are made while this object is still being built. Their constructors may keep the
    // reference but must not look up other views, since the table is only partly filled.
    for (const ViewMaker make : kViewRows) {
        std::unique_ptr<SessionView> view = make(*this);
        const auto index = static_cast<std::size_t>(view->Info().type);
        // A second view naming the same type would replace the first. Types without a view stay
        // null.
        table_[index] = std::move(view);
    }
}

SessionViews::~SessionViews() = default;

void SessionViews::SetCurrent(ViewType view) {
    current_ = view;
}

// Null stands both for a number outside the table and for a type without a view, so callers must
// test the result.
SessionView* SessionViews::View(std::int32_t view) const {
    return view >= 0 && view < kViewTypeCount ? table_[static_cast<std::size_t>(view)].get() : nullptr;
}

void SessionViews::ResetConnection() {
    SetCurrent(kViewNone);
    // A request left pending from the old connection would block the new one, because
    // RequestViewChange refuses while this is set.
    changePending_ = false;
    detailSquare_ = -1;
    home_.island = -1;
}

// Drops what one run collected. The current view, the pending flag and the home island are left
// alone; ResetConnection clears those.
void SessionViews::ResetRun() {
    CloseFirstSessionWindow();
    for (const std::unique_ptr<SessionView>& view : table_) {
        if (view) {
            view->Reset();
        }
    }
    viewSet_ = false;
    lastDetailSquare_ = -1;
    // The home island stays with the connection; its square is found again on entering.
    home_.squareX = -1;
    home_.squareY = -1;
    home_.squareIndex = -1;
    pointer_ = PointerResults{};
    lastTransitionSound_ = -1;
}

// Returns true only when a request has gone to the server. The view itself changes later, in
// OnViewChanged.
bool SessionViews::RequestViewChange(std::int32_t view, std::int32_t value) {
    // With the welcome open over the status page, asking for that page just closes the welcome.
    // This comes before the pending check, so it works while a change is under way.
    if (view == kViewStatus && current_ == kViewStatus && FirstSessionWindow()) {
        CloseFirstSessionWindow();
        return false;
    }
    if (changePending_) {
        return false;
    }
    const SessionView* target = View(view);
    // The notes are dropped before the request is known to succeed. Callers therefore write their
    // own notes only after this method returns.
    if (target != nullptr && target->Info().asksAfresh) {
        if (DetailView* detail = Find<DetailView>()) {
            detail->ForgetArrival();
        }
    }
    if (target == nullptr || !target->Info().requestable) {
        return false;
    }
    if (!session_.SendToServer(ViewChangeMsg::Build(view, value))) {
        session_.PrintLine("Request could not be sent to the server!", 2);
        return false;
    }
    // Set only after the message was sent, so a failed send leaves the way open for another try.
    changePending_ = true;
    // The pie menu closes as soon as the player asks to leave the square, without waiting for the
    // grant.
    if (current_ == kViewDetail && view != kViewDetail) {
        session_.Services().pieMenu->Close();
    }
    return true;
}

// The player's route to a change: unlike RequestViewChange it prints why a change is refused.
bool SessionViews::ChangeView(std::int32_t view, std::int32_t value) {
    if (changePending_) {
        session_.PrintLine("View change already pending", 2);
        return false;
    }
    if (const SessionView* target = View(view); target != nullptr && !target->Info().playerMayAsk) {
        session_.PrintLine("View change not possible.", 2);
        return false;
    }
    // The same view counts as a change only for the detail view with another square. With square
    // 12 shown, asking for 15 sends a request and asking for 12 prints a message.
    if (view != current_ || (view == kViewDetail && value != detailSquare_)) {
        RequestViewChange(view, value);
        // The flag was false on entry, so true here means that this call sent the request.
        return changePending_;
    }
    session_.PrintLine(view == kViewDetail ? "Already viewing this area." : "Already in this view mode.", 2);
    return false;
}

bool SessionViews::ChangeViewToLastArea() {
    return ToLastArea(true);
}

bool SessionViews::ChangeViewToHome() {
    return ToHome(true);
}

// Skips the player checks: no message about a pending change, and the square already on screen may
// be requested again.
bool SessionViews::RequestLastArea() {
    return ToLastArea(false);
}

bool SessionViews::RequestHome() {
    return ToHome(false);
}

// A square of -1 means none is known yet and is refused without a message.
bool SessionViews::AskForSquare(std::int32_t square, bool playerChecks) {
    if (square == -1) {
        return false;
    }
    return playerChecks ? ChangeView(kViewDetail, square) : RequestViewChange(kViewDetail, square);
}

bool SessionViews::ToLastArea(bool playerChecks) {
    if (!AskForSquare(lastDetailSquare_, playerChecks)) {
        return false;
    }
    // Noted only after a successful request, as the request may clear the notes and a refused one
    // must leave no new note behind.
    Find<DetailView>()->Arrival().cameraRestore = true;
    return true;
}

bool SessionViews::ToHome(bool playerChecks) {
    // Both tests are needed: after ResetRun the island is still known while its square index is -1
    // until it is found again.
    if (home_.island == -1 || !AskForSquare(home_.squareIndex, playerChecks)) {
        return false;
    }
    Find<DetailView>()->Arrival().islandToFind = home_.island;
    return true;
}

// Carries out the server's grant in a fixed order: the old view leaves, the new one is set up, the
// windows follow, and the old view closes what it kept for last. A grant for the view already
// shown, such as another square, runs Enter again without Leave, FinishLeave or the transition
// sound.
void SessionViews::OnViewChanged(std::int32_t view, std::int32_t value) {
    viewSet_ = true;
    const ViewType from = current_;
    SetCurrent(static_cast<ViewType>(view));
    DisplaySystem* display = TheDisplay();
    if (display != nullptr) {
        display->SetCameraAutoAdvance(false, 0.0f);
    }
    if (current_ != kViewStatus) {
        CloseFirstSessionWindow();
    }
    if (current_ != from) {
        // The current type is already the new one here, so the old view is reached through the
        // saved type.
        if (SessionView* left = View(from)) {
            left->Leave(current_);
        }
    }
    if (current_ != from) {
        // Played before Enter, because the sound is placed by the detail square and Enter may
        // replace it with the new one.
        PlayTransitionSound();
    }
    CameraController* camera = session_.Services().camera.get();
    if (camera != nullptr) {
        camera->ClearOrbitDragged();
    }
    // The menu stays only in the detail view and in the hunting mode it was already in.
    if (current_ != kViewDetail && !(current_ == kViewHunting && from == kViewHunting)) {
        session_.Services().pieMenu->Close();
    }
    SessionView* entered = CurrentView();
    // Asked before the set-up: the hunting view's answer depends on whether the mode was there.
    const ViewWindows windows = entered != nullptr ? entered->Windows() : ViewWindows::Keep;
    if (entered != nullptr) {
        entered->Enter(value, from);
    } else if (camera != nullptr) {
        // A type without a view still has to take the camera off the old square, as the base Enter
        // would.
        camera->SetCurrentSquare(-1);
    }
    // After the new view's set-up: the windows it shows or hides, then what the view left closes
    // last, and only then the map's island pop-up.
    session_.Windows().OnViewChanged(current_, windows);
    if (current_ != from) {
        if (SessionView* left = View(from)) {
            left->FinishLeave(current_);
        }
    }
    session_.Windows().OnViewSettled(current_);
    if (DetailView* detail = Find<DetailView>()) {
        // The notes serve this arrival only. They are cleared after Enter, so that they do not
        // affect a later grant.
        detail->ForgetArrival();
    }
}

// The theatre moves its focus first and the map view then copies it. If the theatre refuses, the
// view keeps its focus and highlight.
bool SessionViews::FocusMap(ClientTheatre& theatre, const AgentId* object, std::int32_t island) {
    if (!theatre.UpdateMapFocus(object, island)) {
        return false;
    }
    Find<EmpireView>()->TakeFocus(theatre, object);
    return true;
}

void SessionViews::PlayTransitionSound() {
    const SessionView* entered = CurrentView();
    // Remembered even when there is no audio to play it.
    lastTransitionSound_ = entered != nullptr ? entered->Info().transitionSound : -1;
    AudioSeam* audio = session_.Audio();
    if (lastTransitionSound_ == -1 || audio == nullptr) {
        return;
    }
    // Into a square the sound plays where the square shown before was, else nowhere in particular.
    std::int32_t squareX = -1;
    std::int32_t squareY = -1;
    ClientTheatre* theatre = session_.Theatre();
    // The entered view cannot be null here, since a missing view gives a sound of -1 and has
    // returned above. A failed lookup sets both coordinates back to -1, whatever it wrote.
    if (entered->Info().showsSquare && theatre != nullptr &&
        !theatre->SquareCoords(detailSquare_, squareX, squareY)) {
        squareX = -1;
        squareY = -1;
    }
    platform::D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
    if (const DisplaySystem* display = TheDisplay()) {
        display->GetCameraPosition(eye);
    }
    audio->PlayAs3D(lastTransitionSound_, squareX, squareY, eye.x, eye.y, eye.z);
}

// Used when a view cannot draw. The status page becomes current without waiting for the server,
// and neither Leave nor Enter runs here.
void SessionViews::FallBackToStatus() {
    if (current_ == kViewStatus && FirstSessionWindow()) {
        CloseFirstSessionWindow();
    } else if (!changePending_) {
        RequestViewChange(kViewStatus, 0);
    }
    SetCurrent(kViewStatus);
}

bool SessionViews::AnswerBadView() {
    ClientMessageLog::Log(core::TheLog(), kLogBadView, static_cast<std::uint32_t>(current_),
                          "view %ld bad, setting to status", static_cast<long>(current_));
    // Asked before the current type changes, because RequestViewChange uses the old type to decide
    // whether the pie menu has to close.
    RequestViewChange(kViewStatus, 0);
    SetCurrent(kViewStatus);
    return false;
}

bool SessionViews::Input(std::int32_t button) {
    // While the welcome is up clicks count as handled, so the view behind it does not react.
    if (FirstSessionWindow()) {
        return true;
    }
    SessionView* view = CurrentView();
    return view != nullptr ? view->Input(button) : AnswerBadView();
}

bool SessionViews::UIEvent(std::int32_t command, std::int32_t) {
    // The pie menu sees each command first; when it takes one, neither the camera nor the view
    // commands act on it.
    if (session_.Services().pieMenu->HandleEscape(command)) {
        return true;
    }
    CameraController* camera = session_.Services().camera.get();
    switch (command) {
        case kCommandEscape:
            // Escape first ends a camera mode other than 0. Otherwise it is reported as unused, so
            // the caller can give it another meaning.
            if (camera != nullptr && camera->Mode() != 0) {
                StopCameraFollow();
                return true;
            }
            return false;
        case kCommandHome:
            return ChangeViewToHome();
        case kCommandMap:
            // Already being on the map returns false silently; the check comes before ChangeView,
            // which would print a message.
            return current_ != kViewEmpire && ChangeView(kViewEmpire, 0);
        case kCommandBack:
            return current_ != kViewDetail && ChangeViewToLastArea();
        case kCommandEnter:
            // Enter that no widget took opens the chat line, as a click on it does.
            if (ChatWindowSeam* chat = session_.Services().chat.get(); chat != nullptr && chat->IsShown()) {
                chat->FocusInput();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void SessionViews::Tick(const ViewTick& tick) {
    // The welcome runs its own frame in place of the view's.
    if (FirstSessionWindow()) {
        ViewFrameDrawn(session_);
        // NOTE: the overlay's view button, taken just now, may have closed the welcome.
        if (::client::FirstSessionWindow* welcome = Welcome()) {
            welcome->RenderFrame();
        }
        return;
    }
    if (SessionView* view = CurrentView()) {
        view->Tick(tick);
    }
}

void SessionViews::Idle(ClientTheatre& theatre) {
    // The first-session window owns the camera while it is up.
    CameraController* camera = session_.Services().camera.get();
    if (camera == nullptr || FirstSessionWindow()) {
        return;
    }
    if (SessionView* view = CurrentView()) {
        view->Idle(theatre);
    } else {
        // Without a view the camera still stops following, as the base Idle does.
        camera->ClearFollow();
    }
}

bool SessionViews::OpenFirstSessionWindow() {
    // Without a world it shows no home island and no unit models.
    ClientTheatre* theatre = session_.Theatre();
    // An earlier welcome is closed before its successor is built, even if opening then fails for
    // lack of a row.
    CloseFirstSessionWindow();
    // The host is made once and used again. The window receives it by reference, so it must
    // outlive the window.
    if (!welcomeHost_) {
        welcomeHost_ = std::make_unique<SessionWelcomeHost>(session_);
    }
    FirstSessionSettings settings;
    settings.playerName = session_.Connection().empireName;
    settings.ownPlayer = session_.Connection().ownPlayer;
    settings.homeIsland = home_.island;
    // Without a configuration the texture and product name keep the defaults of the settings.
    if (const core::ClientConfig* config = core::TheClientConfig()) {
        settings.bannerTexture = config->GetString(core::ClientConfig::kFirstSessionWelcomeTextureFile);
        settings.productName = config->GetString(core::ClientConfig::kProductName);
    }
    // The window hides the in-game interface; closing it brings back what the player had.
    auto* row = session_.Windows().Find<InGameFirstSession>();  // window command: open the welcome
    if (row == nullptr) {
        return false;
    }
    // Read before Open hides the interface; afterwards the player's own choice could no longer be
    // told apart.
    const bool uiShown = session_.InGameUIShown();
    row->Open(std::make_unique<::client::FirstSessionWindow>(theatre, *welcomeHost_, std::move(settings)),
              *welcomeHost_, uiShown);
    return true;
}

void SessionViews::CloseFirstSessionWindow() {
    if (auto* row = session_.Windows().Find<InGameFirstSession>()) {  // window command: close the welcome
        // Called without asking whether a welcome is open, for instance on each change to a view
        // other than the status page, so the row must accept a close with nothing open.
        row->Close();
    }
}

::client::FirstSessionWindow* SessionViews::Welcome() const {
    const auto* row = session_.Windows().Find<InGameFirstSession>();  // window command: the welcome's frame
    // Null means either that the list has no such row or that the row holds no window; callers
    // need not tell them apart.
    return row != nullptr ? row->Window() : nullptr;
}

}  // namespace client
