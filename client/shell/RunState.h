#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "client/shell/ChatLines.h"
#include "client/shell/GameSession.h"
#include "client/shell/NegotiationRecords.h"
#include "client/shell/RecordRoute.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionState.h"
#include "client/shell/StoredMessageMsg.h"
#include "client/world/PlayerListMsg.h"
#include "client/world/WorldRecordRows.h"
#include "core/RecordRows.h"

namespace client {

// State 4: the game proper. Enter, tick, idle and leave (RunState.cpp) and
// the dispatcher of the server's records with its small handlers
// (RunDispatch.cpp).
class RunState;

// A run-state record with a field out of range or a text without its end.
inline constexpr std::uint32_t kLogBadRunField = core::kLogBadRecordField;

// One row of the run state's table: a record the state handles itself, one
// of the world's rows (with, for some, the state's own part first), or a
// subsystem's row (core/RecordRows.h) with the step that gives it its host.
struct RunRoute {
    std::uint16_t type = 0;
    SizeRule size;
    bool (*handler)(RunState& state, const GameMessage& record) = nullptr;
    const WorldRecordRow* world = nullptr;
    void (*before)(RunState& state, const GameMessage& record) = nullptr;
    void (*after)(RunState& state, const GameMessage& record) = nullptr;
    const void* subsystemRow = nullptr;
    core::RecordOutcome (*subsystem)(GameSession& session, const void* row,
                                     std::span<const std::uint8_t> record) = nullptr;
};

using RunRouteTable = core::RouteTable<RunRoute>;

// The run state's table: its own rows, then each subsystem's.
RunRouteTable MakeRunRoutes(std::span<const WorldRecordRow> world);

class RunState final : public SessionState {
public:
    RunState() : SessionState("run") {}

    bool Enter(GameSession& session) override;
    bool Tick(GameSession& session) override;
    bool Leave(GameSession& session) override;
    bool OnMessage(GameSession& session, const GameMessage& record) override;
    bool HasIdle() const override { return true; }
    bool Input(GameSession& session, std::int32_t button) override;
    bool UIEvent(GameSession& session, std::int32_t command, std::int32_t value) override;
    bool Idle(GameSession& session) override;

    // The dispatcher's handlers; the table has checked each record's size.
    bool OnBadSize(const GameMessage& record);
    bool OnBadRecord(const GameMessage& record);
    bool OnStoredMessage(const StoredMessageMsg& stored);
    bool OnLost(const GameMessage& record);
    // Both chat forms.
    template <typename Chat>
    bool OnChat(const Chat& chat);
    bool OnViewChanged(const ViewChangedMsg& granted);
    bool OnViewRefused(const ViewRefusedMsg& refused);
    bool OnNotificationRefused(const NotificationRefusedMsg& refused);
    bool OnNotificationAccepted(const GameMessage& record);
    bool OnNoMessage(const NoMessageMsg& none);
    bool OnPrivacyRefused(const PrivacyRefusedMsg& refused);
    bool OnNameRefused(const NameRefusedMsg& refused);
    bool OnHomeIsland(const HomeIslandMsg& home);
    // Object-order replies: in view 6 the Eighth House window's first, else the pie menu's.
    template <typename Reply>
    bool OnOrderReply(const Reply& reply);
    // Island-order and island-flag replies, the pie menu's.
    template <typename Reply>
    bool OnIslandReply(const Reply& reply);
    // The removal from a square: the state's part, before the world's row.
    void OnSquareEmptied(const GameMessage& record);
    // A player's name, a WhoIs or a Find answer: the state's part, after the world's row.
    void OnPlayerNameAnswer(const GameMessage& record);
    bool OnListRefused(const GameMessage& record);
    bool OnPlayerList(const PlayerListMsg& list);
    bool OnFriendResult(const FriendResultMsg& result);
    bool OnDeliveryResult(const DeliveryResultMsg& result);
    bool OnUnserved(const GameMessage& record);
    bool OnStatusRecord(const StatusRecordMsg& record);
    bool OnServerValues(const ServerValuesMsg& values);
    bool OnWebVisibility(const WebVisibilityMsg& bits);
    bool OnAttemptReply(const AttemptReplyMsg& reply);
    bool OnEffectEvent(const EffectEventMsg& event);
    // A subsystem's record: its row's outcome.
    bool OnSubsystemRecord(const RunRoute& route, const GameMessage& record);
    // A world record: the state's part, then the world's row.
    bool OnWorldRecord(const RunRoute& route, const GameMessage& record);

    // Asks the server for a view (the pending flag keeps it to one at a time).
    bool RequestViewChange(std::int32_t view, std::int32_t value);
    // The status and waiting-count requests; they re-stamp the cadence.
    void SendPeriodicRequests();
    // Starts saving the local databases in the background; the tag starts
    // the console lines, which come when the save is done.
    bool SaveLocalDatabases(const char* tag);

    const RunValues& Values() const { return values_; }
    RunValues& Values() { return values_; }

private:
    void PrintRefusal(const char* format, std::int32_t code);
    GameSession& Session() { return *session_; }
    // The table over the session's world rows, made again when those change.
    const RunRouteTable& Routes();

    GameSession* session_ = nullptr;
    RunValues values_;
    RunRouteTable routes_;
    std::span<const WorldRecordRow> routedWorld_;
};

}  // namespace client
