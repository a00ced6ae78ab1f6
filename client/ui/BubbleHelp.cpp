/*
 * Shows one speech bubble near the pointer and fades it out when the calls to show it stop.
 * BubbleHelp creates the window on first use, raises it on the desktop and passes the request on.
 * The window sizes itself to a text or a picture, then Place picks the side of the point with room
 * and the matching frame. Show and Draw share a flag: a Show since the last frame keeps the bubble
 * at full opacity, and frames without one fade it.
 */
#include "client/ui/BubbleHelp.h"

#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/WideText.h"

namespace client {
namespace {

// Pieces of the four frames, by placement; the side with the tail is 29 texels wide.
constexpr std::array<PieceRects, 4> kBubblePieces = {{
    // tail at the bottom left
    {{{169, 39, 198, 53},
      {141, 39, 146, 53},
      {64, 15, 93, 31},
      {170, 15, 175, 31},
      {100, 39, 110, 53},
      {64, 6, 93, 14},
      {94, 15, 104, 31},
      {105, 6, 110, 14},
      {94, 6, 104, 14}}},
    // tail at the bottom right
    {{{193, 39, 198, 53},
      {141, 39, 170, 53},
      {164, 15, 169, 31},
      {111, 15, 140, 31},
      {100, 39, 110, 53},
      {88, 6, 93, 14},
      {94, 15, 104, 31},
      {105, 6, 134, 14},
      {94, 6, 104, 14}}},
    // tail at the top left
    {{{64, 39, 93, 53},
      {141, 39, 146, 53},
      {140, 15, 169, 31},
      {170, 15, 175, 31},
      {100, 39, 110, 53},
      {64, 6, 93, 14},
      {94, 15, 104, 31},
      {105, 6, 110, 14},
      {94, 6, 104, 14}}},
    // tail at the top right
    {{{193, 39, 198, 53},
      {111, 39, 140, 53},
      {164, 15, 169, 31},
      {170, 15, 199, 31},
      {100, 39, 110, 53},
      {88, 6, 93, 14},
      {94, 15, 104, 31},
      {105, 6, 134, 14},
      {94, 6, 104, 14}}},
}};

constexpr std::int32_t kNarrowWidth = 260;
constexpr std::int32_t kWideWidth = 320;
// Texts of up to 512 characters get the narrow bubble, 513 and more the wide one.
constexpr std::size_t kWideFrom = 513;

}  // namespace

std::int32_t DesktopWidth() {
    const ComponentManager* desktop = GetComponentManager();
    return desktop != nullptr ? desktop->GetWidth() : TheUiRenderer().ScreenWidth();
}

std::int32_t DesktopHeight() {
    const ComponentManager* desktop = GetComponentManager();
    return desktop != nullptr ? desktop->GetHeight() : TheUiRenderer().ScreenHeight();
}

BubbleHelpWindow::BubbleHelpWindow() {
    const SkinTexture skin(kTexture);
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i] = std::make_unique<NinePieceFrame>();
        SetPieces(*frames_[i], skin.Handle(), kBubblePieces[i], 0xFFFFFFFFu);
        // Added before the picture and the text, so that the frames lie behind them.
        AddChild(frames_[i].get());
    }
    picture_ = std::make_unique<Image>();
    picture_->SetOffset(32, 4);
    picture_->SetVisible(false);
    AddChild(picture_.get());
    text_ = std::make_unique<WideText>();
    text_->SetOffset(32, 4);
    text_->SetColour(0xFF000000u);
    text_->SetLayoutMode(0);
    AddChild(text_.get());
    SetSize(kNarrowWidth, 50);
    Place(0, 0);
    SetVisible(false);
}

BubbleHelpWindow::~BubbleHelpWindow() = default;

// All four frames follow the size, since a later Place may switch to another one. They must exist
// by now, so the constructor fills frames_ before its own SetSize call.
void BubbleHelpWindow::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    for (auto& frame : frames_) {
        frame->SetSize(width, height);
    }
}

void BubbleHelpWindow::SetOpacity(float opacity) {
    opacity_ = opacity;
    for (auto& frame : frames_) {
        frame->SetOpacity(opacity);
    }
    text_->SetOpacity(opacity);
    picture_->SetOpacity(opacity);
}

bool BubbleHelpWindow::Show(std::int32_t x, std::int32_t y, std::u16string_view text,
                            const BubbleContent* content) {
    fade_.Restart();
    if (content != nullptr) {
        picture_->SetSource(content->texture, content->sourceX, content->sourceY, 0xFFFFFFFFu);
        picture_->SetSize(content->width, content->height);
        // The tail side takes 32, the other side 8, and 4 go above and below: a 100 x 50 picture
        // makes a 140 x 58 bubble.
        SetSize(content->width + 40, content->height + 8);
        picture_->SetVisible(true);
        text_->SetVisible(false);
    } else {
        const std::int32_t width = text.size() < kWideFrom ? kNarrowWidth : kWideWidth;
        text_->SetSize(width - 40, text_->GetHeight());
        text_->SetText(text);
        text_->SetFontForText(0);
        // The height depends on the width, text and font, so the fit comes after all three.
        text_->FitHeight();
        text_->SetVisible(true);
        picture_->SetVisible(false);
        SetSize(width, text_->GetHeight() + 8);
    }
    // Place reads the bubble's size, so it has to follow SetSize.
    Place(x, y);
    SetVisible(true);
    shownSinceLastFrame_ = true;
    return true;
}

// A bubble that would pass the bottom edge goes above the point, and one that would pass the right
// edge goes to its left. On a 1024 x 768 desktop, a 260 x 50 bubble at (900, 740) passes both:
// left is 900 - 264 = 636 and top is 740 - 50 + 8 = 698, with the tail at the bottom right.
void BubbleHelpWindow::Place(std::int32_t x, std::int32_t y) {
    const std::int32_t w = GetWidth();
    const std::int32_t h = GetHeight();
    const bool below = y + h > DesktopHeight();
    std::int32_t left = x;
    std::int32_t contentX = 32;
    if (x + w > DesktopWidth()) {
        placement_ = below ? kTailBottomRight : kTailTopRight;
        // The wide tail side is now on the right, so the content moves left.
        contentX = 8;
        left = x - (w + 4);
    } else {
        placement_ = below ? kTailBottomLeft : kTailTopLeft;
    }
    const std::int32_t top = below ? y - h + 8 : y - 8;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        frames_[i]->SetVisible(i == placement_);
    }
    text_->SetOffset(contentX, 4);
    picture_->SetOffset(contentX, 4);
    SetOffset(left, top < 0 ? 0 : top);
}

void BubbleHelpWindow::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    if (shownSinceLastFrame_) {
        // Time counts from the last frame at full opacity. The fade is linear: a quarter of a
        // second later the opacity is 0.5, and past half a second the bubble hides itself.
        fade_.Restart();
        SetOpacity(1.0f);
    } else {
        const double t = fade_.Seconds();
        if (2.0 * t > 1.0) {
            SetVisible(false);
            return;
        }
        SetOpacity(static_cast<float>(1.0 - 2.0 * t));
    }
    shownSinceLastFrame_ = false;
    DrawChildren(clip);
}

bool BubbleHelp::Show(std::int32_t x, std::int32_t y, std::u16string_view text, std::int32_t, std::int32_t,
                      const BubbleContent* content) {
    ComponentManager* desktop = GetComponentManager();
    if (!window_) {
        if (desktop == nullptr) {
            return false;  // the next show tries again
        }
        window_ = std::make_unique<BubbleHelpWindow>();
        desktop->AddChild(window_.get());
    }
    if (desktop != nullptr) {
        desktop->BringToFront(window_.get());
    }
    return window_->Show(x, y, text, content);
}

bool BubbleHelp::ShowAnsi(std::int32_t x, std::int32_t y, std::string_view text, std::int32_t a,
                          std::int32_t b, const BubbleContent* content) {
    return Show(x, y, WidenAnsi(text), a, b, content);
}

// Hides at once, without the fade.
void BubbleHelp::Hide() {
    if (window_) {
        window_->SetVisible(false);
    }
}

void BubbleHelp::Destroy() {
    if (!window_) {
        return;
    }
    if (ComponentManager* desktop = GetComponentManager()) {
        // Detached before it is deleted, or the desktop would keep a pointer to a dead child.
        desktop->RemoveChild(window_.get());
    }
    window_.reset();
}

}  // namespace client
