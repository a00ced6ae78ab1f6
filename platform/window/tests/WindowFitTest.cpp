// Where a framed window goes so that it and its frame stay on the desktop.
#include "platform/window/WindowFit.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A window of width x height on the usable area, with its frame's borders.
struct Case {
    const char* name;
    ScreenRect usable;
    FrameBorders borders;
    std::int32_t width;
    std::int32_t height;
    // The window's own rectangle without its frame, so the checks below add the borders again.
    ScreenRect expected;
};
// The top border is 20 and the other three are 1, so a usable area of 1280 x 1024 leaves 1278 x
// 1003 for the window itself.
constexpr FrameBorders kTitleBar{20, 1, 1, 1};

TEST(WindowFitTest, AFramedWindowAndItsFrameLieInsideTheUsableArea) {
    // The window is centred in the room its borders leave: 1024 x 768 goes to x = 1 + (1278 -
    // 1024) / 2 = 128 and y = 20 + (1003 - 768) / 2 = 137. One too large keeps its proportions and
    // rounds down: 1280 x 1024 becomes 1003 high and 1280 * 1003 / 1024 = 1253 wide, then x = 1 +
    // 25 / 2 = 13.
    const Case cases[] = {
        {"fits: centred below its title bar",
         {0, 0, 1280, 1024},
         kTitleBar,
         1024,
         768,
         {128, 137, 1024, 768}},
        {"the desktop's height: scaled to the room left",
         {0, 0, 1280, 1024},
         kTitleBar,
         1280,
         1024,
         {13, 20, 1253, 1003}},
        {"too wide: scaled by its width", {0, 0, 1280, 1024}, kTitleBar, 1600, 800, {1, 202, 1278, 639}},
        {"a panel above: the area starts lower",
         {0, 30, 1280, 994},
         kTitleBar,
         1280,
         768,
         {1, 153, 1278, 766}},
        {"no frame known yet", {0, 0, 1280, 1024}, {}, 1280, 1024, {0, 0, 1280, 1024}},
        {"a second display to the right", {1280, 0, 1920, 1080}, kTitleBar, 800, 600, {1840, 249, 800, 600}},
        {"nonsense sizes become one pixel", {0, 0, 1280, 1024}, {}, 0, -5, {639, 511, 1, 1}},
    };
    for (const Case& c : cases) {
        const ScreenRect fitted = FitFramedWindow(c.usable, c.borders, c.width, c.height);
        EXPECT_EQ(fitted, c.expected)
            << c.name << ": " << fitted.x << "," << fitted.y << " " << fitted.width << "x" << fitted.height;
        // These four hold for each row whatever its expected numbers are, so a wrong expectation
        // that lets the frame leave the area is caught too.
        EXPECT_GE(fitted.x - c.borders.left, c.usable.x) << c.name;
        EXPECT_GE(fitted.y - c.borders.top, c.usable.y) << c.name;
        EXPECT_LE(fitted.x + fitted.width + c.borders.right, c.usable.x + c.usable.width) << c.name;
        EXPECT_LE(fitted.y + fitted.height + c.borders.bottom, c.usable.y + c.usable.height) << c.name;
    }
}

// Leaving full screen, the frame's top-left goes to the usable area's
// top-left; a window that would not fit is scaled down there.
TEST(WindowFitTest, LeavingFullScreenTheFrameStartsAtTheUsableAreasTopLeft) {
    // No centring here: x is the area's left plus the left border, y its top plus the top border,
    // as in 30 + 20 = 50 below the panel. For 1024 x 768 the room is 1022 x 747; the height is the
    // tighter limit, so the width becomes 1024 * 747 / 768 = 996.
    const Case cases[] = {
        {"fits: below its title bar", {0, 0, 1024, 768}, kTitleBar, 800, 600, {1, 20, 800, 600}},
        {"a panel above", {0, 30, 1280, 994}, kTitleBar, 800, 600, {1, 50, 800, 600}},
        {"the desktop's size: scaled to the room left",
         {0, 0, 1024, 768},
         kTitleBar,
         1024,
         768,
         {1, 20, 996, 747}},
        {"no frame known yet", {0, 0, 1024, 768}, {}, 800, 600, {0, 0, 800, 600}},
        {"a second display to the right", {1280, 0, 1920, 1080}, kTitleBar, 800, 600, {1281, 20, 800, 600}},
    };
    for (const Case& c : cases) {
        const ScreenRect placed = FramedWindowAtTopLeft(c.usable, c.borders, c.width, c.height);
        EXPECT_EQ(placed, c.expected)
            << c.name << ": " << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
        // Only right and bottom are checked, since the expected position already fixes the left
        // and top edges.
        EXPECT_LE(placed.x + placed.width + c.borders.right, c.usable.x + c.usable.width) << c.name;
        EXPECT_LE(placed.y + placed.height + c.borders.bottom, c.usable.y + c.usable.height) << c.name;
    }
}

}  // namespace
}  // namespace platform
