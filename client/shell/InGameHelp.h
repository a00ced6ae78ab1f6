#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class HelpSeam;

// The session's help windows as one in-game window: the help window and the
// tip of the day live as long as the session, the tutorial while the game
// runs. The help component makes and keeps them; this row tells it when the
// run state begins and ends, raises the help and tip windows above the others
// and asks whether any of them holds the pointer.
class InGameHelp final : public InGameWindow {
public:
    // The session's help slot, read at each call (the help may be replaced).
    explicit InGameHelp(const std::unique_ptr<HelpSeam>& help) : help_(help) {}

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    // The session's help component deletes its windows itself.
    void Drop() override {}
    void Raise() override;
    bool HoldsPointer() const override;
    void Step() override;

private:
    const std::unique_ptr<HelpSeam>& help_;
};

}  // namespace client
