#pragma once

#include <cstdint>

namespace client {

// What the toolbar asks of the session beyond the core face.
class ToolbarActions {
public:
    virtual ~ToolbarActions() = default;

    // The online status the server confirmed (0 to 3), and the player's choice of one.
    virtual std::int32_t OnlineStatus() const = 0;
    virtual bool SetOnlineStatus(std::int32_t status) = 0;
    // The player confirmed leaving the game, or the whole program.
    virtual void RequestDisconnect() = 0;
    virtual void RequestQuit() = 0;
};

}  // namespace client
