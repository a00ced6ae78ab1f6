// Where a pop-up menu opens for the pointer: wholly on the pointer's screen,
// where the toolkit leaves it.
#include "platform/dialog/PopupPlacement.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(PopupPlacementTest, TheMenuLiesWhollyOnThePointersScreen) {
    // The client's main menu on a 1024 x 768 screen.
    constexpr Rect kScreen{0, 0, 1024, 768};
    // The right-hand one of two screens side by side.
    constexpr Rect kSecond{1024, 0, 1280, 1024};
    struct Case {
        const char* name;
        Rect screen;
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
        std::int32_t height;
        Rect menu;
        // What the toolkit counts below the menu's top before it moves the
        // menu; 0: the menu's height.
        std::int32_t reach = 0;
    };
    const Case cases[] = {
        {"fits below and right", kScreen, 300, 200, 105, 98, {300, 200, 105, 98}},
        {"just fits at the bottom", kScreen, 300, 670, 105, 98, {300, 670, 105, 98}},
        {"bottom edge: above", kScreen, 512, 765, 105, 98, {512, 667, 105, 98}},
        {"right edge: left", kScreen, 1021, 300, 105, 98, {916, 300, 105, 98}},
        {"bottom-right corner: above and left", kScreen, 1021, 765, 105, 98, {916, 667, 105, 98}},
        {"last row and column", kScreen, 1023, 767, 105, 98, {918, 669, 105, 98}},
        {"fits on neither side: kept on the screen", {0, 0, 200, 150}, 100, 75, 105, 98, {0, 0, 105, 98}},
        {"taller than the screen: from its top", {0, 0, 1024, 60}, 10, 30, 105, 98, {10, 0, 105, 98}},
        {"second screen, fits", kSecond, 1100, 100, 105, 98, {1100, 100, 105, 98}},
        {"second screen, bottom-right corner", kSecond, 2300, 1020, 105, 98, {2195, 922, 105, 98}},
        {"second screen, pointer left of it", kSecond, 1000, 100, 105, 98, {1024, 100, 105, 98}},
        {"screen above the origin", {0, -768, 1024, 768}, 512, -3, 105, 98, {512, -101, 105, 98}},
        // FLTK counts the client's menu 2 px past its window's bottom.
        {"counted: last row", kScreen, 512, 767, 105, 98, {512, 668, 105, 98}, 100},
        {"counted: last row and column", kScreen, 1023, 767, 105, 98, {918, 668, 105, 98}, 100},
        {"counted: fits below by its window only", kScreen, 300, 670, 105, 98, {300, 572, 105, 98}, 100},
        {"counted: just fits below", kScreen, 300, 668, 105, 98, {300, 668, 105, 98}, 100},
        {"counted: bottom edge, right above the point", kScreen, 512, 765, 105, 98, {512, 667, 105, 98}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlacePopupMenu(c.screen, c.x, c.y, c.width, c.height, c.reach), c.menu);
    }
}

}  // namespace
}  // namespace platform
