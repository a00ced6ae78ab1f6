// The chat pane and its lines on the recording renderer with a manual clock:
// the kind table, the store's limit, filters, fading, scrolling, ages and the
// lines' actions.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "client/ui/RecordingUiRenderer.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/UiTexts.h"
#include "client/ui/WideText.h"
#include "client/windows/chat/ChatLine.h"
#include "client/windows/chat/ChatPane.h"
#include "client/windows/chat/tests/ChatTestSupport.h"

namespace client {
namespace {

// What the tests pass for a line without an object. It is not the {-1, -1} the pane answers when
// no line is under the pointer.
constexpr AgentId kNoObject{0, -1};
constexpr std::int32_t kLineHeight = 10;  // font 0's 12 pixels less 2

// Puts one pane on the fixture's component manager. The 306 x 106 pane leaves a view of 300 x 100
// pixels, room for ten lines of kLineHeight, and the scrolling and wrapping numbers below rest on
// that. The destructor takes the pane off the manager first, since the pane is destroyed before
// the base fixture and the manager would otherwise keep a pointer to a dead widget.
class ChatPaneTest : public chattest::ChatUiTest {
protected:
    ChatPaneTest() : pane(&host, host.ownPlayer) { Place(pane, 10, 10, 306, 106); }
    ~ChatPaneTest() override { manager->RemoveChild(&pane); }

    // Data lines carry a kind, while player lines carry a channel and flags; the two helpers take
    // the pane's two separate ways in.
    void Data(std::u16string_view text, std::int32_t kind = 0) { pane.AddLine(text, 0, kNoObject, -1, kind); }
    void Player(std::u16string_view text, std::int32_t channel, std::uint32_t flags = 0,
                AgentId object = kNoObject, std::int32_t island = -1) {
        pane.AddPlayerLine(text, flags, object, island, channel);
    }
    // Needs at least one line in the pane, as back() on an empty list is undefined.
    ChatLine& Last() const { return *pane.Lines().back(); }

    ChatPane pane;
};

TEST_F(ChatPaneTest, KindsGiveTheirCategoryAndColour) {
    struct Case {
        std::int32_t kind;
        std::int32_t category;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {-1, 0, 0xFFFFA800u}, {0, 0, 0xFF00C6FFu},  {1, 5, 0xFF00C6FFu},  {2, 2, 0xFFBDF0FFu},
        {3, 1, 0xFFBDF0FFu},  {4, 3, 0xFFBDF0FFu},  {5, 3, 0xFFBDF0FFu},  {6, 0, 0xFF00C6FFu},
        {7, 0, 0xFF00C6FFu},  {8, 0, 0xFF00C6FFu},  {9, 4, 0xFFBDF0FFu},  {10, 6, 0xFF00C6FFu},
        {11, 0, 0xFF00C6FFu}, {12, 0, 0xFF00C6FFu}, {99, 0, 0xFF00C6FFu},
    };
    // AddLine returns the category it chose. Kind 99 is treated like kind 0, and -1 shares that
    // category but has the system colour.
    for (const Case& c : cases) {
        EXPECT_EQ(pane.AddLine(u"x", 0, kNoObject, -1, c.kind), c.category) << c.kind;
        EXPECT_EQ(Last().GetColour(), c.colour) << c.kind;
    }
}

TEST_F(ChatPaneTest, TheStoreHoldsAtMost501Lines) {
    for (int i = 0; i < 500; ++i) {
        Data(u"line " + chattest::RecordingChatHost::Widen(std::to_string(i)));
    }
    EXPECT_EQ(pane.Lines().size(), 500u);
    Data(u"line 500");
    EXPECT_EQ(pane.Lines().size(), 501u);
    Data(u"line 501");
    ASSERT_EQ(pane.Lines().size(), 501u);
    EXPECT_EQ(pane.Lines().front()->GetText(), u"line 1");
    EXPECT_EQ(pane.GetContentHeight(), 501 * kLineHeight);
}

TEST_F(ChatPaneTest, AFilterHidesLinesAndANewFilterShowsThem) {
    pane.SetFilter(std::make_unique<ChannelFilter>(12));
    // Kind 3 is a data line of category 1 and has no channel, so the channel filter hides it. A
    // hidden line stays in the store but adds nothing to the content height.
    Data(u"server says", 3);
    EXPECT_FALSE(Last().IsVisible());
    EXPECT_EQ(pane.GetContentHeight(), 0);
    Player(u"hello", 12);
    EXPECT_TRUE(Last().IsVisible());
    EXPECT_EQ(pane.GetContentHeight(), kLineHeight);

    // A new filter is applied to the lines already stored, so the two lines swap: the data line of
    // category 1 shows and the player line hides.
    pane.SetFilter(std::make_unique<CategoryFilter>(1));
    EXPECT_TRUE(pane.Lines().front()->IsVisible());
    EXPECT_FALSE(Last().IsVisible());
    pane.SetFilter(std::make_unique<AllLinesFilter>());
    EXPECT_EQ(pane.GetContentHeight(), 2 * kLineHeight);
}

TEST_F(ChatPaneTest, AnEmptyPaneOrOneShowingNothingGivesAFullThumb) {
    ScrollBar& bar = *new ScrollBar();  // owned below
    std::unique_ptr<ScrollBar> owned(&bar);
    pane.SetScrollBar(&bar);
    pane.Relayout();
    // With no visible content there is no height to divide by, so the pane reports a view fraction
    // of 1 and position 0.
    EXPECT_EQ(pane.GetViewFraction(), 1.0f);
    EXPECT_EQ(pane.GetScrollPosition(), 0.0f);
    EXPECT_EQ(bar.GetThumbSizeFraction(), 1.0f);

    Data(u"a line", 3);
    // The only line has category 1, so this filter leaves one stored line and nothing to show,
    // which has to look the same as an empty pane.
    pane.SetFilter(std::make_unique<CategoryFilter>(6));
    EXPECT_EQ(pane.GetViewFraction(), 1.0f);
    EXPECT_EQ(pane.GetScrollPosition(), 0.0f);
    EXPECT_EQ(bar.GetThumbSizeFraction(), 1.0f);
    // Scrolling by fraction, page or line over no content has to leave the offset at 0.
    pane.OnScrollTo(nullptr, 0.0f);
    pane.OnScrollPage(nullptr, 1);
    pane.OnScrollLine(nullptr, 1);
    EXPECT_EQ(pane.GetScrollOffset(), 0);
    // The pane belongs to the fixture and outlives the local bar, so it has to let go of the
    // pointer before the bar is deleted.
    pane.SetScrollBar(nullptr);
}

// Offset 0 shows the newest lines and older ones lie at negative offsets. Thirty lines make 300
// pixels in a 100-pixel view, so the range runs from 0 down to 100 - 300 = -200. A positive step
// goes towards older lines, and both ends clamp.
TEST_F(ChatPaneTest, ScrollingByLinePageAndFraction) {
    for (int i = 0; i < 30; ++i) {
        Data(u"x");
    }
    const std::int32_t view = pane.GetViewHeight();
    ASSERT_EQ(view, 100);
    ASSERT_EQ(pane.GetContentHeight(), 300);
    pane.OnScrollLine(nullptr, 1);
    EXPECT_EQ(pane.GetScrollOffset(), -10);
    pane.OnScrollLine(nullptr, -1);
    EXPECT_EQ(pane.GetScrollOffset(), 0);
    pane.OnScrollLine(nullptr, -1);  // newest already shown
    EXPECT_EQ(pane.GetScrollOffset(), 0);
    pane.OnScrollPage(nullptr, 1);
    EXPECT_EQ(pane.GetScrollOffset(), -100);
    // This page reaches -200, the oldest end, so the next one has nothing left to move.
    pane.OnScrollPage(nullptr, 1);
    pane.OnScrollPage(nullptr, 1);  // only 0 left: stays at the oldest
    EXPECT_EQ(pane.GetScrollOffset(), -200);
    pane.OnScrollLine(nullptr, 1);
    EXPECT_EQ(pane.GetScrollOffset(), -200);
    pane.OnScrollPage(nullptr, -1);
    EXPECT_EQ(pane.GetScrollOffset(), -100);
    pane.OnScrollTo(nullptr, 0.0f);
    EXPECT_EQ(pane.GetScrollOffset(), -200);
    EXPECT_FLOAT_EQ(pane.GetScrollPosition(), 0.0f);
    // The fraction is of the whole content, measured from the oldest line: 0.5 of 300 is 150
    // pixels down, and 150 - 200 gives -50.
    pane.OnScrollTo(nullptr, 0.5f);
    EXPECT_EQ(pane.GetScrollOffset(), -50);
    // 300 - 200 would be +100, which is clamped to 0. The position then reads back as 200/300 and
    // not 1, because it tells where the top of the view lies.
    pane.OnScrollTo(nullptr, 1.0f);
    EXPECT_EQ(pane.GetScrollOffset(), 0);
    EXPECT_FLOAT_EQ(pane.GetViewFraction(), 100.0f / 300.0f);
    EXPECT_FLOAT_EQ(pane.GetScrollPosition(), 200.0f / 300.0f);
}

TEST_F(ChatPaneTest, ALongLineWrapsToTheViewWidth) {
    // The test font is 6 pixels a character, so 100 of them need 600 pixels and fill two rows of
    // 300.
    Data(std::u16string(100, u'w'));  // 600 pixels in a 300-pixel view
    EXPECT_EQ(Last().GetWidth(), 300);
    EXPECT_EQ(Last().GetHeight(), 2 * kLineHeight);
    Data(u"short");
    // An unwrapped line is only as wide as its text, 5 x 6 = 30, and starts below both rows of the
    // line before it.
    EXPECT_EQ(Last().GetWidth(), 30);
    EXPECT_EQ(Last().GetOffsetY(), 2 * kLineHeight);
}

TEST_F(ChatPaneTest, ALineDrawsItsTextTwoPixelsAboveItsPlace) {
    Data(u"first");
    Data(u"second");
    Draw();
    // The drawn text is looked up by content, so the order of the draw calls does not matter.
    // ASSERT_NE ends the test when a line or call is missing, before the iterator is dereferenced.
    for (const std::u16string text : {u"first", u"second"}) {
        const auto line = std::find_if(pane.Lines().begin(), pane.Lines().end(),
                                       [&](const auto& l) { return l->GetText() == text; });
        ASSERT_NE(line, pane.Lines().end());
        const auto call = std::find_if(renderer.Calls().begin(), renderer.Calls().end(), [&](const auto& c) {
            return c.kind == RecordingUiRenderer::CallKind::Text && c.text == text;
        });
        ASSERT_NE(call, renderer.Calls().end()) << "no text drawn";
        EXPECT_EQ(call->x0, (*line)->GetAbsoluteX());
        EXPECT_EQ(call->y0, (*line)->GetAbsoluteY() - 2);
    }
}

// The fade runs evenly from white to the line's colour until 2.0. Halfway, red goes from 255 to 0
// and gives 127.5, rounded to 0x80, and green from 255 to 198 gives 226.5, rounded to 0xE3. Only
// once the fade is over does the pointer turn the line white.
TEST(ChatFadeTest, NewLinesFadeFromWhiteAndTurnWhiteUnderThePointer) {
    EXPECT_EQ(ChatFadeColour(0xFF00C6FFu, 0.0, false), 0xFFFFFFFFu);
    EXPECT_EQ(ChatFadeColour(0xFF00C6FFu, 1.0, false), 0xFF80E3FFu);
    EXPECT_EQ(ChatFadeColour(0xFF00C6FFu, 1.0, true), 0xFF80E3FFu);  // the fade goes on under the pointer
    EXPECT_EQ(ChatFadeColour(0xFF00C6FFu, 2.0, false), 0xFF00C6FFu);
    EXPECT_EQ(ChatFadeColour(0xFF00C6FFu, 2.0, true), 0xFFFFFFFFu);
}

// Ages are cut down to whole minutes: 150 seconds are 2 minutes, and anything under 60 gives no
// text. From an hour on both parts are shown, so 185 minutes read as 3 hours and 5 minutes. A
// count of 0 takes the singular "minute".
TEST(ChatAgeTest, AgesInMinutesAndHours) {
    const std::pair<double, std::u16string> cases[] = {
        {0.0, u""},
        {59.9, u""},
        {60.0, u"(1 minute old)"},
        {150.0, u"(2 minutes old)"},
        {61 * 60.0, u"(1 hour and 1 minute old)"},
        {120 * 60.0, u"(2 hours and 0 minute old)"},
        {185 * 60.0, u"(3 hours and 5 minutes old)"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(ChatAgeText(seconds), text) << seconds;
    }
}

// The cases fix which action wins when a line offers several: a marker comes before an object, an
// object before an island, and an island before the reply. Data lines never get a reply, nor does
// the player line on channel -2. A textId of 0 stands for no tooltip.
TEST_F(ChatPaneTest, LinesOfferTheirActionAndCarryItOut) {
    struct Case {
        const char* name;
        bool player;
        std::uint32_t flags;
        AgentId object;
        std::int32_t island;
        std::int32_t channel;
        std::int32_t textId;
        std::string call;
    };
    const Case cases[] = {
        {"data object", false, 0, {2, 44}, 5, 0, 1316, "object 2,44 select"},
        {"data island", false, 0, kNoObject, 5, 0, 1317, "island 5"},
        {"data plain", false, 0, kNoObject, -1, 0, 0, ""},
        {"marker", true, ChatLine::kFlagMarker, {2, 44}, 5, 12, 1314, "marker 12 text"},
        {"survey", true, ChatLine::kFlagSurvey, kNoObject, -1, 12, 1315, "survey 12 text"},
        {"player object", true, 0, {2, 44}, 5, 12, 1316, "object 2,44 select"},
        {"player island", true, 0, kNoObject, 5, 12, 1317, "island 5"},
        {"reply", true, 0, kNoObject, -1, 12, 1318, "activate 12 clear"},
        {"special channel", true, 0, kNoObject, -1, -2, 0, ""},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        if (c.player) {
            Player(u"text", c.channel, c.flags, c.object, c.island);
        } else {
            // Kind 3 makes a plain data line; the case's flags and channel are not used here.
            pane.AddLine(u"text", 0, c.object, c.island, 3);
        }
        ChatLine& line = Last();
        // The action is chosen in UpdateInfo, as on a hover, and LineClicked carries out the one
        // chosen, so the order matters.
        line.UpdateInfo();
        EXPECT_EQ(line.GetToolTipText(), c.textId != 0 ? UiTextW(c.textId) : u"") << c.name;
        // Cleared once more so that only calls made by the click are compared.
        host.calls.clear();
        pane.LineClicked(&line);
        EXPECT_EQ(host.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
            << c.name;
    }
}

TEST_F(ChatPaneTest, AnImportedMarkerIsOfferedOnlyOnce) {
    Player(u"Marker: 1", 12, ChatLine::kFlagMarker);
    Last().UpdateInfo();
    // Importing takes the marker flag off the line, so the next UpdateInfo passes over the marker
    // and finds the reply.
    pane.LineClicked(&Last());
    Last().UpdateInfo();
    EXPECT_EQ(Last().GetAction(), 7);  // the reply is left
    EXPECT_EQ(Last().GetFlags() & ChatLine::kFlagMarker, 0u);
}

TEST_F(ChatPaneTest, TheAgeComesBeforeTheActionText) {
    Player(u"hi", 12);
    // The clock is moved in milliseconds, here by 61 minutes.
    Advance(61 * 60 * 1000);
    Last().UpdateInfo();
    EXPECT_EQ(Last().GetToolTipText(), u"(1 hour and 1 minute old) - " + UiTextW(1318));
    // This line is added after the first advance, so it is only 120 seconds old when asked. It has
    // no action, and the tooltip is the age without the dash.
    Data(u"plain");
    Advance(120 * 1000);
    Last().UpdateInfo();
    EXPECT_EQ(Last().GetToolTipText(), u"(2 minutes old)");
}

// An echo is known by how its text begins, "(To: 12)" or "(Together)". The code inside an echo
// does not count as a position code, while the same code without the prefix gets the code colour.
TEST_F(ChatPaneTest, OwnEchoesAreDarkerAndOfferNoReply) {
    Player(u"(To: 12) Code: 123", 12);
    const auto& echo = static_cast<const PlayerChatLine&>(Last());
    EXPECT_TRUE(echo.IsOwnEcho());
    EXPECT_EQ(echo.GetColour(), 0xFF40C000u);
    EXPECT_FALSE(echo.HoldsPositionCode());
    Last().UpdateInfo();
    EXPECT_EQ(Last().GetAction(), 0);

    Player(u"(Together)", 12);
    EXPECT_TRUE(static_cast<const PlayerChatLine&>(Last()).IsOwnEcho());
    Player(u"Code: 123", 12);
    EXPECT_EQ(Last().GetColour(), 0xFF00FF00u);
}

// Whether the pie menu waits is asked twice: in UpdateInfo to choose action 3 over the reply, and
// again on the click. If the wait has ended in between, the click does nothing, not even the
// reply.
TEST_F(ChatPaneTest, APositionCodeGoesToThePieMenuWhileItWaitsForOne) {
    Player(u"Code: 123", 12);
    Last().UpdateInfo();
    EXPECT_EQ(Last().GetAction(), 7);  // nothing waits: the reply
    host.awaitingCode = true;
    Last().UpdateInfo();
    EXPECT_EQ(Last().GetAction(), 3);
    pane.LineClicked(&Last());
    EXPECT_EQ(host.calls.back(), "capture Code: 123");
    host.awaitingCode = false;  // the state changed after the last hover
    host.calls.clear();
    pane.LineClicked(&Last());
    EXPECT_TRUE(host.calls.empty());
}

// The first minute is silent too. A line on the own channel neither plays nor starts the wait, so
// "now" sounds at once after it. The wait is shared by all channels, and the silent "again" does
// not restart it: "later" comes 61 seconds after "now" but only 31 after "again", and it plays.
TEST_F(ChatPaneTest, ThePartnerSoundWaitsAMinuteAndNeverPlaysForTheOwnChannel) {
    const auto sounds = [this] { return std::count(host.calls.begin(), host.calls.end(), "sound 1"); };
    Player(u"early", 12);
    EXPECT_EQ(sounds(), 0);
    Advance(61 * 1000);
    Player(u"mine", host.ownPlayer);
    EXPECT_EQ(sounds(), 0);
    Player(u"now", 12);
    EXPECT_EQ(sounds(), 1);
    Advance(30 * 1000);
    Player(u"again", 30);
    EXPECT_EQ(sounds(), 1);
    Advance(31 * 1000);
    Player(u"later", 30);
    EXPECT_EQ(sounds(), 2);
}

// The pane remembers the entered line's object and island and goes back to -1 for both when the
// pointer leaves.
TEST_F(ChatPaneTest, TheLineUnderThePointerNamesItsObjectAndIsland) {
    pane.AddLine(u"there", 0, AgentId{1, 9}, 4, 3);
    pane.LineEntered(&Last());
    EXPECT_EQ(pane.GetPointedObject(), (AgentId{1, 9}));
    EXPECT_EQ(pane.GetPointedIsland(), 4);
    pane.LineLeft(&Last());
    EXPECT_EQ(pane.GetPointedObject(), (AgentId{-1, -1}));
    EXPECT_EQ(pane.GetPointedIsland(), -1);
}

// The font is picked line by line: at chat size 1, text outside the ANSI range gets font 5 and
// plain text gets font 1.
TEST_F(ChatPaneTest, ANonAnsiLineUsesTheUnicodeFontOfTheChatSize) {
    SetChatFontSizeValue(1);
    Data(u"\u4e2d\u6587");
    EXPECT_EQ(Last().GetTextWidget().GetFont(), 5);
    Data(u"plain");
    EXPECT_EQ(Last().GetTextWidget().GetFont(), 1);
    // A size of 3 is not taken, so the next line still has the font of size 1.
    SetChatFontSizeValue(3);  // ignored
    Data(u"plain");
    EXPECT_EQ(Last().GetTextWidget().GetFont(), 1);
    // Puts the size back to 0, the font kLineHeight is reckoned with.
    SetChatFontSizeValue(0);
}

}  // namespace
}  // namespace client
