#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/dialog/DialogView.h"
#include "platform/dialog/PostQueue.h"

namespace platform {

class DialogSystem;
class FltkDialogSystem;
class FltkDialogView;
class HeadlessDialogSystem;

// Only the backends may create dialogs, feed them input and dispatch to them.
class DialogBackendKey {
    friend class Dialog;
    friend class DialogSystem;
    friend class FltkDialogSystem;
    friend class FltkDialogView;
    friend class HeadlessDialogSystem;
    DialogBackendKey() = default;
};

// Per-kind state; later kinds add their alternative here.
struct ButtonState {
    CheckState check = CheckState::Unchecked;
};
struct ProgressState {
    std::int32_t minimum = 0;
    std::int32_t maximum = 100;
    std::int32_t position = 0;
};
struct CanvasState {
    Drawing drawing;
};
struct ListViewState {
    std::vector<ListColumn> columns;
    std::vector<ListItem> items;
    // The small icons, shared with the view, which draws from them.
    std::shared_ptr<const std::vector<Picture>> images;
    std::int32_t selected = -1;  // the one selected (and focused) row; -1 none
    std::int32_t topRow = 0;     // the first row in view; moved to show the selected one
};
struct ComboState {
    std::vector<std::string> items;
    std::int32_t selected = -1;  // -1 none
};
struct TabState {
    std::vector<std::string> tabs;
    std::int32_t selected = -1;
};
using KindState = std::variant<std::monostate, ButtonState, ProgressState, CanvasState, ListViewState,
                               ComboState, TabState>;

struct ControlState {
    ControlDescription description;  // id, kind, rectangle and styles as created
    std::string text;
    bool enabled = true;
    bool visible = true;
    KindState kindState;
    // Pictures are shared with the view, which draws from them.
    std::shared_ptr<const Picture> picture;
    // What typing may put into an edit (EM_LIMITTEXT); the program may set more.
    std::size_t textLimit = kMaxTextLength;

    std::int32_t id() const { return description.id; }
    ControlKind kind() const { return description.kind; }
    bool Has(ControlStyle flag) const { return HasStyle(description.style, flag); }
};

// Why a person's (or the script's) input was refused.
enum class InputResult : std::uint8_t {
    Done,
    NoSuchControl,
    WrongKind,
    Disabled,
    Hidden,
    ReadOnly,
    DialogInactive
};
std::string_view InputResultName(InputResult result);

// One dialog: its controls' state, the operations a controller uses and the
// dispatch to the controller. Everything but the poster belongs to the
// thread that created the dialog.
class Dialog {
public:
    Dialog(DialogBackendKey, DialogSystem& system, const DialogDescription& description,
           DialogController& controller, Dialog* owner);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    DialogSystem& System() const { return system_; }
    Dialog* Owner() const { return owner_; }
    std::int32_t TemplateId() const { return templateId_; }
    std::uint32_t Serial() const { return serial_; }

    // Texts are Windows-1252; a text is cut at a NUL and at kMaxTextLength.
    bool SetText(std::int32_t id, std::string_view text);
    std::string Text(std::int32_t id) const;
    void SetCaption(std::string_view caption);
    const std::string& Caption() const { return caption_; }

    bool SetCheck(std::int32_t id, CheckState state);
    CheckState Check(std::int32_t id) const;
    bool Enable(std::int32_t id, bool enabled);
    bool IsEnabled(std::int32_t id) const;
    bool Show(std::int32_t id, bool visible);
    bool IsVisible(std::int32_t id) const;
    bool SetFocus(std::int32_t id);
    std::optional<std::int32_t> FocusedId() const;

    // Positions are clamped into the range, as Windows does.
    bool SetProgressRange(std::int32_t id, std::int32_t minimum, std::int32_t maximum);
    bool SetProgressPosition(std::int32_t id, std::int32_t position);
    std::optional<ProgressState> Progress(std::int32_t id) const;

    // Picture controls and buttons; false for another kind or a picture
    // that does not check out. An empty picture (0 x 0) removes it.
    bool SetPicture(std::int32_t id, const Picture& picture);
    const Picture* PictureOf(std::int32_t id) const;
    // Canvas controls: replaces what the canvas draws (a repaint).
    bool SetDrawing(std::int32_t id, Drawing drawing);
    const Drawing* DrawingOf(std::int32_t id) const;
    // Edits: the most characters typing can put in (1 to kMaxTextLength).
    bool SetTextLimit(std::int32_t id, std::size_t limit);

    // List views. Rows stay in the order they were added; texts are cleaned
    // as every text is. False (or -1) for another kind or a full list.
    bool AddListColumn(std::int32_t id, ListColumn column);
    // Every picture must check out; they are the rows' small icons.
    bool SetListImages(std::int32_t id, std::vector<Picture> images);
    bool DeleteAllListItems(std::int32_t id);
    std::int32_t AddListItem(std::int32_t id, ListItem item);
    bool SetListItemText(std::int32_t id, std::int32_t row, std::int32_t column, std::string_view text);
    bool SetListItemColours(std::int32_t id, std::int32_t row, std::optional<Colour> text,
                            std::optional<Colour> background);
    // Selects, focuses and scrolls to one row (-1: none). As on Windows, the
    // controller hears LVN_ITEMCHANGED for a row that becomes selected.
    bool SelectListItem(std::int32_t id, std::int32_t row);
    std::int32_t ListSelection(std::int32_t id) const;
    const ListViewState* ListViewOf(std::int32_t id) const;

    // Combo boxes. A sorted one puts each entry in its place (case ignored);
    // the new entry's index, or -1.
    std::int32_t AddComboItem(std::int32_t id, std::string_view text);
    bool ResetCombo(std::int32_t id);
    // Selects an entry (-1: none) without a notification; an editable box
    // shows the entry's text (none: its text stays).
    bool SetComboSelection(std::int32_t id, std::int32_t index);
    std::int32_t ComboSelection(std::int32_t id) const;
    // The first entry that begins with the text, case ignored; -1 for none.
    std::int32_t FindComboPrefix(std::int32_t id, std::string_view text) const;
    const ComboState* ComboOf(std::int32_t id) const;
    // List boxes keep their entries as combo boxes do (AddComboItem,
    // ResetCombo, ComboOf); selecting one shows it, and their text stays.
    std::int32_t AddListBoxItem(std::int32_t id, std::string_view text) { return AddComboItem(id, text); }
    bool SetListBoxSelection(std::int32_t id, std::int32_t index) { return SetComboSelection(id, index); }
    std::int32_t ListBoxSelection(std::int32_t id) const { return ComboSelection(id); }

    // Tab strips (property sheets). Selecting by program sends nothing.
    bool AddTab(std::int32_t id, std::string_view title);
    bool SelectTab(std::int32_t id, std::int32_t index);
    std::int32_t TabSelection(std::int32_t id) const;

    // The menu bar: an item's check mark (a checkable item) and whether it
    // can be chosen. False for an id no item has.
    const std::vector<MenuBarEntry>& MenuBar() const { return menuBar_; }
    bool CheckMenuItem(std::int32_t id, bool checked);
    bool EnableMenuItem(std::int32_t id, bool enabled);
    const MenuItem* FindMenuItem(std::int32_t id) const;

    // Moves or sizes a control (a resizable dialog's OnSize does).
    bool SetControlRect(std::int32_t id, const Rect& rect);
    bool IsResizable() const { return HasStyle(style_, DialogStyle::Resizable); }
    std::int32_t MinWidth() const { return minWidth_; }
    std::int32_t MinHeight() const { return minHeight_; }
    // The program sizes the client area (a resizable dialog, never below its
    // minimum); the controller hears OnSize as it does for a person's drag.
    bool Resize(std::int32_t width, std::int32_t height);

    // The dialog window itself.
    void ShowDialog(bool visible);
    bool IsDialogVisible() const { return visible_; }
    void EnableDialog(bool enabled);
    bool IsDialogEnabled() const { return enabled_; }
    // ((screen width - width) / 2, (screen height - height) / 2); size kept.
    void CentreOnScreen();
    // Brings the dialog to the front and gives it the focus.
    void Activate();
    // A page inside its owner (DialogStyle::Child).
    bool IsChild() const { return HasStyle(style_, DialogStyle::Child); }
    bool IsTool() const { return HasStyle(style_, DialogStyle::Tool); }
    void SetKeepOnTop(bool onTop);
    bool KeepOnTop() const { return keepOnTop_; }
    // Keeps the dialog above the main window of another of the user's
    // programs (a window manager stacks it as that window's transient, even
    // over a full-screen window that has the focus); 0 for none. Asked again
    // with the same process, a backend looks for its window anew.
    void SetStayAbove(std::int32_t processId);
    std::int32_t StayAbove() const { return stayAbove_; }
    // Keeps the dialog above one of the program's own windows (its window
    // system id, as MainWindow::SystemId() gives it) as that window's
    // transient: a click on that window leaves the dialog in front. 0 for
    // none. It goes before a process given to SetStayAbove.
    void SetOwnerWindow(std::uint64_t windowId);
    std::uint64_t OwnerWindow() const { return ownerWindow_; }
    // The description's font size (0: the backend's own).
    std::int32_t FontSize() const { return fontSize_; }
    const std::optional<Colour>& Background() const { return background_; }
    Rect Bounds() const { return bounds_; }

    // Ends a modal run with this result (and hides the dialog).
    void End(std::int32_t result);
    bool Ended() const { return ended_; }
    std::int32_t Result() const { return result_; }

    // A repeating timer; setting an id again restarts it with the new period.
    bool SetTimer(std::uint32_t timerId, std::uint32_t periodMs);
    bool KillTimer(std::uint32_t timerId);
    std::optional<std::uint32_t> TimerPeriod(std::uint32_t timerId) const;

    // Posting, from this thread or (through a poster) from any other.
    bool Post(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0);
    DialogPoster Poster() const { return DialogPoster(queue_); }

    // A box owned by this dialog.
    std::int32_t MessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons,
                            MessageBoxIcon icon);

    const std::vector<ControlState>& Controls() const { return controls_; }
    const ControlState* Control(std::int32_t id) const;

    // Backends only.
    void AttachView(DialogBackendKey, std::unique_ptr<DialogView> view);
    DialogView* View(DialogBackendKey) const { return view_.get(); }
    PostQueue& Queue(DialogBackendKey) const { return *queue_; }
    void SetBounds(DialogBackendKey, Rect bounds) { bounds_ = bounds; }
    void SetModal(DialogBackendKey) { modal_ = true; }
    bool IsModal() const { return modal_; }
    void DispatchInit(DialogBackendKey);
    void DispatchTimer(DialogBackendKey, std::uint32_t timerId);
    // Dispatches what waits now, one at a time; returns how many.
    std::size_t DispatchPosted(DialogBackendKey);
    bool DispatchNotify(DialogBackendKey, const DialogNotification& notification);
    void DispatchDeactivate(DialogBackendKey, bool toAnotherOfOurs);
    // Input from a person or the headless script.
    InputResult InputText(DialogBackendKey, std::int32_t id, std::string_view text);
    InputResult InputClick(DialogBackendKey, std::int32_t id);
    InputResult InputFocus(DialogBackendKey, std::int32_t id);
    InputResult InputClose(DialogBackendKey);
    InputResult InputEscape(DialogBackendKey);
    InputResult InputEnter(DialogBackendKey);
    // Picks a list row, a combo entry or a tab.
    InputResult InputSelect(DialogBackendKey, std::int32_t id, std::int32_t index);
    InputResult InputColumnClick(DialogBackendKey, std::int32_t id, std::int32_t column);
    // F1 on a control: the dialog gets WM_HELP posted, with the pointer's place.
    InputResult InputHelp(DialogBackendKey, std::int32_t id, std::int32_t x, std::int32_t y);
    // A menu bar item chosen: its command, when it is there and enabled.
    InputResult InputMenu(DialogBackendKey, std::int32_t id);
    // A person dragged the frame of a resizable dialog to this client size.
    InputResult InputResize(DialogBackendKey, std::int32_t width, std::int32_t height);

private:
    std::optional<std::size_t> IndexOf(std::int32_t id) const;
    ControlState* Find(std::int32_t id);
    ButtonState* CheckableState(std::int32_t id);
    ProgressState* ProgressOf(std::int32_t id);
    template <typename State>
    State* StateOf(std::int32_t id, std::size_t* index = nullptr);
    template <typename State>
    const State* StateOf(std::int32_t id) const;
    void NotifyItemChanged(std::int32_t id, std::int32_t row);
    InputResult CanInput(const ControlState* control) const;
    bool TakesInput() const;
    void Command(std::int32_t id, std::uint32_t code);
    MenuItem* MenuItemOf(std::int32_t id);
    bool SetMenuItemFlag(std::int32_t id, bool MenuItem::*flag, bool value);
    bool ApplySize(std::int32_t width, std::int32_t height);
    void UncheckRadioPeers(std::size_t index);
    void ControlChanged(std::size_t index, ControlChange change);
    void DialogChanged(DialogChange change);
    static std::string CleanText(std::string_view text);

    DialogSystem& system_;
    DialogController& controller_;
    Dialog* owner_;
    std::int32_t templateId_;
    std::uint32_t serial_;
    DialogStyle style_;
    std::string caption_;
    std::vector<ControlState> controls_;
    std::vector<MenuBarEntry> menuBar_;
    std::int32_t minWidth_ = 0;
    std::int32_t minHeight_ = 0;
    std::int32_t fontSize_ = 0;
    std::optional<Colour> background_;
    std::int32_t stayAbove_ = 0;
    std::uint64_t ownerWindow_ = 0;
    std::optional<std::size_t> focus_;
    std::map<std::uint32_t, std::uint32_t> timers_;
    std::shared_ptr<PostQueue> queue_;
    std::unique_ptr<DialogView> view_;
    Rect bounds_;
    bool visible_ = false;
    bool shownOnce_ = false;
    bool enabled_ = true;
    bool keepOnTop_ = false;
    bool modal_ = false;
    bool ended_ = false;
    std::int32_t result_ = 0;
};

}  // namespace platform
