// The ship systems panel on the recording renderer: its row of systems, their
// modes and fades, the power unit's gauges and the kinds it refuses.

#include <gtest/gtest.h>

#include <string>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/views/ShipGauges.h"
#include "client/windows/views/ShipSystemsPanel.h"
#include "client/windows/views/SpaceShipComponent.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

// Drives the panel and its gauges through their public calls and reads back positions, texts,
// colours and opacity. Time moves only by Advance, and fades, dial sweeps and trends catch up in
// the next Draw, so the two are called in that order before a timed result is checked. The fixture
// keeps one panel in the manager for each test; gauges tried alone are added and removed by the
// test itself. The captured log shows which kinds were refused.
class ShipSystemsPanelTest : public uitest::UiTest {
protected:
    ShipSystemsPanelTest() { manager->AddChild(&panel_); }
    // The body runs before the members are destroyed, so the manager lets go of the panel while it
    // still exists.
    ~ShipSystemsPanelTest() override { manager->RemoveChild(&panel_); }

    testsupport::LogCapture log_;
    ShipSystemsPanel panel_{1, 2};
};

TEST_F(ShipSystemsPanelTest, EightSystemsStandLeftToRightAndFadeIn) {
    struct Expected {
        const char* code;
        std::int32_t x;
        std::int32_t width;
    };
    // Each x is the one before plus its width and a gap of 2: 2 + 128 + 2 = 132, and after the
    // wide MAIN 522 + 256 + 2 = 780.
    const Expected expected[] = {{"BATS", 2, 128},    {"GRID", 132, 128}, {"FUEL", 262, 128},
                                 {"APU", 392, 128},   {"MAIN", 522, 256}, {"CAW", 780, 256},
                                 {"MANV", 1038, 128}, {"ENG", 1168, 128}};
    ASSERT_EQ(panel_.ComponentCount(), 8);
    for (std::int32_t i = 0; i < 8; ++i) {
        const SpaceShipComponent& component = panel_.Component(i);
        EXPECT_EQ(component.Title().GetText(), expected[i].code) << i;
        EXPECT_EQ(component.GetOffsetX(), expected[i].x) << i;
        EXPECT_EQ(component.GetOffsetY(), 2) << i;
        EXPECT_EQ(component.GetWidth(), expected[i].width) << i;
        EXPECT_EQ(component.GetHeight(), 256) << i;
        EXPECT_EQ(component.Mode(), 6) << i;
        EXPECT_EQ(component.Status().GetText(), "AUTO-AX") << i;
    }
    // The last system ends at 1168 + 128 = 1296, and the gap of 2 closes the row. The height is
    // 256 with 2 above and 2 below.
    EXPECT_EQ(panel_.GetWidth(), 1298);
    EXPECT_EQ(panel_.GetHeight(), 260);
    EXPECT_EQ(panel_.Background().GetWidth(), 1298);
    // Hidden and transparent until drawn; then two seconds of fading in.
    SpaceShipComponent& first = panel_.Component(0);
    EXPECT_FALSE(first.IsVisible());
    EXPECT_EQ(first.GetOpacity(), 0.0f);
    Advance(1000);
    Draw();
    EXPECT_TRUE(first.IsVisible());
    // 1000 of the 2000 milliseconds have passed.
    EXPECT_FLOAT_EQ(first.GetOpacity(), 0.5f);
    // 2100 in all: going past the end must stop the fade at exactly 1 and not overshoot.
    Advance(1100);
    Draw();
    EXPECT_EQ(first.GetAnimation(), SpaceShipComponent::kNoAnimation);
    EXPECT_EQ(first.GetOpacity(), 1.0f);
    // A panel first drawn long after it came online is shown whole, not left transparent.
    ShipSystemsPanel late(0, 0);
    manager->AddChild(&late);
    // More than the whole fade passes before the first Draw, so that one frame has to both show
    // the system and finish its fade.
    Advance(5000);
    Draw();
    EXPECT_TRUE(late.Component(0).IsVisible());
    EXPECT_EQ(late.Component(0).GetOpacity(), 1.0f);
    manager->RemoveChild(&late);
    // The buttons stand from the right edge: ">>" 4 in, "X" beside it.
    EXPECT_EQ(first.ForwardButton().GetOffsetX(), 4);
    // The offset counts from the right: 4 to the first button, its width, then 4 more between the
    // two.
    EXPECT_EQ(first.OffButton().GetOffsetX(), first.ForwardButton().GetWidth() + 8);
}

TEST_F(ShipSystemsPanelTest, ButtonsSwitchModesAndOfflineFadesOutAndHides) {
    SpaceShipComponent& apu = panel_.Component(3);
    auto& unit = static_cast<AuxiliaryPowerUnitPanel&>(apu);
    // Lets the fade-in finish, so the fade-out below starts from full opacity.
    Advance(2500);
    Draw();
    // The forward button leads from the automatic mode 6 to standby 2, then switches between 2 and
    // the readouts mode 0. The gauges are out in mode 0 only.
    apu.OnButtonClicked(&apu.ForwardButton());
    EXPECT_EQ(apu.Mode(), 2);
    EXPECT_EQ(apu.Status().GetText(), "STDBY-BT");
    EXPECT_FALSE(unit.Reactor().IsVisible());
    apu.OnButtonClicked(&apu.ForwardButton());
    EXPECT_EQ(apu.Mode(), 0);
    EXPECT_FALSE(apu.Status().IsVisible()) << "no caption in the readouts mode";
    EXPECT_TRUE(unit.Reactor().IsVisible());
    EXPECT_TRUE(unit.Gauge(AuxiliaryPowerUnitPanel::kKilovolts).IsVisible());
    apu.OnButtonClicked(&apu.ForwardButton());
    EXPECT_EQ(apu.Mode(), 2);
    EXPECT_FALSE(unit.Reactor().IsVisible());
    // Off: one second of fading out, then hidden.
    apu.OnButtonClicked(&apu.OffButton());
    EXPECT_EQ(apu.Status().GetText(), "- OFFLINE -");
    EXPECT_EQ(apu.GetAnimation(), SpaceShipComponent::kFadingOut);
    Advance(250);
    Draw();
    // 250 of 1000 milliseconds gone leaves 1 - 0.25.
    EXPECT_FLOAT_EQ(apu.GetOpacity(), 0.75f);
    EXPECT_FLOAT_EQ(unit.Gauge(AuxiliaryPowerUnitPanel::kCelsius).Frame().NormalFrame().GetOpacity(), 0.75f)
        << "the gauges fade with the panel";
    // 1050 in all, just past the second, so this frame hides the system.
    Advance(800);
    Draw();
    EXPECT_FALSE(apu.IsVisible());
    // Leaving offline fades in again.
    apu.SetMode(5);
    EXPECT_EQ(apu.GetAnimation(), SpaceShipComponent::kFadingIn);
    EXPECT_EQ(apu.Status().GetText(), "AUTO-BT");
    apu.SetMode(42);
    // Mode 5 had a caption, so an unknown mode must hide it and not leave the old text standing.
    EXPECT_FALSE(apu.Status().IsVisible()) << "an unknown mode has no caption";
}

TEST_F(ShipSystemsPanelTest, ThePowerUnitsGaugesStandInTwoRows) {
    auto& unit = static_cast<AuxiliaryPowerUnitPanel&>(panel_.Component(3));
    const DialGauge& reactor = unit.Reactor();
    EXPECT_EQ(reactor.GetWidth(), 72);
    EXPECT_EQ(reactor.GetOffsetX(), 6);
    // Starts where the dial ends: 6 + 72.
    EXPECT_EQ(unit.Gauge(AuxiliaryPowerUnitPanel::kTemperature).GetOffsetX(), 78);
    EXPECT_EQ(unit.Gauge(AuxiliaryPowerUnitPanel::kTemperature).GetWidth(), 36);
    const BarGauge& celsius = unit.Gauge(AuxiliaryPowerUnitPanel::kCelsius);
    EXPECT_EQ(celsius.GetOffsetY(), 72 + 28);
    EXPECT_EQ(unit.Gauge(AuxiliaryPowerUnitPanel::kMegabits).GetOffsetX(), 42);
    // The lower row steps by a bar's width of 36, from 42 to 78, which puts this bar in the same
    // column as the temperature.
    EXPECT_EQ(unit.Gauge(AuxiliaryPowerUnitPanel::kKilovolts).GetOffsetX(), 78);
    EXPECT_EQ(unit.Gauge(AuxiliaryPowerUnitPanel::kMegabits).ValueText().GetText(), "50%");
    // kV starts at 120: held at the top of its range? No, 120 is inside it, and past 100 in alert.
    const BarGauge& kilovolts = unit.Gauge(AuxiliaryPowerUnitPanel::kKilovolts);
    EXPECT_EQ(kilovolts.ValueText().GetText(), "120%");
    EXPECT_TRUE(kilovolts.Frame().InAlert());
    EXPECT_EQ(kilovolts.ValueText().GetColour(), 0xFFFFA800u);
}

TEST_F(ShipSystemsPanelTest, ABarGaugeClampsShowsItsTrendAndTurnsSteady) {
    BarGauge bar("TEMP");
    manager->AddChild(&bar);
    bar.SetValue(130.0f);
    // Values are held at 127 at most, and the text shows the held value, not the 130 asked for.
    EXPECT_EQ(bar.Value(), 127.0f);
    EXPECT_EQ(bar.ValueText().GetText(), "127%");
    EXPECT_TRUE(bar.Frame().InAlert());
    EXPECT_EQ(bar.GetTrend(), BarGauge::kRising);
    EXPECT_TRUE(bar.MarkerImage(BarGauge::kRisingMarker).IsVisible());
    EXPECT_FALSE(bar.MarkerImage(BarGauge::kSteadyMarker).IsVisible());
    EXPECT_EQ(bar.MarkerImage(BarGauge::kSteadyMarker).GetOffsetY(), 58) << "54 above the bottom, plus 4";
    // The same value again changes nothing shown.
    bar.SetValue(127.0f);
    // Only a different value may set the trend; taking an equal one as steady would drop the
    // rising marker at once.
    EXPECT_EQ(bar.GetTrend(), BarGauge::kRising);
    EXPECT_EQ(bar.ValueText().GetText(), "127%");
    bar.SetValue(40.0f);
    EXPECT_EQ(bar.GetTrend(), BarGauge::kFalling);
    EXPECT_FALSE(bar.Frame().InAlert());
    // Leaving the alert has to undo the amber of the text as well as the frame's state.
    EXPECT_EQ(bar.ValueText().GetColour(), 0xFFFFFFFFu);
    EXPECT_TRUE(bar.MarkerImage(BarGauge::kFallingMarker).IsVisible());
    EXPECT_EQ(bar.MarkerImage(BarGauge::kRisingMarker).GetOffsetY(), 17 + 4);
    Advance(10'000);
    Draw();
    // No time has passed since the value was set to 40, so this is ten seconds exactly; the limit
    // itself does not yet count.
    EXPECT_EQ(bar.GetTrend(), BarGauge::kFalling) << "not before more than ten seconds";
    Advance(100);
    Draw();
    EXPECT_EQ(bar.GetTrend(), BarGauge::kSteady);
    EXPECT_TRUE(bar.MarkerImage(BarGauge::kSteadyMarker).IsVisible());
    EXPECT_FALSE(bar.MarkerImage(BarGauge::kFallingMarker).IsVisible());
    // Opacity reaches the texts too, so the figures fade with the gauge.
    bar.SetOpacity(0.25f);
    EXPECT_FLOAT_EQ(bar.ValueText().GetOpacity(), 0.25f);
    manager->RemoveChild(&bar);
}

TEST_F(ShipSystemsPanelTest, TheDialSweepsTurnsRedPastAHundredAndStartsAgain) {
    DialGauge dial("REAC");
    manager->AddChild(&dial);
    dial.SetValue(-5.0f);
    // Negative values are held at 0, which is also where the sweep starts.
    EXPECT_EQ(dial.Value(), 0.0f);
    Advance(5000);
    Draw();
    // The dial sweeps 10 a second, so 5 seconds give 50.
    EXPECT_FLOAT_EQ(dial.ShownValue(), 50.0f);
    EXPECT_EQ(dial.Percentage().GetText(), "50.00%");
    EXPECT_FALSE(dial.Frame().InAlert());
    EXPECT_EQ(dial.Needle().GetColour(), 0xFFFFFFFFu);
    // angle 2.3: the needle below and left of the centre.
    EXPECT_EQ(dial.Needle().GetOffsetX(), 36 - 16 - 5);
    EXPECT_EQ(dial.Needle().GetOffsetY(), 36 - 14 - 5);
    Advance(5500);
    Draw();
    // 10.5 seconds give 105, past the 100 where the alert begins.
    EXPECT_TRUE(dial.Frame().InAlert());
    EXPECT_EQ(dial.Needle().GetColour(), 0xFFFF0000u);
    EXPECT_EQ(dial.Percentage().GetColour(), 0xFFFFA800u);
    Advance(3000);
    Draw();
    // 13.5 seconds would give 135; the frame that passes the end shows 126 and restarts the sweep.
    EXPECT_FLOAT_EQ(dial.ShownValue(), 126.0f) << "held at the end, then from 0 again";
    Advance(1000);
    Draw();
    // One second into the new sweep, counted from the frame that was held at the end.
    EXPECT_FLOAT_EQ(dial.ShownValue(), 10.0f);
    EXPECT_FALSE(dial.Frame().InAlert());
    dial.SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(dial.Percentage().GetOpacity(), 0.5f);
    manager->RemoveChild(&dial);
}

TEST_F(ShipSystemsPanelTest, KindsOutsideTheTableAreRefusedAndEveryHeldOneIsDeleted) {
    // Drops whatever was logged earlier, so the count below belongs to the three refusals.
    log_.Clear();
    // 13 is the first number past the last kind, 12; the others lie below the table and far beyond
    // it.
    for (const std::int32_t kind : {13, -1, 1000}) {
        EXPECT_FALSE(panel_.AddComponent(kind, 0, {0, 0})) << kind;
    }
    EXPECT_EQ(log_.CountOf(kLogShipComponentUnknown), 3u);
    EXPECT_EQ(panel_.ComponentCount(), 8);
    // A refused kind must not use up room, or the next system would leave a hole in the row.
    EXPECT_EQ(panel_.NextX(), 1298) << "nothing placed";
    // The wide kinds and the plain ones.
    EXPECT_TRUE(panel_.AddComponent(12, 0, {1, 2}));
    EXPECT_EQ(panel_.Component(8).GetWidth(), 256);
    // Component takes the place in the row, not the kind: kind 12 is the ninth system and so has
    // index 8.
    EXPECT_EQ(panel_.Component(8).GetOffsetX(), 1298);
    EXPECT_TRUE(panel_.AddComponent(5, 0, {1, 2}));
    EXPECT_EQ(panel_.Component(9).GetWidth(), 128);
    EXPECT_EQ(panel_.Component(9).Title().GetText(), "WEAP");
    // Names and codes by kind, "DeadString" for none; nothing leaks when the panel goes
    // (the sanitizer checks).
    EXPECT_STREQ(ComponentNameOfKind(2), "Maneuvering and Docking");
    EXPECT_STREQ(ComponentCodeOfKind(11), "LIFE");
    // Kinds outside the table get a real text and no null pointer, so callers can show the result
    // without checking it.
    EXPECT_STREQ(ComponentCodeOfKind(13), "DeadString");
    EXPECT_STREQ(ComponentNameOfKind(-1), "DeadString");
}

}  // namespace
}  // namespace client
