// The hunting display drawn for real on the GL backend: the panels with chat
// lines and the options window open, and the zoom overlay; checked at a few
// telling pixels and saved as PNGs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/hunting/ARHud.h"
#include "client/hunting/ARManager.h"
#include "client/hunting/tests/HuntingTestSupport.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

// Draws the hunting panels and the zoom overlay over a plain ground of this colour and judges the
// result by single pixels. Setup puts the texture sheets on disk, starts the display and then
// makes the world that the recording host points to. Each test builds its own display or manager
// on that host and draws through the shared helper. Pixels are compared by the sum of their
// channels: the ground gives 64 + 96 + 128 = 288, and a sum below 10 counts as black.
constexpr std::uint32_t kGround = 0xFF406080u;

class HuntingDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        for (const char* name : {"BKF_UI_1.png", "BKF_UI_2.png", "t_UI_zoom.png"}) {
            testsupport::WriteFile(
                folder().path() / "Assets/Brackenfell/UITextures" / name,
                testsupport::ReadFile(testsupport::SourceDir() / "assets/brackenfell/UITextures" / name));
        }
        // The sheets are written first so that they are on disk when the display starts.
        StartDisplay({"ChatWindow.png"}, false);
        // A failed ASSERT inside a helper leaves only that helper, so setup has to stop here
        // itself.
        if (HasFatalFailure()) {
            return;
        }
        theatre = world.Make();
        host.theatre = theatre.get();
    }
    // The theatre goes before the base fixture takes the display down. After a setup that stopped
    // early it is null, and resetting it does nothing.
    void TearDown() override {
        theatre.reset();
        ToolkitDisplayFixture::TearDown();
    }

    // Two frames of the ground, the widget tree and `over`; the last one's pixels.
    template <typename Over>
    Picture Draw(Over over) {
        return DrawOverGround(kGround, over);
    }

    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
    huntingtest::RecordingHost host;
    std::int32_t units = 1;
};

TEST_F(HuntingDisplayTest, PanelsWithChatAndTheOptionsWindow) {
    client::ARHud hud(host, units);
    ASSERT_TRUE(hud.IsReady());
    hud.AddChatLine("Quick guide:", client::ARHud::LineStyle{-1, 0xFF000080u});
    hud.AddChatLine("Tamsin: the deer went over the ridge");
    hud.AddChatLine("(To: 12) wait for me", client::ARHud::LineStyle{12, 0xFF008C00u});
    hud.SetGunState(0, 0, 1);
    hud.SetHeartRate(0.3f, 80.0f);
    hud.SetStatusMarker(0.5f, 0.5f);
    hud.SetOptionsModes(true);
    hud.ShowOptionsWindow(true);
    const Picture picture = Draw([] {});
    DisplayTestHarness::SaveTestPng(picture);

    // The options window sits in the middle, over the ground.
    const Rgb middle = Channels(picture.At(kScreenWidth / 2, kScreenHeight / 2 + 20));
    const Rgb ground = Channels(kGround);
    // Any sum other than 288 shows that the window covered the ground at this point.
    EXPECT_NE(middle.r + middle.g + middle.b, ground.r + ground.g + ground.b);
    // The compass at the top left is drawn from the second sheet.
    const Rgb compass = Channels(picture.At(4 + 60, 4 + 30));
    EXPECT_NE(compass.r + compass.g + compass.b, ground.r + ground.g + ground.b);
    // Away from every panel the ground stays.
    const Rgb free = Channels(picture.At(kScreenWidth / 2, 200));
    EXPECT_EQ(free.r + free.g + free.b, ground.r + ground.g + ground.b);
}

TEST_F(HuntingDisplayTest, ZoomOverlayOfTheRunningFrame) {
    constexpr client::AgentId kHunter{5, 20};
    // The agent must exist in the theatre before the message below names it as the player's own.
    ASSERT_TRUE(huntingtest::AddAgent(*theatre, kHunter));
    client::ARManager hunting(host, client::MakeDisplayARView(*display), units);
    bool running = false;
    Draw([&] {
        // The callback runs in both frames of the draw, but the mode is to be started once, so the
        // flag limits this to the first. The manager runs a frame before it gets the server's
        // message.
        if (!running) {
            EXPECT_TRUE(hunting.Frame());
            // An own-agent record built by hand: type 0x30B1 with the low byte first, length 16,
            // then the agent's two numbers at 8 and 12. Both are below 256, so one byte each is
            // enough and the rest stay zero.
            std::vector<std::uint8_t> own(16, 0);
            own[0] = 0xB1;
            own[1] = 0x30;
            own[2] = 16;
            own[8] = static_cast<std::uint8_t>(kHunter.rev);
            own[12] = static_cast<std::uint8_t>(kHunter.id);
            EXPECT_TRUE(hunting.OnServerMessage(own));
            running = true;
        }
    });
    // Zoom is asked for only after the mode has started, and the frames drawn next show the
    // overlay.
    display->SetZoomTarget(2.0f, 0.1f);
    const Picture picture = Draw([&] { EXPECT_TRUE(hunting.Frame()); });
    DisplayTestHarness::SaveTestPng(picture);
    ASSERT_EQ(hunting.GetState(), client::ARManager::kRunning);
    const Rgb left = Channels(picture.At(10, kScreenHeight / 2));
    EXPECT_LT(left.r + left.g + left.b, 10) << "black beside the scope";
    // This point is 250 * 1.414, about 354 pixels, from the centre, beyond the ring.
    const Rgb corner = Channels(picture.At(kScreenWidth / 2 - 250, kScreenHeight / 2 - 250));
    EXPECT_LT(corner.r + corner.g + corner.b, 10) << "outside the scope's ring";
    const Rgb crosshair = Channels(picture.At(kScreenWidth / 2 + 30, kScreenHeight / 2));
    EXPECT_LT(crosshair.r + crosshair.g + crosshair.b, 10) << "the crosshair";
    // 40 pixels off in both directions is about 57 from the centre: inside the ring and clear of
    // the crosshair line tested above.
    const Rgb inside = Channels(picture.At(kScreenWidth / 2 + 40, kScreenHeight / 2 + 40));
    EXPECT_GT(inside.r + inside.g + inside.b, 10) << "the scope is clear inside";
}

}  // namespace
