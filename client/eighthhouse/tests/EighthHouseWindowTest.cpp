// The Eighth House window: amounts, gate, selection, help topic, noticeboard
// count, orders through the gate and their replies, and the fading disc.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/ClientDatabase.h"

namespace client {
namespace {

// Drives an EighthHouseWindow through its public calls and reads back what it shows and sends.
// Amounts records arrive by OnAmountsUpdate, which can also name the gate, and Update then brings
// captions, page visibility and fades in line with the test clock. Orders leave through
// OrderThroughGate, are read from the recorded link, and end when OnOrderReply accepts a reply.
// Closing the window forgets the gate, so a test that reopens it must send amounts with parameter
// 0 again before it can order.
constexpr AgentId kGate{4, 10};

class WindowTest : public ehtest::EighthHouseTest {
protected:
    // The window is 600 high on a 1024 by 768 screen, hence the page height of 600 - 68 and the
    // page area of 1024 - 158 - 4 expected below.
    WindowTest() : host(theatre.get()), window(host, scene, 600, 1024, 768) { manager->AddChild(&window); }
    // This body runs before the members are destroyed, so the manager drops its pointer while the
    // window still exists.
    ~WindowTest() override { manager->RemoveChild(&window); }

    // A failed ASSERT_NE leaves this helper but not the test that called it, so the test would go
    // on without a gate agent.
    void MakeGate() {
        ASSERT_NE(theatre->CreateLocalAgent(80, 0, kGate, 7, TheatrePosition{0.0f, 0.0f, 0.0f, 1, 1},
                                            kIdentityQuaternion, 0),
                  nullptr);
    }
    // Parameter defaults to 0 because a record with another parameter changes the amounts but does
    // not name the gate.
    static EighthHouseAmountsMsg Amounts(float first, float second, std::uint32_t parameter = 0,
                                         AgentId gate = kGate, std::uint32_t news = 0) {
        EighthHouseAmountsMsg amounts;
        amounts.parameter = parameter;
        amounts.gate = gate;
        amounts.first = first;
        amounts.second = second;
        amounts.newItems = news;
        return amounts;
    }
    // Open at a found gate with these amounts.
    void OpenAtGate(float first = 10.0f, float second = 5.0f) {
        // The agent is made before the amounts name it, because an order to a gate the world does
        // not hold is refused. The closing Update brings the captions and pages up to date.
        MakeGate();
        window.Open();
        window.OnAmountsUpdate(Amounts(first, second));
        window.Update();
    }
    // Reads the first page's status line. That is enough for most checks, since a reply puts the
    // same text on all the pages.
    std::string Status() const { return window.Pages().front()->GetStatusLine().GetText().GetText(); }
    std::uint32_t StatusColour() const {
        return window.Pages().front()->GetStatusLine().GetText().GetColour();
    }
    // The agent commands sent, as (gate id, order, value 1).
    std::vector<std::vector<std::uint32_t>> Orders() const {
        std::vector<std::vector<std::uint32_t>> orders;
        for (const auto& bytes : world.link.sent) {
            // The length is tested first: 8 leading bytes and six 4-byte fields make 32, so a
            // shorter buffer would be read past its end below. The first two bytes are joined with
            // the low byte first.
            if (bytes.size() < 32 || (bytes[0] | bytes[1] << 8) != 0x3040) {
                continue;
            }
            std::uint32_t fields[6];
            std::memcpy(fields, bytes.data() + 8, sizeof fields);
            // The first field is dropped. An order for offer 801 thus reads {10, 28,
            // FloatBits(801.0f), 0, 0}: the gate id, the order and its three values.
            orders.push_back({fields[1], fields[2], fields[3], fields[4], fields[5]});
        }
        return orders;
    }
    NewspaperPage& Paper() { return *window.Find<NewspaperPage>(kPageNewspaper); }
    void Select(std::int32_t type) {
        for (const auto& row : window.GetServiceList().Rows()) {
            // A row counts as selected when its checked value is 0, so the chosen row gets 0 and
            // the others 1. Passing -1 leaves no page shown.
            row->SetChecked(row->PageType() == type ? 0 : 1);
        }
    }

    ehtest::RecordingHost host;
    ehtest::RecordingScene scene;
    // Declared after host and scene because it is built from both; members are destroyed in
    // reverse order, so the window also goes before them.
    EighthHouseWindow window;
};

TEST_F(WindowTest, StartsClosedWithEightHiddenPagesBesideTheList) {
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(window.GetState(), EighthHouseWindow::kClosed);
    ASSERT_EQ(window.Pages().size(), 8u);
    // The pages are not stored in type order: types 6, 5 and 4 stand in falling order, so an index
    // into Pages() is not a page type.
    const std::vector<std::int32_t> types{0, 1, 2, 3, 6, 5, 4, 7};
    for (std::size_t i = 0; i < types.size(); ++i) {
        const EighthHousePage& page = *window.Pages()[i];
        EXPECT_EQ(page.GetPageType(), types[i]);
        EXPECT_FALSE(page.IsVisible());
        EXPECT_EQ(page.GetOffsetX(), 158 + 4);
        EXPECT_EQ(page.GetOffsetY(), 68);
        EXPECT_EQ(page.GetHeight(), 600 - 68);
        EXPECT_EQ(page.GetFrame().GetWidth(), 200);
        EXPECT_EQ(page.ContentTop(), 53);
        EXPECT_EQ(page.StatusLineReserve(), 24);
    }
    EXPECT_EQ(window.PageAreaWidth(), 1024 - 158 - 4);
}

TEST_F(WindowTest, UnknownAmountsShowTheWaitingTextWithoutHighlight) {
    EXPECT_EQ(window.GetConversionButton().GetCaptionText(), Text(8));
    EXPECT_EQ(window.GetSecondAmountText().GetText(), Text(8));
    window.Open();
    // An amount of -1 means not known yet. It keeps the waiting text and leaves the conversion
    // button disabled.
    window.OnAmountsUpdate(Amounts(-1.0f, -1.0f));
    window.Update();
    // No highlight: the amount text is already at its resting grey.
    EXPECT_EQ(window.GetSecondAmountText().GetColour(), 0xFFD0D0D0u);
    EXPECT_FALSE(window.GetConversionButton().IsButtonEnabled());
}

TEST_F(WindowTest, RealAmountsFadeFromWhite) {
    OpenAtGate(16.0f, 2.5f);
    std::string first = Text(390);
    // The star in the text is where the amount goes, written with two decimals: 16.0 becomes 16.00
    // and 2.5 becomes 2.50.
    first.replace(first.find('*'), 1, "16.00");
    EXPECT_EQ(window.GetConversionButton().GetCaptionText(), first);
    std::string second = Text(389);
    second.replace(second.find('*'), 1, "2.50");
    EXPECT_EQ(window.GetSecondAmountText().GetText(), second);
    EXPECT_EQ(window.GetSecondAmountText().GetColour(), 0xFFFFFFFFu);
    Advance(500);
    window.Update();
    // Halfway through the fade: from 0xFF (255) to 0xD0 (208) is 47 steps, and 255 - 23.5 rounds
    // to 232, which is 0xE8.
    EXPECT_EQ(window.GetSecondAmountText().GetColour(), 0xFFE8E8E8u);
    Advance(600);
    window.Update();
    EXPECT_EQ(window.GetSecondAmountText().GetColour(), 0xFFD0D0D0u);
    EXPECT_TRUE(window.GetConversionButton().IsButtonEnabled());
}

TEST_F(WindowTest, PagesHearOfChangedAmountsOnlyWithTheSecondFirst) {
    OpenAtGate(0.0f, 0.0f);
    // The first section costs 1 of the second amount: only the second amount can pay it.
    window.OnAmountsUpdate(Amounts(0.0f, 1.0f));
    EXPECT_TRUE(Paper().Sections()[0]->GetBuyButton().IsVisible());
    EXPECT_FALSE(Paper().Sections()[1]->GetBuyButton().IsVisible());
    // The same amounts again reach no page.
    Paper().OnAmountsChanged(0.0f, 0.0f);
    window.OnAmountsUpdate(Amounts(0.0f, 1.0f));
    EXPECT_FALSE(Paper().Sections()[0]->GetBuyButton().IsVisible());
    window.OnAmountsUpdate(Amounts(16.0f, 1.0f));
    EXPECT_TRUE(Paper().Sections()[1]->GetBuyButton().IsVisible());
}

TEST_F(WindowTest, OnlyAnAmountsRecordWithParameterZeroNamesTheGate) {
    window.Open();
    window.OnAmountsUpdate(Amounts(1.0f, 1.0f, 0, kGate));
    EXPECT_EQ(window.Gate(), kGate);
    // Another agent with parameter 3 leaves the gate as it was, yet the new first amount of 2 is
    // still taken.
    window.OnAmountsUpdate(Amounts(2.0f, 1.0f, 3, AgentId{9, 99}));
    EXPECT_EQ(window.Gate(), kGate);
    EXPECT_FLOAT_EQ(window.FirstAmount(), 2.0f);
}

TEST_F(WindowTest, TheGateNamesItselfAndEnablesItsServices) {
    window.Open();
    window.Update();
    EXPECT_EQ(window.GetGateNameButton().GetCaptionText(), Text(1309));
    EXPECT_FALSE(window.GetServiceList().Rows()[0]->IsAvailable());
    MakeGate();
    window.OnAmountsUpdate(Amounts(1.0f, 1.0f));
    window.Update();
    EXPECT_EQ(window.GetGateNameButton().GetCaptionText(), Text(519) + "-10");
    EXPECT_TRUE(window.GetServiceList().Rows()[0]->IsAvailable());
    window.OnButtonClicked(&window.GetGateButton());
    // Closing clears the gate, so the click on the name button after reopening happens without one
    // and adds no second "go" entry.
    window.Close();
    window.Open();
    window.OnButtonClicked(&window.GetGateNameButton());
    EXPECT_EQ(host.calls, (std::vector<std::string>{"go 4:10 select", "view 2 -1"}));
}

TEST_F(WindowTest, WithoutAGateTheCaptionsClearAfterTheOpeningTurn) {
    // Parameter 1 brings amounts without naming a gate, and they are kept through Open.
    window.OnAmountsUpdate(Amounts(3.0f, 2.0f, 1));
    window.Open();
    window.Update();
    EXPECT_TRUE(scene.rotating);
    // At 3400 ms the window is still opening; 200 ms later, at 3600 ms, it is open and the scene
    // has stopped turning.
    Advance(3400);
    window.Update();
    EXPECT_EQ(window.GetState(), EighthHouseWindow::kOpening);
    Advance(200);
    window.Update();
    EXPECT_EQ(window.GetState(), EighthHouseWindow::kOpen);
    EXPECT_FALSE(scene.rotating);
    EXPECT_EQ(window.GetConversionButton().GetCaptionText(), "");
    EXPECT_EQ(window.GetSecondAmountText().GetText(), "");
    // Only the captions are cleared: the amount itself survives, and the conversion button stays
    // enabled because of it.
    EXPECT_FLOAT_EQ(window.FirstAmount(), 3.0f);
    EXPECT_TRUE(window.GetConversionButton().IsButtonEnabled());
}

TEST_F(WindowTest, TheSelectedServiceShowsItsPageAndGetsTheHelpTopic) {
    OpenAtGate();
    const struct {
        std::int32_t type;
        // Type 5 has a page that is shown, but it shares the code -5 with the case of no
        // selection. The codes also skip a step between types 4 and 6, so they cannot be worked
        // out from the type.
        std::int32_t code;
    } cases[] = {{-1, -5}, {0, -70}, {1, -71}, {2, -72}, {3, -73}, {4, -74}, {5, -5}, {6, -75}, {7, -76}};
    for (const auto& c : cases) {
        Select(c.type);
        window.Update();
        EXPECT_EQ(window.ShownPageCode(), c.code) << c.type;
        EXPECT_EQ(window.ShownType(), c.type);
        for (const auto& page : window.Pages()) {
            EXPECT_EQ(page->IsVisible(), page->GetPageType() == c.type)
                << c.type << " page " << page->GetPageType();
        }
    }
    window.Close();
    EXPECT_EQ(window.GetServiceList().SelectedType(), -1);
    EXPECT_EQ(window.Gate(), AgentId{});
}

TEST_F(WindowTest, TheNoticeboardCountsUnseenPostsUntilItIsShown) {
    ClientDatabase& database = *theatre->Database();
    database.SetLastNoticeboardSerial(40);
    window.UpdateNoticeboardIndicator(43);
    // The count is the newest serial less the last one seen: 43 - 40 = 3. A serial of 38 would
    // give -2 and is held at 0.
    EXPECT_EQ(window.NoticeCount(), 3);
    window.UpdateNoticeboardIndicator(38);
    EXPECT_EQ(window.NoticeCount(), 0);
    Select(kPageNoticeboard);
    window.UpdateNoticeboardIndicator(45);
    EXPECT_EQ(window.NoticeCount(), 0);
    // While the noticeboard is selected a new serial is stored as seen at once, so 45 replaces 40
    // and nothing is counted.
    EXPECT_EQ(database.LastNoticeboardSerial(), 45);
    Select(-1);
    window.MarkNoticeboardSeen(50);
    EXPECT_EQ(database.LastNoticeboardSerial(), 50);
    window.UpdateNoticeboardIndicator(52);
    EXPECT_EQ(window.NoticeCount(), 2);
}

TEST_F(WindowTest, ChatIndicatorIsTheChatRowsBadge) {
    window.SetChatIndicator(4);
    EXPECT_EQ(window.GetServiceList().ChatBadgeText()->GetText(), "4");
    EXPECT_TRUE(window.GetServiceList().ChatBadge()->IsVisible());
}

// --- Orders through the gate -------------------------------------------------

TEST_F(WindowTest, OneOrderAtATimeGoesToTheGate) {
    OpenAtGate();
    EXPECT_TRUE(window.OrderThroughGate(kOrderIntelligence, FloatBits(801.0f), 0, 0));
    EXPECT_EQ(Status(), "Order pending...");
    EXPECT_EQ(StatusColour(), kEhGreen);
    // The refusal changes the status line but leaves the first order pending. The check of
    // Orders() below shows that nothing was sent for it.
    EXPECT_FALSE(window.OrderThroughGate(kOrderBearing, 0, 0, 0));
    EXPECT_EQ(Status(), "Order already pending");
    EXPECT_EQ(StatusColour(), kEhError);
    EXPECT_EQ(Orders(), (std::vector<std::vector<std::uint32_t>>{{10, 28, FloatBits(801.0f), 0, 0}}));
    EXPECT_TRUE(window.OnOrderReply(true, "", kGate));
    EXPECT_EQ(Status(), Text(502));
    for (const auto& page : window.Pages()) {
        EXPECT_EQ(page->GetStatusLine().GetText().GetText(), Text(502));
    }
    EXPECT_TRUE(window.OrderThroughGate(kOrderConvertWater, 0, 0, 0));
    EXPECT_TRUE(window.OnOrderReply(false, "Not enough water", kGate));
    // The reason from the reply is set between "Failed: " and a full stop. A failed reply ends the
    // pending state just as a successful one does.
    EXPECT_EQ(Status(), "Failed: Not enough water.");
    EXPECT_EQ(StatusColour(), kEhError);
    EXPECT_FALSE(window.OrderPending());
}

TEST_F(WindowTest, WithoutAGateNothingIsSent) {
    window.Open();
    EXPECT_FALSE(window.OrderThroughGate(kOrderNewspaper, 0, 0, 0));
    EXPECT_EQ(Status(), "Gate cannot be found!");
    window.OnAmountsUpdate(Amounts(1.0f, 1.0f));  // names a gate the world does not hold
    EXPECT_FALSE(window.OrderThroughGate(kOrderNewspaper, 0, 0, 0));
    MakeGate();
    // An order number above kHighestOrder is refused even though the gate now exists, and the
    // status line still reads as it did.
    EXPECT_FALSE(window.OrderThroughGate(kHighestOrder + 1, 0, 0, 0));
    EXPECT_EQ(Status(), "Gate cannot be found!");
    world.link.failing = true;
    EXPECT_FALSE(window.OrderThroughGate(kOrderNewspaper, 0, 0, 0));
    // When the link fails, the order must not stay pending: no reply would ever come to release
    // it.
    EXPECT_FALSE(window.OrderPending());
    EXPECT_TRUE(Orders().empty());
}

TEST_F(WindowTest, RepliesForOtherAgentsAreLeftAlone) {
    OpenAtGate();
    ASSERT_TRUE(window.OrderThroughGate(kOrderBearing, 0, 0, 0));
    // Each of these differs from the gate in one of its two numbers, so both have to match before
    // a reply is taken.
    for (const AgentId other : {AgentId{5, 10}, AgentId{4, 11}}) {
        EXPECT_FALSE(window.OnOrderReply(true, "", other));
        EXPECT_TRUE(window.OrderPending());
        EXPECT_EQ(Status(), "Order pending...");
    }
}

TEST_F(WindowTest, AnOrderPendingAtCloseStaysPendingAfterReopening) {
    OpenAtGate();
    ASSERT_TRUE(window.OrderThroughGate(kOrderBearing, 0, 0, 0));
    window.Close();
    window.Open();
    // Names the gate again after Close cleared it. Without this the refusal below would be about
    // the missing gate and not about the pending order.
    window.OnAmountsUpdate(Amounts(10.0f, 5.0f));
    EXPECT_FALSE(window.OrderThroughGate(kOrderBearing, 0, 0, 0));
    EXPECT_EQ(Status(), "Order already pending");
    EXPECT_TRUE(window.OnOrderReply(true, "", kGate));
    EXPECT_TRUE(window.OrderThroughGate(kOrderBearing, 0, 0, 0));
}

TEST_F(WindowTest, TheConversionButtonConvertsOnlyWithWater) {
    OpenAtGate(0.0f, 5.0f);
    // The click is handed straight to the window, so the handler itself has to refuse when the
    // first amount is 0, whatever the button's state.
    window.OnButtonClicked(&window.GetConversionButton());
    EXPECT_TRUE(Orders().empty());
    window.OnAmountsUpdate(Amounts(8.0f, 5.0f));
    window.OnButtonClicked(&window.GetConversionButton());
    EXPECT_EQ(Orders(), (std::vector<std::vector<std::uint32_t>>{{10, 30, 0, 0, 0}}));
}

TEST_F(WindowTest, PricesFallBackUnlessTheClassHasOne) {
    // Class 3 yields no price of its own here, so the last argument comes back whether the flag is
    // set or not. A null theatre gives the fallback too.
    EXPECT_FLOAT_EQ(LookUpObjectPrice(theatre.get(), 3, false, 12.5f), 12.5f);
    EXPECT_FLOAT_EQ(LookUpObjectPrice(theatre.get(), 3, true, 7.0f), 7.0f);
    EXPECT_FLOAT_EQ(LookUpObjectPrice(nullptr, 3, false, 4.0f), 4.0f);
}

TEST_F(WindowTest, TheDiscFadesOverThreeSeconds) {
    const struct {
        double seconds;
        float alpha;
    } cases[] = {{0.0, 1.0f}, {1.5, 0.5f}, {2.99, 0.0033333f}, {3.0, 0.0f}, {4.0, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(EighthHouseWindow::DiscAlpha(c.seconds), c.alpha, 0.0001f) << c.seconds;
    }
    window.Open();
    window.Draw3D();
    ASSERT_EQ(scene.triangles.size(), 16u);
    EXPECT_EQ(scene.triangles[0].c0, 0x7F00FFFFu);
    EXPECT_EQ(scene.triangles[0].c1, 0xFF00FFFFu);
    // The ring closes where it began.
    EXPECT_FLOAT_EQ(scene.triangles.back().p2.z, scene.triangles.front().p1.z);
    EXPECT_FLOAT_EQ(scene.triangles.front().p1.x, 118.0f);
    // The recorded triangles are emptied first, so that the list shows just what the second Draw3D
    // adds. After 3600 ms the disc is gone, but the scene is still drawn.
    scene.triangles.clear();
    Advance(3600);
    window.Update();
    window.Draw3D();
    EXPECT_TRUE(scene.triangles.empty());
    EXPECT_EQ(scene.calls.back(), "scene");
}

}  // namespace
}  // namespace client
