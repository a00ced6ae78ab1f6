// The ship systems panel drawn for real on the GL backend: its framed row of
// systems with the power unit's gauges out, checked at telling pixels and saved
// as a PNG.

#include <gtest/gtest.h>

#include "client/ui/ComponentManager.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/views/ShipGauges.h"
#include "client/windows/views/ShipSystemsPanel.h"
#include "client/windows/views/SpaceShipComponent.h"
#include "core/Stopwatch.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr std::uint32_t kGround = 0xFF101822u;
constexpr const char* kPanels = "assets/universe/uitextures/VaravuShipPanels.png";

class ShipSystemsDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        testsupport::WriteFile(folder().path() / kPanels,
                               testsupport::ReadFile(testsupport::SourceDir() / kPanels));
        StartDisplay({"UI.png", "eighthhousewindow2.png"});
    }
    void Advance(std::int64_t ms) {
        clock_.AdvanceMs(ms);
        core::SampleCurrentTick();
    }
};

TEST_F(ShipSystemsDisplayTest, ThePanelWithThePowerUnitsReadouts) {
    client::ShipSystemsPanel panel(0, 0);
    panel.SetOffset(0, 200);
    manager->AddChild(&panel);
    auto& unit = static_cast<client::AuxiliaryPowerUnitPanel&>(panel.Component(3));
    unit.SetMode(0);
    panel.Component(6).SetMode(8);
    Advance(10'500);
    unit.Gauge(client::AuxiliaryPowerUnitPanel::kTemperature).SetValue(80.0f);
    unit.Gauge(client::AuxiliaryPowerUnitPanel::kCelsius).SetValue(110.0f);
    // The systems show themselves in their first frame, the gauges move in the next.
    DrawOverGround(kGround);
    const Picture picture = DrawOverGround(kGround);
    manager->RemoveChild(&panel);
    DisplayTestHarness::SaveTestPng(picture);
    // A system's body covers the ground; the code is drawn in green at its top left.
    const Rgb body = Channels(picture.At(2 + 60, 200 + 2 + 200));
    const Rgb ground = Channels(picture.At(600, 700));
    EXPECT_NE(body.r + body.g + body.b, ground.r + ground.g + ground.b);
    EXPECT_TRUE(unit.Reactor().Frame().InAlert()) << "the sweep is past 100";
    EXPECT_FALSE(panel.Component(6).IsVisible()) << "offline: faded out";
}

}  // namespace
