// The class list window's frames, scroll bar and option tips as the groups open.

#include <gtest/gtest.h>

#include <string>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/ScrollView.h"
#include "client/ui/UiTexts.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "core/Stopwatch.h"
#include "platform/base/Clock.h"

namespace {

using client::AgentClassList;
using client::AgentClassListWindow;

// Follows the class list window as its groups open: whether the scroll bar appears, how wide the
// groups stay, and which rows show. The window owns a list that holds the heights, and its widgets
// take them over when the entries are laid out. This helper changes the list directly and so has
// to ask for that layout itself, while the frame test presses a header and leaves both movement
// and layout to Draw.
void OpenEveryGroup(AgentClassListWindow& window) {
    for (std::int32_t group = 0; group < AgentClassList::kGroups; ++group) {
        // A toggle flips the state, so a group that is already open has to be skipped or it would
        // close.
        if (!window.List().IsOpen(group)) {
            window.List().ToggleGroup(group);
        }
    }
    while (window.List().Animate(1.0f)) {
    }
    window.LayoutEntries();
}

TEST(AgentClassListWindow, TheBarNarrowsTheGroupsOnlyWhenTheOpenGroupsOutgrowTheWindow) {
    constexpr std::int32_t kMaximum = 600;
    AgentClassListWindow window(kMaximum, nullptr);
    const std::int32_t width = window.GetWidth();
    const std::int32_t closed = window.List().ContentHeight();
    // The checks below on a hidden bar hold just while the closed list plus its 8 pixel border
    // fits the maximum.
    ASSERT_LT(closed + 8, kMaximum);
    EXPECT_FALSE(window.GetScrollBar().IsVisible());
    EXPECT_EQ(window.GetHeight(), closed + 8);
    EXPECT_EQ(window.GetScrollView().GetWidth(), width - 8);
    EXPECT_EQ(window.GetScrollView().GetContent().GetHeight(), closed);
    EXPECT_EQ(window.Header(1)->GetWidth(), width - 8);
    EXPECT_TRUE(window.BodyFrameShown(0)) << "the first group starts open";
    EXPECT_FALSE(window.BodyFrameShown(1));

    OpenEveryGroup(window);
    const client::ScrollBar& bar = window.GetScrollBar();
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(window.GetHeight(), kMaximum);
    EXPECT_EQ(bar.GetHeight(), kMaximum - 8);
    // With the bar shown, the groups also lose the strip up to the bar's right end, on top of the
    // 8 pixels of border.
    const std::int32_t narrowed = width - 8 - (bar.GetOffsetX() + bar.GetWidth());
    EXPECT_EQ(window.GetScrollView().GetWidth(), narrowed);
    EXPECT_EQ(window.Header(AgentClassList::kOptionsGroup)->GetWidth(), narrowed);
    // The content keeps its full height although the window is capped; the difference is what can
    // be scrolled.
    EXPECT_EQ(window.GetScrollView().GetContent().GetHeight(), window.List().ContentHeight());
    for (std::int32_t group = 0; group < AgentClassList::kGroups; ++group) {
        EXPECT_TRUE(window.BodyFrameShown(group)) << group;
    }
    // The last option lies below the window: reachable by scrolling only.
    const client::CheckBox* last = window.Row(AgentClassList::kOptionsGroup, 28);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->IsVisible());
    EXPECT_GT(last->GetOffsetY(), kMaximum);
}

// Frames as the game draws them, at rates from 60 down to 20 a second: the
// step that reaches the open height lays the window out too, so the group's
// last row shows, whatever the length of that step.
TEST(AgentClassListWindow, AGroupOpenedFrameByFrameShowsItsLastRow) {
    platform::ManualClock clock;
    const platform::ScopedClock installed(clock);
    // The tick rate has to match the manual clock, or the advanced milliseconds would turn into
    // the wrong elapsed time.
    core::SetTicksPerSecond(clock.cyclesPerSecond());
    for (const std::int64_t frameMs : {16, 20, 33, 50}) {
        for (std::int32_t group = 1; group < AgentClassList::kOptionsGroup; ++group) {
            SCOPED_TRACE(testing::Message() << "group " << group << ", frames of " << frameMs << " ms");
            AgentClassListWindow window(2000, nullptr);
            window.OnButtonClicked(window.Header(group));
            const std::int32_t open = window.List().OpenHeight(group);
            // The loop ends right after the draw that reaches the open height, so no later draw
            // can make up for a skipped layout. The limit of 500 frames turns a group that never
            // gets there into a failure instead of a hang.
            for (int frame = 0; frame < 500 && window.List().Height(group) != open; ++frame) {
                core::SampleCurrentTick();
                window.Draw(client::ClipRect{0, 0, 1024, 2000});
                clock.AdvanceMs(frameMs);
            }
            ASSERT_EQ(window.List().Height(group), open);
            EXPECT_TRUE(window.BodyFrameShown(group));
            std::int32_t rows = 0;
            // Row gives null past the last row, which ends the walk and leaves the number of rows
            // in the counter.
            for (const client::CheckBox* row = window.Row(group, 0); row != nullptr;
                 row = window.Row(group, ++rows)) {
                EXPECT_TRUE(row->IsVisible()) << "row " << rows;
            }
            // Without this, a group with no rows would pass unnoticed.
            EXPECT_GT(rows, 0);
        }
    }
}

TEST(AgentClassListWindow, TheLastTwoOptionsCarryTheirTips) {
    AgentClassListWindow window(600, nullptr);
    // Row 26 is the counterexample: the option just before the two with tips must have none.
    const struct {
        std::int32_t row;
        std::u16string tip;
    } cases[] = {{26, u""}, {27, client::UiTextW(1796)}, {28, client::UiTextW(1797)}};
    for (const auto& c : cases) {
        const client::CheckBox* row = window.Row(AgentClassList::kOptionsGroup, c.row);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetToolTipText(), c.tip) << c.row;
    }
}

}  // namespace
