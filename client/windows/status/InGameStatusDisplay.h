#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "client/ingame/InGameWindow.h"

namespace client {

class StatusDisplay;

// The status overlay as an in-game window: made hidden at the top right,
// shown with the interface and by the views that show it, its places loaded
// when made and saved when the run state ends.
class InGameStatusDisplay final : public InGameWindow {
public:
    InGameStatusDisplay();
    ~InGameStatusDisplay() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    void ShowInGameUI(bool shown) override;
    void OnViewChanged(ViewType view, ViewWindows windows) override;
    bool HoldsPointer() const override;
    std::optional<std::int32_t> ContextHelpPage() const override;
    // The layout of the view shown, before the other windows step.
    void OnViewDrawn() override;
    // Shows the session's figures in the overlay's figure windows and answers the player's
    // requests since the last frame: the session window's at once, the view buttons' in the
    // figures.
    void OnStatusFigures(StatusFigures& figures) override;
    // The messages button flashes the same for every kind of event.
    void OnEventNotice() override;
    void OnResetPositions() override;

    // Null outside the run state.
    StatusDisplay* Display() const { return display_.get(); }

private:
    // The Eighth House view keeps only the top bar.
    void FitToView(ViewType view);

    bool interfaceHidden_ = false;
    std::unique_ptr<StatusDisplay> display_;
};

std::unique_ptr<InGameWindow> MakeInGameStatusDisplay();

}  // namespace client
