// The log-on screen, the title window while negotiating with its progress
// circle, and the help over the failed connection, drawn for real on the GL
// backend, checked at a few telling pixels and saved as PNGs.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "client/ui/BaseHelpWindow.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/HelpManager.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using uidisplaytest::Channels;
using uidisplaytest::Rgb;

using testsupport::DisplayTestHarness;
using testsupport::Picture;

class FrontEndDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override { StartWindowSkinsDisplay(); }
};

TEST_F(FrontEndDisplayTest, LogonScreen) {
    client::LogonScreenSettings settings;
    settings.bannerFiles = {"assets\\textures\\banner0.png", "assets\\textures\\banner1.png",
                            "assets\\textures\\banner2.png"};
    client::LogonScreen screen(std::move(settings));
    screen.SetSize(client::LogonScreen::kWidth, client::LogonScreen::kHeight);
    screen.SetOffset((kScreenWidth - 800) / 2, (kScreenHeight - 600) / 2);
    manager->AddChild(&screen);
    screen.SetServerAddress("127.0.0.1");
    screen.SetCustomerId(1000001);
    screen.SetPlayerId(7);
    screen.SetServerId(1);
    screen.SetRememberedPassword(std::string(32, 'a'));
    screen.SetRememberPassword(true);
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The form's frame border at its top-left, inside the screen at (250, 156).
    const std::int32_t formX = (kScreenWidth - 800) / 2 + 250;
    const std::int32_t formY = (kScreenHeight - 600) / 2 + 156;
    const Rgb border = Channels(picture.At(formX + 20, formY));
    EXPECT_GT(border.b, 150);
    // A banner at the top.
    const Rgb banner =
        Channels(picture.At((kScreenWidth - 800) / 2 + 16 + 128, (kScreenHeight - 600) / 2 + 20));
    EXPECT_GT(banner.r + banner.g + banner.b, 120);
    manager->RemoveChild(&screen);
}

TEST_F(FrontEndDisplayTest, TitleWindowNegotiatingWithProgress) {
    client::TitleWindow title("Orvandel", "assets\\textures\\Logos\\water_mark.png");
    manager->AddChild(&title);
    title.ShowStage("Negotiating", "Disconnect", 'd');
    title.SetLine(0, "Updated game files to receive: 2 (62.50% done)", 0xFFFFFFFFu);
    title.SetLine(1, "Welcome to Loopback Session, Empire of the Test.", 0xFF00C6FFu);
    title.SetIndicator(client::TitleWindow::Indicator::Progress, 0.625f);
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    const std::int32_t cx = kScreenWidth / 2 - 1;
    const std::int32_t cy = kScreenHeight / 2 + 140;
    // Filled at three o'clock (a quarter), empty at nine o'clock (three quarters).
    const Rgb filled = Channels(picture.At(cx + 60, cy + 2));
    EXPECT_GT(filled.r, 100);
    const Rgb empty = Channels(picture.At(cx - 70, cy - 2));
    EXPECT_LT(empty.r + empty.g + empty.b, 120);
    manager->RemoveChild(&title);
}

// The connection-failed help page opens over the connecting panel: what the
// panel shows must not come through the help window.
TEST_F(FrontEndDisplayTest, TheHelpOverTheFailedConnectionHidesThePanelBehindIt) {
    testsupport::WriteFile(
        folder() / "Assets/Languages/_ContextHelp_001.hindex",
        testsupport::ReadFile(testsupport::SourceDir() / "assets/Languages/_ContextHelp_001.hindex"));
    client::HelpManager help(folder().str());
    client::DisplayMeshViewHost meshes;
    client::HelpWindow window(&help, nullptr, &meshes);
    window.SetSize(520, 400);
    window.SetOffset((kScreenWidth - 520) / 2, kScreenHeight / 2 - 220);
    client::TitleWindow title("Orvandel", "assets\\textures\\Logos\\water_mark.png");
    title.ShowStage("Connecting to Orvandel", "Log on", 'l');
    title.SetLine(0, "Connecting to Orvandel: please wait while the connection is made.", 0xFFFFFFFFu);
    title.SetLine(1, "Could not connect to the server. The reason was: 'No connection'", 0xFFFF4040u);
    title.SetIndicator(client::TitleWindow::Indicator::Failed);

    const auto drawn = [&](bool withPanel) {
        if (withPanel) {
            manager->AddChild(&title);
        }
        manager->AddChild(&window);
        window.Show(true);
        window.ShowHelp(-55);
        DrawFrame();
        const Picture picture = DrawFrame();  // the page's height is known after the first frame
        manager->RemoveChild(&window);
        if (withPanel) {
            manager->RemoveChild(&title);
        }
        return picture;
    };
    const Picture alone = drawn(false);
    const Picture overPanel = drawn(true);
    DisplayTestHarness::SaveTestPng(overPanel);
    // Inside the window's frame (its corners are rounded), nothing of the panel.
    std::int32_t changed = 0;
    for (std::int32_t y = window.GetOffsetY() + 6; y < window.GetOffsetY() + window.GetHeight() - 6; ++y) {
        for (std::int32_t x = window.GetOffsetX() + 6; x < window.GetOffsetX() + window.GetWidth() - 6; ++x) {
            const auto px = static_cast<std::uint32_t>(x);
            const auto py = static_cast<std::uint32_t>(y);
            changed += (alone.At(px, py) & 0xFFFFFFu) != (overPanel.At(px, py) & 0xFFFFFFu) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0);
}

}  // namespace
