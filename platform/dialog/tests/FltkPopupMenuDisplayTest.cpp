// A pop-up menu with no window of FLTK's on the screen (the program's main
// window is SDL's), driven by real keys and clicks through the X server: it
// opens at the asked place, answers the chosen item, and closes with nothing
// chosen on Escape or a click elsewhere. At the screen's bottom or right edge
// it opens above or left of the place, wholly on the screen. While another
// program holds the keyboard it opens nothing.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/keysym.h>
#include "tests/support/WaitUntil.h"
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using testsupport::ClickAt;
using testsupport::PressKey;
using testsupport::XConnection;

constexpr std::int32_t kMenuX = 120;
constexpr std::int32_t kMenuY = 90;
constexpr auto kGuard = 10s;

struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The mapped borderless window more than a pixel wide and high: the menu
// (the window it opens from is one pixel).
std::optional<Place> ShownMenu(Display* display) {
    const std::optional<testsupport::TopLevel> menu = testsupport::ShownMenu(display);
    if (!menu) {
        return std::nullopt;
    }
    return Place{menu->x, menu->y, menu->width, menu->height};
}

// Until the menu is shown (or gone); nothing after the guard or once `stop` is set.
std::optional<Place> WaitForMenu(Display* display, bool shown, const std::atomic<bool>* stop = nullptr) {
    std::optional<Place> menu;
    const bool seen = testsupport::WaitUntil(
        [&] {
            if (stop != nullptr && *stop) {
                return true;
            }
            menu = ShownMenu(display);
            return menu.has_value() == shown;
        },
        kGuard);
    if (!seen || menu.has_value() != shown) {
        return std::nullopt;
    }
    return shown ? menu : Place{};
}

class FltkPopupMenuDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_NE(x_, nullptr);
        ASSERT_TRUE(testsupport::HasXTest(x_.get())) << "no XTest";
        system_ = FltkDialogSystem::Open();
        ASSERT_NE(system_, nullptr);
        // The pointer well away from where the menu opens.
        XTestFakeMotionEvent(x_.get(), -1, 600, 500, CurrentTime);
        XSync(x_.get(), False);
    }

    // Opens the menu while a player, on a thread of the test's, waits for it
    // and then acts on it; the chosen id. `shownAt` tells where it was seen.
    std::int32_t Popup(const std::vector<MenuItem>& items,
                       const std::function<void(Display*, const Place&)>& act, std::optional<Place>& shownAt,
                       std::int32_t x = kMenuX, std::int32_t y = kMenuY) {
        std::atomic<bool> done{false};
        std::thread player([&] {
            const XConnection own = testsupport::OpenXConnection();
            shownAt = WaitForMenu(own.get(), true, &done);
            if (shownAt) {
                act(own.get(), *shownAt);
            }
            // A menu that stays up is closed, so that the test ends.
            (void)WaitForMenu(own.get(), false, &done);
            while (!done) {
                if (testsupport::WaitUntil([&] { return done || ShownMenu(own.get()).has_value(); },
                                           kGuard) &&
                    !done) {
                    PressKey(own.get(), XK_Escape);
                    ClickAt(own.get(), 5, 5);
                    (void)WaitForMenu(own.get(), false, &done);
                }
            }
        });
        const std::int32_t chosen = system_->PopupMenu(nullptr, items, x, y);
        done = true;
        player.join();
        return chosen;
    }

    XConnection x_ = testsupport::OpenXConnection();
    std::unique_ptr<FltkDialogSystem> system_;
};

const std::vector<MenuItem> kItems = {
    {10, "About", false},  // greyed
    {11, "Home page"},    {12, "Downloads"}, {0, ""}, {13, "Quit"},
};

TEST_F(FltkPopupMenuDisplayTest, OpensWithNoWindowOfItsOwnAndAnswersKeysAndClicks) {
    struct Case {
        const char* name;
        std::function<void(Display*, const Place&)> act;
        std::int32_t chosen;
    };
    const Case cases[] = {
        {"Escape", [](Display* d, const Place&) { PressKey(d, XK_Escape); }, 0},
        {"a click elsewhere", [](Display* d, const Place&) { ClickAt(d, 600, 500); }, 0},
        {"Down skips the greyed item",
         [](Display* d, const Place&) {
             PressKey(d, XK_Down);
             PressKey(d, XK_Return);
         },
         11},
        {"Up takes the last item",
         [](Display* d, const Place&) {
             PressKey(d, XK_Up);
             PressKey(d, XK_Return);
         },
         13},
        {"a click on the last item",
         [](Display* d, const Place& menu) { ClickAt(d, menu.x + menu.width / 2, menu.y + menu.height - 8); },
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Place> shownAt;
        EXPECT_EQ(Popup(kItems, c.act, shownAt), c.chosen);
        ASSERT_TRUE(shownAt) << "the menu never showed";
        EXPECT_EQ(shownAt->x, kMenuX);
        EXPECT_EQ(shownAt->y, kMenuY);
        EXPECT_TRUE(WaitForMenu(x_.get(), false)) << "the menu stayed on the screen";
        XTestFakeMotionEvent(x_.get(), -1, 600, 500, CurrentTime);
        XSync(x_.get(), False);
    }
}

TEST_F(FltkPopupMenuDisplayTest, AtTheScreensEdgesOpensWhollyOnTheScreenAboveOrLeftOfThePlace) {
    const int width = DisplayWidth(x_.get(), DefaultScreen(x_.get()));
    const int height = DisplayHeight(x_.get(), DefaultScreen(x_.get()));
    struct Case {
        const char* name;
        std::int32_t x;
        std::int32_t y;
        bool above;
        bool left;
    };
    const Case cases[] = {
        {"the bottom edge", width / 2, height - 3, true, false},
        {"the right edge", width - 3, height / 2, false, true},
        {"the bottom-right corner", width - 3, height - 3, true, true},
    };
    const auto clickLastItem = [](Display* d, const Place& menu) {
        ClickAt(d, menu.x + menu.width / 2, menu.y + menu.height - 8);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Place> shownAt;
        // The last item can be clicked: it is on the screen.
        EXPECT_EQ(Popup(kItems, clickLastItem, shownAt, c.x, c.y), 13);
        ASSERT_TRUE(shownAt) << "the menu never showed";
        EXPECT_GE(shownAt->x, 0);
        EXPECT_GE(shownAt->y, 0);
        EXPECT_LE(shownAt->x + shownAt->width, width);
        EXPECT_LE(shownAt->y + shownAt->height, height);
        EXPECT_EQ(shownAt->y + shownAt->height <= c.y, c.above);
        EXPECT_EQ(shownAt->x + shownAt->width <= c.x, c.left);
        EXPECT_TRUE(WaitForMenu(x_.get(), false)) << "the menu stayed on the screen";
        XTestFakeMotionEvent(x_.get(), -1, 600, 500, CurrentTime);
        XSync(x_.get(), False);
    }
}

TEST_F(FltkPopupMenuDisplayTest, OpensNothingWhileAnotherProgramHoldsTheKeyboard) {
    ASSERT_EQ(XGrabKeyboard(x_.get(), DefaultRootWindow(x_.get()), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(x_.get(), False);
    std::optional<Place> shownAt;
    EXPECT_EQ(Popup(
                  kItems, [](Display*, const Place&) {}, shownAt),
              0);
    EXPECT_FALSE(shownAt);

    // Once it is free the menu opens.
    XUngrabKeyboard(x_.get(), CurrentTime);
    XSync(x_.get(), False);
    EXPECT_EQ(Popup(
                  kItems, [](Display* d, const Place&) { PressKey(d, XK_Escape); }, shownAt),
              0);
    EXPECT_TRUE(shownAt);
}

}  // namespace
}  // namespace platform
