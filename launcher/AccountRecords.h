#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace launcher {

// The player's account as the account web service keeps it. Dialogs copy the
// logged-on record, fill what an action needs and pass the copy.
struct PlayerRecord {
    std::string cid;       // customer number, decimal
    std::string password;  // a new password in plain text (registerPlayer, setPlayerDetails)
    std::string hpw;       // HPW of the current password
    std::string name;
    std::string email;
    std::string address1;
    std::string address2;
    std::string address3;
    std::string postcode;
    std::string empirename;
    std::string nickname;
    std::string profile;
    std::string sku;
    std::string gid;  // the game of joinGame and leaveGame

    bool operator==(const PlayerRecord&) const = default;
};

// One game of the service's list.
struct GameRecord {
    static constexpr std::size_t kPointsPlaces = 10;

    std::string gid;
    std::string serverId;
    std::string starts;
    std::string duration;
    std::string ends;
    std::array<std::string, kPointsPlaces> pointsAwarded;
    std::string description;
    std::string pid;  // the player's number in this game
    std::string difficulty;
    bool visible = false;
    bool isJoined = false;
    bool isDefault = false;  // set by the launcher for the player's default game

    bool operator==(const GameRecord&) const = default;
};

}  // namespace launcher
