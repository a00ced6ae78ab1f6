// The launcher's help pop-up on FLTK, as a window manager sees it: asked for
// by a help request on a dialog's control, it wants no caption (no title bar,
// icon or close box) and no taskbar entry, and it draws its own frame around
// its pale yellow client area.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "launcher/HelpSurface.h"
#include "launcher/HelpWindow.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/FltkDialogSystem.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>
// Static: the test files of a folder share one program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include "platform/dialog/tests/FltkPhoto.h"
#ifdef None
#undef None
#endif
// clang-format on

namespace launcher {
namespace {

using namespace std::chrono_literals;
using platform::testing::Photo;
using platform::testing::Photograph;

// Motif's window-manager hints: whether the decorations are given, and which.
constexpr long kGivesDecorations = 1L << 1;
constexpr long kDecorationBorder = 1L << 1;
constexpr std::int32_t kControl = 1003;

// A window's property of 32-bit items, as another X client (a window manager) reads it.
std::vector<long> Property(Display* display, ::Window window, const char* name, Atom type) {
    std::vector<long> items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data != nullptr && actual == type && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        items.assign(longs, longs + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

TEST(HelpPopupDisplayTest, ThePopupAsksForNoCaptionAndDrawsItsOwnFrame) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    const std::unique_ptr<platform::FltkDialogSystem> system = platform::FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";
    platform::DialogController controller;
    platform::DialogDescription description;
    description.caption = "Settings";
    description.width = 200;
    description.height = 100;
    description.controls.push_back(
        {kControl, platform::ControlKind::Edit, {10, 10, 120, 24}, "", platform::ControlStyle::None});
    const std::unique_ptr<platform::Dialog> dialog = system->Create(description, controller);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowDialog(true);

    CreateHelpWindow(*system);
    struct Dropped {
        ~Dropped() { DestroyHelpWindow(); }
    } dropped;
    AddHelpText(*dialog, kControl, "Type your password.");
    ASSERT_TRUE(OnHelpRequest(*dialog, MakeHelpRequest(kControl, 300, 12)));
    const auto* surface = dynamic_cast<const DialogHelpSurface*>(TheHelpWindow()->Surface());
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->Window(), nullptr);
    Fl_Window* popup = system->WindowOf(*surface->Window());
    ASSERT_NE(popup, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!(popup->shown() && popup->visible()) && std::chrono::steady_clock::now() < deadline) {
        system->Pump(10ms);
    }
    ASSERT_TRUE(popup->shown() && popup->visible()) << "the popup never showed";
    for (int i = 0; i < 10; ++i) {
        system->Pump(5ms);
        Fl::flush();
    }

    const std::unique_ptr<Display, int (*)(Display*)> other(XOpenDisplay(nullptr), &XCloseDisplay);
    ASSERT_NE(other, nullptr);
    const ::Window id = fl_xid(popup);
    const std::vector<long> motif =
        Property(other.get(), id, "_MOTIF_WM_HINTS", XInternAtom(other.get(), "_MOTIF_WM_HINTS", False));
    ASSERT_GE(motif.size(), 3u) << "no Motif hints";
    EXPECT_NE(motif[0] & kGivesDecorations, 0) << "the decorations are left to the window manager";
    EXPECT_EQ(motif[2] & ~kDecorationBorder, 0) << "decorations " << motif[2] << " beyond a border";
    const std::vector<long> state = Property(other.get(), id, "_NET_WM_STATE", XA_ATOM);
    const long skipTaskbar = static_cast<long>(XInternAtom(other.get(), "_NET_WM_STATE_SKIP_TASKBAR", False));
    EXPECT_NE(std::find(state.begin(), state.end(), skipTaskbar), state.end())
        << "a taskbar entry is asked for";

    // The frame: the edges are not the client area's pale yellow, the inside is.
    const Photo photo = Photograph(*popup);
    ASSERT_GT(photo.width, 12);
    ASSERT_GT(photo.height, 12);
    photo.Save("help_popup.png");
    const platform::Colour pale = DialogHelpSurface::kBackground;
    EXPECT_EQ(photo.At(photo.width - 3, photo.height / 2), pale);
    for (const auto& [x, y] : {std::pair{0, photo.height / 2}, std::pair{photo.width - 1, photo.height / 2},
                               std::pair{photo.width / 2, 0}, std::pair{photo.width / 2, photo.height - 1}}) {
        EXPECT_NE(photo.At(x, y), pale) << "no frame at (" << x << ", " << y << ")";
    }
}

}  // namespace
}  // namespace launcher
