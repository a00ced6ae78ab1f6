// The status page drawn on a recording canvas: fades, hover boxes and hit
// codes, the rank and player texts and the attempt section.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/shell/GameSession.h"
#include "client/shell/PlayerLists.h"
#include "client/shell/ScoreBlock.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/StatusPage.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/UiTexts.h"

namespace {

using client::StatusPageFrame;

// Keeps a list of what the status page and the status bar draw, so that texts, colours, positions
// and boxes can be compared without a display. The row helpers are tested on their own first; the
// two fixtures then draw the whole page or bar from a real session whose values the tests set
// directly. Each draw gives a new canvas, while the hit code under the pointer is left in the
// session's view state, so it belongs to the latest page drawn. Texts are kept in drawing order,
// which is how a row's value is found from its label.
class RecordingCanvas final : public client::StatusCanvas {
public:
    struct Written {
        std::string text;
        std::int32_t x;
        std::int32_t y;
        std::uint32_t colour;
    };
    struct Box {
        std::int32_t left, top, right, bottom;
        std::uint32_t fill, border;
    };
    struct Rect {
        std::int32_t left, top, right, bottom;
        std::uint32_t colour;
    };
    void Fill(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t colour) override {
        fills.push_back({l, t, r, b, colour});
    }
    // Keeps the left colour only; the right one is dropped, so a test cannot check how the
    // gradient ends.
    void Gradient(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t leftColour,
                  std::uint32_t) override {
        gradients.push_back({l, t, r, b, leftColour});
    }
    // Lines leave no trace here, so no test can rely on them.
    void Line(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint32_t) override {}
    void Bordered(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::uint32_t fill,
                  std::uint32_t border) override {
        boxes.push_back({l, t, r, b, fill, border});
    }
    void Triangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::uint32_t) override {
        ++triangles;
    }
    // The text is copied because a view may point to a string that is gone once the call returns.
    // The fourth argument is not recorded.
    void Text(std::string_view text, std::int32_t x, std::int32_t y, std::int32_t,
              std::uint32_t colour) override {
        texts.push_back({std::string(text), x, y, colour});
    }
    // A fixed 6 pixels per byte makes the layout independent of fonts: "Read" is 24 wide. Boxes
    // and positions that depend on text width stay the same on each machine.
    std::int32_t TextWidth(std::string_view text) override {
        return static_cast<std::int32_t>(text.size()) * 6;
    }

    // Gives the first exact match, or null if the text was not drawn. The pointer leads into
    // texts, so it is good only while this canvas lives and is neither drawn on nor assigned to.
    const Written* Find(const std::string& text) const {
        auto it = std::find_if(texts.begin(), texts.end(), [&](const Written& w) { return w.text == text; });
        return it == texts.end() ? nullptr : &*it;
    }
    // The text drawn right after a label: the row's value.
    const Written* ValueAfter(const std::string& label) const {
        // Stops one short of the end, so a label drawn last has no value and gives null. The
        // result is right only as long as the page draws a value directly after its label.
        for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
            if (texts[i].text == label) {
                return &texts[i + 1];
            }
        }
        return nullptr;
    }

    std::vector<Written> texts;
    std::vector<Box> boxes;
    std::vector<Rect> fills;
    std::vector<Rect> gradients;
    std::int32_t triangles = 0;
};

// The fade starts at the delay and ends one second later, after which the colour stays. At 1.5 s
// with a delay of 1 s it is half done: red goes from FF towards 00 and stands at 80, green from FF
// towards C0 and stands at E0, and blue is FF at both ends.
TEST(StatusPageRowsTest, ValuesFadeFromWhiteToTheirColourInOneSecond) {
    const struct {
        float t;
        float delay;
        std::uint32_t colour;
    } cases[] = {{1.0f, 1.0f, 0xFFFFFFFF},
                 {2.0f, 1.0f, 0xFF00C0FF},
                 {1.5f, 1.0f, 0xFF80E0FF},
                 {9.0f, 0.0f, 0xFF00C0FF}};
    for (const auto& c : cases) {
        EXPECT_EQ(client::FadedColour(0xFF00C0FF, c.t, c.delay), c.colour) << c.t;
    }
}

// Ranks count from 0 and are shown from 1. The suffix follows the last digit, except that 11 and
// 12 take the general one, also within larger numbers: rank 111 shows 112 with text 1770, while
// rank 101 shows 102 with text 1768. A negative rank has no number and gives text 1771.
TEST(StatusPageRowsTest, RanksTakeTheirSuffixes) {
    shelltest::EnglishTexts texts;
    const struct {
        std::int32_t rank;
        std::string text;
    } cases[] = {{0, "1" + client::UiText(1767)},     {21, "22" + client::UiText(1768)},
                 {10, "11" + client::UiText(1770)},   {22, "23" + client::UiText(1769)},
                 {20, "21" + client::UiText(1767)},   {-1, client::UiText(1771)},
                 {30, "31" + client::UiText(1767)},   {11, "12" + client::UiText(1770)},
                 {111, "112" + client::UiText(1770)}, {101, "102" + client::UiText(1768)}};
    for (const auto& c : cases) {
        EXPECT_EQ(client::RankText(c.rank), c.text) << c.rank;
    }
}

// The row spans x 100 to 300 and y 50 to 65, but its hover box is smaller. The point 221, 55 lies
// in the row yet left of the box, and 250, 63 lies in the row yet below it. The box's right edge
// at 300 still counts as inside.
TEST(StatusPageRowsTest, AHoverableRowHitsOnlyInsideItsBoxAndWhenAllowed) {
    client::StatusRow row;
    row.left = 100;
    row.valueEnd = 300;
    row.value = "3 messages";
    row.flags = client::kRowHover;
    row.hoverAllowed = true;
    row.hoverText = "Read";
    const struct {
        std::int32_t x;
        std::int32_t y;
        bool allowed;
        bool hit;
    } cases[] = {
        {300, 55, true, true}, {221, 55, true, false}, {250, 63, true, false}, {250, 55, false, false}};
    for (const auto& c : cases) {
        RecordingCanvas canvas;
        row.hoverAllowed = c.allowed;
        // Passed by reference: drawing moves it on by the row's 15 pixels, from 50 to 65, whether
        // or not the row is hit or may be clicked.
        std::int32_t cursor = 50;
        EXPECT_EQ(client::DrawStatusRow(canvas, row, cursor, 5.0f, 768, c.x, c.y), c.hit)
            << c.x << "," << c.y;
        EXPECT_EQ(cursor, 65);
        // A row that may not be clicked draws no box either, so what is seen and what can be hit
        // agree.
        EXPECT_EQ(canvas.boxes.size(), c.allowed ? 1u : 0u);
    }
}

class StatusPageTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void SetUp() override {
        MakeFrontEndApplication();
        Session().Views().SetCurrent(client::kViewStatus);
    }
    void TearDown() override { application.reset(); }

    // Draws one frame into a canvas of its own. The default pointer of -1, -1 is off the screen,
    // so no row is hovered. Calls whose result is thrown away are made for their side effect, the
    // hit code stored in the session.
    RecordingCanvas Draw(float seconds, std::int32_t x = -1, std::int32_t y = -1, std::int32_t height = 768) {
        RecordingCanvas canvas;
        StatusPageFrame frame;
        frame.pointerX = x;
        frame.pointerY = y;
        frame.screenWidth = 1024;
        frame.screenHeight = height;
        frame.pageSeconds = seconds;
        client::DrawStatusPage(Session(), canvas, frame);
        return canvas;
    }
    // Sets the state that a received status record would leave, without building one, so a test
    // controls the number of waiting messages alone.
    void Received(std::int32_t waiting) {
        Session().Status().scoreBlockReceived = true;
        Session().Status().waitingMessages = waiting;
    }
    // Writes a 32-bit number at a byte offset, low byte first: 12 at offset 44 becomes 0C 00 00
    // 00. Values put earlier stay in block_, and the whole block is handed over each time, so
    // calls add up. The offset must leave room for four bytes.
    void PutBlock(std::size_t at, std::int32_t value) {
        for (int i = 0; i < 4; ++i) {
            block_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        Session().Scores().Assign(block_);
    }

    std::array<std::uint8_t, client::ScoreBlock::kSize> block_{};
};

// Rows appear from the top down as the page ages. Half a second in, the game row is there and a
// lower one has not been drawn at all, which is why Find gives null for it.
TEST_F(StatusPageTest, LowerRowsAreStillHiddenEarlyOn) {
    Received(2);
    const RecordingCanvas early = Draw(0.5f);
    EXPECT_NE(early.ValueAfter("Game:"), nullptr);
    EXPECT_EQ(early.Find(client::UiText(1203)), nullptr);
    const RecordingCanvas late = Draw(3.0f);
    EXPECT_EQ(late.Find(client::UiText(213))->colour, 0xFF40F000u);
    EXPECT_EQ(late.triangles, 64);  // the radar's wedges
}

// Session, score and empire rows: labels in the page's dark blue, values
// (once faded in) in its light blue.
TEST_F(StatusPageTest, RowsTakeThePageColours) {
    Received(2);
    // Nine seconds is past the rows' fades, so the values have their final colour and not a mix
    // with white.
    const RecordingCanvas canvas = Draw(9.0f);
    for (const std::string& label : {std::string("Game:"), client::UiText(205), client::UiText(240),
                                     client::UiText(245), client::UiText(276)}) {
        SCOPED_TRACE(label);
        const RecordingCanvas::Written* written = canvas.Find(label);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(written->colour, 0xFF006080u);
        const RecordingCanvas::Written* value = canvas.ValueAfter(label);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->colour, 0xFF00C0FFu);
    }
}

TEST_F(StatusPageTest, TheMessagesRowIsClickableOnlyWithMessagesWaiting) {
    Received(0);
    RecordingCanvas canvas = Draw(5.0f);
    EXPECT_EQ(canvas.Find(client::UiText(311)), nullptr);
    Received(3);
    canvas = Draw(5.0f);
    // Points into canvas, which is left alone from here on: the later draws return other canvases,
    // and assigning one to this variable would leave read dangling.
    const RecordingCanvas::Written* read = canvas.Find(client::UiText(311));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->colour, 0xFF00FF00u);
    // The text's own position, moved 2 pixels down, is used as the pointer, so the test does not
    // depend on where the row stands.
    Draw(5.0f, read->x, read->y + 2);
    EXPECT_EQ(Session().Views().Pointer().statusHitCode, client::kHitMessages);
    // A fetch under way takes the click away.
    Session().Lists().Pending().nextMessagePending = true;
    // The hit code is worked out while drawing, so the page must be drawn again before the changed
    // state shows in it.
    Draw(5.0f, read->x, read->y + 2);
    EXPECT_EQ(Session().Views().Pointer().statusHitCode, client::kHitNone);
}

// The block holds the player's own rank at byte 40, counted from 0, and at byte 44 the number
// shown for the player above. With rank 0 nobody is above, so the 12 is passed over and text 1210
// stands there; with rank 4 the row begins with "12: ".
TEST_F(StatusPageTest, ThePlayerAboveNeedsARankBelowTheTop) {
    Received(0);
    PutBlock(40, 0);
    PutBlock(44, 12);
    RecordingCanvas canvas = Draw(5.0f);
    EXPECT_EQ(canvas.ValueAfter(client::UiText(242))->text, "1" + client::UiText(1767));
    EXPECT_EQ(canvas.ValueAfter(client::UiText(243))->text, client::UiText(1210));
    PutBlock(40, 4);
    canvas = Draw(5.0f);
    // A search backwards from position 0 can match only at the start, so this tests the prefix and
    // leaves the rest of the text open.
    EXPECT_EQ(canvas.ValueAfter(client::UiText(243))->text.rfind("12: ", 0), 0u);
}

TEST_F(StatusPageTest, TheAttemptButtonGoesAfterTheLastAttemptButTheCounterStays) {
    Received(0);
    Session().Status().noScore = true;
    Session().Status().attemptCount = 3;
    Session().Status().attemptResult = 150;
    RecordingCanvas canvas = Draw(5.0f);
    ASSERT_EQ(canvas.boxes.size(), 1u);
    // A copy, not a reference, since canvas is replaced below while the button's old place is
    // still needed as the pointer position.
    const auto button = canvas.boxes[0];
    EXPECT_EQ(button.right - button.left, 80);
    EXPECT_NE(canvas.Find(client::UiText(305)), nullptr);
    Draw(5.0f, button.left + 5, button.top + 5);
    EXPECT_EQ(Session().Views().Pointer().statusHitCode, client::kHitAttempt);

    // The pointer stays where the button was. With the button gone, the same spot must no longer
    // give a hit, while the counter and the result's text are still drawn.
    Session().Status().attemptsExhausted = true;
    Session().Status().attemptResult = 201;
    canvas = Draw(5.0f, button.left + 5, button.top + 5);
    EXPECT_TRUE(canvas.boxes.empty());
    EXPECT_EQ(Session().Views().Pointer().statusHitCode, client::kHitNone);
    EXPECT_NE(canvas.Find("Attempts: 3: " + std::string(client::GameSession::ErrorText(201))), nullptr);
}

TEST_F(StatusPageTest, ALowScreenMovesTheLastSessionRowUp) {
    Front().Negotiated().statusPageText = "Welcome to the realm";
    // Measures the distance from the row above to the last session row. It is 15 pixels on a high
    // screen and 11 on one of 600 lines, so the last row moves up by 4.
    auto gap = [&](std::int32_t height) {
        const RecordingCanvas canvas = Draw(5.0f, -1, -1, height);
        const auto* last = canvas.Find("Welcome to the realm");
        const auto* before = canvas.ValueAfter(client::UiText(212));
        return last->y - before->y;
    };
    EXPECT_EQ(gap(1024), 15);
    EXPECT_EQ(gap(600), 11);
}

TEST_F(StatusPageTest, AnAnnouncedShutdownBlinksWithItsReason) {
    Received(0);
    Session().Status().shutdownMinutes = 5;
    Session().Status().shutdownReason = 100;
    // A downtime of 1 checks the singular, "1 minute".
    Session().Status().downtime = 1;
    const RecordingCanvas canvas = Draw(5.0f);
    const auto* row = canvas.ValueAfter(client::UiText(211));
    ASSERT_NE(row, nullptr);
    std::string minutes = client::UiText(215);
    minutes.replace(minutes.find('*'), 1, "5");
    EXPECT_EQ(row->text, minutes + ": " + client::GameSession::ErrorText(100) + " (est. downtime 1 minute)");
    // The test does not choose the moment of the blink, so either of its two colours is accepted.
    EXPECT_TRUE(row->colour == 0xFFFF0000u || row->colour == 0xFFB0FF00u);
}

// The status bar at the bottom right, on a 1024 x 768 screen with a strip of
// 159 + 4 pixels: the loading bar until the world settles, then a blinking
// shutdown box.
class StatusBarTest : public StatusPageTest {
protected:
    // Draws the bar with the fixture's current percent and settled values. The default step of
    // 0x40 is one at which an announced shutdown is visible; step drives that blink, while
    // milliseconds drives the colour of the loading text.
    RecordingCanvas Bar(std::uint64_t step = 0x40, std::uint32_t milliseconds = 0) {
        RecordingCanvas canvas;
        client::StatusBarFrame frame;
        frame.screenWidth = 1024;
        frame.screenHeight = 768;
        frame.milliseconds = milliseconds;
        frame.step = step;
        frame.loadedPercent = percent;
        frame.settled = settled;
        client::DrawStatusBar(Session(), canvas, frame);
        return canvas;
    }
    void Settle() { settled = true; }

    // The run state's loading progress.
    float percent = 0.0f;
    // While this is false the loading bar is drawn; the shutdown box needs it to be true.
    bool settled = false;
};

TEST_F(StatusBarTest, TheLoadingBarFillsWithThePercentAboveTheChatStrip) {
    percent = 42.4f;
    Session().Views().SetCurrent(client::kViewDetail);
    RecordingCanvas canvas = Bar(0, 0x200);
    ASSERT_EQ(canvas.fills.size(), 1u);
    const auto& back = canvas.fills[0];
    EXPECT_EQ(back.left, 1024 - 222);
    EXPECT_EQ(back.top, 768 - 17 - 163);
    EXPECT_EQ(back.right - back.left, 220);
    EXPECT_EQ(back.bottom - back.top, 15);
    ASSERT_EQ(canvas.gradients.size(), 1u);
    // The filled part is the percentage of the bar's 220 pixels: 42.4 percent gives 93.28, cut to
    // 93. The text drops the fraction too and shows 42.
    EXPECT_EQ(canvas.gradients[0].right - canvas.gradients[0].left, 93);
    std::string text = client::UiText(1773);
    text.replace(text.find('*'), 1, "42");
    const auto* written = canvas.Find(text);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->colour, 0xFFFFFFFFu);
    // At 0x200 milliseconds the text is white and at 0 it is yellow. The pointer into the
    // temporary canvas is good only until the end of this statement.
    EXPECT_EQ(Bar(0, 0).Find(text)->colour, 0xFFFFFF00u);

    // On the status page it stands a little further in; over the first-session window at the foot.
    Session().Views().SetCurrent(client::kViewStatus);
    // The bar's place depends on the view: its left edge goes from 802 to 794 and its top from 588
    // to 580. With the first-session window open it drops to 751, as no room for the strip's 163
    // pixels is left below it.
    EXPECT_EQ(Bar().fills[0].left, 1024 - 230);
    EXPECT_EQ(Bar().fills[0].top, 768 - 17 - 163 - 8);
    ASSERT_TRUE(Session().Views().OpenFirstSessionWindow());
    EXPECT_EQ(Bar().fills[0].top, 768 - 17);

    percent = 100.0f;
    const RecordingCanvas loaded = Bar();
    const auto* done = loaded.Find(client::UiText(1774));
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->colour, 0xFF00FF00u);
}

// From 3 minutes up the text names the minutes; at 2 and 1 it turns into the warning instead. Both
// need the announced minutes and the reason to be other than 0.
TEST_F(StatusBarTest, AnAnnouncedShutdownBlinksInItsBoxOnceTheWorldHasSettled) {
    Session().Status().shutdownReason = 100;
    const std::string reason = client::GameSession::ErrorText(100);
    const struct {
        std::int32_t minutes;
        std::uint64_t step;
        std::string text;  // empty: nothing drawn
    } cases[] = {
        {5, 0x40, "Server shutdown in about 5 minutes: " + reason},
        {3, 0x80, "Server shutdown in about 3 minutes: " + reason},
        {2, 0xC0, "Warning: SHUTDOWN IS IMMINENT: " + reason},
        {1, 0x40, "Warning: SHUTDOWN IS IMMINENT: " + reason},
        {5, 0x3F, ""},  // the blink's dark half
        {0, 0x40, ""},  // nothing announced
    };
    Settle();
    for (const auto& c : cases) {
        Session().Status().shutdownMinutes = c.minutes;
        RecordingCanvas canvas = Bar(c.step);
        if (c.text.empty()) {
            EXPECT_TRUE(canvas.texts.empty()) << c.minutes << " " << c.step;
            continue;
        }
        ASSERT_EQ(canvas.texts.size(), 1u) << c.minutes;
        EXPECT_EQ(canvas.texts[0].text, c.text);
        EXPECT_EQ(canvas.texts[0].x, 1024 - 297);
        ASSERT_EQ(canvas.boxes.size(), 1u);
        // The box stands above the strip, from 574 to 589, so it is 15 pixels high, and its text
        // begins one pixel below its top edge.
        EXPECT_EQ(canvas.boxes[0].top, 768 - 163 - 31);
        EXPECT_EQ(canvas.boxes[0].bottom, 768 - 163 - 16);
        EXPECT_EQ(canvas.boxes[0].fill, 0xFF903000u);
        EXPECT_EQ(canvas.texts[0].y, canvas.boxes[0].top + 1);
    }
    // A reason of 0 announces nothing.
    Session().Status().shutdownMinutes = 5;
    Session().Status().shutdownReason = 0;
    EXPECT_TRUE(Bar().texts.empty());
}

}  // namespace
