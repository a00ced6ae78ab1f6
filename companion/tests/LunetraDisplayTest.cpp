// Lunetra's windows on a real (virtual) display beside the real client in its
// run state: the main window with the figures and a chat monitor with lines,
// drawn with the FLTK backend and saved as pictures beside the test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/shell/ExternalAppLink.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/SessionServices.h"
#include "client/shell/tests/EndpointTestSupport.h"
#include "client/shell/tests/RunTestSupport.h"
#include "companion/LunetraApp.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/FltkDialogSystem.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Table.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
// Static: the test files of a folder share one program.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include "platform/dialog/tests/FltkPhoto.h"
#include "platform/dialog/tests/LabelFit.h"
#ifdef None
#undef None
#endif
// clang-format on

namespace {

using namespace std::chrono_literals;
using companion::CompanionController;
using platform::testing::Photo;
using platform::testing::Photograph;
namespace lunetra = companion::lunetra;

// Every text of the window fits its control, measured in the window's face.
void ExpectTextsWhole(const platform::Dialog& dialog) {
    for (const std::string& cut : platform::testing::CutLabels(dialog)) {
        ADD_FAILURE() << cut;
    }
}

// Rows of the picture with any text ink in them.
int InkRows(const Photo& photo) {
    int rows = 0;
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            if (photo.Ink(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

class LunetraDisplay : public runtest::EnteredRunFixture {
protected:
    void SetUp() override {
        EnteredRunFixture::SetUp();
        endpoint = endpointtest::OpenLinkedEndpoint(Session());
        ASSERT_TRUE(endpoint);
        dialogs = platform::FltkDialogSystem::Open();
        ASSERT_TRUE(dialogs) << "no display";
    }
    void TearDown() override {
        if (main && !main->Ended()) {
            controller->OnCommand(*main, lunetra::kExit, 0);
        }
        main.reset();
        controller.reset();
        dialogs.reset();
        endpoint.reset();
        EnteredRunFixture::TearDown();
    }
    template <typename Done>
    bool PumpUntil(Done done) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            endpoint->Pump();
            clock_.AdvanceMs(lunetra::kPumpMs);
            dialogs->Pump(5ms);
        }
        return true;
    }
    // Lets the windows draw a while.
    void Settle() {
        for (int i = 0; i < 20; ++i) {
            endpoint->Pump();
            dialogs->Pump(10ms);
        }
    }

    std::unique_ptr<client::RunningCopyEndpoint> endpoint;
    std::unique_ptr<platform::FltkDialogSystem> dialogs;
    std::unique_ptr<CompanionController> controller;
    std::unique_ptr<platform::Dialog> main;
};

TEST_F(LunetraDisplay, TheMainWindowWithFiguresAndAChatMonitorWithLines) {
    CompanionController::Options options;
    options.poll.pause = 5ms;
    options.poll.pauses = 1;
    options.poll.queryTimeout = 2000ms;
    options.registerTimeout = 2000ms;
    options.ownEndpoint.clear();
    controller = std::make_unique<CompanionController>(options);
    main = dialogs->Create(companion::CompanionDialogDescription(), *controller);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Text(lunetra::kStatusLine), "Searching for Orvandel...");
    ExpectTextsWhole(*main);
    main->ShowDialog(true);
    ASSERT_TRUE(PumpUntil([&] { return main->Text(lunetra::kStatusLine).starts_with("Connected"); }));
    Settle();
    ExpectTextsWhole(*main);
    Fl_Window* window = dialogs->WindowOf(*main);
    ASSERT_NE(window, nullptr);
    // Centred on the screen, and there on the display.
    const platform::Rect screen = dialogs->Screen();
    const platform::Rect bounds = main->Bounds();
    EXPECT_EQ(bounds.x, screen.x + (screen.width - bounds.width) / 2);
    EXPECT_EQ(bounds.y, screen.y + (screen.height - bounds.height) / 2);
    EXPECT_EQ(window->x(), bounds.x);
    EXPECT_EQ(window->y(), bounds.y);
    const Photo figures = Photograph(*window);
    EXPECT_TRUE(figures.Save("lunetra_figures.png"));
    EXPECT_GT(InkRows(figures), 30);  // the list's rows, the frame's title and the status line
    // The labels' fitted column leaves the values the rest: nothing runs past
    // the list's edge, so no sideways scroll bar takes a row's room.
    auto* list = dynamic_cast<Fl_Table*>(dialogs->WidgetOf(*main, lunetra::kDataList));
    ASSERT_NE(list, nullptr);
    // The six rows fit without a vertical bar, and the score's whole text
    // fits its column (the cell leaves 4 pixels each side).
    EXPECT_LE(list->col_width(0) + list->col_width(1), list->w() - Fl::box_dw(list->box()));
    EXPECT_LE(list->col_header_height() + 6 * list->row_height(0), list->h() - Fl::box_dh(list->box()));
    const std::string score = main->ListViewOf(lunetra::kDataList)->items[3].cells[1];
    ASSERT_NE(score.find("(Highest is "), std::string::npos) << score;
    fl_font(FL_HELVETICA, list->labelsize());
    EXPECT_LE(fl_width("12345, rank 123 (Highest is 12345)") + 8, list->col_width(1)) << score;

    Session().ExecuteSlashCommand("/external on", 0);
    endpointtest::WhileClientAnswers(*endpoint, [&] { controller->OnCommand(*main, lunetra::kOpenChat, 0); });
    ASSERT_EQ(controller->ChatMonitors().size(), 1U);
    platform::Dialog& monitor = *controller->ChatMonitors()[0];
    for (const char* line : {"Captain Ostra: The fleet is in position.", "Warden Ilse: Hold until dawn.",
                             "Captain Ostra: Understood."}) {
        Session().PrintLine(line, 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return monitor.ComboOf(lunetra::kChatList)->items.size() >= 3; }));
    Settle();
    ExpectTextsWhole(monitor);
    Fl_Window* chat = dialogs->WindowOf(monitor);
    ASSERT_NE(chat, nullptr);
    const Photo lines = Photograph(*chat);
    EXPECT_TRUE(lines.Save("lunetra_chat_monitor.png"));
    EXPECT_GT(InkRows(lines), 15);
}

}  // namespace
