// The Eighth House against the game-server peer over loopback: entering by
// the gate's view, the amounts, orders and their replies, a newspaper
// section, and the peer's fault modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/eighthhouse/CataloguePage.h"
#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/ChatRoomRow.h"
#include "client/eighthhouse/DistanceBearingPage.h"
#include "client/eighthhouse/EighthHouseLayoutPanel.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/eighthhouse/IntelligencePage.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/NoticeboardPost.h"
#include "client/eighthhouse/PerformActionPage.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/GameSession.h"
#include "client/shell/NetworkLogCodes.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ColourDropDown.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "tests/peers/game_server/ChatRoomScript.h"
#include "tests/peers/game_server/EighthHouseScript.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/LocalRealm.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/NoticeboardScript.h"
#include "tests/peers/game_server/RefusalCodes.h"
#include "tests/peers/game_server/WorldScript.h"

namespace {

using client::kStateQuit;
using client::kStateRun;
using peers::HouseFault;

// Fixture that runs a real client application against a scripted peer in the same process.
// EnterHouse builds the scripts, starts the peer and steps the client until the Eighth House view
// is current; the tests then call page handlers directly and use StepUntil to let messages travel.
// The first amount is water and the second is moss. The fault and settings members are read inside
// EnterHouse, so a test has to set them before calling it.
class EighthHousePeerTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    // Also called by hand at the end of a loop pass in tests that run several sessions, so it must
    // work twice in a row; resetting an empty pointer does nothing. The client goes first, while
    // the peer it talks to still exists, and the peer goes before the world because its responder
    // reads world_. Clearing world_ matters too: the responder takes a non-null world_ as the sign
    // that one is in use.
    void TearDown() override {
        application.reset();
        peer_.reset();
        world_.reset();
    }

    // Logs on, negotiates, places the gate in the world and asks for view 6.
    // With `gateObject` the peer sends the gate with the view instead of the test placing it.
    void EnterHouse(HouseFault fault, float first = 40.0f, float second = 5.0f,
                    std::optional<peers::ObjectFields> gateObject = std::nullopt) {
        // The scripts are built afresh on entry, so orders, texts and posts recorded in an earlier
        // session of the same test do not carry over into the counts checked later.
        script_ = std::make_unique<peers::NegotiationScript>(peers::NegotiationScript::Settings{});
        peers::EighthHouseScript::Settings settings;
        settings.fault = fault;
        settings.first = first;
        settings.second = second;
        settings.gateObject = gateObject;
        if (withWorld_) {
            // The realm's players by name, and a world that keeps what the gate sells.
            peers::WorldScript::Settings worldSettings;
            // The names come from the local realm's session data, with the player's own number
            // then set to "Player", the name the chat tests expect in greetings.
            worldSettings.players = peers::LocalRealmSession().session.playerNames;
            worldSettings.players[kOwnPlayer] = "Player";
            world_ = std::make_unique<peers::WorldScript>(std::move(worldSettings));
            // The callback looks up world_ when an object is placed, not now, so world_ must
            // outlive the peer's use of the house script. Without withWorld_ no callback is set
            // and bought objects are not kept for a later request of the square.
            settings.placed = [this](const peers::ObjectFields& object) { world_->AddObject(object); };
        }
        house_ = std::make_unique<peers::EighthHouseScript>(settings);
        // A copy, so roomSettings_ stays as the test set it. The fault is then taken from
        // roomFault_, which overrides one stored in the settings.
        peers::ChatRoomScript::Settings roomSettings = roomSettings_;
        roomSettings.fault = roomFault_;
        rooms_ = std::make_unique<peers::ChatRoomScript>(roomSettings);
        peers::NoticeboardScript::Settings boardSettings;
        // Two posts by player 12. The second number is an index into kNoticeboardColours, so the
        // second post is expected in colour 5.
        boardSettings.posts = {{12, 1, 30, u"Timber wanted"}, {12, 5, 600, u"Beware the reefs"}};
        boardSettings.fault = boardFault_;
        board_ = std::make_unique<peers::NoticeboardScript>(boardSettings);
        // The process id goes into the number, so test processes running side by side start from
        // different ones. The client is later pointed at the port the peer reports, not at this
        // value.
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 23);
        ASSERT_NE(peer_, nullptr);
        // The scripts are asked in turn and the first one that returns an answer wins; an empty
        // optional passes the message on. The negotiation script comes last because its Answer is
        // returned unconditionally, so placing it earlier would hide the scripts after it. The
        // lambda holds only `this`, so the script pointers must stay set for as long as the peer
        // runs.
        peer_->SetResponder([this](const peers::MessageSeen& message) {
            if (std::optional<peers::ScriptAnswer> answer = rooms_->Answer(message)) {
                return *answer;
            }
            if (std::optional<peers::ScriptAnswer> answer = board_->Answer(message)) {
                return *answer;
            }
            if (std::optional<peers::ScriptAnswer> answer = house_->Answer(message)) {
                return *answer;
            }
            if (world_ != nullptr) {
                if (std::optional<peers::ScriptAnswer> answer = world_->Answer(message)) {
                    return *answer;
                }
            }
            return script_->Answer(message);
        });
        // The peer's port has to be known before the application is made, so the logon settings
        // come after the peer has started.
        AutoLogonTo(peer_->port());
        MakeFrontEndApplication();
        ASSERT_TRUE(StepUntilState(kStateRun));
        // The gate must exist in the client's theatre before the view is requested when the peer
        // is not going to send it. It stands on square 3, 4 with zero offsets, the same square
        // GateOnItsSquare uses.
        if (!gateObject) {
            ASSERT_NE(
                Session().Theatre()->CreateLocalAgent(3, 0, kGate, 7, client::TheatrePosition{0, 0, 0, 3, 4},
                                                      client::kIdentityQuaternion, 0),
                nullptr);
        }
        // The second argument selects a chat room in other tests, where 3 leads to room 3; here 0
        // is passed to open the House itself.
        ASSERT_TRUE(Session().RequestViewChange(client::kViewEighthHouse, 0));
        ASSERT_TRUE(StepUntil([&] { return Session().Views().Current() == client::kViewEighthHouse; }));
    }
    // Valid only once EnterHouse has reached the view, since the result of Find is dereferenced
    // unchecked. The reference belongs to the running application, so it must be fetched again
    // after TearDown.
    client::EighthHouseWindow& Window() {
        return *Session().Windows().Find<client::InGameEighthHouse>()->Window();
    }
    client::ChatRoomPage& Rooms() { return PageOf<client::ChatRoomPage>(client::kPageChatRooms); }
    client::NoticeboardPage& Board() { return PageOf<client::NoticeboardPage>(client::kPageNoticeboard); }
    // Calls the page's click handler with the address of the caption part of the button, so no
    // mouse position or layout is involved. The colour is whatever the chooser holds at that
    // moment.
    void PostOnBoard(std::u16string_view text) {
        Board().GetEntry().SetTextW(text);
        Board().OnButtonClicked(&Board().GetPostButton().GetCaptionButton());
    }
    // Compares whole lines, so the text must include the speaker's prefix, as in "Ada: Welcome,
    // Player!". A match anywhere in the room's lines counts, not just the newest.
    bool HasLine(std::u16string_view text) {
        for (const auto& line : Rooms().Lines()) {
            if (line->GetText() == text) {
                return true;
            }
        }
        return false;
    }
    // Shows the rooms, waits for the table and joins `room` by its button.
    void JoinRoom(std::int32_t room) {
        // The join button becoming visible is the sign that the room table has arrived, so the
        // click waits for it. The room number doubles as the row index. The last wait makes sure
        // the server's answer has been taken before the test goes on to talk in the room.
        Rooms().OnShown();
        ASSERT_TRUE(StepUntil(
            [&] { return Rooms().Rows()[static_cast<std::size_t>(room)]->GetJoinButton().IsVisible(); }));
        Rooms().OnButtonClicked(&Rooms().Rows()[static_cast<std::size_t>(room)]->GetJoinButton());
        ASSERT_TRUE(StepUntil([&] { return Rooms().CurrentRoom() == room; }));
    }
    // The page type constant and the template argument have to belong together; the result is
    // dereferenced without a check, so a mismatch that finds nothing is not reported as a test
    // failure.
    template <typename Page>
    Page& PageOf(std::int32_t type) {
        return *Window().Find<Page>(type);
    }
    // Setting the text alone does not imitate a player's input; the OnEnter call that follows is
    // what hands the typed number to the selector.
    static void ChoosePlayer(client::EighthHousePlayerSelector& selector, std::int32_t player) {
        selector.GetNumberField().SetText(std::to_string(player));
        selector.OnEnter(&selector.GetNumberField());
    }
    // Chooses a Perform Action row by its kind.
    void ChooseAction(std::int32_t kind) {
        // The row is found by kind and not by position, so the order of the rows may change. In
        // the cases below 0 is the gift, 1 the transfer and 2 the exchange. If no row has the
        // kind, nothing is clicked and the later check on the order fails.
        auto& page = PageOf<client::PerformActionPage>(client::kPagePerformAction);
        for (const auto& row : page.Rows()) {
            if (row->Kind() == kind) {
                page.OnButtonClicked(&row->GetSelectButton());
            }
        }
    }
    void BuyIntelligence(std::int32_t code) {
        // Clicking the item only chooses it. The order itself goes out when the caller clicks the
        // order button of the player panel or the help panel, which is why the cases below always
        // do both.
        auto& page = PageOf<client::IntelligencePage>(client::kPageIntelligence);
        for (const auto& item : page.Items()) {
            if (item->ClassId() == code) {
                page.OnButtonClicked(&item->GetBuyButton());
            }
        }
    }

    // The gate as the peer sends it with the view, on the home square.
    static peers::ObjectFields GateOnItsSquare() {
        peers::ObjectFields gate;
        gate.rev = kGate.rev;
        gate.slot = kGate.id;
        gate.owner = kOwnPlayer;
        gate.classId = peers::kGateClass;
        gate.squareX = 3;
        gate.squareY = 4;
        // Offsets that differ from zero and from each other, so a bought object placed at the
        // square's origin, or with its axes swapped, would fail ExpectPacketByTheGate.
        gate.offsets[0] = 100.0f;
        gate.offsets[1] = -60.0f;
        return gate;
    }
    // A bought packet (class 29) stands 30 units beside that gate.
    static void ExpectPacketByTheGate(const client::Agent& object) {
        // The gate's offsets are 100 and -60, so 30 units along x gives 130 while y stays at -60.
        // The values here must be changed together with those in GateOnItsSquare.
        EXPECT_EQ(object.ClassId(), 29);
        client::TheatrePosition at;
        ASSERT_TRUE(object.GetTheatrePosition(&at));
        EXPECT_EQ(at.squareX, 3);
        EXPECT_EQ(at.squareY, 4);
        EXPECT_NEAR(at.x, 130.0f, 0.01f);
        EXPECT_NEAR(at.y, -60.0f, 0.01f);
    }

    // Revision 1 and slot 60. The slot also shows up in the gate's caption, which ends in "-60".
    static constexpr client::AgentId kGate{1, 60};
    // Owner number of the gate and the number whose name is set to "Player" in the world script.
    static constexpr std::int32_t kOwnPlayer = 7;
    testsupport::LogCapture log;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::EighthHouseScript> house_;
    std::unique_ptr<peers::ChatRoomScript> rooms_;
    // Set by a test that needs the room's other member to match the realm's player list; the
    // default settings serve the rest.
    peers::ChatRoomScript::Settings roomSettings_;
    peers::RoomFault roomFault_ = peers::RoomFault::None;
    // Makes EnterHouse build a world script, which keeps placed objects and knows the realm's
    // player names.
    bool withWorld_ = false;
    std::unique_ptr<peers::WorldScript> world_;
    std::unique_ptr<peers::NoticeboardScript> board_;
    peers::BoardFault boardFault_ = peers::BoardFault::None;
    // Declared last, so it is destroyed first: members go in reverse order, and the peer's
    // responder uses the scripts above it.
    std::unique_ptr<peers::GameServerPeer> peer_;
};

TEST_F(EighthHousePeerTest, TheGateLetsThePlayerInAndSellsANewspaperSection) {
    EnterHouse(HouseFault::None);
    // The amounts come in a message of their own after the view has changed, so the test waits for
    // them before relying on the balance. Until then the window holds -1.
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 5.0f);
    EXPECT_EQ(Window().Gate(), kGate);
    EXPECT_TRUE(Window().IsVisible());
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderNewspaper, client::FloatBits(3.0f), 0, 0));
    client::NewspaperPage& paper = *Window().Find<client::NewspaperPage>(client::kPageNewspaper);
    // Both conditions are needed: the headlines and the end of the order are separate effects, and
    // the next order must not be placed while this one is pending.
    ASSERT_TRUE(StepUntil([&] { return !paper.Headlines().empty() && !Window().OrderPending(); }));
    EXPECT_EQ(paper.Headlines().size(), 13u);
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 4.0f);  // the general edition costs 1
    EXPECT_EQ(house_->Orders(), (std::vector<std::uint32_t>{49}));
    // Dated inside the realm's game, and the salesman's relic is named by the class file.
    for (const auto& headline : paper.Headlines()) {
        // Takes the last five characters, a space and the year. The text must be at least that
        // long, since a smaller size would wrap around and make substr throw.
        const std::string& dated = headline->GetHeadlineText().GetText();
        EXPECT_EQ(dated.substr(dated.size() - 5), " 2004") << dated;
        EXPECT_EQ(headline->GetItemText().GetText().find("Unknown object"), std::string::npos)
            << headline->GetItemText().GetText();
    }
    // A bribe removes an own item: its order goes to the gate.
    std::int32_t bribed = -1;
    for (const auto& headline : paper.Headlines()) {
        if (headline->GetBribePanel() != nullptr) {
            bribed = headline->HeadlineNumber();
            // Only the first bribable headline is used. The break keeps it to a single order, as
            // the wait below expects exactly two: the newspaper and this bribe.
            paper.OnButtonClicked(&headline->GetBribePanel()->GetIconButton());
            break;
        }
    }
    ASSERT_TRUE(StepUntil([&] { return house_->Orders().size() == 2 && !Window().OrderPending(); }));
    EXPECT_EQ(house_->Orders().back(), 51u);
    // The paper comes again without the bribed item.
    ASSERT_TRUE(StepUntil([&] { return paper.Headlines().size() == 12u; }));
    for (const auto& headline : paper.Headlines()) {
        EXPECT_NE(headline->HeadlineNumber(), bribed);
    }
    // Water converts at eight to one, less the House's tenth.
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderConvertWater, 0, 0, 0));
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 0.0f; }));
    // Traced through: 40 water at eight to one is 5 moss, and less a tenth that is 4.5. Before it
    // the balance was 4 after the paper, less 0.625 for the bribe, so the result is 7.875.
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 4.0f - 0.625f + 4.5f);
    // The log has not been emptied earlier in this test, so this covers logon and entry as well as
    // the orders.
    for (const auto& entry : log.Take()) {
        EXPECT_NE(entry.first, client::kLogBadRunRecord);
        EXPECT_NE(entry.first, client::kLogBadRunField);
    }
}

TEST_F(EighthHousePeerTest, EachPagesOrderReachesTheGateAsSentAndIsPaid) {
    using client::FloatBits;
    // The second amount must cover the whole run of cases, since they share one session and
    // nothing refills it.
    EnterHouse(HouseFault::None, 40.0f, 60.0f);
    // Gives player 12 a name in the theatre before the cases choose that number in the player
    // selectors.
    Session().Theatre()->SetPlayerName(12, "Ferris", false, false);
    ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 60.0f; }));
    auto& intelligence = PageOf<client::IntelligencePage>(client::kPageIntelligence);
    auto& bearing = PageOf<client::DistanceBearingPage>(client::kPageDistanceBearing);
    auto& action = PageOf<client::PerformActionPage>(client::kPagePerformAction);
    // One row per order. The rows depend on their sequence: the amounts run on from one to the
    // next, with moss going 60, 52, 44, 40, 37, 33 and then 35.7. Inserting or moving a row means
    // recomputing the ones after it.
    const struct {
        const char* what;
        std::function<void()> place;
        std::uint32_t order;
        // The raw 32-bit words as the gate receives them. Numbers travel as the bit pattern of a
        // float, hence FloatBits around the expected values.
        std::vector<std::uint32_t> values;
        float secondAfter;
        // What the server then tells in the chat window; empty for none.
        std::string report = {};
        // Water is untouched until the gift, so the earlier rows rely on this default.
        float firstAfter = 40.0f;
    } cases[] = {
        {"intelligence about a player",
         [&] {
             // Costs 8 moss, 60 to 52. The chosen player's number is the second value of the
             // order.
             BuyIntelligence(2400);
             ChoosePlayer(intelligence.GetPlayerPanel().GetPlayerSelector(), 12);
             intelligence.OnButtonClicked(&intelligence.GetPlayerPanel().GetOrderPanel().GetCaptionButton());
         },
         28,
         {FloatBits(2400.0f), FloatBits(12.0f), 0},
         52.0f,
         "Eighth House: The ranking places player 12 third."},
        {"intelligence about the world",
         [&] {
             // No player is involved, and the order says so with -1 in the place where the case
             // above sends 12. It costs another 8.
             BuyIntelligence(802);
             intelligence.OnButtonClicked(&intelligence.GetHelpPanel().GetOrderPanel().GetIconButton());
         },
         28,
         {FloatBits(802.0f), FloatBits(-1.0f), 0},
         44.0f,
         "Eighth House: 14 islands of the map are still unclaimed."},
        {"a bearing",
         [&] { bearing.OnButtonClicked(&bearing.GetLockLine().GetBuyButton()); },
         29,
         {FloatBits(0.0f), FloatBits(0.0f), FloatBits(0.0f)},
         40.0f},
        {"a gift: the moss and water given leave the amounts",
         [&] {
             // Moss is the first value sent and water the second, the reverse of how the window
             // numbers its amounts. Moss falls from 40 to 37 and water from 40 to 24.
             ChooseAction(0);
             action.GetSecondAmountBar().SetAmount(3.0f);
             action.GetFirstAmountBar().SetAmount(16.0f);
             action.OnButtonClicked(&action.GetPerformPanel().GetIconButton());
         },
         48,
         {FloatBits(3.0f), FloatBits(16.0f), FloatBits(0.0f)},
         37.0f,
         {},
         24.0f},
        {"a transfer: the moss sent leaves the amounts",
         [&] {
             // Only moss is set here, and the expected second value is 0: the 16 water entered for
             // the gift must not carry over into the transfer. The receiver's number takes the
             // third place.
             ChooseAction(1);
             ChoosePlayer(action.GetPlayerSelector(), 12);
             action.GetSecondAmountBar().SetAmount(4.0f);
             action.OnButtonClicked(&action.GetPerformPanel().GetCaptionButton());
         },
         47,
         {FloatBits(4.0f), FloatBits(0.0f), FloatBits(12.0f)},
         33.0f,
         {},
         24.0f},
        {"the exchange: all the water for an eighth of it in moss, less a tenth",
         [&] {
             // The order carries no amount because the whole of the water is exchanged. The 24
             // left by the gift give 3 moss, less a tenth 2.7, so the balance ends at 35.7 with no
             // water. The loop compares this with ==, so the expression has to round to the same
             // float as the peer's sum.
             ChooseAction(2);
             action.OnButtonClicked(&action.GetPerformPanel().GetIconButton());
         },
         30,
         {0, 0, 0},
         33.0f + 24.0f * 0.125f * 0.9f,
         {},
         0.0f},
    };
    // Drops what was logged during entry, so the checks after the loop speak only for the orders.
    log.Take();
    for (const auto& c : cases) {
        const std::size_t before = house_->Orders().size();
        c.place();
        // Waits for exactly one new order and for its reply. A page that sent its order twice
        // would go past before + 1 and be caught.
        ASSERT_TRUE(StepUntil([&] {
            return house_->Orders().size() == before + 1 && !Window().OrderPending();
        })) << c.what;
        EXPECT_EQ(house_->Orders().back(), c.order) << c.what;
        EXPECT_EQ(house_->OrderValues().back(), c.values) << c.what;
        // Waited for separately, since the amounts may arrive after the order has stopped pending.
        ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == c.secondAfter; })) << c.what;
        EXPECT_FLOAT_EQ(Window().FirstAmount(), c.firstAfter) << c.what;
        // Read from the Perform Action page whichever page placed the order, so this also checks
        // that the status reaches pages other than the one used.
        EXPECT_EQ(action.GetStatusLine().GetText().GetText(), client::UiText(502)) << c.what;
        if (!c.report.empty()) {
            // Compares the end of each chat line, since the client may put something in front of
            // the server's words. The length test comes first because the subtraction is unsigned
            // and would wrap for a shorter line.
            const auto told = [&] {
                return std::any_of(
                    watch.chatLines.begin(), watch.chatLines.end(), [&](const std::string& line) {
                        return line.size() >= c.report.size() &&
                               line.compare(line.size() - c.report.size(), c.report.size(), c.report) == 0;
                    });
            };
            // A missing report is recorded without ending the test, so the remaining cases still
            // run.
            EXPECT_TRUE(StepUntil(told)) << c.what << testing::PrintToString(watch.chatLines);
        }
    }
    // Every reply of the House was read and taken by a handler.
    for (const std::uint32_t code : log.TakeCodes()) {
        EXPECT_NE(code, client::kLogBadRunRecord);
        EXPECT_NE(code, client::kLogBadRunField);
        EXPECT_NE(code, client::kLogDrainUnhandled);
    }
}

TEST_F(EighthHousePeerTest, APointLockedOnTheWorldMapIsOrderedWithItsDistanceAndBearing) {
    EnterHouse(HouseFault::None, 400.0f, 400.0f);
    ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 400.0f; }));
    auto& page = PageOf<client::DistanceBearingPage>(client::kPageDistanceBearing);
    page.SetVisible(true);
    page.OnShown();
    // The page's map square, and where the world's own map puts the gate on it.
    const std::int32_t free = page.GetHeight() - page.CaptionBarHeight() - 6;
    const std::int32_t side = std::min(Window().PageAreaWidth() - 204, free);
    const std::int32_t centreX = page.GetAbsoluteX() + page.GetWidth() - 12 - side / 2;
    const std::int32_t centreY = page.GetAbsoluteY() + page.CaptionBarHeight() + 1 + free / 2;
    client::ClientTheatre& theatre = *Session().Theatre();
    const client::AgentId gate = Window().Gate();
    std::int32_t gateX = 0;
    std::int32_t gateY = 0;
    float bearing = 0.0f;
    float distance = -1.0f;
    // The first call is made only to learn where the gate is drawn; the pointer is put at the
    // map's centre and the bearing it yields is not used.
    theatre.DrawBearingMap(centreX, centreY, centreX, centreY, side / 2, &gate, gateX, gateY, bearing,
                           distance);
    ASSERT_GE(gateX, 0);
    // A point due east of the gate, or due west when the gate sits right of the centre.
    const std::int32_t step = gateX <= centreX ? 30 : -30;
    const std::int32_t pointX = gateX + step;
    // The same row as the gate makes the direction exactly east or west. This call supplies the
    // distance and bearing that the label and the order are later compared with.
    theatre.DrawBearingMap(pointX, gateY, centreX, centreY, side / 2, &gate, gateX, gateY, bearing, distance);
    ASSERT_GT(distance, 0.0f);
    // Bearings are in radians, clockwise from north: a quarter turn for east and three quarters
    // for west.
    const float expectedBearing = step > 0 ? 1.5707964f : 4.712389f;
    EXPECT_NEAR(bearing, expectedBearing, 1e-4f);

    // Pointer position, then a draw, then the press: the page must have a candidate point under
    // the pointer before a press can lock it, and the assertion between them holds that order.
    client::GetComponentManager()->UpdateInput(pointX, gateY, false, false, false, 0);
    page.Draw(client::ClipRect{0, 0, 1024, 768});
    ASSERT_TRUE(page.HasCandidate());
    page.OnLeftButtonDown(client::MouseEvent{pointX, gateY, 0});
    ASSERT_TRUE(page.Locked());
    char label[64];
    // The label shows the distance divided by 1000 with two decimals, so 1234 units read "1.23km",
    // and the bearing in whole degrees.
    std::snprintf(label, sizeof label, "%.2fkm%s %.0f deg.", static_cast<double>(distance * 0.001f),
                  client::UiText(454).c_str(), step > 0 ? 90.0 : 270.0);
    EXPECT_EQ(page.GetLockLine().GetLabel().GetText(), label);

    page.OnButtonClicked(&page.GetLockLine().GetBuyButton());
    // Buying releases the point at once, before the reply has come.
    EXPECT_FALSE(page.Locked());
    ASSERT_TRUE(StepUntil([&] { return house_->Orders().size() == 1 && !Window().OrderPending(); }));
    EXPECT_EQ(house_->Orders().back(), 29u);
    const std::vector<std::uint32_t> values = house_->OrderValues().back();
    ASSERT_EQ(values.size(), 3u);
    float sentDistance = 0.0f;
    float sentBearing = 0.0f;
    // Turns the received words back into floats, the reverse of FloatBits. The size check above
    // must come first because three values are indexed.
    std::memcpy(&sentDistance, &values[0], sizeof sentDistance);
    std::memcpy(&sentBearing, &values[1], sizeof sentBearing);
    // The tolerance grows with the distance, since a float's precision is relative: 10000 units
    // allow a difference of 0.1.
    EXPECT_NEAR(sentDistance, distance, distance * 1e-5f);
    EXPECT_NEAR(sentBearing, expectedBearing, 1e-4f);
    EXPECT_EQ(values[2], 0u);
}

TEST_F(EighthHousePeerTest, ThePlayerJoinsARoomAndTalksWithItsOtherMember) {
    EnterHouse(HouseFault::None);
    log.Take();
    JoinRoom(2);
    EXPECT_EQ(rooms_->Room(), 2);
    ASSERT_TRUE(StepUntil([&] { return HasLine(u"Ada: Welcome, Player!"); }));
    // The room's state lists both members.
    ASSERT_TRUE(StepUntil([&] { return Rooms().Participants().size() == 2; }));
    // The character outside Latin text shows that the message survives the way to the peer and
    // back as wide text.
    Rooms().GetEntry().SetTextW(u"hello \u4f60");
    Rooms().OnEnter(&Rooms().GetEntry());
    // The field is cleared on sending, without waiting for the server.
    EXPECT_TRUE(Rooms().GetEntry().GetText().empty());
    ASSERT_TRUE(StepUntil([&] { return HasLine(u"Ada: I hear you: hello \u4f60"); }));
    // The player's own line is shown when the server sends it back, not when it is typed; the
    // silent-peer test further down relies on the same rule.
    EXPECT_TRUE(HasLine(u"Player: hello \u4f60"));
    // The command goes to the server unchanged and is turned into "Player waves" only for display,
    // so the peer's record further down still holds "/me waves".
    Rooms().GetEntry().SetTextW(u"/me waves");
    Rooms().OnEnter(&Rooms().GetEntry());
    ASSERT_TRUE(StepUntil([&] { return HasLine(u"Player waves"); }));
    // The other member answers an emote with one, never with the raw command.
    ASSERT_TRUE(StepUntil([&] { return HasLine(u"Ada smiles at Player"); }));
    for (const auto& line : Rooms().Lines()) {
        EXPECT_EQ(line->GetText().find(u"/me"), std::u16string::npos) << "a raw emote is shown";
    }
    EXPECT_EQ(rooms_->Texts(), (std::vector<std::u16string>{u"hello \u4f60", u"/me waves"}));

    // A user room opens and closes; a closed room refuses newcomers.
    JoinRoom(11);
    Rooms().GetEntry().SetTextW(u"/toggleopen");
    Rooms().OnEnter(&Rooms().GetEntry());
    ASSERT_TRUE(StepUntil([&] { return Rooms().Rows()[11]->GetClosedIcon().IsVisible(); }));
    // Asks for room 15 through the view's argument. The request itself is accepted and sent; the
    // refusal comes back later as a line in the chat, and the player stays in room 11.
    EXPECT_EQ(Session().RequestViewChange(client::kViewEighthHouse, 15), true);
    // The error text is narrow and the chat lines are wide, so it is widened character by
    // character, which is right for plain ASCII text.
    const std::string closed = client::GameSession::ErrorText(peers::refusal::kRoomClosed);
    ASSERT_TRUE(StepUntil([&] {
        return HasLine(u"Chat room returned error '" + std::u16string(closed.begin(), closed.end()) + u"'");
    }));
    EXPECT_EQ(Rooms().CurrentRoom(), 11);
    // Leaving.
    Rooms().OnButtonClicked(&Rooms().GetLeaveButton().GetIconButton());
    // -1 stands for being in no room.
    ASSERT_TRUE(StepUntil([&] { return Rooms().CurrentRoom() == -1; }));
    EXPECT_GT(rooms_->Refreshes(), 0);
    for (const std::uint32_t code : log.TakeCodes()) {
        EXPECT_NE(code, client::kLogBadRunRecord);
        EXPECT_NE(code, client::kLogBadRunField);
    }
}

TEST_F(EighthHousePeerTest, TheRealmsOtherMemberIsNamedInTheRoomsParticipantsLine) {
    // The member list carries numbers: the chat lines' name and the number's name must agree.
    roomSettings_ = peers::LocalRealmSession().rooms;
    withWorld_ = true;
    EnterHouse(HouseFault::None);
    JoinRoom(2);
    ASSERT_TRUE(StepUntil([&] { return HasLine(u"Ada: Welcome, Player!"); }));
    ASSERT_TRUE(StepUntil([&] { return Rooms().Participants().size() == 2; }));
    // The first participants line asked for the names; "/who" shows them once known.
    ASSERT_TRUE(StepUntil([&] {
        char name[48];
        return Session().Theatre()->GetPlayerName(roomSettings_.member, name, sizeof name) &&
               Session().Theatre()->GetPlayerName(kOwnPlayer, name, sizeof name);
    }));
    Rooms().GetEntry().SetTextW(u"/who");
    Rooms().OnEnter(&Rooms().GetEntry());
    // No stepping is needed after the command, so the client answers it locally and at once. The
    // size is checked first because the next line looks two from the end.
    ASSERT_GE(Rooms().Lines().size(), 2u);
    EXPECT_EQ(Rooms().Lines()[Rooms().Lines().size() - 2]->GetText(), u"2 people chatting in this room:");
    EXPECT_EQ(Rooms().Lines().back()->GetText(), u"Player (online), Ada (online)");
}

TEST_F(EighthHousePeerTest, BadRoomRecordsAreDroppedAndLogged) {
    const struct {
        peers::RoomFault fault;
        std::uint32_t code;
    } cases[] = {{peers::RoomFault::ShortTable, client::kLogBadRunRecord},
                 {peers::RoomFault::ShortState, client::kLogBadRunRecord},
                 {peers::RoomFault::NoTerminator, client::kLogBadRunField}};
    // Runs a full session per fault, since the fault is fixed when EnterHouse builds the room
    // script.
    for (const auto& c : cases) {
        roomFault_ = c.fault;
        EnterHouse(HouseFault::None);
        Rooms().OnShown();
        // With a cut table the join buttons never become usable, so JoinRoom would wait in vain;
        // the other faults only show after a room has been joined.
        if (c.fault != peers::RoomFault::ShortTable) {
            JoinRoom(2);
        }
        // TakeCodes empties the log, so each poll sees just the newly logged codes. The test for
        // the code therefore has to sit inside the same poll.
        ASSERT_TRUE(StepUntil([&] {
            const auto codes = log.TakeCodes();
            return std::find(codes.begin(), codes.end(), c.code) != codes.end();
        })) << static_cast<int>(c.fault);
        if (c.fault == peers::RoomFault::ShortTable) {
            // The placeholder text is still there because the cut table was dropped as a whole.
            EXPECT_EQ(Rooms().Rows()[2]->GetCountText().GetText(), "Please wait");
        }
        if (c.fault == peers::RoomFault::ShortState) {
            EXPECT_TRUE(Rooms().Participants().empty());
        }
        TearDown();
    }
}

TEST_F(EighthHousePeerTest, AnUnansweredTextStaysSentAndAnEarlyCloseEndsTheSession) {
    roomFault_ = peers::RoomFault::Silence;
    EnterHouse(HouseFault::None);
    Rooms().OnShown();
    // Enters room 3 through the view's argument and not by its row's button, so the test does not
    // depend on the room table being answered.
    Session().RequestViewChange(client::kViewEighthHouse, 3);
    ASSERT_TRUE(StepUntil([&] { return Rooms().CurrentRoom() == 3; }));
    Rooms().GetEntry().SetTextW(u"anyone?");
    Rooms().OnEnter(&Rooms().GetEntry());
    // The peer still records the text in this mode, which separates a message that was sent from
    // one that was lost on the client's side.
    ASSERT_TRUE(StepUntil([&] { return rooms_->Texts().size() == 1; }));
    // Nothing came back from the server, so the player's own line is not shown.
    EXPECT_FALSE(HasLine(u"Player: anyone?"));
    TearDown();

    // Read by the next EnterHouse. Here the connection is closed when the player talks, and the
    // client has to end its run state instead of waiting.
    roomFault_ = peers::RoomFault::EarlyClose;
    EnterHouse(HouseFault::None);
    JoinRoom(2);
    Rooms().GetEntry().SetTextW(u"bye");
    Rooms().OnEnter(&Rooms().GetEntry());
    ASSERT_TRUE(StepUntilState(kStateQuit));
}

TEST_F(EighthHousePeerTest, TheGateSentWithTheViewOpensTheGateServices) {
    peers::ObjectFields gate;
    gate.rev = kGate.rev;
    gate.slot = kGate.id;
    gate.owner = 7;
    gate.operation = 1;
    gate.classId = peers::kGateClass;
    gate.squareX = 3;
    gate.squareY = 4;
    // Passing the gate makes EnterHouse skip placing it locally, so finding the agent below proves
    // that it came from the peer.
    EnterHouse(HouseFault::None, 40.0f, 5.0f, gate);
    ASSERT_TRUE(StepUntil([&] {
        // The caption is refreshed by Update, so the poll calls it before reading the text. Text
        // 1309 is what the button shows until the gate is known.
        Window().Update();
        return Window().GetGateNameButton().GetCaptionText() != client::UiText(1309);
    }));
    EXPECT_NE(Session().Theatre()->FindAgent(kGate), nullptr);
    EXPECT_EQ(Window().GetGateNameButton().GetCaptionText(), client::UiText(519) + "-60");
}

// The refusal reads its reason from the client's table, not "Unknown Error".
TEST_F(EighthHousePeerTest, ARefusedOrderSaysWhyAndChangesNoAmount) {
    // The same order cost 8 moss in the earlier cases. With only 0.5 here, the gate refuses it.
    EnterHouse(HouseFault::None, 4.0f, 0.5f);
    ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 0.5f; }));
    auto& intelligence = PageOf<client::IntelligencePage>(client::kPageIntelligence);
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderIntelligence, client::FloatBits(802.0f),
                                          client::FloatBits(-1.0f), 0));
    // A refusal also ends the pending state, so this wait finishes just as it does for a paid
    // order.
    ASSERT_TRUE(StepUntil([&] { return house_->Orders().size() == 1 && !Window().OrderPending(); }));
    const std::string reason = client::GameSession::ErrorText(peers::refusal::kNotEnough);
    EXPECT_NE(reason, "Unknown Error");
    EXPECT_EQ(intelligence.GetStatusLine().GetText().GetText(), "Failed: " + reason + ".");
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 0.5f);
    EXPECT_FLOAT_EQ(Window().FirstAmount(), 4.0f);
}

TEST_F(EighthHousePeerTest, ACatalogueObjectBoughtWithEitherPaymentAppearsByTheGate) {
    // Chosen so that both payments work once and neither works afterwards. Moss pays the price of
    // 19.5 directly, leaving 10.5 of 30. Water pays eight times that, 156, leaving 44 of 200.
    EnterHouse(HouseFault::None, 200.0f, 30.0f, GateOnItsSquare());
    ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 30.0f; }));
    auto& page = PageOf<client::CataloguePage>(client::kPageCatalogue);
    const client::EighthHouseResourceLine& packet = *page.Entries()[1].line;
    ASSERT_EQ(packet.ClassId(), 29);
    EXPECT_FLOAT_EQ(packet.FirstPrice(), 19.5f);  // the class file's price
    log.Take();
    const struct {
        client::EighthHouseFramedPanel& action;
        float mode;
        float firstAfter;
        float secondAfter;
        // After the first purchase 200 water still cover 156, so the entry stays open. After the
        // second, 10.5 moss and 44 water are both too little.
        bool stillAffordable;
    } buys[] = {{page.GetBuyAction1(), 1.0f, 200.0f, 10.5f, true},
                {page.GetBuyAction2(), 2.0f, 44.0f, 10.5f, false}};
    for (const auto& buy : buys) {
        // This click opens the entry and a second one closes it, so each pass must start with the
        // entry closed.
        page.OnButtonClicked(&packet.GetBuyButton());
        ASSERT_EQ(page.Selected(), 1) << buy.mode;
        page.OnButtonClicked(&buy.action.GetIconButton());
        ASSERT_TRUE(StepUntil([&] { return !Window().OrderPending(); })) << buy.mode;
        EXPECT_EQ(house_->Orders().back(), client::kOrderCatalogue);
        // The class and the kind of payment travel as float bits, with 1 for moss and 2 for water.
        EXPECT_EQ(house_->OrderValues().back(),
                  (std::vector<std::uint32_t>{client::FloatBits(29.0f), 0, client::FloatBits(buy.mode)}));
        ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == buy.firstAfter; })) << buy.mode;
        EXPECT_FLOAT_EQ(Window().SecondAmount(), buy.secondAfter);
        // The object stands by the gate.
        const peers::ObjectFields placed = house_->Bought().back();
        const client::AgentId id{placed.rev, placed.slot};
        // The object arrives separately from the order's reply, so it is waited for by the
        // identity the peer gave it.
        ASSERT_TRUE(StepUntil([&] { return Session().Theatre()->FindAgent(id) != nullptr; })) << buy.mode;
        ExpectPacketByTheGate(*Session().Theatre()->FindAgent(id));
        // Still affordable, the view stays open until the entry is clicked again; else it closes itself.
        ASSERT_EQ(page.Selected(), buy.stillAffordable ? 1 : -1) << buy.mode;
        if (buy.stillAffordable) {
            // Closes the entry by hand; otherwise the first click of the next pass would close it
            // instead of opening it.
            page.OnButtonClicked(&packet.GetBuyButton());
        }
    }
    EXPECT_EQ(house_->Bought().size(), 2u);
    // With neither payment possible the buy button is hidden, and the page has shrunk back to its
    // plain width.
    EXPECT_FALSE(packet.GetBuyButton().IsVisible());
    EXPECT_EQ(page.GetWidth(), client::EighthHousePage::kPageWidth);
    // An order the gate cannot be paid for is refused and places nothing.
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderCatalogue, client::FloatBits(91.0f), 0,
                                          client::FloatBits(1.0f)));
    ASSERT_TRUE(StepUntil([&] { return !Window().OrderPending(); }));
    EXPECT_EQ(page.GetStatusLine().GetText().GetText(),
              "Failed: " + std::string(client::GameSession::ErrorText(peers::refusal::kNotEnough)) + ".");
    EXPECT_EQ(house_->Bought().size(), 2u);
    for (const std::uint32_t code : log.TakeCodes()) {
        EXPECT_NE(code, client::kLogBadRunRecord);
        EXPECT_NE(code, client::kLogBadRunField);
    }
}

TEST_F(EighthHousePeerTest, ABoughtObjectStaysOnItsSquareForALaterLook) {
    // Needed so that the bought object is handed to the world script, which returns it when the
    // square is requested again.
    withWorld_ = true;
    EnterHouse(HouseFault::None, 200.0f, 30.0f, GateOnItsSquare());
    ASSERT_TRUE(StepUntil([&] { return Window().SecondAmount() == 30.0f; }));
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderCatalogue, client::FloatBits(29.0f), 0,
                                          client::FloatBits(1.0f)));
    ASSERT_TRUE(StepUntil([&] { return !Window().OrderPending(); }));
    ASSERT_EQ(house_->Bought().size(), 1u);
    const client::AgentId id{house_->Bought().back().rev, house_->Bought().back().slot};
    ASSERT_TRUE(StepUntil([&] { return Session().Theatre()->FindAgent(id) != nullptr; }));
    // The square is dropped and asked for again: the object comes back with it, where it was placed.
    ASSERT_TRUE(peer_->SendMessage(peers::SquareRemovalMessage(3 + 4 * 16)));
    // Waiting for the object to disappear first proves that the later find is a fresh delivery and
    // not the copy from the purchase.
    ASSERT_TRUE(StepUntil([&] { return Session().Theatre()->FindAgent(id) == nullptr; }));
    ASSERT_TRUE(Session().Theatre()->RequestGridSquare(3, 4));
    ASSERT_TRUE(StepUntil([&] { return Session().Theatre()->FindAgent(id) != nullptr; }));
    ExpectPacketByTheGate(*Session().Theatre()->FindAgent(id));
}

TEST_F(EighthHousePeerTest, BadAmountsAndNewsAreDroppedAndLogged) {
    const struct {
        HouseFault fault;
        std::uint32_t code;
    } cases[] = {{HouseFault::ShortAmounts, client::kLogBadRunRecord},
                 {HouseFault::NonFinite, client::kLogBadRunField}};
    for (const auto& c : cases) {
        EnterHouse(c.fault);
        ASSERT_TRUE(StepUntil([&] {
            const auto codes = log.TakeCodes();
            return std::find(codes.begin(), codes.end(), c.code) != codes.end();
        }));
        // The amounts still have the value they held before a valid message came, so the bad
        // record was dropped whole and not partly used.
        EXPECT_FLOAT_EQ(Window().FirstAmount(), -1.0f);
        TearDown();
    }
}

TEST_F(EighthHousePeerTest, ANewsCountPastItsRecordKeepsTheHeadlines) {
    EnterHouse(HouseFault::OverCount);
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
    // Empties the log so that the code waited for below can only come from the newspaper.
    log.Take();
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderNewspaper, client::FloatBits(3.0f), 0, 0));
    ASSERT_TRUE(StepUntil([&] {
        const auto codes = log.TakeCodes();
        return std::find(codes.begin(), codes.end(), client::kLogBadRunField) != codes.end();
    }));
    // The headlines stay as they were before the bad record, which here means none, since no paper
    // had been loaded.
    EXPECT_TRUE(Window().Find<client::NewspaperPage>(client::kPageNewspaper)->Headlines().empty());
}

TEST_F(EighthHousePeerTest, RepliesForAnotherAgentOrNoneLeaveTheOrderPending) {
    for (const HouseFault fault : {HouseFault::OtherAgent, HouseFault::Silence}) {
        EnterHouse(fault);
        ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
        ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
        ASSERT_TRUE(StepUntil([&] { return house_->Orders().size() == 1; }));
        // There is no event to wait for when nothing should happen, so a fixed number of steps
        // gives a wrongly accepted reply time to show itself.
        for (int i = 0; i < 20; ++i) {
            Step();
        }
        EXPECT_TRUE(Window().OrderPending());
        TearDown();
    }
}

TEST_F(EighthHousePeerTest, AnEarlyCloseLosesTheConnection) {
    EnterHouse(HouseFault::EarlyClose);
    // Waiting for the amounts shows that the connection is still up at this point, so the end of
    // the session below follows from the order.
    ASSERT_TRUE(StepUntil([&] { return Window().FirstAmount() == 40.0f; }));
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
    ASSERT_TRUE(StepUntilState(kStateQuit));
}

TEST_F(EighthHousePeerTest, ThePlayerReadsTheNoticeboardAndPostsOnIt) {
    EnterHouse(HouseFault::None);
    Session().Theatre()->SetPlayerName(12, "Ada", false, false);
    log.Take();
    // Opening the window asked for the list.
    ASSERT_TRUE(StepUntil([&] { return Board().Posts().size() == 2; }));
    EXPECT_EQ(Board().Posts()[0]->GetText().GetText(), u"Timber wanted");
    // The second post was set up with colour 5.
    EXPECT_EQ(Board().Posts()[1]->GetText().GetColour(), client::kNoticeboardColours[5]);
    EXPECT_EQ(Board().NewestPostSerial(), 40u);
    EXPECT_TRUE(Board().GetPostButton().IsVisible());

    // An accepted post changes the board, and the page asks for it again.
    Board().GetColourChooser().SelectColour(client::kNoticeboardColours[4]);
    PostOnBoard(u"Salt for sale \u4f60");
    EXPECT_TRUE(Board().GetEntry().GetText().empty());
    // The new post appears only through the list that is asked for again, and it comes first in
    // it. The newest serial rises from 40 to 41 with it.
    ASSERT_TRUE(StepUntil([&] { return Board().Posts().size() == 3; }));
    EXPECT_EQ(Board().Posts()[0]->GetText().GetText(), u"Salt for sale \u4f60");
    EXPECT_EQ(Board().Posts()[0]->GetText().GetColour(), client::kNoticeboardColours[4]);
    EXPECT_EQ(Board().NewestPostSerial(), 41u);
    // One request on opening the window and one after the accepted post.
    EXPECT_EQ(board_->ListRequests(), 2);

    // A refused text says why and hides the controls.
    PostOnBoard(u"SPAM SPAM");
    ASSERT_TRUE(StepUntil([&] { return !Board().GetPostButton().IsVisible(); }));
    EXPECT_EQ(Board().GetComposeBar().GetCaption().GetText(), "Message text was refused by the server");
    // The result codes the peer gave: 0 for the accepted post and 4 for the refused text.
    EXPECT_EQ(board_->Codes(), (std::vector<std::uint32_t>{0, 4}));
    for (const std::uint32_t code : log.TakeCodes()) {
        EXPECT_NE(code, client::kLogBadRunRecord);
        EXPECT_NE(code, client::kLogBadRunField);
    }
}

// A list that goes wrong at a post shows the posts before it and its result
// (0: the post controls), and is logged.
TEST_F(EighthHousePeerTest, BadNoticeboardListsShowTheirGoodPostsAndAreLogged) {
    // The second list holds the posts that must still be shown for each fault, in their usual
    // order.
    const struct {
        peers::BoardFault fault;
        std::vector<std::u16string> posts;
    } cases[] = {{peers::BoardFault::OverCount, {u"Timber wanted", u"Beware the reefs"}},
                 {peers::BoardFault::PostPastRecord, {u"Timber wanted"}},
                 {peers::BoardFault::Short, {u"Timber wanted"}}};
    for (const auto& c : cases) {
        boardFault_ = c.fault;
        EnterHouse(HouseFault::None);
        ASSERT_TRUE(StepUntil([&] {
            const auto codes = log.TakeCodes();
            return std::find(codes.begin(), codes.end(), client::kLogBadRunField) != codes.end();
        })) << static_cast<int>(c.fault);
        // The log entry and the shown posts are waited for separately. The size must match before
        // the loop below indexes the posts.
        ASSERT_TRUE(StepUntil([&] { return Board().Posts().size() == c.posts.size(); }))
            << static_cast<int>(c.fault);
        for (std::size_t i = 0; i < c.posts.size(); ++i) {
            EXPECT_EQ(Board().Posts()[i]->GetText().GetText(), c.posts[i]) << static_cast<int>(c.fault);
        }
        EXPECT_TRUE(Board().GetPostButton().IsVisible()) << static_cast<int>(c.fault);
        // The serial stays at its starting value, so a list that was cut short is not taken as the
        // board's newest state.
        EXPECT_EQ(Board().NewestPostSerial(), 0u) << "the cut list's serial is not taken";
        TearDown();
    }
}

TEST_F(EighthHousePeerTest, AnUnansweredPostIsSentAndAnEarlyCloseEndsTheSession) {
    boardFault_ = peers::BoardFault::Silence;
    EnterHouse(HouseFault::None);
    // No list will come from the silent peer, so a fixed number of steps is run before checking
    // that the page is still empty and offers no post button.
    for (int i = 0; i < 20; ++i) {
        Step();
    }
    EXPECT_TRUE(Board().Posts().empty());
    EXPECT_FALSE(Board().GetPostButton().IsVisible());
    TearDown();

    boardFault_ = peers::BoardFault::EarlyClose;
    EnterHouse(HouseFault::None);
    // The list has arrived, so the connection worked up to here and it is the post that makes the
    // peer close it.
    ASSERT_TRUE(StepUntil([&] { return Board().Posts().size() == 2; }));
    PostOnBoard(u"bye");
    ASSERT_TRUE(StepUntilState(kStateQuit));
}

}  // namespace
