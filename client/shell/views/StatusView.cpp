/*
 * Runs the status page: it draws the page each tick and turns clicks on it into requests. Clicks
 * are judged by the shared pointer results, not by coordinates, so those must be filled before
 * Input runs. Lists and messages are asked of the session's player lists, while islands and events
 * lead to the detail view through SessionViews. Enter stamps the step count, from which Tick
 * derives how long the page has been up.
 */
#include "client/shell/views/StatusView.h"

#include "client/display/DisplaySystem.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/world/ClientTheatre.h"
#include "core/StepRate.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewStatus,
                                      .ambientSound = 92,
                                      .transitionSound = 82,
                                      .statusDisplayMode = 2,
                                      .requestable = true};

// The player lists a click on a row asks for: left and right button.
struct ListClick {
    StatusPageHit hit;
    std::int32_t left;
    std::int32_t right;
};
// -1 means the button asks for nothing. On the friends row the left button requests list 2 and the
// right one list 1; the players online row answers the left button only.
constexpr ListClick kListClicks[] = {
    {kHitPlayersOnline, 0, -1},
    {kHitFriends, 2, 1},
    {kHitAllies, 4, 3},
};

}  // namespace

StatusView::StatusView(SessionViews& views) : SessionView(views, kTraits) {}

void StatusView::Enter(std::int32_t, ViewType) {
    stamp_ = Session().StepCount();
    // While the welcome window is up, the camera is left as it is.
    if (!Views().FirstSessionWindow()) {
        Views().SetStatusCamera();
    }
    if (CameraController* camera = Camera()) {
        camera->SetCurrentSquare(-1);
    }
}

// True is returned only for a click that deletes an event or leads to an island or event. A list
// or message request alone still gives false.
bool StatusView::Input(std::int32_t button) {
    GameSession& session = Session();
    SessionViews& views = Views();
    const PointerResults& pointer = views.Pointer();
    PlayerLists& lists = session.Lists();
    if (button != 0 && button != 1) {
        return false;
    }
    for (const ListClick& click : kListClicks) {
        const std::int32_t kind = button == 0 ? click.left : click.right;
        if (pointer.statusHitCode == click.hit && kind != -1) {
            lists.RequestList(kind);
        }
    }
    ClientTheatre* theatre = session.Theatre();
    if (button == 1) {
        // The right button deletes the hovered event; the left one, further down, goes to it.
        if (theatre != nullptr && pointer.hoveredEvent != -1) {
            theatre->DeleteEvent(pointer.hoveredEvent);
            return true;
        }
        return false;
    }
    if (pointer.statusHitCode == kHitMessages) {
        lists.RequestNextMessage();
    } else if (pointer.statusHitCode == kHitAttempt) {
        SendOneTimeRequest(session);
    }
    // An island with a square wins over a hovered event; without one the click falls through to
    // the event.
    if (const std::int32_t square = SquareOfIsland(theatre, pointer.hoveredIsland); square != -1) {
        // pointer refers to the shared results, so the index is taken before the request is made.
        const std::int32_t island = pointer.hoveredIsland;
        views.RequestViewChange(kViewDetail, square);
        if (DetailView* detail = views.Find<DetailView>()) {
            detail->Arrival().islandToFind = island;
        }
        return true;
    }
    if (pointer.hoveredEvent != -1) {
        views.GoToEvent(pointer.hoveredEvent);
        return true;
    }
    return false;
}

void StatusView::Tick(const ViewTick& tick) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    const ScreenSize screen = CurrentScreen();
    StatusPageFrame frame;
    frame.pointerX = tick.pointerX;
    frame.pointerY = tick.pointerY;
    frame.screenWidth = screen.width;
    frame.screenHeight = screen.height;
    frame.milliseconds = platform::clock().MilliTime();
    frame.worldLoaded = tick.worldLoaded;
    const std::uint64_t now = Session().StepCount();
    // The counts are unsigned: with a stamp of 500 and a count of 499 the plain difference would
    // wrap to a huge number, so the time is held at 0.
    frame.pageSeconds = static_cast<float>(now >= stamp_ ? now - stamp_ : 0) / core::kStepsPerSecondF;
    DrawStatusPage(Session(), *MakeDisplayCanvas(*display), frame);
}

// Sets the camera again on each call, after the common idle step and whether or not the welcome
// window is up.
void StatusView::Idle(ClientTheatre& theatre) {
    SessionView::Idle(theatre);
    Views().SetStatusCamera();
}

std::int32_t StatusView::HelpPage() const {
    return Views().FirstSessionWindow() ? helppage::kFirstSessionStatusPage : helppage::kStatusPage;
}

std::unique_ptr<SessionView> MakeStatusView(SessionViews& views) {
    return std::make_unique<StatusView>(views);
}

}  // namespace client
