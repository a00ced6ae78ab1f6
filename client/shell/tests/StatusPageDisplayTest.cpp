// The status page drawn by the GL device with the game-server peer's figures,
// checked by its pixels and saved as a picture under the build folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunRecords.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/tests/GlDisplaySupport.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/windows/views/InGameScoreWindows.h"
#include "tests/peers/game_server/StatusWire.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;

// Draws the status page, alone or with the toolbar over it, through the GL device at 1024 x 768
// and judges the result by counting pixels of known colours in known areas. SetUp makes the
// display before the session; FillSession then feeds the session a status record built by the
// peer, and DrawPage renders one frame and returns its picture. The areas to count in come from
// the status bar's own rectangles or from the screen's corner, so FillSession has to run before a
// picture is worth checking.
constexpr std::int32_t kWidth = 1024;
constexpr std::int32_t kHeight = 768;

class StatusPageDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    // A device that fails to start ends SetUp with a fatal failure, so the test body does not run
    // and session_ stays null.
    void SetUp() override {
        display_ = shelltest::MakeGlDisplay(Environment(), kWidth, kHeight);
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureText();
        client::SessionServices services;
        // Never the working folder: a test leaves nothing behind.
        services.chatHistoryFile = (folder() / "chat_history.txt").string();
        session_ = std::make_unique<client::GameSession>(std::move(services), nullptr, nullptr);
    }
    // The process values are shared by the whole test program. They go back to their defaults
    // after the session is gone, so that nothing changed during its destruction reaches the next
    // test.
    void TearDown() override {
        session_.reset();
        client::ProcessValues() = client::ClientProcessValues{};
    }

    // Right and bottom are exclusive. The area must lie inside the picture: a negative coordinate
    // would turn into a huge unsigned one. Each pixel adds 1 when its colour is near enough, and a
    // larger tolerance widens the match.
    std::int32_t Count(const Picture& picture, const client::PanelRect& area, std::uint32_t colour,
                       int tolerance = 8) const {
        std::int32_t count = 0;
        for (std::int32_t y = area.top; y < area.bottom; ++y) {
            for (std::int32_t x = area.left; x < area.right; ++x) {
                count += testsupport::ColourNear(
                    picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)), colour,
                    tolerance);
            }
        }
        return count;
    }

    // The session with the game-server peer's figures of a running game.
    void FillSession() {
        client::GameSession& session = *session_;
        client::FrontEnd& front = *session.Services().frontEnd;
        client::ConnectionValues& connection = front.Connection();
        connection.sessionName = "loopback session";
        connection.empireName = "Empire of the Test";
        connection.ownPlayer = 7;
        connection.serverNumber = 12;
        front.Negotiated().gameNumber = 3;
        front.Negotiated().statusPageText = "Welcome to the loopback realm.";
        // Sets the view directly instead of waiting for a server's grant, as only the drawing is
        // under test.
        session.Views().SetCurrent(client::kViewStatus);
        peers::StatusFields fields;
        fields.value = 2;
        fields.playersOnline = 14;
        fields.waiting = 2;
        fields.friendsOnline = 1;
        fields.friendsTotal = 4;
        fields.alliesOnline = 2;
        fields.alliesTotal = 3;
        fields.sessionValue2 = 72;
        // These values are matched to the score's fields by position alone, so a change in the
        // order of those fields shifts the figures without an error as long as the types still
        // fit.
        fields.score = {12, 2, 5, 1, {3, 1}, 4, 1, 6, 17, 250, 1840, 2210, 2, 5, 9, 0};
        // The figures take the way of a received record: written to bytes by the peer, copied into
        // a message, read back and handed to the session. Writer and reader must therefore agree
        // on the layout.
        const std::optional<client::StatusRecordMsg> record =
            client::StatusRecordMsg::Read(client::GameMessage::CopyOf(peers::StatusRecord(fields)));
        // A fatal check in a helper leaves only the helper. The caller goes on, though the record
        // is not dereferenced here.
        ASSERT_TRUE(record.has_value());
        client::OnStatusRecord(session, *record);
    }

    // One frame of the status page 5 s after it opened, with the widgets of the root over it.
    Picture DrawPage(client::ComponentManager* root) {
        client::StatusPageFrame frame;
        frame.screenWidth = kWidth;
        frame.screenHeight = kHeight;
        // Late enough for the values to have faded in; earlier they would be nearer to white and
        // the colour counts would come out too low.
        frame.pageSeconds = 5.0f;
        // EXPECT is used because the fatal ASSERT form needs a function returning void, and this
        // one returns the picture.
        EXPECT_TRUE(display_->BeginScene(0.5));
        client::DrawStatusPage(*session_, *client::MakeDisplayCanvas(*display_), frame);
        // Puts out the page's own 2D drawing first, so the widgets drawn next land on top of it.
        display_->Flush2D();
        if (root != nullptr) {
            // Positions are worked out before drawing; the toolbar's absolute position checked by
            // the test comes from this layout.
            root->Layout(0, 0, kWidth, kHeight);
            root->Draw(client::ClipRect{0, 0, kWidth, kHeight});
            display_->Flush2D();
        }
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        EXPECT_TRUE(display_->EndScene());
        return picture;
    }

    shelltest::EnglishTexts texts_;
    // Declared before session_, so that it is destroyed after the session should TearDown not have
    // released it already.
    std::unique_ptr<client::DisplaySystem> display_;
    std::unique_ptr<client::GameSession> session_;
};

TEST_F(StatusPageDisplayTest, ThePeersFiguresFillTheFourPanels) {
    client::GameSession& session = *session_;
    FillSession();

    const Picture picture = DrawPage(nullptr);
    DisplayTestHarness::SaveTestPng(picture, "status_page");

    const client::InGameStatusBar* bar = session.Windows().Find<client::InGameStatusBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Visible());
    // Takes a panel's area from the status bar, so the counts follow the page's layout instead of
    // repeating its coordinates. The two rectangle types hold the same four edges but need this
    // conversion.
    const auto panelOf = [bar](std::int32_t index) {
        const client::AdvancedStatusBar::Rect rect = bar->GetButtonRect(index);
        return client::PanelRect{rect.left, rect.top, rect.right, rect.bottom};
    };
    const client::PanelRect score = panelOf(0);
    const client::PanelRect panel = panelOf(1);
    const client::PanelRect radar = panelOf(3);
    // Panel backdrops, the values in their colour and the radar's wedges.
    EXPECT_GT(Count(picture, panel, 0xFF000040u), 20000);
    EXPECT_GT(Count(picture, panel, 0xFF00C0FFu, 60), 40);
    EXPECT_GT(Count(picture, score, 0xFF00C0FFu, 60), 40);
    EXPECT_GT(Count(picture, radar, 0xFF001800u), 20000);
    // The messages row can be clicked: its box is drawn.
    EXPECT_GT(Count(picture, panel, 0xFF40E000u), 100);
}

TEST_F(StatusPageDisplayTest, TheToolbarSitsInTheBottomRightCornerOfTheStatusPage) {
    const std::filesystem::path source = testsupport::SourceDir() / "assets" / "Textures";
    for (const char* skin :
         {"ChatWindow.png", "ChatWindow3.png", "UI.png", "OnlineStatus.png", "ui_factory.png"}) {
        // The skins are copied into the test's own folder before the renderer and the toolbar are
        // made, so they are in place by the time the widgets are drawn.
        testsupport::WriteFile(folder() / "assets/textures" / skin, testsupport::ReadFile(source / skin));
    }
    client::DisplayUiRenderer renderer(*display_);
    // The global keeps a plain pointer to a local renderer, so it has to be cleared before this
    // function ends.
    client::SetTheUiRenderer(&renderer);
    std::unique_ptr<client::ComponentManager> owned = client::MakeComponentManager(kWidth, kHeight);
    client::ComponentManager* root = owned.get();
    ASSERT_NE(root, nullptr);
    client::GameSession& session = *session_;
    FillSession();
    session.CreateInGameUI();
    client::ToolbarWindow& toolbar = *session.Windows().Find<client::InGameToolbar>()->Window();
    toolbar.SetShown(true);
    toolbar.SelectedIndex(1);

    const Picture picture = DrawPage(root);
    DisplayTestHarness::SaveTestPng(picture, "status_page_toolbar");

    // 94 pixels of the strip's 159 lines at the bottom right carry the toolbar's frame and buttons.
    const client::PanelRect corner{kWidth - 94, kHeight - 159, kWidth, kHeight};
    EXPECT_EQ(toolbar.GetAbsoluteX(), corner.left);
    EXPECT_EQ(toolbar.GetAbsoluteY(), corner.top);
    std::int32_t drawn = 0;
    for (std::int32_t y = corner.top; y < corner.bottom; ++y) {
        for (std::int32_t x = corner.left; x < corner.right; ++x) {
            const std::uint32_t pixel =
                picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            // The mask drops the alpha byte, so an opaque black pixel counts as empty.
            drawn += (pixel & 0x00FFFFFFu) != 0 ? 1 : 0;
        }
    }
    // More than half of the area's 14946 pixels, that is over 7473, must have some colour.
    EXPECT_GT(drawn, 94 * 159 / 2);
    // Taken down from the inside out: the session's windows go first, then the root they were laid
    // out in, and the global renderer last, so it is still there while the widgets are destroyed.
    session.SaveInGameUI();
    owned.reset();
    client::SetTheUiRenderer(nullptr);
}

}  // namespace
