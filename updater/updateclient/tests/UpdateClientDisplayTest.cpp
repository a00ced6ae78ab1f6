// The update client's dialog on a real (virtual) display: the FLTK window
// during a download, saved as a picture, and the program with its window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "tests/support/TempDir.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/UpdateClientApp.h"
#include "updater/updateclient/tests/ProgramRun.h"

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

namespace {

using namespace std::chrono_literals;
using namespace updater;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Runs the update client against a peer that serves two small files, with its dialog on a real X
// display. The fixture lays out a throwaway installation, its launcher folder and the served files
// under one temporary folder. One test drives the client inside its own process, so it can stop
// the download half-way, read the dialog's controls and check the drawn pixels. The other starts
// the client as a separate program and judges it by its exit code, status file and log.
class UpdateClientDisplay : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so without a display no dialog is
    // opened.
    void SetUp() override {
        // ./test always gives display tests an X display: without one they fail.
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
        WriteFile(install_ / "Assets/_build_version", "$installProductName = \"Orvandel Display Test\"\r\n");
        WriteFile(launcher_ / "Languages/_MirelLang_001.ALANG", "s1050:Update server\r\ns1051:Progress\r\n");
        // Equal sizes make the half-way point exact: with a.dat done and b.dat held back, 1000 of
        // 2000 bytes is 50%.
        WriteFile(served_ / "a.dat", std::string(1000, 'a'));
        WriteFile(served_ / "b.dat", std::string(1000, 'b'));
        std::filesystem::create_directories(work_ / "tmp");
    }

    // Must stay the first member: the paths below are built from it, in order of declaration.
    testsupport::TempDir work_;
    std::filesystem::path install_ = work_ / "Orvandel";
    std::filesystem::path launcher_ = install_ / "Launcher";
    std::filesystem::path served_ = work_ / "served";
};

TEST_F(UpdateClientDisplay, WindowDuringADownloadIsSavedAsAPicture) {
    std::unique_ptr<platform::FltkDialogSystem> system = platform::FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";

    // The peer holds the second file back until the picture is taken.
    std::mutex mutex;
    // These locals are declared before the peer, so they outlive it and its callback, which holds
    // references to them.
    std::condition_variable changed;
    bool holding = false;
    bool released = false;
    peers::UpdateServerConfig config;
    config.root = served_;
    config.onFetch = [&](const std::string& path) {
        if (path != "b.dat") {
            return;
        }
        // The wait gives up the mutex while it sleeps, so held() can still take it. Its ten-second
        // limit lets the callback return even when a failed assertion leaves the test before
        // release().
        std::unique_lock lock(mutex);
        holding = true;
        changed.wait_for(lock, 10s, [&] { return released; });
    };
    peers::UpdateServerPeer peer(config);
    ASSERT_TRUE(peer.Start());
    auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };

    UpdateClientOptions options;
    options.folder = launcher_.string();
    options.session.port = peer.port();
    options.session.temporaryRoot = (work_ / "tmp").string();
    UpdateClientApp app(*system, TheFileLayer(), options);
    ASSERT_TRUE(app.StartUpdateClient("127.0.0.1#" + install_.string() + "#sku#42#d#"));
    platform::Dialog& dialog = *app.dialog();

    const auto deadline = std::chrono::steady_clock::now() + 10s;
    auto held = [&] {
        std::lock_guard lock(mutex);
        return holding;
    };
    // The peer can be holding b.dat before the dialog has caught up, so the texts and the bar are
    // awaited as well. If the deadline passes first, the loop just ends and the checks below
    // report what the dialog shows.
    while (!(held() && dialog.Text(control::kFileCount) == "2 of 2 files" &&
             dialog.Progress(control::kProgressBar)->position == 500) &&
           std::chrono::steady_clock::now() < deadline) {
        system->Pump(10ms);
    }
    for (int i = 0; i < 20; ++i) {
        system->Pump(10ms);  // let the window draw
    }
    Fl_Window* window = system->WindowOf(dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->visible());
    EXPECT_STREQ(window->label(), "Kesk Update Client");
    EXPECT_EQ(dialog.Text(control::kServer), "127.0.0.1");
    EXPECT_EQ(dialog.Text(control::kCurrentFile), "b.dat");
    EXPECT_EQ(dialog.Text(control::kByteCount), "1000 of 2000 bytes (50%)");

    // Drawn off screen, so other windows on the shared display cannot cover it.
    const int w = window->w();
    const int h = window->h();
    std::unique_ptr<Fl_RGB_Image> shot;
    {
        Fl_Image_Surface surface(w, h);
        surface.set_current();
        surface.draw(window);
        // The caller owns the image that the surface returns, so it outlives the surface.
        shot.reset(surface.image());
        // Makes the display current again, so later drawing goes to the window and not to the
        // surface.
        Fl_Display_Device::display_device()->set_current();
    }
    // Comes before the assertions on the picture, so that a failure there does not keep the peer
    // waiting, and before the message loop, which needs b.dat to finish.
    release();
    ASSERT_NE(shot, nullptr);
    // The row stride w * 3 and the pixel offsets below hold only for three bytes a pixel.
    ASSERT_EQ(shot->d(), 3);
    const auto* pixels = reinterpret_cast<const unsigned char*>(shot->data()[0]);
    const std::string path = std::string(HM_SCREENSHOT_DIR) + "/UpdateClientDisplayTest.png";
    EXPECT_NE(stbi_write_png(path.c_str(), w, h, 3, pixels, w * 3), 0) << path;
    // Half the bar is filled: its first quarter looks unlike its last.
    auto at = [&](int x, int y) { return pixels + (y * w + x) * 3; };
    // Samples x = 100 here and x = 260 below, on either side of x = 180, where a half-filled bar
    // ends.
    const unsigned char* filled = at(20 + 320 / 4, 159);
    const unsigned char* empty = at(20 + 320 * 3 / 4, 159);
    EXPECT_NE(
        std::abs(filled[0] - empty[0]) + std::abs(filled[1] - empty[1]) + std::abs(filled[2] - empty[2]), 0);

    app.RunMessageLoop();
    app.StopUpdateClient();
    EXPECT_EQ(ReadFile(launcher_ / "kesk_update_client.status"), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "b.dat"), std::string(1000, 'b'));
}

TEST_F(UpdateClientDisplay, ProgramRunsWithItsWindowAndClosesByItself) {
    programtest::StandalonePeer peer(served_);
    ASSERT_NE(peer.port(), 0);
    auto result = programtest::RunUpdateClient(
        launcher_, {"127.0.0.1#" + install_.string() + "#sku#42#d#"},
        {{"HOLLOWMERE_UPDATE_PORT", std::to_string(peer.port())}, {"TMPDIR", (work_ / "tmp").string()}});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFile(launcher_ / "kesk_update_client.status"), "1\r\n");
    // A run without a display can also exit with 0 and status 1, so this line is what shows that
    // the window was used.
    EXPECT_THAT(ReadFile(launcher_ / "kesk_update_client.log"), ::testing::HasSubstr("Dialogs: fltk"));
}

}  // namespace
