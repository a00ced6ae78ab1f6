#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "client/ui/UiListeners.h"
#include "client/ui/WidgetContainer.h"
#include "core/Stopwatch.h"

namespace client {

class AnsiText;
class Button;
class Image;

// The full-screen panel between logging on and playing, and while quitting:
// a stage text, two status lines, an optional Action button, a progress circle
// and a bottom line with the product name. The session's states set it up
// and poll the Action button; the window decides nothing itself.
class TitleWindow : public WidgetContainer, public ButtonListener {
public:
    static constexpr std::int32_t kWidth = 800;
    static constexpr std::int32_t kHeight = 600;
    static constexpr std::int32_t kWedges = 128;
    static constexpr std::int32_t kRadius = 96;

    // What the circle shows; the first set mode wins, in this order.
    struct Modes {
        bool busy = false;
        bool success = false;
        bool failure = false;
        bool progress = false;
    };
    // The states' names for the four looks.
    enum class Indicator { None, Connecting, Negotiating, Failed, Progress };

    // n wedges and their colours.
    struct Circle {
        std::int32_t wedges = 0;
        std::uint32_t centre = 0;
        std::uint32_t rim = 0;
        std::uint32_t lead = 0;
    };
    struct Point {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    // One wedge as three corners and their colours.
    struct Wedge {
        std::array<Point, 3> corners;
        std::array<std::uint32_t, 3> colours{};
    };
    using WedgePainter = std::function<void(const Wedge&)>;

    static Circle CircleFor(const Modes& modes, double seconds, float fraction);
    // Wedge k (1..n) of a circle centred at (cx, cy).
    static Wedge WedgeOf(const Circle& circle, std::int32_t k, std::int32_t cx, std::int32_t cy);

    // splashFile: the configuration's connect/disconnect picture (may be empty).
    TitleWindow(std::string_view productName, std::string_view splashFile);
    ~TitleWindow() override;

    // Restarts the panel with a stage text and an Action caption (empty: no button)
    // bound to a hot-key letter (0: none); then shows it.
    bool ShowStage(std::string_view stage, std::string_view action, char hotKey);
    // Line 0 or 1; any other index does nothing.
    void SetLine(std::int32_t line, std::string_view text, std::uint32_t colour);
    virtual void SetShown(bool shown);
    void SetActionVisible(bool visible);
    void SetIndicator(Indicator indicator, float fraction = 0.0f);

    // True once after the Action button was clicked.
    bool TakeActionPressed();

    const Modes& GetModes() const { return modes_; }
    float GetProgress() const { return progress_; }
    double CircleSeconds() const { return circleStopwatch_.Seconds(); }
    Button* GetActionButton() const { return action_.get(); }
    AnsiText* GetStage() const { return stage_.get(); }
    AnsiText* GetLine(std::int32_t line) const;
    AnsiText* GetBottomLine() const { return bottom_.get(); }
    Image* GetSplash() const { return splash_.get(); }
    char GetActionHotKey() const { return hotKey_; }

    // Tests: where the wedges go instead of the display.
    void SetWedgePainter(WedgePainter painter) { painter_ = std::move(painter); }

    void Draw(ClipRect clip) override;
    void OnButtonClicked(Button* button) override;

private:
    void UnregisterHotKey();
    void DrawCircle();

    std::unique_ptr<AnsiText> stage_;
    std::array<std::unique_ptr<AnsiText>, 2> lines_;
    std::unique_ptr<Button> action_;
    std::unique_ptr<AnsiText> bottom_;
    std::unique_ptr<Image> splash_;
    bool actionPressed_ = false;
    char hotKey_ = 0;
    Modes modes_;
    float progress_ = 0.0f;
    core::Stopwatch circleStopwatch_;
    WedgePainter painter_;
};

}  // namespace client
