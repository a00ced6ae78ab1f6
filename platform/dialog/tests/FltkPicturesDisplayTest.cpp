// Pictures, canvases and the folder browser of the FLTK backend on a real
// (virtual) display.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "platform/dialog/tests/DialogFixtures.h"
#include "tests/support/TempDir.h"

// Last: FLTK brings in Xlib, whose None macro would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Button.H>
#include <FL/fl_ask.H>
#include <FL/Fl_Window.H>
#ifdef None
#undef None
#endif
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::TestController;

// Checks the FLTK backend by what it really draws and returns. One test shows a dialog with a
// canvas, a picture control and a picture button, draws its window into an off-screen image and
// compares single pixels with the expected colours, before and after the canvas drawing is
// replaced. The other opens the blocking folder browser while a timer, armed beforehand, works its
// widgets from inside FLTK's loop. Both tests share the one system held here, opened on the first
// call and kept until the process ends; a failed open is kept as null too, and the fixture's setup
// stops on it.
FltkDialogSystem* Fltk() {
    static std::unique_ptr<FltkDialogSystem> system = FltkDialogSystem::Open();
    return system.get();
}

// The pixel positions in the test follow from these rectangles: the picture control covers x 120
// to 160 and y 10 to 40, so its middle is (140, 25).
DialogDescription PictureDescription() {
    DialogDescription d;
    d.templateId = 101;
    d.caption = "Setup";
    d.width = 240;
    d.height = 120;
    d.controls = {
        {1100, ControlKind::Canvas, {0, 0, 100, 120}, "", ControlStyle::None},
        {1101, ControlKind::Picture, {120, 10, 40, 30}, "", ControlStyle::None},
        {1028, ControlKind::Button, {120, 60, 80, 50}, "", ControlStyle::None},
    };
    return d;
}

// Three bytes per pixel, without row padding: 40 by 30 gives 3600 bytes. A width or height of zero
// leaves the pixel data empty.
Picture Solid(std::int32_t width, std::int32_t height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Picture picture{width, height, {}};
    for (std::int32_t i = 0; i < width * height; ++i) {
        picture.rgb.insert(picture.rgb.end(), {r, g, b});
    }
    return picture;
}

class FltkPicturesDisplayTest : public ::testing::Test {
protected:
    // A fatal failure here keeps GoogleTest from running the test body, so the tests use the
    // system without checking it again.
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        system = Fltk();
        ASSERT_NE(system, nullptr) << "the display would not open";
    }

    // Waits at most five seconds for the window, then gives FLTK 20 more rounds to handle events
    // and flush pending redraws. Running out of time is not reported here. For a window already on
    // the screen the first loop ends at once, so a second call only does the redraw rounds.
    void Settle(Fl_Window* window) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!(window->shown() && window->visible()) && std::chrono::steady_clock::now() < deadline) {
            system->Pump(10ms);
        }
        for (int i = 0; i < 20; ++i) {
            system->Pump(5ms);
            Fl::flush();
        }
    }

    // Not owned: the static in Fltk() holds it across tests.
    FltkDialogSystem* system = nullptr;
    // Outlives the dialog a test creates with it, since that dialog is a local of the test body.
    TestController controller;
};

TEST_F(FltkPicturesDisplayTest, PicturesAndCanvasDrawingsReachThePixels) {
    auto dialog = system->Create(PictureDescription(), controller);
    ASSERT_NE(dialog, nullptr);
    dialog->SetPicture(1101, Solid(40, 30, 200, 20, 20));
    dialog->SetPicture(1028, Solid(40, 30, 20, 20, 200));
    dialog->SetDrawing(1100, {DrawOp::Triangle({10, 10}, {10, 60}, {60, 35}), DrawOp::Text(10, 80, "Step")});
    dialog->ShowDialog(true);
    Fl_Window* window = system->WindowOf(*dialog);
    Settle(window);

    std::unique_ptr<Fl_RGB_Image> shot;
    {
        Fl_Image_Surface surface(window->w(), window->h());
        surface.set_current();
        surface.draw(window);
        shot.reset(surface.image());
        // Drawing goes to the current surface, so the display must be current again before the
        // off-screen surface is destroyed at the end of this block.
        Fl_Display_Device::display_device()->set_current();
    }
    ASSERT_NE(shot, nullptr);
    const auto* pixels = reinterpret_cast<const unsigned char*>(shot->data()[0]);
    // Captures the pointer by reference, so after the second shot it reads the new image. In a
    // window 240 wide, (20, 35) starts at byte (35 * 240 + 20) * 3 = 25260.
    auto at = [&](int x, int y) { return pixels + (y * window->w() + x) * 3; };
    // Each channel may be off by up to 15: an expected 200 accepts 185 to 215.
    auto near = [](const unsigned char* p, int r, int g, int b) {
        return std::abs(p[0] - r) < 16 && std::abs(p[1] - g) < 16 && std::abs(p[2] - b) < 16;
    };
    EXPECT_TRUE(near(at(140, 25), 200, 20, 20)) << "the picture control";
    // The 40 by 30 picture centred on the 80 by 50 button covers x 140 to 180 and y 70 to 100,
    // with its middle at (160, 85).
    EXPECT_TRUE(near(at(160, 85), 20, 20, 200)) << "the picture on the button, centred";
    // At x = 20 the triangle reaches from y = 15 to y = 55. Its tip is at x = 60, so x = 70 lies
    // outside.
    EXPECT_TRUE(near(at(20, 35), 0, 0, 0)) << "inside the triangle";
    EXPECT_FALSE(near(at(70, 20), 0, 0, 0)) << "outside it";

    // A new drawing replaces the old one on screen.
    dialog->SetDrawing(1100, {});
    Settle(window);
    {
        Fl_Image_Surface surface(window->w(), window->h());
        surface.set_current();
        surface.draw(window);
        shot.reset(surface.image());
        Fl_Display_Device::display_device()->set_current();
    }
    // Resetting the shot freed the old image, so the pointer must be taken anew before the next
    // read.
    pixels = reinterpret_cast<const unsigned char*>(shot->data()[0]);
    EXPECT_FALSE(near(at(20, 35), 0, 0, 0));
}

// The chooser's own OK button, found by its label among the window's widgets.
Fl_Widget* FindButton(Fl_Group* group, const char* label) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget* child = group->child(i);
        // The type is checked as well as the label, so a plain text widget with the same words is
        // passed over.
        if (child->label() != nullptr && std::strcmp(child->label(), label) == 0 &&
            dynamic_cast<Fl_Button*>(child) != nullptr) {
            return child;
        }
        // Goes depth first into nested groups; the first match ends the search.
        if (Fl_Group* inner = child->as_group()) {
            if (Fl_Widget* found = FindButton(inner, label)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Types a folder into the open browser's path field and presses OK, or
// closes its window; keeps what the field showed when it opened.
struct ChooserDriver {
    explicit ChooserDriver(std::string typed, bool cancelIt = false)
        : folder(std::move(typed)), cancel(cancelIt) {}

    std::string folder;
    bool cancel = false;
    bool done = false;
    std::string shownFirst;

    // Runs as an FLTK timeout while the browser call blocks the test. It re-arms itself until it
    // has found the widgets and acted, so the driver object must live until then.
    static void Tick(void* data) {
        auto* self = static_cast<ChooserDriver*>(data);
        Fl_Window* window = nullptr;
        for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
            if (w->label() != nullptr && std::strcmp(w->label(), "Browse for Folder") == 0 && w->visible()) {
                window = w;
            }
        }
        Fl_Input* path = nullptr;
        for (int i = 0; window != nullptr && i < window->children() && path == nullptr; ++i) {
            path = dynamic_cast<Fl_Input*>(window->child(i));
        }
        if (path != nullptr) {
            self->shownFirst = path->value();
            if (self->cancel) {
                // Sends the window the close event that a window manager's close button would
                // cause.
                Fl::handle(FL_CLOSE, window);
                self->done = true;
                return;
            }
            path->value(self->folder.c_str());
            // Setting the value from code does not run the field's callback, so it is called by
            // hand, before OK is pressed.
            path->do_callback();
            if (Fl_Widget* ok = FindButton(window, "OK")) {
                ok->do_callback();
                self->done = true;
                return;
            }
        }
        Fl::repeat_timeout(0.02, &ChooserDriver::Tick, data);
    }
};

TEST_F(FltkPicturesDisplayTest, TheFolderBrowserGivesTheChosenFolderOrNothing) {
    testsupport::TempDir temp;
    // Only this level is made. The start folder given below lacks its last two parts, so the
    // browser has to climb from "Orvandel" past "Missing" to "Games".
    std::filesystem::create_directories(temp.path() / "Games");
    // A folder to be made by the installer: typed whole, it comes back as typed.
    const std::string typed = (temp.path() / "Games" / "Not yet" / "Orvandel").string();

    ChooserDriver choose(typed);
    // Armed before the call, because the call does not return until the browser is closed.
    Fl::add_timeout(0.05, &ChooserDriver::Tick, &choose);
    const std::optional<std::string> chosen = system->BrowseForFolder(
        nullptr, "Select a folder", (temp.path() / "Games" / "Missing" / "Orvandel").string());
    EXPECT_TRUE(choose.done);
    // It opened at the nearest folder that exists.
    EXPECT_EQ(choose.shownFirst, (temp.path() / "Games").string());
    EXPECT_EQ(chosen, std::optional<std::string>(typed));

    // The folder stays empty because the cancelling branch returns before anything is typed.
    ChooserDriver cancel({}, true);
    Fl::add_timeout(0.05, &ChooserDriver::Tick, &cancel);
    EXPECT_EQ(system->BrowseForFolder(nullptr, "Select a folder", temp.str()), std::nullopt);
    EXPECT_TRUE(cancel.done);
}

}  // namespace
}  // namespace platform
