#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "client/display/RenderStateBlock.h"
#include "client/hunting/HuntingSkin.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class DisplaySystem;

// A needle of the compass: two screen triangles, tip with the two side
// points and back point with the two side points. Angles run clockwise from up.
struct ARNeedle {
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    std::array<Point, 3> front;
    std::array<Point, 3> back;
};
ARNeedle MakeNeedle(float cx, float cy, float angle, float radius, float tip, float back, float spread);

// The compass with its heading and wind needles and the wind speed.
class ARCompassPanel final : public WidgetContainer {
public:
    // display: where the needles are drawn (none without it).
    ARCompassPanel(const std::int32_t& units, DisplaySystem* display);
    ~ARCompassPanel() override;
    void Draw(ClipRect clip) override;
    void SetHeading(float heading) { heading_ = heading; }
    // Speed in km/h, direction in radians.
    void SetWind(float speed, float direction);
    const AnsiText& GetWindText() const { return *windText_; }
    float GetHeading() const { return heading_; }
    float GetWindDirection() const { return windDirection_; }
    bool IsReady() const { return ready_; }

private:
    const std::int32_t& units_;
    DisplaySystem* display_;
    bool ready_ = false;
    std::unique_ptr<RenderStateBlock> block_;
    std::unique_ptr<Image> picture_;
    std::unique_ptr<AnsiText> windText_;
    float windDirection_ = 0.0f;
    float heading_ = 0.0f;
};

// The status picture with the player's blinking position marker.
class ARStatusImage final : public WidgetContainer {
public:
    ARStatusImage();
    ~ARStatusImage() override;
    void Draw(ClipRect clip) override;
    // Fractions of the picture, each kept to 0..1.
    void SetMarker(float a, float b);
    std::int32_t GetMarkerX() const { return markerX_; }
    std::int32_t GetMarkerY() const { return markerY_; }
    bool IsReady() const { return ready_; }

private:
    bool ready_ = false;
    std::unique_ptr<Image> picture_;
    std::int32_t markerX_ = 8;
    std::int32_t markerY_ = 8;
};

// The gun carried and its shots.
class ARGunPanel final : public WidgetContainer {
public:
    static constexpr std::int32_t kNoGun = -1;
    ARGunPanel();
    ~ARGunPanel() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetState(std::int32_t gun, std::int32_t ignored, std::int32_t shots);
    const FramedContainer& GetPictureFrame() const { return *pictureFrame_; }
    const FramedContainer& GetStatusFrame() const { return *statusFrame_; }
    const Image& GetPicture() const { return *picture_; }
    bool IsReady() const { return ready_; }

private:
    bool ready_ = false;
    std::unique_ptr<FramedContainer> pictureFrame_;
    std::unique_ptr<FramedContainer> statusFrame_;
    std::unique_ptr<Image> picture_;
};

// The time since the display was built.
class ARTimePanel final : public WidgetContainer {
public:
    ARTimePanel();
    ~ARTimePanel() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    const FramedContainer& GetFrame() const { return *frame_; }
    bool IsReady() const { return ready_; }

private:
    bool ready_ = false;
    core::Stopwatch watch_;
    std::unique_ptr<FramedContainer> frame_;
};

// The heart rate and a health bar.
class ARHeartRatePanel final : public WidgetContainer {
public:
    ARHeartRatePanel();
    ~ARHeartRatePanel() override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void Draw(ClipRect clip) override;
    void SetHeartRate(float fraction, float beatsPerMinute);
    const FramedContainer& GetFrame() const { return *frame_; }
    bool IsReady() const { return ready_; }

private:
    bool ready_ = false;
    std::unique_ptr<FramedContainer> frame_;
    float fraction_ = 0.0f;
};

// Texts and colours of the panels, kept apart for the tests.
std::string ARWindText(std::int32_t units, float speed);
std::string ARGunStatusText(std::int32_t shots);
std::string ARTimeText(std::int32_t seconds);
// The health bar's colour; blinking below a quarter by the millisecond clock's bit 0x400.
std::uint32_t ARHealthColour(float fraction, std::uint32_t milliTime);

}  // namespace client
