#pragma once

#include <cstdint>
#include <string_view>

#include "client/world/WorldTypes.h"

namespace client {

class ChatHost;
class ConferenceManager;
class InGameWindow;

// The in-game chat window and its conferences as the session and the console
// reach them. The program's is the real window
// (client/windows/chat/InGameChat.h); a test may put its own in place.
class ChatWindowSeam {
public:
    virtual ~ChatWindowSeam() = default;
    virtual bool Exists() const = 0;
    virtual void FocusInput() = 0;
    // Whether the player sees the window: a hidden input line must not take the keys.
    virtual bool IsShown() const { return Exists(); }
    virtual void SetInputText(std::string_view text) = 0;

    // The window as the session's window list drives it; null: a stand-in without one.
    virtual InGameWindow* AsWindow() { return nullptr; }
    // The session's face, handed over before the window is made.
    virtual void AttachHost(ChatHost*) {}
    // A data line of a kind, and a player line of a conversation channel.
    virtual void AddLine(std::u16string_view, AgentId, std::int32_t /*island*/, std::int32_t /*kind*/) {}
    virtual void AddConversationLine(std::u16string_view, std::uint32_t /*flags*/, AgentId,
                                     std::int32_t /*island*/, std::int32_t /*channel*/) {}
    virtual void SetTargetPlayer(std::int32_t) {}
    virtual void RefreshPlayerEntry(std::int32_t) {}
    virtual void RefreshPlayerPanel() {}
    // The session's alert level, once a tick.
    virtual void SetAlertLevel(float) {}
    // What the line under the pointer refers to: none {-1, -1} and -1.
    virtual AgentId GetPointedObject() const { return AgentId{-1, -1}; }
    virtual std::int32_t GetPointedIsland() const { return -1; }
    // The session's conferences: made anew at each game set-up, gone when the run state ends.
    virtual void ResetConferences(std::int32_t /*ownPlayer*/) {}
    virtual void DeleteConferences() {}
    virtual ConferenceManager* Conferences() { return nullptr; }
};

}  // namespace client
