/*
 * Builds ship gauges out of pieces of one skin texture: a dial that sweeps by its own clock and a
 * bar that follows the values handed to it. Each gauge wraps a GaugeFrame, which holds a normal
 * and an alert frame and shows one of them when drawn. The gauges own their children and give the
 * container bare pointers to them. Time only takes effect in Draw, which moves the dial's needle
 * and lets a bar's marker turn steady, while a bar's text and marker height change in SetValue.
 */
#include "client/windows/views/ShipGauges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SkinTexture.h"

namespace client {
namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kOrange = 0xFFFFA800u;
// Values are held to 0..127, while the sweep turns back at 126 and anything above 100 counts as an
// alert. At ten units a second the sweep takes 12.6 seconds.
constexpr float kTop = 127.0f;
constexpr float kAlertAbove = 100.0f;
constexpr float kSweepEnd = 126.0f;
constexpr double kSteadyAfterSeconds = 10.0;

// The frame is returned even when the texture did not load; it then has no pieces set, so callers
// need no null check.
std::unique_ptr<NinePieceFrame> GaugeFramePieces(std::uint32_t colour) {
    auto frame = std::make_unique<NinePieceFrame>();
    const SkinTexture skin(kEighthHouseTexture);
    if (skin.Loaded()) {
        SetPieces(*frame, skin.Handle(), kEighthHouseFramePieces, colour);
    }
    return frame;
}

std::unique_ptr<Image> GaugePicture(std::int32_t sourceX, std::int32_t sourceY, std::int32_t width,
                                    std::int32_t height) {
    const SkinTexture skin(kEighthHouseTexture);
    return MakePicture(skin.Handle(), sourceX, sourceY, width, height, kWhite);
}

// A white text centred across the gauge, `fromEdge` pixels from its top or bottom (vertical
// anchor), or centred both ways.
std::unique_ptr<AnsiText> GaugeText(std::string_view text, std::int32_t verticalAnchor,
                                    std::int32_t fromEdge) {
    auto label = std::make_unique<AnsiText>();
    label->SetText(text);
    label->SetColour(kWhite);
    label->FitHeight();
    label->SetHorizontalAnchor(kAnchorCentre);
    label->SetVerticalAnchor(verticalAnchor);
    label->SetOffset(0, fromEdge);
    return label;
}

// The text goes in first, so that the height is fitted to the new value and not to the old one.
void SetFitted(AnsiText& text, const char* value) {
    text.SetText(value);
    text.FitHeight();
}

}  // namespace

// Both frames exist from the start and only their visibility changes. The alert one starts hidden
// to agree with alert_ being false.
GaugeFrame::GaugeFrame() : normal_(GaugeFramePieces(kBlack)), alertFrame_(GaugeFramePieces(kRed)) {
    alertFrame_->SetVisible(false);
    AddChild(normal_.get());
    AddChild(alertFrame_.get());
}

GaugeFrame::~GaugeFrame() = default;

// Only the colour reaches the alert frame at once; which frame shows is settled in the next Draw.
void GaugeFrame::SetAlert(bool alert, bool flag, std::uint32_t colour) {
    alert_ = alert;
    flag_ = flag;
    alertColour_ = colour;
    alertFrame_->SetColour(colour);
}

// Both frames are sized, hidden or not, because an alert can swap them at any draw without another
// layout.
void GaugeFrame::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    normal_->SetSize(width, height);
    alertFrame_->SetSize(width, height);
}

void GaugeFrame::SetOpacity(float opacity) {
    normal_->SetOpacity(opacity);
    alertFrame_->SetOpacity(opacity);
}

void GaugeFrame::Draw(ClipRect clip) {
    // Chosen before drawing, so an alert shows in the frame that raised it.
    alertFrame_->SetVisible(alert_);
    normal_->SetVisible(!alert_);
    WidgetContainer::Draw(clip);
}

// The final size call makes the whole gauge 72 by 72, and the dial's offset of 4 leaves an equal
// border on all sides. The clock starts here, so the sweep counts from construction.
DialGauge::DialGauge(std::string_view label)
    : frame_(std::make_unique<GaugeFrame>()),
      dial_(GaugePicture(0, 81, 64, 64)),
      needle_(GaugePicture(10, 82, 10, 10)),
      label_(GaugeText(label, kAnchorCentre, 0)),
      percentage_(GaugeText("0.0%", kAnchorFar, 8)) {
    dial_->SetOffset(4, 4);
    AddChild(frame_.get());
    AddChild(dial_.get());
    AddChild(needle_.get());
    AddChild(label_.get());
    AddChild(percentage_.get());
    SetSize(64, 64);
    clock_.Start();
}

DialGauge::~DialGauge() = default;

void DialGauge::SetValue(float value) {
    value_ = std::clamp(value, 0.0f, kTop);
}

// The size given is that of the dial picture; the gauge is 8 pixels larger each way for the frame.
// Code that places gauges side by side must allow for the larger size.
void DialGauge::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width + 8, height + 8);
    frame_->SetSize(width + 8, height + 8);
    dial_->SetSize(width, height);
}

void DialGauge::SetOpacity(float opacity) {
    frame_->SetOpacity(opacity);
    dial_->SetOpacity(opacity);
    needle_->SetOpacity(opacity);
    label_->SetOpacity(opacity);
    percentage_->SetOpacity(opacity);
}

void DialGauge::Draw(ClipRect clip) {
    shownValue_ = static_cast<float>(clock_.Seconds() * 10.0);
    // A late frame is held at the end of the sweep: 13 seconds would give 130 but shows 126. The
    // restart makes the next draw begin near 0.
    if (shownValue_ > kSweepEnd) {
        shownValue_ = kSweepEnd;
        clock_.Restart();
    }
    // The children are drawn with what the previous call left; the alert, colours, needle and text
    // set below show in the next frame.
    WidgetContainer::Draw(clip);
    const bool alert = shownValue_ > kAlertAbove;
    frame_->SetAlert(alert, false, kRed);
    percentage_->SetColour(alert ? kOrange : kWhite);
    needle_->SetColour(alert ? kRed : kWhite);
    // A hidden dial skips the needle and text, but its clock has already moved on, so it reappears
    // in the middle of a sweep.
    if (!IsVisible()) {
        return;
    }
    // The angle is in radians from straight down and grows clockwise, from 0.3 at 0 to 5.34 at
    // 126, which leaves a gap at the bottom. At 50 it is 2.3, so in a 72 pixel gauge the needle's
    // offset is (15, 17). The 5 taken off centres the 10 pixel needle picture on its point.
    const double angle = shownValue_ * 0.01 * 4.0 + 0.3;
    needle_->SetOffset(GetWidth() / 2 - static_cast<std::int32_t>(22.0 * std::sin(angle)) - 5,
                       GetHeight() / 2 + static_cast<std::int32_t>(22.0 * std::cos(angle)) - 5);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(shownValue_));
    SetFitted(*percentage_, text);
}

BarGauge::BarGauge(std::string_view label)
    : frame_(std::make_unique<GaugeFrame>()),
      background_(GaugePicture(0, 81, 28, 64)),
      markers_{GaugePicture(10, 82, 20, 10), GaugePicture(10, 122, 20, 10), GaugePicture(10, 182, 20, 10)},
      label_(GaugeText(label, kAnchorNear, 8)),
      valueText_(GaugeText("0%", kAnchorFar, 8)) {
    background_->SetOffset(4, 4);
    AddChild(frame_.get());
    AddChild(background_.get());
    for (auto& marker : markers_) {
        // Anchored to the bottom, a marker's offset counts upwards; 4 is the height that SetValue
        // works out for a value of 0.
        marker->SetVerticalAnchor(kAnchorFar);
        marker->SetOffset(4, 4);
        AddChild(marker.get());
    }
    ShowOnly(kSteadyMarker);
    AddChild(label_.get());
    AddChild(valueText_.get());
    SetSize(28, 64);
}

BarGauge::~BarGauge() = default;

// Leaves exactly one marker visible. The Marker values are indexes, so their order must stay that
// of the pictures in markers_.
void BarGauge::ShowOnly(Marker shown) {
    for (std::size_t m = 0; m < markers_.size(); ++m) {
        markers_[m]->SetVisible(m == shown);
    }
}

// The trend compares clamped values, so going from 127 to 130 is no change. An equal value keeps
// the marker and trend but still restarts the clock, so the ten seconds run from the last call.
void BarGauge::SetValue(float value) {
    previous_ = value_;
    value_ = std::clamp(value, 0.0f, kTop);
    const bool alert = value_ > kAlertAbove;
    valueText_->SetColour(alert ? kOrange : kWhite);
    frame_->SetAlert(alert, false, kRed);
    if (value_ > previous_) {
        trend_ = kRising;
        ShowOnly(kRisingMarker);
    } else if (value_ < previous_) {
        trend_ = kFalling;
        ShowOnly(kFallingMarker);
    }
    if (value_ != previous_) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f%%", static_cast<double>(value_));
        SetFitted(*valueText_, text);
        // Maps the value onto 54 pixels of travel above the 4 pixel border: 50 gives 21 + 4 = 25.
        const std::int32_t height = static_cast<std::int32_t>(value_ * (1.0f / kTop) * 54.0f) + 4;
        // Hidden markers move too, so ShowOnly can switch between them without placing them again.
        for (auto& marker : markers_) {
            marker->SetOffset(marker->GetOffsetX(), height);
        }
    }
    trendClock_.Restart();
}

void BarGauge::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width + 8, height + 8);
    frame_->SetSize(width + 8, height + 8);
    background_->SetSize(width, height);
}

void BarGauge::SetOpacity(float opacity) {
    frame_->SetOpacity(opacity);
    background_->SetOpacity(opacity);
    for (auto& marker : markers_) {
        marker->SetOpacity(opacity);
    }
    label_->SetOpacity(opacity);
    valueText_->SetOpacity(opacity);
}

void BarGauge::Draw(ClipRect clip) {
    WidgetContainer::Draw(clip);
    // Stopping and resetting the clock keeps this branch from running again on every frame until
    // SetValue restarts it.
    if (trendClock_.Seconds() > kSteadyAfterSeconds) {
        trendClock_.Stop();
        trendClock_.Reset();
        trend_ = kSteady;
        ShowOnly(kSteadyMarker);
    }
}

}  // namespace client
