// A quit signal while one of the dialog layer's loops waits for the player:
// FLTK's pop-up menu, a message box, a modal dialog. The signal's handler only
// marks it; the loop ends at once with nothing chosen, the box's safe answer
// or a cancel, without any input. After the signal nothing more is shown.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/QuitSignal.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "platform/dialog/tests/DialogFixtures.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include "tests/support/WaitUntil.h"
#include "tests/support/display/XTestInput.h"
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using testsupport::XConnection;

constexpr auto kGuard = 10s;

extern "C" void OnTestQuitSignal(int) {
    RequestQuitFromSignal();
}

bool MenuShown(Display* display) {
    return testsupport::ShownMenu(display).has_value();
}
using testsupport::WindowShown;

DialogDescription AskingDialog() {
    DialogDescription d;
    d.templateId = 120;
    d.caption = "Asking";
    d.width = 200;
    d.height = 80;
    d.controls = {{IDOK, ControlKind::Button, {20, 40, 60, 20}, "OK"}};
    return d;
}

class FltkQuitSignalDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        ASSERT_NE(x_, nullptr);
        system_ = FltkDialogSystem::Open();
        ASSERT_NE(system_, nullptr);
        struct sigaction action {};
        action.sa_handler = OnTestQuitSignal;
        sigemptyset(&action.sa_mask);
        ASSERT_EQ(::sigaction(SIGTERM, &action, &previous_), 0);
        ClearQuitSignal();
    }
    void TearDown() override {
        ::sigaction(SIGTERM, &previous_, nullptr);
        ClearQuitSignal();
    }

    XConnection x_ = testsupport::OpenXConnection();
    std::unique_ptr<FltkDialogSystem> system_;
    struct sigaction previous_ {};
};

TEST_F(FltkQuitSignalDisplayTest, ASignalEndsTheLoopThatWaitsForThePlayer) {
    struct Case {
        const char* name;
        std::function<bool(Display*)> shown;
        std::function<std::int32_t(FltkDialogSystem&)> run;
        std::int32_t answer;
    };
    const std::vector<MenuItem> items = {{11, "Home page"}, {0, ""}, {13, "Quit"}};
    testing::TestController controller;
    const Case cases[] = {
        {"the pop-up menu", MenuShown,
         [&items](FltkDialogSystem& s) { return s.PopupMenu(nullptr, items, 100, 100); }, 0},
        {"a Yes/No box", [](Display* d) { return WindowShown(d, "Leave?"); },
         [](FltkDialogSystem& s) {
             return s.MessageBox(nullptr, "Really?", "Leave?", MessageBoxButtons::YesNo,
                                 MessageBoxIcon::Question);
         },
         IDNO},
        {"an OK/Cancel box", [](Display* d) { return WindowShown(d, "Go on?"); },
         [](FltkDialogSystem& s) {
             return s.MessageBox(nullptr, "Go on?", "Go on?", MessageBoxButtons::OkCancel,
                                 MessageBoxIcon::Information);
         },
         IDCANCEL},
        {"a modal dialog", [](Display* d) { return WindowShown(d, "Asking"); },
         [&controller](FltkDialogSystem& s) { return s.RunModal(AskingDialog(), controller); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearQuitSignal();
        std::atomic<bool> done{false};
        std::atomic<bool> seen{false};
        std::thread player([&] {
            const XConnection own = testsupport::OpenXConnection();
            seen = testsupport::WaitUntil([&] { return done || c.shown(own.get()); }, kGuard) && !done;
            if (seen) {
                ::kill(::getpid(), SIGTERM);
            }
            // A loop the signal did not end would wait for good.
            if (!testsupport::WaitUntil([&] { return done.load(); }, kGuard)) {
                std::fprintf(stderr, "%s: the signal did not end it\n", c.name);
                std::_Exit(1);
            }
        });
        const std::int32_t answer = c.run(*system_);
        done = true;
        player.join();
        EXPECT_TRUE(seen) << "it never showed";
        EXPECT_EQ(answer, c.answer);
        system_->Pump(0ms);  // the program's next turn sends what the end left in Xlib's buffer
        EXPECT_TRUE(testsupport::WaitUntil([this, &c] { return !c.shown(x_.get()); }, kGuard))
            << "it stayed on the screen";
    }
}

// On the way out nothing asks the player any more: each returns at once.
TEST_F(FltkQuitSignalDisplayTest, AfterASignalNothingIsShown) {
    ::kill(::getpid(), SIGTERM);
    ASSERT_TRUE(testsupport::WaitUntil([] { return QuitSignalled(); }, kGuard));
    testing::TestController controller;
    EXPECT_EQ(system_->PopupMenu(nullptr, {{11, "Home page"}}, 100, 100), 0);
    EXPECT_EQ(system_->MessageBox(nullptr, "Really?", "Leave?", MessageBoxButtons::YesNo,
                                  MessageBoxIcon::Information),
              IDNO);
    EXPECT_EQ(system_->RunModal(AskingDialog(), controller), IDCANCEL);
    EXPECT_FALSE(MenuShown(x_.get()));
    EXPECT_FALSE(WindowShown(x_.get(), "Leave?"));
    EXPECT_FALSE(WindowShown(x_.get(), "Asking"));
}

}  // namespace
}  // namespace platform
