// The FLTK backend on a real (virtual) display: widgets at their places,
// input reaching the controller, posted messages through Fl::awake, timers,
// modal runs and message boxes, and a screenshot of a drawn dialog.
#include "platform/dialog/FltkDialogSystem.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog/FltkLabels.h"
#include "platform/dialog/FltkX11.h"
#include "platform/dialog/tests/DialogFixtures.h"

// Last: FLTK brings in Xlib, whose None macro would break the headers above.
// clang-format off
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Device.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <X11/Xlib.h>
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

using namespace std::chrono_literals;
using testing::OkCancelDescription;
using testing::Photo;
using testing::Photograph;
using testing::TestController;

// Opened on the first call and shared by the tests that follow, since the static initialiser runs
// once. If Open gives null, that null is kept and later calls return it too, without another try.
FltkDialogSystem* Fltk() {
    static std::unique_ptr<FltkDialogSystem> system = FltkDialogSystem::Open();
    return system.get();
}

class FltkDialogDisplayTest : public ::testing::Test {
protected:
    // A fatal assertion here makes googletest skip the test body, so the tests use system without
    // checking it again.
    void SetUp() override {
        system = Fltk();
        ASSERT_NE(system, nullptr) << "the display would not open";
    }

    // Runs the loop until the condition holds or five seconds pass.
    bool PumpUntil(const std::function<bool()>& done) {
        // The condition is tested before the first Pump, so one that already holds returns true
        // without turning the loop. The steady clock keeps the limit right even if the system time
        // is changed meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            system->Pump(10ms);
        }
        return true;
    }

    // Waits for the window to be up, then gives the loop 20 more turns, flushing FLTK's pending
    // redraws after each, so that a picture taken next shows the current state. The result of the
    // wait is dropped: a window that never appears has to be noticed by the caller's own checks.
    void Settle(Fl_Window* window) {
        PumpUntil([window] { return window->shown() && window->visible(); });
        for (int i = 0; i < 20; ++i) {
            system->Pump(5ms);
            Fl::flush();
        }
    }

    // Borrowed from the static in Fltk(), so it outlives the fixture. The controller below is new
    // for each test, which is why counts of commands or timers start from zero.
    FltkDialogSystem* system = nullptr;
    TestController controller;
};

// The rectangles matter to the tests that sample pixels: the progress bar covers x 20 to 280 and y
// 50 to 70, and a probe at y 60 runs through its middle. Move a control and those probes must move
// with it.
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

// Compares three channels, each with a tolerance of 12 either way: against 255, a value of 243
// still matches and 242 does not. The pixel pointer must have three readable bytes behind it.
bool Near(const unsigned char* pixel, const std::uint8_t (&rgb)[3]) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(pixel[c] - rgb[c]) > 12) {
            return false;
        }
    }
    return true;
}

TEST_F(FltkDialogDisplayTest, AWorkerFillsTheProgressBarThroughPostedMessages) {
    // For 0x8001 the wParam names the control that gets the text. Any other message is taken as
    // progress, with the position in lParam and the control fixed at 1014.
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

    // The worker gets its own copy of a poster and never touches the dialog or a widget; the
    // changes themselves happen in onPosted, when the main thread pumps.
    std::thread worker([poster = dialog->Poster()] {
        for (int p = 0; p <= 500; p += 50) {
            poster.Post(0x8002, 1014, p);
            std::this_thread::sleep_for(1ms);
        }
        // Posted after the eleven positions 0, 50 ... 500, so its arrival marks the end of the
        // sequence. The literal is split because "a" is a hex digit and would otherwise be read as
        // part of the \xE7 escape.
        poster.PostText(0x8001, 1021,
                        "Fran\xE7"
                        "ais.lng");
    });
    // Waiting for the text also covers the progress posts sent before it, which is what allows the
    // position to be checked for 500 without another wait. This relies on posts being handled in
    // the order they were sent.
    EXPECT_TRUE(PumpUntil([&] {
        return dialog->Text(1021) ==
               "Fran\xE7"
               "ais.lng";
    }));
    // A std::thread still joinable when it is destroyed ends the program, so the join comes before
    // the later checks.
    worker.join();
    EXPECT_EQ(dialog->Progress(1014)->position, 500);
    Settle(window);

    // The widget speaks UTF-8; '@' is doubled so FLTK does not read a symbol.
    EXPECT_STREQ(system->WidgetOf(*dialog, 1021)->label(),
                 "Fran\xC3\xA7"
                 "ais.lng");
    dialog->SetText(1021, "Caf\xE9 @home");
    EXPECT_STREQ(system->WidgetOf(*dialog, 1021)->label(), "Caf\xC3\xA9 @@home");
    // The label has just changed again, so the window needs another round of drawing before it is
    // photographed.
    Settle(window);

    const testing::Photo shot = testing::Photograph(*window);
    EXPECT_TRUE(shot.Save("FltkDialogDisplayTest.png"));
    const int w = shot.width;
    const unsigned char* pixels = shot.pixels.data();

    // Pixels are three bytes each in rows without padding. In a picture 300 wide, (85, 60) starts
    // at byte (60 * 300 + 85) * 3 = 54255.
    auto at = [&](int x, int y) { return pixels + (y * w + x) * 3; };
    // Half the range: filled at a quarter of the bar's width, empty at three quarters.
    const std::uint8_t white[3] = {255, 255, 255};
    // Position 500 of 1000 fills 130 of the bar's 260 pixels, up to x = 150. The probes lie well
    // clear of that edge, at x = 85 and x = 215, so a border or a pixel of rounding does not
    // matter.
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
    // Setting an Fl_Input's value does not run its callback, so the next line calls it to stand
    // for the user's edit. The two UTF-8 bytes C3 AB must come back from the dialog as the single
    // byte EB.
    input->value("Zo\xC3\xAB");
    input->do_callback();
    EXPECT_EQ(dialog->Text(1109), "Zo\xEB");
    // The other direction, from program to widget. The expected commands below hold a single
    // EN_CHANGE, so a text set by the program must not be reported as an edit.
    dialog->SetText(1109, "Caf\xE9");
    EXPECT_STREQ(input->value(), "Caf\xC3\xA9");

    auto* check = static_cast<Fl_Button*>(system->WidgetOf(*dialog, 1009));
    // do_callback runs the callback without flipping the button as a real click would. The value
    // of 1 checked below therefore has to come from the dialog's own handling.
    check->do_callback();
    EXPECT_EQ(dialog->Check(1009), CheckState::Checked);
    EXPECT_EQ(check->value(), 1);

    dialog->Enable(1009, false);
    EXPECT_FALSE(check->active());
    dialog->Show(2, false);
    EXPECT_FALSE(system->WidgetOf(*dialog, 2)->visible());

    // FLTK's handlers read the key from this global, so it is set by hand before each shortcut
    // event. Enter is expected to press the default button, id 1, and Escape to give IDCANCEL even
    // though the Cancel button was hidden above.
    Fl::e_keysym = FL_Enter;
    Fl::handle(FL_SHORTCUT, window);
    Fl::e_keysym = FL_Escape;
    Fl::handle(FL_SHORTCUT, window);
    // Closing the window counts as one close and also sends IDCANCEL, hence the second IDCANCEL in
    // the expected list.
    Fl::handle(FL_CLOSE, window);
    const std::vector<std::pair<std::int32_t, std::uint32_t>> expected = {{1109, EN_CHANGE},
                                                                          {1009, BN_CLICKED},
                                                                          {1, BN_CLICKED},
                                                                          {IDCANCEL, BN_CLICKED},
                                                                          {IDCANCEL, BN_CLICKED}};
    EXPECT_EQ(controller.commands, expected);
    EXPECT_EQ(controller.closes, 1);
}

// A key typed into the widget with the focus. The text is FLTK's to change
// (it tries an unused key again with the letter's case swapped).
void Type(Fl_Window* window, int key, const char* text) {
    // Static because Fl::e_text keeps pointing at it after the call, and writable because FLTK may
    // change it. It holds seven characters and the terminator; longer text is cut by snprintf, and
    // the length is measured after that cut.
    static char typed[8];
    std::snprintf(typed, sizeof typed, "%s", text);
    Fl::e_keysym = key;
    Fl::e_state = 0;
    Fl::e_text = typed;
    Fl::e_length = static_cast<int>(std::strlen(typed));
    Fl::handle(FL_KEYBOARD, window);
}

std::string ShownText(Fl_Text_Display& edit) {
    // Fl_Text_Buffer::text() returns a malloc'ed copy that the caller owns, so it goes back
    // through free, not delete, once the string has its own copy.
    char* text = edit.buffer()->text();
    std::string shown = text;
    std::free(text);
    return shown;
}

// Multi-line edits as Windows shows them: CR LF is one line break, and the
// program reads back what it set; a line the player breaks comes back as CR
// LF; long lines wrap unless the edit scrolls sideways; a read-only one takes
// no typing; a limit cuts what is typed, and the edit shows what was kept.
TEST_F(FltkDialogDisplayTest, MultiLineEditsShowCrLfAsOneBreakAndGiveBackTheWindowsForm) {
    using S = ControlStyle;
    DialogDescription d = OkCancelDescription();
    d.width = 420;
    d.height = 200;
    // The three edits have the same width but differ in style: 1400 wraps and takes typing, 1401
    // wraps and is read-only, and 1402 scrolls sideways, so it must not wrap.
    d.controls.push_back({1400, ControlKind::Edit, {10, 10, 120, 120}, "", S::MultiLine});
    d.controls.push_back(
        {1401, ControlKind::Edit, {140, 10, 120, 60}, "", S::MultiLine | S::ReadOnly | S::VScroll});
    d.controls.push_back({1402, ControlKind::Edit, {270, 10, 120, 120}, "", S::MultiLine | S::HScroll});
    auto dialog = system->Create(d, controller);
    ASSERT_NE(dialog, nullptr);
    dialog->ShowDialog(true);
    Fl_Window* window = system->WindowOf(*dialog);
    Settle(window);

    // One CR LF, then a line too long for 120 pixels. Unwrapped that makes two shown lines, so a
    // count above two means the second line was wrapped.
    const std::string text = "one\r\ntwo three four five six seven eight nine ten";
    struct Case {
        std::int32_t id;
        bool wraps;
        bool typed;
    };
    for (const Case c : {Case{1400, true, true}, Case{1401, true, false}, Case{1402, false, true}}) {
        ASSERT_TRUE(dialog->SetText(c.id, text));
        auto* edit = dynamic_cast<Fl_Text_Display*>(system->WidgetOf(*dialog, c.id));
        ASSERT_NE(edit, nullptr) << c.id << " lays out no lines of its own";
        EXPECT_EQ(ShownText(*edit), "one\ntwo three four five six seven eight nine ten") << c.id;
        EXPECT_EQ(dialog->Text(c.id), text) << c.id;
        // count_lines gives the line breaks between the two positions, wrapped ones included, so
        // the number of lines is one more.
        const int shownLines = edit->count_lines(0, edit->buffer()->length(), true) + 1;
        EXPECT_EQ(shownLines > 2, c.wraps) << c.id << ": " << shownLines << " lines";

        // Type sends its key to the widget with the focus, and the key goes in at the insert
        // position, so both are set first.
        edit->take_focus();
        edit->insert_position(edit->buffer()->length());
        if (c.typed) {
            Type(window, FL_Enter, "\n");
        }
        // Sent to the read-only edit as well, whose text must stay as it was. In the other two,
        // Enter and x add "\r\nx" in the program's form, although the widget holds a bare LF.
        Type(window, 'x', "x");
        EXPECT_EQ(dialog->Text(c.id), c.typed ? text + "\r\nx" : text) << c.id;
    }

    // A lone LF the program sets stays as it was until the player types.
    ASSERT_TRUE(dialog->SetText(1400, "a\nb"));
    EXPECT_EQ(dialog->Text(1400), "a\nb");

    auto* edit = dynamic_cast<Fl_Text_Display*>(system->WidgetOf(*dialog, 1400));
    ASSERT_TRUE(dialog->SetText(1400, "abc"));
    // The limit counts the Windows form: "abc" takes 3 and the typed break 2, which makes 5, so
    // the y that follows is dropped. The widget's own buffer then holds just four characters,
    // "abc\n".
    ASSERT_TRUE(dialog->SetTextLimit(1400, 5));
    edit->take_focus();
    edit->insert_position(3);
    Type(window, FL_Enter, "\n");
    Type(window, 'y', "y");
    EXPECT_EQ(dialog->Text(1400), "abc\r\n");
    EXPECT_EQ(ShownText(*edit), "abc\n");
}

TEST_F(FltkDialogDisplayTest, ModalRunsEndFromTimersAndPostedMessages) {
    // The timer is started from OnInit because RunModal makes the dialog itself and does not
    // return until it has ended.
    controller.onInit = [](Dialog& d) { d.SetTimer(1, 20); };
    controller.onTimer = [&](Dialog& d, std::uint32_t) {
        // Counts on the controller recording a tick before it calls this hook: the third tick then
        // sees a size of 3 and ends the run, and the size is still 3 after RunModal returns.
        if (controller.timers.size() == 3) {
            d.KillTimer(1);
            d.End(IDOK);
        }
    };
    EXPECT_EQ(system->RunModal(OkCancelDescription(), controller), IDOK);
    EXPECT_EQ(controller.timers.size(), 3u);

    TestController posted;
    // Declared outside the hook so that the thread can be joined once the modal run is over.
    std::thread worker;
    posted.onInit = [&worker](Dialog& d) {
        worker = std::thread([poster = d.Poster()] {
            // The delay lets the modal loop get going before the post arrives. The 42 then travels
            // through lParam to End and comes out as the result of RunModal.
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
    // With this set, each tick sends a close to the box before looking for the button. A box that
    // accepts the close is answered by it; one that ignores it still needs the button.
    bool tryCloseFirst = false;
    bool pressed = false;
    // How many posts the watched controller had handled at the last tick that found the box open.
    std::size_t postedSeen = 0;
    const TestController* watch = nullptr;

    // MessageBox blocks its caller, so the box is driven by an FLTK timeout that runs inside the
    // box's own loop. The driver passed as data must outlive the timeout.
    static void Tick(void* data) {
        auto* self = static_cast<BoxDriver*>(data);
        for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
            if (w->label() == nullptr || std::strcmp(w->label(), self->caption) != 0) {
                continue;
            }
            if (self->watch) {
                // Read before the button is pressed, because the count has to show what was
                // handled while the box was still open.
                self->postedSeen = self->watch->posted.size();
            }
            if (self->tryCloseFirst) {
                Fl::handle(FL_CLOSE, w);  // a Yes/No box ignores the close box
            }
            for (int i = 0; i < w->children(); ++i) {
                Fl_Widget* child = w->child(i);
                if (child->label() && std::strcmp(child->label(), self->button) == 0) {
                    // Set before the callback, which may end the box. The return afterwards leaves
                    // the window alone and does not arm the timeout again, so a driver that has
                    // pressed its button needs no removal.
                    self->pressed = true;
                    child->do_callback();
                    return;
                }
            }
        }
        // Reached when the box is not open yet or has no such button; looks again in 0.02 seconds.
        Fl::repeat_timeout(0.02, &BoxDriver::Tick, data);
    }
};

TEST_F(FltkDialogDisplayTest, MessageBoxesAnswerWithTheirButtonsAndKeepPostsFlowing) {
    auto dialog = system->Create(OkCancelDescription(), controller);
    dialog->ShowDialog(true);
    // The loop is not pumped between this post and the message box, so the box's own loop is the
    // one that has to deliver it.
    dialog->Post(0x8001);

    BoxDriver no{"Kesk Update Client", "&No", true};
    no.watch = &controller;
    // Armed before the call, since MessageBox does not return until something has answered the
    // box.
    Fl::add_timeout(0.05, &BoxDriver::Tick, &no);
    EXPECT_EQ(dialog->MessageBox("Cancel the update?", "Kesk Update Client", MessageBoxButtons::YesNo,
                                 MessageBoxIcon::Warning),
              IDNO);
    EXPECT_TRUE(no.pressed);
    // The owner's posted message was handled while the box was open.
    EXPECT_EQ(no.postedSeen, 1u);

    // No button has this label, so the answer has to come from the close box, which a Retry/Cancel
    // box reports as IDCANCEL.
    BoxDriver close{"Kesk Launcher", "no such button", true};
    Fl::add_timeout(0.05, &BoxDriver::Tick, &close);
    EXPECT_EQ(system->MessageBox(nullptr, "Retry?", "Kesk Launcher", MessageBoxButtons::RetryCancel,
                                 MessageBoxIcon::Error),
              IDCANCEL);
    // This driver never presses a button and so keeps arming itself again. Without the removal,
    // the timeout would fire later with a pointer to a local that no longer exists.
    Fl::remove_timeout(&BoxDriver::Tick, &close);

    BoxDriver ignore{"Setup", "&Ignore"};
    Fl::add_timeout(0.05, &BoxDriver::Tick, &ignore);
    EXPECT_EQ(system->MessageBox(nullptr, "Error copying file", "Setup", MessageBoxButtons::AbortRetryIgnore,
                                 MessageBoxIcon::Error),
              IDIGNORE);
}

// Whether the X server shows a window, asked over a connection of our own:
// what another program (a window manager, a player) sees.
bool ViewableFromOutside(unsigned long window) {
    Display* other = XOpenDisplay(nullptr);
    if (other == nullptr) {
        ADD_FAILURE() << "a second connection to the display would not open";
        return false;
    }
    // Xlib takes a plain function pointer, so the handler cannot capture and uses a static flag.
    // The flag is cleared on the next line because the initialiser runs on the first call only.
    static bool failed = false;
    failed = false;
    // Xlib's default handler ends the process on an error such as a bad window id. The handler is
    // set for the whole process, not for one connection, so the previous one is put back below.
    auto* const previous = XSetErrorHandler([](Display*, XErrorEvent*) {
        failed = true;  // a destroyed window is not shown
        return 0;
    });
    XWindowAttributes attributes{};
    const bool got = XGetWindowAttributes(other, window, &attributes) != 0;
    // Waits until the server has dealt with the requests on this connection, so that an error
    // arrives while the handler above is still in place.
    XSync(other, False);
    XSetErrorHandler(previous);
    XCloseDisplay(other);
    // IsViewable requires the window and its ancestors to be mapped; a mapped window inside an
    // unmapped parent does not count.
    return got && !failed && attributes.map_state == IsViewable;
}

TEST_F(FltkDialogDisplayTest, AHiddenDialogLeavesTheScreenBeforeTheCallerBlocks) {
    auto dialog = system->Create(StatusDescription(), controller);
    dialog->ShowDialog(true);
    Fl_Window* window = system->WindowOf(*dialog);
    Settle(window);
    // Taken while the window is shown, so the same id can still be asked about after hiding.
    const unsigned long id = WindowId(*window);
    ASSERT_NE(id, 0u);
    // Shows that the outside check can see this window at all; without it, the false expected
    // after hiding would prove little.
    ASSERT_TRUE(ViewableFromOutside(id));
    dialog->ShowDialog(false);
    // No loop turn in between: the launcher goes straight into a wait for another program.
    EXPECT_FALSE(ViewableFromOutside(id));
}

// Answers the box with its first button once it is shown, keeping its geometry and a picture.
struct BoxWatcher {
    explicit BoxWatcher(const char* boxCaption) : caption(boxCaption) {}

    const char* caption;
    bool seen = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Photo shot;
    // Lower edge of the text's box in window co-ordinates, or 0 if no such child was found.
    int bodyBottom = 0;
    // Each entry is x, y, width and height, in window co-ordinates.
    std::vector<std::array<int, 4>> buttonBoxes;
    int ticks = 0;

    static void Tick(void* data) {
        auto* self = static_cast<BoxWatcher*>(data);
        for (Fl_Window* w = Fl::first_window(); w; w = Fl::next_window(w)) {
            if (w->label() == nullptr || std::strcmp(w->label(), self->caption) != 0 || !w->visible()) {
                continue;
            }
            // A few turns for the window to be placed and drawn.
            if (++self->ticks < 5) {
                // Leaves the window loop but still reaches repeat_timeout. Ticks are counted only
                // while the box is visible, so the box is examined on the fifth such tick, about
                // 0.08 seconds after the first.
                break;
            }
            self->seen = true;
            self->x = w->x();
            self->y = w->y();
            self->width = w->w();
            self->height = w->h();
            // Geometry and picture are taken before the button's callback runs, because that
            // callback answers the box.
            self->shot = Photograph(*w);
            Fl_Widget* first = nullptr;
            for (int i = 0; i < w->children(); ++i) {
                Fl_Widget* child = w->child(i);
                if (dynamic_cast<Fl_Button*>(child) != nullptr) {
                    self->buttonBoxes.push_back({child->x(), child->y(), child->w(), child->h()});
                    first = first ? first : child;
                } else if (child->label() != nullptr && child->w() > 40) {
                    // A labelled child that is not a button and is wider than 40 pixels is taken
                    // as the text; if several match, the last one counts.
                    self->bodyBottom = child->y() + child->h();
                }
            }
            if (first != nullptr) {
                first->do_callback();
                return;
            }
        }
        Fl::repeat_timeout(0.02, &BoxWatcher::Tick, data);
    }
};

TEST_F(FltkDialogDisplayTest, ABoxOwnedByAPageCentresOnThePagesWindow) {
    DialogDescription sheet = OkCancelDescription();
    sheet.caption = "Sheet";
    sheet.x = 300;
    sheet.y = 200;
    sheet.width = 500;
    sheet.height = 400;
    auto owner = system->Create(sheet, controller);
    owner->ShowDialog(true);
    Settle(system->WindowOf(*owner));
    TestController pageController;
    DialogDescription pageDescription = OkCancelDescription();
    pageDescription.style = DialogStyle::Child;
    // The page's centre in the sheet is (250, 180), while the sheet's own centre is (250, 200). A
    // box centred on the page would sit 20 pixels too high, and one that took the page's position
    // for screen co-ordinates would be off by the sheet's place on the screen.
    pageDescription.x = 10;
    pageDescription.y = 30;
    pageDescription.width = 480;
    pageDescription.height = 300;
    auto page = system->Create(pageDescription, pageController, owner.get());
    page->ShowDialog(true);
    Settle(system->WindowOf(*page));

    // The expected centre is worked out from where the window really is, not from the description,
    // so it holds even if the window was placed elsewhere.
    Fl_Window* top = system->WindowOf(*owner);
    BoxWatcher watcher("Page box");
    Fl::add_timeout(0.05, &BoxWatcher::Tick, &watcher);
    page->MessageBox("From the page", "Page box", MessageBoxButtons::Ok, MessageBoxIcon::Information);
    // If the box went away without the watcher answering it, the timeout would still be pending
    // with a pointer to this local.
    Fl::remove_timeout(&BoxWatcher::Tick, &watcher);
    ASSERT_TRUE(watcher.seen);
    // Centred on the sheet's window, in screen co-ordinates (a pixel of rounding either way).
    EXPECT_NEAR(watcher.x + watcher.width / 2, top->x() + top->w() / 2, 1);
    EXPECT_NEAR(watcher.y + watcher.height / 2, top->y() + top->h() / 2, 1);
}

TEST_F(FltkDialogDisplayTest, AWrappedBoxTextStaysAboveTheButtons) {
    std::string text;
    for (int i = 0; i < 14; ++i) {
        text += "The installation folder you have chosen does not exist yet. ";
    }
    text += "\n\nDo you want it made?";
    BoxWatcher watcher("Folder confirmation");
    Fl::add_timeout(0.05, &BoxWatcher::Tick, &watcher);
    system->MessageBox(nullptr, text, "Folder confirmation", MessageBoxButtons::YesNo,
                       MessageBoxIcon::Warning);
    Fl::remove_timeout(&BoxWatcher::Tick, &watcher);
    ASSERT_TRUE(watcher.seen);
    // Saved before the checks, so the picture is there to look at when one of them fails.
    watcher.shot.Save("FltkMessageBoxDisplayTest.png");
    // Below the text's box, nothing but the buttons: no line ran past it.
    ASSERT_GT(watcher.bodyBottom, 0);
    int strayInk = 0;
    for (int y = watcher.bodyBottom; y < watcher.shot.height; ++y) {
        for (int x = 0; x < watcher.shot.width; ++x) {
            bool onButton = false;
            for (const auto& b : watcher.buttonBoxes) {
                // The button's area is widened by one pixel on each side to take in its edge: a
                // button at x = 100 with width 80 covers columns 99 to 180.
                onButton =
                    onButton || (x >= b[0] - 1 && x <= b[0] + b[2] && y >= b[1] - 1 && y <= b[1] + b[3]);
            }
            strayInk += !onButton && watcher.shot.Ink(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(strayInk, 0);
    // And the last line is inside the box, not cut off by the window's edge.
    int lastInk = 0;
    // Rows run from top to bottom, so this ends as the lowest row with ink above the text box's
    // lower edge. Columns left of 60 are left out.
    for (int y = 0; y < watcher.bodyBottom; ++y) {
        for (int x = 60; x < watcher.shot.width; ++x) {
            lastInk = watcher.shot.Ink(x, y) ? y : lastInk;
        }
    }
    EXPECT_GT(lastInk, 0);
}

TEST_F(FltkDialogDisplayTest, AStaticTextIsClippedToItsBox) {
    DialogDescription d = OkCancelDescription();
    d.width = 400;
    d.height = 200;
    // Replaces the OK and Cancel buttons from the shared description, so the text is the one
    // control that can leave ink.
    d.controls = {{1021, ControlKind::StaticText, {10, 10, 150, 16}, "", ControlStyle::None}};
    auto dialog = system->Create(d, controller);
    // A name from the service may be long: 580 characters were seen.
    std::string name;
    // Adds whole phrases of 21 characters until 580 is reached: 28 of them, 588 characters, far
    // more than a box 150 pixels wide and 16 high can show.
    while (name.size() < 580) {
        name += "Empire of many words ";
    }
    dialog->SetText(1021, name);
    dialog->ShowDialog(true);
    Fl_Window* window = system->WindowOf(*dialog);
    Settle(window);
    const Photo shot = Photograph(*window);
    shot.Save("FltkStaticClipDisplayTest.png");
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // The far edges are excluded: the box at (10, 10) sized 150 by 16 covers columns 10 to
            // 159 and rows 10 to 25.
            const bool inBox = x >= 10 && x < 160 && y >= 10 && y < 26;
            (inBox ? inside : outside) += shot.Ink(x, y) ? 1 : 0;
        }
    }
    // Guards the check below, which an empty picture would also pass.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

}  // namespace
}  // namespace platform
