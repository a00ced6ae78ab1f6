#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class BarGauge;
class DialGauge;
class NinePieceFrame;

inline constexpr const char* kShipPanelsTexture = "assets\\universe\\uitextures\\VaravuShipPanels.png";
inline constexpr std::int32_t kShipUnit = 128;
inline constexpr std::int32_t kLastComponentKind = 12;

// The systems' full names and short codes by kind; "DeadString" for a kind not listed.
const char* ComponentNameOfKind(std::int32_t kind);
const char* ComponentCodeOfKind(std::int32_t kind);

// One ship system's panel: its code, its mode's caption and two buttons. It
// fades in when it comes online and out (then hides) when it goes offline.
class SpaceShipComponent : public WidgetContainer, public ButtonListener {
public:
    enum Animation : std::int32_t { kNoAnimation = 0, kFadingIn = 1, kFadingOut = 2 };
    static constexpr std::int32_t kReadoutsMode = 0;
    static constexpr std::int32_t kStandbyBattery = 2;
    static constexpr std::int32_t kOffline = 8;

    // `identifier` and `value` are kept and not read.
    SpaceShipComponent(std::int32_t kind, std::array<std::int32_t, 2> identifier, std::int32_t value,
                       std::int32_t widthUnits, std::int32_t heightUnits);
    ~SpaceShipComponent() override;

    void SetMode(std::int32_t mode);
    std::int32_t Mode() const { return mode_; }
    std::int32_t Kind() const { return kind_; }
    std::int32_t GetAnimation() const { return animation_; }
    float GetOpacity() const { return opacity_; }
    const AnsiText& Title() const { return *title_; }
    const AnsiText& Status() const { return *status_; }
    const NinePieceFrame& Frame() const { return *frame_; }
    Button& ForwardButton() const { return *forward_; }
    Button& OffButton() const { return *off_; }

    // The size is fixed at construction.
    void SetSize(std::int32_t width, std::int32_t height) override;
    void SetOpacity(float opacity) override;
    void Draw(ClipRect clip) override;
    virtual void ShowReadouts() {}
    virtual void HideReadouts() {}
    void OnButtonClicked(Button* button) override;

private:
    std::int32_t kind_;
    std::array<std::int32_t, 2> identifier_;
    std::int32_t value_;
    std::int32_t animation_ = kNoAnimation;
    core::Stopwatch animationClock_;
    std::int32_t mode_ = kOffline;
    float opacity_ = 0.0f;
    std::unique_ptr<NinePieceFrame> frame_;
    std::unique_ptr<AnsiText> title_;
    std::unique_ptr<AnsiText> status_;
    std::unique_ptr<Button> forward_;
    std::unique_ptr<Button> off_;
};

// The auxiliary power unit: a dial and four bars shown in the readouts mode.
class AuxiliaryPowerUnitPanel final : public SpaceShipComponent {
public:
    enum Bar : std::size_t { kTemperature, kCelsius, kMegabits, kKilovolts };

    AuxiliaryPowerUnitPanel(std::array<std::int32_t, 2> identifier, std::int32_t value);
    ~AuxiliaryPowerUnitPanel() override;

    DialGauge& Reactor() const { return *reactor_; }
    BarGauge& Gauge(Bar bar) const { return *bars_[bar]; }

    // The gauges fade with the panel.
    void SetOpacity(float opacity) override;
    void ShowReadouts() override;
    void HideReadouts() override;

private:
    std::unique_ptr<DialGauge> reactor_;
    std::array<std::unique_ptr<BarGauge>, 4> bars_;
};

}  // namespace client
