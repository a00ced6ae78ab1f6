#pragma once

#include <cstdint>

// The error codes the stand-in server refuses with. Each is one of the codes
// the client has a text for (its table runs from 100 to 809); the English
// language file gives each used here its reason.
namespace peers::refusal {

inline constexpr std::int32_t kNotEnough = 500;     // the amounts or the cargo do not cover it
inline constexpr std::int32_t kUnknownOrder = 501;  // no such order for that object
inline constexpr std::int32_t kOutOfRange = 502;    // a value of the order is out of range
inline constexpr std::int32_t kNoSuchPlayer = 503;  // the order names no other player of the game
inline constexpr std::int32_t kNoSuchIsland = 504;  // the destination is no island of the world
inline constexpr std::int32_t kQueueFull = 505;     // the construction queue has no free place
inline constexpr std::int32_t kRoomClosed = 506;    // the chat room takes no newcomers
inline constexpr std::int32_t kNotNow = 520;        // refused by the server's rules of the moment

struct Refusal {
    std::int32_t code;
    const char* what;
};

// Every code above, for the checks that the client can say each one.
inline constexpr Refusal kAll[] = {
    {kNotEnough, "not enough"},        {kUnknownOrder, "unknown order"},
    {kOutOfRange, "out of range"},     {kNoSuchPlayer, "no such player"},
    {kNoSuchIsland, "no such island"}, {kQueueFull, "queue full"},
    {kRoomClosed, "room closed"},      {kNotNow, "not now"},
};

}  // namespace peers::refusal
