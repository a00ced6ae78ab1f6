#pragma once

#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class FirstSessionHost;
class FirstSessionWindow;

// The welcome at a player's first session as a session window. The views
// open it as the run state begins and close it when they move on; closing
// brings back the in-game interface as it was before. The window hides the
// others itself, runs its own frame and is not asked for the pointer.
class InGameFirstSession final : public InGameWindow {
public:
    InGameFirstSession();
    ~InGameFirstSession() override;

    void Create(InGameHost&) override {}
    // Closed before the other windows are saved: they are saved as the interface it brings back shows them.
    void Destroy() override { Close(); }
    void Drop() override;

    // In place of any welcome shown; the host outlives the window. uiShown:
    // whether the interface was shown before it.
    void Open(std::unique_ptr<FirstSessionWindow> window, FirstSessionHost& host, bool uiShown);
    void Close();
    FirstSessionWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<FirstSessionWindow> window_;
    FirstSessionHost* host_ = nullptr;
    bool uiShownBefore_ = true;
};

}  // namespace client
