// The FLTK backend on a real (virtual) display: widgets at their places,
// input reaching the controller, posted messages through Fl::awake, timers,
// modal runs and message boxes, and a screenshot of a drawn dialog.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/dialog/FltkLabels.h"
#include "platform/dialog/tests/DialogFixtures.h"

// Last: FLTK brings in Xlib, whose None macro would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#ifdef None
#undef None
#endif
// clang-format on

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing::OkCancelDescription;
using testing::TestController;

FltkDialogSystem* Fltk() {
    static std::unique_ptr<FltkDialogSystem> system = FltkDialogSystem::Open();
    return system.get();
}

class FltkDialogDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display";
        }
        system = Fltk();
        ASSERT_NE(system, nullptr) << "the display would not open";
    }

    // Runs the loop until the condition holds or five seconds pass.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            system->Pump(10ms);
        }
        return true;
    }

    void Settle(Fl_Window* window) {
        PumpUntil([window] { return window->shown() && window->visible(); });
        for (int i = 0; i < 20; ++i) {
            system->Pump(5ms);
            Fl::flush();
        }
    }

    FltkDialogSystem* system = nullptr;
    TestController controller;
};

DialogDescription StatusDescription() {
    DialogDescription d;
    d.templateId = 1;
    d.caption = "Kesk Update Client";
    d.width = 300;
    d.height = 200;
    d.style = DialogStyle::Centre;
    d.controls = {
        {1027, ControlKind::GroupBox, {10, 10, 280, 80}, "Progress", ControlStyle::None},
        {1021, ControlKind::StaticText, {20, 28, 260, 14}, "Caf\xE9 @home", ControlStyle::Centre},
        {1014, ControlKind::ProgressBar, {20, 50, 260, 20}, "", ControlStyle::None},
        {1109, ControlKind::Edit, {20, 100, 150, 22}, "", ControlStyle::None},
        {1009, ControlKind::CheckBox, {20, 130, 150, 18}, "Remember", ControlStyle::None},
        {1, ControlKind::DefaultButton, {120, 166, 80, 24}, "OK", ControlStyle::None},
        {2, ControlKind::Button, {210, 166, 80, 24}, "Cancel", ControlStyle::None},
    };
    return d;
}

bool Near(const unsigned char* pixel, const std::uint8_t (&rgb)[3]) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - rgb[c]) > 12) {
            return false;
        }
    }
    return true;
}

TEST_F(FltkDialogDisplayTest, AWorkerFillsTheProgressBarThroughPostedMessages) {
    controller.onPosted = [](Dialog& d, const PostedMessage& m) {
        if (m.message == 0x8001) {
            d.SetText(static_cast<std::int32_t>(m.wParam), m.text);
        } else {
            d.SetProgressPosition(1014, static_cast<std::int32_t>(m.lParam));
        }
    };
    auto dialog = system->Create(StatusDescription(), controller);
    ASSERT_NE(dialog, nullptr);
    dialog->SetProgressRange(1014, 0, 1000);
    dialog->ShowDialog(true);
    dialog->SetKeepOnTop(true);
    Fl_Window* window = system->WindowOf(*dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->label(), "Kesk Update Client");

    std::thread worker([poster = dialog->Poster()] {
        for (int p = 0; p <= 500; p += 50) {
            poster.Post(0x8002, 1014, p);
            std::this_thread::sleep_for(1ms);
        }
        poster.PostText(0x8001, 1021,
                        "Fran\xE7"
                        "ais.lng");
    });
    EXPECT_TRUE(PumpUntil([&] {
        return dialog->Text(1021) ==
               "Fran\xE7"
               "ais.lng";
    }));
    worker.join();
    EXPECT_EQ(dialog->Progress(1014)->position, 500);
    Settle(window);

    // The widget speaks UTF-8; '@' is doubled so FLTK does not read a symbol.
    EXPECT_STREQ(system->WidgetOf(*dialog, 1021)->label(),
                 "Fran\xC3\xA7"
                 "ais.lng");
    dialog->SetText(1021, "Caf\xE9 @home");
    EXPECT_STREQ(system->WidgetOf(*dialog, 1021)->label(), "Caf\xC3\xA9 @@home");
    Settle(window);

    // Drawn off screen: other test programs' windows may cover ours on the
    // shared display, and a read-back of the screen would see them.
    const int w = window->w();
    const int h = window->h();
    std::unique_ptr<Fl_RGB_Image> shot;
    {
        Fl_Image_Surface surface(w, h);
        surface.set_current();
        surface.draw(window);
        shot.reset(surface.image());
        Fl_Display_Device::display_device()->set_current();
    }
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->d(), 3);
    const auto* pixels = reinterpret_cast<const unsigned char*>(shot->data()[0]);
    const std::string path = std::string(HM_SCREENSHOT_DIR) + "/FltkDialogDisplayTest.png";
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 3, pixels, w * 3), 0) << path;

    auto at = [&](int x, int y) { return pixels + (y * w + x) * 3; };
    // Half the range: filled at a quarter of the bar's width, empty at three quarters.
    const std::uint8_t white[3] = {255, 255, 255};
    EXPECT_TRUE(Near(at(20 + 260 / 4, 60), kProgressFill));
    EXPECT_TRUE(Near(at(20 + 260 * 3 / 4, 60), white));
    // Outside the bar, the dialog's background.
    EXPECT_FALSE(Near(at(5, 195), kProgressFill));
}

TEST_F(FltkDialogDisplayTest, WidgetInputAndKeysReachTheController) {
    auto dialog = system->Create(StatusDescription(), controller);
    dialog->ShowDialog(true);
    Fl_Window* window = system->WindowOf(*dialog);
    Settle(window);

    auto* input = static_cast<Fl_Input*>(system->WidgetOf(*dialog, 1109));
    input->value("Zo\xC3\xAB");
    input->do_callback();
    EXPECT_EQ(dialog->Text(1109), "Zo\xEB");
    dialog->SetText(1109, "Caf\xE9");
    EXPECT_STREQ(input->value(), "Caf\xC3\xA9");

    auto* check = static_cast<Fl_Button*>(system->WidgetOf(*dialog, 1009));
    check->do_callback();
    EXPECT_EQ(dialog->Check(1009), CheckState::Checked);
    EXPECT_EQ(check->value(), 1);

    dialog->Enable(1009, false);
    EXPECT_FALSE(check->active());
    dialog->Show(2, false);
    EXPECT_FALSE(system->WidgetOf(*dialog, 2)->visible());

    Fl::e_keysym = FL_Enter;
    Fl::handle(FL_SHORTCUT, window);
    Fl::e_keysym = FL_Escape;
    Fl::handle(FL_SHORTCUT, window);
    Fl::handle(FL_CLOSE, window);
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {{1109, EN_CHANGE},
                                                                          {1009, BN_CLICKED},
                                                                          {1, BN_CLICKED},
                                                                          {IDCANCEL, BN_CLICKED},
                                                                          {IDCANCEL, BN_CLICKED}};
    EXPECT_EQ(controller.commands, expected);
    EXPECT_EQ(controller.closes, 1);
}

TEST_F(FltkDialogDisplayTest, ModalRunsEndFromTimersAndPostedMessages) {
    controller.onInit = [](Dialog& d) { d.SetTimer(1, 20); };
    controller.onTimer = [&](Dialog& d, std::uint32_t) {
        if (controller.timers.size() == 3) {
            d.KillTimer(1);
            d.End(IDOK);
        }
    };
    EXPECT_EQ(system->RunModal(OkCancelDescription(), controller), IDOK);
    EXPECT_EQ(controller.timers.size(), 3u);

    TestController posted;
    std::thread worker;
    posted.onInit = [&worker](Dialog& d) {
        worker = std::thread([poster = d.Poster()] {
            std::this_thread::sleep_for(20ms);
            poster.Post(0x8003, 0, 42);
        });
    };
    posted.onPosted = [](Dialog& d, const PostedMessage& m) { d.End(static_cast<std::int32_t>(m.lParam)); };
    EXPECT_EQ(system->RunModal(OkCancelDescription(), posted), 42);
    worker.join();
}

// Finds the open box by its caption and presses one of its buttons.
struct BoxDriver {
    const char* caption;
    const char* button;
    bool tryCloseFirst = false;
    bool pressed = false;
    std::size_t postedSeen = 0;
    const TestController* watch = nullptr;

    static void Tick(void* data) {
        auto* self = static_cast<BoxDriver*>(data);
        for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
            if (w->label() == nullptr || std::strcmp(w->label(), self->caption) != 0) {
                continue;
            }
            if (self->watch) {
                self->postedSeen = self->watch->posted.size();
            }
            if (self->tryCloseFirst) {
                Fl::handle(FL_CLOSE, w);  // a Yes/No box ignores the close box
            }
            for (int i = 0; i < w->children(); ++i) {
                Fl_Widget* child = w->child(i);
                if (child->label() && std::strcmp(child->label(), self->button) == 0) {
                    self->pressed = true;
                    child->do_callback();
                    return;
                }
            }
        }
        Fl::repeat_timeout(0.02, &BoxDriver::Tick, data);
    }
};

TEST_F(FltkDialogDisplayTest, MessageBoxesAnswerWithTheirButtonsAndKeepPostsFlowing) {
    auto dialog = system->Create(OkCancelDescription(), controller);
    dialog->ShowDialog(true);
    dialog->Post(0x8001);

    BoxDriver no{"Kesk Update Client", "&No", true};
    no.watch = &controller;
    Fl::add_timeout(0.05, &BoxDriver::Tick, &no);
    EXPECT_EQ(dialog->MessageBox("Cancel the update?", "Kesk Update Client", MessageBoxButtons::YesNo,
                                 MessageBoxIcon::Warning),
              IDNO);
    EXPECT_TRUE(no.pressed);
    // The owner's posted message was handled while the box was open.
    EXPECT_EQ(no.postedSeen, 1u);

    BoxDriver close{"Kesk Launcher", "no such button", true};
    Fl::add_timeout(0.05, &BoxDriver::Tick, &close);
    EXPECT_EQ(system->MessageBox(nullptr, "Retry?", "Kesk Launcher", MessageBoxButtons::RetryCancel,
                                 MessageBoxIcon::Error),
              IDCANCEL);
    Fl::remove_timeout(&BoxDriver::Tick, &close);

    BoxDriver ignore{"Setup", "&Ignore"};
    Fl::add_timeout(0.05, &BoxDriver::Tick, &ignore);
    EXPECT_EQ(system->MessageBox(nullptr, "Error copying file", "Setup", MessageBoxButtons::AbortRetryIgnore,
                                 MessageBoxIcon::Error),
              IDIGNORE);
}

}  // namespace
}  // namespace platform
