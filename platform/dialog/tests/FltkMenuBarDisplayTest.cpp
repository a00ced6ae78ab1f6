// A menu bar with a checkable item, a list box and a resizable dialog with a
// minimum size on a real (virtual) display: drawn, saved as a picture and
// driven through the widgets.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogController.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Menu_Item.H>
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

namespace platform {
namespace {

constexpr std::int32_t kOnTop = 40004;
constexpr std::int32_t kExit = 40001;
constexpr std::int32_t kLines = 1010;
constexpr int kBar = 25;

struct Monitor : DialogController {
    std::vector<std::pair<std::int32_t, std::uint32_t>> commands;
    bool onTop = true;
    void OnInit(Dialog& dialog) override {
        for (const char* line : {"[12/15/26 11:00:00] Ostra: in position", "[12/15/26 11:00:02] Ilse: @hold",
                                 "[12/15/26 11:00:05] Ostra: understood"}) {
            dialog.SetListBoxSelection(kLines, dialog.AddListBoxItem(kLines, line));
        }
    }
    bool OnCommand(Dialog& dialog, std::int32_t id, std::uint32_t code) override {
        commands.emplace_back(id, code);
        if (id == kOnTop) {
            onTop = !onTop;
            dialog.CheckMenuItem(kOnTop, onTop);
        }
        return true;
    }
    void OnSize(Dialog& dialog, std::int32_t width, std::int32_t height) override {
        dialog.SetControlRect(kLines, {0, 0, width, height});
    }
};

DialogDescription MonitorDescription() {
    DialogDescription d;
    d.caption = "Chat monitor";
    d.width = 320;
    d.height = 140;
    d.style = DialogStyle::Resizable;
    d.minWidth = 200;
    d.minHeight = 100;
    d.controls = {{kLines, ControlKind::ListBox, {0, 0, 320, 140}, "", ControlStyle::None}};
    d.menuBar = {
        {"File", {{kExit, "Exit"}}},
        {"Window", {{kOnTop, "Keep on top", true, true, true}}},
    };
    return d;
}

TEST(FltkMenuBarDisplayTest, AMenuBarAListBoxAndAResizableDialogAreDrawnAndDriven) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    std::unique_ptr<FltkDialogSystem> system = FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";
    Monitor controller;
    std::unique_ptr<Dialog> dialog = system->Create(MonitorDescription(), controller);
    ASSERT_TRUE(dialog);
    dialog->ShowDialog(true);
    for (int i = 0; i < 10; ++i) {
        system->Pump(std::chrono::milliseconds(10));
    }
    Fl_Window* window = system->WindowOf(*dialog);
    ASSERT_NE(window, nullptr);
    // The client area lies below the bar.
    EXPECT_EQ(window->h(), 140 + kBar);
    auto* list = static_cast<Fl_Hold_Browser*>(system->WidgetOf(*dialog, kLines));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->y(), kBar);
    EXPECT_EQ(list->size(), 3);
    EXPECT_EQ(list->value(), 3);
    EXPECT_STREQ(list->text(2), "[12/15/26 11:00:02] Ilse: @hold");

    const testing::Photo photo = testing::Photograph(*window);
    EXPECT_TRUE(photo.Save("FltkMenuBarDisplayTest.png"));
    bool barInk = false;
    for (int y = 2; y < kBar - 2 && !barInk; ++y) {
        for (int x = 0; x < 60 && !barInk; ++x) {
            barInk = photo.Ink(x, y);
        }
    }
    EXPECT_TRUE(barInk) << "no menu titles drawn";

    // The menu: FLTK flips the tick, the program's answer is what stays.
    auto* bar = static_cast<Fl_Menu_Bar*>(window->child(0));
    const Fl_Menu_Item* onTop = bar->find_item("Window/Keep on top");
    ASSERT_NE(onTop, nullptr);
    EXPECT_NE(onTop->value(), 0);
    bar->picked(onTop);
    EXPECT_EQ(onTop->value(), 0);
    EXPECT_FALSE(dialog->FindMenuItem(kOnTop)->checked);
    bar->picked(onTop);
    EXPECT_NE(onTop->value(), 0);

    // A line picked in the list.
    list->select(1);
    list->do_callback();
    EXPECT_EQ(dialog->ListBoxSelection(kLines), 0);
    EXPECT_EQ(controller.commands, (std::vector<std::pair<std::int32_t, std::uint32_t>>{
                                       {kOnTop, 0}, {kOnTop, 0}, {kLines, LBN_SELCHANGE}}));

    // Dragged larger the list follows; dragged below the minimum the dialog stays at it.
    window->size(480, 300 + kBar);
    EXPECT_EQ(dialog->Bounds().width, 480);
    EXPECT_EQ(list->w(), 480);
    EXPECT_EQ(list->h(), 300);
    EXPECT_EQ(bar->w(), 480);
    window->size(120, 60 + kBar);
    EXPECT_EQ(dialog->Bounds().width, 200);
    EXPECT_EQ(dialog->Bounds().height, 100);
    EXPECT_EQ(list->w(), 200);
    // The program's own resize sizes the window.
    EXPECT_TRUE(dialog->Resize(360, 180));
    EXPECT_EQ(window->w(), 360);
    EXPECT_EQ(window->h(), 180 + kBar);
    EXPECT_EQ(list->h(), 180);
    dialog.reset();
}

}  // namespace
}  // namespace platform
