/*
 * Builds one row of the room list and keeps its pictures, texts and join button in step with the
 * room's state. The constructor lays out the parts in a closed, "please wait" state; SetOpen() and
 * SetParticipantCount() then fill in what is known. Both the participant count and the selection
 * decide the tint of the pictures, so the count setter goes through SetSelected(), which has the
 * last word on colour.
 */
#include "client/eighthhouse/ChatRoomRow.h"

#include <cstdio>

#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiListeners.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

constexpr std::int32_t kPublicText = 505;
constexpr std::int32_t kClosedText = 506;
constexpr std::int32_t kOpenText = 531;
constexpr std::int32_t kJoinTip = 883;
constexpr const char* kPleaseWait = "Please wait";

}  // namespace

// For a public room the label holds the name, a space and the public text, while the join button's
// tip uses the bare name.
ChatRoomRow::ChatRoomRow(ButtonListener* listener, std::string_view name, std::int32_t room, bool isPublic)
    : nameText_(MakeLabel(isPublic ? std::string(name) + " " + UiText(kPublicText) : std::string(name), 4, 5,
                          kEhPale)),
      joinButton_(std::make_unique<Button>()),
      stateText_(MakeLabel(kPleaseWait, 25, 22, kEhCyan)),
      countText_(MakeLabel(kPleaseWait, 102, 22, kEhCyan)),
      room_(room) {
    const SkinTexture skin(kEighthHouseTexture);
    background_ = MakePicture(skin.Handle(), 0, 35, 178, 39, kEhWhite);
    openIcon_ = MakePicture(skin.Handle(), 227, 127, 13, 16, kEhWhite);
    openIcon_->SetOffset(8, 20);
    // Until SetOpen() is called the row looks closed: closed icon shown, open icon and join button
    // hidden.
    openIcon_->SetVisible(false);
    closedIcon_ = MakePicture(skin.Handle(), 241, 127, 13, 16, kEhWhite);
    closedIcon_->SetOffset(8, 20);
    peopleIcon_ = MakePicture(skin.Handle(), 136, 153, 13, 16, kEhWhite);
    peopleIcon_->SetOffset(85, 20);
    joinButton_->SetNormalImage(MakePicture(skin.Handle(), 214, 53, 20, 20, kEhDim));
    joinButton_->SetPressedImage(MakePicture(skin.Handle(), 214, 74, 20, 20, kEhWhite));
    joinButton_->SetHoverImage(MakePicture(skin.Handle(), 214, 32, 20, 20, kEhWhite));
    joinButton_->SetSize(20, 20);
    joinButton_->SetHorizontalAnchor(kAnchorFar);
    joinButton_->SetVerticalAnchor(kAnchorNear);
    joinButton_->SetOffset(1, 2);
    joinButton_->SetToolTipText(UiText(kJoinTip) + " " + std::string(name));
    joinButton_->SetVisible(false);
    // A null listener is accepted; the button then has nobody to report to from here.
    if (listener != nullptr) {
        joinButton_->AddListener(listener);
    }
    AddChild(background_.get());
    AddChild(openIcon_.get());
    AddChild(closedIcon_.get());
    AddChild(peopleIcon_.get());
    AddChild(nameText_.get());
    AddChild(stateText_.get());
    AddChild(countText_.get());
    AddChild(joinButton_.get());
}

ChatRoomRow::~ChatRoomRow() = default;

void ChatRoomRow::SetSize(std::int32_t width, std::int32_t height) {
    Widget::SetSize(width, height);
    background_->SetSize(width, height);
}

// Reads the label back, so a public room's name comes with the public suffix attached.
const std::string& ChatRoomRow::GetName() const {
    return nameText_->GetText();
}

void ChatRoomRow::SetParticipantCount(std::int32_t count) {
    participantCount_ = count;
    rowColour_ = count != 0 ? kOccupiedColour : kEmptyColour;
    // Applies the new row colour at once, yet leaves a selected row in the selection colour.
    SetSelected(selected_);
    char text[32];
    // Two 32-bit values take at most 11 characters each, so with the slash and the terminator 24
    // of the 32 bytes suffice.
    std::snprintf(text, sizeof text, "%-ld/%-ld", static_cast<long>(count), static_cast<long>(kRoomPlaces));
    SetFitted(*countText_, text, countText_->GetColour());
}

void ChatRoomRow::SetOpen(bool open, bool isCurrent) {
    openIcon_->SetVisible(open);
    closedIcon_->SetVisible(!open);
    SetFitted(*stateText_, UiText(open ? kOpenText : kClosedText), stateText_->GetColour());
    // The room the player is already in offers no join button, even when it is open.
    joinButton_->SetVisible(!isCurrent && open);
}

void ChatRoomRow::SetSelected(bool on) {
    selected_ = on;
    // Deselecting falls back to the colour last chosen by the count, so occupied rows turn green
    // again.
    const std::uint32_t colour = on ? kSelectedColour : rowColour_;
    for (Image* image : {background_.get(), openIcon_.get(), closedIcon_.get(), peopleIcon_.get()}) {
        image->SetColour(colour);
    }
}

}  // namespace client
