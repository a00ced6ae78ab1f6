/*
 * Lets the toolbar, finder, house and combat windows reach the game session through narrow
 * interfaces. Apart from two combat calls, the methods pass their arguments to one session
 * operation and hand its result back unchanged. Nothing is cached here, so an answer reflects the
 * session at the moment of the call.
 */
#include "client/shell/SessionWindowFaces.h"

#include "client/shell/GameSession.h"
#include "client/world/ClientTheatre.h"

namespace client {

std::int32_t SessionToolbarActions::OnlineStatus() const {
    return session_.OnlineStatus();
}

bool SessionToolbarActions::SetOnlineStatus(std::int32_t status) {
    return session_.SetOnlineStatus(status);
}

void SessionToolbarActions::RequestDisconnect() {
    session_.RequestDisconnect();
}

void SessionToolbarActions::RequestQuit() {
    session_.RequestQuit();
}

bool SessionFinderActions::FriendOperation(std::int32_t operation, std::int32_t player) {
    return session_.FriendOperation(operation, player);
}

std::optional<std::string> SessionFinderActions::LookUpPlayerName(std::int32_t player) {
    return session_.LookUpPlayerName(player);
}

bool SessionHouseActions::RequestWaitingCount() {
    return session_.RequestWaitingCount();
}

std::optional<std::string> SessionHouseActions::HelpText(std::int32_t id) const {
    return session_.HelpText(id);
}

// No separate object stands behind this: the session itself converts to InGameHost, so the
// reference is good for as long as the session lives.
InGameHost& SessionCombat::Core() {
    return session_;
}

SelectionSet* SessionCombat::Selection() {
    return session_.SelectionGroups();
}

bool SessionCombat::SelectionGroupCommand(std::int32_t command) {
    return session_.SelectionGroupCommand(command);
}

bool SessionCombat::DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) {
    return session_.DetailViewCameraPoint(position, lookAt);
}

bool SessionCombat::CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) {
    return session_.CameraToPoint(position, lookAt);
}

// Turns the coordinates into a square index and reports whether that square's flag is non-zero.
// Without a theatre the answer is false; the null test must stay first because both look-ups go
// through the pointer.
bool SessionCombat::SquareRequested(std::int32_t squareX, std::int32_t squareY) const {
    const ClientTheatre* theatre = session_.Theatre();
    return theatre != nullptr && theatre->SquareFlagByIndex(theatre->SquareIndex(squareX, squareY)) != 0;
}

bool SessionCombat::WorldLoaded(float& percent) const {
    return session_.WorldLoaded(percent);
}

}  // namespace client
