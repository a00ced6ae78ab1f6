// The intelligence page: its ten offers, which the player can pay, the
// panels of a chosen offer and the order that buys it.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/IntelligencePage.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/TextField.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"

namespace client {
namespace {

// Checks how the intelligence page lists its ten offers, marks those the amounts can pay, and
// turns a chosen offer into an order. Choosing an offer widens the page with either a help panel
// or a player panel. The order panel inside it sends the order through the window, after which the
// page shrinks back. The offers' code numbers tie the steps together: they pick the item, the help
// text and the first value of the order.
class IntelligenceTest : public ehtest::GateWindowTest {
protected:
    IntelligenceTest() {
        // The help texts are keyed by negative entry numbers: offer 802 reads entry -62, offer
        // 2400 reads -65, and a code without its own entry falls back to -69.
        host.hasHelp = true;
        host.helpTexts = {{-62, "Islands left"}, {-65, "Their ranking"}, {-69, "General"}};
    }
    IntelligencePage& Page() { return *window.Find<IntelligencePage>(kPageIntelligence); }
    EighthHouseResourceLine& Offer(std::int32_t code) {
        for (const auto& item : Page().Items()) {
            if (item->ClassId() == code) {
                return *item;
            }
        }
        // ADD_FAILURE marks the test as failed without leaving the function, which must still
        // return a reference; the first offer serves for that.
        ADD_FAILURE() << "no offer " << code;
        return *Page().Items().front();
    }
    // The click goes straight to the page, so an offer can be chosen here even when the amounts
    // cannot pay it.
    void Choose(std::int32_t code) { Page().OnButtonClicked(&Offer(code).GetBuyButton()); }
};

TEST_F(IntelligenceTest, OffersTenItemsWithEmptyTipsAndPlayerOffersMarked) {
    const struct {
        std::int32_t code;
        std::int32_t name;
        float price;
        std::int32_t kind;
    } expected[] = {{801, 439, 8.0f, 2},   {800, 440, 8.0f, 2},   {802, 441, 8.0f, 2},
                    {1200, 442, 12.0f, 2}, {1201, 443, 12.0f, 2}, {1202, 646, 12.0f, 2},
                    {2400, 444, 24.0f, 4}, {2401, 445, 24.0f, 4}, {4800, 446, 48.0f, 4},
                    {4801, 447, 48.0f, 4}};
    ASSERT_EQ(Page().Items().size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const EighthHouseResourceLine& item = *Page().Items()[i];
        EXPECT_EQ(item.ClassId(), expected[i].code);
        EXPECT_EQ(item.GetLabel().GetText(), Text(expected[i].name));
        EXPECT_EQ(item.Description(), Text(expected[i].name));
        EXPECT_FLOAT_EQ(item.FirstPrice(), expected[i].price);
        // The second price is eight times the first: an offer at 24 can also be had for 192 of the
        // other amount.
        EXPECT_FLOAT_EQ(item.SecondPrice(), expected[i].price * 8.0f);
        // Kind 4 marks the offers that need a player, such as 2400, and kind 2 those that do not,
        // such as 802.
        EXPECT_EQ(item.Kind(), expected[i].kind);
        EXPECT_EQ(item.GetBuyButton().GetToolTipText(), u"");
        EXPECT_EQ(item.GetOffsetY(), 40 * static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(Page().GetItemList().GetWidth(), 188);
    EXPECT_EQ(Page().GetItemList().GetFirstValue().GetText(), "10 " + Text(404));
}

TEST_F(IntelligenceTest, EitherAmountMakesTheCheaperOffersAffordable) {
    const struct {
        // The second amount is listed first here, while SetAmounts takes it last.
        float second;
        float first;
        std::int32_t affordable;
    } cases[] = {{12.0f, 0.0f, 6}, {0.0f, 96.0f, 6}, {11.9f, 95.0f, 3}, {0.0f, 0.0f, 0}, {48.0f, 0.0f, 10}};
    for (const auto& c : cases) {
        SetAmounts(c.first, c.second);
        std::int32_t shown = 0;
        for (const auto& item : Page().Items()) {
            shown += item->GetBuyButton().IsVisible() ? 1 : 0;
            EXPECT_EQ(item->GetBuyButton().IsVisible(),
                      item->FirstPrice() <= c.second || item->SecondPrice() <= c.first)
                << item->ClassId();
        }
        EXPECT_EQ(shown, c.affordable) << c.second << " " << c.first;
        EXPECT_EQ(Page().GetItemList().GetSecondValue().GetText(),
                  std::to_string(c.affordable) + " " + Text(404));
    }
}

TEST_F(IntelligenceTest, AnOfferAboutAPlayerWaitsForThePlayerThenOrdersIt) {
    Choose(2400);
    // The collapsed page is 200 wide; an open one adds 8 and the width of its panel.
    EXPECT_EQ(Page().GetWidth(), Page().GetPlayerPanel().GetWidth() + 208);
    EXPECT_TRUE(Page().GetPlayerPanel().IsVisible());
    EXPECT_FALSE(Page().GetHelpPanel().IsVisible());
    EXPECT_EQ(Page().GetPlayerPanel().GetHelpText().GetText(), "Their ranking");
    EXPECT_EQ(Page().GetNameBar().GetCaption().GetText(), Text(444));
    EXPECT_EQ(Offer(2400).Selected(), 1);
    Page().Update();
    EXPECT_FALSE(Page().GetPlayerPanel().GetOrderPanel().IsVisible());
    EighthHousePlayerSelector& selector = Page().GetPlayerPanel().GetPlayerSelector();
    selector.GetNumberField().SetText("12");
    // Entering the number picks player 12. The order panel stays hidden until a player is picked,
    // and the page's Update is run before it is looked at.
    selector.OnEnter(&selector.GetNumberField());
    Page().Update();
    EXPECT_TRUE(Page().GetPlayerPanel().GetOrderPanel().IsVisible());
    Page().OnButtonClicked(&Page().GetPlayerPanel().GetOrderPanel().GetCaptionButton());
    // Both the offer code and the player number travel as the bits of a float, not as integers.
    EXPECT_EQ(LastOrder(), (std::vector<std::uint32_t>{28, FloatBits(2400.0f), FloatBits(12.0f), 0}));
    EXPECT_EQ(Page().GetWidth(), 200);
    EXPECT_EQ(Offer(2400).Selected(), 0);
}

TEST_F(IntelligenceTest, AnOfferAboutTheWorldOrdersWithoutAPlayer) {
    Choose(802);
    EXPECT_TRUE(Page().GetHelpPanel().IsVisible());
    EXPECT_FALSE(Page().GetPlayerPanel().IsVisible());
    EXPECT_EQ(Page().GetHelpPanel().GetHelpText().GetText(), "Islands left");
    Page().OnButtonClicked(&Page().GetHelpPanel().GetOrderPanel().GetIconButton());
    // The player value is -1 for an offer that concerns no player.
    EXPECT_EQ(LastOrder(), (std::vector<std::uint32_t>{28, FloatBits(802.0f), FloatBits(-1.0f), 0}));
    EXPECT_FALSE(Page().GetHelpPanel().IsVisible());
}

TEST_F(IntelligenceTest, ChoosingTheChosenOfferOrShowingThePageCollapsesIt) {
    Choose(1200);
    // A second click on the chosen offer works as a toggle and closes its panel. Clicking a
    // different one moves the selection instead, as 801 and 800 show below.
    Choose(1200);
    EXPECT_EQ(Page().GetWidth(), 200);
    EXPECT_FALSE(Page().GetNameBar().IsVisible());
    Choose(801);
    Choose(800);
    EXPECT_EQ(Offer(801).Selected(), 0);
    EXPECT_EQ(Offer(800).Selected(), 1);
    // Showing the page again drops the earlier choice, so it opens collapsed.
    Page().OnShown();
    EXPECT_EQ(Offer(800).Selected(), 0);
    EXPECT_FALSE(Page().GetHelpPanel().IsVisible());
}

TEST_F(IntelligenceTest, HelpTextsComeFromTheIndexWithAFallback) {
    // This entry number is asked for but has no text in the fixture, so the answer reveals which
    // entry belongs to the code.
    EXPECT_EQ(Page().HelpText(1202), "no entry -80");
    EXPECT_EQ(Page().HelpText(4801), "no entry -68");
    EXPECT_EQ(Page().HelpText(999), "General");
    // The panels are plain text: the index's mark-up is taken out, its words and breaks kept.
    host.helpTexts[-60] = "<h1>Above you</h>\nTheir <a href=5>score</a>.\n\n<a href=-70>More</a> ";
    // Tags go even when the closing one does not match, as with h1 and /h here, and the space at
    // the very end is trimmed.
    EXPECT_EQ(Page().HelpText(800), "Above you\nTheir score.\n\nMore");
    // Offer 802 still has a text in the fixture, but without a help index the fixed sentence is
    // given instead.
    host.hasHelp = false;
    EXPECT_EQ(Page().HelpText(802), "Cannot find additional help on this item");
}

}  // namespace
}  // namespace client
