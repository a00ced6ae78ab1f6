// The list of services: its rows in both layouts, one selection at a time,
// the gate services and the blinking counts.

#include <gtest/gtest.h>

#include <vector>

#include "client/eighthhouse/EighthHousePage.h"
#include "client/eighthhouse/EighthHouseServiceList.h"
#include "client/eighthhouse/tests/EighthHouseTestSupport.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Image.h"
#include "client/windows/common/EighthHouseSkin.h"

namespace client {
namespace {

// Adds row set-up and clicking to the shared fixture. Each test makes its own list, since the
// constructor takes the screen height that decides the layout.
class ServiceListTest : public ehtest::EighthHouseTest {
protected:
    // The eight services in the window's order.
    static void AddEight(EighthHouseServiceList& list) {
        // Position and type differ towards the end: row 4 has type 6, row 5 type 5 and row 6 type
        // 4. The tests pick rows by position but compare SelectedType with the type. Only types 5
        // and 7 do without a gate.
        const struct {
            std::int32_t type;
            bool gate;
        } rows[] = {{0, true}, {1, true}, {2, true}, {3, true}, {6, true}, {5, false}, {4, true}, {7, false}};
        for (const auto& row : rows) {
            // A failed ASSERT leaves just this helper, and the calling test carries on with fewer
            // rows.
            ASSERT_TRUE(list.AddRow("Service", row.type, row.gate));
        }
    }
    // Pointer over a row, press, release.
    void Choose(const EighthHouseServiceRow& row) { Click(row.GetAbsoluteX() + 5, row.GetAbsoluteY() + 5); }
};

TEST_F(ServiceListTest, RowsStackByLayout) {
    const struct {
        std::int32_t screenHeight;
        std::int32_t step;
        std::int32_t firstY;
        std::int32_t height;
    } cases[] = {{768, 52, 28, 449}, {600, 47, 26, 409}};
    // Row i sits at firstY + step * i, so the eighth row is at 28 + 7 * 52 = 392 in the tall
    // layout and at 26 + 7 * 47 = 355 in the short one.
    for (const auto& c : cases) {
        EighthHouseServiceList list(c.screenHeight);
        AddEight(list);
        for (std::size_t i = 0; i < list.Rows().size(); ++i) {
            EXPECT_EQ(list.Rows()[i]->GetOffsetY(), c.firstY + c.step * static_cast<std::int32_t>(i))
                << c.screenHeight << " row " << i;
            EXPECT_EQ(list.Rows()[i]->GetOffsetX(), 8);
        }
        EXPECT_EQ(list.GetHeight(), c.height) << c.screenHeight;
        EXPECT_EQ(list.GetWidth(), 158);
    }
}

TEST_F(ServiceListTest, ChoosingSelectsOneRowAndChoosingItAgainSelectsNone) {
    EighthHouseServiceList list(768);
    AddEight(list);
    // Clicks use absolute positions, so the list is placed before any row is chosen.
    Place(list, 0, 68, list.GetWidth(), list.GetHeight());
    // With nothing chosen the type is -1, because 0 is the type of a real service.
    EXPECT_EQ(list.SelectedType(), -1);
    Choose(*list.Rows()[2]);
    EXPECT_EQ(list.SelectedType(), 2);
    Choose(*list.Rows()[4]);
    EXPECT_EQ(list.SelectedType(), 6);
    EXPECT_FALSE(list.Rows()[2]->IsSelected());
    // The second click on the same row takes the selection back, where a click on another row
    // moves it.
    Choose(*list.Rows()[4]);
    EXPECT_EQ(list.SelectedType(), -1);
    Choose(*list.Rows()[7]);
    list.DeselectAll();
    EXPECT_EQ(list.SelectedType(), -1);
    // The list is a local and dies before the fixture's manager, so it is taken out first;
    // otherwise the manager would keep a child that no longer exists.
    manager->RemoveChild(&list);
}

TEST_F(ServiceListTest, WithoutAGateItsServicesAreDeselectedAndRefused) {
    EighthHouseServiceList list(768);
    AddEight(list);
    Place(list, 0, 68, list.GetWidth(), list.GetHeight());
    Choose(*list.Rows()[3]);
    // Row 3 needs a gate and is the chosen one, so disabling the gate rows must also drop the
    // selection.
    list.EnableGateRows(false);
    EXPECT_EQ(list.SelectedType(), -1);
    for (const auto& row : list.Rows()) {
        EXPECT_EQ(row->IsAvailable(), !row->NeedsGate()) << row->PageType();
    }
    Choose(*list.Rows()[0]);
    EXPECT_EQ(list.SelectedType(), -1) << "a disabled row ignores clicks";
    Choose(*list.Rows()[5]);
    EXPECT_EQ(list.SelectedType(), kPageNoticeboard);
    // Repeats the call with a row chosen that needs no gate, to show that the selection is cleared
    // by the row's need and not by the call itself.
    list.EnableGateRows(false);
    EXPECT_EQ(list.SelectedType(), kPageNoticeboard) << "rows without a gate stay chosen";
    list.EnableGateRows(true);
    Choose(*list.Rows()[0]);
    EXPECT_EQ(list.SelectedType(), kPageBuyResources);
    manager->RemoveChild(&list);
}

TEST_F(ServiceListTest, BadgesBlinkOnNewCountsOnly) {
    EighthHouseServiceList list(768);
    list.SetChatCount(3);  // before its row: nothing to show
    AddEight(list);
    Place(list, 0, 68, list.GetWidth(), list.GetHeight());
    ASSERT_NE(list.ChatBadge(), nullptr);
    ASSERT_NE(list.NoticeBadge(), nullptr);
    EXPECT_FALSE(list.ChatBadge()->IsVisible());
    // The same number as the early call, yet it blinks: a count given before the row exists must
    // not be remembered as already seen.
    list.SetChatCount(3);
    EXPECT_TRUE(list.ChatBlinking());
    EXPECT_EQ(list.ChatBadgeText()->GetText(), "3");
    Advance(300);  // 1.2 quarter seconds: an odd quarter, shown
    Draw();
    EXPECT_TRUE(list.ChatBadge()->IsVisible());
    Advance(250);  // 2.2: hidden
    Draw();
    EXPECT_FALSE(list.ChatBadge()->IsVisible());
    // Now 300 + 250 + 2000 = 2550 ms have passed, or 10.2 quarters. An even quarter would hide a
    // blinking badge, so seeing it shows that the blinking has ended and the badge stays on.
    Advance(2000);
    Draw();
    EXPECT_TRUE(list.ChatBadge()->IsVisible());
    EXPECT_FALSE(list.ChatBlinking());
    list.SetChatCount(3);
    EXPECT_FALSE(list.ChatBlinking()) << "the same count does not blink again";
    list.SetChatCount(5);
    EXPECT_TRUE(list.ChatBlinking());
    // Zero hides the badge and its number and stops the blinking at once, without a draw in
    // between.
    list.SetChatCount(0);
    EXPECT_FALSE(list.ChatBadge()->IsVisible());
    EXPECT_FALSE(list.ChatBadgeText()->IsVisible());
    EXPECT_FALSE(list.ChatBlinking());
    // The two badges are independent: a notice count must not bring back the chat badge that was
    // just cleared.
    list.SetNoticeCount(2);
    EXPECT_TRUE(list.NoticeBadge()->IsVisible());
    EXPECT_FALSE(list.ChatBadge()->IsVisible());
    manager->RemoveChild(&list);
}

TEST_F(ServiceListTest, DisabledRowsSayThereIsNoGate) {
    EighthHouseServiceList list(768);
    AddEight(list);
    list.EnableGateRows(false);
    EighthHouseServiceRow& row = *list.Rows()[0];
    // AddRow was given the name without the colon, so the caption is not simply the name passed
    // in.
    EXPECT_EQ(row.GetCaptionTextW(), u"Service:");
    EXPECT_EQ(row.GetToolTipText(), u"No gate available");
    EXPECT_EQ(list.Rows()[5]->GetToolTipText(), u"");
    list.EnableGateRows(true);
    EXPECT_TRUE(row.IsAvailable());
    EXPECT_EQ(row.GetToolTipText(), u"");
}

}  // namespace
}  // namespace client
