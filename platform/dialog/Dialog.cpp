/*
 * Keeps the state of one dialog and carries changes between the program, the widgets and the
 * controller. The program's setters check their arguments, write the state and then tell the view,
 * if one is attached; most of them leave the controller alone. Input methods first ask whether the
 * dialog and control accept input, then update the same state and call the controller. The backend
 * attaches the view and calls the Dispatch methods for start-up, timers and posted messages.
 * Controls are addressed by id from outside but by their index in controls_ towards the view and
 * in focus_, so their order must not change.
 */
#include "platform/dialog/Dialog.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/dialog/DialogSystem.h"
#include "platform/dialog/DialogView.h"

namespace platform {
namespace {

// Shared by all dialogs and atomic, so dialogs built on different threads still draw different
// numbers. It starts at 1, so 0 is not handed out until the counter wraps.
std::atomic<std::uint32_t> nextSerial{1};

// The alternative chosen here decides which methods accept the control later, since they test it
// with std::get_if. ComboBox and ListBox share ComboState, so code that must tell them apart looks
// at the kind as well.
KindState InitialKindState(ControlKind kind) {
    switch (kind) {
        case ControlKind::CheckBox:
        case ControlKind::Radio:
            return ButtonState{};
        case ControlKind::ProgressBar:
            return ProgressState{};
        case ControlKind::Canvas:
            return CanvasState{};
        case ControlKind::ListView:
            return ListViewState{};
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
            return ComboState{};
        case ControlKind::TabStrip:
            return TabState{};
        default:
            return std::monostate{};
    }
}

// Asked when the program sets the focus and when DispatchInit picks the first one. The Input
// methods set focus_ without asking, so a clicked link can hold the focus although StaticText is
// not listed.
bool TakesFocus(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::Button:
        case ControlKind::DefaultButton:
        case ControlKind::CheckBox:
        case ControlKind::Radio:
        case ControlKind::ListView:
        case ControlKind::ComboBox:
        case ControlKind::ListBox:
        case ControlKind::TabStrip:
            return true;
        default:
            return false;
    }
}

bool IsLink(const ControlState& control) {
    return control.kind() == ControlKind::StaticText && control.Has(ControlStyle::Link);
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows-1252 texts compared without regard to ASCII case.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII. Where char is signed they
        // would be negative and sort before it.
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // When the common part is equal the shorter text comes first: "Tab" against "TABLE" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The length is tested first, so that substr yields exactly as many bytes as the prefix has. An
// empty prefix matches every text.
bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && CompareIgnoringCase(text.substr(0, prefix.size()), prefix) == 0;
}

// A default button is marked either by its kind or by a style on an ordinary button; InputEnter
// accepts both.
bool IsDefaultButton(const ControlState& control) {
    return control.kind() == ControlKind::DefaultButton ||
           (control.kind() == ControlKind::Button && control.Has(ControlStyle::Default));
}

}  // namespace

std::string_view InputResultName(InputResult result) {
    switch (result) {
        case InputResult::Done:
            return "done";
        case InputResult::NoSuchControl:
            return "no such control";
        case InputResult::WrongKind:
            return "control of the wrong kind";
        case InputResult::Disabled:
            return "control disabled";
        case InputResult::Hidden:
            return "control hidden";
        case InputResult::ReadOnly:
            return "control read-only";
        case InputResult::DialogInactive:
            return "dialog hidden, disabled or ended";
    }
    // Reached for a value that no case lists, so that a log line still gets some text.
    return "?";
}

// Copies the description into the model without calling the view or the controller; AttachView and
// DispatchInit do that later. Captions, menu texts and control texts go through CleanText here, so
// they obey the same rule from the start as texts set afterwards.
Dialog::Dialog(DialogBackendKey, DialogSystem& system, const DialogDescription& description,
               DialogController& controller, Dialog* owner)
    : system_(system),
      controller_(controller),
      owner_(owner),
      templateId_(description.templateId),
      serial_(nextSerial.fetch_add(1)),
      style_(description.style),
      caption_(CleanText(description.caption)),
      queue_(std::make_shared<PostQueue>(system.MakeWaker())),
      bounds_{description.x, description.y, description.width, description.height},
      keepOnTop_(HasStyle(description.style, DialogStyle::KeepOnTop)) {
    minWidth_ = description.minWidth;
    minHeight_ = description.minHeight;
    fontSize_ = description.fontSize;
    background_ = description.background;
    // A resizable dialog must not open smaller than ApplySize would let it become: a width of 200
    // with a minimum of 300 opens at 300. A dialog of fixed size keeps the size it was described
    // with.
    if (IsResizable()) {
        bounds_.width = std::max(bounds_.width, minWidth_);
        bounds_.height = std::max(bounds_.height, minHeight_);
    }
    menuBar_ = description.menuBar;
    for (MenuBarEntry& entry : menuBar_) {
        entry.caption = CleanText(entry.caption);
        for (MenuItem& item : entry.items) {
            item.text = CleanText(item.text);
        }
    }
    controls_.reserve(description.controls.size());
    for (const ControlDescription& control : description.controls) {
        ControlState state;
        state.description = control;
        // The text lives in state.text alone. A second copy left in the description would go stale
        // at the first SetText.
        state.description.text.clear();
        state.text = CleanText(control.text);
        state.enabled = !HasStyle(control.style, ControlStyle::Disabled);
        state.visible = !HasStyle(control.style, ControlStyle::Hidden);
        state.kindState = InitialKindState(control.kind);
        controls_.push_back(std::move(state));
    }
}

// The queue is shared, so another holder may outlive the dialog; closing it first tells that
// holder that nobody will take messages any more. The view is destroyed explicitly and last, while
// the members it may read through the dialog still exist.
Dialog::~Dialog() {
    queue_->Close();
    system_.Forget(DialogBackendKey(), this);
    view_.reset();
}

std::string Dialog::CleanText(std::string_view text) {
    // Windows texts end at the first NUL; the widgets would too.
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    // The limit cuts silently, so setters report success for a shortened text as well. It counts
    // bytes, which in Windows-1252 are whole characters, so none is split.
    return std::string(text.substr(0, std::min(text.size(), kMaxTextLength)));
}

// A linear search in which the first match wins. If several controls share an id, only the first
// of them can be reached by it.
std::optional<std::size_t> Dialog::IndexOf(std::int32_t id) const {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i].id() == id) {
            return i;
        }
    }
    return std::nullopt;
}

// The result points into controls_ and holds only while that vector is not resized. Null means
// that no control has the id.
ControlState* Dialog::Find(std::int32_t id) {
    const auto index = IndexOf(id);
    return index ? &controls_[*index] : nullptr;
}

const ControlState* Dialog::Control(std::int32_t id) const {
    const auto index = IndexOf(id);
    return index ? &controls_[*index] : nullptr;
}

// Null stands both for an unknown id and for a control that cannot be checked. A non-null result
// proves that the id exists, which is why SetCheck may dereference IndexOf(id) without a test.
ButtonState* Dialog::CheckableState(std::int32_t id) {
    ControlState* control = Find(id);
    return control ? std::get_if<ButtonState>(&control->kindState) : nullptr;
}

ProgressState* Dialog::ProgressOf(std::int32_t id) {
    ControlState* control = Find(id);
    return control ? std::get_if<ProgressState>(&control->kindState) : nullptr;
}

// Without a view this does nothing, so the program can fill the controls before AttachView.
// Callers write the new state first, because a view that reads the dialog during the call must
// find the new value.
void Dialog::ControlChanged(std::size_t index, ControlChange change) {
    if (view_) {
        view_->ControlChanged(index, change);
    }
}

void Dialog::DialogChanged(DialogChange change) {
    if (view_) {
        view_->DialogChanged(change);
    }
}

// Returns true whenever the control exists, changed or not. The comparison uses the cleaned text,
// so a difference that lies only behind a NUL counts as no change. The controller gets no
// EN_CHANGE from here; InputText sends that for typed text. The control's textLimit is not applied
// either, only the general limit in CleanText.
bool Dialog::SetText(std::int32_t id, std::string_view text) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    std::string clean = CleanText(text);
    if (controls_[*index].text == clean) {
        return true;
    }
    controls_[*index].text = std::move(clean);
    ControlChanged(*index, ControlChange::Text);
    return true;
}

std::string Dialog::Text(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control ? control->text : std::string();
}

void Dialog::SetCaption(std::string_view caption) {
    std::string clean = CleanText(caption);
    if (caption_ == clean) {
        return;
    }
    caption_ = std::move(clean);
    DialogChanged(DialogChange::Caption);
}

bool Dialog::SetCheck(std::int32_t id, CheckState state) {
    ButtonState* button = CheckableState(id);
    // An enumeration can carry a number cast from outside its range, so only 0 to 2 are let
    // through.
    if (!button || static_cast<std::uint8_t>(state) > 2) {
        return false;
    }
    if (button->check == state) {
        return true;
    }
    button->check = state;
    ControlChanged(*IndexOf(id), ControlChange::Check);
    return true;
}

CheckState Dialog::Check(std::int32_t id) const {
    const ControlState* control = Control(id);
    const ButtonState* button = control ? std::get_if<ButtonState>(&control->kindState) : nullptr;
    return button ? button->check : CheckState::Unchecked;
}

bool Dialog::Enable(std::int32_t id, bool enabled) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    if (controls_[*index].enabled == enabled) {
        return true;
    }
    controls_[*index].enabled = enabled;
    ControlChanged(*index, ControlChange::Enabled);
    return true;
}

bool Dialog::IsEnabled(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control && control->enabled;
}

bool Dialog::Show(std::int32_t id, bool visible) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    if (controls_[*index].visible == visible) {
        return true;
    }
    controls_[*index].visible = visible;
    ControlChanged(*index, ControlChange::Visible);
    return true;
}

bool Dialog::IsVisible(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control && control->visible;
}

// Refuses kinds that take no focus and controls that are disabled or hidden, and then leaves the
// old focus in place. Unlike most setters it tells the view even when the control already has the
// focus, since the Input methods change focus_ without telling it.
bool Dialog::SetFocus(std::int32_t id) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    const ControlState& control = controls_[*index];
    if (!TakesFocus(control.kind()) || !control.enabled || !control.visible) {
        return false;
    }
    focus_ = *index;
    if (view_) {
        view_->FocusChanged(*index);
    }
    return true;
}

std::optional<std::int32_t> Dialog::FocusedId() const {
    if (!focus_) {
        return std::nullopt;
    }
    return controls_[*focus_].id();
}

bool Dialog::SetProgressRange(std::int32_t id, std::int32_t minimum, std::int32_t maximum) {
    ProgressState* progress = ProgressOf(id);
    // An empty range would divide by zero when the bar is drawn.
    if (!progress || minimum >= maximum) {
        return false;
    }
    if (progress->minimum == minimum && progress->maximum == maximum) {
        return true;
    }
    progress->minimum = minimum;
    progress->maximum = maximum;
    // Keeps the position inside the new range: 80 in a range of 0 to 100 becomes 50 when the range
    // shrinks to 0 to 50.
    progress->position = std::clamp(progress->position, minimum, maximum);
    ControlChanged(*IndexOf(id), ControlChange::Progress);
    return true;
}

bool Dialog::SetProgressPosition(std::int32_t id, std::int32_t position) {
    ProgressState* progress = ProgressOf(id);
    if (!progress) {
        return false;
    }
    // A position outside the range is clamped rather than refused: 120 in a range of 0 to 100 is
    // stored as 100. Clamping before the comparison means that repeated overshoots cause no
    // further redraw.
    position = std::clamp(position, progress->minimum, progress->maximum);
    if (progress->position == position) {
        return true;
    }
    progress->position = position;
    ControlChanged(*IndexOf(id), ControlChange::Progress);
    return true;
}

std::optional<ProgressState> Dialog::Progress(std::int32_t id) const {
    const ControlState* control = Control(id);
    const ProgressState* progress = control ? std::get_if<ProgressState>(&control->kindState) : nullptr;
    if (!progress) {
        return std::nullopt;
    }
    return *progress;
}

bool Dialog::SetPicture(std::int32_t id, const Picture& picture) {
    const auto index = IndexOf(id);
    if (!index) {
        return false;
    }
    ControlState& control = controls_[*index];
    switch (control.kind()) {
        case ControlKind::Picture:
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            break;
        default:
            return false;
    }
    // A picture with no size and no pixels is the request to remove the present one. It is
    // recognised separately, so removal does not depend on what IsValid says about an empty
    // picture.
    const bool remove = picture.width == 0 && picture.height == 0 && picture.rgb.empty();
    if (!remove && !picture.IsValid()) {
        return false;
    }
    if (remove && !control.picture) {
        return true;
    }
    // Each call makes a new object instead of overwriting the old one, so whoever shares the old
    // picture keeps it unchanged. The plain pointer from PictureOf does not share it and must not
    // be kept across this call.
    control.picture = remove ? nullptr : std::make_shared<const Picture>(picture);
    ControlChanged(*index, ControlChange::Picture);
    return true;
}

const Picture* Dialog::PictureOf(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control ? control->picture.get() : nullptr;
}

bool Dialog::SetDrawing(std::int32_t id, Drawing drawing) {
    const auto index = IndexOf(id);
    CanvasState* canvas = index ? std::get_if<CanvasState>(&controls_[*index].kindState) : nullptr;
    // Both tests come before anything is stored, so a refused drawing leaves the previous one on
    // the canvas.
    if (!canvas || drawing.size() > kMaxDrawOps) {
        return false;
    }
    for (DrawOp& op : drawing) {
        op.text = CleanText(op.text);
    }
    canvas->drawing = std::move(drawing);
    // Always told: a repaint is asked for even when nothing changed.
    ControlChanged(*index, ControlChange::Drawing);
    return true;
}

const Drawing* Dialog::DrawingOf(std::int32_t id) const {
    const ControlState* control = Control(id);
    const CanvasState* canvas = control ? std::get_if<CanvasState>(&control->kindState) : nullptr;
    return canvas ? &canvas->drawing : nullptr;
}

// Only edit controls accept a limit, from 1 to kMaxTextLength. Lowering it does not shorten the
// text already there; it takes effect at the next InputText.
bool Dialog::SetTextLimit(std::int32_t id, std::size_t limit) {
    const auto index = IndexOf(id);
    if (!index || controls_[*index].kind() != ControlKind::Edit || limit == 0 || limit > kMaxTextLength) {
        return false;
    }
    if (controls_[*index].textLimit == limit) {
        return true;
    }
    controls_[*index].textLimit = limit;
    ControlChanged(*index, ControlChange::TextLimit);
    return true;
}

// The index is written as soon as the id is found, even if the control is of another kind and the
// result is null. For an unknown id it stays as the caller set it. Callers therefore have to test
// the pointer before they rely on the index.
template <typename State>
State* Dialog::StateOf(std::int32_t id, std::size_t* index) {
    const auto found = IndexOf(id);
    if (!found) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = *found;
    }
    return std::get_if<State>(&controls_[*found].kindState);
}

template <typename State>
const State* Dialog::StateOf(std::int32_t id) const {
    const ControlState* control = Control(id);
    return control ? std::get_if<State>(&control->kindState) : nullptr;
}

bool Dialog::AddListColumn(std::int32_t id, ListColumn column) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list || list->columns.size() >= kMaxListColumns) {
        return false;
    }
    column.caption = CleanText(column.caption);
    column.width = std::clamp(column.width, 0, kMaxDialogExtent);
    list->columns.push_back(std::move(column));
    ControlChanged(index, ControlChange::Items);
    return true;
}

bool Dialog::SetListImages(std::int32_t id, std::vector<Picture> images) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list || images.size() > kMaxListImages) {
        return false;
    }
    // All pictures are checked before the list is touched, so one invalid picture leaves the old
    // set in use.
    for (const Picture& picture : images) {
        if (!picture.IsValid()) {
            return false;
        }
    }
    list->images = std::make_shared<const std::vector<Picture>>(std::move(images));
    ControlChanged(index, ControlChange::Items);
    return true;
}

bool Dialog::DeleteAllListItems(std::int32_t id) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list) {
        return false;
    }
    // The selection and the top row are row numbers and would point past the end of an empty list,
    // so they are reset together with the items. Columns and images stay.
    list->items.clear();
    list->selected = -1;
    list->topRow = 0;
    ControlChanged(index, ControlChange::Items);
    return true;
}

// Rows are only ever appended or cleared together in these methods, so the returned row number
// stays valid until DeleteAllListItems. A refused item gives -1.
std::int32_t Dialog::AddListItem(std::int32_t id, ListItem item) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list || list->items.size() >= kMaxListItems || item.cells.size() > kMaxListColumns) {
        return -1;
    }
    for (std::string& cell : item.cells) {
        cell = CleanText(cell);
    }
    list->items.push_back(std::move(item));
    ControlChanged(index, ControlChange::Items);
    return static_cast<std::int32_t>(list->items.size() - 1);
}

bool Dialog::SetListItemText(std::int32_t id, std::int32_t row, std::int32_t column, std::string_view text) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list || row < 0 || static_cast<std::size_t>(row) >= list->items.size() || column < 0 ||
        static_cast<std::size_t>(column) >= kMaxListColumns) {
        return false;
    }
    std::vector<std::string>& cells = list->items[static_cast<std::size_t>(row)].cells;
    // A row may have fewer cells than the list has columns, so missing ones are added empty:
    // setting column 3 of a row with one cell gives four cells, with 1 and 2 blank. The column is
    // checked against the maximum and not against the columns added so far, so cells can be filled
    // before their columns exist.
    if (cells.size() <= static_cast<std::size_t>(column)) {
        cells.resize(static_cast<std::size_t>(column) + 1);
    }
    cells[static_cast<std::size_t>(column)] = CleanText(text);
    ControlChanged(index, ControlChange::Items);
    return true;
}

bool Dialog::SetListItemColours(std::int32_t id, std::int32_t row, std::optional<Colour> text,
                                std::optional<Colour> background) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list || row < 0 || static_cast<std::size_t>(row) >= list->items.size()) {
        return false;
    }
    ListItem& item = list->items[static_cast<std::size_t>(row)];
    item.text = text;
    item.background = background;
    ControlChanged(index, ControlChange::Items);
    return true;
}

// Tells the controller about a newly selected row in the form of the Windows list view
// notification. The answer of OnNotify is dropped, so a handler cannot refuse the selection.
void Dialog::NotifyItemChanged(std::int32_t id, std::int32_t row) {
    DialogNotification notification;
    notification.controlId = id;
    notification.code = LVN_ITEMCHANGED;
    notification.item = row;
    notification.newState = LVIS_SELECTED | LVIS_FOCUSED;
    controller_.OnNotify(*this, notification);
}

// Row -1 clears the selection. Both the program and InputSelect come through here, so the
// controller is notified of a program's selection too, unlike with combo boxes and tabs. A handler
// that selects the same row again does not loop, because the row no longer counts as changed.
bool Dialog::SelectListItem(std::int32_t id, std::int32_t row) {
    std::size_t index = 0;
    ListViewState* list = StateOf<ListViewState>(id, &index);
    if (!list || row < -1 || (row >= 0 && static_cast<std::size_t>(row) >= list->items.size())) {
        return false;
    }
    const bool changed = list->selected != row;
    list->selected = row;
    if (row >= 0) {
        // Scrolled into view: the view knows how many rows it shows and may move it further.
        list->topRow = std::min(list->topRow, row);
    }
    ControlChanged(index, ControlChange::Selection);
    // Clearing the selection refreshes the view but sends no notification. The call comes last
    // because the handler may change or empty the list, and nothing after it uses the list.
    if (changed && row >= 0) {
        NotifyItemChanged(id, row);
    }
    return true;
}

std::int32_t Dialog::ListSelection(std::int32_t id) const {
    const ListViewState* list = StateOf<ListViewState>(id);
    return list ? list->selected : -1;
}

const ListViewState* Dialog::ListViewOf(std::int32_t id) const {
    return StateOf<ListViewState>(id);
}

std::int32_t Dialog::AddComboItem(std::int32_t id, std::string_view text) {
    std::size_t index = 0;
    ComboState* combo = StateOf<ComboState>(id, &index);
    // List boxes and combo boxes have different limits although they share ComboState. For an
    // unknown id the index is still 0 and may name an unrelated control; the null test below then
    // ends the call. The size test covers a dialog without any controls.
    const std::size_t most = index < controls_.size() && controls_[index].kind() == ControlKind::ListBox
                                 ? kMaxListBoxItems
                                 : kMaxComboItems;
    if (!combo || combo->items.size() >= most) {
        return -1;
    }
    std::string clean = CleanText(text);
    auto at = combo->items.end();
    if (controls_[index].Has(ControlStyle::Sorted)) {
        // An equal text goes behind those already there, so entries that differ only in case keep
        // the order in which they were added: "b" put into A, B, C lands at position 2. The search
        // needs items sorted by this same comparison, which holds because every earlier entry was
        // placed this way.
        at = std::upper_bound(
            combo->items.begin(), combo->items.end(), clean,
            [](const std::string& a, const std::string& b) { return CompareIgnoringCase(a, b) < 0; });
    }
    // Computed before the insertion, which invalidates the iterators.
    const auto position = static_cast<std::int32_t>(at - combo->items.begin());
    combo->items.insert(at, std::move(clean));
    // Entries from the insertion point on move down by one, and the selection has to follow its
    // entry: with entry 2 chosen, an insertion at 1 makes it 3. A selection of -1 is below every
    // position and stays.
    if (combo->selected >= position) {
        ++combo->selected;
    }
    ControlChanged(index, ControlChange::Items);
    return position;
}

bool Dialog::ResetCombo(std::int32_t id) {
    std::size_t index = 0;
    ComboState* combo = StateOf<ComboState>(id, &index);
    if (!combo) {
        return false;
    }
    combo->items.clear();
    combo->selected = -1;
    ControlChanged(index, ControlChange::Items);
    // Without the Editable style the text only repeats the chosen entry and has to go with the
    // items. Text typed into an editable box survives the reset.
    if (!controls_[index].Has(ControlStyle::Editable) && !controls_[index].text.empty()) {
        controls_[index].text.clear();
        ControlChanged(index, ControlChange::Text);
    }
    return true;
}

// Selection -1 means no entry. The controller is not called from here: InputSelect sends the
// command itself, so a selection made by the program does not set off the handler for a person's
// choice.
bool Dialog::SetComboSelection(std::int32_t id, std::int32_t selection) {
    std::size_t index = 0;
    ComboState* combo = StateOf<ComboState>(id, &index);
    if (!combo || selection < -1 ||
        (selection >= 0 && static_cast<std::size_t>(selection) >= combo->items.size())) {
        return false;
    }
    combo->selected = selection;
    ControlChanged(index, ControlChange::Selection);
    if (controls_[index].kind() == ControlKind::ListBox) {
        return true;
    }
    // A drop-down list shows its selection; an editable box shows a chosen entry and keeps its text
    // otherwise.
    ControlState& control = controls_[index];
    std::string shown = selection >= 0 ? combo->items[static_cast<std::size_t>(selection)]
                                       : (control.Has(ControlStyle::Editable) ? control.text : std::string());
    if (control.text != shown) {
        control.text = std::move(shown);
        ControlChanged(index, ControlChange::Text);
    }
    return true;
}

std::int32_t Dialog::ComboSelection(std::int32_t id) const {
    const ComboState* combo = StateOf<ComboState>(id);
    return combo ? combo->selected : -1;
}

// Returns the first match in list order, without regard to ASCII case. An empty text finds entry 0
// if the list has any entry.
std::int32_t Dialog::FindComboPrefix(std::int32_t id, std::string_view text) const {
    const ComboState* combo = StateOf<ComboState>(id);
    if (!combo) {
        return -1;
    }
    for (std::size_t i = 0; i < combo->items.size(); ++i) {
        if (StartsIgnoringCase(combo->items[i], text)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

const ComboState* Dialog::ComboOf(std::int32_t id) const {
    return StateOf<ComboState>(id);
}

bool Dialog::AddTab(std::int32_t id, std::string_view title) {
    std::size_t index = 0;
    TabState* tabs = StateOf<TabState>(id, &index);
    if (!tabs || tabs->tabs.size() >= kMaxTabs) {
        return false;
    }
    tabs->tabs.push_back(CleanText(title));
    ControlChanged(index, ControlChange::Items);
    return true;
}

// Tab -1 selects none. As with combo boxes, the controller hears nothing of a change made here;
// InputSelect sends TCN_SELCHANGE when a person picks a tab.
bool Dialog::SelectTab(std::int32_t id, std::int32_t tab) {
    std::size_t index = 0;
    TabState* tabs = StateOf<TabState>(id, &index);
    if (!tabs || tab < -1 || (tab >= 0 && static_cast<std::size_t>(tab) >= tabs->tabs.size())) {
        return false;
    }
    tabs->selected = tab;
    ControlChanged(index, ControlChange::Selection);
    return true;
}

std::int32_t Dialog::TabSelection(std::int32_t id) const {
    const TabState* tabs = StateOf<TabState>(id);
    return tabs ? tabs->selected : -1;
}

// Centring happens only at the first showing, so a position taken later survives hiding and
// showing again. It comes before the visibility change, so the view learns the position before it
// has to show the window.
void Dialog::ShowDialog(bool visible) {
    if (visible && !shownOnce_) {
        shownOnce_ = true;
        if (HasStyle(style_, DialogStyle::Centre)) {
            CentreOnScreen();
        }
    }
    if (visible_ == visible) {
        return;
    }
    visible_ = visible;
    DialogChanged(DialogChange::Visible);
}

void Dialog::EnableDialog(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    DialogChanged(DialogChange::Enabled);
}

// Half of the spare room goes to each side: a dialog 400 wide on a screen 1920 wide that starts at
// 0 gets x = 760. A dialog larger than the screen gets a negative offset and sticks out on both
// sides.
void Dialog::CentreOnScreen() {
    const Rect screen = system_.Screen();
    bounds_.x = screen.x + (screen.width - bounds_.width) / 2;
    bounds_.y = screen.y + (screen.height - bounds_.height) / 2;
    DialogChanged(DialogChange::Bounds);
}

void Dialog::Activate() {
    DialogChanged(DialogChange::Activated);
}

void Dialog::SetKeepOnTop(bool onTop) {
    if (keepOnTop_ == onTop) {
        return;
    }
    keepOnTop_ = onTop;
    DialogChanged(DialogChange::KeepOnTop);
}

void Dialog::SetStayAbove(std::int32_t processId) {
    // Zero clears the setting, and a repeated zero is ignored. A repeated non-zero id is passed on
    // to the view again.
    if (processId < 0 || (processId == stayAbove_ && processId == 0)) {
        return;
    }
    stayAbove_ = processId;
    DialogChanged(DialogChange::StayAbove);
}

// Reports the same change as SetStayAbove, so a view has to look at both the process and the
// window when it arrives.
void Dialog::SetOwnerWindow(std::uint64_t windowId) {
    if (windowId == ownerWindow_) {
        return;
    }
    ownerWindow_ = windowId;
    DialogChanged(DialogChange::StayAbove);
}

// A second call replaces the result but does not announce the end again. ended_ is set before the
// dialog is hidden, so anything the view calls back during these steps already finds the dialog
// refusing input and cannot run the ending twice.
void Dialog::End(std::int32_t result) {
    result_ = result;
    if (ended_) {
        return;
    }
    ended_ = true;
    ShowDialog(false);
    DialogChanged(DialogChange::Ended);
}

// Setting a timer that exists replaces its period and tells the view again. Without a view the
// timer is only recorded, and AttachView starts it. Periods are clamped, so a period of 0 becomes
// kMinTimerPeriodMs, and the upper bound still fits a signed 32-bit number.
bool Dialog::SetTimer(std::uint32_t timerId, std::uint32_t periodMs) {
    periodMs = std::clamp<std::uint32_t>(periodMs, kMinTimerPeriodMs, 0x7FFFFFFF);
    timers_[timerId] = periodMs;
    if (view_) {
        view_->TimerStarted(timerId, periodMs);
    }
    return true;
}

bool Dialog::KillTimer(std::uint32_t timerId) {
    if (timers_.erase(timerId) == 0) {
        return false;
    }
    if (view_) {
        view_->TimerStopped(timerId);
    }
    return true;
}

std::optional<std::uint32_t> Dialog::TimerPeriod(std::uint32_t timerId) const {
    const auto it = timers_.find(timerId);
    if (it == timers_.end()) {
        return std::nullopt;
    }
    return it->second;
}

// Only queues the message. The handler runs later from DispatchPosted, so a caller must not expect
// its effects on return.
bool Dialog::Post(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    return queue_->Push(PostedMessage{message, wParam, lParam, {}});
}

std::int32_t Dialog::MessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons,
                                MessageBoxIcon icon) {
    return system_.MessageBox(this, text, caption, buttons, icon);
}

// Timers set before there was a view are started now. Other earlier changes are not replayed; they
// sit in the model for the view to read.
void Dialog::AttachView(DialogBackendKey, std::unique_ptr<DialogView> view) {
    view_ = std::move(view);
    for (const auto& [id, period] : timers_) {
        view_->TimerStarted(id, period);
    }
}

// Gives the focus to the first control, in the order of the description, that can take it. This
// comes before OnInit, so a controller that calls SetFocus there has the last word.
void Dialog::DispatchInit(DialogBackendKey) {
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlState& control = controls_[i];
        if (TakesFocus(control.kind()) && control.enabled && control.visible) {
            focus_ = i;
            if (view_) {
                view_->FocusChanged(i);
            }
            break;
        }
    }
    controller_.OnInit(*this);
}

void Dialog::DispatchTimer(DialogBackendKey, std::uint32_t timerId) {
    // A tick that arrives after KillTimer finds no entry and is dropped, so the controller hears
    // nothing from a timer it has stopped.
    if (timers_.count(timerId) != 0) {
        controller_.OnTimer(*this, timerId);
    }
}

std::size_t Dialog::DispatchPosted(DialogBackendKey) {
    // Only what waits now: a handler that posts again must not keep us here.
    const std::size_t waiting = queue_->Size();
    std::size_t dispatched = 0;
    for (; dispatched < waiting; ++dispatched) {
        // Fewer messages may be left than were counted, since a handler can cause a nested
        // dispatch that takes some of them. The return value counts only those handled in this
        // call.
        std::optional<PostedMessage> message = queue_->TryPop();
        if (!message) {
            break;
        }
        controller_.OnPostedMessage(*this, *message);
    }
    return dispatched;
}

bool Dialog::DispatchNotify(DialogBackendKey, const DialogNotification& notification) {
    return controller_.OnNotify(*this, notification);
}

void Dialog::DispatchDeactivate(DialogBackendKey, bool toAnotherOfOurs) {
    controller_.OnDeactivate(*this, toAnotherOfOurs);
    system_.ReportDeactivation(toAnotherOfOurs);
}

void Dialog::Command(std::int32_t id, std::uint32_t code) {
    controller_.OnCommand(*this, id, code);
}

// For a page the question climbs the chain of owners, so disabling the sheet stops its pages as
// well. A dialog that has an owner but is no child ignores the owner's state and takes input even
// while the owner is disabled.
bool Dialog::TakesInput() const {
    // A page takes input only while its sheet does.
    return visible_ && enabled_ && !ended_ && (!IsChild() || owner_ == nullptr || owner_->TakesInput());
}

// The order of the tests decides which reason is reported: an inactive dialog comes before an
// unknown id, and hidden before disabled. A null control is allowed here, and Done guarantees that
// it was not null, so callers may dereference it afterwards.
InputResult Dialog::CanInput(const ControlState* control) const {
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    if (!control) {
        return InputResult::NoSuchControl;
    }
    if (!control->visible) {
        return InputResult::Hidden;
    }
    if (!control->enabled) {
        return InputResult::Disabled;
    }
    return InputResult::Done;
}

// Replaces the whole text of an edit control or an editable combo box, as if a person had typed
// it. Text and focus are stored before the command goes out, so a handler that calls Text gets the
// new value. Text equal to the present one returns Done without any command.
InputResult Dialog::InputText(DialogBackendKey, std::int32_t id, std::string_view text) {
    const auto index = IndexOf(id);
    ControlState* control = index ? &controls_[*index] : nullptr;
    if (const InputResult result = CanInput(control); result != InputResult::Done) {
        return result;
    }
    const bool editableCombo =
        control->kind() == ControlKind::ComboBox && control->Has(ControlStyle::Editable);
    if (control->kind() != ControlKind::Edit && !editableCombo) {
        return InputResult::WrongKind;
    }
    if (control->Has(ControlStyle::ReadOnly)) {
        return InputResult::ReadOnly;
    }
    system_.ReportInput(WM_LBUTTONDOWN);
    std::string clean = CleanText(text);
    // Text that is too long is cut and not refused: with a limit of 5, "abcdefg" is stored as
    // "abcde".
    if (clean.size() > control->textLimit) {
        clean.resize(control->textLimit);
    }
    if (control->text == clean) {
        return InputResult::Done;
    }
    // The widget shows the typed text already; only the program's changes go to the view.
    control->text = std::move(clean);
    focus_ = *index;
    if (editableCombo) {
        // Typing leaves no entry chosen, as an edited Windows combo box reports.
        auto& combo = std::get<ComboState>(control->kindState);
        if (combo.selected != -1) {
            combo.selected = -1;
            ControlChanged(*index, ControlChange::Selection);
        }
        Command(id, CBN_EDITCHANGE);
        return InputResult::Done;
    }
    Command(id, EN_CHANGE);
    return InputResult::Done;
}

// The choice is a row, an entry or a tab, depending on the control's state. An index out of range
// is answered with NoSuchControl, and -1 is out of range here although the setters take it to mean
// no selection.
InputResult Dialog::InputSelect(DialogBackendKey, std::int32_t id, std::int32_t choice) {
    const auto index = IndexOf(id);
    ControlState* control = index ? &controls_[*index] : nullptr;
    if (const InputResult result = CanInput(control); result != InputResult::Done) {
        return result;
    }
    system_.ReportInput(WM_LBUTTONDOWN);
    focus_ = *index;
    if (auto* list = std::get_if<ListViewState>(&control->kindState)) {
        if (choice < 0 || static_cast<std::size_t>(choice) >= list->items.size()) {
            return InputResult::NoSuchControl;
        }
        // SelectListItem notifies the controller itself, so no command follows as it does for a
        // combo box.
        SelectListItem(id, choice);
        return InputResult::Done;
    }
    if (auto* combo = std::get_if<ComboState>(&control->kindState)) {
        if (choice < 0 || static_cast<std::size_t>(choice) >= combo->items.size()) {
            return InputResult::NoSuchControl;
        }
        SetComboSelection(id, choice);
        // Sent even when the entry was chosen already, whereas the tab strip below reports only a
        // real change. The selection is stored first, so the handler can read it with
        // ComboSelection.
        Command(id, control->kind() == ControlKind::ListBox ? LBN_SELCHANGE : CBN_SELCHANGE);
        return InputResult::Done;
    }
    if (auto* tabs = std::get_if<TabState>(&control->kindState)) {
        if (choice < 0 || static_cast<std::size_t>(choice) >= tabs->tabs.size()) {
            return InputResult::NoSuchControl;
        }
        if (tabs->selected != choice) {
            SelectTab(id, choice);
            DialogNotification notification;
            notification.controlId = id;
            notification.code = TCN_SELCHANGE;
            notification.item = choice;
            controller_.OnNotify(*this, notification);
        }
        return InputResult::Done;
    }
    return InputResult::WrongKind;
}

InputResult Dialog::InputColumnClick(DialogBackendKey, std::int32_t id, std::int32_t column) {
    const auto index = IndexOf(id);
    ControlState* control = index ? &controls_[*index] : nullptr;
    if (const InputResult result = CanInput(control); result != InputResult::Done) {
        return result;
    }
    const auto* list = std::get_if<ListViewState>(&control->kindState);
    if (!list) {
        return InputResult::WrongKind;
    }
    if (column < 0 || static_cast<std::size_t>(column) >= list->columns.size()) {
        return InputResult::NoSuchControl;
    }
    // The click changes nothing in the list itself. Sorting or any other response is left to the
    // controller, which finds the column in subItem.
    system_.ReportInput(WM_LBUTTONDOWN);
    DialogNotification notification;
    notification.controlId = id;
    notification.code = LVN_COLUMNCLICK;
    notification.subItem = column;
    controller_.OnNotify(*this, notification);
    return InputResult::Done;
}

// Queues the request instead of calling the controller, so help reaches it through
// OnPostedMessage. Only the existence of the control is checked and not CanInput, so help also
// works for a disabled control.
InputResult Dialog::InputHelp(DialogBackendKey, std::int32_t id, std::int32_t x, std::int32_t y) {
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    if (!IndexOf(id)) {
        return InputResult::NoSuchControl;
    }
    PostedMessage message = MakeHelpMessage(id, x, y);
    queue_->Push(std::move(message));
    return InputResult::Done;
}

// Walks outwards from the index in both directions until a control of another kind ends the group;
// the control at the index is left alone. In the order text, radio, radio, radio, button, index 2
// unchecks 1 and 3. The place in controls_ counts, not the place on screen, so a control put
// between two radios splits their group. std::get cannot fail here, because InitialKindState gives
// every radio a ButtonState.
void Dialog::UncheckRadioPeers(std::size_t index) {
    // A run of neighbouring radio buttons is one group.
    auto uncheck = [this](std::size_t i) {
        auto& button = std::get<ButtonState>(controls_[i].kindState);
        if (button.check != CheckState::Unchecked) {
            button.check = CheckState::Unchecked;
            ControlChanged(i, ControlChange::Check);
        }
    };
    for (std::size_t i = index; i > 0 && controls_[i - 1].kind() == ControlKind::Radio; --i) {
        uncheck(i - 1);
    }
    for (std::size_t i = index + 1; i < controls_.size() && controls_[i].kind() == ControlKind::Radio; ++i) {
        uncheck(i);
    }
}

// The check state is changed before the command goes out, so the handler reads the new state.
// InputEnter presses the default button through here and so gets the same tests for hidden and
// disabled controls.
InputResult Dialog::InputClick(DialogBackendKey, std::int32_t id) {
    const auto index = IndexOf(id);
    ControlState* control = index ? &controls_[*index] : nullptr;
    if (const InputResult result = CanInput(control); result != InputResult::Done) {
        return result;
    }
    system_.ReportInput(WM_LBUTTONDOWN);
    switch (control->kind()) {
        case ControlKind::Button:
        case ControlKind::DefaultButton:
            break;
        case ControlKind::StaticText:
            if (!IsLink(*control)) {
                return InputResult::WrongKind;
            }
            break;
        case ControlKind::CheckBox: {
            auto& button = std::get<ButtonState>(control->kindState);
            // Every state other than Checked turns into Checked, so a click leaves the third state
            // but never produces it.
            button.check = button.check == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked;
            ControlChanged(*index, ControlChange::Check);
            break;
        }
        case ControlKind::Radio: {
            auto& button = std::get<ButtonState>(control->kindState);
            // The peers are cleared before this button is set, so the view is not told of two
            // checked buttons in one group.
            UncheckRadioPeers(*index);
            if (button.check != CheckState::Checked) {
                button.check = CheckState::Checked;
            }
            // Always told: a person's click on a checked radio may have unset the widget.
            ControlChanged(*index, ControlChange::Check);
            break;
        }
        default:
            return InputResult::WrongKind;
    }
    focus_ = *index;
    Command(id, BN_CLICKED);
    return InputResult::Done;
}

// Records where the focus went without calling the view, in contrast to SetFocus, which asks the
// view to move it.
InputResult Dialog::InputFocus(DialogBackendKey, std::int32_t id) {
    const auto index = IndexOf(id);
    if (const InputResult result = CanInput(index ? &controls_[*index] : nullptr);
        result != InputResult::Done) {
        return result;
    }
    focus_ = *index;
    return InputResult::Done;
}

// A page passes the request up, so the outermost sheet decides. If OnClose returns false, the
// request becomes a Cancel command. The dialog is not ended here; that is up to the controller,
// which calls End.
InputResult Dialog::InputClose(DialogBackendKey key) {
    if (IsChild() && owner_ != nullptr) {
        return owner_->InputClose(key);
    }
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    if (!controller_.OnClose(*this)) {
        Command(IDCANCEL, BN_CLICKED);
    }
    return InputResult::Done;
}

// Unlike InputClose this does not ask OnClose but sends the Cancel command directly. A dialog
// without a control of that id gets the command too.
InputResult Dialog::InputEscape(DialogBackendKey key) {
    // Esc on a page closes its sheet.
    if (IsChild() && owner_ != nullptr) {
        return owner_->InputEscape(key);
    }
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    // A disabled Cancel button also refuses Esc.
    if (const ControlState* cancel = Control(IDCANCEL); cancel && !cancel->enabled) {
        return InputResult::Disabled;
    }
    Command(IDCANCEL, BN_CLICKED);
    return InputResult::Done;
}

// The first default button in list order decides. If it is hidden or disabled, InputClick refuses
// and the search does not go on to another button or to IDOK. Only a dialog without any default
// button sends IDOK, after a page has offered the key to its sheet.
InputResult Dialog::InputEnter(DialogBackendKey key) {
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    for (const ControlState& control : controls_) {
        if (IsDefaultButton(control)) {
            return InputClick(key, control.id());
        }
    }
    // A page without a default button leaves Enter to its sheet.
    if (IsChild() && owner_ != nullptr) {
        return owner_->InputEnter(key);
    }
    Command(IDOK, BN_CLICKED);
    return InputResult::Done;
}

// --- Menu bar and size

MenuItem* Dialog::MenuItemOf(std::int32_t id) {
    if (id == 0) {
        return nullptr;  // separators
    }
    for (MenuBarEntry& entry : menuBar_) {
        for (MenuItem& item : entry.items) {
            if (item.id == id) {
                return &item;
            }
        }
    }
    return nullptr;
}

const MenuItem* Dialog::FindMenuItem(std::int32_t id) const {
    // The cast lets one search serve both versions; MenuItemOf changes nothing, and the result
    // goes out as const again.
    return const_cast<Dialog*>(this)->MenuItemOf(id);
}

// The flag is a pointer to the member to set, so checking and enabling share one search and one
// test for change. An item that already has the value gives true without a menu update.
bool Dialog::SetMenuItemFlag(std::int32_t id, bool MenuItem::*flag, bool value) {
    MenuItem* item = MenuItemOf(id);
    if (item == nullptr) {
        return false;
    }
    if (item->*flag != value) {
        item->*flag = value;
        DialogChanged(DialogChange::Menu);
    }
    return true;
}

bool Dialog::CheckMenuItem(std::int32_t id, bool checked) {
    return SetMenuItemFlag(id, &MenuItem::checked, checked);
}

bool Dialog::EnableMenuItem(std::int32_t id, bool enabled) {
    return SetMenuItemFlag(id, &MenuItem::enabled, enabled);
}

// Only the size is limited, and zero is allowed; the position may be anything, including negative.
// The description holds the control's current place, so it is overwritten here.
bool Dialog::SetControlRect(std::int32_t id, const Rect& rect) {
    const auto index = IndexOf(id);
    if (!index || rect.width < 0 || rect.height < 0 || rect.width > kMaxDialogExtent ||
        rect.height > kMaxDialogExtent) {
        return false;
    }
    if (controls_[*index].description.rect != rect) {
        controls_[*index].description.rect = rect;
        ControlChanged(*index, ControlChange::Bounds);
    }
    return true;
}

// Shared by Resize and InputResize, and clamps rather than refuses: a width of 100 with a minimum
// of 300 becomes 300. The bounds are stored before OnSize runs, so a handler that asks for the
// same size again stops at the comparison instead of recursing. The view is not told here; Resize
// does that for changes made by the program.
bool Dialog::ApplySize(std::int32_t width, std::int32_t height) {
    if (!IsResizable()) {
        return false;
    }
    width = std::clamp(width, minWidth_, kMaxDialogExtent);
    height = std::clamp(height, minHeight_, kMaxDialogExtent);
    if (width == bounds_.width && height == bounds_.height) {
        return true;
    }
    bounds_.width = width;
    bounds_.height = height;
    controller_.OnSize(*this, width, height);
    return true;
}

bool Dialog::Resize(std::int32_t width, std::int32_t height) {
    const Rect before = bounds_;
    if (!ApplySize(width, height)) {
        return false;
    }
    // Compares the bounds and not the request, so asking for less than the minimum while already
    // at the minimum tells the view nothing.
    if (bounds_ != before) {
        DialogChanged(DialogChange::Size);
    }
    return true;
}

InputResult Dialog::InputMenu(DialogBackendKey, std::int32_t id) {
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    const MenuItem* item = MenuItemOf(id);
    if (item == nullptr) {
        return InputResult::NoSuchControl;
    }
    if (!item->enabled) {
        return InputResult::Disabled;
    }
    system_.ReportInput(WM_LBUTTONDOWN);
    // Windows also sends code 0 for a menu choice, and BN_CLICKED has the same value, so a
    // controller tells the two apart by id only. The item's check mark is not toggled; the
    // controller does that with CheckMenuItem.
    Command(id, 0);
    return InputResult::Done;
}

// A dialog that is not resizable answers WrongKind. A size outside the limits is clamped and still
// counts as Done.
InputResult Dialog::InputResize(DialogBackendKey, std::int32_t width, std::int32_t height) {
    if (!TakesInput()) {
        return InputResult::DialogInactive;
    }
    return ApplySize(width, height) ? InputResult::Done : InputResult::WrongKind;
}

}  // namespace platform
