// The finders and the settings window against the game-server stand-in: a
// name not known here is asked for once and the answer reaches the player
// finder; faulty answers are dropped and logged; Apply sends one record.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>

#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/TextField.h"
#include "client/windows/status/ClientSettingsWindow.h"
#include "client/windows/status/InGameFinders.h"
#include "client/windows/status/InGameSettingsWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using peers::SessionFault;

class FinderPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    void Run(std::map<std::uint16_t, SessionFault> faults = {}) {
        peers::NegotiationScript::Settings settings;
        settings.folder = served_.path();
        negotiation_ = std::make_unique<peers::NegotiationScript>(std::move(settings));
        peers::SessionFields fields;
        fields.playerNames = {{31, "Zephyr Reach"}, {32, "Quill Harbour"}};
        session_ = std::make_unique<peers::SessionScript>(std::move(fields), std::move(faults));
        peer_ = peertest::StartScriptedPeer(static_cast<int>(::getpid()) + 29, *negotiation_, *session_);
        ASSERT_NE(peer_, nullptr);
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(client::kStateRun));
        ASSERT_TRUE(StepUntil([this] { return Session().Theatre() != nullptr; }));
        StepFor(std::chrono::milliseconds(200));
        log.Take();
    }
    // Messages of a type the stand-in has seen on its connections.
    std::size_t Seen(std::uint16_t type) const {
        std::size_t count = 0;
        for (const peers::ConnectionSeen& connection : peer_->Connections()) {
            count += static_cast<std::size_t>(
                std::count_if(connection.messages.begin(), connection.messages.end(),
                              [type](const peers::MessageSeen& message) { return message.type == type; }));
        }
        return count;
    }
    client::PlayerFinderWindow& PlayerFinder() {
        return *Session().Windows().Find<client::InGameFinders>()->PlayerFinder();
    }
    void Search(const std::string& fragment) {
        PlayerFinder().NameField().SetText(fragment);
        PlayerFinder().OnEnter(&PlayerFinder().NameField());
    }

    testsupport::TempDir served_;
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> negotiation_;
    std::unique_ptr<peers::SessionScript> session_;
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(FinderPeerTest, AFragmentNotKnownHereIsAskedOnceAndTheAnswerReachesTheFinder) {
    Run();
    const std::size_t before = Seen(0x3072);
    Search("zeph");
    ASSERT_TRUE(
        StepUntil([this] { return PlayerFinder().ResultButton().GetCaptionText() == "31: Zephyr Reach"; }));
    EXPECT_EQ(Seen(0x3072), before + 1);
    EXPECT_EQ(PlayerFinder().SearchKind(), client::PlayerFinderWindow::kSearchAnswered);
}

TEST_F(FinderPeerTest, FaultyAnswersAreDroppedAndLoggedAndTheFinderWaitsOn) {
    const struct {
        SessionFault fault;
        std::uint32_t loggedType;
    } cases[] = {{SessionFault::ShortRecord, 0x3071}, {SessionFault::UnknownType, 0x30F7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        TearDown();
        Run({{0x3072, c.fault}});
        Search("quill");
        const std::string waiting = PlayerFinder().ResultButton().GetCaptionText();
        std::vector<testsupport::LogCapture::Entry> entries;
        const bool logged = StepUntil([&] {
            for (const auto& entry : log.Take()) {
                entries.push_back(entry);
            }
            return std::any_of(entries.begin(), entries.end(),
                               [&](const auto& entry) { return entry.second == c.loggedType; });
        });
        EXPECT_TRUE(logged);
        StepFor(std::chrono::milliseconds(200));
        EXPECT_EQ(PlayerFinder().ResultButton().GetCaptionText(), waiting);
        EXPECT_EQ(PlayerFinder().SearchKind(), client::PlayerFinderWindow::kSearchByName);
    }
}

TEST_F(FinderPeerTest, ApplySendsOneSettingsRecord) {
    Run();
    Session().Status().setupReceived = true;
    Session().Status().notificationMasks = {0x2, 0x1, 0x8};
    client::InGameSettingsWindow& settings = *Session().Windows().Find<client::InGameSettingsWindow>();
    ASSERT_TRUE(settings.Open());
    client::ClientSettingsWindow& window = *settings.Window();
    client::CheckBox* box = window.EventBox(3, client::ClientSettingsWindow::kEmail);
    ASSERT_NE(box, nullptr);
    box->SetChecked(0);
    const std::size_t before = Seen(0x3025);
    window.OnButtonClicked(&window.ApplyButton());
    ASSERT_TRUE(StepUntil([&] { return Seen(0x3025) > before; }));
    StepFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Seen(0x3025), before + 1);
}

}  // namespace
