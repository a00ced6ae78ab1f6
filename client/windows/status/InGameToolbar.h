#pragma once

#include <cstdint>
#include <memory>

#include "client/ingame/InGameWindow.h"

namespace client {

class ToolbarWindow;

// The toolbar beside the chat strip as an in-game window: made at the bottom
// right, shown with the interface, and the place where the player's confirmed
// disconnect or exit reaches the session.
class InGameToolbar final : public InGameWindow {
public:
    InGameToolbar();
    ~InGameToolbar() override;

    void Create(InGameHost& host) override;
    // The bubble-help switch, which the toolbar's deletion writes too.
    void Save() override;
    void Destroy() override;
    void Drop() override;
    void ShowInGameUI(bool shown) override;
    void OnViewChanged(ViewType view, ViewWindows windows) override;
    bool HoldsPointer() const override;
    void Step() override;

    // The toolbar's questions; false without a toolbar.
    bool AskExit();
    bool AskDisconnect();
    // The online status the server confirmed (0 to 3).
    void ShowOnlineStatus(std::int32_t status);
    void OnOnlineStatus(std::int32_t status) override { ShowOnlineStatus(status); }
    std::optional<bool> BubbleHelpOn() const override;
    // Null outside the run state.
    ToolbarWindow* Window() const { return toolbar_.get(); }

private:
    InGameHost* host_ = nullptr;
    std::unique_ptr<ToolbarWindow> toolbar_;
};

std::unique_ptr<InGameWindow> MakeInGameToolbar();

}  // namespace client
