/*
 * Supplies the behaviour of a view that overrides nothing, and helpers that turn an island or
 * object into its grid square or capture the display camera. The camera controller is fetched
 * through the session on each use and may be null; pointer input then counts as not handled.
 */
#include "client/shell/views/SessionView.h"

#include "client/display/DisplaySystem.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"

namespace client {

// No theatre, an index of -1 and an unknown island all give -1, so callers need a single test.
std::int32_t SquareOfIsland(const ClientTheatre* theatre, std::int32_t index) {
    const Island* island = theatre != nullptr && index != -1 ? theatre->GetIsland(index) : nullptr;
    return island != nullptr ? theatre->SquareIndex(island->SquareX(), island->SquareY()) : -1;
}

std::int32_t SquareOfObject(const ClientTheatre* theatre, AgentId id) {
    const Agent* agent = theatre != nullptr && !id.IsNone() ? theatre->FindAgent(id) : nullptr;
    return agent != nullptr ? theatre->SquareIndex(agent->SquareX(), agent->SquareY()) : -1;
}

SavedCamera CurrentCamera() {
    const DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return {};
    }
    platform::D3DXVECTOR3 eye;
    display->GetCameraPosition(eye);
    const platform::D3DXVECTOR3 direction = display->GetCameraDirection();
    // The display gives a direction, while restoring needs a point: an eye at (0, 0, -50) looking
    // along (0, 0, 1) gives the look-at point (0, 0, -49). The final true marks the camera as
    // usable.
    return {eye, Vector3(eye.x + direction.x, eye.y + direction.y, eye.z + direction.z),
            display->GetCameraUp(), true};
}

SessionView::SessionView(SessionViews& views, const Traits& traits) : views_(views), traits_(traits) {}

SessionView::~SessionView() = default;

GameSession& SessionView::Session() const {
    return views_.Session();
}

CameraController* SessionView::Camera() const {
    return Session().Services().camera.get();
}

void SessionView::Enter(std::int32_t, ViewType) {
    if (CameraController* camera = Camera()) {
        camera->SetCurrentSquare(-1);
    }
}

bool SessionView::Input(std::int32_t) {
    // Reached only by views that do not override Input; the click counts as not handled.
    return views_.AnswerBadView();
}

void SessionView::Idle(ClientTheatre&) {
    if (CameraController* camera = Camera()) {
        camera->ClearFollow();
    }
}

bool SessionView::PointerInput(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) {
    CameraController* camera = Camera();
    return camera != nullptr &&
           camera->HandleMouseDrag(traits_.type, dx, dy, wheel, buttons, Session().Theatre());
}

bool SessionView::PointerCaptured() const {
    const CameraController* camera = Camera();
    return camera != nullptr && camera->PointerCaptured();
}

}  // namespace client
