#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/ingame/ClientSettingsActions.h"
#include "client/ui/HelpPageIds.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/UiListeners.h"

namespace client {

class AnsiText;
class Button;
class CheckBox;

// Six client options and, per game event, whether the server tells the player
// by e-mail, a queued message or SMS. Apply sends or sets only what differs
// from what the window showed, then closes it. A box is ticked (on) in its
// state 0.
class ClientSettingsWindow final : public InfoWindow, public ButtonListener, public WindowListener {
public:
    static constexpr std::int32_t kHelpPage = helppage::kSettingsWindow;
    static constexpr std::int32_t kWidth = 280;
    static constexpr std::int32_t kHeight = 379;
    static constexpr std::size_t kOptionCount = 6;
    static constexpr std::size_t kEventRows = 13;
    // The columns of the masks: e-mail, queued message, SMS.
    enum Column : std::size_t { kEmail = 0, kQueued = 1, kSms = 2 };

    // Without actions the window shows and sends nothing of the session's.
    explicit ClientSettingsWindow(ClientSettingsActions* actions);
    ~ClientSettingsWindow() override;

    // Fills the window from the session and shows it.
    void Refresh();
    // While shown: an option changed elsewhere shows in its box.
    void SyncOptions();
    void LoadPosition();
    void SavePosition() const;

    // What tests look at: the box of an event row's column (null: none), a column's heading, an
    // option's box.
    CheckBox* EventBox(std::size_t row, Column column) const { return rows_[row].boxes[column].get(); }
    const AnsiText& ColumnHeading(Column column) const { return *headings_[column]; }
    CheckBox& OptionBox(std::size_t option) const { return *optionBoxes_[option]; }
    Button& ApplyButton() const { return *applyButton_; }
    Button& CloseButton() const { return *closeButton_; }

    void OnButtonClicked(Button* button) override;
    void OnWindowActivated(Window* window) override;
    void OnWindowCloseRequested(Window* window) override;

private:
    struct EventRow {
        std::unique_ptr<AnsiText> label;
        std::array<std::unique_ptr<CheckBox>, 3> boxes;
    };

    bool ReadOption(std::size_t option) const;
    void WriteOption(std::size_t option, bool on);
    NotificationMasks MasksFromBoxes() const;
    void Apply();

    ClientSettingsActions* actions_;
    NotificationMasks shownMasks_{};
    std::array<bool, kOptionCount> shownOptions_{};
    std::vector<std::unique_ptr<AnsiText>> labels_;
    std::array<AnsiText*, 3> headings_{};  // of the columns, among the labels
    std::array<EventRow, kEventRows> rows_;
    std::array<std::unique_ptr<CheckBox>, kOptionCount> optionBoxes_;
    std::unique_ptr<Button> applyButton_;
    std::unique_ptr<Button> closeButton_;
    std::vector<Widget*> parts_;
};

}  // namespace client
