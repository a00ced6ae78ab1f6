// A dialog with an owner window on an X server of the test's own: its
// WM_TRANSIENT_FOR names the owner before the window is mapped. A window
// manager reads the hint when it handles the map request, which the server
// makes at the moment it carries out the map; on a server without a window
// manager that moment is the MapNotify the dialog's own connection receives,
// and the X server sends a client its events in the order it made them. So
// every PropertyNotify of the hint must come before the dialog's MapNotify.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/FltkX11.h"
#include "platform/dialog/tests/DialogFixtures.h"
#include "tests/support/display/PrivateXServer.h"

// Last: FLTK brings in Xlib, whose None macro would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef None
#undef None
#endif
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::TestController;

// What the dialogs' own connection heard, in the order the server sent it.
struct Heard {
    enum Kind { OwnerHint, Mapped };
    Kind kind;
    Window window;
};

int Listen(void* event, void* data) {
    const XEvent& e = *static_cast<const XEvent*>(event);
    auto& heard = *static_cast<std::vector<Heard>*>(data);
    if (e.type == PropertyNotify && e.xproperty.atom == XA_WM_TRANSIENT_FOR) {
        heard.push_back({Heard::OwnerHint, e.xproperty.window});
    } else if (e.type == MapNotify) {
        heard.push_back({Heard::Mapped, e.xmap.window});
    }
    return 0;  // FLTK handles it as ever
}

DialogDescription AboutLike(const char* caption) {
    DialogDescription d;
    d.templateId = 104;
    d.caption = caption;
    d.width = 300;
    d.height = 120;
    d.style = DialogStyle::Centre;
    d.controls = {
        {-1, ControlKind::StaticText, {10, 10, 280, 60}, "Version text", ControlStyle::None},
        {1, ControlKind::DefaultButton, {210, 84, 80, 26}, "OK", ControlStyle::Default},
    };
    return d;
}

class FltkOwnerHintDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(fl_display, nullptr)
            << "FLTK's display is open already: this test needs a process of its own";
        ASSERT_FALSE(server_.Name().empty()) << "no X server of the test's own";
        ::setenv("DISPLAY", server_.Name().c_str(), 1);
        system_ = FltkDialogSystem::Open();
        ASSERT_NE(system_, nullptr) << "the test's own display would not open";
        // The owner: a window of another connection, as the game's SDL window is.
        game_.reset(XOpenDisplay(server_.Name().c_str()));
        ASSERT_NE(game_, nullptr);
        owner_ = XCreateSimpleWindow(game_.get(), DefaultRootWindow(game_.get()), 0, 0, 640, 480, 0, 0, 0);
        XMapWindow(game_.get(), owner_);
        XSync(game_.get(), False);
        Fl::add_system_handler(&Listen, &heard_);
    }
    void TearDown() override { Fl::remove_system_handler(&Listen); }

    // Runs FLTK's loop until the window was mapped, five seconds at most.
    bool PumpUntilMapped(Window window) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const Heard& h : heard_) {
                if (h.kind == Heard::Mapped && h.window == window) {
                    return true;
                }
            }
            system_->Pump(10ms);
        }
        return false;
    }

    testsupport::PrivateXServer server_;
    std::unique_ptr<FltkDialogSystem> system_;
    struct Closer {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };
    std::unique_ptr<Display, Closer> game_;
    Window owner_ = 0;
    std::vector<Heard> heard_;
    TestController controller_;
};

TEST_F(FltkOwnerHintDisplayTest, TheOwnerIsNamedBeforeTheWindowIsMapped) {
    // Beside another dialog FLTK would name that one as the owner itself.
    for (const bool besideAnother : {false, true, false}) {
        TestController otherController;
        std::unique_ptr<Dialog> other;
        if (besideAnother) {
            other = system_->Create(AboutLike("Another"), otherController);
            ASSERT_NE(other, nullptr);
            other->ShowDialog(true);
            ASSERT_TRUE(PumpUntilMapped(WindowId(*system_->WindowOf(*other))))
                << "the other dialog never mapped";
        }
        heard_.clear();
        auto about = system_->Create(AboutLike("About Orvandel"), controller_);
        ASSERT_NE(about, nullptr);
        about->SetOwnerWindow(owner_);
        system_->Pump(20ms);
        // Made, not shown: no window on the screen yet.
        EXPECT_FALSE(system_->WindowOf(*about)->shown())
            << "the dialog was put on the screen before it was shown";
        about->ShowDialog(true);
        const Window window = WindowId(*system_->WindowOf(*about));
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(PumpUntilMapped(window)) << "the dialog's window was never mapped";

        int hintsBefore = 0;
        int hintsAfter = 0;
        bool mapped = false;
        for (const Heard& h : heard_) {
            if (h.window != window) {
                continue;
            }
            if (h.kind == Heard::Mapped) {
                mapped = true;
            } else {
                ++(mapped ? hintsAfter : hintsBefore);
            }
        }
        EXPECT_GT(hintsBefore, 0) << "no owner on the window when it was mapped (beside another: "
                                  << besideAnother << ")";
        EXPECT_EQ(hintsAfter, 0) << "the owner hint was changed after the map (beside another: "
                                 << besideAnother << ")";
        Window named = 0;
        EXPECT_NE(XGetTransientForHint(game_.get(), window, &named), 0);
        EXPECT_EQ(named, owner_);
    }
}

}  // namespace
}  // namespace platform
