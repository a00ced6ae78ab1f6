#pragma once

// The player's status as the server reports it (the status record, web
// visibility, server values, the one-time attempt) and the effect events the
// server sends for things happening in the world.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "client/shell/RunRecords.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class GameSession;

// Log code of an effect event of a kind the client does not know.
inline constexpr std::uint32_t kLogUnknownEffect = 1030;

// Attempts the status page allows before it hides its button.
inline constexpr std::int32_t kMaxAttempts = 20;
// The result an exhausted attempt count shows.
inline constexpr std::int32_t kAttemptsExhaustedResult = 201;

// A count of players online in a group (friends, allies, watched) with its total.
struct Standing {
    std::int32_t position = 0;
    std::int32_t fieldSize = 0;
    std::int32_t previousPosition = -1;  // -1 until the first status record
};

// The player's status as the server reports it, kept for one connection.
struct StatusValues {
    std::int32_t onlinePlayers = 0;
    std::int32_t waitingMessages = 0;
    std::array<Standing, 3> standings{};
    std::array<std::int32_t, 2> serverValues{-1, 0};
    std::array<std::int32_t, 3> notificationMasks{};
    // An announced shutdown: the minutes left and the reason's error code (0 none).
    std::int32_t shutdownMinutes = 0;
    std::int32_t shutdownReason = 0;
    // Raised by impacts, decayed on every tick of the run state (0 to 4).
    float chatAlert = 0.0f;
    std::int32_t downtime = 0;
    std::int32_t sessionValue1 = 0;
    std::int32_t sessionValue2 = 0;
    bool scoreBlockReceived = false;
    bool noScore = false;
    bool blocked = false;
    bool statusBitsKnown = false;
    bool statusBit0 = false;
    bool statusBit1 = false;
    bool webVisible = false;
    // The server's notification settings arrived (the settings window needs them).
    bool setupReceived = false;
    std::int32_t attemptCount = 0;
    std::int32_t attemptResult = 0;
    bool attemptPending = false;
    bool attemptsExhausted = false;
};

void OnStatusRecord(GameSession& session, const StatusRecordMsg& record);
// `inRun`: the change is announced only in the game proper.
void OnWebVisibility(GameSession& session, const WebVisibilityMsg& bits, bool inRun);
void OnServerValues(GameSession& session, const ServerValuesMsg& values);
void OnAttemptReply(GameSession& session, std::int32_t result);
bool OnEffectEvent(GameSession& session, const EffectEventMsg& event);

bool SendStatusFlags(GameSession& session, bool bit0, bool bit1, bool webVisible);
bool SendNotificationMasks(GameSession& session, std::int32_t mask1, std::int32_t mask2, std::int32_t mask3);
// The status page's button: one request at a time.
bool SendOneTimeRequest(GameSession& session);

// A language text with its "*" marks replaced by the values in order.
std::string StarredText(std::int32_t id, std::initializer_list<std::int32_t> values);

void AnnounceOnlineChange(GameSession& session, std::int32_t count, std::int32_t online,
                          std::int32_t previous);
void AnnounceOnlineCount(GameSession& session, std::int32_t count, std::int32_t online, std::int32_t total);

// A position inside square (sx, sy) on the empire view's map.
platform::D3DXVECTOR3 MapPoint(const std::array<float, 12>& mapValues, float x, float y, float z,
                               std::int32_t sx, std::int32_t sy);

}  // namespace client
