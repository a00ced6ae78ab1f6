/*
 * Scripted pointer moves, buttons, wheel turns and keys are run through the mouse record and the
 * input feeder, and the tests check what widgets, the focused text field and the clipboard
 * receive. The scripted queue holds window messages; Pump hands each one to the feeder, which
 * updates the mouse record it shares with the fixture, and InputStep then turns that record into
 * widget events. A step is therefore needed after Pump before a widget sees the mouse, while keys
 * and characters act during Pump itself. The mouse tests at the top leave out the feeder and read
 * the cursor directly, and the last test looks at the raw messages.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/ui/InputFeeder.h"
#include "client/ui/MouseState.h"
#include "client/ui/TextField.h"
#include "client/ui/tests/UiTestSupport.h"
#include "platform/window/HeadlessClipboard.h"
#include "platform/window/ScriptedEventQueue.h"

namespace {

using client::MouseState;
using platform::ScriptedEventQueue;
using uitest::EventLog;
using uitest::ProbeWidget;

// The position is relative to the client area's top left corner, and the flags are what the mouse
// must report there.
struct EdgeCase {
    std::int32_t x;
    std::int32_t y;
    bool active;
    std::int32_t flags;
};

class MouseEdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(MouseEdgeTest, EdgeFlagsFollowThePointer) {
    const EdgeCase& c = GetParam();
    ScriptedEventQueue window;
    // Left, top, width and height on the screen. The origin is not zero, so a position that was
    // not made relative to the client area would show up at once.
    window.SetClientArea({100, 50, 640, 480});
    window.Activate(c.active);
    window.SetCursorScreenPos(100 + c.x, 50 + c.y);
    MouseState mouse;
    mouse.SetWindow(&window);
    mouse.Update();
    EXPECT_EQ(mouse.GetEdgeFlags(), c.flags) << c.x << "," << c.y;
    EXPECT_EQ(mouse.GetX(), c.x);
    EXPECT_EQ(mouse.GetY(), c.y);
}

// A window stretched by the window manager still reports back-buffer pixels,
// and warps go the other way.
TEST(MouseStateTest, AStretchedWindowMapsThePointerToThePicture) {
    ScriptedEventQueue window;
    // 1280 x 1024 screen pixels show a picture of 1024 x 768, so the two axes scale differently:
    // 640 x 1024/1280 = 512 and 512 x 768/1024 = 384.
    window.SetClientArea({1, 20, 1280, 1024});
    window.Activate(true);
    MouseState mouse;
    mouse.SetWindow(&window);
    mouse.SetLogicalSize(1024, 768);
    window.SetCursorScreenPos(1 + 640, 20 + 512);
    mouse.Update();
    EXPECT_EQ(mouse.GetX(), 512);
    EXPECT_EQ(mouse.GetY(), 384);
    // The last window pixel gives 1023.2 and 767.25, cut down to the last pixel of the picture.
    // The edge flags go by these scaled numbers.
    window.SetCursorScreenPos(1 + 1279, 20 + 1023);
    mouse.Update();
    EXPECT_EQ(mouse.GetX(), 1023);
    EXPECT_EQ(mouse.GetY(), 767);
    EXPECT_EQ(mouse.GetEdgeFlags(), MouseState::kEdgeRight | MouseState::kEdgeBottom);
    std::int32_t x = 512;
    std::int32_t y = 384;
    mouse.ToWindow(x, y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 512);
}

// Inside the window an edge is one pixel wide: 0 counts and 1 does not. Outside, it reaches a
// little further: -19 still counts and -20 does not, and on the far sides 659 and 499 are 19 past
// the 640 x 480 size. An inactive window reports no edge anywhere.
INSTANTIATE_TEST_SUITE_P(
    Edges, MouseEdgeTest,
    testing::Values(EdgeCase{1, 200, true, 0}, EdgeCase{0, 200, true, MouseState::kEdgeLeft},
                    EdgeCase{639, 200, true, MouseState::kEdgeRight},
                    EdgeCase{300, 0, true, MouseState::kEdgeTop},
                    EdgeCase{300, 479, true, MouseState::kEdgeBottom},
                    EdgeCase{0, 0, true, MouseState::kEdgeLeft | MouseState::kEdgeTop},
                    EdgeCase{0, 200, false, 0}, EdgeCase{-19, 200, true, MouseState::kEdgeLeft},
                    EdgeCase{-20, 200, true, 0}, EdgeCase{659, 200, true, MouseState::kEdgeRight},
                    EdgeCase{300, 499, true, MouseState::kEdgeBottom}, EdgeCase{-5, 200, false, 0},
                    EdgeCase{-5, -5, true, MouseState::kEdgeLeft | MouseState::kEdgeTop}));

class InputFeedingTest : public uitest::UiTest {
protected:
    // The feeder works on the fixture's own mouse record, so tests can read its effects there. The
    // probe covers 0,0 to 200,200, which holds the positions the tests press at.
    InputFeedingTest() : feeder(mouse) {
        mouse.SetWindow(&window);
        Place(probe, 0, 0, 200, 200);
    }

    // Hands every waiting message to the feeder; the results in order.
    std::vector<bool> Pump() {
        std::vector<bool> taken;
        platform::WindowMessage message;
        while (window.Pop(message)) {
            taken.push_back(feeder.HandleMessage(message));
        }
        return taken;
    }

    EventLog log;
    ProbeWidget probe{"probe", log};
    ScriptedEventQueue window;
    MouseState mouse;
    client::InputFeeder feeder;
};

TEST_F(InputFeedingTest, ButtonMessagesAndTheFrameStepMakeAClick) {
    window.MovePointer(50, 60);
    window.PressButton(ScriptedEventQueue::MouseButton::Left);
    Pump();
    EXPECT_TRUE(mouse.IsLeftDown());
    // The press needs a step of its own before the release, since the step is what shows the
    // widget that the button is down.
    feeder.InputStep();
    window.ReleaseButton(ScriptedEventQueue::MouseButton::Left);
    Pump();
    feeder.InputStep();
    EXPECT_EQ(std::count(log.begin(), log.end(), "probe:LeftClick"), 1);
    EXPECT_EQ(manager->GetMouseX(), 50);
    EXPECT_EQ(manager->GetMouseY(), 60);
}

TEST_F(InputFeedingTest, AQuickClickBetweenTwoStepsStillClicksOnce) {
    window.MovePointer(50, 60);
    window.PressButton(ScriptedEventQueue::MouseButton::Left);
    window.ReleaseButton(ScriptedEventQueue::MouseButton::Left);
    Pump();
    // The release has already been handled, but it is held back until a step has seen the press;
    // otherwise the click would be lost between two frames.
    EXPECT_TRUE(mouse.IsLeftDown());  // held for one step
    feeder.InputStep();
    EXPECT_FALSE(mouse.IsLeftDown());
    feeder.InputStep();
    // One step more than needed, to show that the click is not repeated.
    feeder.InputStep();
    EXPECT_EQ(std::count(log.begin(), log.end(), "probe:LeftClick"), 1);
}

TEST_F(InputFeedingTest, WheelDeltasAreCountedInWholeNotchesPerMessage) {
    window.MovePointer(10, 10);
    window.TurnWheel(2);
    window.TurnWheelBy(-119);
    // A notch is 120, and each message is cut to whole notches by itself: +2, then 0 for -119,
    // then -2 for -250, which makes 0. Adding the raw amounts first would give 240 - 119 - 250 =
    // -129, or one notch down.
    window.TurnWheelBy(-250);
    Pump();
    EXPECT_EQ(mouse.GetWheelNotches(), 0);
    feeder.InputStep();
    EXPECT_EQ(probe.lastWheel, 0);
    window.TurnWheel(-3);
    Pump();
    feeder.InputStep();
    EXPECT_EQ(probe.lastWheel, -3);
    // The step uses up the count, so the same turn is not delivered again in the next frame.
    EXPECT_EQ(mouse.GetWheelNotches(), 0);
}

TEST_F(InputFeedingTest, LeavingTheClientAreaWithAButtonHeldEndsTheDrag) {
    window.MovePointer(50, 50);
    window.PressButton(ScriptedEventQueue::MouseButton::Left);
    Pump();
    feeder.InputStep();
    // With the capture set, the probe is still told of the button going up although the pointer is
    // no longer over it. No release message is sent in this test; leaving the client area is
    // enough.
    manager->SetCapture(&probe);
    window.MovePointer(-30, 50);
    Pump();
    feeder.InputStep();
    EXPECT_FALSE(mouse.IsLeftDown());
    EXPECT_EQ(std::count(log.begin(), log.end(), "probe:LeftUp"), 1);
}

TEST_F(InputFeedingTest, DeactivationClearsButtonsAndMotion) {
    window.MovePointer(50, 50);
    window.PressButton(ScriptedEventQueue::MouseButton::Right);
    window.TurnWheel(1);
    Pump();
    window.Activate(false);
    // No step runs between the wheel turn and this, so it is the deactivation message that clears
    // the button and the notches.
    Pump();
    EXPECT_FALSE(mouse.IsRightDown());
    EXPECT_EQ(mouse.GetWheelNotches(), 0);
}

TEST_F(InputFeedingTest, UnreadablePointerZeroesTheRecord) {
    window.MovePointer(50, 50);
    feeder.InputStep();
    window.SetCursorUnavailable(true);
    // The last position goes to zero together with the current one. Were only the current one
    // cleared, the movement would read -50.
    mouse.Update();
    EXPECT_EQ(mouse.GetX(), 0);
    EXPECT_EQ(mouse.GetMovementX(), 0);
    EXPECT_EQ(mouse.GetLastX(), 0);
}

TEST_F(InputFeedingTest, CharactersGoToTheFocusAndAcceleratorsToTheClipboard) {
    platform::HeadlessClipboard clipboard;
    // Puts the test's clipboard in place for this scope only, so the accelerators never touch the
    // real one.
    platform::ScopedClipboard guard(clipboard);
    client::TextField field;
    field.SetSize(300, 20);
    manager->SetFocus(&field);
    window.Type(u"ab");
    // Codes below 7 other than the accelerators are not text.
    window.Type(char16_t{5});
    EXPECT_EQ(Pump(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(field.GetText(), u"ab");

    // Nothing is selected here, so copy and cut take the whole text, and paste adds at the caret
    // after "ab".
    window.Copy();
    Pump();
    EXPECT_EQ(clipboard.GetTextW(), u"ab");
    window.Paste();
    Pump();
    EXPECT_EQ(field.GetText(), u"abab");
    window.Cut();
    Pump();
    EXPECT_TRUE(field.GetText().empty());
    EXPECT_EQ(clipboard.GetTextW(), u"abab");
}

TEST_F(InputFeedingTest, KeyReleasesCarryTheModifiersHeldAtThatMoment) {
    client::TextField field;
    field.SetSize(300, 20);
    field.SetTextW(u"text");
    manager->SetFocus(&field);
    window.KeyDown(platform::VK_SHIFT);
    window.KeyDown(platform::VK_DELETE);
    window.KeyUp(platform::VK_DELETE);
    // Shift+Delete empties the field and is reported as not taken.
    EXPECT_EQ(Pump(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(feeder.ShiftDown());
    EXPECT_TRUE(field.GetText().empty());

    field.SetTextW(u"text");
    // Shift has been down since the first half and has to be released first, so that Home arrives
    // without it and is reported as taken.
    window.KeyUp(platform::VK_SHIFT);
    window.KeyDown(platform::VK_HOME);
    window.KeyUp(platform::VK_HOME);
    EXPECT_EQ(Pump(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(field.GetCaretPosition(), 0);
}

TEST(ScriptedEventQueueTest, MessagesCarryWindowsEncodings) {
    ScriptedEventQueue window;
    window.SetClientArea({10, 20, 640, 480});
    window.MovePointer(-3, 7);
    window.PressButton(ScriptedEventQueue::MouseButton::Middle);
    window.TurnWheelBy(-240);
    window.KeyUp(platform::VK_END);
    platform::WindowMessage message;
    ASSERT_TRUE(window.Pop(message));
    EXPECT_EQ(message.message, platform::WM_MOUSEMOVE);
    // The coordinates are packed as 16-bit halves and have to be read as signed, or -3 would come
    // out as 65533.
    EXPECT_EQ(platform::GetXLParam(message.lParam), -3);
    EXPECT_EQ(platform::GetYLParam(message.lParam), 7);
    ASSERT_TRUE(window.Pop(message));
    EXPECT_EQ(message.message, platform::WM_MBUTTONDOWN);
    EXPECT_EQ(message.wParam & platform::MK_MBUTTON, platform::MK_MBUTTON);
    ASSERT_TRUE(window.Pop(message));
    EXPECT_EQ(platform::GetWheelDeltaWParam(message.wParam), -240);
    // Wheel messages carry screen coordinates.
    EXPECT_EQ(platform::GetXLParam(message.lParam), 7);
    ASSERT_TRUE(window.Pop(message));
    EXPECT_EQ(message.message, platform::WM_KEYUP);
    EXPECT_EQ(message.wParam, static_cast<platform::WPARAM>(platform::VK_END));
    EXPECT_FALSE(window.Pop(message));
}

}  // namespace
