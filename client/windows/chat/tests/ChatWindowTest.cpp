// The chat window on the recording renderer: tabs, flashing, the input row
// and its hints, the alert and the wide input.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/TextField.h"
#include "client/ui/ToolTip.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/windows/chat/ChatPane.h"
#include "client/windows/chat/ChatPlayerPanel.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/tests/ChatTestSupport.h"

namespace client {
namespace {

constexpr AgentId kNoObject{0, -1};

// Runs without a world, so host.theatre stays null in these tests.
class ChatWindowTest : public chattest::ChatUiTest {
protected:
    ChatWindowTest() : window(std::make_unique<ChatWindow>(&host, host.ownPlayer)) {
        window->SetVerticalAnchor(kAnchorFar);
        // The width of 930 is the base of the layout numbers that the tests below expect.
        Place(*window, 0, 0, 930, 159);
    }
    ~ChatWindowTest() override {
        // Detached from the manager first, so that the manager keeps no pointer to a destroyed
        // window, and destroyed while the base's settings and texts still exist.
        manager->RemoveChild(window.get());
        window.reset();
    }

    // The last argument decides the conversation: positive channels are player ids, negative ones
    // are special channels such as -2 and -5.
    void Talk(std::int32_t channel, std::u16string_view text = u"hello") {
        window->AddConversationLine(text, 0, kNoObject, -1, channel);
    }
    // Tabs stand in the order in which their channels first spoke. A missing index throws instead
    // of reading past the end.
    ChatTabButton& Tab(std::size_t index) const { return *window->ConversationTabs().at(index); }
    // A click on a checked tab: the box unchecks itself, then tells the window.
    void Select(ChatTab& box) {
        // For tabs, too, 0 is the selected state and 1 the released one.
        box.SetChecked(0);
        window->OnUnchecked(&box);
    }

    std::unique_ptr<ChatWindow> window;
};

TEST_F(ChatWindowTest, EachNewChannelGetsATabUpToThirtyTwo) {
    // Channels 100 to 132 are 33, one more than there are tabs. The last gets no tab, yet its line
    // is kept.
    for (std::int32_t channel = 100; channel < 133; ++channel) {
        Talk(channel);
    }
    EXPECT_EQ(window->ConversationTabs().size(), ChatWindow::kMaxConversationTabs);
    EXPECT_EQ(window->Pane().Lines().size(), 33u);
    EXPECT_EQ(window->Pane().GetContentHeight(), 33 * 10);  // the 33rd shows under the all tab
    const auto& slots = window->PlayerPanel().Partners().Slots();
    // Channel 132, the one without a tab, is still recorded as a partner; the partner table does
    // not depend on the tabs.
    EXPECT_NE(std::find_if(slots.begin(), slots.end(), [](const auto& s) { return s.playerId == 132; }),
              slots.end());
    Talk(100);  // a known channel adds nothing
    EXPECT_EQ(window->ConversationTabs().size(), ChatWindow::kMaxConversationTabs);
}

TEST_F(ChatWindowTest, TabCaptionsNameTheChannel) {
    Talk(12);
    Talk(-5);
    Talk(-2);
    // Player 99 is not among the host's names, so the caption falls back to "Unknown player" after
    // the number.
    Talk(99);
    EXPECT_EQ(Tab(0).GetCaptionTextW(), u"12: Ann");
    EXPECT_EQ(Tab(0).GetToolTipText(), u"12: Ann");
    EXPECT_EQ(Tab(1).GetCaptionTextW(), u"Third Party Apps");
    EXPECT_EQ(Tab(1).GetToolTipText(), u"Messages from third party applications");
    EXPECT_EQ(Tab(2).GetCaptionTextW(), UiTextW(1321));
    EXPECT_EQ(Tab(2).GetToolTipText(), UiTextW(1324));
    EXPECT_EQ(Tab(3).GetCaptionTextW(), u"99: Unknown player");
}

TEST_F(ChatWindowTest, SelectingATabFiltersAndSetsTheTarget) {
    Talk(12);
    Talk(-5);
    // The pane now holds three lines of 10 pixels each: one for channel 12, one for -5 and one
    // that belongs to category 1. The heights below count how many of them the selected tab lets
    // through.
    window->AddLine(u"system", kNoObject, -1, 3);
    Select(Tab(1));
    EXPECT_TRUE(window->TargetField().GetText().empty());  // negative ids never become targets
    EXPECT_EQ(window->Pane().GetContentHeight(), 10);
    // Selecting one tab releases the one before it. A released tab is enabled so that it can be
    // clicked, while the selected one is disabled.
    EXPECT_EQ(window->AllTab().IsChecked(), 1);
    EXPECT_TRUE(window->AllTab().IsTabEnabled());
    EXPECT_FALSE(Tab(1).IsTabEnabled());
    Select(Tab(0));
    EXPECT_EQ(window->TargetField().GetText(), u"12");
    EXPECT_EQ(Tab(1).IsChecked(), 1);
    EXPECT_TRUE(Tab(1).IsTabEnabled());
    Select(window->CategoryTab(1));
    EXPECT_EQ(window->Pane().GetContentHeight(), 10);
    EXPECT_EQ(Tab(0).IsChecked(), 1);
    Select(window->AllTab());
    // All three lines are back, as selecting a tab only filters the pane and removes nothing.
    EXPECT_EQ(window->Pane().GetContentHeight(), 30);
    EXPECT_FALSE(window->AllTab().IsTabEnabled());
}

TEST_F(ChatWindowTest, TabsFlashForUnreadLines) {
    Talk(12);
    EXPECT_TRUE(Tab(0).IsFlashing());
    EXPECT_FALSE(window->AllTab().IsFlashing());  // player lines never flash the all tab
    // Selecting a tab counts as reading it and ends its flashing.
    Select(Tab(0));
    EXPECT_FALSE(Tab(0).IsFlashing());
    Talk(12);  // on the selected tab's channel
    EXPECT_FALSE(Tab(0).IsFlashing());

    // Category 0 has no tab of its own, so the all tab flashes in its place and the six category
    // tabs stay quiet.
    window->AddLine(u"nothing special", kNoObject, -1, 0);  // category 0
    EXPECT_TRUE(window->AllTab().IsFlashing());
    for (std::int32_t category = 1; category <= 6; ++category) {
        EXPECT_FALSE(window->CategoryTab(category).IsFlashing()) << category;
    }
    window->AddLine(u"trade", kNoObject, -1, 9);
    EXPECT_TRUE(window->CategoryTab(4).IsFlashing());
    // The second line comes 4 seconds after the first and restarts the count. At 8 seconds only 4
    // have passed since it, so the tab still flashes; another 1.5 make 5.5, past the limit of 5.
    Advance(4000);
    window->AddLine(u"again", kNoObject, -1, 0);
    Advance(4000);
    Draw();
    EXPECT_TRUE(window->AllTab().IsFlashing());  // 5 seconds from the last data line
    Advance(1500);
    Draw();
    EXPECT_FALSE(window->AllTab().IsFlashing());
}

// A conversation tab's caption reads on each look of its tab in the shipped
// skin: ready, ready under the pointer and selected.
TEST_F(ChatWindowTest, TabCaptionsReadOnEveryLookOfTheirTab) {
    Talk(12);
    ChatTabButton& tab = Tab(0);
    uitest::ShippedSkins skins;
    // Draws a frame, takes the colour in which the caption was last drawn and the tab's visible
    // frame, and returns the worst contrast between that colour and the frame's centre piece. If
    // either is missing it reports a failure and returns 0, which also fails the caller's check.
    const auto contrast = [&](const char* look) {
        Draw();
        const std::u16string caption = ChatTabCaption(tab.GetChannel(), &host);
        std::optional<std::uint32_t> colour;
        for (const auto& call : renderer.Texts()) {
            if (call.text == caption) {
                colour = call.colour;
            }
        }
        for (const Widget* child : tab.GetChildren()) {
            const auto* frame = dynamic_cast<const NinePieceFrame*>(child);
            if (frame != nullptr && frame->IsVisible() && colour) {
                const NinePieceFrame::Piece& centre = frame->GetPiece(8);
                return skins.WorstContrast({renderer.PathOf(centre.texture), centre.x0, centre.y0,
                                            centre.Width(), centre.Height(), look, false},
                                           centre.colour, *colour);
            }
        }
        ADD_FAILURE() << look << ": no caption over a look";
        return 0.0;
    };
    EXPECT_GE(contrast("ready"), 4.5);
    // Puts the pointer inside the tab, so that the next draw shows the look under the pointer.
    Frame(tab.GetAbsoluteX() + 20, tab.GetAbsoluteY() + 5);
    EXPECT_GE(contrast("ready under the pointer"), 4.5);
    Select(tab);
    // Moves the pointer off the tab, or the selected look would be mixed with the one under the
    // pointer.
    Frame(0, 0);
    EXPECT_GE(contrast("selected"), 4.5);

    // Gathers the picture cuts of the widgets and of the last drawn frame; the skin check must
    // find no fault in any of them.
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*window, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

TEST_F(ChatWindowTest, TheCloseButtonClosesTheSelectedConversationOnly) {
    Talk(12);
    Talk(30);
    // With a category selected the close button has no conversation to close, so both tabs stay.
    Select(window->CategoryTab(2));
    window->OnButtonClicked(&window->CloseButton());
    EXPECT_EQ(window->ConversationTabs().size(), 2u);
    EXPECT_EQ(window->AllTab().IsChecked(), 0);
    EXPECT_FALSE(window->AllTab().IsTabEnabled());
    EXPECT_EQ(window->CategoryTab(2).IsChecked(), 0);
    EXPECT_FALSE(window->CategoryTab(2).IsTabEnabled());

    Select(Tab(1));
    window->OnButtonClicked(&window->CloseButton());
    ASSERT_EQ(window->ConversationTabs().size(), 1u);
    EXPECT_EQ(Tab(0).GetChannel(), 12);
    // Closing channel 30 removes its tab but not its line: the pane shows both lines, 2 * 10
    // pixels.
    EXPECT_EQ(window->Pane().GetContentHeight(), 20);
}

TEST_F(ChatWindowTest, TabsAreAtMost100WideAndShareTheRoomWhenMany) {
    Talk(12);
    EXPECT_EQ(Tab(0).GetWidth(), 100);
    EXPECT_EQ(Tab(0).GetOffsetX(), 237);
    // Twenty more channels make 21 tabs, too many for 100 pixels each.
    for (std::int32_t channel = 100; channel < 120; ++channel) {
        Talk(channel);
    }
    // The frame is the window less the panel: 930 - 170; the row has 760 - 248 pixels.
    const float step = (760.0f - 248.0f) / 21.0f;
    // 512 / 21 is about 24.38, so the second tab starts at 261.38, cut to 261. Whole-pixel widths
    // can then only be 24 or 25.
    EXPECT_EQ(Tab(1).GetOffsetX(), static_cast<std::int32_t>(237 + step));
    for (const auto& tab : window->ConversationTabs()) {
        EXPECT_LE(tab->GetWidth(), 25);
        EXPECT_GE(tab->GetWidth(), 24);
    }
}

TEST_F(ChatWindowTest, EnterSendsTheLineAndARefusedLineStays) {
    window->TargetField().SetText("12");
    window->MessageField().SetText("hi there");
    // A refused line must stay in the field so that the player does not lose the text; only an
    // accepted one empties it.
    host.acceptInput = false;
    window->OnEnter(&window->MessageField());
    EXPECT_EQ(host.calls.back(), "send 12 hi there");
    EXPECT_EQ(window->MessageField().GetText(), u"hi there");
    host.acceptInput = true;
    // An empty target field is sent as player -1.
    window->TargetField().SetText("");
    window->OnEnter(&window->MessageField());
    EXPECT_EQ(host.calls.back(), "send -1 hi there");
    EXPECT_TRUE(window->MessageField().GetText().empty());
    // The accepted send has just emptied the field, so this Enter has nothing to send and only
    // gives up the focus.
    window->FocusInput();
    window->OnEnter(&window->MessageField());  // empty: the focus goes
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

TEST_F(ChatWindowTest, TheHintsFollowWhatIsTyped) {
    window->FocusInput();
    // A leading slash makes the text a command, with its own colour and the help text as hint.
    // Other text counts as a message, and the hint names its receiver.
    window->MessageField().SetText("/who");
    Draw();
    EXPECT_EQ(window->MessageField().GetDisplayText().GetColour(), 0xFFFFA800u);
    EXPECT_EQ(window->Hint().GetText(), UiTextW(1836));
    window->MessageField().SetText("hello");
    Draw();
    EXPECT_EQ(window->MessageField().GetDisplayText().GetColour(), 0xFF00C6FFu);
    EXPECT_TRUE(window->Hint().IsVisible());
    EXPECT_EQ(window->Hint().GetText(), u"Message to Unknown player");  // no target: player -1
    window->TargetField().SetText("12");
    Draw();
    EXPECT_EQ(window->Hint().GetText(), u"Message to Ann");
    // The hint belongs to typing: without the focus it goes, although the text and the target are
    // still there.
    manager->SetFocus(nullptr);
    Draw();
    EXPECT_FALSE(window->Hint().IsVisible());
}

// The hint sits after the typed text while it fits beside it in the field;
// after a long line it gives way rather than run past the window.
TEST_F(ChatWindowTest, TheTargetHintStaysInsideTheMessageField) {
    window->FocusInput();
    window->TargetField().SetText("12");
    // The window's own offset is added because the field's offset is relative to the window, while
    // the hint's is not.
    const std::int32_t fieldRight =
        window->GetOffsetX() + window->MessageField().GetOffsetX() + window->MessageField().GetWidth();
    for (const std::size_t length : {5u, 40u, 80u, 120u, 250u}) {
        SCOPED_TRACE(length);
        window->MessageField().SetText(std::string(length, 'w'));
        Draw();
        const client::ToolTip& hint = window->Hint();
        // A hidden hint is allowed for long lines, so only a visible one is measured. The check at
        // length 5 keeps the test from passing with a hint that never shows.
        if (hint.IsVisible()) {
            EXPECT_LE(hint.GetOffsetX() + hint.GetWidth(), fieldRight);
        }
        if (length == 5u) {
            EXPECT_TRUE(hint.IsVisible());
        }
    }
}

TEST_F(ChatWindowTest, TheCommandHintBlinks) {
    window->FocusInput();
    window->MessageField().SetText("/");
    bool shown = false;
    bool hidden = false;
    // Twenty steps of 100 milliseconds cover 2 seconds. Each step sets one of the two flags, as
    // the conditional picks the variable to assign to, and a blinking hint must have set both by
    // the end.
    for (int i = 0; i < 20; ++i) {
        Advance(100);
        Draw();
        (window->Hint().IsVisible() ? shown : hidden) = true;
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hidden);
}

TEST_F(ChatWindowTest, TheFirstNonAnsiCharacterSwitchesTheInputRowForGood) {
    EXPECT_FALSE(window->IsWideInput());
    // The same event from the target field changes nothing; only the message field can switch the
    // row.
    window->OnNonAnsiChar(&window->TargetField());
    EXPECT_FALSE(window->IsWideInput());
    window->OnNonAnsiChar(&window->MessageField());
    EXPECT_TRUE(window->IsWideInput());
    EXPECT_EQ(window->MessageField().GetDisplayText().GetFont(), 4);
    // Emptying the field does not switch the row back, and a second event leaves it wide.
    window->MessageField().SetText("");
    window->OnNonAnsiChar(&window->MessageField());
    EXPECT_TRUE(window->IsWideInput());
}

TEST_F(ChatWindowTest, TheAllTabTurnsRedAboveAnAlertOfTwo) {
    // The limit itself does not count as an alert: 2.0 gives grey and no flashing, 2.1 gives red
    // and flashing.
    window->SetAlertLevel(2.0f);
    EXPECT_EQ(window->AlertImage()->GetColour(), 0xFFD0D0D0u);
    EXPECT_FALSE(window->AllTab().IsFlashing());
    window->SetAlertLevel(2.1f);
    EXPECT_EQ(window->AlertImage()->GetColour(), 0xFFFF0000u);
    EXPECT_TRUE(window->AllTab().IsFlashing());
    // Falling back below the limit ends the flashing at once and turns the image white, not the
    // grey seen at 2.0.
    window->SetAlertLevel(1.5f);
    EXPECT_EQ(window->AlertImage()->GetColour(), 0xFFFFFFFFu);
    EXPECT_FALSE(window->AllTab().IsFlashing());
}

TEST_F(ChatWindowTest, InactiveTheWindowHidesAndLetsGoOfItsKeys) {
    EXPECT_EQ(manager->GetHotKey('t'), &window->TargetField());
    EXPECT_EQ(manager->GetNextInTabOrder(), &window->TargetField());
    // The focus is taken first so that the check after SetActive(false) shows it being released.
    window->FocusInput();
    window->SetActive(false);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(manager->GetHotKey('t'), nullptr);
    EXPECT_EQ(manager->GetHotKey('m'), nullptr);
    EXPECT_EQ(manager->GetNextInTabOrder(), nullptr);
    EXPECT_EQ(manager->GetFocus(), nullptr);
    // Activating the window again registers the hot keys and the start of the tab order anew.
    window->SetActive(true);
    EXPECT_EQ(manager->GetHotKey('m'), &window->MessageField());
    EXPECT_EQ(manager->GetNextInTabOrder(), &window->TargetField());
}

TEST_F(ChatWindowTest, TabStartsAtTheTargetAndAlternatesWithTheMessage) {
    // Nothing has the focus yet, so the first Tab goes to the field the window registered as next
    // in the tab order; after that the two fields form a ring.
    manager->KeyChar(u'\t');
    EXPECT_EQ(manager->GetFocus(), &window->TargetField());
    manager->KeyChar(u'\t');
    EXPECT_EQ(manager->GetFocus(), &window->MessageField());
    manager->KeyChar(u'\t');
    EXPECT_EQ(manager->GetFocus(), &window->TargetField());
}

TEST_F(ChatWindowTest, TheLayoutLeavesThePanelItsWidth) {
    // The fresh settings folder holds no stored width, so the panel has its default of 170. The
    // pane starts 11 pixels right of it and is 930 - 170 - 46 = 714 wide, and the scroll bar
    // follows 7 pixels behind the pane at 902.
    EXPECT_EQ(window->PlayerPanel().GetWidth(), 170);
    EXPECT_EQ(window->Pane().GetOffsetX(), 181);
    EXPECT_EQ(window->Pane().GetWidth(), 930 - 170 - 46);
    EXPECT_EQ(window->GetScrollBar().GetOffsetX(), 181 + 930 - 170 - 46 + 7);
    // A negative id leaves the target field empty, as those are channels and not players one can
    // write to.
    window->SetTargetPlayer(-3);
    EXPECT_TRUE(window->TargetField().GetText().empty());
    window->SetTargetPlayer(44);
    EXPECT_EQ(window->TargetField().GetText(), u"44");
}

}  // namespace
}  // namespace client
