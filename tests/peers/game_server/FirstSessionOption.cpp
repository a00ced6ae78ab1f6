/*
 * Turns a session name into a choice and rewrites the set-up fields to match it, leaving them
 * alone for None.
 */
#include "tests/peers/game_server/FirstSessionOption.h"

namespace peers {
namespace {

constexpr std::uint8_t kFlagWelcome = 0x01;

}  // namespace

std::optional<FirstSession> FirstSessionNamed(const std::string& name) {
    if (name == "home") {
        return FirstSession::WithHome;
    }
    if (name == "no-home") {
        return FirstSession::WithoutHome;
    }
    return std::nullopt;
}

void ApplyFirstSession(FirstSession session, SetupFields& setup) {
    if (session == FirstSession::None) {
        return;
    }
    setup.sessionNumber = 1;
    // Adds the bit and keeps the flags already set, so the default 0x02 becomes 0x03.
    setup.flags = static_cast<std::uint8_t>(setup.flags | kFlagWelcome);
    setup.suppression = 0;
    if (session == FirstSession::WithoutHome) {
        setup.homeIsland = -1;
        setup.homeSquareX = -1;
        setup.homeSquareY = -1;
    }
}

}  // namespace peers
