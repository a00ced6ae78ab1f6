/*
 * Checks the rules of the plain widget. The first tests need no manager: they lay widgets out by
 * hand and check anchors, defaults, edges and tool tip text. The tests built on the fixture check
 * what a widget changes in the manager, namely the focus, the tool tip and the active window. The
 * widgets there are not added as children, so these effects do not depend on being in the
 * manager's tree.
 */
#include "client/ui/Widget.h"

#include <gtest/gtest.h>

#include "client/ui/InfoWindow.h"
#include "client/ui/ToolTip.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::Widget;
using uitest::EventLog;
using uitest::ProbeWidget;

// One axis of a layout. The same numbers are used once for x and once for y, and expected is the
// resulting screen position.
struct AnchorCase {
    std::int32_t anchor;
    std::int32_t parentStart;
    std::int32_t parentSize;
    std::int32_t size;
    std::int32_t offset;
    std::int32_t expected;
};

class WidgetLayoutTest : public testing::TestWithParam<AnchorCase> {};

// The axis not under test gets a start of 0 and a size of 1, so only the case's numbers decide the
// result.
TEST_P(WidgetLayoutTest, AnchorsPlaceBothAxesAlike) {
    const AnchorCase& c = GetParam();
    Widget horizontal;
    horizontal.SetHorizontalAnchor(c.anchor);
    horizontal.SetOffset(c.offset, 0);
    horizontal.SetSize(c.size, 1);
    horizontal.Layout(c.parentStart, 0, c.parentSize, 1);
    EXPECT_EQ(horizontal.GetAbsoluteX(), c.expected);

    Widget vertical;
    vertical.SetVerticalAnchor(c.anchor);
    vertical.SetOffset(0, c.offset);
    vertical.SetSize(1, c.size);
    vertical.Layout(0, c.parentStart, 1, c.parentSize);
    EXPECT_EQ(vertical.GetAbsoluteY(), c.expected);
}

// Anchor 0 adds the offset to the parent's start: 100 + 7 = 107. Anchor 2 measures it inwards from
// the far edge: 100 + 200 - 20 - 7 = 273. Anchor 1 centres: (101 - 10) / 2 = 45, and (10 - 15) / 2
// = -2 because integer division drops the fraction.
INSTANTIATE_TEST_SUITE_P(Anchors, WidgetLayoutTest,
                         testing::Values(AnchorCase{0, 100, 200, 20, 7, 107},
                                         AnchorCase{2, 100, 200, 20, 7, 273},
                                         // Centring ignores the offset and truncates toward zero.
                                         AnchorCase{1, 0, 101, 10, 99, 45}, AnchorCase{1, 0, 10, 15, 0, -2},
                                         // Unknown anchors are stored and put the widget at 0.
                                         AnchorCase{3, 100, 200, 20, 7, 0},
                                         AnchorCase{-1, 100, 200, 20, 7, 0}));

TEST(WidgetTest, NewWidgetHasItsDefaults) {
    Widget widget;
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_TRUE(widget.IsEnabled());
    EXPECT_EQ(widget.GetWidth(), 0);
    EXPECT_EQ(widget.GetVerticalAnchor(), 0);
    EXPECT_EQ(widget.GetNextInTabOrder(), nullptr);
    EXPECT_EQ(widget.GetParent(), nullptr);
    EXPECT_TRUE(widget.GetToolTipText().empty());
    EXPECT_TRUE(widget.GetCopyText().empty());
    // A plain widget does not take an activation; a derived one has to override Activate to answer
    // true.
    EXPECT_FALSE(widget.Activate());
}

TEST(WidgetTest, HitTestTakesLeftAndTopEdgesButNotRightAndBottom) {
    EventLog log;
    ProbeWidget widget("w", log);
    widget.SetOffset(10, 20);
    widget.SetSize(30, 40);
    widget.Layout(0, 0, 100, 100);
    // The widget covers x 10 to 39 and y 20 to 59, so 40 and 60 are the first positions outside.
    EXPECT_TRUE(widget.HitTest(10, 20));
    EXPECT_TRUE(widget.HitTest(39, 59));
    EXPECT_FALSE(widget.HitTest(40, 30));
    EXPECT_FALSE(widget.HitTest(20, 60));
    EXPECT_FALSE(widget.HitTest(9, 30));

    // Disabled and hidden are tested one at a time, as either alone must be enough to refuse the
    // point.
    widget.SetEnabledForTest(false);
    EXPECT_FALSE(widget.HitTest(20, 30));
    widget.SetEnabledForTest(true);
    widget.SetVisible(false);
    EXPECT_FALSE(widget.HitTest(20, 30));

    widget.SetVisible(true);
    // With no width even the left edge is outside. The new size counts at once, without another
    // layout.
    widget.SetSize(0, 40);
    EXPECT_FALSE(widget.HitTest(10, 30));
}

TEST(WidgetTest, IntersectsRectCountsTouchingEdges) {
    Widget widget;
    widget.SetOffset(10, 10);
    widget.SetSize(10, 10);
    widget.Layout(0, 0, 100, 100);
    // Here both ends belong to the widget, unlike in HitTest: a rectangle starting at 20 touches
    // it and one starting at 21 does not; one ending at 10 touches and one ending at 9 does not.
    EXPECT_TRUE(widget.IntersectsRect(20, 20, 30, 30));
    EXPECT_TRUE(widget.IntersectsRect(0, 0, 10, 10));
    EXPECT_FALSE(widget.IntersectsRect(21, 0, 30, 30));
    EXPECT_FALSE(widget.IntersectsRect(0, 0, 9, 30));
}

TEST(WidgetTest, AnsiToolTipWidensEachByte) {
    Widget widget;
    // The byte 0xE9 must become U+00E9. Where char is signed its value is -23, and widening it
    // without going through an unsigned type would give 0xFFE9.
    widget.SetToolTipText("caf\xE9");
    EXPECT_EQ(widget.GetToolTipText(), u"caf\u00e9");
    // The wide setter replaces the earlier text and stores its characters unchanged.
    widget.SetToolTipTextW(u"\u4e2d");
    EXPECT_EQ(widget.GetToolTipText(), u"\u4e2d");
}

class WidgetManagerTest : public uitest::UiTest {};

TEST_F(WidgetManagerTest, TabMovesFocusToTheSuccessorOnlyWhenThereIsOne) {
    EventLog log;
    ProbeWidget first("first", log);
    ProbeWidget second("second", log);
    manager->SetFocus(&first);
    // Drops the entry for gaining the focus just above, so the log compared below holds only the
    // Tab's effect.
    log.clear();

    // No successor: not taken, so the manager goes on with its own Tab rule.
    EXPECT_FALSE(first.Widget::OnChar(u'\t'));
    EXPECT_EQ(manager->GetFocus(), &first);

    first.SetNextInTabOrder(&second);
    // The qualified call goes past the probe's override, so no "Char" entry is logged and the
    // answer is the plain widget's. The old widget is told of its loss before the new one gains
    // the focus.
    EXPECT_TRUE(first.Widget::OnChar(u'\t'));
    EXPECT_EQ(manager->GetFocus(), &second);
    EXPECT_EQ(log, (EventLog{"first:FocusLost", "second:FocusGained"}));
    EXPECT_FALSE(first.Widget::OnChar(u'a'));
}

TEST_F(WidgetManagerTest, EmptyToolTipIsNotTakenAndATextShowsAboveThePointer) {
    Widget widget;
    // Without a text the event is refused and no tip is made.
    EXPECT_FALSE(widget.OnHoverStill(client::MouseEvent{100, 200, 0}));
    EXPECT_EQ(manager->GetToolTip(), nullptr);

    widget.SetToolTipText("Hint");
    EXPECT_TRUE(widget.OnHoverStill(client::MouseEvent{100, 200, 0}));
    const client::ToolTip* tip = manager->GetToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetText(), u"Hint");
    // Bottom edge two pixels above the pointer.
    EXPECT_EQ(tip->GetOffsetY() + tip->GetHeight(), 198);

    // Leaving the widget also takes down the tip it had shown.
    widget.OnMouseLeave(client::MouseEvent{});
    EXPECT_EQ(manager->GetToolTip(), nullptr);
}

TEST_F(WidgetManagerTest, HidingTheActiveWindowLeavesNoneActive) {
    client::InfoWindow window(u"Status");
    manager->SetActiveWindow(&window);
    ASSERT_EQ(manager->GetActiveWindow(), &window);
    // Showing an active window again must not disturb it; only hiding clears the entry.
    window.SetVisible(true);
    EXPECT_EQ(manager->GetActiveWindow(), &window);
    window.SetVisible(false);
    EXPECT_EQ(manager->GetActiveWindow(), nullptr);
}

TEST_F(WidgetManagerTest, FocusedWidgetThatDiesClearsTheFocus) {
    {
        // The log comes before the widget in this scope so that it outlives it. The scope ends
        // with the widget still focused, and its destruction alone has to clear the manager's
        // pointer.
        EventLog log;
        ProbeWidget widget("w", log);
        manager->SetFocus(&widget);
    }
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

}  // namespace
