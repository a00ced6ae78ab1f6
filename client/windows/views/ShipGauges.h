#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class Image;
class NinePieceFrame;

// A gauge's frame: black normally, the alert colour while in alert.
class GaugeFrame final : public WidgetContainer {
public:
    GaugeFrame();
    ~GaugeFrame() override;

    // `flag` is kept with the alert and not read.
    void SetAlert(bool alert, bool flag, std::uint32_t colour);
    bool InAlert() const { return alert_; }
    const NinePieceFrame& NormalFrame() const { return *normal_; }
    const NinePieceFrame& AlertFrame() const { return *alertFrame_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;

private:
    std::unique_ptr<NinePieceFrame> normal_;
    std::unique_ptr<NinePieceFrame> alertFrame_;
    bool alert_ = false;
    bool flag_ = false;
    std::uint32_t alertColour_ = 0xFFFF0000u;
};

// A round dial whose needle sweeps from 0 to 126 every 12.6 seconds, red past 100.
class DialGauge final : public WidgetContainer {
public:
    explicit DialGauge(std::string_view label);
    ~DialGauge() override;

    // Kept, clamped to 0..127; the sweep does not read it.
    void SetValue(float value);
    float Value() const { return value_; }
    float ShownValue() const { return shownValue_; }
    const GaugeFrame& Frame() const { return *frame_; }
    const Image& Needle() const { return *needle_; }
    const AnsiText& Percentage() const { return *percentage_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;

private:
    float value_ = 0.0f;
    float shownValue_ = 0.0f;
    core::Stopwatch clock_;
    std::unique_ptr<GaugeFrame> frame_;
    std::unique_ptr<Image> dial_;
    std::unique_ptr<Image> needle_;
    std::unique_ptr<AnsiText> label_;
    std::unique_ptr<AnsiText> percentage_;
};

// A vertical bar with a marker that shows whether its value rose or fell, and
// turns steady ten seconds after the last change.
class BarGauge final : public WidgetContainer {
public:
    enum Trend : std::int32_t { kRising = 0, kFalling = 1, kSteady = 2 };
    enum Marker : std::size_t { kRisingMarker, kFallingMarker, kSteadyMarker };

    explicit BarGauge(std::string_view label);
    ~BarGauge() override;

    void SetValue(float value);
    float Value() const { return value_; }
    std::int32_t GetTrend() const { return trend_; }
    const GaugeFrame& Frame() const { return *frame_; }
    const Image& MarkerImage(Marker marker) const { return *markers_[marker]; }
    const AnsiText& ValueText() const { return *valueText_; }

    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;

private:
    void ShowOnly(Marker marker);

    std::int32_t trend_ = kSteady;
    float value_ = 0.0f;
    float previous_ = 0.0f;
    core::Stopwatch trendClock_;
    std::unique_ptr<GaugeFrame> frame_;
    std::unique_ptr<Image> background_;
    std::array<std::unique_ptr<Image>, 3> markers_;
    std::unique_ptr<AnsiText> label_;
    std::unique_ptr<AnsiText> valueText_;
};

}  // namespace client
