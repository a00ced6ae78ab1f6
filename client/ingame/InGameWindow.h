#pragma once

#include <cstdint>
#include <optional>

#include "client/ingame/ViewType.h"

namespace client {

class InGameHost;

// What a view does with the in-game interface's windows when it becomes current.
enum class ViewWindows {
    Show,
    Hide,
    Keep,  // left as they are
};

// One in-game window as the session's window list drives it: made when the
// run state begins, saved and destroyed when it ends, and asked in between.
// A window that exists only while the run state runs keeps its widget in a
// member and is absent outside it; every operation on an absent window does
// nothing.
class InGameWindow {
public:
    virtual ~InGameWindow() = default;

    // Makes the window and places it in the root; the host outlives the window.
    virtual void Create(InGameHost& host) = 0;
    // Keeps what the window stores between sessions (position, settings).
    virtual void Save() {}
    // Out of the root and deleted (after Save when the run state ends normally).
    virtual void Destroy() = 0;
    // The session ends inside the game: deleted unsaved, the root left alone.
    virtual void Drop() = 0;
    // Brought to the front of the root once every window is made.
    virtual void Raise() {}
    // "/toggleui": shown with the interface, or hidden with it.
    virtual void ShowInGameUI(bool /*shown*/) {}
    // The view changed; `windows` says what the new view does with the interface.
    virtual void OnViewChanged(ViewType /*view*/, ViewWindows /*windows*/) {}
    // True when the pointer, the focus or a drag is the window's: the world then gets none.
    virtual bool HoldsPointer() const { return false; }
    // Once per tick of the run state.
    virtual void Step() {}
    // A command key (the codes of the key table); true when the window took it.
    virtual bool HandleCommandKey(std::int32_t /*code*/, bool /*control*/, bool /*shift*/,
                                  bool /*firstPress*/) {
        return false;
    }
    // F1: the window's help page, or none when it has nothing to say now.
    virtual std::optional<std::int32_t> ContextHelpPage() const { return std::nullopt; }
};

}  // namespace client
