// The display tests' window search, on an X server of the test's own: it
// sees the mapped top-level windows with their place, size, kind and title;
// and while a thread of the test searches, among windows that come and go,
// every X error of the program reaches the program's own handler and the
// search raises none.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/display/PrivateXServer.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include <X11/Xutil.h>
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace {

using testsupport::TopLevel;
using testsupport::XConnection;

::Window MapWindow(Display* display, int x, int y, int width, int height, bool overrideRedirect,
                   const char* title = nullptr) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = overrideRedirect ? True : False;
    const ::Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, nullptr,
                      CWOverrideRedirect, &attributes);
    if (title != nullptr) {
        XStoreName(display, window, title);
    }
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

class FindTopLevelDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(server_.Name().empty()) << "no X server of the test's own";
        ASSERT_EQ(::setenv("DISPLAY", server_.Name().c_str(), 1), 0);
        x_ = testsupport::OpenXConnection();
        ASSERT_NE(x_, nullptr);
    }

    testsupport::PrivateXServer server_;
    XConnection x_{nullptr, &XCloseDisplay};
};

TEST_F(FindTopLevelDisplayTest, SeesTheMappedTopLevelWindows) {
    Display* d = x_.get();
    MapWindow(d, 10, 20, 300, 200, false, "Orvandel - Log on");
    MapWindow(d, 50, 60, 120, 80, true);
    const ::Window hidden = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, 0, 0);
    XStoreName(d, hidden, "Hidden");
    XSync(d, False);

    const std::optional<TopLevel> framed =
        testsupport::FindTopLevel(d, [](const TopLevel& window) { return !window.overrideRedirect; });
    ASSERT_TRUE(framed);
    EXPECT_EQ(framed->title, "Orvandel - Log on");
    EXPECT_EQ(framed->x, 10);
    EXPECT_EQ(framed->y, 20);
    EXPECT_EQ(framed->width, 300);
    EXPECT_EQ(framed->height, 200);

    const std::optional<TopLevel> menu = testsupport::ShownMenu(d);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->overrideRedirect);
    EXPECT_EQ(menu->x, 50);
    EXPECT_EQ(menu->width, 120);

    EXPECT_TRUE(testsupport::WindowShown(d, "Orvandel"));
    EXPECT_FALSE(testsupport::WindowShown(d, "Hidden")) << "an unmapped window was seen";
    EXPECT_FALSE(testsupport::FindTopLevel(d, [](const TopLevel&) { return false; }));
}

std::atomic<int> programErrors{0};

int CountProgramError(Display*, XErrorEvent*) {
    ++programErrors;
    return 0;
}

TEST_F(FindTopLevelDisplayTest, TheProgramsOwnErrorsReachItsHandlerWhileAThreadSearches) {
    Display* program = x_.get();
    MapWindow(program, 0, 0, 100, 100, false, "still here");
    XSetErrorHandler(&CountProgramError);

    std::atomic<bool> stop{false};
    std::atomic<int> searches{0};
    std::atomic<int> missed{0};
    std::thread searcher([&] {
        const XConnection own = testsupport::OpenXConnection();
        while (own != nullptr && !stop) {
            if (!testsupport::WindowShown(own.get(), "still here")) {
                ++missed;
            }
            ++searches;
        }
    });

    // Windows come and go while the search looks at them, and the program
    // asks about a window that is gone: each question is one error.
    constexpr int kLeastErrors = 300;
    constexpr int kLeastSearches = 50;
    int caused = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((caused < kLeastErrors || searches < kLeastSearches) && std::chrono::steady_clock::now() < end) {
        const ::Window gone = MapWindow(program, 5, 5, 50, 50, caused % 2 == 0);
        XDestroyWindow(program, gone);
        XSync(program, False);
        XWindowAttributes attributes{};
        (void)XGetWindowAttributes(program, gone, &attributes);
        ++caused;
    }
    stop = true;
    searcher.join();

    EXPECT_GE(searches, kLeastSearches);
    EXPECT_EQ(missed, 0) << "of " << searches << " searches";
    EXPECT_EQ(programErrors, caused) << "errors that reached the program's handler";
}

}  // namespace
