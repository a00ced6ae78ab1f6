// An empire's first session from the game-server stand-in: the welcome
// window comes up over the status page, with the home island the set-up
// names or, without one, looking for it.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/windows/status/FirstSessionWindow.h"
#include "tests/peers/game_server/FirstSessionOption.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Logs on to a scripted game server once for each kind of first session and checks what the
// welcome window says about the home island. The case's session shapes the set-up the negotiation
// script is built with; the front end is then stepped to the run state and its welcome window is
// compared with homeKnown.
struct WelcomeCase {
    peers::FirstSession session;
    bool homeKnown;
};

class FirstSessionPeerTest : public testing::TestWithParam<WelcomeCase>,
                             public frontendtest::FrontEndFixture {
protected:
    // The client ends before the peer it is connected to; left to the destructors, the inherited
    // application would go last.
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    testsupport::TempDir served_;
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> negotiation_;
    std::unique_ptr<peers::SessionScript> session_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_P(FirstSessionPeerTest, TheWelcomeComesUpWithTheHomeIslandTheSetUpNames) {
    peers::NegotiationScript::Settings settings;
    settings.folder = served_.path();
    // The set-up has to be changed here, because the settings are moved into the script on the
    // next line.
    peers::ApplyFirstSession(GetParam().session, settings.setup);
    negotiation_ = std::make_unique<peers::NegotiationScript>(std::move(settings));
    session_ = std::make_unique<peers::SessionScript>(peers::SessionFields{});
    peer_ = peertest::StartScriptedPeer(static_cast<int>(::getpid()) + 23, *negotiation_, *session_);
    ASSERT_NE(peer_, nullptr);
    AutoLogonTo(peer_->port());
    MakeFrontEndApplication();
    ASSERT_TRUE(StepUntilState(client::kStateRun));
    // Fetched without further stepping, so the window must already exist when the run state is
    // reached.
    const client::FirstSessionWindow* welcome = Session().Views().Welcome();
    ASSERT_NE(welcome, nullptr);
    // Both accessors must agree: with a home, NoHomeIsland is false and HomeIsland is not -1;
    // without one, it is true and -1.
    EXPECT_EQ(welcome->NoHomeIsland(), !GetParam().homeKnown);
    EXPECT_EQ(welcome->HomeIsland() != -1, GetParam().homeKnown);
}

INSTANTIATE_TEST_SUITE_P(Sessions, FirstSessionPeerTest,
                         testing::Values(WelcomeCase{peers::FirstSession::WithHome, true},
                                         WelcomeCase{peers::FirstSession::WithoutHome, false}));

}  // namespace
