#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace client {

// What the player finder asks of the session beyond the core face.
class FinderActions {
public:
    virtual ~FinderActions() = default;

    // Operation 0 friend, 1 remove, 3 ally, 5 ignore, 7 watch; false when it failed.
    virtual bool FriendOperation(std::int32_t operation, std::int32_t player) = 0;
    // A player's name (at most 47 characters) when known; otherwise asks the server for it.
    virtual std::optional<std::string> LookUpPlayerName(std::int32_t player) = 0;
};

}  // namespace client
