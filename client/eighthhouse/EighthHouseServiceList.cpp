/*
 * Stacks the service rows in a frame that grows with them and lets at most one be selected by a
 * click. The check boxes work the other way round: checked, set with SetChecked(1), is the resting
 * state and unchecked means selected. Rows that need a gate can be switched off together. The chat
 * and noticeboard rows carry count badges, whose blinking is advanced by Draw.
 */
#include "client/eighthhouse/EighthHouseServiceList.h"

#include <cmath>
#include <string>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kCaptionText = 393;
constexpr const char* kNoGateTip = "No gate available";
constexpr double kBlinkSeconds = 2.5;

}  // namespace

// The colour changed is that of the checked caption, because an unselected row is a checked one.
// The row's own tip comes back when it is available again.
void EighthHouseServiceRow::SetAvailable(bool available) {
    available_ = available;
    SetEnabled(available);
    SetCheckedCaptionColour(available ? kEhCyan : kEhDarkBlue);
    SetToolTipText(available ? std::string_view(tipText_) : std::string_view(kNoGateTip));
}

EighthHouseServiceList::EighthHouseServiceList(std::int32_t screenHeight)
    : frame_(std::make_unique<NinePieceFrame>()), caption_(MakeLabel(UiText(kCaptionText), 9, 3, kEhGreen)) {
    // Screens lower than 700 use a tighter layout: the first row starts at 26, and AddRow then
    // leaves no gap between rows.
    if (screenHeight < 700) {
        nextRowY_ = 26;
        compact_ = true;
    }
    SetPageFramePieces(*frame_);
    AddChild(frame_.get());
    AddChild(caption_.get());
    SetSize(158, 33);
}

EighthHouseServiceList::~EighthHouseServiceList() = default;

// Needs the frame to exist, which is why the constructor calls it only after the frame has been
// made.
void EighthHouseServiceList::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

// Places the row at nextRowY_, then moves that position on and resizes the list. In the compact
// layout rows land at 26, 73 and 120; after the third, nextRowY_ is 167 and the height 174. The
// result is true in every case.
bool EighthHouseServiceList::AddRow(std::string_view title, std::int32_t pageType, bool needsGate) {
    auto row = std::make_unique<EighthHouseServiceRow>(pageType, needsGate);
    {
        const SkinTexture skin(kEighthHousePageTexture);
        row->SetUncheckedImage(MakePicture(skin.Handle(), 0, 132, 146, 47, kEhDim));
        row->SetCheckedImage(MakePicture(skin.Handle(), 0, 82, 146, 47, kEhDim));
        row->SetUncheckedHoverImage(MakePicture(skin.Handle(), 0, 132, 146, 47, kEhWhite));
        row->SetCheckedHoverImage(MakePicture(skin.Handle(), 0, 182, 146, 47, kEhWhite));
    }
    row->SetSize(146, 47);
    row->SetOffset(8, nextRowY_);
    // Starts the row as not selected.
    row->SetChecked(1);
    row->SetCaption(std::string(title) + ":");
    row->SetCaptionPlacement(10, 0, kAnchorFar, kAnchorCentre);
    row->SetUncheckedCaptionColour(kEhPale);
    row->SetCheckedCaptionColour(kEhCyan);
    row->SetUncheckedHoverCaptionColour(kEhWhite);
    row->SetCheckedHoverCaptionColour(kEhWhite);
    row->AddListener(this);
    AddChild(row.get());
    // Has to come before nextRowY_ moves on, since the badge is placed relative to the row just
    // added. Only the first row of each of the two types gets a badge.
    if (pageType == kPageChatRooms && !chat_.image) {
        MakeBadge(chat_);
    } else if (pageType == kPageNoticeboard && !notice_.image) {
        MakeBadge(notice_);
    }
    nextRowY_ += compact_ ? 47 : 52;
    rows_.push_back(std::move(row));
    SetSize(GetWidth(), nextRowY_ + (compact_ ? 7 : 5));
    return true;
}

// Makes the badge hidden; it appears once SetCount is given a count above 0.
void EighthHouseServiceList::MakeBadge(Badge& badge) {
    {
        const SkinTexture skin(kEighthHousePageTexture);
        badge.image = MakePicture(skin.Handle(), 0, 234, 26, 22, kEhWhite);
    }
    badge.image->SetOffset(8, nextRowY_ + 25);
    badge.image->SetVisible(false);
    badge.text = MakeLabel("0", 12, nextRowY_ + 33, kEhWhite);
    badge.text->SetShadow(true);
    badge.text->SetVisible(false);
    AddChild(badge.image.get());
    AddChild(badge.text.get());
}

void EighthHouseServiceList::DeselectAll() {
    for (const auto& row : rows_) {
        if (row->IsSelected()) {
            row->SetChecked(1);
        }
    }
}

// Gives -1 when nothing is selected, which is no page type.
std::int32_t EighthHouseServiceList::SelectedType() const {
    for (const auto& row : rows_) {
        if (row->IsSelected()) {
            return row->PageType();
        }
    }
    return -1;
}

void EighthHouseServiceList::EnableGateRows(bool available) {
    for (const auto& row : rows_) {
        if (!row->NeedsGate()) {
            continue;
        }
        // A row that is about to be disabled is deselected first; otherwise SelectedType would go
        // on naming a service that cannot be used.
        if (!available && row->IsSelected()) {
            row->SetChecked(1);
        }
        row->SetAvailable(available);
    }
}

// A box that becomes unchecked has just been selected, so all others are set back to checked. This
// is what keeps the selection to a single row.
void EighthHouseServiceList::OnUnchecked(CheckBox* box) {
    for (const auto& row : rows_) {
        if (row.get() != box) {
            row->SetChecked(1);
        }
    }
}

void EighthHouseServiceList::SetChatCount(std::int32_t count) {
    SetCount(chat_, count);
}

void EighthHouseServiceList::SetNoticeCount(std::int32_t count) {
    SetCount(notice_, count);
}

void EighthHouseServiceList::SetCount(Badge& badge, std::int32_t count) {
    // There is no badge until a row of its type has been added; counts that come earlier are
    // dropped.
    if (!badge.image) {
        return;
    }
    if (count <= 0) {
        badge.image->SetVisible(false);
        badge.text->SetVisible(false);
        badge.blink.Stop();
        // Clears the timer and the stored count, so that the next count above 0 differs from it
        // and blinks again, even if it is the same number as before.
        badge.blink.Reset();
        badge.count = 0;
        return;
    }
    badge.text->SetText(std::to_string(count));
    badge.text->FitHeight();
    badge.image->SetVisible(true);
    badge.text->SetVisible(true);
    // Only a changed count starts the blinking; the same count sent again leaves the timer alone.
    if (count != badge.count) {
        badge.blink.Restart();
    }
    badge.count = count;
}

void EighthHouseServiceList::Blink(Badge& badge) {
    if (!badge.image || !badge.blink.IsRunning() || !badge.text->IsVisible()) {
        return;
    }
    const double seconds = badge.blink.Seconds();
    // The picture may be in a hidden phase when the time runs out, so it is shown for good before
    // the timer stops.
    if (seconds > kBlinkSeconds) {
        badge.image->SetVisible(true);
        badge.blink.Stop();
        return;
    }
    // Switches the picture every quarter second, beginning hidden: 0.1 s gives 0 and hides it, 0.3
    // s gives 1 and shows it, 0.6 s gives 2 and hides it again. The number stays visible
    // throughout.
    badge.image->SetVisible(static_cast<std::int64_t>(seconds * 4.0) % 2 == 1);
}

void EighthHouseServiceList::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // The badges are updated before the children are drawn, so that this frame already shows the
    // right phase.
    Blink(chat_);
    Blink(notice_);
    WidgetContainer::Draw(clip);
}

}  // namespace client
