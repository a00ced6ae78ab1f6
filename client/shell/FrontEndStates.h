#pragma once

// What the front-end states (logos, log-on, connecting, negotiate, quit) share
// and what their tests look at.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/shell/RecordRoute.h"

namespace client {

class GameSession;
class FrontEnd;
class TitleWindow;

namespace frontend {

inline constexpr std::uint32_t kStatusColour = 0xFF00C6FFu;
inline constexpr std::uint32_t kWarningColour = 0xFFFFA800u;

// The session's front end and its title window (null without them).
FrontEnd* Front(GameSession& session);
TitleWindow* Title(GameSession& session);

// A logo's grey level (alpha, red, green and blue alike) t seconds into it.
std::uint32_t LogoGrey(double seconds);
// The help page that explains a connection failure.
std::int32_t ConnectionHelpPage(std::int32_t reason);
// Every occurrence of `key` replaced.
std::string Replaced(std::string text, std::string_view key, std::string_view value);
// The language text with its first "*" replaced by the number.
std::string StarText(std::int32_t textId, std::int32_t value);
// "Disconnected at hh:mm:ss. Session length was 1h:02m.05s" and the rule below it.
std::string SessionEndLines(std::int64_t seconds, std::int32_t hour, std::int32_t minute,
                            std::int32_t second);

// The types and size rules of the quit state's table.
std::vector<RouteRule> QuitRouteRules();

// Negotiation reason code of a failed connect request.
inline constexpr std::int32_t kNegotiationFailed = -46;
// Reason code of a countdown that ran out.
inline constexpr std::int32_t kConnectTimedOut = -45;
// How often a connect request is sent again after SendFailedMsg.
inline constexpr std::int32_t kConnectResends = 3;
inline constexpr std::int32_t kCountdownSeconds = 30;

}  // namespace frontend
}  // namespace client
