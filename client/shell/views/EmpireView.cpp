/*
 * Runs the whole-world map. Each frame Step draws the map, finds what lies under the pointer and
 * leaves the result in the shared PointerResults; Input acts on that result when a click arrives.
 * Leaving the view stores the display camera and the next entry puts it back. The focus point is
 * read from the theatre before and after drawing, so the camera target follows it. A click that
 * opens a square only asks the server for the detail view and notes there what to look for on
 * arrival.
 */
#include "client/shell/views/EmpireView.h"

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStatusActions.h"
#include "client/shell/StatusPage.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/HelpPageIds.h"
#include "client/world/ClientTheatre.h"
#include "core/StepRate.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewEmpire,
                                      .ambientSound = 90,
                                      .transitionSound = 80,
                                      .statusDisplayMode = 1,
                                      .worldTime = true,
                                      .requestable = true};
constexpr float kEdgeFactor = 1.2f;
// Close to the map (eye z above this) the islands carry their names.
constexpr float kObjectsBelowZ = -34.0f;

}  // namespace

// The names bit depends on a strict comparison: an eye z of -20 sets it, while -34 exactly and
// -100 do not. Each filter then adds its own bit independently of the others.
std::uint32_t EmpireMapOptions(float eyeZ, const StatusMapSwitches& switches) {
    std::uint32_t options = eyeZ > kObjectsBelowZ ? ClientTheatre::kMapIslandNames : 0u;
    if (switches.pickFilter) {
        options |= ClientTheatre::kMapEvents;
    }
    if (switches.statusFilter) {
        options |= ClientTheatre::kMapMarkers;
    }
    return options;
}

EmpireView::EmpireView(SessionViews& views) : SessionView(views, kTraits) {}

void EmpireView::Enter(std::int32_t, ViewType) {
    if (DisplaySystem* display = TheDisplay()) {
        display->ResetCamera();
        // The flag is false until the view has been left once with a display present, and again
        // after Reset. In both cases the camera starts from the map focus instead of a stored
        // position.
        if (camera_.saved) {
            display->SetCameraPosition(camera_.eye);
            display->FaceCameraTowardsWithUp(camera_.lookAt, camera_.up, false);
        } else {
            Views().LookAtMapFocus(true);
        }
        // This target at the origin holds only until the first Step, which replaces it with the
        // map focus before drawing.
        display->SetCameraTarget(platform::D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    }
    if (CameraController* camera = Camera()) {
        camera->SetOffMap(false);
        camera->SetCurrentSquare(-1);
    }
}

void EmpireView::Leave(ViewType) {
    if (DisplaySystem* display = TheDisplay()) {
        // The camera must be read here: the views' change sequence runs Leave before the next
        // view's Enter, which may move it.
        camera_ = CurrentCamera();
        // The map's particle systems go with the map.
        display->DestroyAllParticleSystems();
    }
}

std::int32_t EmpireView::HelpPage() const {
    return helppage::kEmpireView;
}

// The result is either true or empty, never false: a key the camera controller turns down stays
// open for others to handle.
std::optional<bool> EmpireView::CommandKey(std::int32_t code, bool control, bool shift, bool firstPress) {
    CameraController* camera = Camera();
    if (camera != nullptr && camera->HandleKeyCommand(code, control, shift, firstPress, false)) {
        return true;
    }
    return std::nullopt;
}

bool EmpireView::EdgeScroll(std::int32_t edges, float seconds) {
    CameraController* camera = Camera();
    // Elapsed seconds become fixed steps, scaled by 1.2, so the amount handed on depends on time
    // and not on the frame rate. A quarter of a second gives 0.3 times kStepsPerSecondF.
    return camera != nullptr && camera->ApplyEdgeFlags(edges, seconds * core::kStepsPerSecondF * kEdgeFactor);
}

void EmpireView::Reset() {
    camera_ = SavedCamera{};
    mapFocus_ = Vector3(0.0f, 0.0f, 0.0f);
    mapZoom_ = false;
    zoomTogglePending_ = false;
    mapSelection_ = -1;
    selectedOnMap_ = -1;
    focusedObject_ = AgentId{0, AgentId::kNone};
}

// The theatre must already have moved its focus, since it is only copied here. A null object, or
// one the theatre cannot find, clears the highlight.
void EmpireView::TakeFocus(const ClientTheatre& theatre, const AgentId* object) {
    mapFocus_ = theatre.MapFocus();
    const bool found = object != nullptr && theatre.FindAgent(*object) != nullptr;
    focusedObject_ = found ? *object : AgentId{0, AgentId::kNone};
}

// The order of the tests is the priority of the targets: opening a square, then markers, then
// events, and centring the map last. True means the click was used.
bool EmpireView::Input(std::int32_t button) {
    GameSession& session = Session();
    SessionViews& views = Views();
    const PointerResults& pointer = views.Pointer();
    ClientTheatre* theatre = session.Theatre();
    DetailView* detail = views.Find<DetailView>();
    // A right click needs no hoverObject, a left click does. A marker under the pointer blocks
    // both, so that it can be edited further down.
    if (pointer.hoveredMarker == -1 && (button == 1 || (button == 0 && pointer.hoverObject))) {
        const std::int32_t square = SquareOfObject(theatre, pointer.hoveredObject);
        if (square != -1) {
            views.RequestViewChange(kViewDetail, square);
            // The note is written after the request, because RequestViewChange clears such notes
            // for views marked asksAfresh.
            detail->Arrival().objectToFind = pointer.hoveredObject;
            return true;
        }
    }
    if (button == 1 && pointer.hoveredEvent == -1) {
        // Only squares the world has seen can be opened from the map.
        const std::int32_t square = SquareOfIsland(theatre, pointer.hoveredIsland);
        // A square other than -1 also proves that the theatre is not null, as SquareOfIsland
        // returns -1 without one.
        if (square != -1 && theatre->SquareFlagByIndex(square) != 0) {
            views.RequestViewChange(kViewDetail, square);
            detail->Arrival().islandToFind = pointer.hoveredIsland;
            return true;
        }
    }
    // When the controller reports that the ground was dragged, the click does nothing more. The
    // two square openings above come first and are not held back by this.
    if (CameraController* camera = Camera(); camera != nullptr && camera->TakeGroundDragged()) {
        return false;
    }
    if (button != 0) {
        return false;
    }
    if (pointer.hoveredMarker != -1) {
        const MirelUI* application = session.Application();
        session.OpenMarkerEditor(pointer.hoveredMarker, application != nullptr ? application->PointerX() : 0,
                                 application != nullptr ? application->PointerY() : 0);
        return true;
    }
    if (pointer.hoveredEvent != -1) {
        views.GoToEvent(pointer.hoveredEvent);
    } else if (zoomTogglePending_) {
        mapZoom_ = !mapZoom_;
        zoomTogglePending_ = false;
    } else if (mapSelection_ != -1) {
        selectedOnMap_ = mapSelection_ == -2 ? -1 : mapSelection_;
        mapSelection_ = -1;
    } else if (pointer.hoveredObject.IsNone() && pointer.hoveredIsland == -1) {
        return false;
    } else {
        // Last: the map centres on what the pointer is over.
        const AgentId object = pointer.hoveredObject;
        // The object is passed as null when there is none, which leaves the island index to name
        // the target.
        return session.FocusMapOn(object.IsNone() ? nullptr : &object, pointer.hoveredIsland);
    }
    return true;
}

void EmpireView::Step(std::int32_t pointerX, std::int32_t pointerY) {
    DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return;
    }
    GameSession& session = Session();
    PointerResults& pointer = Views().Pointer();
    display->SetCameraBounds(platform::D3DXVECTOR3(-150.0f, -150.0f, -255.0f),
                             platform::D3DXVECTOR3(150.0f, 150.0f, 255.0f));
    if (const ClientTheatre* world = session.Theatre()) {
        mapFocus_ = world->MapFocus();
    }
    display->SetCameraTarget(mapFocus_);
    display->SetCameraMinDistance(2.0f);
    display->SetCameraMinDistanceEnabled(true);
    mapSelection_ = -1;
    zoomTogglePending_ = false;
    // Cleared before anything can return early, so a click does not take last frame's flag for a
    // hit of this frame.
    pointer.hoverObject = false;
    platform::D3DXVECTOR3 eye{};
    display->GetCameraPosition(eye);
    display->RenderZiredSphere(eye);
    display->GetCameraPosition(eye);
    const std::uint32_t options = EmpireMapOptions(eye.z, session.StatusSwitches().Switches());
    const ClassListDisplayMode mode = session.Windows().MapClassDisplay();
    const ScreenSize screen = CurrentScreen();
    // The list must end above the chat strip: with a screen height of 1080 and a strip of 80 the
    // limit is 1000.
    const std::int32_t listBottom = screen.height - ChatStripHeight(screen.height);
    ClientTheatre* theatre = session.Theatre();
    if (theatre == nullptr) {
        // Without a world there is nothing to draw, so the status page becomes current at once and
        // the rest of the frame is skipped.
        Views().FallBackToStatus();
        return;
    }
    // The results start as "nothing hit", so whatever the drawing does not fill in counts as no
    // hit.
    std::int32_t island = -1;
    AgentId object{0, AgentId::kNone};
    AgentId listPicked{0, AgentId::kNone};
    std::int32_t marker = -1;
    std::int32_t event = -1;
    theatre->DrawTheatreMap(pointerX, pointerY, island, object, options, &listPicked, marker, listBottom,
                            focusedObject_, theatre->PinnedIsland(), event, mode);
    // An object picked in the list wins over one hit on the map itself.
    if (!listPicked.IsNone()) {
        object = listPicked;
    }
    // The map moved its focus with the camera: the next frame looks at it.
    mapFocus_ = theatre->MapFocus();
    if (CameraController* camera = Camera()) {
        camera->SetOffMap(theatre->MapFocusClamped());
    }
    pointer.hoveredIsland = island;
    pointer.hoveredMarker = marker;
    pointer.hoveredEvent = event;
    // A marker hides the object beneath it. The stored hoveredObject is replaced only on a hit, so
    // hoverObject tells whether it belongs to this frame.
    if (!object.IsNone() && marker == -1) {
        pointer.hoveredObject = object;
        pointer.hoverObject = true;
    }
    ViewFrameDrawn(session);
}

std::unique_ptr<SessionView> MakeEmpireView(SessionViews& views) {
    return std::make_unique<EmpireView>(views);
}

}  // namespace client
