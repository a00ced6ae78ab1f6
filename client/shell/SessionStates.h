#pragma once

// The session's seven states. State 0 is complete here; the others are the
// least that lets the client start and wait: each is its own class in its own
// file, and GameSession::ReplaceState puts the full state in its place.

#include <memory>

#include "client/shell/SessionState.h"

namespace client {

inline constexpr std::int32_t kStateNone = 0;
inline constexpr std::int32_t kStateLogon = 1;
inline constexpr std::int32_t kStateConnecting = 2;
inline constexpr std::int32_t kStateNegotiate = 3;
inline constexpr std::int32_t kStateRun = 4;
inline constexpr std::int32_t kStateQuit = 5;
inline constexpr std::int32_t kStateLogos = 6;
inline constexpr std::int32_t kStateCount = 7;
// The name of the table's end row.
inline constexpr const char* kEndOfTableName = "--eot--";

std::unique_ptr<SessionState> MakeNoGameState();
std::unique_ptr<SessionState> MakeLogonState();
std::unique_ptr<SessionState> MakeConnectingState();
std::unique_ptr<SessionState> MakeNegotiateState();
std::unique_ptr<SessionState> MakeRunState();
std::unique_ptr<SessionState> MakeQuitState();
std::unique_ptr<SessionState> MakeLogosState();
// The state of that number with its default handlers; null outside 0 to 6.
std::unique_ptr<SessionState> MakeDefaultState(std::int32_t state);

}  // namespace client
