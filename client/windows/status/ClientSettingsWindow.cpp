/*
 * Lets the player view and change client options and choose how to be told about game events.
 * Refresh copies the session's masks and the options into shownMasks_ and shownOptions_, sets the
 * boxes from them and shows the window. While it is visible, SyncOptions carries option changes
 * made elsewhere into the boxes. Apply compares the boxes with that same snapshot, passes on the
 * differences and hides the window, whereas closing just hides it. Refresh therefore has to run
 * before the window is shown again, or the snapshot and boxes are stale.
 */
#include "client/windows/status/ClientSettingsWindow.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WindowPlacement.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"

namespace client {
namespace {

constexpr std::uint32_t kSectionColour = 0xFF00FF00u;
constexpr std::uint32_t kLabelColour = 0xFF00C6FFu;
// Event rows start one step below the headings at 141. Thirteen rows take y to 156 + 13 * 15 =
// 351, and the buttons at 351 + 14 = 365 with height 13 end at 378, just inside kHeight of 379, so
// another row needs a taller window.
constexpr std::int32_t kFirstRowY = 156;
constexpr std::int32_t kRowStep = 15;

// The options in their rows; the tip of the day is a setting, the rest the session's.
struct OptionRow {
    std::int32_t y;
    std::int32_t labelText;  // 0: the fixed label
    const char* label;
    std::int32_t tipText;  // 0: none
    std::optional<ClientOption> option;
};
// An entry's index is also its index in optionBoxes_ and shownOptions_. An entry left out would
// still compile as a zeroed row, and its empty option would make it act as a second tip of the day
// row.
const OptionRow kOptions[ClientSettingsWindow::kOptionCount] = {
    {51, 613, nullptr, 871, ClientOption::kChatLogging},
    {66, 614, nullptr, 872, std::nullopt},
    {81, 615, nullptr, 873, ClientOption::kVoice},
    {96, 616, nullptr, 874, ClientOption::kWindowed},
    {111, 0, "ALL enemy notify:", 875, ClientOption::kAllEnemyNotify},
    {126, 0, "Screen edge auto-scroll:", 0, ClientOption::kEdgeScroll},
};

// Column flags: 1 e-mail, 2 SMS, 4 queued message.
struct EventRowSpec {
    // Position of the event in a column's mask; the masks go by this number, not by the row's
    // place in the table.
    std::int32_t bit;
    std::int32_t columns;
    std::int32_t labelText;
    const char* phrase;
};
// Columns 5 is 1 + 4, an e-mail and a queued message box; the chat row's 4 gives the queued
// message box alone. Boxes a row does not offer stay null, so code walking them must test for
// that.
constexpr EventRowSpec kEvents[ClientSettingsWindow::kEventRows] = {
    {0, 4, 619, "a player sends me a chat message"},
    {1, 5, 620, "one of my vehicles is destroyed"},
    {2, 5, 621, "one of my buildings is destroyed"},
    {3, 5, 622, "one of my islands is taken over"},
    {4, 5, 623, "my home island taken over"},
    {5, 5, 624, "one of my vehicles is taken over"},
    {6, 5, 625, "one of my buildings is taken over"},
    {7, 5, 626, "I killed another player's vehicle"},
    {8, 5, 627, "I killed another player's building"},
    {9, 5, 628, "my empire was wiped out"},
    {10, 5, 629, "one of my objects is salvaged"},
    {11, 5, 630, "a natural event, such as asteroid strike, hits my empire"},
    {12, 5, 631, "another player attempts to access one of my gates and fails"},
};

// Per column: its flag, the box's distance from the right edge and its tool tip's opening.
struct ColumnSpec {
    std::int32_t flag;
    std::int32_t x;
    const char* tip;
};
// The order is that of the Column enum, which also indexes the masks and EventRow::boxes. The
// flags do not follow it: index 1 has flag 4 and index 2 has flag 2, so a flag cannot be computed
// from its index.
constexpr ColumnSpec kColumns[3] = {
    {1, 10, "Email me if "},
    {4, 55, "Queue me a message if "},
    {2, 100, "SMS my mobile phone if "},
};

std::unique_ptr<AnsiText> Label(std::string_view text, std::int32_t x, std::int32_t y, std::uint32_t colour,
                                std::int32_t horizontalAnchor = kAnchorNear) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(colour);
    label->SetHorizontalAnchor(horizontalAnchor);
    label->SetOffset(x, y);
    label->SetSize(label->GetTextWidth(), 12);
    return label;
}

std::unique_ptr<CheckBox> Box(std::int32_t x, std::int32_t y, std::string_view tip) {
    std::unique_ptr<CheckBox> box = OvlUIFactory::MakeChatCheckBox();
    box->SetHorizontalAnchor(kAnchorFar);
    box->SetOffset(x, y);
    if (!tip.empty()) {
        box->SetToolTipText(tip);
    }
    return box;
}

std::unique_ptr<Button> TextButton(std::int32_t text, std::int32_t x, std::int32_t y,
                                   ButtonListener* listener) {
    std::unique_ptr<Button> button =
        OvlUIFactory::MakePushButton(PushButtonStyle{.captions = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF094A87u}});
    button->SetCaptionW(UiTextW(text));
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetOffset(x, y);
    button->SetSize(64, 13);
    button->AddListener(listener);
    return button;
}

bool Ticked(const CheckBox& box) {
    return box.IsChecked() == 0;
}

void Tick(CheckBox& box, bool on) {
    box.SetChecked(on ? 0 : 1);
}

// At the right edge until the player moves it.
constexpr WindowPlacement kPlacement{.x = core::setting::kClientSettingsWindowXPos,
                                     .y = core::setting::kClientSettingsWindowYPos,
                                     .defaultX = DefaultPlace::FarEdge(),
                                     .defaultY = DefaultPlace::At(210)};

}  // namespace

ClientSettingsWindow::ClientSettingsWindow(ClientSettingsActions* actions)
    : InfoWindow(UiTextW(611)), actions_(actions) {
    labels_.push_back(Label(UiText(612), 8, 36, kSectionColour));
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptions[i];
        labels_.push_back(Label(row.label != nullptr ? std::string(row.label) : UiText(row.labelText), 14,
                                row.y, kLabelColour));
        optionBoxes_[i] = Box(10, row.y, row.tipText != 0 ? UiText(row.tipText) : std::string());
        parts_.push_back(optionBoxes_[i].get());
    }
    labels_.push_back(Label(UiText(617), 8, 141, kSectionColour));
    labels_.push_back(Label("SMS", 100, 141, 0xFF094A87u, kAnchorFar));
    // This pointer survives later growth of labels_, because the vector moves the unique_ptrs and
    // not the AnsiText objects they own.
    headings_[kSms] = labels_.back().get();
    labels_.push_back(Label("Msg", 55, 141, 0xFFFFA800u, kAnchorFar));
    headings_[kQueued] = labels_.back().get();
    labels_.push_back(Label(UiText(618), 10, 141, 0xFFFFA800u, kAnchorFar));
    headings_[kEmail] = labels_.back().get();
    std::int32_t y = kFirstRowY;
    for (std::size_t r = 0; r < kEventRows; ++r, y += kRowStep) {
        const EventRowSpec& spec = kEvents[r];
        rows_[r].label = Label(UiText(spec.labelText), 14, y, kLabelColour);
        parts_.push_back(rows_[r].label.get());
        for (std::size_t c = 0; c < 3; ++c) {
            if ((spec.columns & kColumns[c].flag) != 0) {
                // The phrase is joined, never a format: "%s" stays what it is.
                rows_[r].boxes[c] = Box(kColumns[c].x, y, std::string(kColumns[c].tip) + spec.phrase);
                parts_.push_back(rows_[r].boxes[c].get());
            }
        }
    }
    closeButton_ = TextButton(815, 8, y + 14, this);
    // Offsets count from the right edge: Close spans 8 to 72 with its width of 64, and Apply
    // starts at 64 + 8 = 72, directly to its left.
    applyButton_ = TextButton(948, closeButton_->GetWidth() + 8, y + 14, this);
    parts_.push_back(closeButton_.get());
    parts_.push_back(applyButton_.get());
    for (const auto& label : labels_) {
        parts_.push_back(label.get());
    }
    for (Widget* part : parts_) {
        AddChild(part);
    }
    AddListener(this);
    SyncOptions();
}

ClientSettingsWindow::~ClientSettingsWindow() = default;

// An empty option means the tip of the day, which counts as on when there is no settings store.
// The other options come from the session and read as off without actions_.
bool ClientSettingsWindow::ReadOption(std::size_t option) const {
    if (!kOptions[option].option) {
        const core::SettingsStore* settings = core::TheSettings();
        return settings == nullptr || settings->ReadLong(core::setting::kShowTipOfTheDay, 0, 1, 1) != 0;
    }
    return actions_ != nullptr && actions_->Option(*kOptions[option].option);
}

void ClientSettingsWindow::WriteOption(std::size_t option, bool on) {
    if (!kOptions[option].option) {
        if (const core::SettingsStore* settings = core::TheSettings()) {
            settings->WriteLong(core::setting::kShowTipOfTheDay, on ? 1 : 0);
        }
        return;
    }
    if (actions_ != nullptr) {
        actions_->SetOption(*kOptions[option].option, on);
    }
}

void ClientSettingsWindow::Refresh() {
    if (actions_ != nullptr) {
        // If the session has no masks to give, shownMasks_ keeps its previous value, zeros at
        // first, and the boxes show that.
        if (const std::optional<NotificationMasks> masks = actions_->CurrentMasks()) {
            shownMasks_ = *masks;
        }
    }
    for (std::size_t r = 0; r < kEventRows; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            if (CheckBox* box = rows_[r].boxes[c].get()) {
                // The event's bit is shifted down to position 0 and tested: a mask of 6, binary
                // 110, ticks the rows with bits 1 and 2 and clears the column's other boxes.
                Tick(*box, ((shownMasks_[c] >> kEvents[r].bit) & 1u) != 0);
            }
        }
    }
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        shownOptions_[i] = ReadOption(i);
        Tick(*optionBoxes_[i], shownOptions_[i]);
    }
    SetVisible(true);
}

void ClientSettingsWindow::SyncOptions() {
    if (!IsVisible()) {
        return;
    }
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const bool now = ReadOption(i);
        // The comparison is with the last value shown, not with the box, so a tick not yet applied
        // survives while the option itself stays the same. If the option did change, its new value
        // replaces the pending tick.
        if (now != shownOptions_[i]) {
            shownOptions_[i] = now;
            Tick(*optionBoxes_[i], now);
        }
    }
}

// Starts from zero, so an unticked box leaves its bit clear. Ticks in the rows with bits 1 and 3
// give 2 | 8 = 10 for that column.
NotificationMasks ClientSettingsWindow::MasksFromBoxes() const {
    NotificationMasks masks{};
    for (std::size_t r = 0; r < kEventRows; ++r) {
        for (std::size_t c = 0; c < 3; ++c) {
            const CheckBox* box = rows_[r].boxes[c].get();
            if (box != nullptr && Ticked(*box)) {
                masks[c] |= 1u << kEvents[r].bit;
            }
        }
    }
    // A column without boxes (SMS) keeps what was shown: it cannot be changed here.
    for (std::size_t c = 0; c < 3; ++c) {
        // Left at zero, such a column would look like a change to Apply, which would then send it
        // cleared.
        const bool hasBoxes = std::any_of(rows_.begin(), rows_.end(),
                                          [c](const EventRow& row) { return row.boxes[c] != nullptr; });
        if (!hasBoxes) {
            masks[c] = shownMasks_[c];
        }
    }
    return masks;
}

void ClientSettingsWindow::Apply() {
    const NotificationMasks masks = MasksFromBoxes();
    // The masks travel as one set, so a single changed box sends all three columns; the options
    // below are written one by one.
    if (masks != shownMasks_ && actions_ != nullptr) {
        actions_->SendNotificationMasks(masks);
    }
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const bool ticked = Ticked(*optionBoxes_[i]);
        if (ticked != shownOptions_[i]) {
            WriteOption(i, ticked);
        }
    }
    SetVisible(false);
}

void ClientSettingsWindow::LoadPosition() {
    const ComponentManager* manager = GetComponentManager();
    LoadPlacement(*this, kPlacement, manager != nullptr ? manager->GetWidth() : 0,
                  manager != nullptr ? manager->GetHeight() : 0);
}

void ClientSettingsWindow::SavePosition() const {
    SavePlacement(*this, kPlacement);
}

void ClientSettingsWindow::OnButtonClicked(Button* button) {
    if (button == applyButton_.get()) {
        Apply();
    } else if (button == closeButton_.get()) {
        // Edits that were not applied stay in the boxes until the next Refresh overwrites them.
        SetVisible(false);
    }
}

void ClientSettingsWindow::OnWindowActivated(Window*) {
    if (ComponentManager* manager = GetComponentManager()) {
        manager->QueueBringToFront(this);
    }
}

void ClientSettingsWindow::OnWindowCloseRequested(Window*) {
    SetVisible(false);
}

}  // namespace client
