#pragma once

// The window messages an external application sends the client over the
// external-application link: its registration and queries, and its requests
// for an island's, an object's, an own object's and a player's information.

#include <cstdint>

namespace client {

struct ExternalQueryMsg {
    static constexpr std::uint32_t kType = 0x8028;
};
struct ExternalIslandInfoMsg {
    static constexpr std::uint32_t kType = 0x802D;
};
struct ExternalObjectInfoMsg {
    static constexpr std::uint32_t kType = 0x802E;
};
struct ExternalOwnObjectInfoMsg {
    static constexpr std::uint32_t kType = 0x802F;
};
struct ExternalPlayerNameMsg {
    static constexpr std::uint32_t kType = 0x8030;
};

// Whether a window message is one of the link's (the range holds them all).
constexpr bool IsExternalAppMessage(std::uint32_t message) {
    return message >= ExternalQueryMsg::kType && message <= ExternalPlayerNameMsg::kType;
}

}  // namespace client
