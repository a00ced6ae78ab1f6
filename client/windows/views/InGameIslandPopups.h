#pragma once

#include "client/ingame/InGameWindow.h"

namespace client {

// The island pop-up and the island details window as session windows. The
// world makes and keeps them, as they hold its islands' notes, and the run
// state closes both as the game is left; this row answers the list for them:
// the pointer, and the pop-up closing off the status map.
class InGameIslandPopups final : public InGameWindow {
public:
    // The host is the session, which outlives the window.
    explicit InGameIslandPopups(InGameHost& host) : host_(host) {}

    void Create(InGameHost&) override {}
    void Destroy() override {}
    void Drop() override {}
    void OnViewSettled(ViewType view) override;
    bool HoldsPointer() const override;

private:
    InGameHost& host_;
};

}  // namespace client
