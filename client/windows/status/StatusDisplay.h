#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/Button.h"
#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class CheckBox;
class EmpireWindow;
class Image;
class ScoresWindow;
class SessionWindow;
class StatusActions;
class TriStateCheckBox;
struct EmpireCounts;
struct ScoreFigures;
struct SessionFigures;

// A tab of the overlay's top bar: its lower left corner (the first 30
// columns below row 18) lets the pointer through to what lies under it.
class StatusTabButton final : public Button {
public:
    bool HitTest(std::int32_t x, std::int32_t y) override;
};

// The overlay fixed to the top right of the in-game screen: a top bar with
// the figure windows' buttons, the finder, the view buttons and two tabs, and
// a side bar with five filter boxes or a small tools panel. It owns the three
// figure windows (children of the component manager) and keeps their places,
// their visibility and the filter boxes in the settings store. The session
// polls the four click flags every frame.
class StatusDisplay final : public WidgetContainer,
                            public ButtonListener,
                            public WindowListener,
                            public CheckBoxListener,
                            public TriStateListener {
public:
    static constexpr std::int32_t kWidth = 336;
    static constexpr std::int32_t kHeight = 220;
    // In the Eighth House view only the top bar remains.
    static constexpr std::int32_t kTopBarHeight = 29;
    static constexpr std::int32_t kFilterBoxes = 5;
    static constexpr double kFlashSeconds = 2.5;

    // actions may be null (nothing is asked of the session then).
    explicit StatusDisplay(StatusActions* actions);
    ~StatusDisplay() override;

    // Binds the hot keys 'a', 'e' and 'h' while shown; the figure windows keep their own visibility.
    void SetShown(bool shown);
    // Every frame: the layout of the mode (0 to 5), the flash, the home button, the context flags.
    void SetMode(std::int32_t mode, bool interfaceHidden);
    // Passed to the figure window while it is visible.
    void UpdateScores(bool scoresValid, const ScoreFigures& figures, std::string_view aboveName,
                      std::string_view belowName);
    void UpdateEmpire(const EmpireCounts& counts);
    // The session window's requested action; -1 while it is hidden.
    std::int32_t UpdateSession(const SessionFigures& figures);
    // Each returns its click flag (view button, map tab, return tab, home button) and clears it.
    bool TakeButton1() { return Take(0); }
    bool TakeButton2() { return Take(1); }
    bool TakeButton3() { return Take(2); }
    bool TakeButton4() { return Take(3); }
    void ShowEmpireWindow();
    // Each figure window to the right screen edge at its first height.
    void ResetPositions();
    // Checked when the filter is off; no listener is told.
    void SetFilterButton(bool on);
    void FlashMessagesButton();
    // Filter box i gives bit i in state 1 and bit i + 5 in state 2.
    std::int32_t GetContextFlags() const;
    void SetContextFlags(std::int32_t flags);
    void LoadPositions();
    void SavePositions() const;

    // The help page of the figure window under the pointer: -11, -12, -10, or 0.
    std::int32_t GetHoveredHelpPage() const { return hoveredHelpPage_; }
    void SetHoveredHelpPage(std::int32_t page) { hoveredHelpPage_ = page; }
    StatusActions* Actions() const { return actions_; }
    // The pointer is over a bar of the shown overlay or over a figure window.
    bool HoldsPointer() const override;

    void OnButtonClicked(Button* button) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;
    void OnUnchecked(CheckBox* box) override;
    void OnChecked(CheckBox* box) override;
    void OnEnteredState2(TriStateCheckBox*) override {}
    void OnEnteredState1(TriStateCheckBox*) override {}
    void OnEnteredState0(TriStateCheckBox*) override {}

    // For tests and the display's checks.
    ScoresWindow* GetScoresWindow() const { return scoresWindow_.get(); }
    EmpireWindow* GetEmpireWindow() const { return empireWindow_.get(); }
    SessionWindow* GetSessionWindow() const { return sessionWindow_.get(); }
    Button* GetScoresButton() const { return scoresButton_.get(); }
    Button* GetSessionButton() const { return sessionButton_.get(); }
    Button* GetFinderButton() const { return finderButton_.get(); }
    Button* GetViewButton() const { return viewButton_.get(); }
    Button* GetMapTab() const { return mapTab_.get(); }
    Button* GetReturnTab() const { return returnTab_.get(); }
    Button* GetSettingsButton() const { return settingsButton_.get(); }
    Button* GetHomeButton() const { return homeButton_.get(); }
    Button* GetFocusButton() const { return focusButton_.get(); }
    Button* GetMarkerTypesButton() const { return markerTypesButton_.get(); }
    CheckBox* GetStatusFilterBox() const { return statusFilterBox_.get(); }
    CheckBox* GetPickFilterBox() const { return pickFilterBox_.get(); }
    CheckBox* GetMapFlagBox() const { return mapFlagBox_.get(); }
    TriStateCheckBox* GetFilterBox(std::size_t i) const { return filterBoxes_[i].get(); }
    WidgetContainer* GetFilterPanel() const { return filterPanel_.get(); }
    WidgetContainer* GetToolsPanel() const { return toolsPanel_.get(); }
    bool IsMapTabFlashing() const { return mapTabFlashing_; }

private:
    void BuildFigureWindows();
    void BindHotKeys(bool bind);
    bool Take(std::size_t flag);
    void ToggleVisible(Widget& window);
    // Shown and brought to the front.
    void Open(Widget& window);
    void SetMapTabFlashing(bool flashing);

    StatusActions* actions_;
    std::unique_ptr<WidgetContainer> topBar_;
    std::unique_ptr<WidgetContainer> sideBar_;
    std::unique_ptr<WidgetContainer> filterPanel_;
    std::unique_ptr<WidgetContainer> toolsPanel_;
    std::unique_ptr<Image> backgroundLeft_;
    std::unique_ptr<Image> backgroundTop1_;
    std::unique_ptr<Image> backgroundTop2_;
    std::unique_ptr<Image> backgroundRight_;
    std::unique_ptr<Image> filterBackground_;
    std::unique_ptr<Button> scoresButton_;
    std::unique_ptr<Button> sessionButton_;
    std::unique_ptr<Button> finderButton_;
    std::unique_ptr<Button> viewButton_;
    std::unique_ptr<StatusTabButton> mapTab_;
    std::unique_ptr<StatusTabButton> returnTab_;
    std::unique_ptr<Button> settingsButton_;
    std::unique_ptr<Button> homeButton_;
    std::array<std::unique_ptr<TriStateCheckBox>, kFilterBoxes> filterBoxes_;
    std::unique_ptr<Button> focusButton_;
    std::unique_ptr<CheckBox> statusFilterBox_;
    std::unique_ptr<CheckBox> pickFilterBox_;
    std::unique_ptr<Button> markerTypesButton_;
    std::unique_ptr<CheckBox> mapFlagBox_;
    std::unique_ptr<ScoresWindow> scoresWindow_;
    std::unique_ptr<EmpireWindow> empireWindow_;
    std::unique_ptr<SessionWindow> sessionWindow_;
    std::array<bool, 4> clickFlags_{};
    core::Stopwatch flashStopwatch_;
    bool mapTabFlashing_ = false;
    bool shown_ = true;
    std::int32_t hoveredHelpPage_ = 0;
};

}  // namespace client
