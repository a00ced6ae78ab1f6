// The rich controls on a real (virtual) display: a property sheet whose page
// holds a list view with an icon and coloured rows, a drop-down list, an
// editable combo box and a link; drawn and saved as a picture, and driven
// through the widgets.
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
#include <FL/Fl_Choice.H>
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

namespace platform {
namespace {

constexpr std::int32_t kList = 1094;
constexpr std::int32_t kChoice = 1070;
constexpr std::int32_t kCountry = 1111;
constexpr std::int32_t kLink = 1132;
constexpr Rect kListRect{10, 10, 360, 110};
constexpr Colour kJoined{210, 255, 210};

struct Page : DialogController {
    Dialog* dialog = nullptr;
    std::vector<std::uint32_t> commands;

    void OnInit(Dialog& d) override {
        dialog = &d;
        const Picture icon{16, 16, std::vector<std::uint8_t>(16 * 16 * 3, 40)};
        d.SetListImages(kList, {icon});
        d.AddListColumn(kList, {"Kind", 120, TextAlign::Left});
        d.AddListColumn(kList, {"Game", 80, TextAlign::Left});
        ListItem first;
        first.cells = {"Division 1", "12"};
        first.image = 0;
        first.background = kJoined;
        d.AddListItem(kList, first);
        ListItem second;
        second.cells = {"Blitz", "13"};
        d.AddListItem(kList, second);
        for (const char* entry : {"English (UK)", "Deutsch",
                                  "Fran\xe7"
                                  "ais"}) {
            d.AddComboItem(kChoice, entry);
        }
        d.AddComboItem(kCountry, "Germany");
        d.AddComboItem(kCountry, "Chile");
        d.SetComboSelection(kChoice, 0);
    }
    bool OnCommand(Dialog&, std::int32_t, std::uint32_t code) override {
        commands.push_back(code);
        return true;
    }
};

DialogDescription PageDescription() {
    DialogDescription d;
    d.width = 380;
    d.height = 220;
    d.controls = {
        {kList, ControlKind::ListView, kListRect, {}, ControlStyle::None},
        {kChoice, ControlKind::ComboBox, {10, 130, 180, 24}, {}, ControlStyle::None},
        {kCountry,
         ControlKind::ComboBox,
         {200, 130, 170, 24},
         {},
         ControlStyle::Editable | ControlStyle::Sorted},
        {kLink,
         ControlKind::StaticText,
         {10, 170, 360, 18},
         "http://www.hollowmere.example/",
         ControlStyle::Link},
    };
    return d;
}

// Runs inside the sheet's modal loop: once the page has been drawn a while,
// photographs the sheet with its page, picks a language through the widget
// and closes the sheet through its Cancel button.
struct Shot {
    FltkDialogSystem* system = nullptr;
    Page* page = nullptr;
    int ticks = 0;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    Rect pagePlace;
    std::int32_t chosen = -1;

    static void Tick(void* data) {
        auto* self = static_cast<Shot*>(data);
        if (self->page->dialog == nullptr || ++self->ticks < 10) {
            Fl::repeat_timeout(0.05, &Shot::Tick, data);
            return;
        }
        Dialog& page = *self->page->dialog;
        Dialog& sheet = *page.Owner();
        Fl_Window* sheetWindow = self->system->WindowOf(sheet);
        Fl_Window* pageWindow = self->system->WindowOf(page);
        self->width = sheetWindow->w();
        self->height = sheetWindow->h();
        self->pagePlace = {pageWindow->x(), pageWindow->y(), pageWindow->w(), pageWindow->h()};
        {
            // Off screen, so other windows on the shared display cannot cover it; a
            // page is a window of its own, drawn at its place.
            Fl_Image_Surface surface(self->width, self->height);
            surface.set_current();
            surface.draw(sheetWindow);
            surface.draw(pageWindow, pageWindow->x(), pageWindow->y());
            std::unique_ptr<Fl_RGB_Image> image(surface.image());
            Fl_Display_Device::display_device()->set_current();
            const auto* bytes = reinterpret_cast<const unsigned char*>(image->data()[0]);
            self->pixels.assign(bytes, bytes + self->width * self->height * 3);
        }
        auto* choice = static_cast<Fl_Choice*>(self->system->WidgetOf(page, kChoice));
        choice->value(2);
        choice->do_callback();
        self->chosen = page.ComboSelection(kChoice);
        self->system->WidgetOf(sheet, IDCANCEL)->do_callback();
    }
};

TEST(FltkRichControlsDisplayTest, ASheetWithAListAndComboBoxesIsDrawnAndDriven) {
    // ./test always gives display tests an X display: without one they fail.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (run under xvfb-run)";
    std::unique_ptr<FltkDialogSystem> system = FltkDialogSystem::Open();
    ASSERT_NE(system, nullptr) << "the display would not open";

    Page page;
    PropertySheetDescription sheet;
    sheet.caption = "Empire";
    sheet.pages = {{PageDescription(), "My Games", &page}, {PageDescription(), "Join or Leave Games", &page}};
    Shot shot;
    shot.system = system.get();
    shot.page = &page;
    Fl::add_timeout(0.05, &Shot::Tick, &shot);
    EXPECT_EQ(system->RunPropertySheet(sheet), IDCANCEL);
    Fl::remove_timeout(&Shot::Tick, &shot);

    EXPECT_EQ(shot.chosen, 2);
    EXPECT_EQ(page.commands, std::vector<std::uint32_t>{CBN_SELCHANGE});
    ASSERT_FALSE(shot.pixels.empty());
    const std::string path = std::string(HM_SCREENSHOT_DIR) + "/FltkRichControlsDisplayTest.png";
    EXPECT_NE(stbi_write_png(path.c_str(), shot.width, shot.height, 3, shot.pixels.data(), shot.width * 3), 0)
        << path;
    // The first row carries its own background; the second the list's white.
    auto at = [&](int x, int y) {
        const unsigned char* p = shot.pixels.data() + (y * shot.width + x) * 3;
        return Colour{p[0], p[1], p[2]};
    };
    const int cellX = shot.pagePlace.x + kListRect.x + 100;
    const int firstRowY = shot.pagePlace.y + kListRect.y + 20 + 9;
    EXPECT_EQ(at(cellX, firstRowY), kJoined);
    EXPECT_EQ(at(cellX, firstRowY + 18), (Colour{255, 255, 255}));
}

}  // namespace
}  // namespace platform
