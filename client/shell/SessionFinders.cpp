// What the session does for the object and player finders.
#include "client/shell/GameSession.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/SessionPie.h"
#include "client/shell/views/SessionViews.h"
#include "client/world/ClientTheatre.h"

namespace client {

bool GameSession::GoToIsland(std::int32_t island) {
    return views_->GoToIsland(island);
}

bool GameSession::ShowIslandDetails(std::int32_t island) {
    ClientTheatre* theatre = Theatre();
    return theatre != nullptr && theatre->ShowIslandDetails(island);
}

bool GameSession::FriendOperation(std::int32_t operation, std::int32_t player) {
    return lists_->FriendOperation(operation, player);
}

std::optional<std::string> GameSession::LookUpPlayerName(std::int32_t player) {
    ClientTheatre* theatre = Theatre();
    if (theatre == nullptr) {
        return std::nullopt;
    }
    char name[48] = "";
    if (theatre->GetPlayerName(player, name, sizeof name)) {
        return std::string(name);
    }
    // Unknown: the world asks the server once, and the answer reaches the finder as a name record.
    if (player >= 1) {
        char shown[64];
        theatre->GetPlayerDisplayName(player, shown, sizeof shown);
    }
    return std::nullopt;
}

}  // namespace client
