// The toolbar with its status list open, the status overlay, the helper
// character, the finders, the settings and first-session windows, drawn for
// real on the GL backend, checked at a few telling pixels and saved as PNGs.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayMeshViewHost.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/UiToolkit.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/EmpireWindow.h"
#include "client/windows/status/FirstSessionDisplayHost.h"
#include "client/windows/status/FirstSessionWindow.h"
#include "client/windows/status/MascotBubble.h"
#include "client/windows/status/MascotWindow.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/OnlineStatusSelector.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/status/ScoresWindow.h"
#include "client/windows/status/SessionWindow.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using uidisplaytest::Channels;
using uidisplaytest::Rgb;
using uidisplaytest::ToolkitSeams;

using testsupport::DisplayTestHarness;
using testsupport::Picture;

class StatusWindowsDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override { StartWindowSkinsDisplay(); }
};

TEST_F(StatusWindowsDisplayTest, ToolbarWithTheStatusListOpen) {
    // Built with empty hooks, so nothing here answers a status request or a help page.
    client::ToolbarWindow toolbar({});
    toolbar.SetHorizontalAnchor(2);
    toolbar.SetVerticalAnchor(2);
    toolbar.SetSize(300, 110);
    manager->AddChild(&toolbar);
    toolbar.SetShown(true);
    toolbar.SelectedIndex(1);
    toolbar.SetDetailViewMode(true);
    client::OnlineStatusSelector& selector = toolbar.GetSelector();
    manager->Layout(0, 0, kScreenWidth, kScreenHeight);
    selector.OnButtonClicked(&selector.GetDropButton());
    manager->UpdateInput(0, 0, false, false, false, 0);  // raises the list over the toolbar
    DrawFrame();
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The list hangs below the status text, over the Help button: the first
    // status is written in green on the list's dark ground.
    const std::int32_t x0 = selector.GetList().GetAbsoluteX();
    const std::int32_t y0 = selector.GetList().GetAbsoluteY();
    std::int32_t green = 0;
    for (std::int32_t y = y0; y < y0 + 14; ++y) {
        for (std::int32_t x = x0; x < x0 + 40; ++x) {
            const Rgb pixel = Channels(picture.At(x, y));
            // The area holds 40 by 14, or 560 pixels, and more than 10 must be clearly green.
            // Testing red and blue as well as green keeps white or grey text from counting.
            green += pixel.g > 150 && pixel.r < 80 && pixel.b < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 10);
    // The manager was given the address of a local, so the toolbar is taken out before it goes out
    // of scope. The other tests here do the same with their windows.
    manager->RemoveChild(&toolbar);
}

TEST_F(StatusWindowsDisplayTest, StatusOverlayWithItsFigureWindows) {
    client::StatusDisplay overlay(nullptr);
    overlay.SetSize(client::StatusDisplay::kWidth, client::StatusDisplay::kHeight);
    // Anchored to the far side, the overlay lies along the right edge of the screen, which is
    // where the pixel check below looks.
    overlay.SetHorizontalAnchor(client::kAnchorFar);
    manager->AddChild(&overlay);
    overlay.SetShown(true);
    overlay.SetMode(0, false);
    overlay.ResetPositions();
    overlay.GetScoresWindow()->SetVisible(true);
    overlay.ShowEmpireWindow();
    overlay.GetSessionWindow()->SetVisible(true);
    overlay.UpdateScores(true, {15230, 18000, 11, 204, 311}, "Tamsin Reed", "Oskar Vale");
    overlay.UpdateEmpire({3, 41, 12, 17, 220, 9, 130, 2, 25, 1, 12, 64});
    client::SessionFigures figures;
    figures.gameFigure = 9;
    figures.remainingHours = 70;
    figures.playersOnline = 48;
    figures.friendsOnline = 2;
    figures.alliesOnline = 0;
    figures.firstChatFigure = 4;
    figures.secondChatFigure = 1;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so hours, minutes and seconds all differ
    // from zero and from each other.
    figures.sessionSeconds = 3725;
    figures.waitingMessages = 3;
    figures.gatesOwned = true;
    overlay.UpdateSession(figures);
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&overlay);

    // The side bar's background from the scanner atlas, right of its icons.
    const Rgb side = Channels(picture.At(kScreenWidth - 2, 29 + 60));
    // Two checks together: blue above red gives the tint, and blue above 20 rules out a nearly
    // black pixel that happens to lean to blue.
    EXPECT_GT(side.b, side.r);
    EXPECT_GT(side.b, 20);
}

TEST_F(StatusWindowsDisplayTest, HelperCharacterSpeaking) {
    for (const char* name : {"quorvanegirl_main_body.png", "quorvanegirl_anim_parts.png"}) {
        const std::string part = std::string("Extras/Vortimar/QuorvaneGirl/") + name;
        // The pictures are copied into the fixture's own folder before the helper is constructed,
        // as IsBuilt is asserted straight after construction.
        testsupport::WriteFile(folder() / "assets" / part,
                               testsupport::ReadFile(testsupport::SourceDir() / "assets" / part));
    }
    client::MascotWindow helper;
    ASSERT_TRUE(helper.IsBuilt());
    manager->AddChild(&helper);
    helper.SetOffset(300, 420);
    helper.Say(u"Welcome aboard! Your home island waits to the north-east.");
    // The ground's channels are 32, 48 and 64. None reaches 200 and no two differ by more than 32,
    // so bare ground can pass neither the bubble check nor the coat check below.
    const Picture picture = DrawOverGround(0xFF203040u);
    DisplayTestHarness::SaveTestPng(picture);
    // The bubble is light inside its frame, beside the mouth; the coat is blue.
    const client::MascotBubble& bubble = *helper.Bubble();
    // Sampled 12 pixels in from the right edge and halfway down, using the bubble's laid-out
    // position, so the check follows the bubble if its size changes.
    const Rgb inside = Channels(picture.At(bubble.GetAbsoluteX() + bubble.GetWidth() - 12,
                                           bubble.GetAbsoluteY() + bubble.GetHeight() / 2));
    EXPECT_GT(inside.r, 200);
    EXPECT_GT(inside.g, 200);
    // The point is 100 across and 200 down from the helper's offset of (300, 420); move the offset
    // and this has to move with it.
    const Rgb coat = Channels(picture.At(300 + 100, 420 + 200));
    EXPECT_GT(coat.b, coat.r + 60);
    manager->RemoveChild(&helper);
}

// --- Finders, settings and the first-session welcome over a small world

class StatusWorldDisplayTest : public StatusWindowsDisplayTest {
protected:
    void StartWorld() {
        theatre = world.Make();
        ASSERT_TRUE(theatre->IsReady());
        host.SetTheatre(theatre.get());
    }
    void TearDown() override {
        // Released by hand because members are destroyed only after TearDown has finished; this
        // way the theatre is gone before the base fixture takes its own things down.
        theatre.reset();
        StatusWindowsDisplayTest::TearDown();
    }

    // The list of classes is built by a lambda called on the spot, so the folder is complete
    // before StartWorld makes a theatre from it. Declared above the theatre, the folder also
    // outlives it.
    worldtest::WorldFolder world{[] {
        std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
        // The welcome's first unit, a building, with the shipped hut as its model.
        classes.push_back({50, 2, "Harbour", {}, {{11, 0}}, {}});
        return classes;
    }()};
    std::unique_ptr<client::ClientTheatre> theatre;
    // Starts without a theatre; StartWorld hands it the real one.
    statustest::RecordingHost host{nullptr};
};

TEST_F(StatusWorldDisplayTest, BothFindersWithResultsOneIslandDimmed) {
    StartWorld();
    ASSERT_TRUE(statustest::AddListedIsland(*theatre, 2, 8, "north rock", 1));
    ASSERT_TRUE(statustest::AddListedIsland(*theatre, 3, 7, "Home Isle", 2));
    ASSERT_TRUE(statustest::AddListedIsland(*theatre, 4, 9, "Saltmarsh", 2));
    // Islands 3 and 4 lie in square (2, 0), which is requested here; island 2 lies in square (1,
    // 0), which is not. That leaves one island listed but unknown, and its result line is the
    // dimmed one.
    ASSERT_TRUE(theatre->RequestGridSquare(2, 0));
    client::ObjectFinderWindow objects(host);
    client::PlayerFinderWindow players(host);
    for (const auto& [number, name] : std::vector<std::pair<std::int32_t, const char*>>{
             {3, "Bram Holt"}, {7, "Tamsin Reed"}, {12, "Cato Marsh"}, {21, "Oskar Vale"}}) {
        // The name goes to the theatre and to the finder window separately; the count of four
        // entries below rests on the second call.
        ASSERT_TRUE(theatre->SetPlayerName(number, name, false, false));
        players.SetPlayerName(number, name);
    }
    manager->AddChild(&objects);
    manager->AddChild(&players);
    objects.SetOffset(60, 60);
    players.SetOffset(560, 60);
    objects.SetVisible(true);
    players.SetVisible(true);
    objects.Search();
    ASSERT_EQ(objects.Results().size(), 3u);
    const Picture picture = DrawOverGround(0xFF203040u);
    DisplayTestHarness::SaveTestPng(picture);
    // The unknown island's line is dimmed: its caption is darker than a known one's.
    auto brightest = [&](const client::Widget& line) {
        std::int32_t best = 0;
        for (std::int32_t x = line.GetAbsoluteX(); x < line.GetAbsoluteX() + line.GetWidth(); ++x) {
            for (std::int32_t y = line.GetAbsoluteY(); y < line.GetAbsoluteY() + line.GetHeight(); ++y) {
                const Rgb c = Channels(picture.At(x, y));
                best = std::max(best, static_cast<std::int32_t>(c.r) + c.g + c.b);
            }
        }
        return best;
    };
    // Both start at -1, below any real sum, so a missing line is noticed: without a dimmed one the
    // ASSERT_GE fails, and without a known one the EXPECT_LT fails, since dimmed + 60 is then at
    // least 60.
    std::int32_t dimmed = -1;
    std::int32_t known = -1;
    for (const auto& line : objects.Results()) {
        const std::int32_t b = brightest(line->Caption());
        // The caption's enabled state tells the two kinds apart, so the brightness check does not
        // depend on the order of the results.
        if (!line->Caption().IsButtonEnabled()) {
            dimmed = b;
        } else {
            known = std::max(known, b);
        }
    }
    ASSERT_GE(dimmed, 0);
    // The gap must exceed 60 on a scale that ends at 3 times 255, or 765, so a slight difference
    // in the drawing of the letters is not enough.
    EXPECT_LT(dimmed + 60, known);
    EXPECT_EQ(players.Entries().size(), 4u);
    manager->RemoveChild(&players);
    manager->RemoveChild(&objects);
}

TEST_F(StatusWorldDisplayTest, TheSettingsWindow) {
    client::ClientSettingsWindow settings(nullptr);
    settings.SetSize(client::ClientSettingsWindow::kWidth, client::ClientSettingsWindow::kHeight);
    manager->AddChild(&settings);
    settings.SetOffset(300, 150);
    settings.Refresh();
    settings.SetVisible(true);
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // More than half of the window's area must have been drawn, which a frame with a few stray
    // widgets would not reach.
    EXPECT_GT(testsupport::DrawnPixels(picture, 300, 150, 300 + client::ClientSettingsWindow::kWidth,
                                       150 + client::ClientSettingsWindow::kHeight),
              client::ClientSettingsWindow::kWidth * client::ClientSettingsWindow::kHeight / 2);
    manager->RemoveChild(&settings);
}

// The welcome on the display through the session host's display half; the
// session's half answers as a session that changes nothing.
class DisplayWelcomeHost final : public client::FirstSessionDisplayHost, public ingametest::FakeInGameHost {
public:
    // The display is held by reference and has to outlive this host; in the test it belongs to the
    // fixture.
    explicit DisplayWelcomeHost(client::DisplaySystem& display) : display_(display) {}
    // One object plays both halves, so the window's session requests come back to the fake host's
    // answers.
    client::InGameHost& Core() override { return *this; }
    void ShowInGameUI(bool) override {}
    // Reports success without moving anything, so the test has to set the camera position itself
    // to bring the sweep to its end.
    bool CameraToIsland(std::int32_t) override { return true; }
    bool RequestViewChange(std::int32_t, std::int32_t) override { return true; }
    std::string ClassHelpText(std::int32_t) override {
        return "<b>Harbour</b> Shelters your boats and trades with the islands around it. Boats in its "
               "basin are mended and loaded while the harbour master keeps count of every crate.";
    }
    client::MeshViewHost* MeshHost() override { return &meshes_; }

protected:
    client::DisplaySystem* Display() const override { return &display_; }

private:
    client::DisplaySystem& display_;
    client::DisplayMeshViewHost meshes_;
};

TEST_F(StatusWorldDisplayTest, TheFirstSessionWindowInStageFourWithItsTurningUnit) {
    // The shipped tree with its meshes, so that the unit has a model to turn, and the welcome's pictures.
    std::int32_t errors = 0;
    // Loaded into the fixture's folder before StartWorld makes the theatre; the error count is
    // printed if loading fails.
    ASSERT_TRUE(uidisplaytest::LoadShippedMeshes(*display, folder().path(), errors)) << errors;
    StartWorld();
    // Index 3 and owner 7 must match homeIsland and ownPlayer in the settings below, and
    // requesting its square is what lets the window pass stage 2 without a wait.
    ASSERT_TRUE(statustest::AddListedIsland(*theatre, 3, 7, "Home Isle", 2));
    ASSERT_TRUE(theatre->RequestGridSquare(2, 0));
    DisplayWelcomeHost welcomeHost(*display);
    client::FirstSessionSettings settings;
    settings.playerName = "Tamsin";
    settings.ownPlayer = 7;
    settings.homeIsland = 3;
    settings.bannerTexture = "Assets\\Textures\\Logos\\FirstSessionWelcome.png";
    settings.productName = "Orvandel";
    // It joins the interface centred, as the run state makes it.
    client::FirstSessionWindow welcome(theatre.get(), welcomeHost, settings);
    ASSERT_EQ(welcome.GetOffsetX(), (kScreenWidth - client::FirstSessionWindow::kWidth) / 2);
    // The frames as the run state draws them: the backdrop, then the windows.
    auto frame = [&](std::int64_t ms) {
        clock_.AdvanceMs(ms);
        core::SampleCurrentTick();
        return DrawFrames([&] { welcome.RenderFrame(); });
    };
    // No time passes, and with the camera still away the window stays in stage 0.
    frame(0);
    ASSERT_EQ(welcome.Stage(), 0) << "waiting for the camera to sweep in";
    // The camera has come in from x 120; the sequence runs on the window's stopwatch.
    display->SetCameraPosition({40.0f, 0.0f, -2.0f});
    frame(0);
    ASSERT_EQ(welcome.Stage(), 1);
    // One step of 3100 ms takes the window from stage 1 to stage 3, and a second such step to
    // stage 4.
    frame(3100);
    ASSERT_EQ(welcome.Stage(), 3) << "the home island's square is known: no wait in stage 2";
    frame(3100);
    ASSERT_EQ(welcome.Stage(), 4);
    ASSERT_EQ(welcome.Unit(), 50);
    ASSERT_TRUE(welcome.UnitModel().IsVisible());
    ASSERT_TRUE(display->IsMeshAvailable(0)) << "the harbour's model";
    ASSERT_TRUE(welcome.HomeButton().IsVisible());
    // Five more seconds keep the same unit on show, so this picture and the one taken a second
    // later can be compared as two views of one model.
    const Picture first = frame(5000);
    ASSERT_EQ(welcome.Unit(), 50) << "still the first unit";
    DisplayTestHarness::SaveTestPng(first);
    EXPECT_GT(testsupport::DrawnPixels(first, welcome.GetAbsoluteX(), welcome.GetAbsoluteY(),
                                       welcome.GetAbsoluteX() + client::FirstSessionWindow::kWidth,
                                       welcome.GetAbsoluteY() + client::FirstSessionWindow::kHeight),
              client::FirstSessionWindow::kWidth * client::FirstSessionWindow::kHeight / 2);
    // The radar's disc: its centre is the map square's, in the wedges' blue.
    const std::int32_t side = client::FirstSessionWindow::kHeight - 126;
    const Rgb disc =
        Channels(first.At(welcome.GetAbsoluteX() + side / 4, welcome.GetAbsoluteY() + 68 + side / 4));
    EXPECT_GT(disc.b, disc.r + 40) << "the disc is blue";
    // A second later the model has turned: its area looks different.
    const Picture later = frame(1000);
    const client::Widget& model = welcome.UnitModel();
    std::int32_t changed = 0;
    for (std::int32_t x = model.GetAbsoluteX(); x < model.GetAbsoluteX() + model.GetWidth(); ++x) {
        for (std::int32_t y = model.GetAbsoluteY(); y < model.GetAbsoluteY() + model.GetHeight(); ++y) {
            // Counts the places in the model's rectangle where the two pictures differ. Keeping to
            // that rectangle leaves out changes elsewhere in the window, such as on the radar.
            changed += first.At(x, y) != later.At(x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(changed, 50) << "the unit turns";
}

}  // namespace
