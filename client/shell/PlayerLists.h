#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace client {

class GameSession;
struct FriendResultMsg;
struct PlayerListMsg;

// The requests that wait for the server's answer; the run state's dispatcher clears them.
struct PendingRequests {
    bool nextMessagePending = false;
    bool listRequestPending = false;
    bool friendOperationPending = false;
    bool whoIsPending = false;
    std::int32_t whoIsPlayer = -1;
    bool findPending = false;
    std::string findText;
};

// The player lists the server keeps (friends, allies, ignored, watched and
// the players online), the friend operations and the stored messages: the
// requests and the answers printed on the console.
class PlayerLists {
public:
    explicit PlayerLists(GameSession& session) : session_(session) {}

    // False while one is pending or when it cannot be sent.
    bool RequestNextMessage();
    // Kinds 6, 7, 8 and 12 always go; the others one at a time.
    bool RequestList(std::int32_t kind);
    bool FriendOperation(std::int32_t operation, std::int32_t player);
    bool ShowPlayerLists(const PlayerListMsg& list);
    bool OnFriendOperationResult(const FriendResultMsg& result);
    void OnMessageDeliveryResult(std::int32_t code, std::int32_t player, std::u16string_view name);
    // The console line of one list; empty for the stored kinds.
    std::string FormatPlayerList(const PlayerListMsg& list) const;

    PendingRequests& Pending() { return pending_; }
    const PendingRequests& Pending() const { return pending_; }

private:
    void RefreshListViews();

    GameSession& session_;
    PendingRequests pending_;
};

}  // namespace client
