/*
 * Shows the player's counts beside those of the others in a table of six rows. The constructor
 * lays out the headers, labels and empty value texts once, and Render later replaces just the
 * numbers, so both must agree on the order of values_.
 */
#include "client/windows/status/EmpireWindow.h"

#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/UiTexts.h"

namespace client {
namespace {

constexpr std::int32_t kRowY[6] = {36, 51, 66, 81, 96, 111};
constexpr std::int32_t kFirstLabel = 584;

}  // namespace

EmpireWindow::EmpireWindow(StatusDisplay& owner) : FigureWindow(owner, 581, kHelpPage) {
    headers_[0] = MakeFigureText(UiText(582), 52, 21, kAnchorFar);
    headers_[1] = MakeFigureText(UiText(583), 10, 21, kAnchorFar);
    AddChild(headers_[0].get());
    AddChild(headers_[1].get());
    // Each value ends under the middle of its header.
    const std::int32_t c1 = headers_[0]->GetTextWidth() / 2 + 52;
    // With a header text 40 wide, the right edge of this column's values lies 40 / 2 + 10 = 30
    // from the window's right edge.
    const std::int32_t c2 = headers_[1]->GetTextWidth() / 2 + 10;
    std::size_t value = 0;
    for (std::size_t row = 0; row < labels_.size(); ++row) {
        const std::int32_t y = kRowY[row];
        labels_[row] =
            MakeFigureText(UiText(kFirstLabel + static_cast<std::int32_t>(row)), 8, y, kAnchorNear);
        AddChild(labels_[row].get());
        values_[value] = MakeFigureText("", c1, y, kAnchorFar);
        AddChild(values_[value++].get());
        // The last row has one value, hence 5 * 2 + 1 = 11 in kValues; it takes index 10, in the
        // left column.
        if (row + 1 < labels_.size()) {
            values_[value] = MakeFigureText("", c2, y, kAnchorFar);
            AddChild(values_[value++].get());
        }
    }
}

EmpireWindow::~EmpireWindow() = default;

// The order here is the row order of values_, own before others'; unownedIslands is skipped
// because it has no text.
void EmpireWindow::Render(const EmpireCounts& counts) {
    const std::int32_t shown[kValues] = {
        counts.ownIslands,   counts.otherIslands,   counts.ownVehicles,  counts.otherVehicles,
        counts.ownBuildings, counts.otherBuildings, counts.ownCounted,   counts.otherCounted,
        counts.ownRelics,    counts.otherRelics,    counts.otherNeutral,
    };
    for (std::size_t i = 0; i < kValues; ++i) {
        SetFigureText(*values_[i], std::to_string(shown[i]));
    }
}

}  // namespace client
