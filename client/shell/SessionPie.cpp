/*
 * Carries out the pie menu's requests by passing them to the session's views, camera controller,
 * display and key query. Nothing is cached: each call fetches the subsystem anew, so one that is
 * replaced or missing is noticed at once. A missing subsystem makes a query answer false and a
 * camera request do nothing, so the menu needs no checks of its own.
 */
#include "client/shell/SessionPie.h"

#include "client/display/DisplaySystem.h"
#include "client/ingame/StatusActions.h"
#include "client/shell/CameraController.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionServices.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/ClientTheatre.h"
#include "platform/window/WindowMessages.h"

namespace client {

InGameHost& SessionPie::Core() {
    return session_;
}

// The key query is an optional function; when none is set, no key counts as held.
bool SessionPie::KeyHeld(std::int32_t virtualKey) const {
    const auto& keyDown = session_.Services().keyDown;
    return keyDown && keyDown(virtualKey);
}

bool SessionPie::ControlHeld() const {
    return KeyHeld(platform::VK_CONTROL);
}

bool SessionPie::AltHeld() const {
    return KeyHeld(platform::VK_MENU);
}

// Without a display eye is left untouched, so a caller must look at the result before using it.
bool SessionPie::CameraPosition(Vector3& eye) const {
    const DisplaySystem* display = TheDisplay();
    if (display == nullptr) {
        return false;
    }
    platform::D3DXVECTOR3 position;
    display->GetCameraPosition(position);
    eye = Vector3(position.x, position.y, position.z);
    return true;
}

bool SessionPie::CameraToAgent(AgentId agent) {
    return session_.Views().CameraToAgent(agent);
}

void SessionPie::StopCameraFollow() {
    session_.Views().StopCameraFollow();
}

// The camera controller works on a theatre, so the request is dropped when either is absent. The
// next two methods keep the same rule.
void SessionPie::CameraFollowAgent(AgentId agent) {
    CameraController* camera = session_.Services().camera.get();
    if (camera != nullptr && session_.Theatre() != nullptr) {
        camera->FollowAgent(*session_.Theatre(), agent);
    }
}

void SessionPie::CameraFollowIsland(std::int32_t island) {
    CameraController* camera = session_.Services().camera.get();
    if (camera != nullptr && session_.Theatre() != nullptr) {
        camera->FollowIsland(*session_.Theatre(), island);
    }
}

void SessionPie::TrackAgent(std::int32_t mode, AgentId agent, std::int32_t flags) {
    CameraController* camera = session_.Services().camera.get();
    if (camera != nullptr && session_.Theatre() != nullptr) {
        camera->TrackAgent(*session_.Theatre(), mode, agent, flags);
    }
}

// Mode is written only when the answer is true. The no-follow mode is ruled out first, so an agent
// still recorded in the controller does not count as followed.
bool SessionPie::CameraFollows(AgentId agent, std::int32_t& mode) const {
    const CameraController* camera = session_.Services().camera.get();
    if (camera == nullptr || camera->Mode() == CameraController::kNoFollow ||
        camera->FollowedAgent() != agent) {
        return false;
    }
    mode = camera->Mode();
    return true;
}

bool SessionPie::CameraOrbits(AgentId agent, std::int32_t island) const {
    const CameraController* camera = session_.Services().camera.get();
    if (camera == nullptr) {
        return false;
    }
    // The island variant asks with no object.
    if (agent.IsNone()) {
        // A negative island is refused before the comparison, so it cannot match a focus that is
        // negative itself.
        return island >= 0 && camera->FocusIsland() == island;
    }
    return camera->FocusAgent() == agent;
}

// The dropped marker shows on the status map at once.
void SessionPie::EnableMarkerFilter() {
    if (StatusActions* actions = session_.StatusDisplayActions()) {
        actions->EnableStatusFilter();
    }
}

std::int32_t SessionPie::GetSpeedFactor() const {
    return session_.GetSpeedFactor();
}

// A level with no text becomes an empty string, because a null pointer cannot be turned into a
// std::string.
std::string SessionPie::LevelText(std::int32_t level) const {
    const char* text = GameSession::LevelText(level);
    return text != nullptr ? text : "";
}

}  // namespace client
