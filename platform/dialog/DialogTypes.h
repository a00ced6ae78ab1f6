#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WindowMessages.h"

namespace platform {

// Results of message boxes and modal dialogs keep the Windows numbers, so
// callers compare against the values their design names.
inline constexpr std::int32_t IDOK = 1;
inline constexpr std::int32_t IDCANCEL = 2;
inline constexpr std::int32_t IDABORT = 3;
inline constexpr std::int32_t IDRETRY = 4;
inline constexpr std::int32_t IDIGNORE = 5;
inline constexpr std::int32_t IDYES = 6;
inline constexpr std::int32_t IDNO = 7;

// What a modal run returns when the dialog could not be created.
inline constexpr std::int32_t kDialogFailed = -1;

// Command notification codes (the high word of a Windows WM_COMMAND wParam).
inline constexpr std::uint32_t BN_CLICKED = 0;
inline constexpr std::uint32_t EN_CHANGE = 0x0300;
inline constexpr std::uint32_t CBN_SELCHANGE = 1;
inline constexpr std::uint32_t CBN_EDITCHANGE = 5;
inline constexpr std::uint32_t LBN_SELCHANGE = 1;

// Notification codes of rich controls (WM_NOTIFY), with their Windows numbers.
inline constexpr std::uint32_t LVN_ITEMCHANGED = static_cast<std::uint32_t>(-101);
inline constexpr std::uint32_t LVN_COLUMNCLICK = static_cast<std::uint32_t>(-108);
inline constexpr std::uint32_t TCN_SELCHANGE = static_cast<std::uint32_t>(-551);
// The property sheet is closing: every page that was created gets it once.
inline constexpr std::uint32_t PSN_RESET = static_cast<std::uint32_t>(-203);
// An item's state bits in LVN_ITEMCHANGED.
inline constexpr std::uint32_t LVIS_FOCUSED = 0x0001;
inline constexpr std::uint32_t LVIS_SELECTED = 0x0002;

// Input messages the dialog layer reports to an input hook, and the help
// request (F1 or the title bar's "?") it posts to the dialog: wParam the
// control's id, lParam the mouse position on the screen (x in the low 32
// bits, y in the high 32 bits, both signed).
inline constexpr std::uint32_t WM_HELP = 0x0053;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr std::uint32_t WM_NCRBUTTONDOWN = 0x00A4;
// WM_LBUTTONDOWN and WM_RBUTTONDOWN: the window layer's numbers (WindowMessages.h).

// Windows' default edit limit; longer texts are cut here so a text from
// outside cannot grow a control without bound.
inline constexpr std::size_t kMaxTextLength = 32767;

// Windows refuses posts beyond this many waiting messages; so do we.
inline constexpr std::size_t kMaxPostedMessages = 10000;

// Windows raises shorter timer periods to this.
inline constexpr std::uint32_t kMinTimerPeriodMs = 10;

// Control kinds. Later kinds (list view, combo box, property sheet page,
// owner-drawn list, ...) are added at the end; stored numbers never change.
enum class ControlKind : std::uint8_t {
    StaticText = 0,
    Edit = 1,
    Button = 2,
    DefaultButton = 3,
    CheckBox = 4,
    Radio = 5,
    GroupBox = 6,
    ProgressBar = 7,
    Picture = 8,    // shows the picture set on it (a bitmap of the design)
    Canvas = 9,     // draws the shapes and texts set on it (what a paint handler drew)
    ListView = 10,  // report style: columns, rows of cells, small icons, row colours, one selected row
    ComboBox = 11,  // a drop-down list; with Editable a text that may also be typed
    TabStrip = 12,  // the tabs of a property sheet
    ListBox = 13,   // one column of texts, one selected; kept as a combo box's entries
};
inline constexpr std::uint8_t kControlKindCount = 14;

enum class ControlStyle : std::uint32_t {
    None = 0,
    Default = 1u << 0,  // the default button (Enter presses it)
    Disabled = 1u << 1,
    Hidden = 1u << 2,
    Password = 1u << 3,
    MultiLine = 1u << 4,
    ReadOnly = 1u << 5,
    Centre = 1u << 6,  // text alignment of statics and edits
    Right = 1u << 7,
    Sorted = 1u << 8,    // combo boxes keep their entries in order (case ignored)
    Editable = 1u << 9,  // combo boxes take typed text too
    Link = 1u << 10,     // a static text shown as a link; a click is BN_CLICKED
    // An edit's scroll bars. A multi-line edit without a horizontal one wraps
    // its lines at its width.
    VScroll = 1u << 11,
    HScroll = 1u << 12,
};
inline constexpr std::uint32_t kKnownControlStyles = (1u << 13) - 1;

constexpr ControlStyle operator|(ControlStyle a, ControlStyle b) {
    return static_cast<ControlStyle>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(ControlStyle styles, ControlStyle flag) {
    return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

enum class DialogStyle : std::uint32_t {
    None = 0,
    Centre = 1u << 0,     // centred on the screen when first shown
    KeepOnTop = 1u << 1,  // above other windows
    Child = 1u << 2,      // inside its owner at (x, y) of the owner's client area (a sheet's page)
    Tool = 1u << 3,       // a popup that never takes the activation (help texts); no taskbar button
    Resizable = 1u << 4,  // a sizing frame; the controller places the controls (OnSize)
};
inline constexpr std::uint32_t kKnownDialogStyles = (1u << 5) - 1;

constexpr DialogStyle operator|(DialogStyle a, DialogStyle b) {
    return static_cast<DialogStyle>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasStyle(DialogStyle styles, DialogStyle flag) {
    return (static_cast<std::uint32_t>(styles) & static_cast<std::uint32_t>(flag)) != 0;
}

// Check states keep the Windows BST_ numbers.
enum class CheckState : std::uint8_t { Unchecked = 0, Checked = 1, Indeterminate = 2 };

enum class MessageBoxButtons : std::uint8_t { Ok, OkCancel, YesNo, RetryCancel, AbortRetryIgnore };
enum class MessageBoxIcon : std::uint8_t { None, Information, Warning, Error, Question };

struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// What a text needs on the screen: its widest line and the height of its lines.
struct TextSize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const TextSize&, const TextSize&) = default;
};

// A posted message: the message number, two values and an optional text
// (the text travels by value, so no one frees it by hand).
struct PostedMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::string text;
};

// A notification from a rich control: for LVN_ITEMCHANGED the row and its
// new state bits, for LVN_COLUMNCLICK the column in subItem, for
// TCN_SELCHANGE the tab in item.
struct DialogNotification {
    std::int32_t controlId = 0;
    std::uint32_t code = 0;
    std::int32_t item = -1;
    std::int32_t subItem = -1;
    std::uint32_t newState = 0;
};

// The position a help request carries, packed as WM_HELP's lParam.
std::int64_t PackScreenPoint(std::int32_t x, std::int32_t y);
void UnpackScreenPoint(std::int64_t packed, std::int32_t& x, std::int32_t& y);
// The help request a dialog receives (posted) for a control.
PostedMessage MakeHelpMessage(std::int32_t controlId, std::int32_t x, std::int32_t y);

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

enum class TextAlign : std::uint8_t { Left, Centre, Right };

// A list view column and row. Cells beyond the columns are kept but not shown.
struct ListColumn {
    std::string caption;
    std::int32_t width = 80;
    TextAlign align = TextAlign::Left;
    // Widened, where the backend draws, to its caption and widest cell in its
    // font (labels that must never be cut).
    bool fitContents = false;
    // Given, where the backend draws, what the list's width leaves after the
    // other columns (never less than its own width if fitted, or 1), so a
    // widened first column pushes no column past the list's edge.
    bool fillRest = false;
    friend bool operator==(const ListColumn&, const ListColumn&) = default;
};
struct ListItem {
    std::vector<std::string> cells;
    std::int32_t image = -1;     // index in the list's small icons; -1 none
    std::optional<Colour> text;  // colours of the row; none: the list's own
    std::optional<Colour> background;
    friend bool operator==(const ListItem&, const ListItem&) = default;
};
// An entry of a pop-up menu or of a menu bar's menu; id 0 is a separator.
struct MenuItem {
    std::int32_t id = 0;
    std::string text;  // Windows-1252
    bool enabled = true;
    bool checked = false;
    bool checkable = false;  // shows its check box even when unchecked
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};
inline constexpr std::size_t kMaxMenuItems = 256;

// One menu of a dialog's menu bar; choosing an item is the command of its id
// (code 0), as a Windows menu sends it.
struct MenuBarEntry {
    std::string caption;  // Windows-1252
    std::vector<MenuItem> items;
    friend bool operator==(const MenuBarEntry&, const MenuBarEntry&) = default;
};
inline constexpr std::size_t kMaxMenuBarEntries = 16;

// Bounds on what a program may put into one list or combo box.
inline constexpr std::size_t kMaxListColumns = 64;
inline constexpr std::size_t kMaxListItems = 65536;
inline constexpr std::size_t kMaxListImages = 256;
inline constexpr std::size_t kMaxComboItems = 4096;
inline constexpr std::size_t kMaxListBoxItems = 65536;
inline constexpr std::size_t kMaxTabs = 32;

// A picture for picture controls and picture buttons: RGB bytes, rows top
// down. Bounded so a picture from a file cannot grow without limit.
inline constexpr std::int32_t kMaxPictureExtent = 1024;
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes

    // Sizes in range and exactly the bytes they need.
    bool IsValid() const;
    friend bool operator==(const Picture&, const Picture&) = default;
};

// One step of what a canvas draws, in the canvas's own coordinates: a text
// whose top left corner is the first point, or a filled triangle.
enum class DrawKind : std::uint8_t { Text, FilledTriangle };
struct DrawPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const DrawPoint&, const DrawPoint&) = default;
};
struct DrawOp {
    DrawKind kind = DrawKind::Text;
    DrawPoint points[3] = {};
    std::string text;  // Windows-1252

    static DrawOp Text(std::int32_t x, std::int32_t y, std::string text);
    static DrawOp Triangle(DrawPoint a, DrawPoint b, DrawPoint c);
    friend bool operator==(const DrawOp&, const DrawOp&) = default;
};
using Drawing = std::vector<DrawOp>;
inline constexpr std::size_t kMaxDrawOps = 4096;

std::string_view ControlKindName(ControlKind kind);
std::string_view MessageBoxIconName(MessageBoxIcon icon);
std::string_view MessageBoxButtonsName(MessageBoxButtons buttons);

// The answers a box with these buttons can give; the first is its default button.
struct ButtonSet {
    std::int32_t ids[3] = {};
    std::uint8_t count = 0;
};
ButtonSet ButtonsOf(MessageBoxButtons buttons);
bool IsAnswerOf(MessageBoxButtons buttons, std::int32_t answer);
// The answer that Esc or the close box gives, or 0 when the box has none
// (Yes/No and Abort/Retry/Ignore can only be answered by a button).
std::int32_t EscapeAnswerOf(MessageBoxButtons buttons);
// What a box answers when nobody can: Esc's answer, else No or Abort.
std::int32_t SafeAnswerOf(MessageBoxButtons buttons);
// Windows' label for a result number ("OK", "Cancel", "Yes", ...).
std::string_view ResultName(std::int32_t result);

}  // namespace platform
