// The Perform Action page: its three actions, the bars' ceilings, the summary
// that flashes once an order can be placed, and the orders it sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHouseLayoutPanel.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/PerformActionPage.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/TextField.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/common/EighthHouseSkin.h"
#include "core/TextEdit.h"

namespace client {
namespace {

// The two colours of a ready summary. A summary that cannot be ordered yet has
// PerformActionPage::kIdleColour instead.
constexpr std::uint32_t kFlashOn = 0xFFFFA800u;
constexpr std::uint32_t kFlashOff = 0xFFFFFA00u;

// Drives the page by calling its handlers directly, as a click or the Enter key would, so the
// tests need no pointer positions.
class PerformActionTest : public ehtest::GateWindowTest {
protected:
    PerformActionPage& Page() { return *window.Find<PerformActionPage>(kPagePerformAction); }
    // Finds a row by its kind, since the kinds run 2, 1, 0 down the list and do not match the
    // index. A missing kind is recorded as a failure, and the first row is returned only because a
    // reference must refer to something.
    PerformActionRow& Row(std::int32_t kind) {
        for (const auto& row : Page().Rows()) {
            if (row->Kind() == kind) {
                return *row;
            }
        }
        ADD_FAILURE() << "no row of kind " << kind;
        return *Page().Rows().front();
    }
    // Acts as a toggle: choosing the kind that is already chosen collapses the page again.
    void Choose(std::int32_t kind) { Page().OnButtonClicked(&Row(kind).GetSelectButton()); }
    void ChoosePlayer(std::int32_t player) {
        TextField& field = Page().GetPlayerSelector().GetNumberField();
        field.SetText(std::to_string(player));
        Page().GetPlayerSelector().OnEnter(&field);
    }
    // Builds the expected text with one decimal for each amount. The second amount is filled in
    // before the first, so the order of the two calls decides which number stands where.
    static std::string Summary(float second, float first) {
        std::string text = Text(1828);
        core::ReplaceStarFloat(text, second, 1);
        core::ReplaceStarFloat(text, first, 1);
        return text;
    }
};

TEST_F(PerformActionTest, ListsThreeActionsAndStartsCollapsed) {
    const struct {
        std::int32_t caption;
        std::int32_t kind;
    } expected[] = {{459, 2}, {465, 1}, {1256, 0}};
    ASSERT_EQ(Page().Rows().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const PerformActionRow& row = *Page().Rows()[i];
        EXPECT_EQ(row.GetCaption(), Text(expected[i].caption));
        EXPECT_EQ(row.Kind(), expected[i].kind);
        EXPECT_EQ(row.GetOffsetY(), 40 * static_cast<std::int32_t>(i));
    }
    Page().Update();
    EXPECT_EQ(Page().GetWidth(), 200);
    // -1 stands for no chosen action; 0 cannot, because it is a kind of its own.
    EXPECT_EQ(Page().SelectedKind(), -1);
    EXPECT_FALSE(Page().GetSummaryText().IsVisible());
    EXPECT_FALSE(Page().GetPerformPanel().IsVisible());
    EXPECT_FALSE(Page().GetHeaderBar().IsVisible());
}

TEST_F(PerformActionTest, ChoosingWidensAndASecondClickCollapses) {
    Choose(0);
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
    EXPECT_EQ(Row(0).GetBackground().GetColour(), kEhDarkBlue);
    EXPECT_TRUE(Page().GetHeaderBar().IsVisible());
    EXPECT_EQ(Page().GetHeaderBar().GetCaption().GetText(), Text(1256));
    EXPECT_TRUE(Page().GetFirstAmountBar().IsVisible());
    EXPECT_FALSE(Page().GetPlayerSelector().IsVisible());
    // Going straight to another action moves the highlight and swaps the controls without
    // collapsing. Only a click on the chosen row itself, as in the next step, collapses the page.
    Choose(1);
    EXPECT_EQ(Row(0).GetBackground().GetColour(), kEhWhite);
    EXPECT_EQ(Row(1).GetBackground().GetColour(), kEhDarkBlue);
    EXPECT_TRUE(Page().GetPlayerSelector().IsVisible());
    Choose(1);
    EXPECT_EQ(Page().SelectedKind(), -1);
    EXPECT_EQ(Page().GetWidth(), 200);
    EXPECT_EQ(Row(1).GetBackground().GetColour(), kEhWhite);
    EXPECT_FALSE(Page().GetSecondAmountBar().IsVisible());
    EXPECT_FALSE(Page().GetHeaderBar().IsVisible());
}

TEST_F(PerformActionTest, BarsStopAtTheAmountsOrTheKindsCeiling) {
    // Each maximum is the smaller of the amount held and the kind's ceiling, and not below 0. Kind
    // 0 stops at 22 and 88, kind 1 at 100 and 800: holding 50 and 40 under kind 0 gives 22 and 40,
    // and a held -3 gives 0.
    const struct {
        std::int32_t kind;
        float second;
        float first;
        float secondMaximum;
        float firstMaximum;
    } cases[] = {
        {0, 50.0f, 40.0f, 22.0f, 40.0f}, {0, 10.0f, 900.0f, 10.0f, 88.0f},
        {1, 50.0f, 40.0f, 50.0f, 40.0f}, {1, 150.0f, 900.0f, 100.0f, 800.0f},
        {1, -3.0f, 40.0f, 0.0f, 40.0f},
    };
    for (const auto& c : cases) {
        // SetAmounts takes the first amount before the second, the reverse of the order in the
        // table.
        SetAmounts(c.first, c.second);
        // Neighbouring cases share a kind, so without clearing the choice the next Choose would
        // count as a second click and collapse the page.
        Page().Reset();
        Choose(c.kind);
        EXPECT_FLOAT_EQ(Page().GetSecondAmountBar().Maximum(), c.secondMaximum) << c.kind << " " << c.second;
        EXPECT_FLOAT_EQ(Page().GetFirstAmountBar().Maximum(), c.firstMaximum) << c.kind << " " << c.first;
    }
}

TEST_F(PerformActionTest, LowerAmountsPullTheChosenAmountsDownAtOnce) {
    SetAmounts(200.0f, 80.0f);
    Choose(1);
    Page().GetSecondAmountBar().SetAmount(60.0f);
    Page().GetFirstAmountBar().SetAmount(150.0f);
    // There is no Update after this call: the bars have to follow the new amounts by themselves,
    // 60 down to 30 and 150 down to 100.
    SetAmounts(100.0f, 30.0f);
    EXPECT_FLOAT_EQ(Page().GetSecondAmountBar().Amount(), 30.0f);
    EXPECT_FLOAT_EQ(Page().GetFirstAmountBar().Amount(), 100.0f);
    // Choosing an action starts its bars at 0 again.
    Choose(0);
    EXPECT_FLOAT_EQ(Page().GetSecondAmountBar().Amount(), 0.0f);
}

TEST_F(PerformActionTest, TheSummarySaysWhatWillBeOrderedAndWhenItCanBe) {
    SetAmounts(80.0f, 50.0f);
    Choose(0);
    Page().Update();
    EXPECT_EQ(Page().GetSummaryText().GetText(), Text(481));
    EXPECT_FALSE(Page().GetPerformPanel().IsVisible());
    // For kind 0 one amount above zero is enough; the first amount is still 0 when the panel
    // appears.
    Page().GetSecondAmountBar().SetAmount(2.5f);
    Page().Update();
    EXPECT_EQ(Page().GetSummaryText().GetText(), Summary(2.5f, 0.0f));
    EXPECT_TRUE(Page().GetPerformPanel().IsVisible());
    EXPECT_EQ(Page().GetSummaryText().GetOffsetX(), 204);

    Choose(1);
    // The cases run in order on one page, and a chosen player stays chosen. The first has an
    // amount but no player, the second a player but no amount, and only the third has both, which
    // also adds the player's name to the summary.
    const struct {
        std::int32_t player;  // 0: none chosen
        float second;
        std::string summary;
        bool ready;
    } cases[] = {
        {0, 5.0f, Text(475), false},
        {12, 0.0f, Text(475), false},
        {12, 5.0f, Summary(5.0f, 0.0f) + " > Ferris", true},
    };
    for (const auto& c : cases) {
        if (c.player != 0) {
            ChoosePlayer(c.player);
        }
        Page().GetSecondAmountBar().SetAmount(c.second);
        Page().Update();
        EXPECT_EQ(Page().GetSummaryText().GetText(), c.summary) << c.player << " " << c.second;
        EXPECT_EQ(Page().GetPerformPanel().IsVisible(), c.ready) << c.player << " " << c.second;
    }
}

TEST_F(PerformActionTest, WaterConversionIsReadyOnlyWithWater) {
    SetAmounts(80.0f, 0.0f);
    // This action has no amount to set: it uses all the water held, here the whole 80.
    Choose(2);
    Page().Update();
    std::string expected = Text(463);
    core::ReplaceStarFloat(expected, 80.0f, 2);
    core::ReplaceStarFloat(expected, 9.0f, 2);
    EXPECT_EQ(Page().GetSummaryText().GetText(), expected);
    // The expected text is built from the same template as the page's, so equality alone would
    // also hold if the template had no places for numbers. These two checks make sure both figures
    // really appear.
    EXPECT_NE(expected.find("80.00"), std::string::npos);
    EXPECT_NE(expected.find("9.00"), std::string::npos);
    EXPECT_TRUE(Page().GetPerformPanel().IsVisible());
    // The water is now 0 and the other amount 5, which shows that the second amount does not make
    // this action ready.
    SetAmounts(0.0f, 5.0f);
    Page().Update();
    EXPECT_EQ(Page().GetSummaryText().GetText(), Text(1214));
    EXPECT_EQ(Page().GetSummaryText().GetColour(), PerformActionPage::kIdleColour);
    EXPECT_FALSE(Page().GetPerformPanel().IsVisible());
}

TEST_F(PerformActionTest, AReadySummaryFlashesEvery512Milliseconds) {
    SetAmounts(80.0f, 0.0f);
    Choose(2);
    // The colour changes with each whole 512 ms of clock time: 511 / 512 is 0 and 1023 / 512 is 1,
    // so the cases sit on both sides of each change.
    const struct {
        std::uint32_t ms;
        std::uint32_t colour;
    } cases[] = {{0, kFlashOff}, {511, kFlashOff}, {512, kFlashOn}, {1023, kFlashOn}, {1024, kFlashOff}};
    for (const auto& c : cases) {
        clock_.SetMilliTime(c.ms);
        Page().Update();
        EXPECT_EQ(Page().GetSummaryText().GetColour(), c.colour) << c.ms;
    }
}

TEST_F(PerformActionTest, EachActionSendsItsOrderWithItsValues) {
    SetAmounts(80.0f, 50.0f);
    Choose(2);
    Page().OnButtonClicked(&Page().GetPerformPanel().GetIconButton());
    // The exchange carries no amounts, so the three values after the order number are 0.
    EXPECT_EQ(LastOrder(), (std::vector<std::uint32_t>{30, 0, 0, 0}));
    // Answers the order before the next is placed; the end of this test shows that an unanswered
    // order stays pending.
    Reply();

    Choose(0);
    Page().GetSecondAmountBar().SetAmount(3.0f);
    Page().GetFirstAmountBar().SetAmount(16.0f);
    // The panel's caption button and its icon button both place the order, so the test uses each
    // of them.
    Page().OnButtonClicked(&Page().GetPerformPanel().GetCaptionButton());
    // The values are floats sent as their raw bits, the second amount ahead of the first. Order 47
    // below also puts the player number in the last place as a float, 30.0f and not the integer
    // 30.
    EXPECT_EQ(LastOrder(),
              (std::vector<std::uint32_t>{48, FloatBits(3.0f), FloatBits(16.0f), FloatBits(0.0f)}));
    Reply();

    Choose(1);
    ChoosePlayer(30);
    Page().GetSecondAmountBar().SetAmount(4.0f);
    Page().OnButtonClicked(&Page().GetPerformPanel().GetIconButton());
    EXPECT_EQ(LastOrder(),
              (std::vector<std::uint32_t>{47, FloatBits(4.0f), FloatBits(0.0f), FloatBits(30.0f)}));
    EXPECT_TRUE(window.OrderPending());
}

// The words of each action say what its order does: 30 exchanges the water
// for crystal moss, 47 sends moss and water to another player, 48 gives them
// to the House. A row's caption, tool tip and button each say its own action,
// and none of its texts names another action's.
TEST_F(PerformActionTest, EachActionsTextsNameWhatItsOrderDoes) {
    const struct {
        std::int32_t kind;
        std::uint32_t order;
        std::vector<std::string> words;  // lower case; one of them names the action
    } actions[] = {
        {2, 30, {"exchange"}},
        {1, 47, {"transfer", "another player"}},
        {0, 48, {"gift", "give"}},
    };
    const auto lower = [](std::string text) {
        for (char& c : text) {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF, which a plain char above 127 can give.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const auto says = [](const std::string& text, const std::vector<std::string>& words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const std::string& word) { return text.find(word) != std::string::npos; });
    };
    // Both amounts are above zero, so all three actions can become ready in the loop.
    SetAmounts(80.0f, 50.0f);
    for (const auto& action : actions) {
        SCOPED_TRACE(action.order);
        Page().Reset();
        Choose(action.kind);
        if (action.kind == 1) {
            ChoosePlayer(12);
        }
        // Kinds 0 and 1 are not ready while both bars are at 0; kind 2 takes its amount from the
        // water held.
        if (action.kind != 2) {
            Page().GetSecondAmountBar().SetAmount(2.0f);
        }
        Page().Update();
        ASSERT_TRUE(Page().GetPerformPanel().IsVisible());
        Page().OnButtonClicked(&Page().GetPerformPanel().GetCaptionButton());
        ASSERT_FALSE(LastOrder().empty());
        EXPECT_EQ(LastOrder()[0], action.order);
        Reply();

        // The tip is UTF-16 and is narrowed unit by unit below, which is enough for finding the
        // plain ASCII words in the table.
        const std::u16string& tip = Row(action.kind).GetSelectButton().GetToolTipText();
        const std::string named[] = {lower(Row(action.kind).GetCaption()),
                                     lower(std::string(tip.begin(), tip.end())),
                                     lower(Page().GetPerformPanel().GetCaptionButton().GetCaptionText())};
        for (const std::string& text : named) {
            EXPECT_TRUE(says(text, action.words)) << text;
        }
        // The caption, tool tip and button must name their own action. The visible lines and the
        // summary join them only for the opposite check, that no text names another action.
        std::vector<std::string> all(std::begin(named), std::end(named));
        for (std::int32_t line = 1; line <= 3; ++line) {
            // Hidden lines are left out, since the player does not see what they hold.
            if (Page().GetLineText(line).IsVisible()) {
                all.push_back(lower(Page().GetLineText(line).GetText()));
            }
        }
        all.push_back(lower(Page().GetSummaryText().GetText()));
        for (const auto& other : actions) {
            if (other.order == action.order) {
                continue;
            }
            for (const std::string& text : all) {
                EXPECT_FALSE(says(text, other.words)) << text << " names order " << other.order;
            }
        }
    }
    // The exchange takes water and gives moss, in the summary's order.
    Page().Reset();
    Choose(2);
    Page().Update();
    const std::string summary = lower(Page().GetSummaryText().GetText());
    EXPECT_LT(summary.find("water"), summary.find("moss")) << summary;
}

TEST_F(PerformActionTest, OpeningTheWindowCollapsesTheChosenAction) {
    Choose(1);
    window.Open();
    EXPECT_EQ(Page().SelectedKind(), -1);
    EXPECT_EQ(Page().GetWidth(), 200);
    EXPECT_FALSE(Page().GetPlayerSelector().IsVisible());
}

}  // namespace
}  // namespace client
