/*
 * Draws the panels of the hunting display: compass with wind, status picture with marker, gun,
 * elapsed time and heart rate. Free functions work out the needle shapes, texts and colours from
 * plain numbers, and the panels use them. Each panel builds its widgets in its constructor and
 * takes new values through its setters. Where a panel has a Draw of its own, it draws the child
 * widgets first and then adds its shapes or refreshes its caption.
 */
#include "client/hunting/ARPanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "client/display/DisplaySystem.h"
#include "client/display/PrimitiveBatcher.h"
#include "client/ui/SkinTexture.h"
#include "client/ui/UiRenderer.h"
#include "client/ui/UiTypes.h"
#include "platform/base/Clock.h"

namespace client {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kOrange = 0xFFFFA800u;

void Place(Widget& widget, std::int32_t x, std::int32_t y, std::int32_t horizontal, std::int32_t vertical) {
    widget.SetOffset(x, y);
    widget.SetHorizontalAnchor(horizontal);
    widget.SetVerticalAnchor(vertical);
}

// A plain rectangle in the renderer's default texture.
void FillRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint32_t colour) {
    UiRenderer& renderer = TheUiRenderer();
    renderer.Blit(x0, y0, x1, y1, colour, renderer.DefaultTexture(), 0, 0, false, false);
}

ScreenVertex Corner(ARNeedle::Point p, std::uint32_t colour) {
    ScreenVertex v;
    v.x = p.x;
    v.y = p.y;
    v.colour = colour;
    return v;
}

}  // namespace

// Builds a needle from two triangles on a shared base, one pointing outwards and one inwards. With
// radius 25, tip 14 and back 5, the points lie 39 and 20 pixels from the centre and the base
// corners 25.
ARNeedle MakeNeedle(float cx, float cy, float angle, float radius, float tip, float back, float spread) {
    const auto at = [cx, cy](float distance, float theta) {
        // Screen y grows downwards, so subtracting the cosine makes angle 0 point up and growing
        // angles turn clockwise.
        return ARNeedle::Point{cx + distance * std::sin(theta), cy - distance * std::cos(theta)};
    };
    const ARNeedle::Point left = at(radius, angle + spread);
    const ARNeedle::Point right = at(radius, angle - spread);
    return {{at(radius + tip, angle), left, right}, {at(radius - back, angle), left, right}};
}

// The speed comes in km/h. Units 1 prints it as it is and any other value converts it: 10 becomes
// "6.21 mph".
std::string ARWindText(std::int32_t units, float speed) {
    char text[32];
    if (units == 1) {
        std::snprintf(text, sizeof text, "%.2f %s", static_cast<double>(speed), "km/h");
    } else {
        std::snprintf(text, sizeof text, "%.2f %s", static_cast<double>(speed * 0.6214f), "mph");
    }
    return text;
}

std::string ARGunStatusText(std::int32_t shots) {
    // Only -1 and 0 have a special meaning; any other count reads as loaded, so 3 gives "LOADED; 3
    // shots".
    const char* state = shots == -1 ? "Empty" : shots == 0 ? "(loading)" : "LOADED";
    char text[64];
    std::snprintf(text, sizeof text, "Standard hunting rifle - %s; %-ld shot%s", state,
                  static_cast<long>(shots), shots == 1 ? "" : "s");
    return text;
}

// Hours are not wrapped into days. For example 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5
// seconds: "1h:02m.05s".
std::string ARTimeText(std::int32_t seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%-ldh:%02ldm.%02lds", static_cast<long>(seconds / 3600),
                  static_cast<long>(seconds / 60 % 60), static_cast<long>(seconds % 60));
    return text;
}

std::uint32_t ARHealthColour(float fraction, std::uint32_t milliTime) {
    if (fraction >= 0.5f) {
        return 0xFF00FF00u;
    }
    if (fraction >= 0.25f) {
        return kOrange;
    }
    // Below a quarter the colour blinks: the tested bit flips every 1024 counts of milliTime,
    // switching between yellow and red.
    return (milliTime & 0x400u) != 0 ? 0xFFFFFF00u : kRed;
}

// --- Compass

ARCompassPanel::ARCompassPanel(const std::int32_t& units, DisplaySystem* display)
    : units_(units), display_(display), block_(std::make_unique<RenderStateBlock>()) {
    {
        const SkinTexture sheet(kHuntingSheet2);
        picture_ = MakePicture(sheet.Handle(), 0, 0, 120, 120, kWhite);
    }
    picture_->SetToolTipText("Compass indicator and windspeed");
    AddChild(picture_.get());
    windText_ = std::make_unique<AnsiText>();
    windText_->SetText("n/a");
    windText_->SetColour(0xFF00FF00u);
    windText_->SetSize(windText_->GetTextWidth(), windText_->GetLineHeight());
    Place(*windText_, 0, 0, kAnchorCentre, kAnchorCentre);
    AddChild(windText_.get());
    Place(*this, 4, 4, kAnchorNear, kAnchorNear);
    SetSize(120, 120);
    // Replaces the "n/a" at once, so the panel shows these starting values until the first real
    // wind arrives. It needs windText_ to exist.
    SetWind(4.0f, 1.5f);
    ready_ = true;
}

ARCompassPanel::~ARCompassPanel() = default;

void ARCompassPanel::SetWind(float speed, float direction) {
    windDirection_ = direction;
    // The text is made here and not in Draw, so a change of units shows with the next wind value.
    windText_->SetText(ARWindText(units_, speed));
    windText_->SetSize(windText_->GetTextWidth(), windText_->GetTextHeight());
}

void ARCompassPanel::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    DrawChildren(clip);
    // Without a display the picture and the wind text still appear; only the needles are left out.
    if (display_ == nullptr) {
        return;
    }
    // The needles turn about the middle of the panel: 120 pixels wide at x 4 gives 64.
    const float cx = static_cast<float>(GetAbsoluteX()) + static_cast<float>(GetWidth()) / 2.0f;
    const float cy = static_cast<float>(GetAbsoluteY()) + static_cast<float>(GetHeight()) / 2.0f;
    // Sends out the quads queued so far, so that the needles come to lie over the compass picture.
    TheUiRenderer().FlushQuads();
    display_->BeginScreenTriangles(block_.get(), TheUiRenderer().DefaultTexture());
    auto& batcher = display_->GetScreenBatcher();
    const auto add = [&batcher](const ARNeedle& needle, std::uint32_t colour) {
        for (const auto& triangle : {needle.front, needle.back}) {
            batcher.AddTriangle(Corner(triangle[0], colour), Corner(triangle[1], colour),
                                Corner(triangle[2], colour));
        }
    };
    // The wind needle is added first and reaches 23 pixels; the longer heading needle, reaching
    // 39, goes over it where they cross.
    add(MakeNeedle(cx, cy, windDirection_, 18.0f, 5.0f, 3.0f, 0.1f), 0xFF00C6FFu);
    add(MakeNeedle(cx, cy, heading_, 25.0f, 14.0f, 5.0f, 0.2f), kRed);
    // The triangles are only collected until this call, which closes what BeginScreenTriangles
    // opened.
    display_->FlushScreenTriangles();
}

// --- Status picture

ARStatusImage::ARStatusImage() {
    {
        const SkinTexture sheet(kHuntingSheet2);
        picture_ = MakePicture(sheet.Handle(), 121, 121, 135, 135, kWhite);
    }
    AddChild(picture_.get());
    Place(*this, 4, 4, kAnchorFar, kAnchorNear);
    SetSize(135, 135);
    // SetMarker computes with the panel's size, so this has to follow SetSize.
    SetMarker(0.0f, 0.0f);
    ready_ = true;
}

ARStatusImage::~ARStatusImage() = default;

void ARStatusImage::SetMarker(float a, float b) {
    // NaN goes to the near edge as well.
    const auto clamp = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };
    // Keeps the marker 8 pixels away from the edges: at a width of 135, 0 gives 8, 0.5 gives 59 +
    // 8 = 67 and 1 gives 127. Values outside 0 to 1 stop at the edge.
    markerX_ = static_cast<std::int32_t>(static_cast<float>(GetWidth() - 16) * clamp(a)) + 8;
    markerY_ = static_cast<std::int32_t>(static_cast<float>(GetHeight() - 16) * clamp(b)) + 8;
}

void ARStatusImage::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    DrawChildren(clip);
    const std::int32_t x = GetAbsoluteX() + markerX_;
    const std::int32_t y = GetAbsoluteY() + markerY_;
    // A square of 4 x 4 pixels about the marker that changes colour every 256 counts of the clock,
    // so it stands out on light and dark ground.
    FillRect(x - 2, y - 2, x + 2, y + 2, (platform::clock().MilliTime() & 0x100u) != 0 ? kOrange : kBlack);
}

// --- Gun

ARGunPanel::ARGunPanel() : pictureFrame_(MakeHuntingPanel()), statusFrame_(MakeHuntingPanel()) {
    pictureFrame_->SetVerticalAnchor(kAnchorFar);
    pictureFrame_->SetToolTipText("Shows an image of the gun that you are currently using");
    {
        const SkinTexture sheet(kHuntingSheet1);
        picture_ = MakePicture(sheet.Handle(), 0, 78, 215, 45, kWhite);
    }
    Place(*picture_, 0, 0, kAnchorCentre, kAnchorCentre);
    // Hidden until SetState reports a gun.
    picture_->SetVisible(false);
    pictureFrame_->AddChild(picture_.get());
    statusFrame_->SetVerticalAnchor(kAnchorNear);
    statusFrame_->SetToolTipText("Shows whether your gun is loaded");
    statusFrame_->SetCaption("Standard Hunting Rifle - LOADED", kRed);
    AddChild(pictureFrame_.get());
    AddChild(statusFrame_.get());
    Place(*this, 4, 4, kAnchorFar, kAnchorFar);
    SetSize(250, 120);
    ready_ = true;
}

ARGunPanel::~ARGunPanel() = default;

void ARGunPanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    pictureFrame_->SetSize(width, height - 32);
    statusFrame_->SetSize(width, 28);
}

void ARGunPanel::SetState(std::int32_t gun, std::int32_t, std::int32_t shots) {
    // Without a gun the shot count is ignored and both captions say that none is held.
    if (gun == kNoGun) {
        picture_->SetVisible(false);
        pictureFrame_->SetCaption("No gun carried; press 'I' to cycle inventory", kRed);
        statusFrame_->SetCaption("You are not holding a gun", kRed);
        return;
    }
    picture_->SetVisible(true);
    // Removes the "No gun carried" hint left from an earlier call.
    pictureFrame_->SetCaption("", kRed);
    statusFrame_->SetCaption(ARGunStatusText(shots), kRed);
}

// --- Time

ARTimePanel::ARTimePanel() : frame_(MakeHuntingPanel()) {
    frame_->SetVerticalAnchor(kAnchorFar);
    AddChild(frame_.get());
    // Sits left of the gun panel: its offset of 4, its width of 250 and a gap of 4 make 258. A
    // change of the gun panel's width has to be followed here.
    Place(*this, 258, 4, kAnchorFar, kAnchorFar);
    SetSize(100, 88);
    // Time counts from the making of the panel.
    watch_.Start();
    ready_ = true;
}

ARTimePanel::~ARTimePanel() = default;

void ARTimePanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void ARTimePanel::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    DrawChildren(clip);
    // The upper bound lies below the largest 32-bit integer, so the cast that follows cannot
    // overflow.
    const double seconds = std::clamp(watch_.Seconds(), 0.0, 2.0e9);
    // The frame has already been drawn at this point, so the new text shows from the next Draw on.
    frame_->SetCaption(ARTimeText(static_cast<std::int32_t>(seconds)), kRed);
}

// --- Heart rate

ARHeartRatePanel::ARHeartRatePanel() : frame_(MakeHuntingPanel()) {
    frame_->SetVerticalAnchor(kAnchorFar);
    frame_->SetToolTipText("Shows your heart-beats per minute and health state");
    AddChild(frame_.get());
    // Left of the time panel: 258 + 100 and a gap of 8 make 366.
    Place(*this, 366, 4, kAnchorFar, kAnchorFar);
    SetSize(100, 88);
    ready_ = true;
}

ARHeartRatePanel::~ARHeartRatePanel() = default;

void ARHeartRatePanel::SetSize(std::int32_t width, std::int32_t height) {
    WidgetContainer::SetSize(width, height);
    frame_->SetSize(width, height);
}

void ARHeartRatePanel::SetHeartRate(float fraction, float beatsPerMinute) {
    // A NaN would pass through clamp unchanged and then be cast to a pixel count in Draw, so
    // anything not finite becomes an empty bar.
    fraction_ = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f bpm", static_cast<double>(beatsPerMinute));
    frame_->SetCaption(text, kRed);
}

void ARHeartRatePanel::Draw(ClipRect clip) {
    if (!IsVisible()) {
        return;
    }
    DrawChildren(clip);
    const std::int32_t x = GetAbsoluteX() + 6;
    const std::int32_t y = GetAbsoluteY() + 6;
    // The bar keeps 6 pixels free on both sides: 100 - 12 = 88, of which a fraction of 0.5 fills
    // 44.
    const std::int32_t width = GetWidth() - 12;
    // The black ground covers the full width first; the coloured part goes over it, so the missing
    // health stays visible as black.
    FillRect(x, y, x + width, y + 14, kBlack);
    FillRect(x, y, x + static_cast<std::int32_t>(static_cast<float>(width) * fraction_), y + 14,
             ARHealthColour(fraction_, platform::clock().MilliTime()));
}

}  // namespace client
