/*
 * Shows four rows of standing figures, with the labels and required width fixed in the constructor
 * and the values replaced by each valid Render. Score and place share the first row, and the last
 * two rows name the neighbours in the ranking. The button's click goes straight to StatusActions,
 * if the owner has one.
 */
#include "client/windows/status/ScoresWindow.h"

#include <algorithm>

#include "client/ingame/StatusActions.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/UiTexts.h"
#include "client/windows/status/StatusDisplay.h"

namespace client {
namespace {

constexpr std::int32_t kRowY[4] = {36, 51, 66, 81};
constexpr std::int32_t kNoPlace = 546;
constexpr std::int32_t kFirstSuffix = 1767;  // "st"; then "nd", "rd", "th"
constexpr std::int32_t kOtherSuffix = 1770;

}  // namespace

std::int32_t OrdinalSuffixText(std::int64_t number) {
    // 112 leaves lastTwo at 12 and takes "th"; 22 passes the test, leaves last at 2 and gives 1767
    // + 2 - 1 = 1768, "nd".
    const std::int64_t magnitude = number < 0 ? -number : number;
    const std::int64_t lastTwo = magnitude % 100;
    if (lastTwo >= 11 && lastTwo <= 13) {
        return kOtherSuffix;
    }
    const std::int64_t last = magnitude % 10;
    return last >= 1 && last <= 3 ? kFirstSuffix + static_cast<std::int32_t>(last) - 1 : kOtherSuffix;
}

ScoresWindow::ScoresWindow(StatusDisplay& owner) : FigureWindow(owner, 540, kHelpPage) {
    requiredWidth_ = GetMinimumWidth();
    for (std::size_t row = 0; row < labels_.size(); ++row) {
        labels_[row] =
            MakeFigureText(UiText(541 + static_cast<std::int32_t>(row)), 8, kRowY[row], kAnchorNear);
        AddChild(labels_[row].get());
        requiredWidth_ = std::max(requiredWidth_, labels_[row]->GetTextWidth() + 24);
        values_[row] = MakeFigureText("", 8, kRowY[row], kAnchorFar);
        AddChild(values_[row].get());
    }
    // The neighbour rows hold player names of unknown length, so they stay on one line and are cut
    // at the width SetNeighbour sets.
    for (std::size_t row = 2; row < values_.size(); ++row) {
        values_[row]->SetLayoutMode(kLayoutOneLineCut);
    }
    deltaButton_ = MakeFigureActionButton(UiText(545), 8, 2, kAnchorFar);
    deltaButton_->AddListener(this);
    AddChild(deltaButton_.get());
}

ScoresWindow::~ScoresWindow() = default;

std::string ScoresWindow::PlaceText(std::int32_t place) {
    if (place == -1) {
        return UiText(kNoPlace);
    }
    // Widened before the addition, so the largest 32-bit place cannot overflow.
    const std::int64_t number = static_cast<std::int64_t>(place) + 1;
    return "(" + std::to_string(number) + UiText(OrdinalSuffixText(number)) + ")";
}

void ScoresWindow::Render(bool scoresValid, const ScoreFigures& figures, std::string_view aboveName,
                          std::string_view belowName) {
    if (!scoresValid) {
        return;
    }
    SetFigureText(*values_[0], std::to_string(figures.score) + " " + PlaceText(figures.place));
    SetFigureText(*values_[1], std::to_string(figures.highestScore));
    // In first place nobody is above: the block's number is not a player then.
    SetNeighbour(*values_[2], figures.place == 0 ? -1 : figures.playerAbove, aboveName);
    SetNeighbour(*values_[3], figures.playerBelow, belowName);
}

// Id 12 with the name "Ares" gives "12: Ares". An id of -1 drops only the number; the name is
// still shown, so the caller passes an empty one for a blank row.
void ScoresWindow::SetNeighbour(AnsiText& value, std::int32_t id, std::string_view name) {
    std::string text = id != -1 ? std::to_string(id) + ": " : std::string();
    text += name;
    if (value.GetText() != text) {
        value.SetText(text);
    }
    // Measured after the text is set, since the width follows the new text up to kNameWidth.
    value.SetSize(std::min(value.GetTextWidth(), kNameWidth), 12);
}

void ScoresWindow::OnButtonClicked(Button* button) {
    if (button == deltaButton_.get()) {
        if (StatusActions* actions = Owner().Actions()) {
            actions->ShowScoreDeltaWindow();
        }
    }
}

}  // namespace client
