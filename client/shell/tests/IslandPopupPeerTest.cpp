// The island pop-up against the game-server peer over loopback: its survey
// button sends agent command 11 to each survey object found at the island,
// and the survey line that answers reaches the island and the pop-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/tests/GamePeerSupport.h"
#include "client/shell/tests/WindowPointerCheck.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/TextField.h"
#include "client/windows/views/IslandDetailsWindow.h"
#include "client/windows/views/IslandPopupController.h"
#include "client/windows/views/IslandPopupWindow.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/support/LogCapture.h"

namespace {

using client::AgentId;

constexpr std::int32_t kOwn = 7;
// Of the peer's small world: Home Reach and the watchtower beside it.
constexpr std::int32_t kHomeReach = 5;
constexpr AgentId kWatchtower{1, 20};
constexpr std::uint16_t kAgentCommand = 0x3040;

class IslandPopupPeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void TearDown() override {
        application.reset();
        peer_.reset();
    }

    void Enter() {
        negotiation_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        peers::WorldScript::Settings world = peers::WorldScript::SmallWorld(kOwn);
        world_ = std::make_unique<peers::WorldScript>(world);
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 37);
        ASSERT_NE(peer_, nullptr);
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            if (std::optional<peers::ScriptAnswer> answer = world_->Answer(message)) {
                return *answer;
            }
            return negotiation_->Answer(message);
        });
        AutoLogonTo(peer_->port());
        realChat = true;
        MakeFrontEndApplication(false);
        Session().Services().makeMapObjects = [this](client::ClientTheatre& theatre,
                                                     client::InGameHost& host) {
            std::unique_ptr<client::MapObjectsSeam> made = client::MakeIslandPopups(theatre, host);
            popups_ = static_cast<client::IslandPopups*>(made.get());
            return made;
        };
        ASSERT_TRUE(application->Start());
        ASSERT_TRUE(StepUntilState(client::kStateRun));
        ASSERT_NE(popups_, nullptr);
        client::ClientTheatre& theatre = *Session().Theatre();
        ASSERT_TRUE(theatre.RequestGridSquare(3, 4));
        ASSERT_TRUE(StepUntil([&] {
            return theatre.GetIsland(kHomeReach) != nullptr && theatre.FindAgent(kWatchtower) != nullptr;
        }));
    }

    client::IslandPopupWindow& Popup() { return *popups_->Controller()->Popup(); }
    std::size_t CommandsSeen() const {
        std::size_t count = 0;
        for (const auto& [type, slot] : world_->Seen()) {
            count += type == kAgentCommand ? 1 : 0;
        }
        return count;
    }
    // Rests on Home Reach, presses the survey button and picks again.
    void Survey() {
        popups_->HoverIsland(kHomeReach, 40, 40);
        ASSERT_TRUE(Popup().IsVisible());
        ASSERT_EQ(Popup().ResourceValue(0).GetText(), "?");
        ASSERT_TRUE(Popup().SurveyButton().IsButtonEnabled());
        Popup().OnButtonClicked(&Popup().SurveyButton());
        popups_->HoverIsland(kHomeReach, 40, 40);
    }

    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> negotiation_;
    std::unique_ptr<peers::WorldScript> world_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    client::IslandPopups* popups_ = nullptr;
};

TEST_F(IslandPopupPeerTest, TheSurveyLeavesOncePerObjectFoundAndItsLineRefreshesThePopup) {
    Enter();
    Survey();
    // The status map keeps picking the island while the answer comes; the pick alone does not refill.
    ASSERT_TRUE(StepUntil([&] {
        popups_->HoverIsland(kHomeReach, 40, 40);
        return Popup().ResourceValue(0).GetText() == "420t";
    }));
    EXPECT_EQ(CommandsSeen(), 1u) << "the watchtower is the one survey object";
    const auto seen = world_->Seen();
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), std::make_pair(kAgentCommand, kWatchtower.id)) !=
                seen.end());
    EXPECT_EQ(Popup().ResourceValue(4).GetText(), "1200t");
    float moss = 0.0f;
    ASSERT_TRUE(Session().Theatre()->GetIsland(kHomeReach)->GetResource(5, moss));
    EXPECT_FLOAT_EQ(moss, 60.0f);
}

TEST_F(IslandPopupPeerTest, AShortSurveyLineIsDroppedAndTheAmountsStayUnknown) {
    Enter();
    world_->SetFault(peers::WorldFault::Short);
    Survey();
    ASSERT_TRUE(StepUntil([&] { return CommandsSeen() == 1; }));
    // The short line that answered the command is handled.
    ASSERT_TRUE(peertest::SeenOfType(*peer_, kAgentCommand, 1));
    ASSERT_TRUE(peertest::PingThrough(*peer_));
    Step();
    EXPECT_EQ(Popup().ResourceValue(0).GetText(), "?");
    float wood = 0.0f;
    EXPECT_FALSE(Session().Theatre()->GetIsland(kHomeReach)->GetResource(0, wood));
}

// Leaving the game closes both island windows, so the disconnecting screen
// shows alone; what was being typed into the notes reaches the island.
TEST_F(IslandPopupPeerTest, LeavingTheGameClosesTheIslandWindowsAndKeepsTheTypedNotes) {
    Enter();
    popups_->HoverIsland(kHomeReach, 40, 40);
    ASSERT_TRUE(popups_->ShowIslandDetails(kHomeReach));
    client::IslandDetailsWindow& details = *popups_->Controller()->Details();
    details.Notes().SetText("harbour on the lee side");
    Session().RequestState(client::kStateQuit);
    ASSERT_TRUE(StepUntilState(client::kStateQuit));
    ASSERT_NE(Session().Theatre(), nullptr) << "the world lasts through the disconnecting screen";
    EXPECT_FALSE(details.IsVisible());
    EXPECT_FALSE(Popup().IsVisible());
    EXPECT_EQ(Session().Theatre()->GetIsland(kHomeReach)->Notes(), "harbour on the lee side");
}

// The session's window list answers for the world's island windows: the
// pointer over either is theirs, and a view away from the status map hides
// the pop-up but leaves the pinned details.
TEST_F(IslandPopupPeerTest, TheWindowListAsksTheIslandWindowsForThePointerAndTheViews) {
    Enter();
    popups_->HoverIsland(kHomeReach, 40, 40);
    ASSERT_TRUE(popups_->ShowIslandDetails(kHomeReach));
    client::IslandDetailsWindow& details = *popups_->Controller()->Details();
    const struct {
        const char* name;
        client::WidgetContainer* window;
    } cases[] = {{"pop-up", &Popup()}, {"details", &details}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::ExpectPointerHeldOnlyInside(Session(), *c.window);
    }
    Session().Views().OnViewChanged(client::kViewEmpire, 0);
    EXPECT_TRUE(Popup().IsVisible());
    Session().Views().OnViewChanged(client::kViewStatus, 0);
    EXPECT_FALSE(Popup().IsVisible());
    EXPECT_TRUE(details.IsVisible());
}

}  // namespace
