/*
 * Shows the current status as coloured text on a skin picture and opens a list of four buttons to
 * choose another. The kStatuses table supplies the texts and colours through StatusName and
 * StatusColour, and a status index is the same number in the table, the buttons and the request
 * callback. The list hangs on the component manager instead of this widget, so Layout has to move
 * it along by absolute position. A click on a status goes through OnButtonClicked to SetSelected
 * and then to the callback.
 */
#include "client/windows/status/OnlineStatusSelector.h"

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiTexts.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

struct Status {
    std::int32_t textId;
    std::uint32_t colour;
};
constexpr std::array<Status, OnlineStatusSelector::kStatusCount> kStatuses = {{
    {294, 0xFF00FF00u},
    {295, 0xFF00C6FFu},
    {296, 0xFFFFA800u},
    {297, 0xFFFF0000u},
}};

// The test is made on the signed value, because the casts to size_t that follow it would turn -1
// into a huge subscript.
bool ValidIndex(std::int32_t index) {
    return index >= 0 && index < OnlineStatusSelector::kStatusCount;
}

}  // namespace

std::string OnlineStatusSelector::StatusName(std::int32_t index) {
    return ValidIndex(index) ? UiText(kStatuses[static_cast<std::size_t>(index)].textId)
                             : std::string("Unknown");
}

std::uint32_t OnlineStatusSelector::StatusColour(std::int32_t index) {
    // Outside the table the text stays plain white.
    return ValidIndex(index) ? kStatuses[static_cast<std::size_t>(index)].colour : kWhite;
}

OnlineStatusSelector::OnlineStatusSelector(StatusRequest request) : request_(std::move(request)) {
    const SkinTexture skin(kOnlineStatusTexture);
    background_ = MakePicture(skin.Handle(), 22, 70, kWidth, kHeight, kWhite);
    AddChild(background_.get());

    dropButton_ = std::make_unique<Button>();
    // Normal and hover use the same picture at (2, 95) and differ only in tint, grey against
    // white; pressed takes the one at (2, 109).
    dropButton_->SetNormalImage(MakePicture(skin.Handle(), 2, 95, 13, 13, 0xFFD0D0D0u));
    dropButton_->SetPressedImage(MakePicture(skin.Handle(), 2, 109, 13, 13, kWhite));
    dropButton_->SetHoverImage(MakePicture(skin.Handle(), 2, 95, 13, 13, kWhite));
    dropButton_->SetSize(13, 13);
    dropButton_->SetHorizontalAnchor(kAnchorFar);
    dropButton_->SetVerticalAnchor(kAnchorFar);
    dropButton_->SetOffset(2, 2);
    dropButton_->SetToolTipText(UiText(851));
    dropButton_->AddListener(this);
    AddChild(dropButton_.get());

    title_ = std::make_unique<AnsiText>();
    title_->SetText(UiText(293));
    title_->SetColour(kWhite);
    title_->SetHorizontalAnchor(kAnchorCentre);
    title_->SetOffset(0, 5);
    title_->FitHeight();
    AddChild(title_.get());

    // No text is set here: the line gets its first status when SetSelected is called, although
    // selected_ already starts at 0.
    statusText_ = std::make_unique<AnsiText>();
    statusText_->SetOffset(5, 23);
    statusText_->SetSize(70, 14);
    statusText_->SetLayoutMode(2);
    statusText_->SetColour(kWhite);
    AddChild(statusText_.get());

    list_ = std::make_unique<WidgetContainer>();
    list_->SetSize(88, 56);
    list_->SetVisible(false);
    listFrame_ = std::make_unique<NinePieceFrame>();
    if (skin.Loaded()) {
        SetPieces(*listFrame_, skin.Handle(), kOnlineStatusListPieces, kWhite);
    }
    listFrame_->SetSize(88, 56);
    list_->AddChild(listFrame_.get());
    // Four rows of 14 fill the list's height of 56, the last one starting at 42. Each button is
    // stored under its status index, which is how OnButtonClicked finds the status again.
    for (std::int32_t i = 0; i < kStatusCount; ++i) {
        auto button = std::make_unique<Button>();
        button->SetOffset(0, 14 * i);
        button->SetSize(list_->GetWidth(), 14);
        button->SetCaption(StatusName(i));
        button->SetCaptionPlacement(2, 0, kAnchorNear, kAnchorNear);
        button->SetCaptionColour(StatusColour(i));
        button->SetPressedCaptionColour(0xFF094A87u);
        button->SetHoverCaptionColour(kWhite);
        button->AddListener(this);
        list_->AddChild(button.get());
        statusButtons_[static_cast<std::size_t>(i)] = std::move(button);
    }
    // The list is attached only here, so a manager must already exist when the selector is
    // constructed.
    if (ComponentManager* manager = GetComponentManager()) {
        manager->AddChild(list_.get());
    }
    SetSize(kWidth, kHeight);
}

OnlineStatusSelector::~OnlineStatusSelector() = default;

// The index is stored unchecked: 7 would show "Unknown" in white, and GetSelected would return 7.
void OnlineStatusSelector::SetSelected(std::int32_t index) {
    selected_ = index;
    statusText_->SetText(StatusName(index));
    statusText_->SetColour(StatusColour(index));
}

void OnlineStatusSelector::Layout(std::int32_t parentX, std::int32_t parentY, std::int32_t parentWidth,
                                  std::int32_t parentHeight) {
    WidgetContainer::Layout(parentX, parentY, parentWidth, parentHeight);
    // Placed after the base layout, so it uses the position that leaves: a selector at (100, 200)
    // has its list at (102, 235).
    list_->SetOffset(GetAbsoluteX() + 2, GetAbsoluteY() + 35);
}

void OnlineStatusSelector::OnButtonClicked(Button* button) {
    if (button == dropButton_.get()) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->QueueBringToFront(list_.get());
        }
        list_->SetVisible(!list_->IsVisible());
        return;
    }
    for (std::int32_t i = 0; i < kStatusCount; ++i) {
        if (button == statusButtons_[static_cast<std::size_t>(i)].get()) {
            // The new status is shown before the callback runs, so the callback already sees it in
            // GetSelected; the display does not wait for a reply.
            SetSelected(i);
            // Calling an empty std::function would throw, so a selector without a callback just
            // changes its display.
            if (request_) {
                request_(i);
            }
            list_->SetVisible(false);
            return;
        }
    }
}

}  // namespace client
