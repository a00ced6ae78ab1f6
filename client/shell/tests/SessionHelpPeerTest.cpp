// The session's real help against a game server that has stopped: the failed
// connection opens the help window on the page of its reason, and the page's
// links, the back button and the start-page button work on the widget tree.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionHelp.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/ui/BubbleHelp.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/InteractiveTutorial.h"
#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/UiTexts.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "tests/peers/game_server/GameServerPeer.h"

namespace {

class SessionHelpPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    SessionHelpPeerTest() : rendererGuard_(renderer_) {
        testsupport::WriteFile(
            folder() / "Assets/Languages/_ContextHelp_001.hindex",
            testsupport::ReadFile(testsupport::SourceDir() / "assets/Languages/_ContextHelp_001.hindex"));
    }
    void TearDown() override { application.reset(); }

    // The front-end application with the session's real help.
    void MakeApplicationWithHelp() {
        auto help = std::make_unique<client::SessionHelp>(folder().str());
        help_ = help.get();
        MakeFrontEndApplication(true, std::move(help));
    }

    // Draws the interface and gives the screen place of a drawn text.
    client::RecordingUiRenderer::Call Drawn(const std::u16string& text) {
        renderer_.Clear();
        client::ComponentManager& desktop = *client::GetComponentManager();
        desktop.Layout(0, 0, desktop.GetWidth(), desktop.GetHeight());
        desktop.Draw(client::ClipRect{0, 0, desktop.GetWidth(), desktop.GetHeight()});
        for (const auto& call : renderer_.Texts()) {
            if (call.text == text) {
                return call;
            }
        }
        ADD_FAILURE() << "not drawn: " << client::NarrowWide(text, '?');
        return {};
    }
    // Points at a drawn text for a frame, then clicks it.
    void ClickOn(const std::u16string& text) {
        const auto call = Drawn(text);
        client::ComponentManager& desktop = *client::GetComponentManager();
        desktop.UpdateInput(call.x0 + 3, call.y0 + 4, false, false, false, 0);
        Drawn(text);
        desktop.UpdateInput(call.x0 + 3, call.y0 + 4, true, false, false, 0);
        desktop.UpdateInput(call.x0 + 3, call.y0 + 4, false, false, false, 0);
    }

    client::RecordingUiRenderer renderer_;
    client::ScopedUiRenderer rendererGuard_;
    client::SessionHelp* help_ = nullptr;
};

TEST_F(SessionHelpPeerTest, AFailedConnectionOpensTheHelpPageOfItsReasonAndItsLinksWork) {
    // A game server that has stopped: nothing listens on its port any more.
    std::unique_ptr<peers::GameServerPeer> peer = peers::StartOnGamePort(static_cast<int>(::getpid()) + 500);
    ASSERT_NE(peer, nullptr);
    const std::uint16_t port = peer->port();
    peer->Stop();
    peer.reset();
    AutoLogonTo(port);
    MakeApplicationWithHelp();

    client::HelpWindow* window = help_->GetHelpWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsVisible());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!window->IsVisible() && std::chrono::steady_clock::now() < end) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(window->IsVisible());
    ASSERT_EQ(window->GetHistory().size(), 1u);
    const std::int32_t page = window->GetHistory().back();
    EXPECT_LE(page, -50);
    EXPECT_GE(page, -58);
    EXPECT_EQ(window->GetPageText(), help_->GetHelpManager()->GetHelpText(page));

    // Follow a link of the page, come back, then go to the start page.
    const std::u16string linkText = page == -55 ? u"The server did not answer" : u"Other connection problems";
    const std::int32_t linked = page == -55 ? -51 : -55;
    ClickOn(linkText);
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{page, linked}));
    ClickOn(client::WidenAnsi(client::UiText(838)));  // back
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{page}));
    ClickOn(client::WidenAnsi(client::UiText(837)));  // start page
    EXPECT_EQ(window->GetHistory(), (std::vector<std::int32_t>{page, -15}));
    EXPECT_EQ(window->GetPageText(), help_->GetHelpManager()->GetHelpText(-15));
    // The in-game windows read the same index through the session.
    EXPECT_EQ(Session().HelpText(-62), help_->GetHelpManager()->GetHelpText(-62));
}

}  // namespace

// The day's tip keeps the pointer from the game under it; neither it nor the
// help window outlives the game over the panel that tells why it ended.
TEST_F(SessionHelpPeerTest, TheDaysTipHoldsThePointerAndTheHelpGoesWithTheGame) {
    MakeApplicationWithHelp();
    client::TipOfTheDayWindow* tip = help_->GetTipWindow();
    ASSERT_NE(tip, nullptr);
    help_->ShowHelpPage(-15);
    ASSERT_TRUE(help_->GetHelpWindow()->IsVisible());
    help_->ShowTipOfTheDay();
    ASSERT_TRUE(tip->IsVisible());
    client::ComponentManager& desktop = *client::GetComponentManager();
    desktop.Layout(0, 0, desktop.GetWidth(), desktop.GetHeight());
    const std::int32_t x = tip->GetAbsoluteX() + tip->GetWidth() / 2;
    const std::int32_t y = tip->GetAbsoluteY() + tip->GetHeight() / 2;
    desktop.UpdateInput(x, y, false, false, false, 0);
    EXPECT_TRUE(help_->PointerInside());

    help_->LeaveRun();
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_FALSE(help_->GetHelpWindow()->IsVisible());
    EXPECT_FALSE(help_->PointerInside());
}

// The tip and the tutorial the player opens come up over the windows already
// on the screen.
TEST_F(SessionHelpPeerTest, TheTipAndTheTutorialOpenOnTop) {
    testsupport::WriteFile(
        folder() / "Assets/Languages/_InteractiveTutorial_001.wtxt",
        testsupport::ReadFile(testsupport::SourceDir() / "assets/Languages/_InteractiveTutorial_001.wtxt"));
    MakeApplicationWithHelp();
    help_->EnterRun();
    client::InteractiveTutorial* tutorial = help_->GetTutorial();
    ASSERT_NE(tutorial, nullptr);
    client::ComponentManager& desktop = *client::GetComponentManager();
    client::WidgetContainer other;
    other.SetSize(300, 300);
    desktop.AddChild(&other);

    help_->ShowTipOfTheDay();
    EXPECT_EQ(desktop.GetChildren().back(), help_->GetTipWindow());
    desktop.BringToFront(&other);
    help_->ShowHelpPage(-15);
    help_->GetHelpWindow()->OnButtonClicked(&help_->GetHelpWindow()->GetTutorialButton());
    EXPECT_TRUE(tutorial->IsVisible());
    EXPECT_EQ(desktop.GetChildren().back(), tutorial);
    desktop.RemoveChild(&other);
    help_->LeaveRun();
}

// The day's tip and the tutorial wait for a tick without the welcome; the
// tutorial starts by itself only until the player has left a game once.
TEST_F(SessionHelpPeerTest, TheTutorialStartsByItselfInThePlayersFirstGameOnly) {
    testsupport::WriteFile(
        folder() / "Assets/Languages/_InteractiveTutorial_001.wtxt",
        testsupport::ReadFile(testsupport::SourceDir() / "assets/Languages/_InteractiveTutorial_001.wtxt"));
    MakeApplicationWithHelp();
    core::SettingsStore& settings = *core::TheSettings();
    ASSERT_EQ(settings.ReadLong(core::setting::kInteractiveTutorialEnable, 0, 1, 1), 1);
    for (const bool firstGame : {true, false}) {
        SCOPED_TRACE(firstGame ? "first game" : "second game");
        help_->EnterRun();
        client::InteractiveTutorial* tutorial = help_->GetTutorial();
        ASSERT_NE(tutorial, nullptr);
        EXPECT_FALSE(tutorial->IsVisible());
        EXPECT_FALSE(help_->GetTipWindow()->IsVisible());
        help_->StartPending();
        EXPECT_EQ(tutorial->IsVisible(), firstGame);
        EXPECT_TRUE(help_->GetTipWindow()->IsVisible());
        help_->GetTipWindow()->SetVisible(false);
        help_->StartPending();  // each waits once
        EXPECT_FALSE(help_->GetTipWindow()->IsVisible());
        help_->SaveRun();
        help_->LeaveRun();
        EXPECT_EQ(settings.ReadLong(core::setting::kInteractiveTutorialEnable, 0, 1, 1), 0);
    }
}
