// The newspaper page: its sections and their prices, the headlines of a
// bought section with their sentences, colours, dates and bribes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseRecords.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseWindow.h"
#include "client/eighthhouse/NewspaperPage.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

using ehtest::kOwn;

// Feeds news items to the Eighth House window and checks what the newspaper page shows and sends.
// Item builds one record, Show wraps a list of them in a message for window.OnNewsItems, and the
// tests then read the headlines back through Paper(). Buying and bribing are driven by handing a
// button's address to OnButtonClicked and comparing the four words of the last order. Player 12
// appears as Ferris and 30 as Oona in the expected sentences, while kOwn is the player's own
// empire.
NewsItemRecord Item(std::int32_t kind, std::int32_t acting, std::int32_t other, float value = 0.0f,
                    std::int32_t number = 1, std::uint32_t time = 0) {
    NewsItemRecord item;
    item.kind = kind;
    item.actingPlayer = acting;
    item.otherPlayer = other;
    item.value = value;
    item.headlineNumber = number;
    item.time = time;
    return item;
}

class NewspaperTest : public ehtest::GateWindowTest {
protected:
    // The page is looked up on each call and dereferenced at once, so the window must already hold
    // it.
    NewspaperPage& Paper() { return *window.Find<NewspaperPage>(kPageNewspaper); }
    void Show(std::uint32_t section, const std::vector<NewsItemRecord>& items) {
        NewsItemsMsg news;
        news.section = section;
        // The page takes over the items only when this flag is set; ASectionNotShownChangesNothing
        // covers the other case.
        news.shown = true;
        news.items = items;
        window.OnNewsItems(news);
    }
};

TEST_F(NewspaperTest, SellsFourSectionsPricedInBothResources) {
    const auto& sections = Paper().Sections();
    ASSERT_EQ(sections.size(), 4u);
    // The rows are not in order of kind: row 0 sells kind 3 and row 2 sells kind 1. A row index
    // must therefore not be used as a kind.
    const struct {
        std::int32_t kind;
        float price;
    } expected[] = {{3, 1.0f}, {0, 2.0f}, {1, 15.0f}, {2, 10.0f}};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i]->ClassId(), expected[i].kind);
        EXPECT_FLOAT_EQ(sections[i]->FirstPrice(), expected[i].price);
        // The second resource costs eight times the first, so the section at 15 also sells for
        // 120.
        EXPECT_FLOAT_EQ(sections[i]->SecondPrice(), expected[i].price * 8.0f);
        EXPECT_EQ(sections[i]->GetOffsetY(), 40 * static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(Paper().GetSectionList().GetWidth(), 188);
    EXPECT_EQ(Paper().GetSectionList().GetFirstValue().GetText(), "4 " + Text(404));
}

TEST_F(NewspaperTest, AffordableSectionsOfferTheirBuyButton) {
    // Against prices of 1, 2, 15 and 10, an amount of 2 buys the first two sections. The second is
    // an exact match, so equality counts as affordable.
    Paper().OnAmountsChanged(2.0f, 0.0f);
    std::vector<bool> shown;
    for (const auto& section : Paper().Sections()) {
        shown.push_back(section->GetBuyButton().IsVisible());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(Paper().GetSectionList().GetSecondValue().GetText(), "2 " + Text(404));
    // Either resource is enough by itself. The second prices are 8, 16, 120 and 80, so 80 just
    // reaches row 3 and falls short of row 2.
    Paper().OnAmountsChanged(0.0f, 80.0f);
    EXPECT_TRUE(Paper().Sections()[3]->GetBuyButton().IsVisible());
    EXPECT_FALSE(Paper().Sections()[2]->GetBuyButton().IsVisible());
}

TEST_F(NewspaperTest, BuyingASectionSendsOrder49WithItsKind) {
    Paper().OnButtonClicked(&Paper().Sections()[2]->GetBuyButton());
    // Row 2 sells kind 1, and it is the kind that goes out, not the row. It travels as the bit
    // pattern of a float, hence FloatBits(1.0f) rather than 1.
    EXPECT_EQ(LastOrder(), (std::vector<std::uint32_t>{49, FloatBits(1.0f), 0, 0}));
}

TEST_F(NewspaperTest, SentencesNameTheEmpiresAndCountInTheRightNumber) {
    // Counts are cut down to whole ships, so 2.9 reads as 2, and only 1 takes the singular, 0
    // being "0 ships". When both players are the same, kind 2 becomes a crossfire loss. A player
    // of -1 means none: kind 4 then credits nobody, and an unknown kind names one empire instead
    // of two. The value 1e30 does not fit an integer and is written as 0.
    const struct {
        NewsItemRecord item;
        const char* sentence;
    } cases[] = {
        {Item(0, 12, 30, 2.5f), "Ferris transferred equivalent of 2.50 tons of water to Oona."},
        {Item(1, 12, -1, 3.0f), "Ferris withdrew equivalent of 3.00 tons of water from the Eighth House"},
        {Item(2, 12, 12, 1.0f), "Ferris suffered losses due to crossfire. 1 ship lost so far"},
        {Item(2, 12, 12, 0.0f), "Ferris suffered losses due to crossfire. 0 ships lost so far"},
        {Item(2, 12, 30, 2.9f), "Ferris attacked Oona. 2 ships destroyed so far"},
        {Item(3, 12, 30, 1.0f), "Ferris attacked Oona. 1 ship boarded so far"},
        {Item(4, -1, 30), "Oona was wiped out, but no empire is credited - empire probably suicided"},
        {Item(7, 12, 30), "Oona was wiped out. The empire Ferris is credited with the achievement"},
        {Item(5, 12, -1), "The empire of Ferris has just started."},
        {Item(6, 12, -1), "The empire of Ferris has restarted."},
        {Item(8, 12, -1), "Empire Ferris bribed Eighth House to remove news item about themselves"},
        {Item(9, 12, -1, 80.0f), "Empire Ferris purchased a Gate from a travelling salesman"},
        {Item(10, 12, -1), "Gate belonging to Ferris was destroyed"},
        {Item(11, 12, 30), "Empire Ferris captured gate belonging to Oona"},
        {Item(12, 12, 30), "Empire Ferris purchased specific intelligence about Oona"},
        {Item(13, 12, -1), "Unknown newsitem concerning the empire Ferris."},
        {Item(-2, 12, 30), "Unknown newsitem concerning the empire Ferris and Oona."},
        {Item(2, 12, 30, 1e30f), "Ferris attacked Oona. 0 ships destroyed so far"},
    };
    for (const auto& c : cases) {
        // The sentence is made from the record and the theatre alone, so no headline widget is
        // needed. The kind is printed on failure to point to the row of the table.
        EXPECT_EQ(NewsHeadline::NewsItemText(c.item, theatre.get()), c.sentence) << c.item.kind;
    }
}

TEST_F(NewspaperTest, HeadlinesAreDatedInUtcAndColouredByRelation) {
    // The same kind of deed is shown in three relations: done by the own empire, done to it, and
    // between two others. The first time is 365 days of 86400 seconds, which lands exactly on 1
    // January 1971 because 1970 was not a leap year.
    Show(2,
         {Item(2, kOwn, 30, 1.0f, 5, 86400 * 365), Item(2, 30, kOwn, 1.0f, 6, 0), Item(2, 12, 30, 1.0f, 7)});
    const auto& headlines = Paper().Headlines();
    ASSERT_EQ(headlines.size(), 3u);
    EXPECT_EQ(headlines[0]->GetHeadlineText().GetText(), "Headline 5, dated Fri Jan  1 00:00:00 1971");
    EXPECT_EQ(headlines[1]->GetHeadlineText().GetText(), "Headline 6, dated Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(headlines[0]->GetItemText().GetColour(), kEhGreen);
    EXPECT_EQ(headlines[1]->GetItemText().GetColour(), 0xFFFFC800u);
    EXPECT_EQ(headlines[2]->GetItemText().GetColour(), kEhCyan);
    for (std::size_t i = 0; i < headlines.size(); ++i) {
        // Headlines start 53 pixels down and follow every 31, giving 53, 84 and 115.
        EXPECT_EQ(headlines[i]->GetOffsetY(), 53 + 31 * static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(Paper().GetWidth(), window.PageAreaWidth());
    EXPECT_TRUE(Paper().GetSectionHeader().IsVisible());
    EXPECT_EQ(Paper().GetSectionHeader().GetCaption().GetText(), Text(487));
}

// A headline's plate is tinted in its relation colour, its sentence written in
// the same colour: the shipped plate stays dark enough for both lines to read
// clearly (a contrast of at least 7) whatever the relation.
TEST_F(NewspaperTest, EveryRelationsHeadlineReadsOnItsPlate) {
    Show(2, {Item(2, kOwn, 30, 1.0f, 5), Item(2, 30, kOwn, 1.0f, 6), Item(2, 12, 30, 1.0f, 7)});
    uitest::ShippedSkins skins;
    for (const auto& headline : Paper().Headlines()) {
        std::vector<uitest::SkinCut> cuts;
        // Gathers the pictures that the headline draws, for the check of the whole headline at the
        // end of the loop.
        uitest::CollectCuts(*headline, renderer, cuts);
        const NinePieceFrame* plate = nullptr;
        // Searches the headline's widget tree with an explicit stack, starting from the headline
        // itself. Children are pushed at the back and taken from there, so the last child's branch
        // is looked at first. The loop ends at the first frame found, or with a null plate when
        // the stack runs dry, which is why the pointer is asserted before use.
        std::vector<const Widget*> open{headline.get()};
        while (!open.empty() && plate == nullptr) {
            const Widget* widget = open.back();
            open.pop_back();
            plate = dynamic_cast<const NinePieceFrame*>(widget);
            if (const auto* container = dynamic_cast<const WidgetContainer*>(widget)) {
                open.insert(open.end(), container->GetChildren().begin(), container->GetChildren().end());
            }
        }
        ASSERT_NE(plate, nullptr);
        // Piece 8 is used as the centre, the area that lies behind the text.
        const NinePieceFrame::Piece& centre = plate->GetPiece(8);
        const uitest::SkinCut body{renderer.PathOf(centre.texture),
                                   centre.x0,
                                   centre.y0,
                                   centre.Width(),
                                   centre.Height(),
                                   "plate",
                                   false};
        for (const AnsiText* text : {&headline->GetItemText(), &headline->GetHeadlineText()}) {
            // The plate's own tint goes into the measurement along with the text colour, since
            // both change with the relation.
            EXPECT_GE(skins.WorstContrast(body, centre.colour, text->GetColour()), 7.0)
                << std::hex << text->GetColour() << " on a plate in " << centre.colour;
        }
        // Comparing with an empty list, rather than testing for emptiness, prints the faults
        // themselves when there are some.
        EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
    }
}

TEST_F(NewspaperTest, BribesAreOfferedOnlyForTheOwnEmpiresDeeds) {
    // Only the first item qualifies. The second is also the own empire's, but kind 8 is the news
    // of a bribe, and in the third the own empire is the one attacked.
    Show(3, {Item(2, kOwn, 30, 1.0f, 5), Item(8, kOwn, -1, 0.0f, 6), Item(2, 30, kOwn, 1.0f, 7)});
    const auto& headlines = Paper().Headlines();
    ASSERT_NE(headlines[0]->GetBribePanel(), nullptr);
    EXPECT_EQ(headlines[1]->GetBribePanel(), nullptr);
    EXPECT_EQ(headlines[2]->GetBribePanel(), nullptr);
    Paper().OnButtonClicked(&headlines[0]->GetBribePanel()->GetCaptionButton());
    // The order carries the headline's number, 5, and then the section, 3, both as float bits. The
    // headline's position in the list, 0, is not what is sent.
    EXPECT_EQ(LastOrder(), (std::vector<std::uint32_t>{51, FloatBits(5.0f), FloatBits(3.0f), 0}));
}

TEST_F(NewspaperTest, TheHeaderCountsNewItemsAndAnEmptySectionKeepsIt) {
    Show(0, {Item(5, 12, -1)});
    Paper().SetNewItemCount(1);
    EXPECT_EQ(Paper().GetSectionHeader().GetCaption().GetText(),
              Text(485) + " (1 new item in papers since purchase)");
    Paper().SetNewItemCount(3);
    EXPECT_EQ(Paper().GetSectionHeader().GetCaption().GetText(),
              Text(485) + " (3 new items in papers since purchase)");
    // With the count at 0 the caption is the bare section title, without the part in brackets.
    // Section 9 has no title of its own and falls back to "Unknown Edition".
    Paper().SetNewItemCount(0);
    Show(9, {});
    EXPECT_TRUE(Paper().Headlines().empty());
    EXPECT_TRUE(Paper().GetSectionHeader().IsVisible());
    EXPECT_EQ(Paper().GetSectionHeader().GetCaption().GetText(), "Unknown Edition");
}

TEST_F(NewspaperTest, ASectionNotShownChangesNothing) {
    Show(0, {Item(5, 12, -1)});
    // The message has no items, so if the page took it the earlier headline would vanish; the one
    // that remains shows that it was ignored.
    NewsItemsMsg hidden;
    hidden.shown = false;
    window.OnNewsItems(hidden);
    EXPECT_EQ(Paper().Headlines().size(), 1u);
}

TEST_F(NewspaperTest, NamesThatArriveLaterReplaceTheirPlaceholders) {
    Show(0, {Item(5, 44, -1)});
    // Taken as a copy, so that the text from before the name arrived can be checked by itself.
    const std::string before = Paper().Headlines()[0]->GetItemText().GetText();
    EXPECT_EQ(before.find("Zed"), std::string::npos);
    theatre->SetPlayerName(44, "Zed", false, false);
    // The headline picks up the name during the page's update, so the update has to come after
    // SetPlayerName.
    Paper().Update();
    EXPECT_EQ(Paper().Headlines()[0]->GetItemText().GetText(), "The empire of Zed has just started.");
}

}  // namespace
}  // namespace client
