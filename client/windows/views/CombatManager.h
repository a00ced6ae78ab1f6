#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"
#include "client/windows/views/PlayerFigures.h"

namespace core {
class SettingsStore;
}

namespace client {

class AnsiText;
class Button;
class CheckBox;
class CombatPanelHeader;
class CombatStatusCell;

// What the combat manager reads of the world on each update.
struct CombatWorldView {
    bool detailView = false;
    // The detail view square's counts; null without a world.
    const std::array<std::int32_t, 13>* census = nullptr;
    std::int64_t now = 0;  // wall-clock seconds
};

// The fight window: panels that open and close under their headers. The
// status panel compares the detail view square's counts; the delta panel
// shows four of the player's figures against baselines the CLR buttons set.
class CombatManager final : public InfoWindow, public ButtonListener, public WindowListener {
public:
    enum Panel : std::int32_t { kGroupsPanel = 0, kBookmarksPanel = 1, kStatusPanel = 2, kDeltaPanel = 3 };
    static constexpr std::int32_t kPanels = 4;
    static constexpr std::int32_t kCells = 4;
    static constexpr std::int32_t kDeltaRows = 6;

    // Values through `settings`; null keeps nothing.
    CombatManager(const core::SettingsStore* settings, std::int32_t customer, std::int32_t player,
                  std::int32_t server);
    ~CombatManager() override;

    // A new game reads nothing per player: the next figures become the baselines.
    void LoadSettings(bool newGame);
    void SaveSettings();
    void SetFigures(std::span<const std::uint8_t> block);
    void Update(const CombatWorldView& world);
    void Relayout();

    bool PanelShown(Panel panel) const { return shown_[panel]; }
    CombatPanelHeader& Header(Panel panel) const { return *headers_[panel]; }
    CombatStatusCell& Cell(std::int32_t cell) const { return *cells_.at(static_cast<std::size_t>(cell)); }
    CheckBox& MiddleBox() const { return *middleBox_; }
    const AnsiText& DeltaValue(std::int32_t row) const {
        return *deltas_.at(static_cast<std::size_t>(row)).value;
    }
    Button& DeltaClear(std::int32_t row) const { return *deltas_.at(static_cast<std::size_t>(row)).clear; }
    std::int32_t SavedValue(std::int32_t row) const { return saved_.at(static_cast<std::size_t>(row)); }
    bool PointerInside() const { return pointerInside_; }
    const std::string& PlayerPrefix() const { return prefix_; }
    void BringToFront();
    using InfoWindow::BringToFront;

    void SetSize(std::int32_t width, std::int32_t height) override;
    bool OnMouseEnter(MouseEvent event) override;
    bool OnMouseLeave(MouseEvent event) override;
    void OnButtonClicked(Button* button) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;

private:
    struct DeltaRow {
        std::unique_ptr<AnsiText> label;
        std::unique_ptr<AnsiText> value;
        std::unique_ptr<Button> clear;
    };

    // The figure a delta row compares (rows 0-3).
    std::int32_t Figure(std::int32_t row) const;
    void SetText(AnsiText& text, const std::string& value);

    const core::SettingsStore* settings_;
    bool baselineFromNextFigures_ = false;
    std::string prefix_;
    std::int32_t width_ = 292;
    std::array<std::unique_ptr<CombatPanelHeader>, kPanels> headers_;
    std::array<bool, kPanels> shown_{true, true, true, true};
    std::unique_ptr<AnsiText> statusTitle_;
    std::unique_ptr<CheckBox> middleBox_;
    std::array<std::unique_ptr<CombatStatusCell>, kCells> cells_;
    std::array<DeltaRow, kDeltaRows> deltas_;
    std::array<std::int32_t, kDeltaRows> saved_{};
    PlayerFigures figures_;
    bool figuresKnown_ = false;
    bool pointerInside_ = false;
};

}  // namespace client
