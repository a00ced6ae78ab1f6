// The wizard on a real (virtual) display with the FLTK backend, saved as a
// picture for a person to look at; and the real OpenGL probe.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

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

TEST_F(InstallerDisplayTest, TheWizardShowsItsLanguagesThenTheWelcomePage) {
    InstallerSession session;
    session.newBuild = BuildVersionInfo::Parse(testing::kBuildVersion);
    session.productName = "Orvandel";
    session.texts.Load("Orvandel");
    session.steps.PutInProductName("Orvandel");
    platform::RecordingProcessLauncher launcher;
    testsupport::TempDir folder;
    InstallerServices services{*system_,
                               launcher,
                               platform::Registry::InFolder(folder.path() / "registry"),
                               [] { return SystemFacts{}; },
                               folder.str(),
                               folder.str(),
                               "",
                               "",
                               ""};
    InstallerWizard wizard(services, session);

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
    EXPECT_TRUE(Near(at(430 + 20, 40 + 28), 0, 35, 149));
    EXPECT_TRUE(Near(at(430 + 60, 40 + 28), 237, 41, 57));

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
