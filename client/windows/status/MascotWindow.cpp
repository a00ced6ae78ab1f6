/*
 * Shows a figure with a blinking eye strip, a close button and a hover frame, and passes texts to
 * a speech bubble that hangs from its mouth. Build makes all the parts or none, and the other
 * methods cope with the parts being null. Draw advances the blink, while Step runs the idle fade
 * and hides the figure when that ends. The bubble belongs to the component manager's tree and not
 * to the figure's, so showing, raising and dragging have to carry it along by hand.
 */
#include "client/windows/status/MascotWindow.h"

#include <algorithm>

#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/OvlUIFactory.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/WindowPlacement.h"
#include "client/windows/status/MascotBubble.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/base/RandomGenerator.h"

namespace client {
namespace {

constexpr std::uint32_t kHoverTint = 0xFF094A87u;
constexpr float kHoverOpacity = 0.3f;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::int32_t kEyeWidth = 64;
constexpr std::int32_t kEyeHeight = 26;
constexpr std::int32_t kEyeX = 89;
constexpr std::int32_t kEyeY = 59;
// Where the bubble hangs from, from the character's corner: its mouth.
constexpr std::int32_t kMouthX = 130;
constexpr std::int32_t kMouthY = 103;
// At the screen's foot, a little left of the right edge (clear of the toolbar
// in the corner), until the player moves it.
constexpr WindowPlacement kPlacement{.x = core::setting::kQuorvaneGirlXPos,
                                     .y = core::setting::kQuorvaneGirlYPos,
                                     .defaultX = DefaultPlace::FarEdge(128),
                                     .defaultY = DefaultPlace::FarEdge()};

constexpr double kBlinkFrameSeconds = 0.05;
// The wait before a blink is 0.4 seconds plus a random share of 3.7, so 4.1 at the full share.
constexpr double kBlinkWaitSeconds = 0.4;
constexpr double kBlinkWaitSpread = 3.7;
// The eye frames of a blink's steps; the last one ends it.
constexpr std::int32_t kBlinkFrames[] = {1, 2, 3, 2, 1, 0};
constexpr std::int32_t kBlinkSteps = static_cast<std::int32_t>(std::size(kBlinkFrames));

std::int32_t ScreenWidth() {
    const ComponentManager* manager = GetComponentManager();
    return manager != nullptr ? manager->GetWidth() : 0;
}

std::int32_t ScreenHeight() {
    const ComponentManager* manager = GetComponentManager();
    return manager != nullptr ? manager->GetHeight() : 0;
}

std::unique_ptr<Button> MakeCloseButton() {
    // Without the chat-window skin the button has no pictures but still works.
    std::unique_ptr<Button> button = OvlUIFactory::MakeChatWindowButton();
    if (!button) {
        button = std::make_unique<Button>();
    }
    button->SetSize(14, 13);
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetVerticalAnchor(kAnchorNear);
    button->SetOffset(0, 0);
    button->SetVisible(false);
    return button;
}

}  // namespace

MascotWindow::MascotWindow() {
    const core::SettingsStore* settings = core::TheSettings();
    // Without a settings store the character counts as switched on.
    const bool disabled =
        settings != nullptr && settings->ReadLong(core::setting::kQuorvaneGirlDisable, 0, 1, 0) == 1;
    if (!disabled) {
        Build();
    }
    if (!built_) {
        SetVisible(false);
    }
}

void MascotWindow::Build() {
    // Both textures are checked before the first widget is made, so a missing picture leaves no
    // half-built figure behind.
    const SkinTexture body(kBodyTexture);
    if (!body.Loaded()) {
        return;
    }
    const SkinTexture parts(kPartsTexture);
    if (!parts.Loaded()) {
        return;
    }
    hoverFrame_ = OvlUIFactory::MakeEighthHouseFrame(kHoverTint);
    hoverFrame_->SetOpacity(kHoverOpacity);
    hoverFrame_->SetSize(kWidth, kHeight);
    hoverFrame_->SetVisible(false);
    AddChild(hoverFrame_.get());
    body_ = MakePicture(body.Handle(), 0, 0, kWidth, kHeight, kWhite);
    AddChild(body_.get());
    for (std::int32_t k = 0; k < kEyeFrames; ++k) {
        auto& eye = eyes_[static_cast<std::size_t>(k)];
        // The eye frames lie below one another in the parts texture, at y 0, 26, 52 and 78, and
        // share one place on the face. Exactly one is visible at a time.
        eye = MakePicture(parts.Handle(), 0, kEyeHeight * k, kEyeWidth, kEyeHeight, kWhite);
        eye->SetOffset(kEyeX, kEyeY);
        eye->SetVisible(k == 0);
        AddChild(eye.get());
    }
    closeButton_ = MakeCloseButton();
    closeButton_->AddListener(this);
    AddChild(closeButton_.get());
    bubble_ = std::make_unique<MascotBubble>(parts.Handle());
    if (ComponentManager* manager = GetComponentManager()) {
        // Placed in the manager's tree, the bubble takes screen positions and is not bound to the
        // figure's area. Without a manager it has no parent, which Say allows for.
        manager->AddChild(bubble_.get());
    }
    built_ = true;
    blinkStopwatch_.Restart();
    fade_.Restart();
    ScheduleBlink();
    bubble_->SetShown(false);
    SetVisible(false);
    // The base class is called directly because this class's own SetSize ignores every size.
    WidgetContainer::SetSize(kWidth, kHeight);
}

MascotWindow::~MascotWindow() {
    drag_.End(*this);
}

void MascotWindow::SetShown(bool shown) {
    if (!built_) {
        SetVisible(false);
        return;
    }
    // Showing restarts the idle time even when the figure is already visible, which is how Say
    // keeps it from fading. Hiding opens the eyes and sets a new blink time, so the next showing
    // does not begin in the middle of a blink.
    if (shown) {
        fade_.Restart();
    } else {
        ScheduleBlink();
        bubble_->SetShown(false);
    }
    SetVisible(shown);
}

void MascotWindow::Say(std::u16string_view text) {
    if (text.empty()) {
        return;
    }
    SetShown(true);
    // Null when nothing was built; SetShown has then kept the window hidden.
    if (!bubble_) {
        return;
    }
    // The figure is raised first and the bubble second, so that the bubble ends up in front of it.
    if (WidgetContainer* parent = GetParent()) {
        parent->BringToFront(this);
    }
    if (WidgetContainer* parent = bubble_->GetParent()) {
        parent->BringToFront(bubble_.get());
    }
    bubble_->AddText(text);
    // AddText places a new text at the last anchor it was given; this moves the bubble to where
    // the figure stands now.
    AnchorBubble();
}

void MascotWindow::AnchorBubble() {
    bubble_->SetAnchor(GetOffsetX() + kMouthX, GetOffsetY() + kMouthY);
}

void MascotWindow::LoadPosition() {
    LoadPlacement(*this, kPlacement, ScreenWidth(), ScreenHeight());
}

void MascotWindow::SavePosition() const {
    SavePlacement(*this, kPlacement);
}

std::int32_t MascotWindow::EyeFrame() const {
    for (std::int32_t k = 0; k < kEyeFrames; ++k) {
        const auto& eye = eyes_[static_cast<std::size_t>(k)];
        if (eye && eye->IsVisible()) {
            return k;
        }
    }
    return -1;
}

void MascotWindow::ShowEyeFrame(std::int32_t frame) {
    for (std::int32_t k = 0; k < kEyeFrames; ++k) {
        if (const auto& eye = eyes_[static_cast<std::size_t>(k)]) {
            eye->SetVisible(k == frame);
        }
    }
}

void MascotWindow::ScheduleBlink() {
    ShowEyeFrame(0);
    blinking_ = false;
    frameStep_ = 0;
    // The time is counted on the blink stopwatch, which keeps running: with r at 0.5 the blink
    // comes 0.4 + 1.85 = 2.25 seconds from now.
    const double r = static_cast<double>(platform::Rand()) / platform::RandomGenerator::kMax;
    nextBlinkTime_ = blinkStopwatch_.Seconds() + kBlinkWaitSeconds + kBlinkWaitSpread * r;
}

// Takes at most one step a call, so slow drawing stretches a blink and skips no eye frame. Once
// the wait is over the first call only notes the time; the steps after it show frames 1, 2, 3, 2,
// 1, each more than 0.05 seconds after the last. The sixth step reaches kBlinkSteps, and
// ScheduleBlink shows frame 0 and sets the next wait.
void MascotWindow::StepBlink() {
    const double now = blinkStopwatch_.Seconds();
    if (!blinking_) {
        if (now > nextBlinkTime_) {
            blinking_ = true;
            lastFrameTime_ = now;
        }
        return;
    }
    if (now <= lastFrameTime_ + kBlinkFrameSeconds) {
        return;
    }
    lastFrameTime_ = now;
    ++frameStep_;
    if (frameStep_ >= kBlinkSteps) {
        ScheduleBlink();
        return;
    }
    ShowEyeFrame(kBlinkFrames[frameStep_ - 1]);
}

// The figure keeps the size Build gave it: the eyes sit at fixed places on a body of fixed size.
void MascotWindow::SetSize(std::int32_t, std::int32_t) {}

void MascotWindow::SetOpacity(float opacity) {
    // Neither the bubble nor the hover frame follows this opacity; the frame keeps its own 0.3.
    opacity_ = opacity;
    if (body_) {
        body_->SetOpacity(opacity);
    }
    for (const auto& eye : eyes_) {
        if (eye) {
            eye->SetOpacity(opacity);
        }
    }
    if (closeButton_) {
        closeButton_->SetOpacity(opacity);
    }
}

void MascotWindow::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    StepBlink();
    WidgetContainer::Draw(clip);
}

void MascotWindow::Step() {
    // The pointer over the figure or a bubble still talking counts as activity. A false result
    // from the fade means it has run out, and hiding goes through SetShown so that blink and
    // bubble are reset too.
    if (IsVisible() && !fade_.Step(*this, IsPointerInside() || (bubble_ && bubble_->IsSaying()))) {
        SetShown(false);
    }
}

void MascotWindow::SetHover(bool inside) {
    if (hoverFrame_) {
        hoverFrame_->SetVisible(inside);
    }
    if (closeButton_) {
        closeButton_->SetVisible(inside);
    }
}

bool MascotWindow::OnMouseEnter(MouseEvent event) {
    SetHover(true);
    WidgetContainer::OnMouseEnter(event);
    return true;
}

bool MascotWindow::OnMouseLeave(MouseEvent event) {
    SetHover(false);
    WidgetContainer::OnMouseLeave(event);
    return true;
}

bool MascotWindow::OnLeftButtonDown(MouseEvent event) {
    // The children get the press first, so pressing the close button does not start a drag.
    if (WidgetContainer::OnLeftButtonDown(event)) {
        return true;
    }
    drag_.Begin(*this, event);
    return true;
}

bool MascotWindow::OnMouseMoved(MouseEvent event) {
    if (WidgetContainer::OnMouseMoved(event) || !drag_.IsDragging()) {
        return true;
    }
    // Kept whole on the screen, one texel clear of its right and bottom edges;
    // without a screen it stays at the top left.
    MoveKeptInside(*this, drag_.Follow(event), DragBound{ScreenWidth(), ScreenHeight()});
    // A hidden bubble is left alone, since SetAnchor would turn on one of its frames; Say anchors
    // it again before it matters.
    if (bubble_ && bubble_->IsVisible()) {
        AnchorBubble();
    }
    return true;
}

bool MascotWindow::OnLeftButtonUp(MouseEvent event) {
    if (WidgetContainer::OnLeftButtonUp(event)) {
        return true;
    }
    drag_.End(*this);
    return true;
}

void MascotWindow::OnButtonClicked(Button* button) {
    // The null test is needed because closeButton_ is itself null when nothing was built, and two
    // nulls would match.
    if (button != nullptr && button == closeButton_.get()) {
        SetShown(false);
    }
}

}  // namespace client
