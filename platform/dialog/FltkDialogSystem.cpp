#include "platform/dialog/FltkDialogSystem.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>

// Xlib, pulled in by FLTK, defines None as a macro.
#ifdef None
#undef None
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/QuitSignal.h"
#include "platform/base/TextEncoding.h"
#include "platform/dialog/FltkDialogView.h"
#include "platform/dialog/FltkLabels.h"
#include "platform/dialog/FltkMessageBox.h"
#include "platform/dialog/FltkX11.h"
#include "platform/dialog/FolderBrowser.h"
#include "platform/dialog/PopupPlacement.h"

namespace platform {
namespace {

std::atomic<bool> systemOpen{false};

// Bounds the wait of a loop, so flags set outside FLTK are seen soon.
constexpr double kLoopSliceSeconds = 0.05;

// How long a menu waits for the pointer and the keyboard while another
// program (a window manager busy with a key, say) holds them, and how often
// it asks again.
constexpr std::chrono::milliseconds kGrabWait{1000};
constexpr double kGrabRetrySeconds = 0.02;

// FLTK's own figures for a pop-up menu's window: the leading it adds to each
// entry's height, and what it adds to the widest entry and to the rows.
constexpr int kMenuLeading = 4;
constexpr int kMenuExtraWidth = 7;
constexpr int kMenuExtraHeight = 3;
// Where FLTK counts the first row from, below the box, when it scrolls a menu.
constexpr int kMenuRowsTop = 2;

// The size FLTK gives the window of a pop-up menu (no title, shortcuts or
// submenus) opened from `button`: it clamps the menu to the screen only in
// part, so the caller places it whole. `reach` is how far below the window's
// top the work area must go on for FLTK to leave it there: FLTK moves the
// menu (10 px past the edge, leaving a stale row drawn) whenever a
// highlighted row's bottom, by its own count (box, 2 px, whole rows with
// their leading), is not above the work area's bottom; that count runs past
// the window's own bottom.
void MenuSize(const Fl_Menu_Item* first, const Fl_Menu_* button, int& width, int& height, int& reach) {
    Fl_Boxtype box = button->box();
    if (box == FL_NO_BOX || box == FL_FLAT_BOX) {
        box = FL_UP_BOX;
    }
    const int border = Fl::box_dx(box);
    int widest = 0;
    int rowHeight = 1;
    int rows = 0;
    for (const Fl_Menu_Item* item = first; item->text != nullptr; item = item->next()) {
        int textHeight = 0;
        widest = std::max(widest, item->measure(&textHeight, button));
        rowHeight = std::max(rowHeight, textHeight + kMenuLeading);
        ++rows;
    }
    width = widest + 2 * border + kMenuExtraWidth;
    height = (rows > 0 ? rowHeight * rows - kMenuLeading : 0) + 2 * border + kMenuExtraHeight;
    reach = border + kMenuRowsTop + rowHeight * rows + 1;
}

// What a menu opens from. FLTK takes the pointer and the keyboard for a menu
// through a shown window of its own, and places the menu by its button's
// window; the program's main window is none of FLTK's. One borderless pixel
// at the menu's corner, which the menu then covers.
class MenuAnchor {
public:
    MenuAnchor() : kept_(Fl_Group::current()), window_(0, 0, 1, 1) {
        window_.set_override();
        window_.box(FL_NO_BOX);
        button_ = new Fl_Menu_Button(0, 0, 1, 1);  // the window owns it
        window_.end();
        Fl_Group::current(kept_);
    }
    ~MenuAnchor() {
        ReleaseInput();
        window_.hide();
        SyncDisplay();
    }
    MenuAnchor(const MenuAnchor&) = delete;
    MenuAnchor& operator=(const MenuAnchor&) = delete;

    // Where the menu's top-left corner goes, before Open.
    void MoveTo(std::int32_t x, std::int32_t y) { window_.position(x, y); }
    // Shows the window and takes the input for it; false when the input
    // stays another program's for the whole wait.
    bool Open() {
        window_.show();
        SyncDisplay();
        const auto deadline = std::chrono::steady_clock::now() + kGrabWait;
        while (!GrabInput(window_)) {
            if (std::chrono::steady_clock::now() >= deadline || QuitSignalled()) {
                return false;
            }
            Fl::wait(kGrabRetrySeconds);
        }
        // FLTK grabs again for the menu through its first window.
        Fl::first_window(&window_);
        return true;
    }
    const Fl_Menu_* Button() const { return button_; }

private:
    Fl_Group* kept_;
    Fl_Window window_;
    Fl_Menu_Button* button_ = nullptr;
};

// A quit signal woke FLTK's wait. FLTK's menu runs a loop of its own that
// only its window's events end: it is told Escape, as the player would, so
// that it returns with nothing chosen. Our loops look at the mark themselves.
void OnQuitSignalWake(int, void*) {
    DrainQuitSignalWake();
    if (QuitSignalled() && Fl::grab() != nullptr) {
        Fl::e_keysym = FL_Escape;
        Fl::e_state = 0;
        Fl::e_text = const_cast<char*>("");
        Fl::e_length = 0;
        Fl::handle(FL_KEYBOARD, Fl::grab());
    }
}

}  // namespace

TextSize FltkMeasureStaticText(std::string_view text, std::int32_t width, std::int32_t fontSize) {
    // A left-aligned static keeps 3 pixels off either edge and wraps between them (Fl_Widget::draw_label).
    const int inset = width > 11 ? 3 : 0;
    fl_font(FL_HELVETICA, fontSize > 0 ? fontSize : kFltkFontSize);
    int w = std::max(1, width - 2 * inset);
    int h = 0;
    fl_measure(LabelText(text).c_str(), w, h, 1);
    return {w + 2 * inset, h};
}

std::optional<TextSize> FltkDialogSystem::MeasureStaticText(std::string_view text, std::int32_t width,
                                                            std::int32_t fontSize) const {
    return FltkMeasureStaticText(text, width, fontSize);
}

std::unique_ptr<FltkDialogSystem> FltkDialogSystem::Open() {
    if (systemOpen.exchange(true)) {
        return nullptr;
    }
    if (!OpenFltkDisplay()) {
        systemOpen = false;
        return nullptr;
    }
    return std::unique_ptr<FltkDialogSystem>(new FltkDialogSystem());
}

FltkDialogSystem::FltkDialogSystem() {
    // Starts FLTK's thread support, which Fl::awake needs; this thread keeps the lock.
    Fl::lock();
    PrepareQuitSignalWake();
    if (const int fd = QuitSignalWakeFd(); fd >= 0) {
        Fl::add_fd(fd, FL_READ, OnQuitSignalWake);
    }
    clipboard_ = FltkClipboard::Create();
    if (clipboard_) {
        installedClipboard_ = std::make_unique<ScopedClipboard>(*clipboard_);
    }
}

FltkDialogSystem::~FltkDialogSystem() {
    if (clipboard_) {
        clipboard_->HandOff();
    }
    installedClipboard_.reset();
    clipboard_.reset();
    if (const int fd = QuitSignalWakeFd(); fd >= 0) {
        Fl::remove_fd(fd);
    }
    systemOpen = false;
}

PostQueue::Waker FltkDialogSystem::MakeWaker() const {
    return [] { Fl::awake(static_cast<void*>(nullptr)); };
}

std::unique_ptr<DialogView> FltkDialogSystem::MakeView(Dialog& dialog) {
    return std::make_unique<FltkDialogView>(dialog);
}

void FltkDialogSystem::RunModalLoop(Dialog& dialog) {
    while (!dialog.Ended() && !QuitPosted() && !QuitSignalled()) {
        Fl::wait(kLoopSliceSeconds);
        DispatchAllPosted();
        TrackActivation();
    }
}

void FltkDialogSystem::TrackActivation() {
    // The client pumps every frame, mostly with no dialog open: no round trip then.
    if (Live().empty() && activeDialog_ == nullptr) {
        return;
    }
    const unsigned long focus = InputFocusWindow();
    const Dialog* now = nullptr;
    for (const Dialog* dialog : Live()) {
        const auto* view = static_cast<const FltkDialogView*>(dialog->View(Key()));
        if (focus != 0 && view != nullptr && view->Window() != nullptr &&
            WindowId(*view->Window()) == focus) {
            now = dialog;
        }
    }
    if (now == activeDialog_) {
        return;
    }
    const Dialog* before = activeDialog_;
    activeDialog_ = now;
    if (before != nullptr && IsLive(before)) {
        const_cast<Dialog*>(before)->DispatchDeactivate(Key(), now != nullptr);
    }
}

std::int32_t FltkDialogSystem::PopupMenu(const Dialog* owner, const std::vector<MenuItem>& items,
                                         std::int32_t x, std::int32_t y) {
    // The menu opens from a window of its own, whether or not the owner shows one.
    (void)owner;
    if (items.empty() || items.size() > kMaxMenuItems || QuitSignalled()) {
        return 0;
    }
    // Built by hand: FLTK's add() would read '/' and '&' in the texts.
    std::vector<std::string> texts;
    texts.reserve(items.size());
    std::vector<Fl_Menu_Item> menu(items.size() + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::memset(&menu[i], 0, sizeof(Fl_Menu_Item));
        texts.push_back(Cp1252ToUtf8(items[i].text));
    }
    std::memset(&menu.back(), 0, sizeof(Fl_Menu_Item));
    std::vector<std::size_t> entryOf;  // menu entry → item
    std::size_t entries = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == 0) {
            if (entries > 0) {
                menu[entries - 1].flags |= FL_MENU_DIVIDER;
            }
            continue;
        }
        Fl_Menu_Item& entry = menu[entries++];
        entry.text = texts[i].c_str();
        entry.labelsize_ = kFltkFontSize;
        entry.flags = (items[i].enabled ? 0 : FL_MENU_INACTIVE) |
                      (items[i].checked ? FL_MENU_TOGGLE | FL_MENU_VALUE : 0);
        entryOf.push_back(i);
    }
    if (entries == 0) {
        return 0;
    }
    // Wholly on the screen that holds the point, its last row too, even at
    // the screen's bottom or right edge, and where FLTK never moves it.
    MenuAnchor anchor;
    int width = 0;
    int height = 0;
    int reach = 0;
    MenuSize(menu.data(), anchor.Button(), width, height, reach);
    int sx = 0;
    int sy = 0;
    int sw = 0;
    int sh = 0;
    Fl::screen_work_area(sx, sy, sw, sh, x, y);
    // FLTK's like rule at the top (a row's top at or above the work area's)
    // never holds for a menu whose top is on it.
    const Rect place = PlacePopupMenu({sx, sy, sw, sh}, x, y, width, height, reach);
    anchor.MoveTo(place.x, place.y);
    // A signal that came while it opened was drained with no menu to close.
    if (!anchor.Open() || QuitSignalled()) {
        return 0;
    }
    const Fl_Menu_Item* chosen = menu.data()->popup(0, 0, nullptr, nullptr, anchor.Button());
    if (chosen == nullptr) {
        return 0;
    }
    return items[entryOf[static_cast<std::size_t>(chosen - menu.data())]].id;
}

bool FltkDialogSystem::Pump(std::chrono::milliseconds wait) {
    if (QuitPosted()) {
        return false;
    }
    if (wait.count() <= 0) {
        Fl::check();
    } else {
        Fl::wait(static_cast<double>(wait.count()) / 1000.0);
    }
    DispatchAllPosted();
    TrackActivation();
    return !QuitPosted();
}

std::int32_t FltkDialogSystem::MessageBox(const Dialog* owner, std::string_view text,
                                          std::string_view caption, MessageBoxButtons buttons,
                                          MessageBoxIcon icon) {
    if (QuitSignalled()) {
        return SafeAnswerOf(buttons);  // nothing more is asked on the way out
    }
    Beep(icon);
    FltkMessageBox box(text, caption, buttons, icon);
    return box.Run(owner ? WindowOf(*owner) : nullptr, [this] { DispatchAllPosted(); });
}

std::optional<std::string> FltkDialogSystem::BrowseForFolder(const Dialog* owner, std::string_view title,
                                                             std::string_view initialFolder) {
    // Our own browser, not FLTK's file chooser, which mangled a typed path
    // and opened at folders that do not exist.
    FolderBrowser browser{std::string(title), initialFolder};
    if (RunModal(browser.Description(), browser, const_cast<Dialog*>(owner)) != IDOK) {
        return std::nullopt;
    }
    return browser.Chosen();
}

void FltkDialogSystem::Beep(MessageBoxIcon kind) {
    switch (kind) {
        case MessageBoxIcon::Information:
            fl_beep(FL_BEEP_MESSAGE);
            break;
        case MessageBoxIcon::Warning:
            fl_beep(FL_BEEP_NOTIFICATION);
            break;
        case MessageBoxIcon::Error:
            fl_beep(FL_BEEP_ERROR);
            break;
        case MessageBoxIcon::Question:
            fl_beep(FL_BEEP_QUESTION);
            break;
        default:
            fl_beep(FL_BEEP_DEFAULT);
            break;
    }
}

Rect FltkDialogSystem::Screen() const {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    Fl::screen_xywh(x, y, w, h, 0);
    return {x, y, w, h};
}

Fl_Widget* FltkDialogSystem::WidgetOf(const Dialog& dialog, std::int32_t id) const {
    const auto* view = static_cast<const FltkDialogView*>(dialog.View(Key()));
    return view ? view->Widget(id) : nullptr;
}

Fl_Window* FltkDialogSystem::WindowOf(const Dialog& dialog) const {
    const auto* view = static_cast<const FltkDialogView*>(dialog.View(Key()));
    return view ? view->Window() : nullptr;
}

}  // namespace platform
