// The program's subsystems as the session and its world share them: one
// object each, its world face handed to the theatre; one link to the server
// for both; the pie menu's panels, built once with the menu; and the help's
// class table, first the log-on showcase's, then the theatre's while it lives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/orders/PieConstructionManager.h"
#include "client/orders/PieManager.h"
#include "client/orders/PieResourceTransfer.h"
#include "client/shell/ClientServices.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionHelp.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/HelpManager.h"
#include "client/ui/UiRenderer.h"
#include "client/windows/frontend/AgentClassSequenceWindow.h"
#include "client/world/Island.h"
#include "client/world/tests/WorldFixtures.h"

namespace {

class ClientServicesTest : public testing::Test, public shelltest::ShellFixture {
protected:
    void TearDown() override { application.reset(); }
};

TEST_F(ClientServicesTest, TheProgramsWorldIsHandedEverySubsystemOfTheSession) {
    client::ApplicationServices services = client::MakeClientServices();
    services.session.chatHistoryFile = (folder().path() / "chat_history.txt").string();
    application = std::make_unique<client::MirelUI>(nullptr, true, std::move(services));
    ASSERT_TRUE(MakeSmallWorld());

    client::SessionServices& session = Session().Services();
    const client::WorldServices& world = Session().Theatre()->Services();
    EXPECT_NE(dynamic_cast<client::SessionHelp*>(session.help.get()), nullptr);  // the real help
    EXPECT_EQ(world.link, &Session().Link());
    EXPECT_EQ(world.help, session.help.get());
    EXPECT_EQ(world.externalApps, session.externalApps.get());
    // The session itself sends private messages and hears the world's notices.
    EXPECT_EQ(world.notices, static_cast<client::SessionNoticesSeam*>(&Session()));
    EXPECT_EQ(world.privateMessages, static_cast<client::PrivateMessageSeam*>(&Session()));
    // New player names reach the player finder through the session.
    EXPECT_TRUE(world.playerNamed);
    EXPECT_TRUE(world.makeMapObjects);
    EXPECT_NE(world.presentation, nullptr);
    EXPECT_TRUE(world.playSound);
    EXPECT_TRUE(world.fixedSteps);
    // The theatre is the world's own, reached without asking what the world is.
    EXPECT_EQ(Session().Theatre(), &Session().World()->Theatre());
    EXPECT_TRUE(Session().Theatre()->IsReady());
    // The map objects are the island pop-ups: the pie menu's and the finder's
    // details request reaches the details window through the session.
    client::IslandListRecord island;
    island.index = 3;
    island.owner = 7;
    island.name = "reach";
    island.squareX = 1;
    island.squareY = 1;
    ASSERT_TRUE(Session().Theatre()->CreateIslandFS(island));
    EXPECT_TRUE(Session().ShowIslandDetails(3));
    EXPECT_FALSE(Session().ShowIslandDetails(40));
    Session().SetWorld(nullptr);
    EXPECT_EQ(Session().Theatre(), nullptr);
}

// The program's services on the display's renderer, as the program makes them
// once the display is up: the interface skins load.
class ProgramServicesTest : public ClientServicesTest {
protected:
    void SetUp() override {
        renderer_ = std::make_unique<client::DisplayUiRenderer>(*display);
        client::SetTheUiRenderer(renderer_.get());
    }
    void TearDown() override {
        application.reset();
        client::SetTheUiRenderer(nullptr);
        renderer_.reset();
    }

private:
    std::unique_ptr<client::DisplayUiRenderer> renderer_;
};

// The pie menu's construction and transfer panels are built with the menu as
// the program wires it, once: every game finds the same two.
TEST_F(ProgramServicesTest, ThePieMenusPanelsAreBuiltOnceWithItAndServeEveryGame) {
    // The panels' skins: without them a panel is not built and the menu keeps a hidden stand-in.
    CopyShippedTextures(
        {"ChatWindow.png", "piemenu_bits.png", "piemenu_bits2.png", "eighthhousewindow2.png"});
    client::ApplicationServices services = client::MakeClientServices();
    services.session.chatHistoryFile = (folder().path() / "chat_history.txt").string();
    application = std::make_unique<client::MirelUI>(nullptr, true, std::move(services));
    ASSERT_TRUE(application->Start());
    shelltest::RecordingServerLink::Sent sent;
    bool works = true;
    Session().Services().serverLink = std::make_unique<shelltest::RecordingServerLink>(sent, works);
    const client::PieManager* pie = Session().Services().pieMenu.get();
    ASSERT_NE(pie, nullptr);
    const auto* construction = dynamic_cast<const client::PieConstructionManager*>(&pie->ConstructionPanel());
    const auto* transfer = dynamic_cast<const client::PieResourceTransfer*>(&pie->TransferPanel());
    ASSERT_NE(construction, nullptr);
    ASSERT_NE(transfer, nullptr);
    const auto goTo = [this](std::int32_t state) {
        Session().RequestState(state);
        Session().FrameStep();
        display->EndScene();
    };
    for (const char* game : {"first game", "second game"}) {
        SCOPED_TRACE(game);
        ASSERT_TRUE(MakeSmallWorld());
        Session().AttachPieMenu(7);
        goTo(client::kStateRun);
        ASSERT_EQ(Session().CurrentState(), client::kStateRun);
        EXPECT_EQ(Session().Services().pieMenu.get(), pie);
        EXPECT_EQ(&pie->ConstructionPanel(), construction);
        EXPECT_EQ(&pie->TransferPanel(), transfer);
        goTo(client::kStateQuit);
        goTo(client::kStateLogon);
    }
    EXPECT_EQ(&pie->ConstructionPanel(), construction);
    EXPECT_EQ(&pie->TransferPanel(), transfer);
}

TEST_F(ClientServicesTest, TheSessionAndItsWorldSendThroughTheOneLink) {
    MakeApplication();
    shelltest::RecordingServerLink::Sent sent;
    bool works = true;
    Session().Services().serverLink = std::make_unique<shelltest::RecordingServerLink>(sent, works);
    ASSERT_TRUE(MakeSmallWorld());

    const std::vector<std::uint8_t> request{0x26, 0x30, 8, 0, 0, 0, 0, 0};
    EXPECT_TRUE(Session().SendToServer(request));
    EXPECT_TRUE(Session().Theatre()->SendAgentCMD(client::AgentId{1, 10}, 3, 0, 0, 0));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], request);
    EXPECT_NE(sent[1], request);  // the world's command followed on the same link
    // A refusing link fails both.
    works = false;
    EXPECT_FALSE(Session().SendToServer(request));
    EXPECT_FALSE(Session().Theatre()->SendAgentCMD(client::AgentId{1, 10}, 3, 0, 0, 0));
    EXPECT_EQ(sent.size(), 4u);
}

TEST_F(ClientServicesTest, WithoutANetworkClientTheProgramsLinkRefusesToSend) {
    MakeApplication(false);
    const std::vector<std::uint8_t> request{0x26, 0x30, 8, 0, 0, 0, 0, 0};
    // Not connected: the application's network client refuses.
    EXPECT_FALSE(Session().SendToServer(request));
    ASSERT_TRUE(MakeSmallWorld());
    EXPECT_FALSE(Session().Theatre()->SendAgentCMD(client::AgentId{1, 10}, 3, 0, 0, 0));
}

// The help's class table: the showcase's share at log-on, the theatre's own
// while it lives, and the share again once the theatre has gone.
class HelpClassTableTest : public testing::Test {
protected:
    HelpClassTableTest() : help_(folder_.str()) {
        worldtest::WriteBytes(folder_.path() / "Assets" / "client.MAL",
                              worldtest::ClassFile({{1, 2, "Logon hall"}}, 8));
        EXPECT_TRUE(help_.CreateHelpManager());
        help_.GetHelpManager()->AddEntry(1, "Help of class one.");
    }

    std::string TextOfClassOne() { return help_.GetHelpText(1); }
    // The class file's name at the start of the description.
    bool Describes(const std::string& name) { return TextOfClassOne().rfind(name + " ", 0) == 0; }

    testsupport::TempDir folder_;
    client::SessionHelp help_;
};

TEST_F(HelpClassTableTest, TheShowcasesTableOutlivesTheShowcaseAndTheTheatresGoesWithIt) {
    EXPECT_EQ(TextOfClassOne(), "Help of class one.");  // no class table yet
    {
        client::AgentClassSequenceWindow showcase(help_, false, "Assets\\client.MAL", "none.help",
                                                  folder_.str());
        EXPECT_EQ(showcase.GetEntries().size(), 12u);  // the built-in list
    }
    EXPECT_TRUE(Describes("Logon hall")) << TextOfClassOne();
    {
        worldtest::WorldFolder world;  // class 1 is its "Runner"
        client::WorldServices services = world.Services();
        services.help = &help_;
        client::ClientTheatre theatre(worldtest::SmallWorld(), services);
        EXPECT_TRUE(Describes("Runner")) << TextOfClassOne();
    }
    // Never the table that went with the theatre.
    EXPECT_TRUE(Describes("Logon hall")) << TextOfClassOne();
}

TEST_F(HelpClassTableTest, WithoutTheShowcaseTheHelpLosesTheTheatresTableWithTheTheatre) {
    {
        worldtest::WorldFolder world;
        client::WorldServices services = world.Services();
        services.help = &help_;
        client::ClientTheatre theatre(worldtest::SmallWorld(), services);
        EXPECT_TRUE(Describes("Runner")) << TextOfClassOne();
    }
    EXPECT_EQ(TextOfClassOne(), "Help of class one.");
    // A help manager made again keeps the table in use.
    help_.ShareClassTable(std::make_shared<client::MalClassTable>());
    ASSERT_TRUE(help_.CreateHelpManager());
    help_.GetHelpManager()->AddEntry(1, "Help of class one.");
    EXPECT_TRUE(Describes("Unknown object")) << TextOfClassOne();
}

}  // namespace
