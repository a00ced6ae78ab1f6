// The Eighth House in the run state: opened and closed by view 6, F1, its
// records, the order replies offered to it first and the chat rooms' count.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/ChatRoomRow.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/InGameEighthHouse.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/NoticeboardPost.h"
#include "client/ingame/InGameWindowList.h"
#include "client/orders/PieManager.h"
#include "client/shell/RunRecords.h"
#include "client/shell/RunState.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/views/DetailView.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/windows/common/EighthHousePageParts.h"

namespace {

using client::AgentId;
using client::EighthHouseWindow;
using client::GameMessage;
using runtest::RecordWriter;

constexpr AgentId kGate{4, 10};

class EighthHouseSessionTest : public runtest::EnteredRunFixture {
protected:
    EighthHouseWindow& Window() {
        client::InGameEighthHouse* house = Session().Windows().Find<client::InGameEighthHouse>();
        EXPECT_NE(house, nullptr);
        return *house->Window();
    }
    void Grant(std::int32_t view, std::int32_t value = 0) {
        ASSERT_TRUE(Dispatch(RecordWriter(0x3021, 16).I32(8, view).I32(12, value).Record()));
    }
    void MakeGate() {
        ASSERT_NE(
            Session().Theatre()->CreateLocalAgent(80, 0, kGate, 7, client::TheatrePosition{0, 0, 0, 1, 1},
                                                  client::kIdentityQuaternion, 0),
            nullptr);
    }
    static GameMessage Amounts(float first, float second, std::size_t size = 28) {
        RecordWriter writer(0x3043, size);
        writer.I32(8, kGate.rev).I32(12, kGate.id);
        std::int32_t bits[2];
        std::memcpy(&bits[0], &first, 4);
        std::memcpy(&bits[1], &second, 4);
        if (size >= 24) {
            writer.I32(16, bits[0]).I32(20, bits[1]);
        }
        return writer.Record();
    }
    static GameMessage Reply(std::uint16_t type, AgentId agent) {
        return RecordWriter(type, 24).I32(8, agent.rev).I32(12, agent.id).I32(20, 3).Record();
    }
    std::string Status() { return Window().Pages().front()->GetStatusLine().GetText().GetText(); }
    void Select(std::int32_t type) {
        for (const auto& row : Window().GetServiceList().Rows()) {
            row->SetChecked(row->PageType() == type ? 0 : 1);
        }
        Window().Update();
    }
};

TEST_F(EighthHouseSessionTest, ViewSixOpensTheWindowAndLeavingItCloses) {
    EXPECT_FALSE(Window().IsVisible());
    Grant(client::kViewEighthHouse);
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_EQ(Window().GetState(), EighthHouseWindow::kOpening);
    Select(client::kPageNoticeboard);
    // A second grant inside picks a chat room: nothing is reset or deselected.
    Grant(client::kViewEighthHouse, 3);
    EXPECT_EQ(Window().GetServiceList().SelectedType(), client::kPageNoticeboard);
    Grant(client::kViewEmpire);
    EXPECT_FALSE(Window().IsVisible());
    EXPECT_EQ(Window().GetState(), EighthHouseWindow::kClosed);
    EXPECT_EQ(Window().GetServiceList().SelectedType(), -1);
}

// Leaving view 6, the window closes only once the next view is set up: the
// detail view's first help page opens while the house is still open, and the
// closing page's refresh request goes out after it.
TEST_F(EighthHouseSessionTest, LeavingViewSixClosesTheWindowAfterTheNextViewIsSetUp) {
    Grant(client::kViewEighthHouse);
    ASSERT_TRUE(Window().IsVisible());
    Session().Views().Find<client::DetailView>()->SetHelpPending(true);
    sent.clear();
    const auto refreshes = [](const std::vector<std::uint16_t>& types) {
        return std::count(types.begin(), types.end(), client::kWaitingCountRequestType);
    };
    std::vector<bool> openAtPage;
    std::vector<std::uint16_t> sentAtPage;
    helpCalls.onPage = [&] {
        openAtPage.push_back(Window().IsVisible());
        sentAtPage = TakeSentTypes();
    };
    Grant(client::kViewDetail, 23);
    helpCalls.onPage = nullptr;
    EXPECT_EQ(openAtPage, std::vector<bool>{true});
    EXPECT_EQ(refreshes(sentAtPage), 0);
    EXPECT_FALSE(Window().IsVisible());
    EXPECT_EQ(refreshes(TakeSentTypes()), 1);
}

TEST_F(EighthHouseSessionTest, F1InViewSixAnswersThePageShown) {
    Grant(client::kViewEighthHouse);
    EXPECT_EQ(Session().ContextHelpPage(), std::optional<std::int32_t>(-5));
    MakeGate();
    Dispatch(Amounts(5.0f, 5.0f));
    Window().Update();
    Select(client::kPageIntelligence);
    EXPECT_EQ(Session().ContextHelpPage(), std::optional<std::int32_t>(-72));
    Grant(client::kViewEmpire);
    EXPECT_NE(Session().ContextHelpPage(), std::optional<std::int32_t>(-72));
}

TEST_F(EighthHouseSessionTest, OrderRepliesReachTheWindowFirstInViewSixOnly) {
    constexpr std::int32_t kOrderAcceptedText = 502;
    Grant(client::kViewEighthHouse);
    MakeGate();
    Dispatch(Amounts(5.0f, 5.0f));
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
    log.Take();
    client::PieManager& pie = *Session().Services().pieMenu;
    Dispatch(Reply(0x3041, AgentId{4, 11}));  // another agent's: the pie menu's
    EXPECT_EQ(pie.StatusText(), client::UiText(kOrderAcceptedText));
    EXPECT_TRUE(Window().OrderPending());
    Dispatch(Reply(0x3042, kGate));
    EXPECT_FALSE(Window().OrderPending());
    EXPECT_EQ(pie.StatusText(), client::UiText(kOrderAcceptedText));  // the house took it
    EXPECT_EQ(Status(), std::string("Failed: ") + client::GameSession::ErrorText(3) + ".");
    EXPECT_TRUE(log.TakeCodes().empty());
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
    Dispatch(Reply(0x3041, kGate));
    EXPECT_EQ(Status(), client::UiText(502));
    ASSERT_TRUE(Window().OrderThroughGate(client::kOrderBearing, 0, 0, 0));
    Grant(client::kViewEmpire);
    Dispatch(Reply(0x3042, kGate));  // outside view 6 the window is not asked
    EXPECT_TRUE(Window().OrderPending());
    EXPECT_EQ(pie.StatusText(), client::GameSession::ErrorText(3));
}

TEST_F(EighthHouseSessionTest, ShortOrNonFiniteAmountsChangeNothingAndAreLogged) {
    Grant(client::kViewEighthHouse);
    Dispatch(Amounts(5.0f, 2.0f));
    EXPECT_FLOAT_EQ(Window().FirstAmount(), 5.0f);
    log.Take();
    Dispatch(Amounts(9.0f, 9.0f, 27));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
    Dispatch(Amounts(std::numeric_limits<float>::quiet_NaN(), 9.0f));
    Dispatch(Amounts(9.0f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(log.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogBadRunField, client::kLogBadRunField}));
    EXPECT_FLOAT_EQ(Window().FirstAmount(), 5.0f);
    EXPECT_FLOAT_EQ(Window().SecondAmount(), 2.0f);
}

TEST_F(EighthHouseSessionTest, NewsPastItsRecordIsDroppedAndTheHeadlinesStay) {
    Grant(client::kViewEighthHouse);
    const auto news = [](std::int32_t count, std::size_t items) {
        RecordWriter writer(0x3045, 21 + 28 * items);
        writer.I32(8, count).I32(12, 1).U8(16, 1);
        for (std::size_t i = 0; i < items; ++i) {
            writer.I32(21 + 28 * i + 12, 5).I32(21 + 28 * i + 4, 12);
        }
        return writer.Record();
    };
    Dispatch(news(2, 2));
    client::NewspaperPage& paper = *Window().Find<client::NewspaperPage>(client::kPageNewspaper);
    EXPECT_EQ(paper.Headlines().size(), 2u);
    log.Take();
    Dispatch(news(3, 2));
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunField});
    EXPECT_EQ(paper.Headlines().size(), 2u);
}

TEST_F(EighthHouseSessionTest, ServerValuesDriveTheChatRoomsCount) {
    const client::EighthHouseServiceList& list = Window().GetServiceList();
    Dispatch(RecordWriter(0x302E, 16).I32(8, 4).I32(12, 9).Record());
    EXPECT_EQ(Session().Status().serverValues, (std::array<std::int32_t, 2>{4, 9}));
    EXPECT_TRUE(list.ChatBadge()->IsVisible());
    EXPECT_EQ(list.ChatBadgeText()->GetText(), "9");
    EXPECT_TRUE(list.ChatBlinking());
    clock_.AdvanceMs(3000);
    core::SampleCurrentTick();
    Window().GetServiceList().Draw(client::ClipRect{0, 0, 1024, 768});
    EXPECT_FALSE(list.ChatBlinking());
    Dispatch(RecordWriter(0x302E, 16).I32(8, 4).I32(12, 9).Record());
    EXPECT_FALSE(list.ChatBlinking());  // the same value does not blink again
    Dispatch(RecordWriter(0x302E, 16).I32(8, 4).I32(12, 0).Record());
    EXPECT_FALSE(list.ChatBadge()->IsVisible());
}

TEST_F(EighthHouseSessionTest, TheRoomGrantedInsideViewSixIsTheRoomShown) {
    Grant(client::kViewEighthHouse);
    auto& rooms = *Window().Find<client::ChatRoomPage>(client::kPageChatRooms);
    // The join asks the server; only its grant enters the room.
    rooms.OnRoomTable([] {
        client::RoomTableMsg table;
        table.open.fill(true);
        return table;
    }());
    TakeViewRequests();
    rooms.OnButtonClicked(&rooms.Rows()[11]->GetJoinButton());
    EXPECT_EQ(TakeViewRequests(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{6, 11}}));
    EXPECT_EQ(rooms.CurrentRoom(), -1);
    Grant(client::kViewEighthHouse, 11);
    EXPECT_EQ(rooms.CurrentRoom(), 11);
    // A room the list does not have is none, and logged.
    log.Take();
    Grant(client::kViewEighthHouse, 99);
    EXPECT_EQ(rooms.CurrentRoom(), -1);
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogEighthHouseNoRoom});
    // The page asks for the room table with the waiting count.
    sent.clear();
    rooms.OnShown();
    EXPECT_EQ(TakeSentTypes(), (std::vector<std::uint16_t>{0x300B, 0x3006}));
}

TEST_F(EighthHouseSessionTest, EachChatRoomRecordReachesThePage) {
    Grant(client::kViewEighthHouse);
    Grant(client::kViewEighthHouse, 2);
    auto& rooms = *Window().Find<client::ChatRoomPage>(client::kPageChatRooms);
    Session().Theatre()->SetPlayerName(12, "Ferris", false, false);
    log.Take();
    ASSERT_TRUE(Dispatch(RecordWriter(0x3003, 76).U8(12 + 2, 1).U8(44 + 2, 3).Record()));
    EXPECT_EQ(rooms.Rows()[2]->ParticipantCount(), 3);
    RecordWriter state(0x3004, 113);
    state.U8(8, 1);
    for (std::size_t i = 0; i < 24; ++i) {
        state.I32(17 + 4 * i, i == 0 ? 12 : -1);
    }
    ASSERT_TRUE(Dispatch(state.Record()));
    EXPECT_EQ(rooms.Participants(), std::vector<std::int32_t>{12});
    ASSERT_TRUE(Dispatch(RecordWriter(0x3002, 316, 12).Text(12, "Ferris").Text(60, "hello").Record()));
    EXPECT_EQ(rooms.Lines().back()->GetText(), u"Ferris: hello");
    ASSERT_TRUE(Dispatch(RecordWriter(0x300E, 620, 12).Wide(12, u"Ferris").Wide(108, u"\u4f60").Record()));
    EXPECT_EQ(rooms.Lines().back()->GetText(), u"Ferris: \u4f60");
    ASSERT_TRUE(Dispatch(RecordWriter(0x3005, 12).I32(8, 5).Record()));
    EXPECT_EQ(rooms.Lines().back()->GetText(),
              u"Chat room returned error '" +
                  std::u16string(
                      client::GameSession::ErrorText(5),
                      client::GameSession::ErrorText(5) + std::strlen(client::GameSession::ErrorText(5))) +
                  u"'");
    EXPECT_TRUE(log.TakeCodes().empty());

    // Short records are dropped and logged; what is shown stays.
    const std::size_t lines = rooms.Lines().size();
    const struct {
        std::uint16_t type;
        std::size_t size;
    } shortOnes[] = {{0x3002, 315}, {0x300E, 619}, {0x3003, 75}, {0x3004, 112}, {0x3005, 11}};
    for (const auto& record : shortOnes) {
        Dispatch(RecordWriter(record.type, record.size).Record());
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord}) << record.type;
    }
    EXPECT_EQ(rooms.Lines().size(), lines);
    EXPECT_EQ(rooms.Rows()[2]->ParticipantCount(), 3);
    // A name without its terminator is shown as far as its field and logged.
    ASSERT_TRUE(
        Dispatch(RecordWriter(0x3002, 316, 12).Text(12, std::string(48, 'n')).Text(60, "hi").Record()));
    EXPECT_EQ(rooms.Lines().back()->GetText(), std::u16string(48, u'n') + u": hi");
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunField});
}

TEST_F(EighthHouseSessionTest, EachNoticeboardRecordReachesThePage) {
    Grant(client::kViewEighthHouse);
    auto& board = *Window().Find<client::NoticeboardPage>(client::kPageNoticeboard);
    Session().Theatre()->SetPlayerName(12, "Ferris", false, false);
    // The window asked for the list on opening.
    EXPECT_NE(
        std::find(sent.begin(), sent.end(), std::vector<std::uint8_t>{0xA8, 0x30, 20, 0, 0, 0, 0, 0, 0, 0,
                                                                      0,    0,    0,  0, 0, 0, 0, 0, 0, 0}),
        sent.end());
    log.Take();
    const auto list = [](std::int32_t count, std::uint16_t length, std::size_t size) {
        RecordWriter writer(0x30A9, size);
        writer.I32(12, 52).I32(32, count).I32(36, 12).U8(41, 2).U8(46, static_cast<std::uint8_t>(length));
        writer.Wide(48, u"Hi");
        return writer.Record();
    };
    ASSERT_TRUE(Dispatch(list(1, 2, 52)));
    ASSERT_EQ(board.Posts().size(), 1u);
    EXPECT_EQ(board.Posts()[0]->GetText().GetText(), u"Hi");
    EXPECT_EQ(board.Posts()[0]->GetText().GetColour(), client::kNoticeboardColours[2]);
    EXPECT_EQ(board.NewestPostSerial(), 52u);
    ASSERT_TRUE(Dispatch(RecordWriter(0x30AA, 12).I32(8, 2).Record()));
    EXPECT_FALSE(board.GetPostButton().IsVisible());
    ASSERT_TRUE(Dispatch(RecordWriter(0x30AC, 12).I32(8, 0).Record()));
    EXPECT_TRUE(board.GetPostButton().IsVisible());
    sent.clear();
    ASSERT_TRUE(Dispatch(RecordWriter(0x30AD, 8).Record()));
    EXPECT_EQ(TakeSentTypes(), std::vector<std::uint16_t>{0x30A8});
    EXPECT_TRUE(log.TakeCodes().empty());

    // Short records are dropped and logged; the posts shown stay.
    for (const auto& record : {RecordWriter(0x30A9, 35).Record(), RecordWriter(0x30AA, 11).Record(),
                               RecordWriter(0x30AC, 11).Record()}) {
        Dispatch(record);
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord}) << record.type();
    }
    EXPECT_EQ(board.Posts().size(), 1u);
    // A list cut at a bad post shows the posts before it, is logged, and its
    // serial is not taken.
    const struct {
        client::GameMessage record;
        std::size_t posts;
    } cut[] = {{list(2, 2, 52), 1}, {list(1, 3, 52), 0}, {list(1, 200, 4000), 0}};
    for (const auto& c : cut) {
        Dispatch(c.record);
        EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunField}) << c.posts;
        EXPECT_EQ(board.Posts().size(), c.posts);
    }
    EXPECT_EQ(board.NewestPostSerial(), 52u);
    ASSERT_TRUE(Dispatch(list(1, 2, 52)));
    ASSERT_EQ(board.Posts().size(), 1u);
    // A negative count is an empty board.
    ASSERT_TRUE(Dispatch(list(-1, 2, 52)));
    EXPECT_TRUE(board.Posts().empty());
}

}  // namespace
