/*
 * Shows an amount as a bar and a text and lets the user change it by holding an arrow. Mouse
 * events only tell arrows_ which arrow is held; the amount moves in Draw(), through
 * arrows_.Step(), so a hidden panel does not advance. amount_ and maximum_ are the shared state
 * behind bar and text, and the setters rewrite the texts whenever they change them.
 */
#include "client/eighthhouse/EighthHouseLayoutPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "core/TextEdit.h"

namespace client {
namespace {

constexpr std::int32_t kFirstMaximumText = 471;
constexpr std::int32_t kSecondMaximumText = 474;
constexpr std::int32_t kAmountText = 472;
constexpr float kTonsPerSecond = 4.0f;

std::string StarText(std::int32_t id, float value) {
    // Works on a copy, since the replacement edits the string in place.
    std::string text = UiText(id);
    core::ReplaceStarFloat(text, value, 2);
    return text;
}

}  // namespace

// The maximum is stored here, but its text stays empty until SetMaximum() is called.
EighthHouseLayoutPanel::EighthHouseLayoutPanel(std::int32_t resourceType, float maximum)
    : arrows_(kTonsPerSecond),
      maximum_(maximum),
      resourceType_(resourceType),
      maximumText_(MakeLabel("", 0, 4, kEhCyan)),
      amountText_(MakeLabel("", 0, 4, kEhCyan)) {
    maximumText_->SetHorizontalAnchor(kAnchorCentre);
    amountText_->SetHorizontalAnchor(kAnchorCentre);
    amountText_->SetVerticalAnchor(kAnchorFar);
    {
        const SkinTexture skin(kEighthHouseTexture);
        background_ = MakePicture(skin.Handle(), 0, 198, 220, 53, kEhWhite);
        increaseArrow_ = MakePicture(skin.Handle(), 219, 15, 18, 15, kEhDarkBlue);
        increaseArrow_->SetHorizontalAnchor(kAnchorFar);
        increaseArrow_->SetVerticalAnchor(kAnchorFar);
        increaseArrow_->SetOffset(3, 1);
        decreaseArrow_ = MakePicture(skin.Handle(), 219, 0, 18, 15, kEhDarkBlue);
        decreaseArrow_->SetVerticalAnchor(kAnchorFar);
        decreaseArrow_->SetOffset(3, 1);
        icon_ = MakePicture(skin.Handle(), resourceType == 1 ? 83 : 6, 55, 16, 16, kEhWhite);
        icon_->SetOffset(3, 3);
    }
    AddChild(background_.get());
    AddChild(increaseArrow_.get());
    AddChild(decreaseArrow_.get());
    AddChild(icon_.get());
    AddChild(maximumText_.get());
    AddChild(amountText_.get());
    SetSize(220, 53);
    SetAmountText(0.0f);
}

EighthHouseLayoutPanel::~EighthHouseLayoutPanel() = default;

void EighthHouseLayoutPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

void EighthHouseLayoutPanel::SetMaximum(float value) {
    maximum_ = value;
    // Lowering the maximum pulls the amount down with it: 50 under a new maximum of 30 becomes 30.
    // Raising it leaves the amount alone.
    if (amount_ > maximum_) {
        amount_ = maximum_;
        SetAmountText(amount_);
    }
    SetFitted(*maximumText_, StarText(resourceType_ != 0 ? kSecondMaximumText : kFirstMaximumText, value),
              kEhCyan);
}

// Changes the text only; amount_ is left to the caller.
void EighthHouseLayoutPanel::SetAmountText(float value) {
    SetFitted(*amountText_, StarText(kAmountText, value), kEhCyan);
}

void EighthHouseLayoutPanel::Reset() {
    amount_ = 0.0f;
    // Ends a hold in progress, which would otherwise move the amount away from 0 on the next
    // Draw().
    arrows_.Release();
    SetAmountText(0.0f);
}

void EighthHouseLayoutPanel::SetAmount(float value) {
    // With a maximum of 10, 12 becomes 10 and -3 becomes 0; NaN fails the comparison and also
    // becomes 0.
    amount_ = value > 0.0f ? std::min(value, maximum_) : 0.0f;
    // Matters when the maximum is negative: min(5, -1) gives -1, which is raised to 0 here.
    amount_ = std::max(amount_, 0.0f);
    SetAmountText(amount_);
}

bool EighthHouseLayoutPanel::OnMouseOver(MouseEvent event) {
    // Passes on whichever child lies under the pointer, so arrows_ can tell the two arrows from
    // the rest of the panel.
    arrows_.Over(ChildAt(event.x, event.y), *increaseArrow_, *decreaseArrow_);
    return WidgetContainer::OnMouseOver(event);
}

bool EighthHouseLayoutPanel::OnLeftButtonDown(MouseEvent event) {
    arrows_.Press(ChildAt(event.x, event.y), *increaseArrow_, *decreaseArrow_);
    return WidgetContainer::OnLeftButtonDown(event);
}

bool EighthHouseLayoutPanel::OnLeftButtonUp(MouseEvent event) {
    arrows_.Release();
    return WidgetContainer::OnLeftButtonUp(event);
}

bool EighthHouseLayoutPanel::OnMouseLeave(MouseEvent event) {
    // A hold ends when the pointer leaves, so the amount does not run on while the pointer is
    // elsewhere.
    arrows_.Release();
    return WidgetContainer::OnMouseLeave(event);
}

void EighthHouseLayoutPanel::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    WidgetContainer::Draw(clip);
    UiRenderer& renderer = TheUiRenderer();
    const std::int32_t left = GetAbsoluteX() + 4;
    const std::int32_t top = GetAbsoluteY() + 24;
    const std::int32_t right = GetAbsoluteX() + 215;
    const std::int32_t bottom = GetAbsoluteY() + 36;
    // The bar is drawn after the children, over the background picture, with the clip set to this
    // panel's own.
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    renderer.Blit(left, top, right, bottom, 0xFF000000u, renderer.DefaultTexture(), 0, 0, true, true);
    // An empty bar needs no fill, and a zero maximum must not reach the division below.
    if (amount_ != 0.0f && maximum_ != 0.0f) {
        // The inner width is 215 - 4 - 1 = 210. An amount of 5 out of 10 fills up to left + 106,
        // and a full amount ends exactly at right.
        const std::int32_t filled =
            left + 1 + static_cast<std::int32_t>(static_cast<float>(right - left - 1) * amount_ / maximum_);
        renderer.Blit(left, top, filled, bottom, PieManager::ResourceColour(resourceType_ == 0 ? 5 : 4),
                      renderer.DefaultTexture(), 0, 0, true, true);
    }
    // Stepping comes last, so a changed amount shows in both bar and text from the next Draw().
    if (arrows_.Step(amount_, maximum_, *increaseArrow_, *decreaseArrow_)) {
        SetAmountText(amount_);
    }
}

}  // namespace client
