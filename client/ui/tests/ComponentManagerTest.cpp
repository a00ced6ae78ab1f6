/*
 * Drives a component manager with scripted pointer frames, key characters and a hand-moved clock,
 * then checks which widgets hear about it. Probe widgets write entries such as a:LeftClick into
 * one shared log, and the tests count entries or compare the whole sequence. Two small widget
 * classes destroy themselves or drop the focus inside a handler, which tests the manager in the
 * middle of a delivery. The tests of creation and teardown make their own root instead of using
 * the fixture's, because a second one cannot be made while the first exists.
 */
#include "client/ui/ComponentManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "client/ui/TextField.h"
#include "client/ui/ToolTip.h"
#include "client/ui/UiToolkit.h"
#include "client/ui/tests/UiTestSupport.h"
#include "platform/window/HeadlessClipboard.h"

namespace {

using client::MouseEvent;
using uitest::EventLog;
using uitest::ProbeContainer;
using uitest::ProbeWidget;

// Matches whole entries, so "a:LeftClick" does not count "a:LeftDown". The result is signed, as
// std::count gives it, and so compares with plain int literals.
std::int64_t Count(const EventLog& log, const std::string& entry) {
    return std::count(log.begin(), log.end(), entry);
}

class ComponentManagerTest : public uitest::UiTest {
protected:
    // Place also makes the widgets children of the root. With a from x 0 to 100 and b from 200 to
    // 300, the point (50, 50) hits a, (250, 50) hits b, and the gap between them belongs to
    // neither.
    ComponentManagerTest() {
        Place(a, 0, 0, 100, 100);
        Place(b, 200, 0, 100, 100);
    }

    // Declared before the probes because they keep writing to it: it must exist when they are
    // built and outlive them.
    EventLog log;
    ProbeWidget a{"a", log};
    ProbeWidget b{"b", log};
};

TEST_F(ComponentManagerTest, ClickNeedsPressAndReleaseOnTheSameWidget) {
    Frame(50, 50);
    Frame(50, 50, true);
    // The pointer crosses to b with the button still down, so the press belongs to a and the
    // release to b, and neither gets a click.
    Frame(250, 50, true);
    Frame(250, 50, false);
    EXPECT_EQ(Count(log, "a:LeftClick") + Count(log, "b:LeftClick"), 0);
    // The records stay until the next press and release overwrite them.
    EXPECT_EQ(manager->GetPressed(), &a);
    EXPECT_EQ(manager->GetReleased(), &b);

    // A press and release on the same widget completes the click, and completing it clears both
    // records.
    Click(50, 50);
    EXPECT_EQ(Count(log, "a:LeftClick"), 1);
    EXPECT_EQ(manager->GetPressed(), nullptr);
    EXPECT_EQ(manager->GetReleased(), nullptr);
}

TEST_F(ComponentManagerTest, RightButtonSharesTheRecordAndMiddleNeverClicks) {
    Frame(50, 50);
    // The fourth argument is the right button, so this pair of frames is a full right click with
    // the left button up throughout.
    Frame(50, 50, false, true);
    Frame(50, 50, false, false);
    EXPECT_EQ(Count(log, "a:RightClick"), 1);
    // UpdateInput is called directly here because the middle button is its fifth argument, which
    // the Frame calls in these tests do not pass.
    manager->UpdateInput(50, 50, false, false, true, 0);
    manager->UpdateInput(50, 50, false, false, false, 0);
    EXPECT_EQ(Count(log, "a:LeftClick"), 0);
}

TEST_F(ComponentManagerTest, WheelReachesTheWidgetEveryFrame) {
    // A wheel delta of 0 is still delivered, so a widget has to expect wheel events that carry no
    // movement.
    Frame(50, 50, false, false, 0);
    EXPECT_EQ(Count(log, "a:Wheel"), 1);
    Frame(50, 50, false, false, -2);
    EXPECT_EQ(a.lastWheel, -2);
}

TEST_F(ComponentManagerTest, HoverStillComesOnceAfterMoreThanHalfASecondOfRest) {
    Frame(10, 10);
    EXPECT_EQ(Count(log, "a:HoverStill"), 0);
    // Moving to a new point starts the rest period again. At exactly 500 ms nothing comes yet; one
    // more millisecond, 501 in all, brings the event.
    Frame(50, 50);
    Advance(500);
    Frame(50, 50);
    EXPECT_EQ(Count(log, "a:HoverStill"), 0);
    Advance(1);
    Frame(50, 50);
    EXPECT_EQ(Count(log, "a:HoverStill"), 1);
    // Resting on does not repeat the event, however long it lasts. A move of one pixel arms it
    // again, and a further 501 ms gives the second.
    Advance(2000);
    Frame(50, 50);
    EXPECT_EQ(Count(log, "a:HoverStill"), 1);
    Frame(51, 50);
    Advance(501);
    Frame(51, 50);
    EXPECT_EQ(Count(log, "a:HoverStill"), 2);
}

// Stands outside the fixture because it needs a root that has not yet seen any pointer movement.
TEST(ComponentManagerStartTest, NoHoverStillBeforeThePointerFirstMoves) {
    platform::ManualClock clock;
    platform::ScopedClock guard(clock);
    // The tick rate has to be that of the manual clock, or AdvanceMs would not amount to the same
    // number of milliseconds for code that measures in ticks.
    core::SetTicksPerSecond(clock.cyclesPerSecond());
    core::SampleCurrentTick();
    std::unique_ptr<client::ComponentManager> manager = client::MakeComponentManager(640, 480);
    ASSERT_NE(manager, nullptr);
    // While one root exists a second request gives null and leaves the first in place, as the
    // calls below through GetComponentManager rely on.
    EXPECT_EQ(client::MakeComponentManager(640, 480), nullptr);
    EventLog log;
    ProbeWidget widget("w", log);
    widget.SetSize(640, 480);
    client::GetComponentManager()->AddChild(&widget);
    // Two seconds are far beyond the half second of rest, and the widget covers the whole screen,
    // so only the missing first move can hold the event back.
    clock.AdvanceMs(2000);
    core::SampleCurrentTick();
    client::GetComponentManager()->UpdateInput(0, 0, false, false, false, 0);
    EXPECT_EQ(Count(log, "w:HoverStill"), 0);
    // Destroying the root also clears the global pointer. It goes before the widget, which is a
    // local declared later and would otherwise be destroyed first.
    manager.reset();
    EXPECT_EQ(client::GetComponentManager(), nullptr);
}

// The root belongs to the toolkit that made it: it goes with the toolkit even
// when the display that asked for it never tears down.
TEST(ComponentManagerOwnerTest, TheToolkitThatMadeTheRootTakesItAlong) {
    // Lives outside the inner block so that it outlives the toolkit. The root does not own its
    // children: when it goes, it must clear their parent pointer and leave them alive.
    client::Widget child;
    {
        client::UiToolkit toolkit;
        ASSERT_TRUE(toolkit.CreateComponentManager(640, 480));
        client::GetComponentManager()->AddChild(&child);
        client::GetComponentManager()->SetFocus(&child);
    }
    EXPECT_EQ(client::GetComponentManager(), nullptr);
    EXPECT_EQ(child.GetParent(), nullptr);
}

// The program may end with the root still up: nothing dies at exit calling
// back into a root that is already half gone.
TEST(ComponentManagerOwnerDeathTest, TheProgramEndsWithTheRootStillUp) {
    // In this style the child process starts the test program afresh and runs just this test,
    // instead of carrying on from a fork of the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto toolkit = std::make_unique<client::UiToolkit>();
            if (toolkit->CreateComponentManager(640, 480)) {
                // std::exit destroys static objects but does not unwind the stack, so the
                // toolkit's destructor does not run and the root is still up during exit. Code 0
                // means that went through; code 2 means the root could not be made.
                std::exit(0);
            }
            std::exit(2);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ComponentManagerTest, CaptureTakesEveryEventAndStopsHoverTracking) {
    Frame(50, 50);
    manager->SetCapture(&a);
    log.clear();
    // The pointer is now over b, yet a receives the whole frame in this exact order, and b is not
    // even entered.
    Frame(250, 50, true);
    EXPECT_EQ(log, (EventLog{"a:Over", "a:Moved", "a:LeftDown", "a:Wheel"}));
    EXPECT_EQ(Count(log, "b:Enter"), 0);
    // The capture ends although b is not the widget that holds it.
    manager->ReleaseCapture(&b);
    EXPECT_EQ(manager->GetCapture(), nullptr);
}

// The second call on a gives another gain without a loss before it. The move to b, and then to
// nothing, each take one loss from the widget that had the focus.
TEST_F(ComponentManagerTest, SettingTheSameFocusAgainRepeatsOnlyTheGain) {
    manager->SetFocus(&a);
    manager->SetFocus(&a);
    manager->SetFocus(&b);
    manager->SetFocus(nullptr);
    EXPECT_EQ(log,
              (EventLog{"a:FocusGained", "a:FocusGained", "a:FocusLost", "b:FocusGained", "b:FocusLost"}));
}

TEST_F(ComponentManagerTest, TabActivatesTheTabStartWithoutTakingTheKey) {
    // With no focus set, Tab goes to the root's own next widget: that one is activated, but the
    // key is reported as not taken.
    manager->SetNextInTabOrder(&b);
    EXPECT_FALSE(manager->KeyChar(u'\t'));
    EXPECT_EQ(Count(log, "b:Activate"), 1);

    // With the focus on a, Tab follows a's own link instead: the focus moves to b, the key counts
    // as taken, and b is not activated.
    a.SetNextInTabOrder(&b);
    manager->SetFocus(&a);
    log.clear();
    EXPECT_TRUE(manager->KeyChar(u'\t'));
    EXPECT_EQ(manager->GetFocus(), &b);
    EXPECT_EQ(Count(log, "b:Activate"), 0);
}

TEST_F(ComponentManagerTest, HotKeysAnswerLowerCaseLettersNotTakenByTheFocus) {
    manager->RegisterHotKey('a', &b);
    // Hot keys compare the character as typed, so the capital does not find the entry registered
    // for the small letter.
    EXPECT_FALSE(manager->KeyChar(u'A'));
    EXPECT_TRUE(manager->KeyChar(u'a'));
    EXPECT_EQ(Count(log, "b:Activate"), 1);

    // A focused widget that takes characters comes before the hot keys, so b's count stays at 1.
    a.takeChars = true;
    manager->SetFocus(&a);
    EXPECT_TRUE(manager->KeyChar(u'a'));
    EXPECT_EQ(Count(log, "b:Activate"), 1);

    // A digit is not accepted as a hot key, and the registration leaves no entry.
    manager->RegisterHotKey('1', &b);
    EXPECT_EQ(manager->GetHotKey('1'), nullptr);
    // Unregistering works only for the widget that holds the key: a cannot remove b's entry.
    manager->UnregisterHotKey('a', &a);
    EXPECT_EQ(manager->GetHotKey('a'), &b);
    manager->UnregisterHotKey('a', &b);
    EXPECT_EQ(manager->GetHotKey('a'), nullptr);
}

// Runs six changes against a focused button inside a window. The four that hide or remove the
// button or its window must cost it the focus with exactly one FocusLost; the other two must leave
// it alone.
TEST_F(ComponentManagerTest, AHiddenOrRemovedWidgetGivesUpTheFocus) {
    enum class Change { HideIt, HideItsContainer, RemoveIt, RemoveItsContainer, HideASibling, ShowIt };
    const struct {
        const char* name;
        Change change;
        bool keeps;
    } cases[] = {
        {"hidden", Change::HideIt, false},
        {"its window hidden", Change::HideItsContainer, false},
        {"removed", Change::RemoveIt, false},
        {"its window removed", Change::RemoveItsContainer, false},
        {"another hidden", Change::HideASibling, true},
        {"shown again", Change::ShowIt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so that a hidden or removed widget does not carry over into
        // the next.
        ProbeContainer window{"window", log};
        ProbeWidget button{"button", log};
        ProbeWidget other{"other", log};
        Place(window, 400, 400, 100, 100);
        window.AddChild(&button);
        window.AddChild(&other);
        manager->SetFocus(&button);
        // Drops the entries made by setting the focus, so the counts below belong to this case
        // alone.
        log.clear();
        switch (c.change) {
            case Change::HideIt:
                button.SetVisible(false);
                break;
            case Change::HideItsContainer:
                window.SetVisible(false);
                break;
            case Change::RemoveIt:
                window.RemoveChild(&button);
                break;
            case Change::RemoveItsContainer:
                manager->RemoveChild(&window);
                break;
            case Change::HideASibling:
                other.SetVisible(false);
                break;
            case Change::ShowIt:
                button.SetVisible(true);
                break;
        }
        EXPECT_EQ(manager->GetFocus() == &button, c.keeps);
        EXPECT_EQ(Count(log, "button:FocusLost"), c.keeps ? 0 : 1);
        // Keys then reach the hot keys, not the hidden widget.
        if (!c.keeps) {
            manager->RegisterHotKey('d', &b);
            EXPECT_TRUE(manager->KeyChar(u'd'));
            EXPECT_EQ(Count(log, "b:Activate"), 1);
            manager->UnregisterHotKey('d', &b);
        }
        // In the case that already removed the window this is a second removal, which must do no
        // harm.
        manager->RemoveChild(&window);
    }
}

TEST_F(ComponentManagerTest, QueuedWidgetsRiseAfterTheUpdateTheFirstOnTop) {
    ProbeWidget c("c", log);
    ProbeWidget unparented("loose", log);
    manager->AddChild(&c);
    // The children start as a, b, c, the last being on top. Queued as a, loose, b, they end as c,
    // b, a: the first one queued comes out highest, and the widget without a parent is passed
    // over.
    manager->QueueBringToFront(&a);
    manager->QueueBringToFront(&unparented);
    manager->QueueBringToFront(&b);
    // Queueing changes nothing by itself; the order moves with the next frame.
    EXPECT_EQ(manager->GetChildren().back(), &c);
    Frame(500, 500);
    const auto& children = manager->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], &c);
    EXPECT_EQ(children[1], &b);
    EXPECT_EQ(children[2], &a);
}

TEST_F(ComponentManagerTest, ToolTipStaysOnScreenAndPicksItsFont) {
    // The tip would run past the right edge from x 1020, so it is pushed left until it ends at
    // 1024. Its bottom edge sits at the given y of 300.
    manager->ShowToolTip(u"abcdef", 1020, 300);
    const client::ToolTip* tip = manager->GetToolTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->GetWidth(), 6 * renderer.CharWidth(0) + 8);
    EXPECT_EQ(tip->GetHeight(), renderer.FontHeight(0) + 2);
    EXPECT_EQ(tip->GetOffsetX() + tip->GetWidth(), 1024);
    EXPECT_EQ(tip->GetOffsetY(), 300 - tip->GetHeight());
    EXPECT_EQ(manager->GetChildren().back(), tip);
    // The tip is a child of the root but is left out of hit testing, so it cannot take the pointer
    // from the widget beneath it.
    EXPECT_FALSE(manager->ChildAt(tip->GetOffsetX() + 1, tip->GetOffsetY() + 1) == tip);

    // The Chinese character moves the tip to font 4. Above y 5 there is no room for it, so its top
    // is held at 0. The children stay at three, a, b and one tip, because a new text does not add
    // another.
    manager->ShowToolTip(u"\u4e2d", 10, 5);
    tip = manager->GetToolTip();
    EXPECT_EQ(tip->GetFont(), 4);
    EXPECT_EQ(tip->GetOffsetY(), 0);
    EXPECT_EQ(std::count(manager->GetChildren().begin(), manager->GetChildren().end(), tip), 1);
    EXPECT_EQ(manager->GetChildren().size(), 3u);

    Draw();
    const auto texts = renderer.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"\u4e2d");
    EXPECT_EQ(texts[0].font, 4);
    EXPECT_EQ(texts[0].x0, tip->GetAbsoluteX() + 4);
    EXPECT_EQ(texts[0].colour, client::ToolTip::kTextColour);
    EXPECT_TRUE(texts[0].flushFirst);
}

TEST_F(ComponentManagerTest, SoundsAreClampedAndNeedACallback) {
    float pan = 0.0f;
    float volume = 0.0f;
    manager->SetSoundCallback(
        [&](std::int32_t, float p, float v, void*) {
            pan = p;
            volume = v;
            return true;
        },
        nullptr);
    // Pan is held to the range from -1 and volume to at most 1 before the callback sees them.
    // Without a callback nothing plays and the call returns false.
    EXPECT_TRUE(manager->PlaySound(0, -3.0f, 7.0f));
    EXPECT_EQ(pan, -1.0f);
    EXPECT_EQ(volume, 1.0f);
    manager->SetSoundCallback(nullptr, nullptr);
    EXPECT_FALSE(manager->PlaySound(0, 0.0f, 1.0f));
}

// Fills the places where the root keeps a pointer to a widget, then destroys the widget and
// expects each of them to be empty.
TEST_F(ComponentManagerTest, DestroyedWidgetLeavesNoReferenceBehind) {
    auto doomed = std::make_unique<ProbeWidget>("doomed", log);
    ProbeWidget* raw = doomed.get();
    Place(*raw, 400, 400, 50, 50);
    Frame(420, 420);
    Frame(420, 420, true);
    Frame(420, 420, false, true);
    raw->SetToolTipText("tip");
    // Called directly to bring up the tip without waiting out the rest period.
    raw->OnHoverStill(MouseEvent{420, 420, 0});
    manager->SetFocus(raw);
    manager->SetCapture(raw);
    manager->RegisterHotKey('d', raw);
    manager->QueueBringToFront(raw);
    manager->SetNextInTabOrder(raw);
    ASSERT_EQ(manager->GetHoveredChild(), raw);
    ASSERT_NE(manager->GetToolTip(), nullptr);

    doomed.reset();
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(manager->GetPressed(), nullptr);
    EXPECT_EQ(manager->GetReleased(), nullptr);
    EXPECT_EQ(manager->GetHotKey('d'), nullptr);
    EXPECT_EQ(manager->GetNextInTabOrder(), nullptr);
    EXPECT_EQ(manager->GetHoveredChild(), nullptr);
    EXPECT_EQ(manager->GetToolTip(), nullptr);
    // Nothing of it is used again (the sanitizer watches).
    Frame(421, 421, false, false);
    EXPECT_FALSE(manager->KeyChar(u'd'));
    EXPECT_FALSE(manager->KeyChar(u'\t'));
}

// Destroys itself when its button is released while it holds the capture.
class SelfDestroying : public ProbeWidget {
public:
    using ProbeWidget::ProbeWidget;
    // The base call comes first because it still needs the object. The reset destroys this very
    // object, so nothing after it may touch a member; returning a constant is all that is left.
    bool OnLeftButtonUp(MouseEvent event) override {
        ProbeWidget::OnLeftButtonUp(event);
        owner.reset();
        return true;
    }
    // The widget owns itself through this pointer until the reset. unique_ptr stores null before
    // it deletes, so the member's own destructor finds nothing to delete again.
    std::unique_ptr<SelfDestroying> owner;
};

TEST_F(ComponentManagerTest, CapturedWidgetDestroyedMidUpdateGetsNoFurtherEvents) {
    auto doomed = std::make_unique<SelfDestroying>("doomed", log);
    SelfDestroying* raw = doomed.get();
    raw->owner = std::move(doomed);
    Place(*raw, 400, 400, 50, 50);
    Frame(420, 420, true);
    manager->SetCapture(raw);
    // The release goes to the captured widget, which is gone when its handler returns. The manager
    // must notice that before it would send the click, and the frame still counts as handled.
    EXPECT_TRUE(Frame(420, 420, false));
    EXPECT_EQ(manager->GetCapture(), nullptr);
    EXPECT_EQ(Count(log, "doomed:LeftClick"), 0);
}

class PasteCopyCutTest : public ComponentManagerTest {
protected:
    platform::HeadlessClipboard clipboard;
    // Declared after the clipboard it refers to, so it is destroyed first.
    platform::ScopedClipboard clipboardGuard{clipboard};
};

TEST_F(PasteCopyCutTest, PasteTakesAtMost254CharactersAndJoinsLines) {
    client::TextField field;
    field.SetSize(2000, 20);
    manager->SetFocus(&field);
    // 300 characters are offered and 254 arrive.
    clipboard.SetTextW(std::u16string(300, u'x'));
    manager->Paste();
    EXPECT_EQ(field.GetText().size(), 254u);

    field.SetTextW(u"");
    // The carriage return, the line feed and the tab are dropped and not turned into spaces, so
    // the three words run together.
    clipboard.SetTextW(u"one\r\ntwo\tthree");
    manager->Paste();
    EXPECT_EQ(field.GetText(), u"onetwothree");
}

TEST_F(PasteCopyCutTest, PastedTextLongerThanTheFieldsLimitIsCut) {
    client::TextField field;
    field.SetSize(2000, 20);
    field.SetMaxLength(10);
    manager->SetFocus(&field);
    // Sixteen characters meet a limit of ten: the first ten stay, and the caret ends behind the
    // last of them.
    clipboard.SetTextW(u"0123456789ABCDEF");
    manager->Paste();
    EXPECT_EQ(field.GetText(), u"0123456789");
    EXPECT_EQ(field.GetCaretPosition(), 10);
}

// Gives up the focus after the first character it takes.
class FocusDropper : public ProbeWidget {
public:
    using ProbeWidget::ProbeWidget;
    // Records the character before giving up the focus, so the log shows what arrived up to that
    // point.
    bool OnChar(char16_t character) override {
        ProbeWidget::OnChar(character);
        client::GetComponentManager()->SetFocus(nullptr);
        return true;
    }
};

TEST_F(PasteCopyCutTest, PasteStopsWhenTheFocusGoesAndNeedsAText) {
    FocusDropper dropper("dropper", log);
    manager->SetFocus(&dropper);
    // Paste hands over one character at a time and looks at the focus again between them, so x
    // arrives, and y and z do not.
    clipboard.SetTextW(u"xyz");
    manager->Paste();
    EXPECT_EQ(Count(log, "dropper:Char"), 1);
    EXPECT_EQ(dropper.lastChar, u'x');

    // The first paste took the focus away, so it is set again; otherwise the zero below would not
    // be due to the clipboard.
    manager->SetFocus(&dropper);
    clipboard.SetUnavailable(true);
    log.clear();
    manager->Paste();
    EXPECT_EQ(Count(log, "dropper:Char"), 0);
}

TEST_F(PasteCopyCutTest, CopyAndCutPutTheFocusedTextOnTheClipboard) {
    client::TextField field;
    field.SetSize(200, 20);
    field.SetTextW(u"secret");
    clipboard.SetTextW(u"before");
    // Without a focused widget there is nothing to copy, and the old text stays.
    manager->Copy();
    EXPECT_EQ(clipboard.GetTextW(), u"before");

    manager->SetFocus(&field);
    manager->Copy();
    EXPECT_EQ(clipboard.GetTextW(), u"secret");
    field.SetTextW(u"moved");
    manager->Cut();
    EXPECT_EQ(clipboard.GetTextW(), u"moved");
    EXPECT_TRUE(field.GetText().empty());
    // An empty text leaves the clipboard alone.
    manager->Cut();
    EXPECT_EQ(clipboard.GetTextW(), u"moved");
}

}  // namespace
