#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "client/windows/views/ScoreSnapshot.h"

namespace core {
class SettingsStore;
}

namespace client {

class AnsiText;
class Button;
class NinePieceFrame;

// The score delta window's page chooser: a drop-down button, the page's name,
// and a list of the four pages that lies on the desktop over everything.
class ScoreDeltaSelector final : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kPages = 4;

    ScoreDeltaSelector();
    ~ScoreDeltaSelector() override;

    void SetPage(std::int32_t page);
    std::int32_t GetPage() const { return page_; }
    void CloseList();
    bool ListShown() const;
    Button& DropDown() const { return *dropDown_; }
    Button& PageButton(std::int32_t page) const { return *pageButtons_.at(static_cast<std::size_t>(page)); }
    const AnsiText& PageName() const { return *name_; }
    const WidgetContainer& List() const { return *list_; }

    void Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                std::int32_t parentHeight) override;
    void OnButtonClicked(Button* button) override;

private:
    std::unique_ptr<Button> dropDown_;
    std::int32_t page_ = 0;
    std::unique_ptr<AnsiText> name_;
    std::unique_ptr<WidgetContainer> list_;
    std::unique_ptr<NinePieceFrame> listFrame_;
    std::array<std::unique_ptr<Button>, kPages> pageButtons_;
};

// How the player's figures changed since one of four snapshots: the session's
// start, the last session's end, and two taken by hand with the Clr button.
class ScoreDeltaWindow final : public InfoWindow, public ButtonListener, public WindowListener {
public:
    static constexpr std::int32_t kRows = 8;
    // The score block as the session keeps it: the figures and the byte that follows them.
    static constexpr std::size_t kBlockSize = PlayerFigures::kSize + 1;

    // Values are read and written through `settings`; null keeps nothing.
    explicit ScoreDeltaWindow(const core::SettingsStore* settings);
    ~ScoreDeltaWindow() override;

    // Frame split = the larger of the minimum split and the label column.
    void Place(std::int32_t minimumSplit, std::int32_t rightPart, std::int32_t height);
    // Restores snapshots 1-3 and the window's place and shown state.
    void LoadForPlayer(std::int32_t customer, std::int32_t player, std::int32_t server);
    // Stores the place; takes snapshot 1 when figures arrived this session.
    void SaveSettings();
    // New figures (a block shorter than the figures is taken as zeros), or a refresh of the rows.
    void Update(bool newFigures, std::span<const std::uint8_t> block);
    // A refresh with what the window holds (the run state's step while it is shown).
    void Refresh();

    bool FiguresReceived() const { return received_; }
    const ScoreSnapshot& Snapshot(std::int32_t kind) const {
        return snapshots_.at(static_cast<std::size_t>(kind));
    }
    ScoreDeltaSelector& Selector() const { return *selector_; }
    Button& ClearButton() const { return *clear_; }
    const AnsiText& RowLabel(std::int32_t row) const { return *labels_.at(static_cast<std::size_t>(row)); }
    const AnsiText& RowValue(std::int32_t row) const { return *values_.at(static_cast<std::size_t>(row)); }
    std::int32_t LabelColumn() const { return labelColumn_; }
    void BringToFront();
    using InfoWindow::BringToFront;

    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnButtonClicked(Button* button) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;

private:
    void Take(std::int32_t kind);
    void ShowDelta(std::int32_t row, std::int32_t a, std::int32_t b);
    void ShowNoData(std::int32_t row);
    void ShowText(std::int32_t row, const std::string& text, std::uint32_t colour);

    const core::SettingsStore* settings_;
    std::array<ScoreSnapshot, ScoreDeltaSelector::kPages> snapshots_{};
    std::array<std::unique_ptr<AnsiText>, kRows> labels_;
    std::array<std::unique_ptr<AnsiText>, kRows> values_;
    std::unique_ptr<Button> clear_;
    std::unique_ptr<ScoreDeltaSelector> selector_;
    bool received_ = false;
    std::array<std::uint8_t, kBlockSize> last_{};
    std::int32_t labelColumn_ = 0;
    bool lastUpdate_ = false;
    SnapshotOwner owner_;
};

}  // namespace client
