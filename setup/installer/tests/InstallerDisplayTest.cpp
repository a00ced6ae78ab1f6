// The wizard on a real (virtual) display with the FLTK backend, saved as a
// picture for a person to look at; and the real OpenGL probe.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/base/TextEncoding.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "setup/installer/InstallerPictures.h"
#include "setup/installer/InstallerWizard.h"
#include "setup/installer/tests/InstallerFixture.h"

// Last: FLTK brings in Xlib, whose None macro would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
// Static: the test files of a folder share one program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#ifdef None
#undef None
#endif
// clang-format on

// Mesa's GL driver, which SDL loads for the probe's window and unloads when
// the probe closes its video, keeps one block for good. With the driver gone,
// only a full stack of that block still names a library that the leak
// suppressions know.
extern "C" const char* HmMoreAsanOptions() {
    return "fast_unwind_on_malloc=0";
}

namespace setup {
namespace {

using namespace std::chrono_literals;

platform::FltkDialogSystem* Fltk() {
    static std::unique_ptr<platform::FltkDialogSystem> system = platform::FltkDialogSystem::Open();
    return system.get();
}

class InstallerDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        system_ = Fltk();
        ASSERT_NE(system_, nullptr) << "the display would not open";
    }

    void Settle(Fl_Window* window) {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!(window->shown() && window->visible()) && std::chrono::steady_clock::now() < deadline) {
            system_->Pump(10ms);
        }
        for (int i = 0; i < 30; ++i) {
            system_->Pump(5ms);
            Fl::flush();
        }
    }

    // Draws the window off screen (other windows on the shared display cannot
    // cover it) and saves it beside the test program.
    std::unique_ptr<Fl_RGB_Image> Shot(Fl_Window* window, const std::string& name) {
        std::unique_ptr<Fl_RGB_Image> shot;
        {
            Fl_Image_Surface surface(window->w(), window->h());
            surface.set_current();
            surface.draw(window);
            shot.reset(surface.image());
            Fl_Display_Device::display_device()->set_current();
        }
        const std::string path = std::string(HM_SCREENSHOT_DIR) + "/" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), window->w(), window->h(), 3, shot->data()[0], window->w() * 3),
                  0)
            << path;
        return shot;
    }

    platform::FltkDialogSystem* system_ = nullptr;
};

bool Near(const unsigned char* pixel, int r, int g, int b) {
    return std::abs(pixel[0] - r) < 24 && std::abs(pixel[1] - g) < 24 && std::abs(pixel[2] - b) < 24;
}

platform::Rect RectOf(std::int32_t id) {
    for (const platform::ControlDescription& control : InstallerWizard::Description().controls) {
        if (control.id == id) {
            return control.rect;
        }
    }
    ADD_FAILURE() << "no control " << id;
    return {};
}

// The wizard with a session of its own, on the real display.
struct WizardRun {
    explicit WizardRun(platform::DialogSystem& system)
        : services{system,
                   launcher,
                   platform::Registry::InFolder(folder.path() / "registry"),
                   [] { return SystemFacts{}; },
                   folder.str(),
                   folder.str(),
                   "",
                   "",
                   ""},
          wizard(services, session) {
        session.newBuild = BuildVersionInfo::Parse(testing::kBuildVersion);
        session.productName = "Orvandel";
        session.texts.Load("Orvandel");
        session.steps.PutInProductName("Orvandel");
    }

    InstallerSession session;
    platform::RecordingProcessLauncher launcher;
    testsupport::TempDir folder;
    InstallerServices services;
    InstallerWizard wizard;
};

TEST_F(InstallerDisplayTest, TheWizardShowsItsLanguagesThenTheWelcomePage) {
    WizardRun run(*system_);
    InstallerWizard& wizard = run.wizard;

    auto dialog = system_->Create(InstallerWizard::Description(), wizard);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowDialog(true);
    Fl_Window* window = system_->WindowOf(*dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->label(), "Orvandel Installer - (c) Hollowmere");
    Settle(window);

    std::unique_ptr<Fl_RGB_Image> shot = Shot(window, "InstallerDisplayTest-languages.png");
    const auto* pixels = reinterpret_cast<const unsigned char*>(shot->data()[0]);
    auto at = [&](int x, int y) { return pixels + (y * window->w() + x) * 3; };
    // The French button (third) shows its flag: blue on the left, red on the right.
    const platform::Rect french = RectOf(control::kLanguage3);
    EXPECT_TRUE(Near(at(french.x + 20, french.y + 28), 0, 35, 149));
    EXPECT_TRUE(Near(at(french.x + 60, french.y + 28), 237, 41, 57));

    system_->WidgetOf(*dialog, control::kLanguage3)->do_callback();
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (wizard.currentIndex() != 1 && std::chrono::steady_clock::now() < deadline) {
        system_->Pump(10ms);
    }
    ASSERT_EQ(wizard.currentIndex(), 1);
    Settle(window);
    EXPECT_EQ(dialog->Text(control::kNext), "Suivant");

    shot = Shot(window, "InstallerDisplayTest-welcome.png");
    pixels = reinterpret_cast<const unsigned char*>(shot->data()[0]);
    // The step list marks the welcome step with its triangle.
    EXPECT_TRUE(Near(at(kStepListX + 3, kStepListY + 6), 0, 0, 0));
    EXPECT_FALSE(Near(at(kStepListX + 3, kStepListY + 30 + 6), 0, 0, 0));
    EXPECT_FALSE(dialog->IsVisible(control::kLanguage3));
}

// Every title of the step table, built in (the first page) and in each
// language (after its button), measured in the list's own font, ends inside
// the list and inside its group box's frame.
TEST_F(InstallerDisplayTest, TheStepListShowsEveryTitleWhole) {
    struct Case {
        const char* name;
        std::int32_t button;  // 0: the first page, before a language is chosen
    };
    const Case cases[] = {{"built in", 0},
                          {"English", control::kLanguage1},
                          {"German", control::kLanguage2},
                          {"French", control::kLanguage3},
                          {"Italian", control::kLanguage4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WizardRun run(*system_);
        auto dialog = system_->Create(InstallerWizard::Description(), run.wizard);
        ASSERT_NE(dialog, nullptr);
        dialog->ShowDialog(true);
        Fl_Window* window = system_->WindowOf(*dialog);
        ASSERT_NE(window, nullptr);
        Settle(window);
        if (c.button != 0) {
            system_->WidgetOf(*dialog, c.button)->do_callback();
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (run.wizard.currentIndex() != 1 && std::chrono::steady_clock::now() < deadline) {
                system_->Pump(10ms);
            }
            ASSERT_EQ(run.wizard.currentIndex(), 1) << "the language button did not lead on";
            Settle(window);
        }

        const Fl_Widget* list = system_->WidgetOf(*dialog, control::kStepList);
        const Fl_Widget* group = system_->WidgetOf(*dialog, control::kStepGroup);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(group, nullptr);
        const int right =
            std::min(list->x() + list->w(), group->x() + group->w() - Fl::box_dw(FL_ENGRAVED_FRAME) / 2);
        const platform::Drawing* drawing = dialog->DrawingOf(control::kStepList);
        ASSERT_NE(drawing, nullptr);
        fl_font(list->labelfont(), list->labelsize());
        const auto width = [](const std::string& utf8) {
            int w = 0;
            int h = 0;
            fl_measure(utf8.c_str(), w, h, 0);
            return w;
        };

        int column = -1;  // where the list starts its titles
        for (const platform::DrawOp& op : *drawing) {
            if (op.kind == platform::DrawKind::Text) {
                const std::string title = platform::Cp1252ToUtf8(op.text);
                column = column < 0 ? op.points[0].x : std::min(column, op.points[0].x);
                EXPECT_LE(list->x() + op.points[0].x + width(title), right) << "drawn cut: " << title;
            }
        }
        ASSERT_GE(column, 0) << "the list shows no title";
        // The titles of steps this run does not list, one pixel on for the current step's bold look.
        for (const StepRecord& row : run.session.steps.rows()) {
            const std::string title = platform::Cp1252ToUtf8(row.title);
            EXPECT_LE(list->x() + column + 1 + width(title), right) << "cut: " << title;
        }
        if (c.button == 0) {
            Shot(window, "InstallerDisplayTest-steplist.png");
        }
    }
}

TEST_F(InstallerDisplayTest, TheOpenGlProbeFindsAContextOfVersion33OrLater) {
    const std::optional<platform::GraphicsInfo> graphics = ProbeOpenGl33();
    ASSERT_TRUE(graphics.has_value()) << "the display offers no OpenGL 3.3 core context";
    SystemFacts facts;
    DirectXFromGraphics(graphics, facts);
    EXPECT_TRUE(facts.directXRead) << graphics->version;
    EXPECT_EQ(facts.directXMajor, 9) << graphics->version;
    EXPECT_EQ(facts.directXLetter, 3) << graphics->version;
}

}  // namespace
}  // namespace setup
