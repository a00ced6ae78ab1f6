/*
 * Drives an info window with simulated pointer frames and direct calls, and checks how its title
 * bar, body, grip and listeners respond. The fixture places one window on the screen; presses and
 * moves reach its parts, and the recorded events and sounds show what was reported back. The
 * component manager holds the state that tests share with the window: which window is active and
 * which widget has captured the pointer. Tests of layout call Draw after a change and before
 * reading positions, because layout happens with the frame.
 */
#include "client/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "client/ui/Button.h"
#include "client/ui/DragBar.h"
#include "client/ui/Image.h"
#include "client/ui/InfoWindow.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ResizeGrip.h"
#include "client/ui/TitleBarFrame.h"
#include "client/ui/WideText.h"
#include "client/ui/WindowBodyFrame.h"
#include "client/ui/tests/UiTestSupport.h"

namespace {

using client::InfoWindow;
using client::Window;

// Writes down the callbacks as words in the order they come, so tests can compare a whole sequence
// or count one kind.
class Owner : public client::WindowListener {
public:
    void OnWindowDeactivated(Window*) override { events.push_back("deactivated"); }
    void OnWindowActivated(Window*) override { events.push_back("activated"); }
    void OnWindowCloseRequested(Window*) override { events.push_back("close"); }
    std::vector<std::string> events;
};

// An info window 200 x 150 at (100, 100) on the 1024 x 768 screen, with a
// 10 x 10 grip in its bottom right corner.
class WindowTest : public uitest::UiTest {
protected:
    WindowTest() {
        window.AddListener(&owner);
        auto grip = std::make_unique<client::Image>();
        grip->SetSize(10, 10);
        // Anchor 2 on both axes keeps the grip in the corner as the window is resized; at first it
        // covers 290 to 299 across and 240 to 249 down.
        grip->SetHorizontalAnchor(2);
        grip->SetVerticalAnchor(2);
        window.SetResizeGrip(std::move(grip));
        window.SetMinimumSize(120, 80);
        Place(window, 100, 100, 200, 150);
    }

    std::int32_t TitleHeight() const { return window.GetTitleBar()->GetHeight(); }

    // Presses on the title bar, moves by (dx, dy) in steps, releases.
    void DragTitle(std::int32_t dx, std::int32_t dy, std::int32_t steps = 1) {
        // Taken once, before the window moves under the pointer; 60 pixels in is past the close
        // button near the left end of the bar.
        const std::int32_t x = window.GetAbsoluteX() + 60;
        const std::int32_t y = window.GetAbsoluteY() + 10;
        Frame(x, y);
        Frame(x, y, true);
        for (std::int32_t step = 1; step <= steps; ++step) {
            // Multiplying before dividing makes the last step land exactly on (dx, dy): 30 in 4
            // steps gives 7, 15, 22, 30.
            Frame(x + dx * step / steps, y + dy * step / steps, true);
        }
        Frame(x + dx, y + dy, false);
    }

    InfoWindow window{u"Status"};
    Owner owner;
};

TEST_F(WindowTest, InfoWindowIsBuiltFromItsParts) {
    EXPECT_EQ(TitleHeight(), 12 + 23);
    EXPECT_EQ(window.GetBody()->GetHeight(), 150 - 35);
    EXPECT_EQ(window.GetBody()->GetVerticalAnchor(), 2);
    EXPECT_EQ(window.GetMinimumWidth(), 6 * 6 + 36);
    EXPECT_EQ(window.GetTitleText()->GetOffsetX(), 28);
    EXPECT_EQ(window.GetTitleText()->GetName(), u"InfoWindow::m_pTitleText");
    EXPECT_TRUE(window.GetTitleBar()->GetBackground()->IsVisible());
    EXPECT_FALSE(window.GetTitleBar()->GetActiveBackground()->IsVisible());
    EXPECT_EQ(renderer.Users("assets\\textures\\UI.png"), 3 * 2 * 9 + 3);
}

TEST_F(WindowTest, DragMovesTheWindowAndMakesItActive) {
    DragTitle(30, 40);
    EXPECT_EQ(window.GetOffsetX(), 130);
    EXPECT_EQ(window.GetOffsetY(), 140);
    // One drag reports activation twice while the sound plays once: listeners hear of it even when
    // the window is already active, but the sound marks a change.
    EXPECT_EQ(owner.events, (std::vector<std::string>{"activated", "activated"}));
    EXPECT_EQ(manager->GetActiveWindow(), &window);
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{client::kSoundWindowActivated}));
    EXPECT_FALSE(window.GetTitleBar()->GetBackground()->IsVisible());
    EXPECT_TRUE(window.GetTitleBar()->GetActiveBackground()->IsVisible());
    EXPECT_EQ(manager->GetCapture(), nullptr);
}

TEST_F(WindowTest, WindowsSnapToEdgesWithinAFiftiethOfTheScreen) {
    // The snap distance on a 1024-pixel screen is 20.
    window.SetOffset(25, 100);
    // 25 - 6 = 19 is under 20, so the window jumps to the edge. The next move takes it to 5 and it
    // stays there, since a move away from the edge isn't pulled back.
    window.OnDragMove(-6, 0);
    EXPECT_EQ(window.GetOffsetX(), 0);
    window.OnDragMove(5, 0);
    EXPECT_EQ(window.GetOffsetX(), 5);
    window.SetOffset(1024 - 200 - 25, 100);
    // The right edge reaches 799 + 200 + 6 = 1005, 19 short of the screen's, and snaps; the move
    // by 500 after it can't go further.
    window.OnDragMove(6, 0);
    EXPECT_EQ(window.GetOffsetX(), 1024 - 200);
    window.OnDragMove(500, 0);
    EXPECT_EQ(window.GetOffsetX(), 1024 - 200);
    window.SetOffset(100, 768 - 150 - 30);
    window.OnDragMove(0, 400);
    EXPECT_EQ(window.GetOffsetY(), 768 - 150);
    window.OnDragMove(0, -5);
    EXPECT_EQ(window.GetOffsetY(), 768 - 155);
}

TEST_F(WindowTest, WindowWithoutParentMovesFreely) {
    // Without a parent there are no edges to snap to or stay within, so both offsets are taken as
    // given.
    InfoWindow loose(u"Loose");
    loose.SetSize(100, 100);
    loose.OnDragMove(-50, 3000);
    EXPECT_EQ(loose.GetOffsetX(), -50);
    EXPECT_EQ(loose.GetOffsetY(), 3000);
}

TEST_F(WindowTest, GripResizesWithinTheMinimumAndTheScreen) {
    const std::int32_t gripX = 100 + 200 - 5;
    const std::int32_t gripY = 100 + 150 - 5;
    Frame(gripX, gripY);
    Frame(gripX, gripY, true);
    // The pull would leave 50 x 0, so the fixture's minimum of 120 x 80 holds. Outwards, the top
    // left corner stays at (100, 100) and the size stops at 924 x 668.
    Frame(gripX - 150, gripY - 150, true);
    EXPECT_EQ(window.GetWidth(), 120);
    EXPECT_EQ(window.GetHeight(), 80);
    Frame(gripX + 2000, gripY + 2000, true);
    EXPECT_EQ(window.GetWidth(), 1024 - 100);
    EXPECT_EQ(window.GetHeight(), 768 - 100);
    EXPECT_EQ(window.GetBody()->GetHeight(), 768 - 100 - TitleHeight());
    Frame(gripX + 2000, gripY + 2000, false);
    EXPECT_EQ(manager->GetCapture(), nullptr);
}

TEST_F(WindowTest, CloseButtonTakesThePressAndReportsOneCloseRequest) {
    // The button lies on the title bar, so a press here could also start a drag; the button has to
    // take it first.
    const std::int32_t x = 100 + 4 + 8;
    const std::int32_t y = 100 + 4 + 8;
    Click(x, y);
    EXPECT_FALSE(window.GetTitleBar()->IsDragging());
    EXPECT_EQ(window.GetOffsetX(), 100);
    EXPECT_EQ(std::count(owner.events.begin(), owner.events.end(), "close"), 1);
}

TEST_F(WindowTest, ReleasingADragOverTheCloseButtonEndsTheDrag) {
    const std::int32_t x = 100 + 60;
    const std::int32_t y = 100 + 10;
    Frame(x, y);
    Frame(x, y, true);
    // Snapped at the left edge, the pointer runs on over the close button.
    Frame(10, y, true);
    // The pointer went 150 left, which would put the window at -50. Stopped at 0, the window no
    // longer keeps up and the button is now under the pointer, so the release has to end the drag
    // and not count as a click.
    ASSERT_EQ(window.GetOffsetX(), 0);
    Frame(10, y, false);
    EXPECT_FALSE(window.GetTitleBar()->IsDragging());
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(std::count(owner.events.begin(), owner.events.end(), "close"), 0);
}

TEST_F(WindowTest, PressAnywhereActivatesAndOnlyAChangeSounds) {
    Click(150, 200);
    Click(160, 210);
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(std::count(owner.events.begin(), owner.events.end(), "activated"), 2);

    InfoWindow other(u"Other");
    Owner otherOwner;
    other.AddListener(&otherOwner);
    Place(other, 500, 100, 200, 150);
    Click(550, 200);
    EXPECT_EQ(manager->GetActiveWindow(), &other);
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_EQ(owner.events.back(), "deactivated");
    EXPECT_TRUE(window.GetTitleBar()->GetBackground()->IsVisible());
}

TEST_F(WindowTest, HiddenActiveWindowIsNotActiveAgainUntilPressed) {
    Click(150, 200);
    window.SetVisible(false);
    // Hiding the window drops it as the active one, and showing it again doesn't bring that back;
    // the press does.
    EXPECT_EQ(manager->GetActiveWindow(), nullptr);
    window.SetVisible(true);
    EXPECT_EQ(manager->GetActiveWindow(), nullptr);
    Click(150, 200);
    EXPECT_EQ(manager->GetActiveWindow(), &window);
}

TEST_F(WindowTest, TitleBarWithoutAnActiveLookKeepsItsNormalLook) {
    Window plain;
    auto bar = std::make_unique<client::DragBar>();
    bar->SetBackground(std::make_unique<client::Image>());
    client::DragBar* rawBar = bar.get();
    plain.SetTitleBar(std::move(bar));
    manager->SetActiveWindow(&plain);
    // With no active background to swap in, the normal one has to stay or the bar would show none.
    EXPECT_TRUE(rawBar->GetBackground()->IsVisible());
}

TEST_F(WindowTest, DestroyedActiveWindowIsForgotten) {
    {
        InfoWindow doomed(u"Doomed");
        Place(doomed, 600, 300, 150, 100);
        Click(650, 350);
        ASSERT_EQ(manager->GetActiveWindow(), &doomed);
    }
    EXPECT_EQ(manager->GetActiveWindow(), nullptr);
    // The press lands where the window was, and would reach a destroyed widget if the manager
    // still held it.
    Click(650, 350);
}

TEST_F(WindowTest, SplitFramesDivideWhereTheyAreTold) {
    // Half widths are read after a Draw, which lays them out. With no split set, the 200-wide
    // frame divides at 100; a split of 30 leaves 170 and starts the right half at 100 + 30 = 130.
    Draw();
    auto* body = dynamic_cast<client::WindowBodyFrame*>(window.GetBody());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->LeftHalf().GetWidth(), 100);
    EXPECT_EQ(body->RightHalf().GetAbsoluteX(), 200);
    window.SetFrameSplit(30);
    Draw();
    EXPECT_EQ(body->LeftHalf().GetWidth(), 30);
    EXPECT_EQ(body->RightHalf().GetWidth(), 170);
    EXPECT_EQ(body->RightHalf().GetAbsoluteX(), 130);
}

// Each frame lays out only what changed: every change that moves a child must
// still reach it at the next frame's layout.
TEST_F(WindowTest, ChildrenFollowEveryChangeAtTheNextFrame) {
    client::WideText label;
    label.SetLayoutMode(1);
    label.SetHorizontalAnchor(2);
    label.SetOffset(10, 40);
    label.SetTextAnsi("Ready");
    label.FitHeight();
    client::WidgetContainer inner;
    inner.SetOffset(20, 60);
    inner.SetSize(100, 50);
    client::Image dot;
    dot.SetSize(4, 4);
    inner.AddChild(&dot);
    window.AddChild(&label);
    window.AddChild(&inner);
    Draw();
    // Worked out anew at each call from the live sizes: the label ends 10 pixels inside the
    // window's right edge, so a wider text pushes its left edge further left.
    const auto labelAt = [&] { return window.GetAbsoluteX() + window.GetWidth() - label.GetWidth() - 10; };
    ASSERT_EQ(label.GetAbsoluteX(), labelAt());
    EXPECT_EQ(dot.GetAbsoluteX(), window.GetAbsoluteX() + 20);

    // The places are functions, not values, so they are read after the change is applied and
    // drawn.
    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<std::pair<std::int32_t, std::int32_t>()> expected;
        std::function<std::pair<std::int32_t, std::int32_t>()> actual;
    };
    const auto labelPlace = [&] { return std::make_pair(label.GetAbsoluteX(), label.GetAbsoluteY()); };
    const auto labelExpected = [&] { return std::make_pair(labelAt(), window.GetAbsoluteY() + 40); };
    const auto dotPlace = [&] { return std::make_pair(dot.GetAbsoluteX(), dot.GetAbsoluteY()); };
    const auto dotExpected = [&](std::int32_t x, std::int32_t y) {
        return [&, x, y] { return std::make_pair(window.GetAbsoluteX() + x, window.GetAbsoluteY() + y); };
    };
    // The texts measure differently, so the label's width follows its text.
    client::WideText measure;
    measure.SetLayoutMode(1);
    measure.SetTextAnsi("Up");
    measure.FitHeight();
    const std::int32_t shortWidth = measure.GetWidth();
    measure.SetTextAnsi("Connecting to the realm");
    measure.FitHeight();
    ASSERT_GT(measure.GetWidth(), shortWidth);
    client::Image late;
    late.SetSize(8, 8);
    late.SetOffset(3, 5);
    // The changes add up, so their order matters. The dot counts from inner's 20: moved by 7 it is
    // at 27, anchored right at 20 + 100 - 4 - 7 = 109, grown to 10 wide at 103, and in an inner 80
    // wide at 83.
    const Change changes[] = {
        {"a longer text",
         [&] {
             label.SetTextAnsi("Connecting to the realm");
             label.FitHeight();
         },
         labelExpected, labelPlace},
        {"a shorter text",
         [&] {
             label.SetTextAnsi("Up");
             label.FitHeight();
         },
         labelExpected, labelPlace},
        {"the window resized", [&] { window.SetSize(260, 150); }, labelExpected, labelPlace},
        {"the window moved", [&] { window.SetOffset(150, 120); }, labelExpected, labelPlace},
        {"a grandchild moved", [&] { dot.SetOffset(7, 9); }, dotExpected(27, 69), dotPlace},
        {"a grandchild anchored right", [&] { dot.SetHorizontalAnchor(2); },
         dotExpected(20 + 100 - 4 - 7, 69), dotPlace},
        {"a grandchild resized", [&] { dot.SetSize(10, 4); }, dotExpected(20 + 100 - 10 - 7, 69), dotPlace},
        {"its container resized", [&] { inner.SetSize(80, 50); }, dotExpected(20 + 80 - 10 - 7, 69),
         dotPlace},
        {"a child added", [&] { inner.AddChild(&late); }, dotExpected(23, 65),
         [&] { return std::make_pair(late.GetAbsoluteX(), late.GetAbsoluteY()); }},
    };
    for (const Change& change : changes) {
        change.apply();
        Draw();
        EXPECT_EQ(change.actual(), change.expected()) << change.name;
    }
    // These widgets are locals that go before the fixture's window does, and AddChild was given
    // only their addresses, so they are taken out first.
    inner.RemoveChild(&late);
    inner.RemoveChild(&dot);
    window.RemoveChild(&inner);
    window.RemoveChild(&label);
}

}  // namespace
