#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "client/ingame/InGameWindow.h"
#include "client/windows/views/AdvancedStatusBar.h"

namespace client {

class ScoreDeltaWindow;

// The score delta window while the run state runs: made hidden, restored for
// the logged-on player, saved (with the last session's snapshot) at the end.
class InGameScoreDelta final : public InGameWindow {
public:
    InGameScoreDelta();
    ~InGameScoreDelta() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    bool HoldsPointer() const override;
    // F1 while it is shown.
    std::optional<std::int32_t> ContextHelpPage() const override;
    void OnStatusRecordTaken(std::span<const std::uint8_t> block) override { Update(block); }
    // Refreshes the rows while it is shown.
    void Step() override;

    // The session's new score block.
    void Update(std::span<const std::uint8_t> block);
    // Shows it, or brings it to the front when shown.
    void Show();
    bool IsShown() const;
    // Null outside the run state.
    ScoreDeltaWindow* Window() const { return window_.get(); }

private:
    std::unique_ptr<ScoreDeltaWindow> window_;
};

// The status page's frame while the run state runs; hidden outside the status page.
class InGameStatusBar final : public InGameWindow {
public:
    InGameStatusBar();
    ~InGameStatusBar() override;

    void Create(InGameHost& host) override;
    void Save() override;
    void Destroy() override;
    void Drop() override;
    // Hidden outside the status page.
    void OnViewChanged(ViewType view, ViewWindows windows) override;
    bool OnStatusPage(StatusPagePanels& page) override;

    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // The screen to lay the panels out on while no bar is made (the display's when never set).
    void SetScreen(std::int32_t width, std::int32_t availableHeight);
    // The bar's panel; outside the run state where it would lie on the screen.
    AdvancedStatusBar::Rect GetButtonRect(std::int32_t index) const;
    // Null outside the run state.
    AdvancedStatusBar* Bar() const { return bar_.get(); }

private:
    std::unique_ptr<AdvancedStatusBar> bar_;
    bool visible_ = false;
    std::int32_t screenWidth_ = 0;
    std::int32_t availableHeight_ = 0;
};

std::unique_ptr<InGameWindow> MakeInGameScoreDelta();
std::unique_ptr<InGameWindow> MakeInGameStatusBar();

}  // namespace client
