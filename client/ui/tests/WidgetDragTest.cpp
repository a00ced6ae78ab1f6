/*
 * Checks dragging from its arithmetic up to a real window. KeepInBound limits an offset on one
 * axis, MoveKeptInside applies a step to a widget on both axes, and DragTracker turns pointer
 * positions into such steps while holding the mouse capture. The prompt box test then runs a whole
 * drag through manager frames. The last test checks a container's record of whether the pointer is
 * inside it, nested children included.
 */
#include "client/ui/WidgetDrag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::DragBound;
using client::DragStep;
using client::DragTracker;
using client::MouseEvent;
using uitest::EventLog;
using uitest::ProbeContainer;
using uitest::ProbeWidget;

// The largest offset is bound - size - 1, here 1024 - 100 - 1 = 923. The lower limit of 0 wins
// over it: a size of 1024 would give -1 and a size of 2000 would give -977, and both end at 0.
// Without a bound only the far limit falls away.
TEST(KeepInBoundTest, KeepsTheOffsetOnePixelClearOfTheFarEdgeAndTheNearEdgeWins) {
    struct Case {
        const char* what;
        std::int32_t offset;
        std::int32_t size;
        std::int32_t bound;
        std::int32_t kept;
    };
    const Case cases[] = {
        {"inside", 300, 100, 1024, 300},
        {"past the near edge", -40, 100, 1024, 0},
        {"at the last place", 923, 100, 1024, 923},
        {"one past the last place", 924, 100, 1024, 923},
        {"far past the far edge", 5000, 100, 1024, 923},
        {"as large as the bound", 10, 1024, 1024, 0},
        {"larger than the bound", -10, 2000, 1024, 0},
        {"no bound", 5000, 100, DragBound::kNone, 5000},
        {"no bound, past the near edge", -1, 100, DragBound::kNone, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(client::KeepInBound(c.offset, c.size, c.bound), c.kept) << c.what;
    }
}

// A 1024 x 768 screen with a 100 x 50 widget at (200, 200) on it.
class WidgetDragTest : public uitest::UiTest {
protected:
    // The box sits directly in the manager, which is laid out at (0, 0), so its offset equals its
    // screen position.
    WidgetDragTest() { Place(box, 200, 200, 100, 50); }

    EventLog log;
    ProbeContainer box{"box", log};
};

TEST_F(WidgetDragTest, DraggedPastEachEdgeStaysOnTheScreen) {
    struct Case {
        const char* what;
        DragStep step;
        std::int32_t x;
        std::int32_t y;
    };
    // For the 100 x 50 box the limits are x = 1024 - 100 - 1 = 923 and y = 768 - 50 - 1 = 717.
    const Case cases[] = {
        {"inside", {10, -20}, 210, 180},         {"past the left", {-500, 0}, 0, 200},
        {"past the top", {0, -500}, 200, 0},     {"past the right", {2000, 0}, 923, 200},
        {"past the bottom", {0, 900}, 200, 717}, {"past a corner", {-300, 900}, 0, 717},
    };
    for (const Case& c : cases) {
        // Each step is added to the current offset, so every case has to start from the same
        // place.
        box.SetOffset(200, 200);
        client::MoveKeptInside(box, c.step, client::ScreenBoundOrNone());
        EXPECT_EQ(box.GetOffsetX(), c.x) << c.what;
        EXPECT_EQ(box.GetOffsetY(), c.y) << c.what;
    }
}

TEST_F(WidgetDragTest, AWidgetLargerThanTheScreenRestsAtItsTopLeft) {
    // The far limits are negative, 1024 - 1500 - 1 = -477 across and 768 - 1000 - 1 = -233 down,
    // so 0 wins on both axes.
    box.SetSize(1500, 1000);
    client::MoveKeptInside(box, DragStep{40, 40}, client::ScreenBoundOrNone());
    EXPECT_EQ(box.GetOffsetX(), 0);
    EXPECT_EQ(box.GetOffsetY(), 0);
    // An empty bound (no screen to measure) pins every widget there too.
    box.SetOffset(200, 200);
    box.SetSize(100, 50);
    // A bound of 0 is a real limit, unlike DragBound::kNone, which would have let the box move to
    // 205.
    client::MoveKeptInside(box, DragStep{5, 5}, DragBound{0, 0});
    EXPECT_EQ(box.GetOffsetX(), 0);
    EXPECT_EQ(box.GetOffsetY(), 0);
}

TEST_F(WidgetDragTest, TrackerReportsEachMoveAndHoldsTheCaptureUntilTheEnd) {
    DragTracker drag;
    // Before Begin there is no drag: Follow gives an empty step and End answers false.
    EXPECT_EQ(drag.Follow(MouseEvent{50, 50, 0}).dx, 0);
    EXPECT_FALSE(drag.End(box));

    drag.Begin(box, MouseEvent{250, 210, 0});
    EXPECT_TRUE(drag.IsDragging());
    EXPECT_EQ(manager->GetCapture(), &box);
    // Steps count from the last position followed, not from the start: 260 - 250 = 10 and 205 -
    // 210 = -5, and the same position again gives 0.
    const DragStep first = drag.Follow(MouseEvent{260, 205, 0});
    EXPECT_EQ(first.dx, 10);
    EXPECT_EQ(first.dy, -5);
    const DragStep still = drag.Follow(MouseEvent{260, 205, 0});
    EXPECT_EQ(still.dx, 0);
    EXPECT_EQ(still.dy, 0);
    EXPECT_TRUE(drag.End(box));
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_EQ(manager->GetCapture(), nullptr);
    // The first End closed the drag, so a second one has nothing to end.
    EXPECT_FALSE(drag.End(box));
}

TEST_F(WidgetDragTest, EndingLeavesACaptureAnotherWidgetTookMeanwhile) {
    ProbeWidget other("other", log);
    DragTracker drag;
    drag.Begin(box, MouseEvent{250, 210, 0});
    // The capture changes hands in mid-drag. End still reports that a drag was running but
    // releases the capture only if the box holds it.
    manager->SetCapture(&other);
    EXPECT_TRUE(drag.End(box));
    EXPECT_EQ(manager->GetCapture(), &other);
    manager->ReleaseCapture(&other);
}

TEST_F(WidgetDragTest, PromptBoxBottomMayRestOnTheLastRowButAFurtherDragStopsOneHigher) {
    client::SimpleTextEditDialogs prompt;
    Place(prompt, 100, 100, prompt.GetWidth(), prompt.GetHeight());
    const std::int32_t height = prompt.GetHeight();
    // On the outer frame, right of the title.
    const std::int32_t x = 100 + prompt.GetWidth() - 40;
    // One frame to hover, one to press, a row below the prompt's top edge at 100.
    Frame(x, 101);
    Frame(x, 101, true);
    ASSERT_TRUE(prompt.IsDragging());
    // The offset at which the bottom edge is exactly 768, one more than KeepInBound would allow.
    const std::int32_t resting = 768 - height;
    // The pointer moves by resting - 100, which takes the offset from 100 to resting, and that
    // place is accepted.
    Frame(x, 101 + resting - 100, true);
    EXPECT_EQ(prompt.GetOffsetY(), resting);
    // One more pixel down asks for resting + 1 and is cut to 768 - height - 1, so the box moves up
    // by one while the pointer moves down.
    Frame(x, 101 + resting - 99, true);
    EXPECT_EQ(prompt.GetOffsetY(), resting - 1);
    // Across, the usual limit holds: the right edge stops at 1024 - 1 = 1023.
    Frame(3000, 101 + resting - 98, true);
    EXPECT_EQ(prompt.GetOffsetX() + prompt.GetWidth(), 1023);
    Frame(3000, 101 + resting - 98, false);
    EXPECT_FALSE(prompt.IsDragging());
    EXPECT_EQ(manager->GetCapture(), nullptr);
}

// The pointer over a container, over its child container and off both.
TEST_F(WidgetDragTest, AContainerKnowsThePointerIsInsideBetweenItsEnterAndLeave) {
    ProbeContainer inner("inner", log);
    inner.SetOffset(50, 0);
    inner.SetSize(50, 50);
    box.AddChild(&inner);
    // Inner was added after the box had been placed, so it needs a layout of its own; it then
    // covers x 250 to 300 and y 200 to 250.
    manager->Layout(0, 0, 1024, 768);
    struct Step {
        const char* where;
        std::int32_t x;
        std::int32_t y;
        bool inBox;
        bool inInner;
    };
    // The order matters, since each step starts from the hover state the one before left. The box
    // stays "inside" while the pointer is over its child.
    const Step steps[] = {
        {"off both", 10, 10, false, false},
        {"on the box", 210, 210, true, false},
        {"on the inner box", 260, 210, true, true},
        {"back on the box", 210, 210, true, false},
        {"on the inner box again", 290, 240, true, true},
        {"off both again", 500, 500, false, false},
    };
    for (const Step& s : steps) {
        Frame(s.x, s.y);
        EXPECT_EQ(box.IsPointerInside(), s.inBox) << s.where;
        EXPECT_EQ(inner.IsPointerInside(), s.inInner) << s.where;
    }
    // Inner is a local and dies before the fixture's box, so it is taken out first.
    box.RemoveChild(&inner);
}

}  // namespace
