/*
 * Drives a text field with keys, characters and clicks, mostly through the component manager, and
 * checks its text, caret, focus, frames, listener events, sounds and drawn calls. The manager
 * passes keyboard input to whatever holds the focus, so the fixture focuses the field before a
 * test types. Some tests call the field directly where the return value matters or where no focus
 * is wanted. The last test puts a field inside a prompt box and checks the focus and the typing
 * limits there.
 */
#include "client/ui/TextField.h"

#include <gtest/gtest.h>

#include <memory>

#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"
#include "platform/window/HeadlessClipboard.h"
#include "platform/window/WindowMessages.h"

namespace {

using client::TextField;

// Notes each callback as a word in call order, so a test can compare the whole sequence and also
// see that nothing else was reported.
class FieldListener : public client::TextFieldListener {
public:
    void OnEnter(TextField*) override { events.push_back("enter"); }
    void OnFocusGained(TextField*) override { events.push_back("gained"); }
    void OnFocusLost(TextField*) override { events.push_back("lost"); }
    void OnNonAnsiChar(TextField*) override { events.push_back("nonansi"); }
    std::vector<std::string> events;
};

// A one-line field 200 x 14 at (100, 100), focused, its text at (6, 0).
class TextFieldTest : public uitest::UiTest {
protected:
    TextFieldTest() {
        auto frame = std::make_unique<client::NinePieceFrame>();
        auto focusFrame = std::make_unique<client::NinePieceFrame>();
        // The raw pointers are taken before the moves below, because the unique_ptrs are empty
        // afterwards.
        normalFrame = frame.get();
        focusedFrame = focusFrame.get();
        field.SetFrame(std::move(frame));
        field.SetFocusFrame(std::move(focusFrame));
        field.SetTextPlacement(6, 0, 0, 0);
        field.SetTextColour(0xFF00C6FFu);
        field.AddListener(&listener);
        Place(field, 100, 100, 200, 14);
        manager->SetFocus(&field);
        // Focusing the field in the set-up may itself be reported. Clearing here lets tests
        // compare against only what they cause.
        listener.events.clear();
    }

    void Type(std::u16string_view text) {
        for (const char16_t character : text) {
            manager->KeyChar(character);
        }
    }

    TextField field;
    FieldListener listener;
    client::NinePieceFrame* normalFrame = nullptr;
    client::NinePieceFrame* focusedFrame = nullptr;
};

TEST_F(TextFieldTest, TypingInsertsAtTheCaretAndBackspaceRemoves) {
    Type(u"helo");
    // Home puts the caret at 0, so the next character goes in front and leaves the caret at 1.
    manager->KeyUp(platform::VK_HOME, false, false);
    Type(u">");
    EXPECT_EQ(field.GetText(), u">helo");
    EXPECT_EQ(field.GetCaretPosition(), 1);
    manager->KeyUp(platform::VK_END, false, false);
    // From the end of ">helo" the two backspaces leave ">he", and the "l" makes ">hel".
    Type(u"\b\bl");
    EXPECT_EQ(field.GetText(), u">hel");
    // The text starts at 6 and four characters of 6 pixels precede the caret, which gives 30.
    EXPECT_EQ(field.GetCaret().GetOffsetX(), 6 + 4 * 6);
    EXPECT_EQ(field.GetCaret().GetHeight(), 10);
}

struct RefusalCase {
    const char* name;
    bool numeric;
    bool ansiOnly;
    char16_t character;
    bool accepted;
};

class TextFieldModeTest : public TextFieldTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(TextFieldModeTest, ModesDecideWhatCanBeTyped) {
    const RefusalCase& c = GetParam();
    field.SetNumeric(c.numeric);
    field.SetAnsiOnly(c.ansiOnly);
    // OnChar returns true for refused characters too, so acceptance is read from the text length
    // instead.
    EXPECT_TRUE(field.OnChar(c.character));
    EXPECT_EQ(field.GetText().size(), c.accepted ? 1u : 0u);
}

// The bar is refused with ANSI-only on and the tilde even with it off. U+00E9 lies beyond 7-bit
// ASCII and still counts as ANSI. The last argument turns the case name into the test name, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Characters, TextFieldModeTest,
                         testing::Values(RefusalCase{"Letter", false, true, u'a', true},
                                         RefusalCase{"Bar", false, true, u'|', false},
                                         RefusalCase{"Tilde", false, false, u'~', false},
                                         RefusalCase{"ControlCharacter", false, true, char16_t{1}, false},
                                         RefusalCase{"WideRefusedByDefault", false, true, u'\u4e2d', false},
                                         RefusalCase{"WideWhenAllowed", false, false, u'\u4e2d', true},
                                         RefusalCase{"LatinOneIsAnsi", false, true, u'\u00e9', true},
                                         RefusalCase{"DigitWhenNumeric", true, true, u'7', true},
                                         RefusalCase{"LetterWhenNumeric", true, true, u'x', false}),
                         [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(TextFieldTest, NonAnsiCharacterIsReportedBeforeItIsInserted) {
    field.SetAnsiOnly(false);
    Type(u"\u4e2d");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"nonansi"}));
}

TEST_F(TextFieldTest, KeystrokePastTheMaximumLengthIsUndone) {
    EXPECT_EQ(TextField().GetMaxLength(), 64535);
    field.SetMaxLength(4);
    // The fifth character would make the length 5, so the text and the caret go back to what they
    // were before it.
    Type(u"abcde");
    EXPECT_EQ(field.GetText(), u"abcd");
    EXPECT_EQ(field.GetCaretPosition(), 4);
    manager->KeyUp(platform::VK_HOME, false, false);
    // In a full field an insertion at the front does not push out the last character, and the
    // caret stays at 0 instead of moving to 1.
    Type(u"x");
    EXPECT_EQ(field.GetText(), u"abcd");
    EXPECT_EQ(field.GetCaretPosition(), 0);
}

TEST_F(TextFieldTest, EnterInOneLineReportsAndSoundsEvenWithoutListeners) {
    Type(u"go\r");
    EXPECT_EQ(field.GetText(), u"go");
    EXPECT_EQ(listener.events, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{client::kSoundTextEnter}));

    // This field has no listener and was never given the focus. The line feed counts as Enter just
    // as the carriage return did, and brings the second sound.
    TextField bare;
    bare.SetSize(100, 14);
    bare.OnChar(u'\n');
    EXPECT_EQ(sounds.size(), 2u);
}

TEST_F(TextFieldTest, EnterInMultiLineAddsLinesUntilTheHeightIsFull) {
    field.SetMultiLine(true);
    // At 12 pixels a line, 36 pixels hold three lines. The fourth would need 48, so the last Enter
    // below changes nothing.
    field.SetSize(200, 36);
    Type(u"a\rb\rc");
    EXPECT_EQ(field.GetText(), u"a\nb\nc");
    Type(u"\r");
    EXPECT_EQ(field.GetText(), u"a\nb\nc");
    // In multi-line mode Enter edits the text and is not reported to listeners.
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(field.GetCaret().GetOffsetY(), 24 + 2);
}

TEST_F(TextFieldTest, TextOverTheHeightShrinksOnlyWhenBackInside) {
    field.SetMultiLine(true);
    field.SetSize(200, 24);
    // Setting text is not bound by the height: three lines need 36 pixels and the field has 24.
    // The limit is applied when a key is typed.
    field.SetTextW(u"a\nb\nc");
    EXPECT_EQ(field.GetDisplayText().GetLineCount(), 3);
    Type(u"\b");
    // "a\nb\n" is still three lines: undone.
    EXPECT_EQ(field.GetText(), u"a\nb\nc");
    field.SetTextW(u"a\nbc");
    // Without the "c" the text still has two lines, 24 pixels in a field of 12, so this backspace
    // is undone as well.
    field.SetSize(200, 12);
    Type(u"\b");
    EXPECT_EQ(field.GetText(), u"a\nbc");
}

TEST_F(TextFieldTest, ReplaceOnTypeEmptiesOnTheFirstQualifyingKeystroke) {
    field.SetTextW(u"old");
    field.SetReplaceOnType(true);
    EXPECT_TRUE(field.IsReplaceOnType());
    // The bar can never be typed, so it neither empties the field nor ends the replace state.
    Type(u"|");
    EXPECT_EQ(field.GetText(), u"old");
    EXPECT_TRUE(field.IsReplaceOnType());
    // A refused wide character still empties the highlighted field.
    Type(u"\u4e2d");
    EXPECT_EQ(field.GetText(), u"");
    EXPECT_FALSE(field.IsReplaceOnType());

    field.SetTextW(u"old");
    field.SetReplaceOnType(true);
    Type(u"n");
    EXPECT_EQ(field.GetText(), u"n");

    // With no text there is nothing to highlight, so the request leaves the state off.
    field.SetTextW(u"");
    field.SetReplaceOnType(true);
    EXPECT_FALSE(field.IsReplaceOnType());
}

TEST_F(TextFieldTest, NumericReplaceKeepsTheTextForALetterOrBackspace) {
    field.SetNumeric(true);
    field.SetTextW(u"42");
    field.SetReplaceOnType(true);
    // The letter is refused without emptying the field, and the backspace removes just the "2".
    // The replace state outlives both, so the 7 below replaces the remaining "4".
    Type(u"x\b");
    EXPECT_EQ(field.GetText(), u"4");
    EXPECT_TRUE(field.IsReplaceOnType());
    Type(u"7");
    EXPECT_EQ(field.GetText(), u"7");
}

TEST_F(TextFieldTest, ModesEmptyTheTextAndSetTextIgnoresThem) {
    field.SetTextW(u"abc");
    field.SetNumeric(true);
    EXPECT_TRUE(field.GetText().empty());
    // The numeric mode filters typing, not SetText, so letters and even the bar and tilde get in.
    // The caret lands at the end, 3.
    field.SetText("a|~");
    EXPECT_EQ(field.GetText(), u"a|~");
    EXPECT_EQ(field.GetCaretPosition(), 3);
    field.SetPassword(true);
    EXPECT_TRUE(field.GetText().empty());
}

TEST_F(TextFieldTest, PasswordShowsStarsAndGivesNothingToCopyOrCut) {
    platform::HeadlessClipboard clipboard;
    platform::ScopedClipboard guard(clipboard);
    field.SetPassword(true);
    Type(u"pw");
    EXPECT_EQ(field.GetDisplayText().GetText(), u"**");
    EXPECT_EQ(field.GetText(), u"pw");
    manager->Copy();
    // Copying a password leaves the clipboard without text, not with an empty string or the stars.
    EXPECT_FALSE(clipboard.GetTextW().has_value());
    // Cutting returns nothing and, as the next check shows, also removes nothing.
    EXPECT_TRUE(field.CutText().empty());
    EXPECT_EQ(field.GetText(), u"pw");
}

TEST_F(TextFieldTest, DeleteKeys) {
    field.SetTextW(u"abc");
    manager->KeyUp(platform::VK_HOME, false, false);
    EXPECT_TRUE(manager->KeyUp(platform::VK_DELETE, false, false));
    EXPECT_EQ(field.GetText(), u"bc");
    // With the last flag set, Delete empties the whole field instead of removing one character,
    // and the call returns false.
    EXPECT_FALSE(manager->KeyUp(platform::VK_DELETE, false, true));
    EXPECT_TRUE(field.GetText().empty());
    field.SetTextW(u"xyz");
    field.SetReplaceOnType(true);
    // On highlighted text a plain Delete removes everything and ends the replace state.
    EXPECT_TRUE(manager->KeyUp(platform::VK_DELETE, false, false));
    EXPECT_TRUE(field.GetText().empty());
    EXPECT_FALSE(field.IsReplaceOnType());
    EXPECT_FALSE(manager->KeyUp(platform::VK_LEFT, false, false));
}

TEST_F(TextFieldTest, FocusSwapsTheFramesAndTheCaretAndEscapeDropsIt) {
    EXPECT_FALSE(normalFrame->IsVisible());
    EXPECT_TRUE(focusedFrame->IsVisible());
    EXPECT_TRUE(field.GetCaret().IsVisible());
    Type(u"\x1b");
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_TRUE(normalFrame->IsVisible());
    EXPECT_FALSE(focusedFrame->IsVisible());
    EXPECT_FALSE(field.GetCaret().IsVisible());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"lost"}));
}

TEST_F(TextFieldTest, ClickPlacesTheCaretUnderThePointerAndTakesTheFocus) {
    // The focus is dropped first so that the click has to bring it back.
    manager->SetFocus(nullptr);
    field.SetTextW(u"abcdefgh");
    // Text starts at 106; 21 pixels in is between the 3rd and 4th character.
    Click(100 + 6 + 21, 105);
    EXPECT_EQ(manager->GetFocus(), &field);
    EXPECT_EQ(field.GetCaretPosition(), 3);
    // This point is inside the field but left of the text start at 106, so the caret goes to the
    // front.
    Click(101, 105);
    EXPECT_EQ(field.GetCaretPosition(), 0);
}

TEST_F(TextFieldTest, CaretBlinksInTheTextColour) {
    // The values fit an alpha that follows a sine with a period of pi/2 seconds. The peak is at
    // 392 ms, where cutting to whole milliseconds gives 0xFE rather than 0xFF, and the trough is
    // near 1177 ms.
    Advance(static_cast<std::int64_t>(1000 * 3.14159265 / 8.0));
    Draw();
    EXPECT_EQ(field.GetCaret().GetColour(), 0xFE00C6FFu);
    Advance(static_cast<std::int64_t>(1000 * 3.14159265 / 4.0));
    Draw();
    EXPECT_LE(field.GetCaret().GetColour() >> 24, 1u);
}

TEST_F(TextFieldTest, HighlightIsDrawnBehindTheTextInItsColours) {
    field.SetTextW(u"abc");
    field.SetReplaceOnType(true);
    Draw();
    const auto blits = renderer.Blits();
    // Other parts of the field may draw blits too, so the highlight is picked out by its colour.
    const auto highlight = std::find_if(blits.begin(), blits.end(), [](const auto& blit) {
        return blit.colour == TextField::kHighlightColour;
    });
    ASSERT_NE(highlight, blits.end());
    // The highlight reaches one pixel beyond the text on both sides: 106 - 1 on the left, and 106
    // + 3 * 6 + 1 = 125 on the right.
    EXPECT_EQ(highlight->x0, 105);
    EXPECT_EQ(highlight->x1, 106 + 18 + 1);
    EXPECT_FALSE(highlight->clip);
    const auto texts = renderer.Texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].colour, TextField::kHighlightTextColour);
    EXPECT_EQ(texts[0].flags, 0);
    // The highlight colour applies to the drawing alone, and the label keeps its own colour.
    EXPECT_EQ(field.GetDisplayText().GetColour(), 0xFF00C6FFu);
}

class PromptBoxTest : public uitest::UiTest {};

TEST_F(PromptBoxTest, OpenFocusesTheFieldAndHidingTakesTheFocusAway) {
    client::SimpleTextEditDialogs box;
    Place(box, 100, 100, box.GetWidth(), box.GetHeight());
    EXPECT_EQ(box.GetWidth(), 200);
    box.SetPrompt("Count:", true, 3);
    // The prompt has six characters of 6 pixels, and 8 more give 44. The field takes the rest of
    // the 200 less 4, which is 152.
    EXPECT_EQ(box.GetField().GetOffsetX(), 6 * 6 + 8);
    EXPECT_EQ(box.GetField().GetWidth(), 200 - 44 - 4);
    box.Open("12", true);
    EXPECT_EQ(manager->GetFocus(), &box.GetField());
    EXPECT_TRUE(box.IsVisible());
    // The 9 replaces the "12" the box was opened with. After 8 and 7 the limit of 3 is reached, so
    // the 6 is undone.
    manager->KeyChar(u'9');
    manager->KeyChar(u'8');
    manager->KeyChar(u'7');
    manager->KeyChar(u'6');
    EXPECT_EQ(box.GetAnsiText(), "987");
    box.Show(false);
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

}  // namespace
