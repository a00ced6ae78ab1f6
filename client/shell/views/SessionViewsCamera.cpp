// The requests of the other windows to move the camera: to an island, an
// object, a point or a recent event, asking for the detail view when the
// target lies in another square.
#include <cmath>

#include "client/display/DisplaySystem.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/EmpireView.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "core/ClientMessageLog.h"

namespace client {
namespace {

using core::ClientMessageLog;

Vector3 Add(const Vector3& a, const Vector3& b) {
    return Vector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
Vector3 Sub(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
float Length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Eye offsets of the camera requests (up is -z: the eye stands above).
const Vector3 kIslandEyeOffset(-30.0f, -25.0f, -48.0f);
// From this offset the eye is about 50.5 units from the object (the root of 23 squared plus 45
// squared), inside kNearAgent. Asking again for the same standing object therefore only turns the
// camera, as long as the camera has not moved away since.
const Vector3 kAgentEyeOffset(0.0f, -23.0f, -45.0f);
const Vector3 kEventEyeOffset(0.0f, -60.0f, -50.0f);
// Strictly nearer than this, CameraToAgent leaves the eye where it is; at exactly 100 it is placed
// anew.
constexpr float kNearAgent = 100.0f;
// The camera looks from here at the status page; from above at the map focus.
const Vector3 kStatusEye(-10.0f, 8.0f, -95.0f);
// A direction, not a point: with up at -z, +z looks straight down.
const Vector3 kLookDown(0.0f, 0.0f, 1.0f);
constexpr float kMapFocusHeight = 8.5f;

// True means refuse: the callers return false at once. The tag names the refused request in the
// log.
bool OutsideRun(const GameSession& session, const char* tag) {
    if (session.CurrentState() == kStateRun) {
        return false;
    }
    ClientMessageLog::Log(core::TheLog(), kLogNotInRunState, 0, "[%s]", tag);
    return true;
}

// Stops the follow; outside the square's detail view asks for it (true).
bool AskForSquareElsewhere(SessionViews& views, std::int32_t square) {
    // The old follow ends even when the square is already on screen, so a caller that wants a new
    // follow has to start it after this call.
    views.StopCameraFollow();
    if (views.Current() != kViewDetail || square != views.DetailSquare()) {
        // True tells the caller to leave its target in the detail view's Arrival values, because
        // the square it wants is not the one on screen.
        views.RequestViewChange(kViewDetail, square);
        return true;
    }
    return false;
}

}  // namespace

// Moves the camera at once when the island's square is on screen; otherwise the detail view is
// asked for and finds the island on arrival. True covers both cases, so the camera may not have
// moved yet.
bool SessionViews::CameraToIsland(std::int32_t index) {
    if (OutsideRun(session_, "CamToIsland")) {
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    Island* island = theatre != nullptr && index != -1 ? theatre->GetIsland(index) : nullptr;
    const std::int32_t square = SquareOfIsland(theatre, index);
    if (square == -1) {
        return false;
    }
    if (AskForSquareElsewhere(*this, square)) {
        Find<DetailView>()->Arrival().islandToFind = index;
        return true;
    }
    TheatrePosition position;
    island->GetTheatrePosition(&position);
    if (CameraController* camera = session_.Services().camera.get()) {
        camera->FollowIsland(*theatre, index);
    }
    if (DisplaySystem* display = TheDisplay()) {
        // LookAt takes an eye and a direction, hence the subtraction. A point at (0, 0, 0) gives
        // the eye (-30, -25, -48) and the direction (30, 25, 48).
        const Vector3 point = theatre->SquareToWorld(position, detailSquare_);
        const Vector3 eye = Add(point, kIslandEyeOffset);
        display->LookAt(eye, Sub(point, eye));
    }
    return true;
}

// Follows an object and brings it into sight. In the square on screen, a near object that stands
// still is only faced, a far one gets the eye placed beside it, and a moving one is tracked as
// well.
bool SessionViews::CameraToAgent(AgentId id) {
    if (OutsideRun(session_, "CamToAgent")) {
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    Agent* agent = theatre != nullptr && !id.IsNone() ? theatre->FindAgent(id) : nullptr;
    TheatrePosition position;
    // position is filled by the same call that is tested here. No theatre, no such object or no
    // position all leave the square at -1 and end the request.
    const std::int32_t square = agent != nullptr && agent->GetTheatrePosition(&position)
                                    ? theatre->SquareIndex(position.squareX, position.squareY)
                                    : -1;
    if (square == -1) {
        return false;
    }
    if (AskForSquareElsewhere(*this, square)) {
        Find<DetailView>()->Arrival().objectToFind = id;
        return true;
    }
    CameraController* camera = session_.Services().camera.get();
    if (camera != nullptr) {
        camera->FollowAgent(*theatre, id);
    }
    // An object without a motion counts as standing still.
    const bool moving = agent->Motion() != nullptr && agent->Motion()->GetStateFlag(0);
    if (DisplaySystem* display = TheDisplay()) {
        const Vector3 point = theatre->SquareToWorld(position, detailSquare_);
        platform::D3DXVECTOR3 eye;
        display->GetCameraPosition(eye);
        // A moving object this near gets no camera step here; the tracking at the end takes care
        // of it.
        if (Length(Sub(point, eye)) < kNearAgent) {
            if (!moving) {
                display->FaceCameraTowards(point, true);
                return true;
            }
        } else {
            const Vector3 placed = Add(point, kAgentEyeOffset);
            display->LookAt(placed, Sub(point, placed));
            if (!moving) {
                return true;
            }
        }
    } else if (!moving) {
        // Without a display a standing object needs nothing beyond the follow set above.
        return true;
    }
    // Only moving objects get this far, since every path for a standing one has returned.
    if (camera != nullptr) {
        camera->TrackAgent(*theatre, CameraController::kWatch, id, CameraController::kKeepLookFlags);
    }
    return true;
}

// Puts the eye exactly at a given position, looking at the point lookAt. Unlike the island and
// object requests it does not clear the follow.
bool SessionViews::CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) {
    if (OutsideRun(session_, "CamToPoint")) {
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    const std::int32_t square =
        theatre != nullptr ? theatre->SquareIndex(position.squareX, position.squareY) : -1;
    // detailSquare_ is -1 while no square is set, so without the last test an unknown square would
    // match it.
    if (current_ == kViewDetail && square == detailSquare_ && square != -1) {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetCameraPosition(Vector3(position.x, position.y, position.z));
            display->FaceCameraTowards(lookAt, false);
        }
        return true;
    }
    // Refusing while a change is pending also keeps this point from overwriting the stored camera
    // that the pending change may be waiting for.
    if (changePending_ || square == -1) {
        return false;
    }
    RequestViewChange(kViewDetail, square);
    DetailView& detail = *Find<DetailView>();
    // The detail view puts the camera back from these stored values on arrival.
    detail.Arrival().cameraRestore = true;
    detail.StoredCamera().eye = Vector3(position.x, position.y, position.z);
    detail.StoredCamera().lookAt = lookAt;
    return true;
}

// The counterpart of CameraToPoint: what it fills in can be handed back there later. On false both
// outputs keep their old values.
bool SessionViews::DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) const {
    const DisplaySystem* display = TheDisplay();
    const ClientTheatre* theatre = session_.Theatre();
    std::int32_t x = -1;
    std::int32_t y = -1;
    if (current_ != kViewDetail || display == nullptr || theatre == nullptr ||
        !theatre->SquareCoords(detailSquare_, x, y)) {
        return false;
    }
    platform::D3DXVECTOR3 eye;
    display->GetCameraPosition(eye);
    position = TheatrePosition{eye.x, eye.y, eye.z, x, y};
    // The display gives a direction, but callers get a point: an eye at (10, 20, -45) looking
    // along (0, 0, 1) gives (10, 20, -44).
    lookAt = Add(eye, display->GetCameraDirection());
    return true;
}

// Highlight and selection are set as soon as CameraToAgent accepts, even if the object's square is
// still only asked for.
bool SessionViews::GoToObject(AgentId id, bool select) {
    if (!CameraToAgent(id)) {
        return false;
    }
    // The object gone to stays highlighted in its square.
    Find<DetailView>()->Labels().highlighted = id;
    if (select) {
        session_.Services().pieMenu->SelectObject(id, PieManager::kReplace);
    }
    return true;
}

bool SessionViews::GoToIsland(std::int32_t index) {
    return CameraToIsland(index);
}

// Goes through a view request even when the event's square is already on screen, so the camera is
// set by the detail view's restore and not here.
bool SessionViews::GoToEvent(std::int32_t index) {
    if (OutsideRun(session_, "GoToEvent")) {
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    const RecentEvent* event = theatre != nullptr ? theatre->EventAt(index) : nullptr;
    if (event == nullptr) {
        return false;
    }
    const TheatrePosition position = event->position;
    const std::int32_t square = theatre->SquareIndex(position.squareX, position.squareY);
    if (square == -1) {
        return false;
    }
    RequestViewChange(kViewDetail, square);
    DetailView& detail = *Find<DetailView>();
    detail.Arrival().cameraRestore = true;
    // Converted with the event's own square, because detailSquare_ may still be another one. A
    // world point (5, 5, 0) puts the eye at (5, -55, -50).
    detail.StoredCamera().lookAt = theatre->SquareToWorld(position, square);
    detail.StoredCamera().eye = Add(detail.StoredCamera().lookAt, kEventEyeOffset);
    return true;
}

// Turns the camera without moving it or changing the view. The position is converted relative to
// the square on screen, and the result is the display's own answer.
bool SessionViews::FaceCameraAt(const TheatrePosition& position) {
    if (OutsideRun(session_, "FaceCamera")) {
        return false;
    }
    ClientTheatre* theatre = session_.Theatre();
    DisplaySystem* display = TheDisplay();
    if (theatre == nullptr || display == nullptr) {
        return false;
    }
    return display->FaceCameraTowards(theatre->SquareToWorld(position, detailSquare_), true);
}

void SessionViews::StopCameraFollow() {
    if (CameraController* camera = session_.Services().camera.get()) {
        camera->ClearFollow();
    }
}

void SessionViews::SetStatusCamera() {
    if (DisplaySystem* display = TheDisplay()) {
        display->LookAt(kStatusEye, kLookDown);
    }
}

// False changes nothing; it does not put an earlier camera back.
void SessionViews::LookAtMapFocus(bool look) {
    DisplaySystem* display = TheDisplay();
    if (!look || display == nullptr) {
        return;
    }
    const Vector3& focus = Find<EmpireView>()->MapFocus();
    // Up is -z, so subtracting raises the eye: a focus at z 0 is seen from z -8.5.
    display->LookAt(Vector3(focus.x, focus.y, focus.z - kMapFocusHeight), kLookDown);
}

}  // namespace client
