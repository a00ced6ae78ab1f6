/*
 * Shows the session's figures in rows of label, count button and action button, laid out from one
 * table. Render writes the figures and decides which buttons can be used. A click on a row only
 * stores that row's code, which the next Render returns and clears, so the caller has to keep
 * rendering and act on the result. The combat button is the exception and calls StatusActions at
 * once.
 */
#include "client/windows/status/SessionWindow.h"

#include <cstdio>

#include "client/ingame/StatusActions.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/StatusDisplay.h"
#include "core/Helpers.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// One row's height in the window, the text numbers of its label and action button, and the code a
// click on it reports. Row i here describes rows_[i], so the order of the table matters.
struct RowSpec {
    std::int32_t y;
    std::int32_t label;
    std::int32_t action;
    std::int32_t code;
};
// In the order of SessionWindow's count rows.
constexpr RowSpec kRows[SessionWindow::kCountRows] = {
    {51, 593, 594, SessionWindow::kPlayersOnline}, {66, 595, 594, SessionWindow::kFriendsOnline},
    {81, 596, 594, SessionWindow::kAlliesOnline},  {96, 597, 637, SessionWindow::kFirstChat},
    {111, 638, 598, SessionWindow::kSecondChat},   {141, 600, 594, SessionWindow::kNextMessage},
};
// These indexes must follow the order of kRows; Render uses them to reach the rows that its loop
// over the first three does not cover.
constexpr std::size_t kFirstChatRow = 3;
constexpr std::size_t kSecondChatRow = 4;
constexpr std::size_t kMessagesRow = 5;
constexpr std::int32_t kCountX = 134;
constexpr std::int32_t kNone = 1210;

std::string Starred(std::int32_t id, std::int32_t value) {
    std::string text = UiText(id);
    core::ReplaceStarLong(text, value);
    return text;
}

}  // namespace

SessionWindow::SessionWindow(StatusDisplay& owner) : FigureWindow(owner, 590, kHelpPage) {
    gameLabel_ = MakeFigureText("", 8, 36, kAnchorNear);
    remaining_ = MakeFigureText("", 8, 36, kAnchorFar);
    timeLabel_ = MakeFigureText(UiText(599), 8, 126, kAnchorNear);
    sessionTime_ = MakeFigureText("", 8, 126, kAnchorFar);
    for (AnsiText* text : {gameLabel_.get(), remaining_.get(), timeLabel_.get(), sessionTime_.get()}) {
        AddChild(text);
    }
    for (std::size_t i = 0; i < kCountRows; ++i) {
        Row& row = rows_[i];
        row.label = MakeFigureText(UiText(kRows[i].label), 8, kRows[i].y, kAnchorNear);
        row.count = MakeFigureCountButton(kCountX, kRows[i].y + 1);
        row.action = MakeFigureActionButton(UiText(kRows[i].action), 8, kRows[i].y, kAnchorNear);
        for (Button* button : {row.count.get(), row.action.get()}) {
            button->AddListener(this);
        }
        AddChild(row.label.get());
        AddChild(row.count.get());
        AddChild(row.action.get());
    }
    combatButton_ = MakeFigureActionButton(UiText(560), 8, 2, kAnchorFar);
    combatButton_->SetToolTipTextW(UiTextW(877));
    combatButton_->AddListener(this);
    AddChild(combatButton_.get());
}

SessionWindow::~SessionWindow() = default;

// From 48 hours on, whole days are shown, rounded down: 71 hours give 71 / 24 = 2. From 2 to 47
// the hours themselves are shown, and 1, 0 or a negative number gives the fixed text 636.
std::string SessionWindow::RemainingText(std::int32_t hours) {
    if (hours > 47) {
        return Starred(592, hours / 24);
    }
    return hours > 1 ? Starred(635, hours) : UiText(636);
}

std::string SessionWindow::SessionTimeText(std::int32_t seconds) {
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t rest = 0;
    core::SecondsToHMS(seconds, hours, minutes, rest);
    // 3725 seconds read "1h:02m.05s". Three 32-bit numbers of up to 11 characters, five separators
    // and the terminator need 39 bytes, so the buffer holds them all.
    char text[48];
    std::snprintf(text, sizeof text, "%-ldh:%02ldm.%02lds", static_cast<long>(hours),
                  static_cast<long>(minutes), static_cast<long>(rest));
    return text;
}

void SessionWindow::SetRow(std::size_t row, const std::string& caption, bool usable) {
    Row& r = rows_[row];
    r.count->SetCaption(caption);
    r.count->SetEnabled(usable);
    r.action->SetVisible(usable);
}

std::int32_t SessionWindow::Render(const SessionFigures& figures) {
    SetFigureText(*gameLabel_, Starred(591, figures.gameFigure));
    SetFigureText(*remaining_, RemainingText(figures.remainingHours));
    const std::int32_t online[3] = {figures.playersOnline, figures.friendsOnline, figures.alliesOnline};
    for (std::size_t row = 0; row < 3; ++row) {
        SetRow(row, std::to_string(online[row]), online[row] > 0);
    }
    // The chat rows bypass SetRow's usual test of count > 0: whether they can be used depends on
    // the view and the gates, so a figure of 0 can still be clicked.
    rows_[kFirstChatRow].count->SetCaption(
        figures.firstChatFigure == -1 ? UiText(kNone) : std::to_string(figures.firstChatFigure));
    rows_[kSecondChatRow].count->SetCaption(std::to_string(figures.secondChatFigure));
    SetFigureText(*sessionTime_, SessionTimeText(figures.sessionSeconds));
    SetRow(kMessagesRow, std::to_string(figures.waitingMessages), figures.waitingMessages > 0);
    gatesOwned_ = figures.gatesOwned;
    // Ambassador chat is held through a gate, and never from the Eighth House view.
    const bool firstUsable = !figures.restrictedView && gatesOwned_;
    const bool secondUsable = !figures.restrictedView;
    rows_[kFirstChatRow].count->SetEnabled(firstUsable);
    rows_[kFirstChatRow].action->SetVisible(firstUsable);
    rows_[kSecondChatRow].count->SetEnabled(secondUsable);
    rows_[kSecondChatRow].action->SetVisible(secondUsable);
    // Read and cleared in one step, so a click is reported once. Of several clicks between two
    // renders only the last survives.
    const std::int32_t action = requestedAction_;
    requestedAction_ = kNoAction;
    return action;
}

void SessionWindow::OnButtonClicked(Button* button) {
    if (button == combatButton_.get()) {
        if (StatusActions* actions = Owner().Actions()) {
            actions->ToggleCombatManager();
        }
        return;
    }
    for (std::size_t i = 0; i < kCountRows; ++i) {
        // Both buttons of a row ask for the same thing, so either one stores the row's code.
        if (button == rows_[i].count.get() || button == rows_[i].action.get()) {
            requestedAction_ = kRows[i].code;
            return;
        }
    }
}

}  // namespace client
