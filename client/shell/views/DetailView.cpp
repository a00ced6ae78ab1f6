/*
 * Draws one grid square of the world up close and turns pointer, key and edge-scroll input into
 * camera moves and pie menu calls. Step draws each frame and records what lies under the pointer
 * in the PointerResults shared through SessionViews, and Input later acts on that record when a
 * button arrives. A change of view runs through the arrival plan and the stored camera: Enter
 * carries them out, while Leave saves the current camera unless a restore is planned. Neither of
 * them clears the plan, so it holds until ForgetArrival, Reset or a caller changes it.
 */
#include "client/shell/views/DetailView.h"

#include <algorithm>
#include <cmath>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/FollowCaption.h"
#include "client/world/Island.h"
#include "core/StepRate.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewDetail,
                                      .ambientSound = 100,
                                      .transitionSound = 84,
                                      .worldTime = true,
                                      .showsSquare = true,
                                      .requestable = true,
                                      .asksAfresh = true};
constexpr float kEdgeFactor = 4.0f;
// The selection-group keys that work only up close.
constexpr std::int32_t kFirstGroupKey = 33;
// Both ends belong to the range, so CommandKey takes the ten codes 33 to 42.
constexpr std::int32_t kLastGroupKey = 42;
// The first visit's help pages: in the first session's welcome, and after it.
constexpr std::int32_t kFirstSessionHelpPage = helppage::kFirstSession;
constexpr std::int32_t kDetailHelpPage = helppage::kFirstMoves;
// The bubble's tip of the hovered object's class, while the player wants bubbles.
void ShowClassTip(GameSession& session, std::int32_t classId, std::int32_t x, std::int32_t y) {
    HelpSeam* help = session.Services().help.get();
    // A negative class id means no object is hovered, so no tip is asked for.
    if (classId < 0 || !session.Windows().BubbleHelpOn() || help == nullptr) {
        return;
    }
    help->ShowItemTip(x + 4, y, classId);
}

}  // namespace

// Shifts the sine from -1..1 to 0..2 and scales it to 0..255. At 0 seconds this gives 127.5, cut
// to 127; the peak of 255 comes at about 0.79 seconds, and a full cycle takes about 3.14. The
// clamp keeps rounding from pushing the value outside what the cast to a byte can hold.
std::uint8_t FollowFrameAlpha(double seconds) {
    const double alpha = (std::sin(2.0 * seconds) + 1.0) * 127.5;
    return static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
}

DetailView::DetailView(SessionViews& views) : SessionView(views, kTraits) {}

void DetailView::Enter(std::int32_t value, ViewType) {
    SessionViews& views = Views();
    GameSession& session = Session();
    DisplaySystem* display = TheDisplay();
    // This comparison needs the old square, so it must come before SetDetailSquare. Entering the
    // same square again keeps its particle systems.
    if (value != views.DetailSquare() && display != nullptr) {
        display->DestroyAllParticleSystems();
    }
    views.SetDetailSquare(value);
    if (CameraController* camera = Camera()) {
        camera->SetCurrentSquare(value);
    }
    ClientTheatre* theatre = session.Theatre();
    // The plan counts only if its target lies in the square being entered; a target elsewhere
    // leaves the camera alone. The object is tried after the island, so with both in this square
    // the object's camera request comes last.
    if (theatre != nullptr && SquareOfIsland(theatre, arrival_.islandToFind) == value) {
        views.CameraToIsland(arrival_.islandToFind);
    }
    if (theatre != nullptr && SquareOfObject(theatre, arrival_.objectToFind) == value) {
        views.CameraToAgent(arrival_.objectToFind);
    }
    // The restore runs after both searches so that the stored camera has the last word. LookAt is
    // given the offset from the eye, not the stored point itself: eye (1, 2, 3) and lookAt (4, 2,
    // 3) give (3, 0, 0).
    if (arrival_.cameraRestore && display != nullptr) {
        display->ResetCamera();
        display->SetCameraPosition(camera_.eye);
        display->LookAt(camera_.eye,
                        Vector3(camera_.lookAt.x - camera_.eye.x, camera_.lookAt.y - camera_.eye.y,
                                camera_.lookAt.z - camera_.eye.z));
    }
    if (helpPending_) {
        // Cleared as the page is shown, so later entries stay quiet until SetHelpPending sets it
        // again.
        helpPending_ = false;
        session.ShowHelpPage(views.FirstSessionWanted() ? kFirstSessionHelpPage : kDetailHelpPage);
    }
}

void DetailView::Leave(ViewType) {
    SessionViews& views = Views();
    // With a restore planned, camera_ already holds the camera wanted on arrival. Saving the
    // current one here would overwrite it, and the last square is likewise left as it was.
    if (!arrival_.cameraRestore) {
        if (TheDisplay() != nullptr) {
            camera_ = CurrentCamera();
        }
        views.SetLastDetailSquare(views.DetailSquare());
    }
    // The square falls silent.
    if (ClientTheatre* theatre = Session().Theatre()) {
        theatre->StopSquareSounds(views.DetailSquare());
    }
}

bool DetailView::Input(std::int32_t button) {
    SessionViews& views = Views();
    PointerResults& pointer = views.Pointer();
    ClientTheatre* theatre = Session().Theatre();
    // The menu gets what was under the pointer, before facing the camera forgets it.
    const std::int32_t hoveredIsland = pointer.hoveredIsland;
    const AgentId hoveredObject = pointer.hoveredObject;
    // Button 0 faces the camera to the target and still goes on to the pie menu, while button 1
    // returns at once when it has a target. Both try the island before the object.
    if (button == 0) {
        TheatrePosition position;
        Island* island = theatre != nullptr && pointer.hoveredIsland != -1
                             ? theatre->GetIsland(pointer.hoveredIsland)
                             : nullptr;
        Agent* agent = theatre != nullptr && !pointer.hoveredObject.IsNone()
                           ? theatre->FindAgent(pointer.hoveredObject)
                           : nullptr;
        // An island that yields no theatre position does not end the search; the hovered agent is
        // tried next. The hover record is wiped only when the camera really turned.
        if (island != nullptr && island->GetTheatrePosition(&position)) {
            views.FaceCameraAt(position);
            pointer = PointerResults{};
        } else if (agent != nullptr && agent->GetTheatrePosition(&position)) {
            views.FaceCameraAt(position);
            pointer = PointerResults{};
        }
        if (followCaptionHovered_) {
            views.StopCameraFollow();
            followCaptionHovered_ = false;
        }
    } else if (button == 1) {
        if (pointer.hoveredIsland != -1) {
            return views.CameraToIsland(pointer.hoveredIsland);
        }
        if (!pointer.hoveredObject.IsNone()) {
            return views.CameraToAgent(pointer.hoveredObject);
        }
    }
    PieManager* pie = Session().Services().pieMenu.get();
    return pie != nullptr && pie->HandleMouse(button, hoveredIsland, hoveredObject);
}

void DetailView::Idle(ClientTheatre& theatre) {
    CameraController* camera = Camera();
    if (camera == nullptr) {
        return;
    }
    SessionViews& views = Views();
    // A followed object that left the square takes the view with it.
    camera->Update(theatre, [&views](std::int32_t square) {
        // A change already under way must not be replaced by this one.
        if (!views.ChangePending()) {
            views.RequestViewChange(kViewDetail, square);
        }
    });
}

std::int32_t DetailView::HelpPage() const {
    return helppage::kDetailView;
}

std::optional<bool> DetailView::CommandKey(std::int32_t code, bool control, bool shift, bool firstPress) {
    CameraController* camera = Camera();
    // The camera has first claim on every key, including those in the group range.
    if (camera != nullptr && camera->HandleKeyCommand(code, control, shift, firstPress, true)) {
        return true;
    }
    // An empty result means the key is not this view's, whereas false means it was taken but did
    // nothing.
    if (code < kFirstGroupKey || code > kLastGroupKey) {
        return std::nullopt;
    }
    PieManager* pie = Session().Services().pieMenu.get();
    return pie != nullptr && pie->SelectionGroupCommand(code, kViewDetail);
}

bool DetailView::EdgeScroll(std::int32_t edges, float seconds) {
    CameraController* camera = Camera();
    // Elapsed time is converted to simulation steps and then quadrupled, so the scroll distance
    // follows time and not the frame rate.
    return camera != nullptr && camera->ApplyEdgeFlags(edges, seconds * core::kStepsPerSecondF * kEdgeFactor);
}

bool DetailView::HearsSquare() const {
    return !Views().FirstSessionWindow();
}

void DetailView::Reset() {
    arrival_ = ArrivalPlan{};
    camera_ = SavedCamera{};
    helpPending_ = false;
    followCaptionHovered_ = false;
    labels_ = LabelOptions{};
    hoveredClass_ = -1;
    menuHelp_ = 0;
}

void DetailView::Step(std::int32_t pointerX, std::int32_t pointerY) {
    DisplaySystem* display = TheDisplay();
    GameSession& session = Session();
    ClientTheatre* theatre = session.Theatre();
    if (display == nullptr || theatre == nullptr) {
        return;
    }
    SessionViews& views = Views();
    PointerResults& pointer = views.Pointer();
    // Square offsets run from minus to plus half a square around its centre.
    const float reach = 0.525f * theatre->SquareSize();
    display->SetCameraBounds(platform::D3DXVECTOR3(-reach, -reach, -reach),
                             platform::D3DXVECTOR3(reach, reach, reach));
    display->SetCameraMinDistanceEnabled(true);
    platform::D3DXVECTOR3 eye{};
    display->GetCameraPosition(eye);
    display->RenderZiredSphere(eye);
    PieManager& pie = *session.Services().pieMenu;
    // The menu needs the real pointer even when the world is given -1, so it is copied before the
    // change below.
    const std::int32_t menuPointerX = pointerX;
    const std::int32_t menuPointerY = pointerY;
    // The world sees no pointer while it is over the menu.
    if (pie.IsMouseOverMenu()) {
        pointerX = -1;
        pointerY = -1;
    }
    std::int32_t island = -1;
    AgentId object{0, AgentId::kNone};
    std::int32_t scannerIsland = -1;
    AgentId scannerObject{0, AgentId::kNone};
    const AgentId* highlighted = labels_.highlighted.IsNone() ? nullptr : &labels_.highlighted;
    // On failure the frame ends here, before the caption, the menu and ViewFrameDrawn.
    if (!theatre->DrawDetailView(views.DetailSquare(), pointerX, pointerY, island, object, &scannerIsland,
                                 &scannerObject, labels_.filter, highlighted, labels_.showDistance, 0)) {
        views.FallBackToStatus();
        return;
    }
    // The scanner's blip under the pointer counts as what the pointer is over.
    if (object.IsNone() && island == -1) {
        // A direct hit in the world wins over the scanner. Of the scanner's own hits the object
        // wins, so island and object are not both set from it.
        object = scannerObject;
        island = scannerObject.IsNone() ? scannerIsland : -1;
    }
    // Only a hit is written, so a frame with nothing under the pointer leaves the earlier record
    // standing.
    if (!object.IsNone()) {
        pointer.hoveredObject = object;
    }
    if (island != -1) {
        pointer.hoveredIsland = island;
    }
    hoveredClass_ = -1;
    if (const Agent* agent = object.IsNone() ? nullptr : theatre->FindAgent(object)) {
        hoveredClass_ = agent->ClassId();
        ShowClassTip(session, hoveredClass_, pointerX, pointerY);
    }
    followCaptionHovered_ = false;
    if (CameraController* camera = Camera()) {
        const bool following = camera->Following();
        // The stopwatch is started only if it is not yet running; restarting it each frame would
        // hold the alpha near 127 and stop the blinking.
        if (following && !blink_.IsRunning()) {
            blink_.Start();
        }
        followCaptionHovered_ =
            DrawFollowCaption(*display, CurrentScreen().width, camera->GetModeCaption(*theatre), following,
                              following ? FollowFrameAlpha(blink_.Seconds()) : 0, pointerX, pointerY);
    }
    // The menu lies above the view and decides, as it draws, what the pointer is over.
    display->Flush2D();
    // Zeroed before each draw so that WaitingHelp does not report a page from an earlier frame.
    menuHelp_ = 0;
    pie.Draw(menuPointerX, menuPointerY, island, object, menuHelp_);
    // An island the menu's range map has under the pointer is what a click picks.
    if (island != -1) {
        pointer.hoveredIsland = island;
    }
    display->Flush2D();
    ViewFrameDrawn(session);
}

std::unique_ptr<SessionView> MakeDetailView(SessionViews& views) {
    return std::make_unique<DetailView>(views);
}

}  // namespace client
