/*
 * Builds three pieces of a panelled window: a small captioned clear button, a panel header with a
 * toggle, and a status cell that draws a label, a trend light and a split bar. Both widgets own
 * their children through unique pointers and hand raw pointers to the container. The header only
 * records a click, and its owner polls for it. The cell passes its counts to a trend object, and
 * each draw reads that object back to pick one light and to divide the bar, so nothing drawn is
 * cached between frames.
 */
#include "client/windows/views/CombatParts.h"

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTexts.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr const char* kLightsTexture = "assets\\textures\\advancedstatus.png";
constexpr std::uint32_t kHeaderColour = 0xFF0B3F60u;
constexpr std::uint32_t kGrey = 0xFFD0D0D0u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kOrange = 0xFFFFA800u;
constexpr std::uint32_t kCyan = 0xFF00C6FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::int32_t kToggleTip = 879;
// The trend lights: rising, falling, steady, inactive.
constexpr std::int32_t kLightSourceY[] = {129, 155, 194, 181};
// The lights blink at 512 ms on and 512 ms off.
constexpr std::uint32_t kBlinkBit = 512;

// The text is set before the size because the label's width is measured from it.
std::unique_ptr<AnsiText> Text(std::string_view text, std::uint32_t colour, std::int32_t x, std::int32_t y) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(colour);
    label->SetOffset(x, y);
    label->SetSize(label->GetTextWidth(), 12);
    return label;
}

constexpr std::uint32_t kPressedCaption = 0xFF094A87u;

}  // namespace

// The three states share one picture, so only the caption colour, white on hover, shows a change.
// Without the skin texture the button keeps its size, caption and tooltip. No listener or parent
// is attached here; that is left to the caller, who owns the result.
std::unique_ptr<Button> MakeClearButton(std::string_view caption, std::int32_t tipText) {
    auto button = std::make_unique<Button>();
    const SkinTexture ui(kUiTexture);
    if (ui.Loaded()) {
        button->SetNormalImage(MakePicture(ui.Handle(), 74, 105, 34, 11, kWhite));
        button->SetPressedImage(MakePicture(ui.Handle(), 74, 105, 34, 11, kWhite));
        button->SetHoverImage(MakePicture(ui.Handle(), 74, 105, 34, 11, kWhite));
    }
    button->SetSize(34, 11);
    button->SetCaption(caption);
    button->SetCaptionPlacement(4, 0, kAnchorFar, kAnchorNear);
    button->SetCaptionColour(kPressedCaption);
    button->SetPressedCaptionColour(kPressedCaption);
    button->SetHoverCaptionColour(kWhite);
    button->SetHorizontalAnchor(kAnchorFar);
    button->SetToolTipTextW(UiTextW(tipText));
    return button;
}

CombatPanelHeader::CombatPanelHeader(std::string_view title)
    : background_(std::make_unique<Image>()),
      toggle_(std::make_unique<Button>()),
      shadow_(Text(title, kBlack, 3, 2)),
      title_(Text(title, kOrange, 2, 1)) {
    background_->SetSource(ResourceHandle{}, 0, 208, kHeaderColour);
    background_->SetStretch(true);
    background_->SetSize(140, 15);
    AddChild(background_.get());
    const SkinTexture texture(kOnlineStatusTexture);
    if (texture.Loaded()) {
        // Normal and hover use the same picture and differ only in tint, grey against white;
        // pressed takes the one at y 109.
        toggle_->SetNormalImage(MakePicture(texture.Handle(), 2, 95, 13, 13, kGrey));
        toggle_->SetPressedImage(MakePicture(texture.Handle(), 2, 109, 13, 13, kWhite));
        toggle_->SetHoverImage(MakePicture(texture.Handle(), 2, 95, 13, 13, kWhite));
    }
    toggle_->SetSize(13, 13);
    toggle_->SetHorizontalAnchor(kAnchorFar);
    toggle_->SetOffset(3, 1);
    toggle_->SetToolTipTextW(UiTextW(kToggleTip));
    toggle_->AddListener(this);
    AddChild(toggle_.get());
    AddChild(shadow_.get());
    AddChild(title_.get());
}

CombatPanelHeader::~CombatPanelHeader() = default;

void CombatPanelHeader::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    background_->SetSize(width, height);
}

// Only latches the click; the panel does not open or close here.
void CombatPanelHeader::OnButtonClicked(Button* button) {
    if (button == toggle_.get()) {
        clicked_ = true;
    }
}

// Reading clears the latch, so a click is reported once, and several clicks between two calls
// count as one.
bool CombatPanelHeader::TakeClicked() {
    const bool clicked = clicked_;
    clicked_ = false;
    return clicked;
}

CombatStatusCell::CombatStatusCell(std::string_view label) : label_(Text(label, kCyan, 0, 0)) {
    AddChild(label_.get());
    const SkinTexture texture(kLightsTexture);
    // The index picks both the light and its source row, so kLightSourceY must keep the order of
    // the light constants used in Draw.
    for (std::size_t i = 0; i < lights_.size(); ++i) {
        auto& light = lights_[i];
        light = std::make_unique<Image>();
        if (texture.Loaded()) {
            light->SetSource(texture.Handle(), 0, kLightSourceY[i], kWhite);
        }
        light->SetSize(13, 13);
        light->SetVisible(false);
        AddChild(light.get());
    }
    // At column 0 the lights start at the same x as the label, so a caller has to set a wider
    // column to keep them apart.
    SetLabelColumn(0);
}

CombatStatusCell::~CombatStatusCell() = default;

// The middle count comes last here, whereas SetBarColours takes the middle colour second.
void CombatStatusCell::SetValues(std::int32_t first, std::int32_t last, std::int32_t middle,
                                 std::int64_t now) {
    trend_.SetValues(first, last, middle, now);
}

void CombatStatusCell::SetLabelColumn(std::int32_t column) {
    labelColumn_ = column;
    for (auto& light : lights_) {
        light->SetOffset(column, 2);
    }
}

std::int32_t CombatStatusCell::GetLabelWidth() const {
    return label_->GetTextWidth();
}

void CombatStatusCell::SetBarColours(std::uint32_t first, std::uint32_t middle, std::uint32_t last) {
    firstColour_ = first;
    middleColour_ = middle;
    lastColour_ = last;
}

// The 14 covers a 13-pixel light and a one-pixel gap; the 2 is the bar's frame. A cell 140 wide
// with its label column at 40 leaves 84 pixels to divide. Draw repeats this geometry, so the two
// must change together.
CombatBar CombatStatusCell::Bar() const {
    const std::int32_t width = GetWidth() - labelColumn_ - 14 - 2;
    return LayOutCombatBar(width, trend_.First(), trend_.Last(), trend_.Middle(), includeMiddle_, active_);
}

void CombatStatusCell::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    // All lights are hidden first so that one left from an earlier state cannot stay on. This has
    // to happen before DrawChildren, which draws them.
    for (auto& light : lights_) {
        light->SetVisible(false);
    }
    if (!active_) {
        lights_[kInactiveLight]->SetVisible(true);
    } else {
        // The bit is clear for clock values 0 to 511 and set for 512 to 1023. As the phase comes
        // from the clock and not from the cell, all blinking cells change together.
        const bool lit = (platform::clock().MilliTime() & kBlinkBit) != 0;
        switch (trend_.GetState()) {
            case CombatTrend::kRising:
                lights_[kRisingLight]->SetVisible(true);
                lights_[kRisingLight]->SetColour(lit ? kGreen : kBlack);
                break;
            case CombatTrend::kFalling:
                lights_[kFallingLight]->SetVisible(true);
                lights_[kFallingLight]->SetColour(lit ? kRed : kBlack);
                break;
            case CombatTrend::kSteady:
                lights_[kSteadyLight]->SetVisible(true);
                break;
        }
    }
    UiRenderer& renderer = TheUiRenderer();
    renderer.SetClipRect(clip.x0, clip.y0, clip.x1, clip.y1);
    const std::int32_t x0 = GetAbsoluteX() + labelColumn_ + 14;
    const std::int32_t y0 = GetAbsoluteY() + 1;
    const std::int32_t x1 = GetAbsoluteX() + GetWidth();
    const std::int32_t y1 = y0 + GetHeight() - 3;
    // Skips the bar when the frame would leave no interior, which also keeps the width given to
    // the layout above zero.
    if (x1 > x0 + 2 && y1 > y0 + 2) {
        // Fills the whole bar in cyan; the later fills start one pixel inside, which leaves a
        // one-pixel frame.
        renderer.Blit(x0, y0, x1, y1, kCyan, ResourceHandle{}, 0, 0, true, false);
        const CombatBar bar = Bar();
        const std::int32_t left = x0 + 1;
        if (bar.empty) {
            renderer.Blit(left, y0 + 1, x1 - 1, y1 - 1, kBlack, ResourceHandle{}, 0, 0, true, false);
        } else {
            const std::int32_t split1 = left + bar.first;
            const std::int32_t split2 = split1 + bar.middle;
            renderer.Blit(left, y0 + 1, split1, y1 - 1, firstColour_, ResourceHandle{}, 0, 0, true, false);
            if (bar.middle > 0) {
                renderer.Blit(split1, y0 + 1, split2, y1 - 1, middleColour_, ResourceHandle{}, 0, 0, true,
                              false);
            }
            // The last part runs to the frame instead of using a width of its own, so it takes any
            // rounding remainder. With 84 pixels, first 30 and middle 10, it gets 44.
            renderer.Blit(split2, y0 + 1, x1 - 1, y1 - 1, lastColour_, ResourceHandle{}, 0, 0, true, false);
        }
    }
    DrawChildren(clip);
}

}  // namespace client
