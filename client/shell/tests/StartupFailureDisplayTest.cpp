// The start-up failure dialog (112) on the real FLTK backend, as a player
// meets it after the display would not start: the text reads with its line
// breaks, no character of a line end drawn, and its long lines wrapped inside
// the edit, which scrolls; "Copy above to clipboard" copies the text as the
// program made it, CR LF and all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/StartupChecks.h"
#include "platform/dialog/FltkDialogSystem.h"
#include "platform/dialog/FltkLabels.h"
#include "platform/window/Clipboard.h"
#include "platform/window/HeadlessClipboard.h"
#include "tests/support/display/DisplayTestHarness.h"

// Last: FLTK brings in Xlib, whose macros would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#ifdef None
#undef None
#endif
// clang-format on

namespace {

constexpr std::int32_t kFailureEdit = 1007;
constexpr const char* kCaption = "Orvandel: Startup failure";

// The failure the client shows when the display would not start.
std::string DisplayFailureText() {
    return client::StartupFailureText(1, "Orvandel", client::ProductContacts{}, "0x80004005", true);
}

platform::Rect EditRect() {
    for (const platform::ControlDescription& control : client::StartupFailureDescription().controls) {
        if (control.id == kFailureEdit) {
            return control.rect;
        }
    }
    return {};
}

// The window drawn off screen, as the test's picture.
testsupport::Picture Photograph(Fl_Window& window) {
    Fl_Image_Surface surface(window.w(), window.h());
    surface.set_current();
    surface.draw(&window);
    std::unique_ptr<Fl_RGB_Image> image(surface.image());
    Fl_Display_Device::display_device()->set_current();
    testsupport::Picture picture;
    picture.width = static_cast<std::uint32_t>(window.w());
    picture.height = static_cast<std::uint32_t>(window.h());
    const auto* rgb = reinterpret_cast<const unsigned char*>(image->data()[0]);
    for (std::uint32_t i = 0; i < picture.width * picture.height; ++i) {
        picture.pixels.push_back(0xFF000000u | rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
    }
    return picture;
}

bool Ink(const testsupport::Picture& picture, std::int32_t x, std::int32_t y) {
    const std::uint32_t c = picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 100;
}

Fl_Widget* ChildLabelled(Fl_Window& window, const char* label) {
    for (int i = 0; i < window.children(); ++i) {
        Fl_Widget* child = window.child(i);
        if (child->label() != nullptr && std::strcmp(child->label(), label) == 0) {
            return child;
        }
    }
    return nullptr;
}

Fl_Widget* ChildAt(Fl_Window& window, const platform::Rect& r) {
    for (int i = 0; i < window.children(); ++i) {
        Fl_Widget* child = window.child(i);
        if (child->x() == r.x && child->y() == r.y && child->w() == r.width && child->h() == r.height) {
            return child;
        }
    }
    return nullptr;
}

// One line as the edit shows it: its text and where it starts and ends on the window.
struct ShownLine {
    std::string text;
    int left = 0;
    int right = 0;
};

// Every line of the edit as it lays them out, scrolled through from the top.
std::vector<ShownLine> ShownLines(Fl_Text_Display& edit) {
    std::vector<ShownLine> lines;
    Fl_Text_Buffer& buffer = *edit.buffer();
    fl_font(edit.textfont(), edit.textsize());
    int start = 0;
    for (int line = 1; start < buffer.length() && line <= 1000; ++line) {
        edit.scroll(line, 0);
        const int end = edit.line_end(start, true);
        char* text = buffer.text_range(start, end);
        ShownLine shown{text, 0, 0};
        std::free(text);
        int y = 0;
        edit.position_to_xy(start, &shown.left, &y);
        shown.right = shown.left + static_cast<int>(fl_width(shown.text.c_str()));
        lines.push_back(shown);
        start = edit.skip_lines(start, 1, true);
    }
    edit.scroll(1, 0);
    return lines;
}

// Drives the modal run from FLTK's loop: waits for the dialog, looks at it,
// copies the text and presses OK. Bounded: after five seconds it gives up.
struct FailureDialogDriver {
    platform::Rect editRect = EditRect();
    int ticks = 0;
    int drawnTicks = 0;
    bool done = false;
    std::string failure;
    testsupport::Picture picture;
    // What the edit lays out; its lines stay left of textRight (its scroll bar, or its frame).
    Fl_Text_Display* edit = nullptr;
    std::vector<ShownLine> lines;
    std::string shownText;
    int textRight = 0;
    bool scrollBar = false;

    static void Tick(void* data) { static_cast<FailureDialogDriver*>(data)->Step(); }

    void Step() {
        Fl_Window* window = nullptr;
        for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
            if (w->label() != nullptr && std::strcmp(w->label(), kCaption) == 0) {
                window = w;
            }
        }
        if (window == nullptr || !window->visible() || ++drawnTicks < 20) {
            if (++ticks > 500) {
                failure = "the start-up failure dialog was not shown within five seconds";
                if (window != nullptr) {
                    Fl::handle(FL_CLOSE, window);
                }
                done = true;
                return;
            }
            Fl::repeat_timeout(0.01, &FailureDialogDriver::Tick, this);
            return;
        }
        Look(*window);
        Fl_Widget* copy = ChildLabelled(*window, "Copy above to clipboard");
        Fl_Widget* ok = ChildLabelled(*window, "OK");
        if (copy != nullptr) {
            copy->do_callback();
        } else {
            failure += "no button \"Copy above to clipboard\"; ";
        }
        if (ok != nullptr) {
            ok->do_callback();
        } else {
            failure += "no OK button; ";
            Fl::handle(FL_CLOSE, window);
        }
        done = true;
    }

    void Look(Fl_Window& window) {
        picture = Photograph(window);
        Fl_Widget* widget = ChildAt(window, editRect);
        if (widget == nullptr) {
            failure += "no edit at the place of 1007; ";
            return;
        }
        edit = dynamic_cast<Fl_Text_Display*>(widget);
        if (edit == nullptr) {
            return;
        }
        char* text = edit->buffer()->text();
        shownText = text;
        std::free(text);
        lines = ShownLines(*edit);
        // The vertical scroll bar is the text display's first child.
        Fl_Widget* bar = edit->child(0);
        scrollBar = bar->visible() != 0;
        textRight = scrollBar ? bar->x() : edit->x() + edit->w() - Fl::box_dx(edit->box());
    }
};

class StartupFailureDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        system_ = platform::FltkDialogSystem::Open();
        ASSERT_NE(system_, nullptr) << "the display would not open";
        // Over the desktop's board, which the dialog system installed: the suite's display is shared.
        scopedClipboard_.emplace(clipboard_);
    }

    std::unique_ptr<platform::FltkDialogSystem> system_;
    platform::HeadlessClipboard clipboard_;
    std::optional<platform::ScopedClipboard> scopedClipboard_;
};

TEST_F(StartupFailureDisplayTest, TheTextReadsWithItsLineBreaksAndWrapsInsideTheEditAndCopiesAsMade) {
    const std::string text = DisplayFailureText();
    FailureDialogDriver driver;
    Fl::add_timeout(0.01, &FailureDialogDriver::Tick, &driver);
    client::ShowStartupFailure(*system_, text);
    Fl::remove_timeout(&FailureDialogDriver::Tick, &driver);
    ASSERT_TRUE(driver.done) << "the dialog ended before the test could look at it";
    ASSERT_EQ(driver.failure, "");
    testsupport::DisplayTestHarness::SaveTestPng(driver.picture);

    // The edit lays out its own lines: FLTK's input widgets draw a CR as "^M" and cut long lines.
    EXPECT_NE(driver.edit, nullptr) << "edit 1007 lays out no lines of its own: it cannot wrap them";
    // Nothing but the text: each CR LF is one line break, no character of its own.
    std::string expected = text;
    for (std::size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at)) {
        expected.erase(at, 1);
    }
    if (driver.edit != nullptr) {
        EXPECT_EQ(driver.shownText, expected);
        // Every line inside the edit, left of its scroll bar; the long ones wrapped.
        EXPECT_TRUE(driver.scrollBar) << "the text is taller than the edit, yet it has no scroll bar";
        const auto hardLines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
        EXPECT_GT(driver.lines.size(), hardLines) << "no line was wrapped";
        for (const ShownLine& line : driver.lines) {
            EXPECT_GE(line.left, driver.editRect.x) << line.text;
            EXPECT_LE(line.right, driver.textRight)
                << "beyond the edit's right edge (" << driver.textRight << "): " << line.text;
        }
    }

    // On the screen: the empty line under the first one shows no ink (no
    // "^M"), and no text reaches into the scroll bar's column.
    const platform::Rect& r = driver.editRect;
    const int sideBar = Fl::scrollbar_size();
    int firstInk = -1;
    for (int y = r.y + 2; y < r.y + r.height - 2 && firstInk < 0; ++y) {
        for (int x = r.x + 2; x < r.x + r.width - 2 - sideBar; ++x) {
            if (Ink(driver.picture, x, y)) {
                firstInk = y;
                break;
            }
        }
    }
    ASSERT_GE(firstInk, 0) << "the edit shows no text";
    const int lineHeight = fl_height(FL_HELVETICA, platform::kFltkFontSize);
    int strayInk = 0;
    for (int y = firstInk + lineHeight; y < firstInk + 2 * lineHeight - 2; ++y) {
        for (int x = r.x + 2; x < r.x + r.width - 2 - sideBar; ++x) {
            strayInk += Ink(driver.picture, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(strayInk, 0) << "something is drawn on the empty line after the first";
    int inkBesideTheBar = 0;
    for (int y = r.y + 2; y < r.y + r.height - 2; ++y) {
        for (int x = r.x + r.width - 2 - sideBar - 3; x < r.x + r.width - 2 - sideBar; ++x) {
            inkBesideTheBar += Ink(driver.picture, x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(inkBesideTheBar, 0) << "text runs into the scroll bar's column";

    // Button 1009 copies the text as it was made, CR LF line ends included.
    EXPECT_EQ(clipboard_.GetText(), std::optional<std::string>(text));
}

}  // namespace
