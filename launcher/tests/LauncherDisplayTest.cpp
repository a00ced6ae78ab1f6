// The launcher on a real (virtual) display: the log-on dialog and, after a
// log-on against the account-service peer, the Empire sheet, each drawn with
// the FLTK backend and saved as a picture beside the test.
#include "launcher/tests/LauncherFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dialog/FltkDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
// Static: the test files of a folder share one program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include "platform/dialog/tests/FltkPhoto.h"
#ifdef None
#undef None
#endif
// clang-format on

namespace launcher::flowtest {
namespace {

using platform::testing::Photo;
using platform::testing::Photograph;

Fl_Window* WindowLabelled(const std::string& label) {
    for (Fl_Window* window = Fl::first_window(); window != nullptr; window = Fl::next_window(window)) {
        if (window->label() != nullptr && label == window->label() && window->visible()) {
            return window;
        }
    }
    return nullptr;
}

Fl_Button* ButtonLabelled(Fl_Window& window, const std::string& label) {
    for (int i = 0; i < window.children(); ++i) {
        auto* button = dynamic_cast<Fl_Button*>(window.child(i));
        if (button != nullptr && button->label() != nullptr && label == button->label() &&
            button->visible()) {
            return button;
        }
    }
    return nullptr;
}

// Drives the launcher from inside its own loops, one step per tick.
struct Driver {
    platform::FltkDialogSystem* system = nullptr;
    LauncherApp* app = nullptr;
    std::string cid;
    std::string sheetCaption;
    int stage = 0;
    int ticks = 0;
    Photo login;
    Photo sheet;

    static void Tick(void* data) {
        auto* self = static_cast<Driver*>(data);
        Fl::repeat_timeout(0.05, &Driver::Tick, data);
        // Let each window draw a while before it is photographed.
        if (++self->ticks < 8) {
            return;
        }
        self->ticks = 0;
        self->Step();
    }

    void Step() {
        platform::Dialog* dialog = app->loginDialog();
        if (stage == 0 && dialog != nullptr) {
            ++stage;
            Fl_Window* window = system->WindowOf(*dialog);
            login = Photograph(*window);
            auto* cidEdit = static_cast<Fl_Input*>(system->WidgetOf(*dialog, login::kCid));
            cidEdit->value(cid.c_str());
            cidEdit->do_callback();
            auto* password = static_cast<Fl_Input*>(system->WidgetOf(*dialog, login::kPassword));
            password->value(kPassword);
            password->do_callback();
            system->WidgetOf(*dialog, login::kLogin)->do_callback();  // the sheet's loop runs in here
            return;
        }
        if (stage == 1) {
            Fl_Window* window = WindowLabelled(sheetCaption);
            if (window == nullptr) {
                return;
            }
            ++stage;
            sheet = Photograph(*window);
            if (Fl_Button* close = ButtonLabelled(*window, English(863))) {
                close->do_callback();
            }
            return;
        }
        if (stage == 2 && dialog != nullptr && dialog->IsDialogVisible()) {
            ++stage;
            system->WidgetOf(*dialog, login::kExit)->do_callback();
        }
    }
};

class LauncherDisplayTest : public LauncherFixture {};

TEST_F(LauncherDisplayTest, TheLogOnDialogAndTheEmpireSheetAreDrawn) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    std::unique_ptr<platform::FltkDialogSystem> system = platform::FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";
    platform::RecordingProcessLauncher processes;
    LauncherApp app(*system, processes, Options());

    Driver driver;
    driver.system = system.get();
    driver.app = &app;
    driver.cid = player_;
    driver.sheetCaption = "Orvandel - Ada's Empire";
    Fl::add_timeout(0.05, &Driver::Tick, &driver);
    EXPECT_EQ(app.WinMain(), 0);
    Fl::remove_timeout(&Driver::Tick, &driver);

    ASSERT_EQ(driver.stage, 3) << "the flow stopped early";
    ASSERT_FALSE(driver.login.pixels.empty());
    EXPECT_TRUE(driver.login.Save("LauncherLoginDisplayTest.png"));
    // The splash picture (a grey square in this installation) sits centred in its frame.
    EXPECT_EQ(driver.login.At(10 + 200, 10 + 75), (platform::Colour{200, 200, 200}));

    ASSERT_FALSE(driver.sheet.pixels.empty());
    EXPECT_TRUE(driver.sheet.Save("LauncherEmpireSheetDisplayTest.png"));
    // The second game of "my games" is joined and not selected: its row is light green.
    const int pageX = platform::kSheetMargin;
    const int pageY = platform::kSheetMargin + platform::kSheetTabsHeight;
    EXPECT_EQ(driver.sheet.At(pageX + 10 + 150, pageY + 10 + 20 + 18 + 9), (platform::Colour{210, 255, 210}));
}

}  // namespace
}  // namespace launcher::flowtest
