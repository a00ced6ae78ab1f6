/*
 * Lets the player pick a marker colour for five kinds of grid square and stores the picks in the
 * theatre's client database on Apply. Until then a pick lives in its row's chooser alone, so
 * reloading the choosers through Refresh is what discards it. The window is its own listener:
 * button clicks and window events end in Apply, Cancel or BringToFront. Without a theatre or
 * database it still opens and closes, but reads and writes no types.
 */
#include "client/windows/markers/MarkerTypesWindow.h"

#include <algorithm>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/UiTexts.h"
#include "client/windows/markers/MarkerWindowParts.h"
#include "client/world/ClientTheatre.h"

namespace client {
namespace {

struct RowSpec {
    std::int32_t text;
    // Shared by the label and its chooser, which keeps the two level.
    std::int32_t y;
    std::int32_t attitude;
};
// The attitudes do not follow the row order: row 2 sets attitude 4 and row 4 sets attitude 2, so a
// row index must go through this table before it reaches the database.
constexpr RowSpec kRowSpecs[MarkerTypesWindow::kRows] = {
    {606, 36, 0}, {607, 51, 1}, {608, 66, 4}, {609, 81, 3}, {610, 96, 2},
};
constexpr std::uint32_t kNothingSelected = 0xFFFFFFFFu;

}  // namespace

std::int32_t MarkerTypesWindow::RowAttitude(std::int32_t row) {
    return row >= 0 && row < kRows ? kRowSpecs[row].attitude : -1;
}

MarkerTypesWindow::MarkerTypesWindow(ClientTheatre* theatre) : InfoWindow(UiTextW(605)), theatre_(theatre) {
    const bool haveDatabase = theatre_ != nullptr && theatre_->Database() != nullptr;
    std::int32_t widest = 0;
    for (std::int32_t i = 0; i < kRows; ++i) {
        Row& row = rows_[static_cast<std::size_t>(i)];
        row.label = MakeMarkerLabel(UiText(kRowSpecs[i].text), 8, kRowSpecs[i].y);
        AddChild(row.label.get());
        widest = std::max(widest, row.label->GetTextWidth());
        row.chooser = MakeMarkerChooser(kRowSpecs[i].y);
        FillMarkerColours(*row.chooser, haveDatabase);
        AddChild(row.chooser.get());
    }
    // The labels start at x = 8, so a widest text of 90 gives a split of 114, which is 16 past the
    // end of that text.
    minimumSplit_ = widest + 24;
    apply_ = MakeMarkerPushButton(UiText(6));
    apply_->SetOffset(30, 125);
    apply_->AddListener(this);
    AddChild(apply_.get());
    cancel_ = MakeMarkerPushButton(UiText(3));
    cancel_->SetHorizontalAnchor(kAnchorFar);
    cancel_->SetOffset(20, 125);
    cancel_->AddListener(this);
    AddChild(cancel_.get());
    // Without this the window's own activation and close request would not reach the handlers
    // below.
    AddListener(this);
    Refresh();
}

MarkerTypesWindow::~MarkerTypesWindow() = default;

void MarkerTypesWindow::SetPosition(std::int32_t split, std::int32_t width, std::int32_t height) {
    // A split too narrow for the labels is raised and the total width grows with it: with a
    // minimum of 114, a split of 10 and a width of 130 give 244.
    const std::int32_t used = std::max(split, minimumSplit_);
    SetFrameSplit(used);
    SetSize(used + width, height);
}

void MarkerTypesWindow::Show(bool shown) {
    SetVisible(shown);
    Refresh();
}

void MarkerTypesWindow::Refresh() {
    ClientDatabase* database = theatre_ != nullptr ? theatre_->Database() : nullptr;
    if (database == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < kRows; ++i) {
        const std::int32_t type = database->GetAttitudeMarkerType(kRowSpecs[i].attitude);
        rows_[static_cast<std::size_t>(i)].chooser->SelectColour(ClientDatabase::MarkerTypeColour(type));
    }
}

void MarkerTypesWindow::BringToFront() {
    for (Row& row : rows_) {
        row.chooser->RaisePanel();
    }
    if (WidgetContainer* parent = GetParent()) {
        parent->BringToFront(this);
    }
}

bool MarkerTypesWindow::HoldsPointer() const {
    // An open panel counts while the window is visible, so one left open in a hidden window does
    // not claim the pointer.
    return InfoWindow::HoldsPointer() ||
           (IsVisible() &&
            std::any_of(rows_.begin(), rows_.end(), [](const Row& row) { return row.chooser->IsOpen(); }));
}

void MarkerTypesWindow::Apply() {
    if (ClientDatabase* database = theatre_ != nullptr ? theatre_->Database() : nullptr) {
        for (std::int32_t i = 0; i < kRows; ++i) {
            const std::uint32_t colour = rows_[static_cast<std::size_t>(i)].chooser->GetSelectedColour();
            const std::int32_t attitude = kRowSpecs[i].attitude;
            // A chooser whose panel is open shows no colour: its kind keeps its type.
            const std::int32_t type = colour == kNothingSelected ? database->GetAttitudeMarkerType(attitude)
                                                                 : ClientTheatre::FindMarkerColour(colour);
            database->SetAttitudeMarkerType(attitude, type);
        }
    }
    SetVisible(false);
    // Reselects the stored colours, also in a chooser that had none on show because its panel was
    // open.
    Refresh();
}

void MarkerTypesWindow::Cancel() {
    Refresh();
    SetVisible(false);
    Refresh();
}

void MarkerTypesWindow::OnButtonClicked(Button* button) {
    if (button == apply_.get()) {
        Apply();
    } else if (button == cancel_.get()) {
        Cancel();
    }
}

void MarkerTypesWindow::OnWindowActivated(Window*) {
    BringToFront();
}

void MarkerTypesWindow::OnWindowCloseRequested(Window*) {
    Cancel();
}

}  // namespace client
