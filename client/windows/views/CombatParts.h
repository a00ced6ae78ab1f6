#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/windows/views/CombatTrend.h"

namespace client {

class AnsiText;
class Button;
class Image;

// The small 34 x 11 button that takes a new baseline of the score windows ("Clr ", "CLR "),
// its caption 4 pixels from its right edge, anchored from the window's right.
std::unique_ptr<Button> MakeClearButton(std::string_view caption, std::int32_t tipText);

// A combat manager panel's title strip with the toggle that opens and closes the panel.
class CombatPanelHeader final : public WidgetContainer, public ButtonListener {
public:
    explicit CombatPanelHeader(std::string_view title);
    ~CombatPanelHeader() override;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnButtonClicked(Button* button) override;
    // True once after the toggle was clicked.
    bool TakeClicked();
    Button& Toggle() const { return *toggle_; }

private:
    std::unique_ptr<Image> background_;
    std::unique_ptr<Button> toggle_;
    std::unique_ptr<AnsiText> shadow_;
    std::unique_ptr<AnsiText> title_;
    bool clicked_ = false;
};

// One status row: a label, a trend light and a bar split between the counts.
class CombatStatusCell final : public WidgetContainer {
public:
    explicit CombatStatusCell(std::string_view label);
    ~CombatStatusCell() override;

    // `now` in wall-clock seconds.
    void SetValues(std::int32_t first, std::int32_t last, std::int32_t middle, std::int64_t now);
    void SetLabelColumn(std::int32_t column);
    std::int32_t GetLabelColumn() const { return labelColumn_; }
    std::int32_t GetLabelWidth() const;
    void SetActive(bool active) { active_ = active; }
    bool IsActive() const { return active_; }
    void SetIncludeMiddle(bool include) { includeMiddle_ = include; }
    bool IncludesMiddle() const { return includeMiddle_; }
    void SetBarColours(std::uint32_t first, std::uint32_t middle, std::uint32_t last);
    const CombatTrend& Trend() const { return trend_; }
    // The bar as it is drawn now, inside the frame.
    CombatBar Bar() const;

    void Draw(ClipRect clip) override;

private:
    enum Light : std::size_t { kRisingLight, kFallingLight, kSteadyLight, kInactiveLight };

    CombatTrend trend_;
    std::int32_t labelColumn_ = 0;
    std::unique_ptr<AnsiText> label_;
    std::array<std::unique_ptr<Image>, 4> lights_;
    bool active_ = false;
    bool includeMiddle_ = true;
    std::uint32_t firstColour_ = 0xFF00FF00u;
    std::uint32_t lastColour_ = 0xFFFF0000u;
    std::uint32_t middleColour_ = 0xFFFFA800u;
};

}  // namespace client
