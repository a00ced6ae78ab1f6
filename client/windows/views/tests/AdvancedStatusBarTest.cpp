// The status page's frame: its four panels laid out over the screen.

#include <gtest/gtest.h>

#include "client/ui/AnsiText.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/views/AdvancedStatusBar.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// Checks that the status page's four panels follow the screen size and that each shows its title.
// Each test builds a bar for a given screen size and reads the panels back from it, with no input
// and no drawing. The fixture loads the real language files before a test body runs, because the
// titles are compared with texts looked up by number, and drops that global database afterwards.
class AdvancedStatusBarTest : public uitest::UiTest {
protected:
    AdvancedStatusBarTest() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
    }
    ~AdvancedStatusBarTest() override { core::DestroyLanguageDatabase(); }
};

TEST_F(AdvancedStatusBarTest, ThreeFifthsLeftTwoFifthsRightBelowTheTopStrip) {
    using Rect = AdvancedStatusBar::Rect;
    // The second case covers an odd height: 821 - 28 leaves 793, halved to 396, so the lower row
    // starts at 28 + 396 = 424 and ends at 820, one pixel above the screen's bottom.
    const struct {
        std::int32_t width, height;
        Rect rects[4];
    } cases[] = {
        // c = 204 leaves a remainder of 4: the gap between the columns grows to 8.
        {1024, 600, {{616, 28, 1024, 310}, {0, 28, 608, 310}, {616, 314, 1024, 600}, {0, 314, 608, 600}}},
        {1280, 821, {{768, 28, 1280, 420}, {0, 28, 764, 420}, {768, 424, 1280, 820}, {0, 424, 764, 820}}},
    };
    for (const auto& c : cases) {
        AdvancedStatusBar bar(c.width, c.height);
        EXPECT_FALSE(bar.IsVisible());
        EXPECT_EQ(bar.GetOffsetX(), 0);
        EXPECT_EQ(bar.GetOffsetY(), 0);
        for (std::int32_t i = 0; i < AdvancedStatusBar::kPanels; ++i) {
            const Rect got = bar.GetButtonRect(i);
            const Rect& want = c.rects[i];
            EXPECT_EQ(got.left, want.left) << c.width << " panel " << i;
            EXPECT_EQ(got.top, want.top) << c.width << " panel " << i;
            EXPECT_EQ(got.right, want.right) << c.width << " panel " << i;
            EXPECT_EQ(got.bottom, want.bottom) << c.width << " panel " << i;
            // The static function has to agree with the bar, since it gives the layout from the
            // index and screen size alone.
            const Rect laid = AdvancedStatusBar::LaidOutRect(i, c.width, c.height);
            EXPECT_EQ(laid.right, want.right) << "the same layout without a bar";
        }
        // Resizing does not move the panels: they follow the screen.
        bar.SetSize(10, 10);
        EXPECT_EQ(bar.GetButtonRect(0).left, c.rects[0].left);
        // Index 4 is one past the last rectangle of the table; it yields a rectangle of no width.
        const Rect none = bar.GetButtonRect(4);
        EXPECT_EQ(none.right - none.left, 0);
    }
}

TEST_F(AdvancedStatusBarTest, EachPanelCarriesItsTitleInGreen) {
    AdvancedStatusBar bar(1024, 600);
    const std::int32_t titles[] = {252, 200, 273, 259};
    for (std::int32_t i = 0; i < AdvancedStatusBar::kPanels; ++i) {
        const AnsiText& title = bar.Panel(i).GetCaption();
        EXPECT_EQ(title.GetText(), UiText(titles[i])) << i;
        EXPECT_EQ(title.GetColour(), 0xFF00FF00u);
        EXPECT_EQ(title.GetOffsetX(), 9);
        EXPECT_EQ(title.GetOffsetY(), 3);
        EXPECT_EQ(bar.Panel(i).GetFrame().GetWidth(), bar.Panel(i).GetWidth()) << "the frame fills the panel";
    }
}

}  // namespace
}  // namespace client
