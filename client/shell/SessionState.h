#pragma once

#include <cstdint>
#include <string>

namespace client {

class GameMessage;
class GameSession;

// One row of the session's state table: a name and its seven handlers. The
// defaults are the table's "does nothing" entries: enter, tick and leave
// answer true, a record is ignored (logged 0x401), the input handler answers
// true, there is no idle handler and interface events are not used. Each
// state overrides what its row names.
class SessionState {
public:
    explicit SessionState(std::string name) : name_(std::move(name)) {}
    virtual ~SessionState() = default;
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    const std::string& Name() const { return name_; }

    // False: not ready; the tick of that frame is skipped.
    virtual bool Enter(GameSession&) { return true; }
    virtual bool Tick(GameSession&) { return true; }
    virtual bool Leave(GameSession&) { return true; }
    // True when the state handled the record's type.
    virtual bool OnMessage(GameSession& session, const GameMessage& record);
    // Mouse button 0 left, 1 right, 2 middle, 3 fourth.
    virtual bool Input(GameSession&, std::int32_t) { return true; }
    virtual bool HasIdle() const { return false; }
    virtual bool Idle(GameSession&) { return true; }
    // True when the event was used.
    virtual bool UIEvent(GameSession&, std::int32_t, std::int32_t) { return false; }

private:
    std::string name_;
};

}  // namespace client
