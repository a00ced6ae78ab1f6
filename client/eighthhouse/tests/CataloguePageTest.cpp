// The catalogue: its offers with and without the transports, which the
// player can pay, a chosen object's model and details, and the
// orders that buy it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/display/tests/DisplayTestSupport.h"
#include "client/eighthhouse/CataloguePage.h"
#include "client/eighthhouse/EighthHousePages.h"
#include "client/eighthhouse/EighthHouseResourceLine.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/Image.h"
#include "client/ui/MeshView.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/windows/common/EighthHouseButton.h"
#include "client/windows/common/EighthHousePageParts.h"
#include "core/SettingNames.h"

namespace client {
namespace {

// The standard classes, and the catalogue's with what the detail lines read.
std::vector<worldtest::ClassSpec> CatalogueClasses() {
    // The classes below are appended to the standard ones. Their ids, 29, 28, 91 and 26, are the
    // ones the expected offers carry, so changing an id here breaks the lookups by position
    // further down.
    std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
    // Speed 0.05, fuel coal (2) at rate 0.01 from 100 held, five tons of wood.
    classes.push_back({29,
                       1,
                       "Packet",
                       {{5, 0.05f}, {6, 0.015f}, {10, 300.0f}, {27, 0.01f}},
                       {{4, 4}, {11, 3}, {26, 2}},
                       {{0, 5000.0f}, {2, 100.0f}}});
    // A vessel with no consumption rate: no range.
    classes.push_back({28, 1, "Coaster", {{5, 0.1f}, {27, 0.0f}}, {{4, 1}, {26, 0}}, {{0, 50.0f}}});
    // Prices from the class file: the lantern's own, the transport's alternate only.
    classes.push_back({91, 4, "Lantern", {{53, 180.0f}}, {}, {}});
    // Two offers share this class and differ only by their extra value. Extra 2 is expected at
    // 30.0, the value of property 54, while extra 1 costs 24.2, a price that does not appear in
    // this class.
    classes.push_back({26, 1, "Gig", {{53, 0.0f}, {54, 30.0f}}, {{11, 2}}, {}});
    return classes;
}

// Widens each char on its own without decoding anything, so it is meant for plain ASCII text.
std::u16string Wide(const std::string& text) {
    return {text.begin(), text.end()};
}

// Clicks and ticks are passed straight to the page's handlers, so no test depends on mouse
// positions. Amounts, time and server replies come from the base fixture's helpers.
class CatalogueTest : public ehtest::GateWindowTest {
protected:
    // The classes go through the base constructor so that they are in place before any test body
    // reads the page.
    CatalogueTest() : GateWindowTest(CatalogueClasses()) {}
    // The result of the lookup is dereferenced unchecked, so the window must hold a catalogue
    // page.
    CataloguePage& Page() { return *window.Find<CataloguePage>(kPageCatalogue); }
    // The index is a position in the list as built, counted from zero, not a class id. The
    // fixture's window lists 18 offers without the transports, which puts the packet at 1, the
    // mothership at 2, the coaster at 3 and the class 124 offer at 8. The index is not range
    // checked.
    EighthHouseResourceLine& Line(std::int32_t index) {
        return *Page().Entries()[static_cast<std::size_t>(index)].line;
    }
    // Calls the page's handler with the line's own button, so it works even when that button is
    // hidden because the entry cannot be paid.
    void Choose(std::int32_t index) { Page().OnButtonClicked(&Line(index).GetBuyButton()); }
    // Collects the visibility of the values only, and checks on the way that each label is shown
    // or hidden together with its value. Callers can then compare one list for both.
    std::vector<bool> ShownLines() {
        std::vector<bool> shown;
        for (std::int32_t k = 0; k < CataloguePage::kSpecLines; ++k) {
            shown.push_back(Page().GetSpecValue(k).IsVisible());
            EXPECT_EQ(Page().GetSpecLabel(k).IsVisible(), Page().GetSpecValue(k).IsVisible()) << k;
        }
        return shown;
    }
    // An order is four words: the order code as an integer, then class id, extra value and payment
    // mode as the raw bits of floats. Comparing bits keeps the check exact.
    static std::vector<std::uint32_t> Order(float classId, float extra, float mode) {
        return {kOrderCatalogue, FloatBits(classId), FloatBits(extra), FloatBits(mode)};
    }
};

// Builds a new window for each value of the setting and compares the whole list, in order, with
// one table.
TEST_F(CatalogueTest, ListsTheOffersWithTheTransportsOnlyWhenTheSettingAsks) {
    struct Expected {
        std::string label;
        std::int32_t description;
        std::int32_t classId;
        float price;
        std::int32_t extra;
        std::int32_t kind;
    };
    // The table holds all 20 offers in list order, transports included. The loop below leaves out
    // the two of class 26 when the setting is off, which gives 18.
    const std::vector<Expected> all = {
        {Text(1328), 1329, 91, 180.0f, 0, 5},
        {Text(429), 423, 29, 21.0f, 0, 1},
        {"Cog mothership", 424, 35, 45.0f, 0, 1},
        {Text(409), 413, 26, 24.2f, 1, 1},
        {Text(410), 414, 26, 30.0f, 2, 1},
        {Text(411), 415, 28, 25.8f, 0, 1},
        {Text(412), 416, 84, 42.0f, 0, 1},
        {Text(430), 425, 46, 35.0f, 0, 1},
        {"Cog IIBM deployment", 426, 37, 65.0f, 0, 1},
        {"Cog battle-platform deployment", 427, 101, 140.0f, 0, 1},
        {Text(1332), 1333, 124, 100.0f, 122, 1},
        {"Cog quantum gate deployment", 428, 81, 150.0f, 0, 1},
        {"Varavu crystal moss distillery", 431, 39, 21.0f, 0, 0},
        {"Varavu crystal moss miner", 432, 38, 23.5f, 0, 0},
        {"Varavu Tactical Outpost Layer", 1790, 40, 25.5f, 0, 0},
        {"Varavu Far Reach scout", 1791, 85, 26.0f, 0, 0},
        {Text(433), 434, 42, 32.0f, 0, 0},
        {"Varavu interceptor", 435, 41, 38.0f, 0, 0},
        {Text(1216), 436, 43, 120.0f, 0, 0},
        {Text(1330), 1331, 83, 100.0f, 0, 0},
    };
    for (const bool transports : {false, true}) {
        displaytest::SettingsCapture settings;
        // The setting is stored before the house is built, so each pass sees a list made under its
        // own value.
        settings.Set(std::string(core::setting::kOvlShowTransports).c_str(), transports ? 1 : 0);
        EighthHouseWindow house(host, scene, 600, 1024, 768);
        const auto& entries = house.Find<CataloguePage>(kPageCatalogue)->Entries();
        std::vector<Expected> expected;
        for (const Expected& e : all) {
            // Only the class 26 offers depend on the setting. Because they are dropped before
            // comparing, the index and row offset checks also prove that no gap is left where they
            // stood.
            if (transports || e.classId != 26) {
                expected.push_back(e);
            }
        }
        ASSERT_EQ(entries.size(), expected.size()) << transports;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const EighthHouseResourceLine& line = *entries[i].line;
            EXPECT_EQ(line.GetLabel().GetText(), expected[i].label) << i;
            EXPECT_EQ(line.Description(), Text(expected[i].description)) << i;
            EXPECT_EQ(line.ClassId(), expected[i].classId) << i;
            EXPECT_FLOAT_EQ(line.FirstPrice(), expected[i].price) << i;
            // The second price is always eight times the first: the packet costs 21.0 or 168.0,
            // the lantern 180.0 or 1440.0.
            EXPECT_FLOAT_EQ(line.SecondPrice(), expected[i].price * 8.0f) << i;
            EXPECT_EQ(line.Extra(), expected[i].extra) << i;
            EXPECT_EQ(line.Kind(), expected[i].kind) << i;
            EXPECT_EQ(line.GetOffsetY(), 40 * static_cast<std::int32_t>(i)) << i;
        }
        EXPECT_EQ(house.Find<CataloguePage>(kPageCatalogue)->GetList().GetFirstValue().GetText(),
                  std::to_string(expected.size()) + " " + Text(404));
    }
    // The meshes come from the class file; 0 without one.
    EXPECT_EQ(Page().Entries()[1].meshIndex, 3);
    // The packet, entry 1, sets integer property 11 to 3. The lantern, entry 0, sets no integer
    // properties at all.
    EXPECT_EQ(Page().Entries()[0].meshIndex, 0);
}

// The badges of an offer line lie over its moss price: under the price's
// text no texel of a badge is more than half opaque, so the price reads.
TEST_F(CatalogueTest, TheMossPricesReadThroughTheBadges) {
    uitest::ShippedSkins skins;
    // Counts the badges that really overlap a price. Without the check on it at the end, the test
    // would pass with nothing compared if the layout moved every badge away.
    std::size_t badges = 0;
    for (const CatalogueEntry& entry : Page().Entries()) {
        const EighthHouseResourceLine& line = *entry.line;
        const AnsiText& price = line.GetFirstPriceText();
        for (const Widget* child : line.GetChildren()) {
            const auto* badge = dynamic_cast<const Image*>(child);
            if (badge == nullptr || !badge->IsVisible() ||
                (badge->GetOffsetX() == 0 && badge->GetOffsetY() == 0)) {
                continue;  // the line's own background
            }
            // The next four values are the overlap of badge and price text in the line's
            // coordinates: the larger of the starts and the smaller of the ends. An end not beyond
            // its start means they do not touch.
            const std::int32_t x0 = std::max(badge->GetOffsetX(), price.GetOffsetX());
            const std::int32_t y0 = std::max(badge->GetOffsetY(), price.GetOffsetY());
            const std::int32_t x1 =
                std::min(badge->GetOffsetX() + badge->GetWidth(), price.GetOffsetX() + price.GetWidth());
            const std::int32_t y1 =
                std::min(badge->GetOffsetY() + badge->GetHeight(), price.GetOffsetY() + price.GetHeight());
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            ++badges;
            const testsupport::SourcePicture* sheet = skins.Picture(renderer.PathOf(badge->GetTexture()));
            // Stops the test here, since the picture is dereferenced next.
            ASSERT_NE(sheet, nullptr);
            // Moves the overlap from the line's coordinates into the skin sheet. A badge at offset
            // 100 whose overlap starts at 104 is read from 4 texels into its cut, with the size of
            // the overlap unchanged.
            const auto under =
                sheet->Region(badge->GetSourceX() + x0 - badge->GetOffsetX(),
                              badge->GetSourceY() + y0 - badge->GetOffsetY(), x1 - x0, y1 - y0);
            // Counts texels whose fourth channel, the opacity, is above 128; exactly 128 still
            // passes.
            const auto covering =
                std::count_if(under.begin(), under.end(), [](const auto& t) { return t[3] > 128; });
            EXPECT_EQ(covering, 0) << "badge (" << badge->GetSourceX() << ", " << badge->GetSourceY()
                                   << ") over " << price.GetText();
        }
        // Beyond the badges, every picture cut the line uses is checked against the shipped skins,
        // and the list of faults must be empty.
        std::vector<uitest::SkinCut> cuts;
        uitest::CollectCuts(line, renderer, cuts);
        EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
    }
    EXPECT_GT(badges, 0u);
}

TEST_F(CatalogueTest, EitherAmountMakesAnEntrySelectable) {
    const struct {
        float first;
        float second;
        bool packet;   // entry 2, 21.0
        bool lantern;  // entry 1, 180.0
        std::int32_t affordable;
    } cases[] = {
        {0.0f, 30.0f, true, false, 6},
        {168.0f, 0.0f, true, false, 2},
        {167.9f, 20.9f, false, false, 0},
        {1440.0f, 0.0f, true, true, 18},
    };
    // All cases run on one window, so the third also proves that a buy button shown before is
    // hidden again when the amounts fall just short.
    for (const auto& c : cases) {
        SetAmounts(c.first, c.second);
        // Lines are counted from zero here, while the notes in the table count entries from one.
        EXPECT_EQ(Line(1).GetBuyButton().IsVisible(), c.packet) << c.first << " " << c.second;
        EXPECT_EQ(Line(0).GetBuyButton().IsVisible(), c.lantern) << c.first << " " << c.second;
        EXPECT_EQ(Page().GetList().GetSecondValue().GetText(), std::to_string(c.affordable) + " " + Text(404))
            << c.first << " " << c.second;
    }
}

// Follows one page through choosing, switching, choosing again and running short, so each block
// relies on the state the previous one left.
TEST_F(CatalogueTest, ChoosingWidensThePageAndChoosingAgainOrUnaffordableNarrowsIt) {
    SetAmounts(0.0f, 30.0f);
    Choose(1);
    EXPECT_EQ(Page().Selected(), 1);
    EXPECT_EQ(Page().GetWidth(), window.PageAreaWidth());
    EXPECT_EQ(Line(1).Selected(), 1);
    EXPECT_EQ(Page().GetNameBar().GetCaption().GetText(), Text(423));
    EXPECT_EQ(Page().GetNameBar().GetCaption().GetColour(), 0xFF00C6FFu);
    EXPECT_EQ(Page().GetNameBar().GetWidth(), window.PageAreaWidth() - 204);
    for (const Widget* shown : {static_cast<const Widget*>(&Page().GetNameBar()),
                                static_cast<const Widget*>(&Page().GetBottomBar()),
                                static_cast<const Widget*>(&Page().GetBuyAction1()),
                                static_cast<const Widget*>(&Page().GetBuyAction2()),
                                static_cast<const Widget*>(&Page().GetHelpAction()),
                                static_cast<const Widget*>(&Page().GetViewCheckBox())}) {
        EXPECT_TRUE(shown->IsVisible());
    }
    // The model is checked only after an update, both when it appears and when it goes.
    Page().Update();
    EXPECT_TRUE(Page().GetMeshView().IsVisible());

    // Another entry moves the choice; the first loses its look.
    Choose(2);
    // The mothership costs 45.0 and only 30.0 is held, yet the click passed to the page selects
    // it. A choice is dropped for lack of means when new amounts arrive, as the end of this test
    // shows.
    EXPECT_EQ(Page().Selected(), 2);
    EXPECT_EQ(Line(1).Selected(), 0);
    // The chosen one again: narrow, no model.
    Choose(2);
    EXPECT_EQ(Page().Selected(), -1);
    EXPECT_EQ(Page().GetWidth(), EighthHousePage::kPageWidth);
    EXPECT_FALSE(Page().GetNameBar().IsVisible());
    EXPECT_FALSE(Page().GetViewCheckBox().IsVisible());
    Page().Update();
    EXPECT_FALSE(Page().GetMeshView().IsVisible());

    // Amounts that no longer pay for the chosen entry close the wide view; others keep it.
    Choose(1);
    // The packet costs 21.0, so 25.0 keeps it chosen and 20.0 does not.
    SetAmounts(0.0f, 25.0f);
    EXPECT_EQ(Page().Selected(), 1);
    SetAmounts(0.0f, 20.0f);
    EXPECT_EQ(Page().Selected(), -1);
    EXPECT_EQ(Page().GetWidth(), EighthHousePage::kPageWidth);
    EXPECT_FALSE(Page().GetBuyAction1().IsVisible());
}

TEST_F(CatalogueTest, TheActionsOrderWithEitherPaymentOrOpenTheHelp) {
    SetAmounts(1000.0f, 200.0f);
    // Drops what was sent while setting up, so an empty list really means that the click sent
    // nothing.
    world.link.sent.clear();
    // Without a choice the actions' buttons do nothing.
    Page().OnButtonClicked(&Page().GetBuyAction1().GetIconButton());
    EXPECT_TRUE(world.link.sent.empty());

    Choose(1);
    Page().OnButtonClicked(&Page().GetBuyAction1().GetIconButton());
    EXPECT_EQ(LastOrder(), Order(29.0f, 0.0f, 1.0f));
    // The reply settles the first order. Without it the next one would be refused as still
    // pending.
    Reply();
    Choose(8);  // the quantum gate, sent with its extra value
    // The first order used the icon button and this one uses the caption button, so both halves of
    // an action are covered. The second action sends mode 2, the first mode 1.
    Page().OnButtonClicked(&Page().GetBuyAction2().GetCaptionButton());
    EXPECT_EQ(LastOrder(), Order(124.0f, 122.0f, 2.0f));
    // One order at a time.
    const std::size_t sent = world.link.sent.size();
    Page().OnButtonClicked(&Page().GetBuyAction1().GetCaptionButton());
    EXPECT_EQ(world.link.sent.size(), sent);
    EXPECT_EQ(Page().GetStatusLine().GetText().GetText(), "Order already pending");

    // Help still opens while an order is pending. It names the class of the chosen entry and
    // leaves the choice as it was.
    Page().OnButtonClicked(&Page().GetHelpAction().GetIconButton());
    EXPECT_EQ(host.calls.back(), "help 124");
    EXPECT_EQ(Page().Selected(), 8);
}

TEST_F(CatalogueTest, TheDetailLinesReadTheClassFile) {
    SetAmounts(1000.0f, 200.0f);
    Choose(1);
    // Speed is multiplied by 1800, so 0.05 reads 90 km/h. Materials show whole tons: 5000 gives 5t
    // and 100 gives 0t, still listed. Fuel lasts 100 / 0.01 = 10000 seconds, or 2.8 hours, and at
    // 90 km/h that covers 250 km.
    const std::vector<std::string> packet = {"90.00 km/h",
                                             "range 0.015000",
                                             "size 300.000000",
                                             Text(323),
                                             Text(312) + ": 5t " + Text(314) + ": 0t ",
                                             Text(314) + "; 250 km/2.8 hr."};
    for (std::int32_t k = 0; k < CataloguePage::kSpecLines; ++k) {
        const AnsiText& value = Page().GetSpecValue(k);
        const AnsiText& label = Page().GetSpecLabel(k);
        EXPECT_EQ(value.GetText(), packet[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(label.GetText(), Text(417 + k)) << k;
        // The value starts at 6 and the label at the value's width plus 10, so the gap between
        // them is 4 whatever the text.
        EXPECT_EQ(label.GetOffsetX(), value.GetWidth() + 10) << k;
        EXPECT_EQ(value.GetOffsetX(), 6) << k;
        EXPECT_EQ(value.GetOffsetY(), label.GetOffsetY()) << k;
    }
    EXPECT_EQ(Page().GetSpecValue(1).GetOffsetY() - Page().GetSpecValue(0).GetOffsetY(), 13);

    // No consumption rate gives no range; missing properties are not applicable.
    Choose(3);
    // Makes sure position 3 is still the coaster, since a changed list would otherwise show up as
    // puzzling text mismatches.
    ASSERT_EQ(Line(3).ClassId(), 28);
    const std::vector<std::string> coaster = {"180.00 km/h", "Not applicable",    "Not applicable",
                                              Text(324),     Text(312) + ": 0t ", "Not applicable"};
    for (std::int32_t k = 0; k < CataloguePage::kSpecLines; ++k) {
        EXPECT_EQ(Page().GetSpecValue(k).GetText(), coaster[static_cast<std::size_t>(k)]) << k;
    }
    // The lantern has neither speed nor materials. The missing speed reads as not applicable, but
    // the list of materials is simply empty.
    Choose(0);
    EXPECT_EQ(Page().GetSpecValue(0).GetText(), "Not applicable");
    EXPECT_EQ(Page().GetSpecValue(4).GetText(), "");
}

TEST_F(CatalogueTest, TheLinesAreRevealedInTurnAndTheModelTurns) {
    SetAmounts(1000.0f, 200.0f);
    Choose(1);
    // Choosing alone reveals nothing; the first line appears with the first update.
    EXPECT_EQ(ShownLines(), std::vector<bool>(6, false));
    // The times are steps, not totals. One more line appears at each full 250 ms since the first
    // update, up to six: 249 ms in total still shows one, 250 ms shows two, 1249 ms five and 1250
    // ms six.
    const struct {
        std::int64_t ms;
        std::int32_t shown;
    } steps[] = {{0, 1}, {249, 1}, {1, 2}, {250, 3}, {250, 4}, {250, 5}, {249, 5}, {1, 6}, {1000, 6}};
    for (const auto& step : steps) {
        Advance(step.ms);
        Page().Update();
        std::vector<bool> expected(6, false);
        std::fill(expected.begin(), expected.begin() + step.shown, true);
        EXPECT_EQ(ShownLines(), expected) << step.ms;
    }
    // A new choice starts the reveal again.
    Choose(2);
    Page().Update();
    EXPECT_EQ(ShownLines(), (std::vector<bool>{true, false, false, false, false, false}));

    // Held by reference through the choices below, which works because the page reuses one view
    // for every model.
    const MeshView& model = Page().GetMeshView();
    EXPECT_EQ(model.GetOffsetX(), 200);
    EXPECT_EQ(model.GetOffsetY(), Page().ContentTop());
    EXPECT_EQ(model.GetWidth(), Page().GetWidth() - 226);
    EXPECT_EQ(model.GetPose(), 1);
    // Mesh of the mothership's class: none in the class file.
    EXPECT_EQ(model.GetMesh(), 0);
    Choose(1);
    Page().Update();
    EXPECT_EQ(model.GetMesh(), 3);
    // This has to be a copy, as a reference would follow the model and compare equal to itself.
    const platform::D3DXQUATERNION before = model.GetOrientation();
    Advance(400);
    Page().Update();
    EXPECT_NE(std::memcmp(&before, &model.GetOrientation(), sizeof before), 0);
}

TEST_F(CatalogueTest, TheViewBoxTipSaysWhatItShows) {
    CheckBox& box = Page().GetViewCheckBox();
    // The tip before any click is a text of its own, different from the one set when the box is
    // unchecked.
    EXPECT_EQ(box.GetToolTipText(), Wide(Text(886)));
    Page().OnChecked(&box);
    EXPECT_EQ(box.GetToolTipText(), Wide(Text(888)));
    Page().OnUnchecked(&box);
    EXPECT_EQ(box.GetToolTipText(), Wide(Text(887)));
}

TEST_F(CatalogueTest, TheServiceListOffersTheCatalogue) {
    const EighthHouseServiceRow* row = nullptr;
    for (const auto& r : window.GetServiceList().Rows()) {
        if (r->PageType() == kPageCatalogue) {
            row = r.get();
        }
    }
    // Guards the dereference that follows, as the pointer stays null when no row offers the
    // catalogue.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetCaptionTextW(), Wide(Text(1215) + ":"));
    window.Open();
    for (const auto& r : window.GetServiceList().Rows()) {
        // The catalogue's row is given 0 and every other row 1. The update that follows then shows
        // the catalogue.
        r->SetChecked(r->PageType() == kPageCatalogue ? 0 : 1);
    }
    window.Update();
    EXPECT_EQ(window.ShownType(), kPageCatalogue);
    EXPECT_TRUE(Page().IsVisible());
    EXPECT_EQ(Page().Entries().size(), 18u);
    EXPECT_EQ(Page().GetCaptionBar().GetText().GetText(), Text(401));
}

}  // namespace
}  // namespace client
