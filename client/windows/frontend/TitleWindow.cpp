/*
 * Shows one stage at a time: a title, two status lines, an action button and a circle made of
 * triangles. ShowStage resets all of these and shows the window, so the lines and the indicator
 * must be set after it. On each visible Draw, CircleFor turns the mode, the elapsed time and the
 * fraction into a Circle, WedgeOf turns that into triangles and painter_ puts them out. A button
 * press is held as a flag until TakeActionPressed collects it.
 */
#include "client/windows/frontend/TitleWindow.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "platform/base/PathResolver.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kStatusColour = 0xFF00C6FFu;
constexpr std::int32_t kSplashSize = 512;
constexpr double kWedgeAngle = 2.0 * 3.14159265358979323846 / TitleWindow::kWedges;

// The height is fitted before there is any text, so whoever sets the text must call FitHeight
// again.
std::unique_ptr<AnsiText> MakeText(std::int32_t font, std::int32_t y, bool shadow, std::uint32_t colour) {
    auto text = std::make_unique<AnsiText>();
    text->SetFont(font);
    text->SetColour(colour);
    text->SetShadow(shadow);
    text->SetHorizontalAnchor(kAnchorCentre);
    text->SetOffset(0, y);
    text->FitHeight();
    return text;
}

bool Readable(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::ifstream in(platform::PathResolver::Resolve(path), std::ios::binary);
    return in.good();
}

void PaintOnDisplay(const TitleWindow::Wedge& wedge) {
    if (DisplaySystem* display = TheDisplay()) {
        const auto& p = wedge.corners;
        display->ThreeColorTriangle(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, wedge.colours[0],
                                    wedge.colours[1], wedge.colours[2]);
    }
}

}  // namespace

// Busy wins over success, then failure, then progress. Busy fills the circle once every three
// seconds and starts over: at 4.5 s turns is 1.5, part is 0.5 and half the wedges are drawn.
// Progress fills by the fraction, rounded down to whole wedges; success and failure fill the whole
// circle.
TitleWindow::Circle TitleWindow::CircleFor(const Modes& modes, double seconds, float fraction) {
    if (modes.busy) {
        const double turns = seconds * 0.33333334;
        const double part = turns - std::floor(turns);
        return {static_cast<std::int32_t>(part * kWedges), 0xFF000000u, 0xFF1076BAu, 0xFF80FFFFu};
    }
    if (modes.success) {
        return {kWedges, 0xFF00FF80u, 0xFF000000u, 0xFF000000u};
    }
    if (modes.failure) {
        return {kWedges, 0xFFFF5000u, 0xFF000000u, 0xFF000000u};
    }
    if (modes.progress) {
        const float clamped = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
        return {static_cast<std::int32_t>(clamped * kWedges), 0xFF305000u, 0xFFFFA000u, 0xFFFFFF00u};
    }
    return {};
}

// Wedge k, counted from 1, spans the angles from k - 1 to k steps. Angle 0 points straight up,
// because the cosine is subtracted from cy, and growing angles run clockwise. Only the last wedge
// has the lead colour, on its forward corner.
TitleWindow::Wedge TitleWindow::WedgeOf(const Circle& circle, std::int32_t k, std::int32_t cx,
                                        std::int32_t cy) {
    auto at = [cx, cy](double angle) {
        return Point{static_cast<std::int32_t>(cx + kRadius * std::sin(angle)),
                     static_cast<std::int32_t>(cy - kRadius * std::cos(angle))};
    };
    Wedge wedge;
    wedge.corners = {Point{cx, cy}, at((k - 1) * kWedgeAngle), at(k * kWedgeAngle)};
    wedge.colours = {circle.centre, circle.rim, k == circle.wedges ? circle.lead : circle.rim};
    return wedge;
}

TitleWindow::TitleWindow(std::string_view productName, std::string_view splashFile)
    : painter_(PaintOnDisplay) {
    if (Readable(splashFile)) {
        const SkinTexture splash(std::string(splashFile).c_str());
        if (splash.Loaded()) {
            splash_ = MakePicture(splash.Handle(), 0, 0, kSplashSize, kSplashSize, kWhite);
            splash_->SetStretch(true);
            splash_->SetHorizontalAnchor(kAnchorCentre);
            splash_->SetVerticalAnchor(kAnchorCentre);
            AddChild(splash_.get());
        }
    }
    stage_ = MakeText(2, 160, true, kWhite);
    AddChild(stage_.get());
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        lines_[i] = MakeText(1, 190 + 20 * static_cast<std::int32_t>(i), true, kStatusColour);
        AddChild(lines_[i].get());
    }
    const SkinTexture skin(kOnlineStatusTexture);
    action_ = std::make_unique<Button>();
    action_->SetNormalImage(MakePicture(skin.Handle(), 127, 99, 128, 25, kStatusColour));
    action_->SetPressedImage(MakePicture(skin.Handle(), 127, 70, 128, 25, kStatusColour));
    action_->SetHoverImage(MakePicture(skin.Handle(), 127, 99, 128, 25, kWhite));
    action_->SetSize(128, 25);
    action_->SetHorizontalAnchor(kAnchorCentre);
    action_->SetOffset(0, 250);
    action_->SetCaption("Action");
    action_->SetCaptionPlacement(0, 0, kAnchorCentre, kAnchorCentre);
    action_->SetCaptionColour(kWhite);
    action_->SetPressedCaptionColour(kWhite);
    action_->SetHoverCaptionColour(kWhite);
    action_->AddListener(this);
    AddChild(action_.get());

    char notice[256];
    // A string_view need not end in a zero, so the precision bounds the read. The cap of 100
    // characters leaves room for the rest of the notice in the 256 bytes.
    std::snprintf(notice, sizeof notice,
                  "%.*s - MirelClient v4.818A. Made by the Orvandel team; all rights reserved.",
                  static_cast<int>(productName.size() > 100 ? 100 : productName.size()), productName.data());
    bottom_ = MakeText(0, 2, false, kWhite);
    bottom_->SetVerticalAnchor(kAnchorFar);
    bottom_->SetText(notice);
    bottom_->FitHeight();
    AddChild(bottom_.get());

    SetSize(kWidth, kHeight);
    if (ComponentManager* manager = GetComponentManager()) {
        SetOffset(manager->GetWidth() / 2 - kWidth / 2, manager->GetHeight() / 2 - kHeight / 2);
    }
    circleStopwatch_.Restart();
    SetVisible(false);
}

TitleWindow::~TitleWindow() {
    UnregisterHotKey();
}

// hotKey_ is 0 when nothing is registered, so a repeated call does nothing.
void TitleWindow::UnregisterHotKey() {
    if (hotKey_ != 0) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->UnregisterHotKey(hotKey_, action_.get());
        }
        hotKey_ = 0;
    }
}

// The old hot key goes first, since hotKey_ remembers just one. A press left over from the
// previous stage is dropped, and the stopwatch restarts so that a busy circle begins empty. An
// empty action hides the button. The result is always true.
bool TitleWindow::ShowStage(std::string_view stage, std::string_view action, char hotKey) {
    UnregisterHotKey();
    stage_->SetText(stage);
    stage_->FitHeight();
    action_->SetCaption(action);
    if (hotKey != 0) {
        if (ComponentManager* manager = GetComponentManager()) {
            manager->RegisterHotKey(hotKey, action_.get());
            hotKey_ = hotKey;
        }
    }
    action_->SetVisible(!action.empty());
    for (auto& line : lines_) {
        line->SetText("");
        line->FitHeight();
    }
    actionPressed_ = false;
    modes_ = {};
    progress_ = 0.0f;
    circleStopwatch_.Restart();
    SetShown(true);
    return true;
}

AnsiText* TitleWindow::GetLine(std::int32_t line) const {
    return line == 0 || line == 1 ? lines_[static_cast<std::size_t>(line)].get() : nullptr;
}

// Line numbers other than 0 and 1 are ignored. ShowStage blanks the text but leaves the colour set
// here.
void TitleWindow::SetLine(std::int32_t line, std::string_view text, std::uint32_t colour) {
    AnsiText* label = GetLine(line);
    if (label == nullptr) {
        return;
    }
    label->SetText(text);
    label->FitHeight();
    label->SetColour(colour);
}

// Hiding gives up the hot key and showing again does not bring it back; only ShowStage registers
// one.
void TitleWindow::SetShown(bool shown) {
    if (!shown) {
        UnregisterHotKey();
    }
    SetVisible(shown);
}

void TitleWindow::SetActionVisible(bool visible) {
    action_->SetVisible(visible);
}

// Clearing modes_ first leaves at most one mode set. The stopwatch is not restarted, so a busy
// circle takes its position from the time since the last ShowStage.
void TitleWindow::SetIndicator(Indicator indicator, float fraction) {
    modes_ = {};
    modes_.busy = indicator == Indicator::Connecting;
    modes_.success = indicator == Indicator::Negotiating;
    modes_.failure = indicator == Indicator::Failed;
    modes_.progress = indicator == Indicator::Progress;
    progress_ = fraction < 0.0f ? 0.0f : (fraction > 1.0f ? 1.0f : fraction);
}

bool TitleWindow::TakeActionPressed() {
    const bool pressed = actionPressed_;
    actionPressed_ = false;
    return pressed;
}

void TitleWindow::OnButtonClicked(Button* button) {
    if (button == action_.get()) {
        actionPressed_ = true;
    }
}

// The centre follows the screen, not the window's offset: at 800 by 600 it is (399, 440).
void TitleWindow::DrawCircle() {
    const Circle circle = CircleFor(modes_, circleStopwatch_.Seconds(), progress_);
    if (circle.wedges <= 0 || !painter_) {
        return;
    }
    UiRenderer& renderer = TheUiRenderer();
    const std::int32_t cx = renderer.ScreenWidth() / 2 - 1;
    const std::int32_t cy = renderer.ScreenHeight() / 2 + 140;
    for (std::int32_t k = 1; k <= circle.wedges; ++k) {
        painter_(WedgeOf(circle, k, cx, cy));
    }
    if (DisplaySystem* display = TheDisplay()) {
        display->Flush2D();
    }
}

// The circle is painted before the child widgets; a hidden window paints neither.
void TitleWindow::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    DrawCircle();
    WidgetContainer::Draw(clip);
}

}  // namespace client
