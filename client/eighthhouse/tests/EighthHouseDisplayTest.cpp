// The Eighth House window drawn for real on the GL backend with the shipped
// skins: the service list, the newspaper page with its headlines, saved as a
// PNG and checked at a few telling pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/eighthhouse/CataloguePage.h"
#include "client/eighthhouse/ChatRoomPage.h"
#include "client/eighthhouse/ChatRoomRecords.h"
#include "client/eighthhouse/ChatRoomRow.h"
#include "client/eighthhouse/EighthHouseLayoutPanel.h"
#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/IntelligencePage.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/NoticeboardPage.h"
#include "client/eighthhouse/NoticeboardPost.h"
#include "client/eighthhouse/NoticeboardRecords.h"
#include "client/eighthhouse/PerformActionPage.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/orders/PieManager.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/ScrollView.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "client/world/tests/WorldToolkitDisplayFixture.h"
#include "core/Stopwatch.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

// Draws the whole Eighth House window through the GL backend and samples the finished picture. The
// fixture starts the display and a small world; a test then opens the window on one service's
// page, feeds it messages or clicks, updates it and takes one frame. Sample points are worked out
// from the components' own positions wherever possible, and the checks compare channels or allow a
// tolerance instead of asking for exact colours. The last two helpers measure how well a text
// stands out from its ground.
constexpr client::AgentId kGate{4, 10};

class EighthHouseDisplayTest : public worldtest::WorldToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"eighthhousewindow.png", "eighthhousewindow2.png", "8th_title.png", "ChatWindow.png"});
        // An ASSERT that fails inside a helper ends only that helper, so SetUp has to look for the
        // failure itself and stop.
        if (HasFatalFailure()) {
            return;
        }
        // The catalogue's packet with what its detail lines read.
        std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
        classes.push_back({29,
                           1,
                           "Packet",
                           {{5, 0.32f}, {6, 0.015f}, {10, 300.0f}, {27, 50.0f}},
                           {{4, 4}, {11, 3}, {26, 0}},
                           {{0, 400000.0f}, {5, 50000.0f}}});
        // The class file must be on disk before StartWorld below, or the world would start without
        // the added packet class.
        worldtest::WriteBytes(world.path() / "Assets" / "client.MAL", worldtest::ClassFile(classes, 128));
        StartWorld();
        if (HasFatalFailure()) {
            return;
        }
        theatre->SetPlayerName(7, "Tidewright", false, false);
        theatre->SetPlayerName(12, "Cinder League", false, false);
        // Player 7 gets an agent under the id kGate, the same id the amounts message in OpenOn
        // names as its gate.
        ASSERT_NE(theatre->CreateLocalAgent(80, 0, kGate, 7, client::TheatrePosition{0, 0, 0, 1, 1},
                                            client::kIdentityQuaternion, 0),
                  nullptr);
    }
    // Opens the window at the gate with two amounts and shows one service's page.
    void OpenOn(client::EighthHouseWindow& window, std::int32_t pageType, float first, float second,
                std::uint32_t newItems = 0) {
        // The window belongs to the calling test, and the manager is only given its address. The
        // test must remove it again before it goes out of scope.
        manager->AddChild(&window);
        window.Open();
        client::EighthHouseAmountsMsg amounts;
        amounts.gate = kGate;
        amounts.first = first;
        amounts.second = second;
        amounts.newItems = newItems;
        window.OnAmountsUpdate(amounts);
        for (const auto& row : window.GetServiceList().Rows()) {
            // The values read the other way round from the name: the wanted row gets 0 and the
            // others get 1. The Update below then works on the finished choice.
            row->SetChecked(row->PageType() == pageType ? 0 : 1);
        }
        window.Update();
    }
};

TEST_F(EighthHouseDisplayTest, NewspaperHeadlines) {
    // Host and scene are declared before the window that uses them, so they are destroyed after
    // it.
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    OpenOn(window, client::kPageNewspaper, 40.0f, 5.0f, 2);
    client::NewsItemsMsg news;
    news.section = 2;
    news.shown = true;
    // Times are whole days in seconds, from day 9000 on. The first item names 7 and then 12, a
    // deed of the own player; the second names them the other way round, a deed against him.
    news.items = {{86400 * 9000, 7, 12, 2, 3.0f, 41},
                  {86400 * 9001, 12, 7, 3, 1.0f, 42},
                  {86400 * 9002, 12, -1, 5, 0.0f, 43}};
    window.OnNewsItems(news);
    window.Update();

    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    // The picture is saved before any check, so it is there to look at when one fails.
    DisplayTestHarness::SaveTestPng(picture);
    // This has to come before the ASSERTs below: a failing one returns at once, and the manager
    // would keep a pointer to the destroyed window. The components stay alive and still give their
    // positions.
    manager->RemoveChild(&window);

    const client::NewspaperPage& paper = *window.Find<client::NewspaperPage>(client::kPageNewspaper);
    ASSERT_EQ(paper.Headlines().size(), 3u);
    // The own deed's headline is framed in green, the one against the player in amber.
    const auto& own = *paper.Headlines()[0];
    // One pixel in from the left edge at half height hits the frame and misses the text.
    const Rgb ownFrame =
        Channels(picture.At(own.GetAbsoluteX() + 1, own.GetAbsoluteY() + own.GetHeight() / 2));
    // Only the order of the channels is compared, which holds however the skin shades the frame:
    // green above red here, red above blue for amber.
    EXPECT_GT(ownFrame.g, ownFrame.r);
    const auto& against = *paper.Headlines()[1];
    const Rgb againstFrame =
        Channels(picture.At(against.GetAbsoluteX() + 1, against.GetAbsoluteY() + against.GetHeight() / 2));
    EXPECT_GT(againstFrame.r, againstFrame.b);
    // The service list's frame is drawn at the left; nothing is drawn below the window.
    const Rgb list = Channels(picture.At(4, 68 + 40));
    EXPECT_GT(list.r + list.g + list.b, 60);
    // The window was made 200 pixels shorter than the screen, so the bottom right corner lies
    // outside it and must stay dark.
    const Rgb below = Channels(picture.At(kScreenWidth - 4, kScreenHeight - 4));
    EXPECT_LT(below.r + below.g + below.b, 60);
}

}  // namespace

namespace {

TEST_F(EighthHouseDisplayTest, PerformActionWithSelectorAndBars) {
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    OpenOn(window, client::kPagePerformAction, 400.0f, 60.0f);
    client::PerformActionPage& page = *window.Find<client::PerformActionPage>(client::kPagePerformAction);
    // The rows are searched by kind, so the test does not depend on their order.
    for (const auto& row : page.Rows()) {
        if (row->Kind() == 1) {
            page.OnButtonClicked(&row->GetSelectButton());
        }
    }
    client::EighthHousePlayerSelector& selector = page.GetPlayerSelector();
    selector.GetNumberField().SetText("12");
    // Setting the text alone selects nobody; OnEnter is what takes the number.
    selector.OnEnter(&selector.GetNumberField());
    // Both bars are filled only in part, so each has a coloured and a black stretch to sample.
    page.GetSecondAmountBar().SetAmount(30.0f);
    page.GetFirstAmountBar().SetAmount(100.0f);
    window.Update();

    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&window);

    ASSERT_TRUE(selector.IsVisible());
    ASSERT_TRUE(page.GetSummaryText().IsVisible());
    // Each bar is filled in its resource's colour up to its share of the maximum, black beyond.
    const struct {
        const client::EighthHouseLayoutPanel* bar;
        std::uint32_t colour;
    } bars[] = {{&page.GetSecondAmountBar(), client::PieManager::ResourceColour(5)},
                {&page.GetFirstAmountBar(), client::PieManager::ResourceColour(4)}};
    for (const auto& b : bars) {
        const std::int32_t x = b.bar->GetAbsoluteX();
        const std::int32_t y = b.bar->GetAbsoluteY() + 30;
        // The track starts 4 pixels in and is 211 wide. At half the maximum the fill ends at x + 4
        // + 105, and the dark sample is taken 6 pixels further on. A nearly empty or nearly full
        // bar would put one of the samples in the wrong stretch.
        const std::int32_t filled =
            x + 4 + static_cast<std::int32_t>(211.0f * b.bar->Amount() / b.bar->Maximum());
        const Rgb inside = Channels(picture.At(x + 8, y));
        const Rgb want = Channels(b.colour);
        // The tolerance of 24 leaves room for shading on the fill while still telling the two
        // resources' colours apart from black.
        EXPECT_NEAR(inside.r, want.r, 24) << b.colour;
        EXPECT_NEAR(inside.g, want.g, 24) << b.colour;
        EXPECT_NEAR(inside.b, want.b, 24) << b.colour;
        const Rgb beyond = Channels(picture.At(filled + 6, y));
        EXPECT_LT(beyond.r + beyond.g + beyond.b, 30) << b.colour;
    }
    // The selector's plate is framed left of its list.
    const Rgb plate = Channels(picture.At(selector.GetAbsoluteX() + 1, selector.GetAbsoluteY() + 40));
    EXPECT_GT(plate.r + plate.g + plate.b, 60);
    // An action row's strip covers the offer line's price icons: where the
    // water price's icon would be, the row is as plain as further right.
    for (const auto& row : page.Rows()) {
        const Rgb icon = Channels(picture.At(row->GetAbsoluteX() + 91, row->GetAbsoluteY() + 28));
        const Rgb plain = Channels(picture.At(row->GetAbsoluteX() + 120, row->GetAbsoluteY() + 28));
        // Only blue is compared, between two points of the same row and height, so the plate's own
        // colour cancels out.
        EXPECT_NEAR(icon.b, plain.b, 12) << row->Kind();
    }
    // The title's right part is a plain plate behind the amounts: no gold
    // lettering beside the water amount, whose line it would cover.
    const std::int32_t waterRight =
        window.GetConversionButton().GetAbsoluteX() + window.GetConversionButton().GetWidth();
    // Samples a grid of every third column and every second row. If the water amount's button ever
    // reached x = 376, the loop would have nothing left to check.
    for (std::int32_t x = waterRight + 4; x < 380; x += 3) {
        for (std::int32_t y = 24; y < 44; y += 2) {
            const Rgb behind = Channels(picture.At(x, y));
            // Gold means strong red and green with weak blue. White lettering has strong blue as
            // well and does not count.
            EXPECT_FALSE(behind.r > 180 && behind.g > 150 && behind.b < 160) << x << "," << y;
        }
    }
}

}  // namespace

namespace {

TEST_F(EighthHouseDisplayTest, ChatRoomWithItsConversation) {
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    OpenOn(window, client::kPageChatRooms, 40.0f, 5.0f);
    client::ChatRoomPage& page = *window.Find<client::ChatRoomPage>(client::kPageChatRooms);
    client::RoomTableMsg table;
    table.open.fill(true);
    table.open[15] = false;
    table.members[2] = 2;
    table.members[5] = 7;
    page.OnRoomTable(table);
    // The room is set before its state arrives, so the page already knows which room it is
    // showing.
    window.SetChatRoom(2);
    client::RoomStateMsg state;
    state.open = true;
    // -1 marks an empty place, so only places 0 and 1 are taken. That agrees with the two members
    // the table gave room 2.
    state.places.fill(-1);
    state.places[0] = 7;
    state.places[1] = 12;
    page.OnRoomState(state);
    // Each line carries sender 12, also the one named Tidewright; only the name and text tell them
    // apart in the picture.
    const auto line = [](std::u16string name, std::u16string text, std::uint16_t flags) {
        client::RoomChatMsg message;
        message.sender = 12;
        message.name = std::move(name);
        message.text = std::move(text);
        message.flags = flags;
        return message;
    };
    page.ShowChatLine(line(u"Cinder League", u"Welcome to the harbour room!", 0));
    // The emote is written as a /me text with no flag set.
    page.ShowChatLine(line(u"Tidewright", u"/me raises a glass", 0));
    page.ShowChatLine(line(u"Cinder League", u"Trading salt for timber, anyone?", 0));
    window.Update();
    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&window);
    // The room's row is tinted dark blue, an occupied one green.
    const client::ChatRoomRow& current = *page.Rows()[2];
    // The sample lies 60 pixels in and 30 down on the row; for the dark blue tint blue must
    // outweigh red.
    const Rgb selected = Channels(picture.At(current.GetAbsoluteX() + 60, current.GetAbsoluteY() + 30));
    EXPECT_GT(selected.b, selected.r);
    // The chat column is drawn right of the list.
    EXPECT_TRUE(page.GetDisplayView().IsVisible());
    EXPECT_GT(page.GetDisplayView().GetAbsoluteX(), current.GetAbsoluteX() + current.GetWidth());
}

TEST_F(EighthHouseDisplayTest, NoticeboardWithPostsInSeveralColours) {
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    OpenOn(window, client::kPageNoticeboard, 40.0f, 5.0f);
    client::NoticeboardPage& page = *window.Find<client::NoticeboardPage>(client::kPageNoticeboard);
    client::NoticeboardListReplyMsg list;
    list.newestSerial = 9;
    list.posts = {
        {12, 1, 12, u"Timber wanted at the north gate, paying in crystal moss."},
        {7, 3, 95, u"Harbour room is open tonight: come and trade."},
        {12, 5, 1440,
         u"Beware the reefs east of the home islands. Two transports lost there this week; "
         u"keep to the marked channel and wait for daylight before crossing."},
        {44, 4, 3000, u"Who remembers the old lighthouse?"},
        {7, 7, 6000, u"Gr\u00fc\u00dfe, neighbours!"},
    };
    // The wall clock at 2026-12-23 04:26:40 UTC, so the posts have dates.
    clock_.AdvanceMs(1798000000LL * 1000);
    page.OnMessageList(list);
    page.GetEntry().SetText("Selling salt");
    window.Update();
    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&window);
    ASSERT_EQ(page.Posts().size(), 5u);
    // Each post lies on its dark blue ground; the board takes the page area.
    const client::NoticeboardPost& first = *page.Posts()[0];
    // Eight pixels from the right edge and two from the top is a spot clear of the post's text.
    const Rgb ground =
        Channels(picture.At(first.GetAbsoluteX() + first.GetWidth() - 8, first.GetAbsoluteY() + 2));
    EXPECT_GT(ground.b, ground.r);
    EXPECT_LT(ground.g, 60);
    EXPECT_EQ(page.GetWidth(), window.PageAreaWidth());
    EXPECT_TRUE(page.GetPostButton().IsVisible());
    // With the clock left unset the date line could fall back to this wording.
    EXPECT_NE(first.GetDateText().GetText(), u"Unknown posting date");
}

}  // namespace

namespace {

TEST_F(EighthHouseDisplayTest, CatalogueWithAChosenObject) {
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    OpenOn(window, client::kPageCatalogue, 400.0f, 30.0f);
    client::CataloguePage& page = *window.Find<client::CataloguePage>(client::kPageCatalogue);
    const client::EighthHouseResourceLine& lantern = *page.Entries()[0].line;
    const client::EighthHouseResourceLine& packet = *page.Entries()[1].line;
    // The click on Buy chooses the entry, which the check of Selected() below confirms; the packet
    // is entry 1.
    page.OnButtonClicked(&packet.GetBuyButton());
    clock_.AdvanceMs(2000);
    // The advanced clock is sampled into the current tick before the page updates, so the update
    // sees the two seconds as passed.
    core::SampleCurrentTick();
    page.Update();
    window.Update();

    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&window);

    ASSERT_EQ(page.Selected(), 1);
    ASSERT_TRUE(page.GetSpecValue(5).IsVisible());
    // The chosen entry's plate turns dark blue; the unaffordable lantern's price is in the error colour.
    const Rgb chosen = Channels(picture.At(packet.GetAbsoluteX() + 100, packet.GetAbsoluteY() + 3));
    EXPECT_GT(chosen.b, chosen.r);
    // Pixels of a text that pass a test.
    const auto count = [&](const client::AnsiText& text, auto test) {
        std::int32_t n = 0;
        for (std::int32_t x = text.GetAbsoluteX(); x < text.GetAbsoluteX() + text.GetWidth(); ++x) {
            for (std::int32_t y = text.GetAbsoluteY(); y < text.GetAbsoluteY() + 12; ++y) {
                n += test(Channels(picture.At(x, y))) ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(
        count(lantern.GetFirstPriceText(), [](const Rgb& p) { return p.r > 150 && p.g < 120 && p.b < 60; }),
        0);
    // The detail lines are written in green.
    EXPECT_GT(count(page.GetSpecValue(0), [](const Rgb& p) { return p.g > 150 && p.r < 80 && p.b < 80; }), 0);
}

// Relative luminance of a drawn pixel, as used for the contrast of text on its ground.
double Luminance(const Rgb& p) {
    const auto linear = [](std::int32_t c) {
        const double v = c / 255.0;
        // Dark channel values use the straight part of the curve. 10/255 is 0.0392 and still falls
        // under the limit, 11/255 is 0.0431 and takes the power. The three weights add up to 1, so
        // white gives 1 and black 0.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

// The best contrast between a text's drawn pixels and the plate just right of it.
double TextContrast(const testsupport::Picture& picture, const client::AnsiText& text) {
    const std::int32_t top = text.GetAbsoluteY();
    // The ground is read two pixels right of the text, so that spot has to be bare plate, without
    // an icon or another text.
    const double ground = Luminance(Channels(picture.At(text.GetAbsoluteX() + text.GetWidth() + 2, top + 6)));
    double best = 1.0;
    for (std::int32_t x = text.GetAbsoluteX(); x < text.GetAbsoluteX() + text.GetWidth(); ++x) {
        for (std::int32_t y = top; y < top + 12; ++y) {
            const double ink = Luminance(Channels(picture.At(x, y)));
            // The lighter value always goes on top, so light text on dark and dark on light are
            // measured alike. The ratio runs from 1 for equal colours to 21 for black and white.
            // The best pixel counts, because smoothed edges blend into the ground; a text of no
            // width stays at 1.0 and fails.
            best = std::max(best, (std::max(ink, ground) + 0.05) / (std::min(ink, ground) + 0.05));
        }
    }
    return best;
}

TEST_F(EighthHouseDisplayTest, IntelligencePricesStandOutFromTheirPlates) {
    ehtest::RecordingHost host(theatre.get());
    ehtest::RecordingScene scene;
    client::EighthHouseWindow window(host, scene, kScreenHeight - 200, kScreenWidth, kScreenHeight);
    // Water covers the cheap offers' second prices, moss none of the first prices.
    OpenOn(window, client::kPageIntelligence, 96.0f, 0.0f);
    client::IntelligencePage& page = *window.Find<client::IntelligencePage>(client::kPageIntelligence);
    // The loop below uses size() - 1, which would wrap round to a huge index on an empty list.
    ASSERT_FALSE(page.Items().empty());
    // Makes item 0 the chosen line, so the dark blue plate is measured along with the plain ones.
    page.OnButtonClicked(&page.Items()[0]->GetBuyButton());
    window.Update();

    const testsupport::Picture picture =
        uidisplaytest::DrawUiFrame(*display, *manager, kScreenWidth, kScreenHeight);
    DisplayTestHarness::SaveTestPng(picture);
    manager->RemoveChild(&window);

    // Plain, chosen, affordable and unaffordable lines alike: label and both prices readable.
    for (std::size_t i : {std::size_t{0}, std::size_t{1}, page.Items().size() - 1}) {
        const client::EighthHouseResourceLine& line = *page.Items()[i];
        SCOPED_TRACE(line.GetLabel().GetText());
        // On a black ground a ratio of 3 needs an ink luminance of 0.1: (0.1 + 0.05) / 0.05.
        EXPECT_GE(TextContrast(picture, line.GetLabel()), 3.0);
        EXPECT_GE(TextContrast(picture, line.GetFirstPriceText()), 3.0);
        EXPECT_GE(TextContrast(picture, line.GetSecondPriceText()), 3.0);
    }
}

}  // namespace
