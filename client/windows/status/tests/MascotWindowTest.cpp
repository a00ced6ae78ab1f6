// The helper character on a recording renderer and a stepped clock: its
// blinks, its bubble's times and queue, where the bubble hangs, fading,
// dragging, and when it is not built at all.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/ui/Button.h"
#include "client/ui/Image.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/WideText.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/status/InGameMascot.h"
#include "client/windows/status/MascotBubble.h"
#include "client/windows/status/MascotWindow.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "core/SettingNames.h"
#include "platform/base/RandomGenerator.h"

namespace client {
namespace {

// The size the drag limits are worked out from, and the one the placement test sets again when it
// is done.
constexpr std::int32_t kScreenWidth = 1024;
constexpr std::int32_t kScreenHeight = 768;

class MascotWindowTest : public uitest::UiTest {
protected:
    // The seed is set before a character exists, so its first random number is known and the blink
    // test can work out the same wait on its own.
    MascotWindowTest() : host(nullptr) { platform::SeedRand(kSeed); }
    // The character is taken down while the user interface of the base fixture still stands.
    ~MascotWindowTest() override { entry.Destroy(); }

    // Made as the session makes it: kept when built, placed and shown.
    MascotWindow* Make() {
        // A repeated call starts afresh with a new character, so references to the one before are
        // no longer valid. The result is null when the character is not built, which the
        // switched-off and missing-picture cases rely on.
        entry.Destroy();
        entry.Create(host);
        Draw();
        return entry.Window();
    }
    // For tests in which the character must exist; where it may be absent, use Make and check the
    // pointer.
    MascotWindow& Made() {
        MascotWindow* window = Make();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Changes the stored place only. A character reads it when it is made, so this has to come
    // before Make or Made.
    void PlaceAt(std::int32_t x, std::int32_t y) {
        settings.store.WriteLong(core::setting::kQuorvaneGirlXPos, x);
        settings.store.WriteLong(core::setting::kQuorvaneGirlYPos, y);
    }
    // Time passes, then a frame: the window list's step and the drawing.
    void Later(std::int64_t ms) {
        // The clock moves first, so that the step and the drawing both see the new time. However
        // long the time, it is one jump with one frame at its end.
        Advance(ms);
        entry.Step();
        Draw();
    }
    // The pointer rests on the character's chest, which keeps it shown.
    void PointAt(const MascotWindow& window) { Frame(window.GetOffsetX() + 100, window.GetOffsetY() + 200); }

    static constexpr std::uint32_t kSeed = 7;
    statustest::SettingsFolder settings;
    statustest::RecordingHost host;
    InGameMascot entry;
};

TEST_F(MascotWindowTest, ComesUpShownAtItsPlaceAndSavesWhereItIs) {
    MascotWindow& window = Made();
    EXPECT_TRUE(window.IsVisible());
    EXPECT_EQ(window.GetWidth(), MascotWindow::kWidth);
    EXPECT_EQ(window.GetHeight(), MascotWindow::kHeight);
    EXPECT_EQ(window.EyeFrame(), 0);
    EXPECT_FALSE(window.Bubble()->IsVisible());
    EXPECT_FALSE(window.HoverFrame()->IsVisible());
    EXPECT_FALSE(window.CloseButton()->IsVisible());
    window.SetSize(10, 10);  // its size is its pictures'
    EXPECT_EQ(window.GetWidth(), MascotWindow::kWidth);

    // Moving the window and saving are separate: the place reaches the settings through Save.
    window.SetOffset(40, 50);
    entry.Save();
    EXPECT_EQ(settings.store.ReadLong(core::setting::kQuorvaneGirlXPos, 0, 2000, -1), 40);
    EXPECT_EQ(settings.store.ReadLong(core::setting::kQuorvaneGirlYPos, 0, 2000, -1), 50);
}

// Without a stored place it stands at the screen's foot, 128 pixels in from
// the right edge; a stored place is kept when the whole figure fits there.
TEST_F(MascotWindowTest, ItsPlaceIsTheStoredOneOrTheFootOfTheScreen) {
    constexpr std::int32_t kNone = -1;
    const struct {
        std::int32_t width;
        std::int32_t height;
        std::int32_t storedX;
        std::int32_t storedY;
        std::int32_t x;
        std::int32_t y;
    } cases[] = {
        // Nothing is stored until the first case that stores a place.
        {800, 600, kNone, kNone, 800 - 200 - 128, 600 - 256},
        {1024, 768, kNone, kNone, 1024 - 200 - 128, 768 - 256},
        {1600, 1200, kNone, kNone, 1600 - 200 - 128, 1200 - 256},
        {1024, 768, 40, 50, 40, 50},
        {1024, 768, 0, 768 - 256, 0, 768 - 256},
        // Past the screen's edges it is brought back onto the screen.
        {1024, 768, 5000, 5000, 1024 - 200, 768 - 256},
        {800, 600, 900, 20, 800 - 200, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " stored " +
                     std::to_string(c.storedX) + "," + std::to_string(c.storedY));
        // Once a place is written, this test cannot take it back, so the rows without one must
        // come first. The assertion guards that order, and it also shows that taking a character
        // down does not store its place.
        if (c.storedX != kNone) {
            PlaceAt(c.storedX, c.storedY);
        } else {
            ASSERT_EQ(settings.store.ReadLong(core::setting::kQuorvaneGirlXPos, -1, 5000, kNone), kNone);
        }
        // The place is worked out when the character is made, so the screen gets its size first.
        // Each axis is limited by itself: stored at 900,20 on an 800 by 600 screen, the character
        // comes to x = 600 and keeps y = 20.
        manager->SetSize(c.width, c.height);
        entry.Destroy();
        entry.Create(host);
        const MascotWindow* window = entry.Window();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetOffsetX(), c.x);
        EXPECT_EQ(window->GetOffsetY(), c.y);
    }
    manager->SetSize(kScreenWidth, kScreenHeight);
}

TEST_F(MascotWindowTest, IsNotBuiltWhenSwitchedOffOrAPictureIsMissing) {
    const struct {
        const char* name;
        std::int32_t disable;
        const char* missing;
    } cases[] = {
        {"switched off", 1, nullptr},
        {"body missing", 0, MascotWindow::kBodyTexture},
        {"parts missing", 0, MascotWindow::kPartsTexture},
    };
    for (const auto& c : cases) {
        // A renderer for each row keeps a missing picture from affecting the next row and lets
        // LoadedCount speak of this attempt alone. One row for each picture also covers the case
        // in which one has been loaded when the other fails and must be given back.
        RecordingUiRenderer own;
        const ScopedUiRenderer guard(own);
        if (c.missing != nullptr) {
            own.SetMissing(c.missing);
        }
        settings.store.WriteLong(core::setting::kQuorvaneGirlDisable, c.disable);
        const std::size_t rootChildren = manager->GetChildren().size();
        EXPECT_EQ(Make(), nullptr) << c.name;
        EXPECT_FALSE(entry.Say(u"Hello")) << c.name;
        EXPECT_EQ(manager->GetChildren().size(), rootChildren) << c.name;
        // Nothing it loaded is held.
        EXPECT_EQ(own.LoadedCount(), 0) << c.name;
    }
    // Back on the fixture's renderer and switched on again, the same entry builds its character:
    // the failed attempts leave nothing behind that prevents it.
    settings.store.WriteLong(core::setting::kQuorvaneGirlDisable, 0);
    EXPECT_NE(Make(), nullptr);
}

TEST_F(MascotWindowTest, WithoutTheChatSkinTheCloseButtonHasNoPicturesButStillCloses) {
    renderer.SetMissing("assets\\textures\\ChatWindow.png");
    MascotWindow& window = Made();
    // The close button is visible only while the pointer is inside the window, so the pointer must
    // get there before the click.
    PointAt(window);
    Button& close = *window.CloseButton();
    EXPECT_TRUE(close.IsVisible());
    // Without pictures to take a size from, the button is still 14 by 13 and sits in the top right
    // corner of the 200 pixel wide figure, so there is something to click. Closing hides the
    // window and does not destroy it, so the reference stays usable.
    EXPECT_EQ(close.GetWidth(), 14);
    EXPECT_EQ(close.GetHeight(), 13);
    EXPECT_EQ(close.GetAbsoluteX(), window.GetOffsetX() + 200 - 14);
    EXPECT_EQ(close.GetAbsoluteY(), window.GetOffsetY());
    Click(close.GetAbsoluteX() + 3, close.GetAbsoluteY() + 3);
    EXPECT_FALSE(window.IsVisible());
}

TEST_F(MascotWindowTest, TheHoverFrameAndCloseButtonShowOnlyWhileThePointerIsInside) {
    MascotWindow& window = Made();
    PointAt(window);
    EXPECT_TRUE(window.IsPointerInside());
    EXPECT_TRUE(window.HoverFrame()->IsVisible());
    EXPECT_TRUE(window.CloseButton()->IsVisible());
    EXPECT_TRUE(entry.HoldsPointer());
    Frame(10, 10);
    EXPECT_FALSE(window.IsPointerInside());
    EXPECT_FALSE(window.HoverFrame()->IsVisible());
    EXPECT_FALSE(window.CloseButton()->IsVisible());
    EXPECT_FALSE(entry.HoldsPointer());
}

TEST_F(MascotWindowTest, ABlinkShowsItsFramesAtTwentiethsOfASecondThenWaitsAgain) {
    MascotWindow& window = Made();
    PointAt(window);
    // The first wait: 0.4 s and up to 3.7 s more, by the first 15-bit number.
    const double r = platform::RandomGenerator(kSeed).Next() / 32767.0;
    EXPECT_NEAR(window.NextBlinkTime(), 0.4 + 3.7 * r, 1e-6);
    // Cut to whole milliseconds and with 5 added, this lies just after the blink is due. The first
    // step therefore ends some 15 ms before that moment and the second just past it.
    const auto untilBlink = static_cast<std::int64_t>(window.NextBlinkTime() * 1000.0) + 5;
    Later(untilBlink - 20);
    EXPECT_EQ(window.EyeFrame(), 0);
    Later(20);  // the blink starts; its first frame comes a twentieth later
    EXPECT_EQ(window.EyeFrame(), 0);
    // The eyes run through 0, 1, 2, 3, 2, 1, 0. A row of 60 ms moves them on by one frame, while
    // 40 ms, or the first of the two 30 ms rows, is too short. The rows add up to 360 ms, a number
    // used again below for the end of the blink, so the two must be changed together.
    const struct {
        std::int64_t ms;
        std::int32_t frame;
    } steps[] = {{40, 0}, {20, 1}, {60, 2}, {30, 2}, {30, 3}, {60, 2}, {60, 1}, {60, 0}};
    for (const auto& step : steps) {
        Later(step.ms);
        EXPECT_EQ(window.EyeFrame(), step.frame) << step.ms;
    }
    // The blink ended on the last step: the next one waits 0.4 to 4.1 seconds.
    const double blinkEnded = (untilBlink + 360) / 1000.0;
    EXPECT_GE(window.NextBlinkTime(), blinkEnded + 0.4 - 1e-6);
    EXPECT_LE(window.NextBlinkTime(), blinkEnded + 4.1 + 1e-6);
    Later(60);
    EXPECT_EQ(window.EyeFrame(), 0);
}

TEST_F(MascotWindowTest, AFewSecondsAfterItWasLastShownItFadesAndHides) {
    MascotWindow& window = Made();
    window.Say(u"Ahoy");
    window.Bubble()->SetShown(false);  // nothing said keeps it alive
    // Summed, the rows stand at 3900, 4500, 4750 and 5050 ms. The figure is whole for four seconds
    // and then fades over one, so 4.5 s gives 0.5 and 4.75 s gives 0.25. The frame that hides it
    // leaves the opacity at its last value.
    const struct {
        std::int64_t ms;
        bool visible;
        float opacity;
    } steps[] = {{3900, true, 1.0f}, {600, true, 0.5f}, {250, true, 0.25f}, {300, false, 0.25f}};
    for (const auto& step : steps) {
        Later(step.ms);
        EXPECT_EQ(window.IsVisible(), step.visible) << step.ms;
        EXPECT_NEAR(window.GetOpacity(), step.opacity, 0.01f) << step.ms;
        EXPECT_NEAR(window.Body()->GetOpacity(), step.opacity, 0.01f) << step.ms;
    }
    // The hover frame keeps its own light touch.
    EXPECT_FLOAT_EQ(window.HoverFrame()->GetOpacity(), 0.3f);
    // Shown again: whole and with its time from zero.
    window.SetShown(true);
    // Three seconds lie within the four that it stays whole. Had the old time run on, it would
    // already be hidden.
    Later(3000);
    EXPECT_TRUE(window.IsVisible());
    EXPECT_FLOAT_EQ(window.GetOpacity(), 1.0f);
}

TEST_F(MascotWindowTest, ThePointerOrASpeakingBubbleKeepsItShown) {
    const struct {
        const char* name;
        bool pointer;
        bool speaking;
    } cases[] = {{"pointer inside", true, false}, {"bubble speaking", false, true}};
    for (const auto& c : cases) {
        MascotWindow& window = Made();
        // Takes the pointer off the character, where the row before left it; otherwise the
        // speaking row would pass because of the pointer.
        Frame(5, 5);
        if (c.pointer) {
            PointAt(window);
        }
        if (c.speaking) {
            // Six seconds of text, lengthened by repeats.
            const std::u16string line(60, u'a');
            for (int i = 0; i < 3; ++i) {
                window.Say(line);
            }
        }
        // Six seconds are more than the five after which an idle character is hidden. They pass in
        // short steps, since whatever keeps it shown is looked at frame by frame.
        for (int i = 0; i < 12; ++i) {
            Later(500);
        }
        EXPECT_TRUE(window.IsVisible()) << c.name;
        EXPECT_FLOAT_EQ(window.GetOpacity(), 1.0f) << c.name;
    }
}

TEST_F(MascotWindowTest, ATextIsShownForATimeByItsLengthUpToSixSeconds) {
    MascotWindow& window = Made();
    MascotBubble& bubble = *window.Bubble();
    // The times follow 1.8 s plus 0.08 s for each character: ten give 2.6 s and three give 2.04 s.
    // Sixty would give 6.6 s and are held at 6. Accented Latin letters still fit font 0; the
    // Chinese text needs font 4.
    const struct {
        std::u16string text;
        double seconds;
        std::int32_t font;
    } cases[] = {
        {u"abcdefghij", 2.6, 0},     {std::u16string(60, u'x'), 6.0, 0}, {std::u16string(20, u'x'), 3.4, 0},
        {u"\u00e9t\u00e9", 2.04, 0}, {u"\u4e16\u754c", 1.96, 4},  // beyond the 8-bit fonts
    };
    for (const auto& c : cases) {
        window.Say(c.text);
        EXPECT_EQ(bubble.CurrentText(), c.text);
        EXPECT_NEAR(bubble.DisplayTime(), c.seconds, 1e-9);
        EXPECT_EQ(bubble.Text().GetFont(), c.font);
        EXPECT_TRUE(bubble.IsVisible());
        // The 8 pixels are the margin around the text; it starts 4 below the bubble's top, as the
        // placement test checks.
        EXPECT_EQ(bubble.GetHeight(), bubble.Text().GetTextHeight() + 8);
        const auto ms = static_cast<std::int64_t>(c.seconds * 1000.0);
        // Stopping 30 ms before and 30 ms after the end leaves room for the fraction lost when the
        // seconds are cut to whole milliseconds.
        Later(ms - 30);
        EXPECT_TRUE(bubble.IsSaying()) << c.seconds;
        Later(60);
        EXPECT_FALSE(bubble.IsSaying()) << c.seconds;
        EXPECT_FALSE(bubble.IsVisible()) << c.seconds;
    }
    // An empty text shows neither the character nor a bubble.
    window.SetShown(false);
    window.Say(u"");
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(bubble.IsVisible());
}

TEST_F(MascotWindowTest, TheSameTextAgainIsSaidLongerAndOthersWaitTheirTurn) {
    MascotWindow& window = Made();
    MascotBubble& bubble = *window.Bubble();
    for (int i = 0; i < 3; ++i) {
        window.Say(u"abcdefghij");
    }
    // Each of the two repeats adds two seconds, and the six-second limit on a text's own time does
    // not hold the sum back.
    EXPECT_NEAR(bubble.DisplayTime(), 2.6 + 4.0, 1e-9);
    EXPECT_TRUE(bubble.Queue().empty());
    // Only what it says now is lengthened: a waiting text said again waits twice.
    window.Say(u"next");
    window.Say(u"next");
    EXPECT_EQ(bubble.Queue(), (std::deque<std::u16string>{u"next", u"next"}));
    // 6650 ms is just past the 6.6 seconds, so the first waiting text takes over with a time of
    // its own: four characters give 2.12 s. The 2200 ms further down outlast that too and bring on
    // the second.
    Later(6650);
    EXPECT_EQ(bubble.CurrentText(), u"next");
    EXPECT_NEAR(bubble.DisplayTime(), 1.8 + 0.32, 1e-9);
    EXPECT_EQ(bubble.Queue().size(), 1u);
    Later(2200);
    EXPECT_EQ(bubble.CurrentText(), u"next");
    EXPECT_TRUE(bubble.Queue().empty());
}

TEST_F(MascotWindowTest, AtMostTenTextsWaitAndTheOldestGivesWay) {
    MascotWindow& window = Made();
    MascotBubble& bubble = *window.Bubble();
    window.Say(u"now");
    for (int i = 1; i <= 13; ++i) {
        window.Say(u"line " + WidenAnsi(std::to_string(i)));
    }
    ASSERT_EQ(bubble.Queue().size(), MascotBubble::kQueueLimit);
    EXPECT_EQ(bubble.Queue().front(), u"line 4");
    EXPECT_EQ(bubble.Queue().back(), u"line 13");
    // Hiding forgets them all.
    window.SetShown(false);
    EXPECT_TRUE(bubble.Queue().empty());
    EXPECT_FALSE(bubble.IsSaying());
    EXPECT_FALSE(bubble.IsVisible());
}

TEST_F(MascotWindowTest, TheBubbleHangsFromTheMouthOnTheSideThatKeepsItOnTheScreen) {
    const struct {
        std::int32_t x;
        std::int32_t y;
        bool pointsRight;
    } cases[] = {
        {100, 300, false},
        {654, 300, false},  // 654 + 130 + 240 reaches the edge exactly
        {655, 300, true},
        {800, 0, true},
    };
    for (const auto& c : cases) {
        PlaceAt(c.x, c.y);
        MascotWindow& window = Made();
        window.Say(u"Fair winds");
        const MascotBubble& bubble = *window.Bubble();
        // The mouth is 130 across and 103 down from the figure's corner. The bubble is 240 wide
        // and goes to the right of it while it fits: from 654 it ends at 1024, from 655 it would
        // end at 1025 and so changes sides.
        const std::int32_t anchorX = c.x + 130;
        const std::int32_t anchorY = c.y + 103;
        EXPECT_EQ(bubble.PointsRight(), c.pointsRight) << c.x;
        EXPECT_EQ(bubble.RightPointingFrame().IsVisible(), c.pointsRight) << c.x;
        EXPECT_EQ(bubble.LeftPointingFrame().IsVisible(), !c.pointsRight) << c.x;
        EXPECT_EQ(bubble.GetOffsetX(), c.pointsRight ? anchorX - (240 + 4) : anchorX) << c.x;
        // Near the top of the screen a tall bubble would start above it, so its top is held at 0.
        EXPECT_EQ(bubble.GetOffsetY(), std::max(0, anchorY - bubble.GetHeight() + 8)) << c.x;
        // The text keeps 32 pixels clear on the left when the bubble points that way, and 8 when
        // the pointing side is on the right.
        EXPECT_EQ(bubble.Text().GetOffsetX(), c.pointsRight ? 8 : 32) << c.x;
        EXPECT_EQ(bubble.Text().GetOffsetY(), 4) << c.x;
    }
}

TEST_F(MascotWindowTest, DraggingKeepsItOnTheScreenAndTakesTheBubbleAlong) {
    PlaceAt(300, 300);
    MascotWindow& window = Made();
    window.Say(u"Follow me");
    const struct {
        std::int32_t dx;
        std::int32_t dy;
        std::int32_t x;
        std::int32_t y;
        bool pointsRight;
    } moves[] = {
        {50, -20, 350, 280, false},
        {5000, 5000, kScreenWidth - 1 - 200, kScreenHeight - 1 - 256, true},
        {-5000, -5000, 0, 0, false},
    };
    std::int32_t px = 400;
    std::int32_t py = 500;
    // A frame without the button comes first, so that the next one counts as a press on the
    // figure, 100 across and 200 down from its corner.
    Frame(px, py);
    Frame(px, py, true);
    EXPECT_TRUE(window.IsDragging());
    // The capture keeps the drag going when the pointer is no longer over the figure, as happens
    // in the second and third moves. It must be given back on release, which is checked at the
    // end.
    EXPECT_EQ(manager->GetCapture(), &window);
    for (const auto& m : moves) {
        px += m.dx;
        py += m.dy;
        Frame(px, py, true);
        EXPECT_EQ(window.GetOffsetX(), m.x) << m.dx;
        EXPECT_EQ(window.GetOffsetY(), m.y) << m.dx;
        EXPECT_EQ(window.Bubble()->PointsRight(), m.pointsRight) << m.dx;
        const std::int32_t anchorX = m.x + 130;
        EXPECT_EQ(window.Bubble()->GetOffsetX(), m.pointsRight ? anchorX - 244 : anchorX) << m.dx;
    }
    Frame(px, py, false);
    EXPECT_FALSE(window.IsDragging());
    EXPECT_EQ(manager->GetCapture(), nullptr);
    // A move without a press moves nothing.
    Frame(px + 30, py + 30);
    EXPECT_EQ(window.GetOffsetX(), 0);
}

}  // namespace
}  // namespace client
