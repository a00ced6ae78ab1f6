/*
 * Checks how a container finds, draws, notifies and lets go of its children. Pointer frames go
 * through the manager to the container and on to the probes, and the shared log shows who was told
 * what and in which order. Tests that compare the whole log clear it just before the step they
 * examine, since earlier frames and draws have already written to it. The later tests destroy
 * children, containers and a whole window in different orders and check that no pointer to them
 * stays behind.
 */
#include "client/ui/WidgetContainer.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::ClipRect;
using client::MouseEvent;
using uitest::EventLog;
using uitest::ProbeContainer;
using uitest::ProbeWidget;

// A 100 x 100 container at (100, 100) with two overlapping children:
// a at (0, 0) 60 x 60 and b at (40, 40) 60 x 60, b added last.
class WidgetContainerTest : public uitest::UiTest {
protected:
    // The children are added before Place, whose layout then fixes all three on the screen: a
    // covers 100 to 160 on both axes and b covers 140 to 200, so they share 140 to 160.
    WidgetContainerTest() {
        a.SetSize(60, 60);
        b.SetOffset(40, 40);
        b.SetSize(60, 60);
        box.AddChild(&a);
        box.AddChild(&b);
        Place(box, 100, 100, 100, 100);
    }

    // Declared first because the probes refer to it. Destruction runs backwards, so b and a go
    // before the box that holds them.
    EventLog log;
    ProbeContainer box{"box", log};
    ProbeWidget a{"a", log};
    ProbeWidget b{"b", log};
};

TEST_F(WidgetContainerTest, LaterChildIsOnTopUntilTheEarlierIsBroughtToFront) {
    // ChildAt takes screen positions: 150 lies in both children, 110 only in a.
    EXPECT_EQ(box.ChildAt(150, 150), &b);
    EXPECT_EQ(box.ChildAt(110, 110), &a);
    Draw();
    EXPECT_EQ(log, (EventLog{"box:Draw", "a:Draw", "b:Draw"}));

    // Drawing order and hit order come from the same child order, so both change together.
    box.BringToFront(&a);
    log.clear();
    Draw();
    EXPECT_EQ(log, (EventLog{"box:Draw", "b:Draw", "a:Draw"}));
    EXPECT_EQ(box.ChildAt(150, 150), &a);

    // Bringing forward a widget that is not a child must not add it.
    ProbeWidget stranger("stranger", log);
    box.BringToFront(&stranger);
    EXPECT_EQ(box.GetChildren().size(), 2u);
}

TEST_F(WidgetContainerTest, InvisibleOrDisabledChildLetsTheEventThrough) {
    b.SetVisible(false);
    EXPECT_EQ(box.ChildAt(150, 150), &a);
    b.SetVisible(true);
    b.SetEnabledForTest(false);
    EXPECT_EQ(box.ChildAt(150, 150), &a);
    // Only b reaches 190, as a ends at 160; with b disabled no child is found and the move goes
    // unanswered.
    EXPECT_EQ(box.ChildAt(190, 190), nullptr);
    EXPECT_FALSE(box.OnMouseMoved(MouseEvent{190, 190, 0}));
}

TEST_F(WidgetContainerTest, MovingFromOneChildToAnotherLeavesBeforeEntering) {
    Frame(110, 110);
    log.clear();
    Frame(190, 190);
    // The wheel event arrives although the frame has zero notches. The box has no entry because
    // the pointer never left it.
    EXPECT_EQ(log, (EventLog{"a:Leave", "b:Enter", "b:Over", "b:Moved", "b:Wheel"}));
    EXPECT_EQ(box.GetHoveredChild(), &b);
}

TEST_F(WidgetContainerTest, RemovingTheHoveredChildTellsItOnceAndOthersNothing) {
    Frame(110, 110);
    log.clear();
    // The pointer is over a, so removing b sends no leave event.
    box.RemoveChild(&b);
    EXPECT_TRUE(log.empty());
    box.RemoveChild(&a);
    EXPECT_EQ(log, (EventLog{"a:Leave"}));
    EXPECT_EQ(box.GetHoveredChild(), nullptr);
    EXPECT_EQ(a.GetParent(), nullptr);
}

TEST_F(WidgetContainerTest, ChildrenGetOnlyTheOverlapOfTheClip) {
    box.Layout(0, 0, 1024, 768);
    // The box spans 100 to 200, so the overlap is x 150 to 200 and y 100 to 160. The child gets
    // the container's overlap as it is, not cut to its own right edge at 160.
    box.Draw(ClipRect{150, 0, 1024, 160});
    EXPECT_EQ(a.lastClip.x0, 150);
    EXPECT_EQ(a.lastClip.y0, 100);
    EXPECT_EQ(a.lastClip.x1, 200);
    EXPECT_EQ(a.lastClip.y1, 160);

    log.clear();
    // One pixel past the box's edge at 200. The probe logs its own entry before the base class
    // skips the children.
    box.Draw(ClipRect{201, 0, 300, 300});
    EXPECT_EQ(log, (EventLog{"box:Draw"}));
    // Touching the edge is not outside.
    log.clear();
    // Even a, which ends at 160, is drawn here: the overlap is tested for the container, not for
    // each child.
    box.Draw(ClipRect{200, 0, 300, 300});
    EXPECT_EQ(log, (EventLog{"box:Draw", "a:Draw", "b:Draw"}));
}

TEST_F(WidgetContainerTest, PressOnAnEmptyAreaClicksTheContainerAndPassesUp) {
    ProbeWidget filler("filler", log);
    auto inner = std::make_unique<ProbeContainer>("inner", log);
    inner->SetOffset(0, 70);
    inner->SetSize(30, 30);
    box.AddChild(inner.get());
    log.clear();
    // Inner covers x 100 to 130 and y 170 to 200, clear of a and b, and has no child of its own to
    // take the click.
    Click(110, 180);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner:LeftClick"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "box:LeftClick"), 1);
    box.RemoveChild(inner.get());
}

TEST_F(WidgetContainerTest, ChildDestroyedWithoutRemovalLeavesTheContainer) {
    auto doomed = std::make_unique<ProbeWidget>("doomed", log);
    doomed->SetOffset(0, 80);
    doomed->SetSize(20, 20);
    box.AddChild(doomed.get());
    Frame(105, 185);
    ASSERT_EQ(box.GetHoveredChild(), doomed.get());
    // The box still lists the widget and has it hovered at this point, so its destruction has to
    // clear both; the frame and draw below would otherwise reach a dead pointer.
    doomed.reset();
    EXPECT_EQ(box.GetChildren().size(), 2u);
    EXPECT_EQ(box.GetHoveredChild(), nullptr);
    Frame(106, 186);
    Draw();
}

TEST_F(WidgetContainerTest, DestroyedContainerNoLongerParentsItsChildren) {
    ProbeWidget orphan("orphan", log);
    {
        // Here the container dies first while its child lives on, so the child's parent pointer
        // must be cleared.
        ProbeContainer parent("parent", log);
        parent.AddChild(&orphan);
        EXPECT_EQ(orphan.GetParent(), &parent);
    }
    EXPECT_EQ(orphan.GetParent(), nullptr);
}

// A window that owns its children as members and removes none of them by
// hand: its members go first, a nested container before or after the child
// it holds, while the window's own container part still stands.
class OwningWindow final : public ProbeContainer {
public:
    explicit OwningWindow(EventLog& log)
        : ProbeContainer("window", log),
          leaf_(std::make_unique<ProbeWidget>("leaf", log)),
          inner_(std::make_unique<ProbeContainer>("inner", log)),
          field_(std::make_unique<ProbeWidget>("field", log)) {
        inner_->SetSize(50, 50);
        leaf_->SetSize(20, 20);
        leaf_->SetToolTipText("tip");
        inner_->AddChild(leaf_.get());
        field_->SetOffset(60, 60);
        field_->SetSize(30, 30);
        AddChild(inner_.get());
        AddChild(field_.get());
    }
    ProbeWidget& Leaf() const { return *leaf_; }
    ProbeContainer& Inner() const { return *inner_; }
    ProbeWidget& Field() const { return *field_; }

private:
    // Members are destroyed from the last to the first: field_, then inner_ while its leaf still
    // lives, then leaf_.
    std::unique_ptr<ProbeWidget> leaf_;  // outlives the container it sits in
    std::unique_ptr<ProbeContainer> inner_;
    std::unique_ptr<ProbeWidget> field_;
};

TEST_F(WidgetContainerTest, AWindowDestroyedWithItsChildrenLeavesNoReferenceToThem) {
    // Counted before the window is placed, to compare with the count after it is gone.
    const std::size_t rootChildren = manager->GetChildren().size();
    auto window = std::make_unique<OwningWindow>(log);
    Place(*window, 300, 300, 100, 100);
    Frame(305, 305);
    // Pressed and not released, so the manager still remembers the leaf as pressed when the window
    // dies.
    Frame(305, 305, true);
    ASSERT_EQ(window->Inner().GetHoveredChild(), &window->Leaf());
    // Called directly instead of letting time pass; the leaf's tip text makes the manager show a
    // tool tip.
    window->Leaf().OnHoverStill(MouseEvent{305, 305, 0});
    ASSERT_NE(manager->GetToolTip(), nullptr);
    manager->SetFocus(&window->Field());
    manager->SetCapture(&window->Leaf());
    manager->RegisterHotKey('q', &window->Field());
    manager->QueueBringToFront(&window->Inner());
    manager->SetNextInTabOrder(&window->Field());

    // By now the manager refers to the window's widgets as hovered, pressed, focused, captured,
    // hot key target and next in tab order, and each of these must be emptied.
    window.reset();
    EXPECT_EQ(manager->GetHoveredChild(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetPressed(), nullptr);
    EXPECT_EQ(manager->GetHotKey('q'), nullptr);
    EXPECT_EQ(manager->GetNextInTabOrder(), nullptr);
    EXPECT_EQ(manager->GetToolTip(), nullptr);
    EXPECT_EQ(manager->GetChildren().size(), rootChildren);
    // Nothing of them is used again (the sanitizer watches).
    Frame(306, 306, false);
    Frame(320, 320);
    EXPECT_FALSE(manager->KeyChar(u'q'));
    Draw();
}

}  // namespace
