/*
 * Runs dialogs without a screen, from a script, and records what happens to them. Each dialog gets
 * a view that turns its changes into events and keeps its timers; input goes in through the
 * dialog's Input calls, and is recorded as well. Message boxes, folder browsers and menus take
 * their answers from queues filled beforehand, while queued steps are played by Pump or by the
 * modal loop on whichever dialog is active at that moment. A step or answer that does not fit goes
 * to Fail and the run goes on. Posted messages wake the waiting loops through a counter shared
 * with the wakers.
 */
#include "platform/dialog/HeadlessDialogSystem.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "platform/base/Clock.h"
#include "platform/base/QuitSignal.h"
#include "platform/base/TextEncoding.h"

namespace platform {
namespace {

// Keeps what stands before the first NUL, as a C string would, and then at most kMaxTextLength
// bytes of it.
std::string CleanBoxText(std::string_view text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    return std::string(text.substr(0, std::min(text.size(), kMaxTextLength)));
}

std::string DialogName(const Dialog& dialog) {
    return "dialog " + std::to_string(dialog.TemplateId()) + " '" + Cp1252ToUtf8(dialog.Caption()) + "'";
}

// The signed difference stays right when the 32-bit millisecond clock wraps: now 5 and due
// 0xFFFFFFF0 differ by 21, so the timer is due. This holds while the two lie less than 2^31 ms,
// about 24 days, apart.
bool Due(std::uint32_t now, std::uint32_t due) {
    return static_cast<std::int32_t>(now - due) >= 0;
}

// Reads the count from whichever state the control holds; a kind without items counts 0.
std::int32_t ItemCount(const ControlState& control) {
    if (const auto* list = std::get_if<ListViewState>(&control.kindState)) {
        return static_cast<std::int32_t>(list->items.size());
    }
    if (const auto* combo = std::get_if<ComboState>(&control.kindState)) {
        return static_cast<std::int32_t>(combo->items.size());
    }
    if (const auto* tabs = std::get_if<TabState>(&control.kindState)) {
        return static_cast<std::int32_t>(tabs->tabs.size());
    }
    return 0;
}

// A control of a kind that has no selection gives -1.
std::int32_t SelectionOf(const ControlState& control) {
    if (const auto* list = std::get_if<ListViewState>(&control.kindState)) {
        return list->selected;
    }
    if (const auto* combo = std::get_if<ComboState>(&control.kindState)) {
        return combo->selected;
    }
    if (const auto* tabs = std::get_if<TabState>(&control.kindState)) {
        return tabs->selected;
    }
    return -1;
}

// The ids are joined in menu order, so checked items 101 and 205 give "101|205", and none gives an
// empty text.
std::string CheckedMenuItems(const Dialog& dialog) {
    std::string checked;
    for (const MenuBarEntry& entry : dialog.MenuBar()) {
        for (const MenuItem& item : entry.items) {
            if (item.checked) {
                checked += (checked.empty() ? "" : "|") + std::to_string(item.id);
            }
        }
    }
    return checked;
}

}  // namespace

// Records every change of one dialog and keeps its timers' due times.
class HeadlessDialogView final : public DialogView {
public:
    // The view keeps references, so the system and the dialog must both outlive it; the destructor
    // still reads the dialog for its last event.
    HeadlessDialogView(HeadlessDialogSystem& system, Dialog& dialog) : system_(system), dialog_(dialog) {
        HeadlessEvent event = HeadlessDialogSystem::EventFor(dialog, HeadlessEventKind::DialogCreated);
        system_.Record(std::move(event));
    }
    ~HeadlessDialogView() override {
        system_.Record(HeadlessDialogSystem::EventFor(dialog_, HeadlessEventKind::DialogDestroyed));
    }

    // The index is a place in Controls(), not a control id; the event carries the id. What value,
    // minimum, maximum and text mean depends on the kind set in each case.
    void ControlChanged(std::size_t index, ControlChange change) override {
        const ControlState& control = dialog_.Controls()[index];
        // Starts as a text change, so the Text case adds just the text and the other cases replace
        // the kind.
        HeadlessEvent event = HeadlessDialogSystem::EventFor(dialog_, HeadlessEventKind::TextSet);
        event.control = control.id();
        switch (change) {
            case ControlChange::Text:
                event.text = control.text;
                break;
            case ControlChange::Check:
                event.kind = HeadlessEventKind::CheckSet;
                // std::get throws when the control does not hold the state asked for, so a Check
                // change must come from a control with ButtonState. Progress and Drawing have the
                // same condition for theirs.
                event.value = static_cast<std::int32_t>(std::get<ButtonState>(control.kindState).check);
                break;
            case ControlChange::Enabled:
                event.kind =
                    control.enabled ? HeadlessEventKind::ControlEnabled : HeadlessEventKind::ControlDisabled;
                break;
            case ControlChange::Visible:
                event.kind =
                    control.visible ? HeadlessEventKind::ControlShown : HeadlessEventKind::ControlHidden;
                break;
            case ControlChange::Progress: {
                const auto& progress = std::get<ProgressState>(control.kindState);
                event.kind = HeadlessEventKind::ProgressSet;
                event.value = progress.position;
                event.minimum = progress.minimum;
                event.maximum = progress.maximum;
                break;
            }
            case ControlChange::Picture:
                event.kind = HeadlessEventKind::PictureSet;
                // Width goes into value and height into maximum; both are 0 when the picture has
                // been taken away.
                event.value = control.picture ? control.picture->width : 0;
                event.maximum = control.picture ? control.picture->height : 0;
                break;
            case ControlChange::Drawing:
                event.kind = HeadlessEventKind::DrawingSet;
                // Records how many entries the drawing has, not the entries themselves.
                event.value =
                    static_cast<std::int32_t>(std::get<CanvasState>(control.kindState).drawing.size());
                break;
            case ControlChange::TextLimit:
                event.kind = HeadlessEventKind::TextLimitSet;
                event.value = static_cast<std::int32_t>(control.textLimit);
                break;
            case ControlChange::Items:
                event.kind = HeadlessEventKind::ItemsSet;
                event.value = ItemCount(control);
                break;
            case ControlChange::Selection:
                event.kind = HeadlessEventKind::SelectionSet;
                event.value = SelectionOf(control);
                break;
            case ControlChange::Bounds: {
                // An event has three numbers for four: x, y and width go into value, minimum and
                // maximum, and the height is written out as text.
                const Rect& r = control.description.rect;
                event.kind = HeadlessEventKind::ControlMoved;
                event.value = r.x;
                event.minimum = r.y;
                event.maximum = r.width;
                event.text = std::to_string(r.height);
                break;
            }
        }
        system_.Record(std::move(event));
    }

    void DialogChanged(DialogChange change) override {
        // The Caption case changes nothing because this is already its kind; its text is added
        // after the switch.
        HeadlessEventKind kind = HeadlessEventKind::CaptionSet;
        std::int32_t value = 0;
        switch (change) {
            case DialogChange::Caption:
                break;
            case DialogChange::Visible:
                kind = dialog_.IsDialogVisible() ? HeadlessEventKind::DialogShown
                                                 : HeadlessEventKind::DialogHidden;
                break;
            case DialogChange::Enabled:
                kind = dialog_.IsDialogEnabled() ? HeadlessEventKind::DialogEnabled
                                                 : HeadlessEventKind::DialogDisabled;
                break;
            case DialogChange::Bounds:
                // Every change of bounds is recorded as Centred, without the position.
                kind = HeadlessEventKind::Centred;
                break;
            case DialogChange::KeepOnTop:
                kind = HeadlessEventKind::KeepOnTopSet;
                value = dialog_.KeepOnTop() ? 1 : 0;
                break;
            case DialogChange::Ended:
                kind = HeadlessEventKind::DialogEnded;
                value = dialog_.Result();
                break;
            case DialogChange::Activated:
                kind = HeadlessEventKind::Activated;
                break;
            case DialogChange::Menu:
                kind = HeadlessEventKind::MenuSet;
                break;
            case DialogChange::Size:
                kind = HeadlessEventKind::Resized;
                value = dialog_.Bounds().width;
                break;
            case DialogChange::StayAbove:
                kind = HeadlessEventKind::StayAboveSet;
                value = dialog_.StayAbove();
                break;
        }
        HeadlessEvent event = HeadlessDialogSystem::EventFor(dialog_, kind);
        event.value = value;
        // The event exists only from here on, so the kinds that carry more than one value get the
        // rest now. A resize to 300 by 200 ends with 300 in value and 200 in maximum.
        if (kind == HeadlessEventKind::Resized) {
            event.maximum = dialog_.Bounds().height;
        }
        if (kind == HeadlessEventKind::MenuSet) {
            event.text = CheckedMenuItems(dialog_);
        }
        if (kind == HeadlessEventKind::CaptionSet) {
            event.text = dialog_.Caption();
        }
        // The owner window's id is added only when there is one, so an empty text means none.
        if (kind == HeadlessEventKind::StayAboveSet && dialog_.OwnerWindow() != 0) {
            event.text = std::to_string(dialog_.OwnerWindow());
        }
        system_.Record(std::move(event));
    }

    void FocusChanged(std::size_t index) override {
        HeadlessEvent event = HeadlessDialogSystem::EventFor(dialog_, HeadlessEventKind::FocusSet);
        event.control = dialog_.Controls()[index].id();
        system_.Record(std::move(event));
    }

    void TimerStarted(std::uint32_t timerId, std::uint32_t periodMs) override {
        // Starting an id that already runs replaces its entry, and the period counts again from
        // now. The sum may wrap, which Due allows for.
        timers_[timerId] = Timer{periodMs, clock().MilliTime() + periodMs};
        HeadlessEvent event = HeadlessDialogSystem::EventFor(dialog_, HeadlessEventKind::TimerSet);
        event.value = static_cast<std::int32_t>(timerId);
        event.maximum = static_cast<std::int32_t>(periodMs);
        system_.Record(std::move(event));
    }

    void TimerStopped(std::uint32_t timerId) override {
        // Stopping an id that does not run removes nothing but is recorded all the same.
        timers_.erase(timerId);
        HeadlessEvent event = HeadlessDialogSystem::EventFor(dialog_, HeadlessEventKind::TimerKilled);
        event.value = static_cast<std::int32_t>(timerId);
        system_.Record(std::move(event));
    }

    // The timers due now, each moved one period on from now (Windows sends
    // one WM_TIMER however many periods were missed).
    std::vector<std::uint32_t> TakeDue(std::uint32_t now) {
        // The ids are gathered and handed back rather than dispatched here, because a timer
        // handler may start or stop timers and so change the map being walked.
        std::vector<std::uint32_t> due;
        for (auto& [id, timer] : timers_) {
            if (Due(now, timer.due)) {
                // With period 100, due 1000 and now 1350, the timer fires once and is next due at
                // 1450, not at 1100.
                timer.due = now + timer.period;
                due.push_back(id);
            }
        }
        return due;
    }

    // Gives 0 for a timer already due and nothing when no timer runs, so Pump can tell "do not
    // sleep" from "no limit by timers".
    std::optional<std::uint32_t> MsToNext(std::uint32_t now) const {
        std::optional<std::uint32_t> next;
        for (const auto& [id, timer] : timers_) {
            const std::uint32_t left = Due(now, timer.due) ? 0 : timer.due - now;
            next = next ? std::min(*next, left) : left;
        }
        return next;
    }

private:
    struct Timer {
        std::uint32_t period = 0;
        std::uint32_t due = 0;
    };
    HeadlessDialogSystem& system_;
    Dialog& dialog_;
    std::map<std::uint32_t, Timer> timers_;
};

// The kind's number is the index here, so the names must keep the order of the enumeration, and a
// new kind needs its name at the same place. A number past the end gives "?".
std::string_view HeadlessEventKindName(HeadlessEventKind kind) {
    static constexpr std::string_view kNames[] = {
        "dialog created",
        "dialog shown",
        "dialog hidden",
        "dialog enabled",
        "dialog disabled",
        "dialog ended",
        "dialog destroyed",
        "caption set",
        "text set",
        "check set",
        "control enabled",
        "control disabled",
        "control shown",
        "control hidden",
        "focus set",
        "progress set",
        "centred",
        "keep on top",
        "timer set",
        "timer killed",
        "message box",
        "beep",
        "typed",
        "clicked",
        "close requested",
        "escape pressed",
        "enter pressed",
        "picture set",
        "drawing set",
        "text limit set",
        "folder browse",
        "items set",
        "selection set",
        "activated",
        "popup menu",
        "selected",
        "column clicked",
        "help pressed",
        "deactivated",
        "menu set",
        "control moved",
        "resized",
        "menu chosen",
        "stay above",
    };
    const auto index = static_cast<std::size_t>(kind);
    return index < std::size(kNames) ? kNames[index] : "?";
}

HeadlessDialogSystem::HeadlessDialogSystem() : HeadlessDialogSystem(Options{}) {}

HeadlessDialogSystem::HeadlessDialogSystem(Options options) : options_(options) {}

HeadlessDialogSystem::~HeadlessDialogSystem() = default;

// The waker holds its own copy of the signal pointer and not `this`. The count goes up under the
// mutex, so WaitForSignal cannot miss a change between its test and its sleep.
PostQueue::Waker HeadlessDialogSystem::MakeWaker() const {
    return [signal = signal_] {
        {
            std::lock_guard lock(signal->mutex);
            ++signal->count;
        }
        // Notified after the lock is released, so a woken thread does not run straight into the
        // held mutex.
        signal->changed.notify_all();
    };
}

// FireDueTimers and Pump cast a dialog's view back to HeadlessDialogView without a check, so this
// must go on making that type.
std::unique_ptr<DialogView> HeadlessDialogSystem::MakeView(Dialog& dialog) {
    return std::make_unique<HeadlessDialogView>(*this, dialog);
}

// Copies what identifies the dialog, so the event can still be read after the dialog is gone.
HeadlessEvent HeadlessDialogSystem::EventFor(const Dialog& dialog, HeadlessEventKind kind) {
    HeadlessEvent event;
    event.kind = kind;
    event.dialog = dialog.Serial();
    event.templateId = dialog.TemplateId();
    event.caption = dialog.Caption();
    return event;
}

// Without keepRecords the event is dropped, and EventsOf and TextsSet then find nothing.
void HeadlessDialogSystem::Record(HeadlessEvent event) {
    if (options_.keepRecords) {
        events_.push_back(std::move(event));
    }
}

// Each failure is kept in failures_; a handler, when set, takes the place of the line on stderr.
// Nothing is thrown, so callers must go on with a usable result.
void HeadlessDialogSystem::Fail(const std::string& message) {
    failures_.push_back(message);
    if (onFailure_) {
        onFailure_(message);
    } else {
        std::fprintf(stderr, "headless dialogs: %s\n", message.c_str());
    }
}

// Returns at once with a scripted answer or the safe one. The first queued answer is used only
// when both its texts are found in the box and it is one of the box's buttons.
std::int32_t HeadlessDialogSystem::MessageBox(const Dialog* owner, std::string_view text,
                                              std::string_view caption, MessageBoxButtons buttons,
                                              MessageBoxIcon icon) {
    HeadlessEvent event;
    event.kind = HeadlessEventKind::MessageBox;
    event.dialog = owner ? owner->Serial() : 0;
    event.templateId = owner ? owner->TemplateId() : 0;
    event.caption = CleanBoxText(caption);
    event.text = CleanBoxText(text);
    event.buttons = buttons;
    event.icon = icon;
    // Set before anything is matched, so every path that fails or has no script returns the safe
    // answer.
    event.value = SafeAnswerOf(buttons);

    const std::string shown = "box '" + Cp1252ToUtf8(event.caption) + "': " + Cp1252ToUtf8(event.text);
    if (QuitSignalled()) {
        // Nothing more is asked on the way out: the safe answer, as the real boxes give.
    } else if (!answers_.empty()) {
        // Taken off before it is checked or its answerer runs: an answer that does not fit is used
        // up, and a box opened by the answerer takes the next one.
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        if (answer.answerer) {
            answer.answer = answer.answerer(event.text, event.caption);
        }
        // An empty expected text is found in any box, so answers queued without one, and those
        // from AnswerBoxBy, pass this test.
        if (event.text.find(answer.textContains) == std::string::npos ||
            event.caption.find(answer.captionContains) == std::string::npos) {
            Fail("the scripted answer expected a box with '" + Cp1252ToUtf8(answer.textContains) + "' / '" +
                 Cp1252ToUtf8(answer.captionContains) + "', got " + shown);
        } else if (!IsAnswerOf(buttons, answer.answer)) {
            Fail("scripted answer " + std::to_string(answer.answer) + " is not a button of " + shown + " (" +
                 std::string(MessageBoxButtonsName(buttons)) + ")");
        } else {
            event.value = answer.answer;
        }
    } else if (options_.strict) {
        Fail("unexpected message " + shown);
    }
    if (options_.echoMessageBoxes) {
        std::fprintf(stderr, "[%s] %s (%s, %s) -> %s\n", Cp1252ToUtf8(event.caption).c_str(),
                     Cp1252ToUtf8(event.text).c_str(), std::string(MessageBoxIconName(icon)).c_str(),
                     std::string(MessageBoxButtonsName(buttons)).c_str(),
                     std::string(ResultName(event.value)).c_str());
    }
    const std::int32_t result = event.value;
    Record(std::move(event));
    return result;
}

void HeadlessDialogSystem::Beep(MessageBoxIcon kind) {
    HeadlessEvent event;
    event.kind = HeadlessEventKind::Beep;
    event.icon = kind;
    Record(std::move(event));
}

// Nothing returned means cancelled. That comes from a scripted answer without a folder, from a
// title that does not match, or from having no answer queued.
std::optional<std::string> HeadlessDialogSystem::BrowseForFolder(const Dialog* owner, std::string_view title,
                                                                 std::string_view initialFolder) {
    HeadlessEvent event;
    event.kind = HeadlessEventKind::FolderBrowse;
    event.dialog = owner ? owner->Serial() : 0;
    event.templateId = owner ? owner->TemplateId() : 0;
    event.caption = CleanBoxText(title);
    std::optional<std::string> chosen;
    if (!folderAnswers_.empty()) {
        FolderAnswer answer = std::move(folderAnswers_.front());
        // Used up even when the title does not match, so the answers after it stay in step with
        // the browsers that follow.
        folderAnswers_.pop_front();
        if (event.caption.find(answer.titleContains) == std::string::npos) {
            Fail("the scripted folder answer expected a browser titled '" +
                 Cp1252ToUtf8(answer.titleContains) + "', got '" + Cp1252ToUtf8(event.caption) + "'");
        } else {
            chosen = std::move(answer.folder);
        }
    } else if (options_.strict) {
        Fail("unexpected folder browser '" + Cp1252ToUtf8(event.caption) + "' starting at '" +
             std::string(initialFolder) + "'");
    }
    event.text = chosen.value_or(std::string());
    // Tells a cancelled browser from one answered with an empty folder, which have the same text.
    event.value = chosen ? 1 : 0;
    Record(std::move(event));
    return chosen;
}

// Goes into the same queue as AnswerBox, so fixed and computed answers are used in the order they
// were given. The 0 is replaced by what the answerer returns.
HeadlessDialogSystem& HeadlessDialogSystem::AnswerBoxBy(BoxAnswerer answerer) {
    answers_.push_back(Answer{0, {}, {}, std::move(answerer)});
    return *this;
}

HeadlessDialogSystem& HeadlessDialogSystem::AnswerFolderBrowse(std::optional<std::string> folder,
                                                               std::string titleContains) {
    folderAnswers_.push_back(FolderAnswer{std::move(folder), std::move(titleContains)});
    return *this;
}

// The common path of Type, Click, Close, Escape and Enter. Returns the dialog's own verdict on the
// input.
InputResult HeadlessDialogSystem::Input(Dialog& dialog, HeadlessEventKind kind, std::int32_t id,
                                        std::string_view text) {
    HeadlessEvent event = EventFor(dialog, kind);
    event.control = id;
    event.text = std::string(text);
    // Recorded before the dialog gets it, so the changes it causes stand after it in the record;
    // input the dialog refuses is recorded too.
    Record(std::move(event));
    switch (kind) {
        case HeadlessEventKind::Typed:
            return dialog.InputText(Key(), id, text);
        case HeadlessEventKind::Clicked:
            return dialog.InputClick(Key(), id);
        case HeadlessEventKind::CloseRequested:
            return dialog.InputClose(Key());
        case HeadlessEventKind::EscapePressed:
            return dialog.InputEscape(Key());
        case HeadlessEventKind::EnterPressed:
            return dialog.InputEnter(Key());
        default:
            return InputResult::WrongKind;
    }
}

// Returns the id of the chosen item, or 0 for none. The record has the position in minimum and
// maximum, and the item texts as one line such as "Open|Close".
std::int32_t HeadlessDialogSystem::PopupMenu(const Dialog* owner, const std::vector<MenuItem>& items,
                                             std::int32_t x, std::int32_t y) {
    HeadlessEvent event;
    event.kind = HeadlessEventKind::PopupMenu;
    event.dialog = owner ? owner->Serial() : 0;
    event.templateId = owner ? owner->TemplateId() : 0;
    event.minimum = x;
    event.maximum = y;
    for (std::size_t i = 0; i < items.size() && i < kMaxMenuItems; ++i) {
        event.text += (i == 0 ? "" : "|") + CleanBoxText(items[i].text);
    }
    std::int32_t chosen = 0;
    if (QuitSignalled()) {
        // On the way out no menu opens.
    } else if (!menuAnswers_.empty()) {
        // A scripted 0 closes the menu without a choice. Any other id must be that of an enabled
        // item, or it is reported and turned into 0.
        chosen = menuAnswers_.front();
        menuAnswers_.pop_front();
        const bool offered = std::any_of(items.begin(), items.end(), [chosen](const MenuItem& item) {
            return item.id == chosen && item.enabled;
        });
        if (chosen != 0 && !offered) {
            Fail("scripted menu answer " + std::to_string(chosen) + " is not an enabled item of '" +
                 Cp1252ToUtf8(event.text) + "'");
            chosen = 0;
        }
    } else if (options_.strict) {
        Fail("unexpected menu '" + Cp1252ToUtf8(event.text) + "'");
    }
    event.value = chosen;
    Record(std::move(event));
    return chosen;
}

HeadlessDialogSystem& HeadlessDialogSystem::AnswerMenu(std::int32_t id) {
    menuAnswers_.push_back(id);
    return *this;
}

// Selected, like the column, help and menu inputs below, has a call of its own because it carries
// numbers that Input has no place for. These too are recorded before the dialog acts.
InputResult HeadlessDialogSystem::Select(Dialog& dialog, std::int32_t id, std::int32_t index) {
    HeadlessEvent event = EventFor(dialog, HeadlessEventKind::Selected);
    event.control = id;
    event.value = index;
    Record(std::move(event));
    return dialog.InputSelect(Key(), id, index);
}

InputResult HeadlessDialogSystem::ClickColumn(Dialog& dialog, std::int32_t id, std::int32_t column) {
    HeadlessEvent event = EventFor(dialog, HeadlessEventKind::ColumnClicked);
    event.control = id;
    event.value = column;
    Record(std::move(event));
    return dialog.InputColumnClick(Key(), id, column);
}

InputResult HeadlessDialogSystem::Help(Dialog& dialog, std::int32_t id, std::int32_t x, std::int32_t y) {
    HeadlessEvent event = EventFor(dialog, HeadlessEventKind::HelpPressed);
    event.control = id;
    event.minimum = x;
    event.maximum = y;
    Record(std::move(event));
    return dialog.InputHelp(Key(), id, x, y);
}

InputResult HeadlessDialogSystem::ChooseMenu(Dialog& dialog, std::int32_t id) {
    HeadlessEvent event = EventFor(dialog, HeadlessEventKind::MenuChosen);
    event.control = id;
    Record(std::move(event));
    return dialog.InputMenu(Key(), id);
}

// Recorded after the dialog has acted, unlike the other inputs: the event holds the bounds the
// dialog really has then, which may differ from the size asked for.
InputResult HeadlessDialogSystem::Resize(Dialog& dialog, std::int32_t width, std::int32_t height) {
    const InputResult result = dialog.InputResize(Key(), width, height);
    HeadlessEvent event = EventFor(dialog, HeadlessEventKind::Resized);
    event.value = dialog.Bounds().width;
    event.maximum = dialog.Bounds().height;
    Record(std::move(event));
    return result;
}

// The value tells whether the focus goes to another dialog of this program (1) or elsewhere (0).
void HeadlessDialogSystem::Deactivate(Dialog& dialog, bool toAnotherOfOurs) {
    HeadlessEvent event = EventFor(dialog, HeadlessEventKind::Deactivated);
    event.value = toAnotherOfOurs ? 1 : 0;
    Record(std::move(event));
    dialog.DispatchDeactivate(Key(), toAnotherOfOurs);
}

InputResult HeadlessDialogSystem::Type(Dialog& dialog, std::int32_t id, std::string_view text) {
    return Input(dialog, HeadlessEventKind::Typed, id, text);
}

InputResult HeadlessDialogSystem::Click(Dialog& dialog, std::int32_t id) {
    return Input(dialog, HeadlessEventKind::Clicked, id, {});
}

// Close, Escape and Enter are meant for the dialog as a whole, so the record has 0 as the control.
InputResult HeadlessDialogSystem::Close(Dialog& dialog) {
    return Input(dialog, HeadlessEventKind::CloseRequested, 0, {});
}

InputResult HeadlessDialogSystem::Escape(Dialog& dialog) {
    return Input(dialog, HeadlessEventKind::EscapePressed, 0, {});
}

InputResult HeadlessDialogSystem::Enter(Dialog& dialog) {
    return Input(dialog, HeadlessEventKind::EnterPressed, 0, {});
}

// All dialogs are measured against one reading of the clock. Returns how many timers were
// dispatched, which Pump and PumpUntil take as a sign that the turn had work.
std::size_t HeadlessDialogSystem::FireDueTimers() {
    const std::uint32_t now = clock().MilliTime();
    std::size_t fired = 0;
    // A copy, because handlers may create or destroy dialogs while it is walked. Each pointer must
    // pass IsLive before it is used, as it may be stale by then.
    const std::vector<Dialog*> dialogs = Live();
    for (Dialog* dialog : dialogs) {
        if (!IsLive(dialog)) {
            continue;
        }
        auto* view = static_cast<HeadlessDialogView*>(dialog->View(Key()));
        // TakeDue returns a list of its own, so the loop does not depend on the view if a handler
        // destroys the dialog.
        for (const std::uint32_t id : view->TakeDue(now)) {
            // A handler may destroy the dialog or kill its next timer.
            if (!IsLive(dialog)) {
                break;
            }
            dialog->DispatchTimer(Key(), id);
            ++fired;
        }
    }
    return fired;
}

// Asked before sleeping, so that messages already waiting are handled without delay.
bool HeadlessDialogSystem::AnyPosted() const {
    return std::any_of(Live().begin(), Live().end(),
                       [](const Dialog* dialog) { return dialog->Queue(Key()).Size() != 0; });
}

// Returns at once when the count has moved on from `seen`. The caller must therefore read `seen`
// before it looks for work: a post that comes between the look and the sleep then ends the wait
// instead of being slept through.
void HeadlessDialogSystem::WaitForSignal(std::uint64_t seen, std::chrono::milliseconds wait) {
    std::unique_lock lock(signal_->mutex);
    signal_->changed.wait_for(lock, wait, [&] { return signal_->count != seen; });
}

// Serves this dialog's queue alone and fires no timers. On a timeout it returns 0, otherwise what
// the dispatch reports.
std::size_t HeadlessDialogSystem::WaitForPosted(Dialog& dialog, std::chrono::milliseconds timeout) {
    if (!dialog.Queue(Key()).WaitForMessage(timeout)) {
        return 0;
    }
    return dialog.DispatchPosted(Key());
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0. Scripted steps are not played here.
bool HeadlessDialogSystem::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return false;
        }
        // Read before the dispatch, so a message posted while handlers run cuts the wait below
        // short.
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(signal_->mutex);
            seen = signal_->count;
        }
        const std::size_t handled = DispatchAllPosted() + FireDueTimers();
        if (handled == 0 && !done() && !AnyPosted()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
            // Sleeps at most 10 ms at a time, because the condition or a timer may come true
            // without any post to signal it.
            WaitForSignal(seen, std::min(left, std::chrono::milliseconds(10)));
        }
    }
    return true;
}

// One turn of a modeless program: messages, timers, at most one scripted step, and a sleep when
// there was nothing to do. Returns false once quitting is posted.
bool HeadlessDialogSystem::Pump(std::chrono::milliseconds wait) {
    if (QuitPosted()) {
        return false;
    }
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(signal_->mutex);
        seen = signal_->count;
    }
    const std::size_t handled = DispatchAllPosted() + FireDueTimers();
    if (!steps_.empty()) {
        // Does not block here. A wait whose condition does not hold yet goes back to the front of
        // the queue and leaves waiting_ set, which the next test reads.
        PerformStep(false);
        if (!waiting_) {
            return !QuitPosted();
        }
        // A scripted wait still holds: idle like any other turn.
    }
    // A wait of 0 never sleeps, and neither does a turn that handled something, since that work
    // may have led to more.
    if (handled == 0 && wait.count() > 0 && !AnyPosted()) {
        const std::uint32_t now = clock().MilliTime();
        for (const Dialog* dialog : Live()) {
            if (auto next = static_cast<HeadlessDialogView*>(dialog->View(Key()))->MsToNext(now)) {
                // The sleep ends in time for the nearest timer of any dialog: with a wait of 50 ms
                // and a timer due in 20, it lasts at most 20.
                wait = std::min(wait, std::chrono::milliseconds(*next));
            }
        }
        WaitForSignal(seen, wait);
        // Whatever ended the sleep is handled in this same turn rather than left for the next
        // call.
        DispatchAllPosted();
        FireDueTimers();
    }
    return !QuitPosted();
}

// The last dialog in Live() that is shown, has not ended and is no tool receives the scripted
// steps; null when there is none.
Dialog* HeadlessDialogSystem::ActiveDialog() const {
    for (auto it = Live().rbegin(); it != Live().rend(); ++it) {
        if ((*it)->IsDialogVisible() && !(*it)->Ended() && !(*it)->IsTool()) {
            return *it;
        }
    }
    return nullptr;
}

// Leaves the condition empty, which is how PerformStep tells an action from a wait.
HeadlessDialogSystem& HeadlessDialogSystem::Enqueue(std::string description, Step step) {
    steps_.push_back(QueuedStep{std::move(description), std::move(step), {}, {}, false});
    return *this;
}

// The step runs later, so it holds its own copies of id, text and description. It types into the
// dialog active at that time, not the one active while the script is written.
HeadlessDialogSystem& HeadlessDialogSystem::QueueType(std::int32_t id, std::string text) {
    const std::string what = "type into " + std::to_string(id);
    return Enqueue(what, [this, id, what, text = std::move(text)](Dialog& dialog) {
        if (const InputResult result = Type(dialog, id, text); result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueClick(std::int32_t id) {
    const std::string what = "click " + std::to_string(id);
    return Enqueue(what, [this, id, what](Dialog& dialog) {
        // Any result but Done is reported as a failure naming the step and the dialog, and the
        // steps after it still run. The other queued inputs do the same.
        if (const InputResult result = Click(dialog, id); result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueClose() {
    return Enqueue("close", [this](Dialog& dialog) {
        if (const InputResult result = Close(dialog); result != InputResult::Done) {
            Fail("close " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueEscape() {
    return Enqueue("escape", [this](Dialog& dialog) {
        if (const InputResult result = Escape(dialog); result != InputResult::Done) {
            Fail("escape in " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueEnter() {
    return Enqueue("enter", [this](Dialog& dialog) {
        if (const InputResult result = Enter(dialog); result != InputResult::Done) {
            Fail("enter in " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueSelect(std::int32_t id, std::int32_t index) {
    const std::string what = "select " + std::to_string(index) + " in " + std::to_string(id);
    return Enqueue(what, [this, id, index, what](Dialog& dialog) {
        if (const InputResult result = Select(dialog, id, index); result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueColumnClick(std::int32_t id, std::int32_t column) {
    const std::string what = "click column " + std::to_string(column) + " of " + std::to_string(id);
    return Enqueue(what, [this, id, column, what](Dialog& dialog) {
        if (const InputResult result = ClickColumn(dialog, id, column); result != InputResult::Done) {
            Fail(what + " in " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueMenu(std::int32_t id) {
    const std::string what = "menu item " + std::to_string(id);
    return Enqueue(what, [this, id, what](Dialog& dialog) {
        if (const InputResult result = ChooseMenu(dialog, id); result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueHelp(std::int32_t id, std::int32_t x, std::int32_t y) {
    const std::string what = "help on " + std::to_string(id);
    return Enqueue(what, [this, id, x, y, what](Dialog& dialog) {
        if (const InputResult result = Help(dialog, id, x, y); result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

// The step is given the active dialog but clicks in its owner. Without an owner the result is
// NoSuchControl, and the step fails.
HeadlessDialogSystem& HeadlessDialogSystem::QueueClickOwner(std::int32_t id) {
    const std::string what = "click " + std::to_string(id) + " of the owner";
    return Enqueue(what, [this, id, what](Dialog& dialog) {
        Dialog* owner = dialog.Owner();
        const InputResult result = owner ? Click(*owner, id) : InputResult::NoSuchControl;
        if (result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

// Selects in the owner of the active dialog, with the same failure when there is no owner.
HeadlessDialogSystem& HeadlessDialogSystem::QueueSelectOwner(std::int32_t id, std::int32_t index) {
    const std::string what =
        "select " + std::to_string(index) + " in " + std::to_string(id) + " of the owner";
    return Enqueue(what, [this, id, index, what](Dialog& dialog) {
        Dialog* owner = dialog.Owner();
        const InputResult result = owner ? Select(*owner, id, index) : InputResult::NoSuchControl;
        if (result != InputResult::Done) {
            Fail(what + " of " + DialogName(dialog) + ": " + std::string(InputResultName(result)));
        }
    });
}

// The step gets the active dialog and has no result to check, so it must report its own failures.
HeadlessDialogSystem& HeadlessDialogSystem::QueueCall(Step step) {
    return Enqueue("call", std::move(step));
}

// The timeout counts from the moment the wait is first reached, not from when it is queued.
HeadlessDialogSystem& HeadlessDialogSystem::QueueWaitUntil(Condition condition,
                                                           std::chrono::milliseconds timeout) {
    steps_.push_back(QueuedStep{"wait", {}, std::move(condition), timeout, false});
    return *this;
}

HeadlessDialogSystem& HeadlessDialogSystem::QueueWaitForEnd(std::chrono::milliseconds timeout) {
    steps_.push_back(
        QueuedStep{"wait for the end", {}, [](Dialog& dialog) { return dialog.Ended(); }, timeout, true});
    return *this;
}

// Answers are used in the order queued, one for each box. An empty text or caption fits any box.
HeadlessDialogSystem& HeadlessDialogSystem::AnswerBox(std::int32_t answer, std::string textContains,
                                                      std::string captionContains) {
    answers_.push_back(Answer{answer, std::move(textContains), std::move(captionContains), {}});
    return *this;
}

// Plays the first queued step on the active dialog. The modal loop passes true, and a wait then
// runs its own loop here until it is over; Pump passes false, and a wait is tested once per call.
void HeadlessDialogSystem::PerformStep(bool block) {
    if (steps_.empty()) {
        return;
    }
    // Taken off the queue first: the step may run a nested modal loop that
    // goes on with the steps after it.
    Dialog* active = ActiveDialog();
    if (!active) {
        // A modeless program may show its dialog later; a modal loop never will.
        if (block) {
            Fail("no dialog is shown for the scripted step '" + steps_.front().description + "'");
            // Dropped after the report, or the modal loop would meet the same step again without
            // end.
            steps_.pop_front();
        }
        return;
    }
    QueuedStep step = std::move(steps_.front());
    steps_.pop_front();
    if (!step.condition) {
        step.step(*active);
        return;
    }
    // Kept in the object because a wait that does not block spans many calls. Setting the start
    // only the first time keeps the timeout from beginning anew at each of them.
    if (!waiting_) {
        waiting_ = true;
        waitStarted_ = std::chrono::steady_clock::now();
    }
    // Remembered apart, since `active` is looked up again on every round and may become another
    // dialog.
    Dialog* const waitingOn = active;
    for (;;) {
        // A quit signal ends the wait as it ends the real loops.
        if (step.condition(*active) || QuitSignalled()) {
            waiting_ = false;
            return;
        }
        // Tested after the condition, so a condition that has come true passes even when it is
        // late.
        if (std::chrono::steady_clock::now() - waitStarted_ > step.timeout) {
            waiting_ = false;
            Fail("scripted wait timed out in " + DialogName(*active));
            return;
        }
        if (!block) {
            // Back to the front, so no later step overtakes the wait; waiting_ stays set for the
            // next call.
            steps_.push_front(std::move(step));
            return;
        }
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(signal_->mutex);
            seen = signal_->count;
        }
        if (!AnyPosted()) {
            // Short sleeps, since the condition may depend on time or on something that posts no
            // message.
            WaitForSignal(seen, std::chrono::milliseconds(10));
        }
        DispatchAllPosted();
        FireDueTimers();
        // Must come before the active dialog is looked up again, or the awaited end would be
        // reported as a dialog that went away. IsLive goes first because the pointer may be stale
        // after the dispatch.
        if (step.untilEnded && (!IsLive(waitingOn) || waitingOn->Ended())) {
            waiting_ = false;
            return;
        }
        // Handlers may have opened or closed dialogs, so the condition is next put to the one now
        // active.
        active = ActiveDialog();
        if (!active) {
            waiting_ = false;
            Fail("the dialog went away during a scripted wait");
            return;
        }
    }
}

// Returns when the dialog has ended or the program is quitting. Each round handles messages and
// timers, then plays one step; with no steps and no messages left, the dialog is closed so that
// the loop cannot hang.
void HeadlessDialogSystem::RunModalLoop(Dialog& dialog) {
    // A quit signal ends it as it ends the real loop: the caller cancels the dialog.
    while (!dialog.Ended() && !QuitPosted() && !QuitSignalled()) {
        DispatchAllPosted();
        FireDueTimers();
        // The handlers just run may have ended the dialog, and the next step must then be left for
        // whoever comes after it.
        if (dialog.Ended() || QuitPosted() || QuitSignalled()) {
            break;
        }
        if (!steps_.empty()) {
            PerformStep(true);
            // Goes round again so that what the step posted is handled before the next step is
            // played.
            continue;
        }
        // Only waiting messages keep the loop going without steps; a timer not yet due does not. A
        // dialog that ends by a timer needs a queued wait to stay open until then.
        if (AnyPosted()) {
            continue;
        }
        // Nobody will ever give this dialog input: close it rather than hang.
        const std::string what = DialogName(dialog) + " waits for input the script does not give";
        if (options_.strict) {
            Fail(what);
        } else {
            std::fprintf(stderr, "headless dialogs: %s; closing it\n", what.c_str());
        }
        // An ordinary close request comes first, so the dialog's own handling of it still runs,
        // along with anything it posts.
        Close(dialog);
        DispatchAllPosted();
        if (!dialog.Ended()) {
            // A dialog that does not end on the close request is ended as cancelled, which lets
            // the loop finish.
            dialog.End(IDCANCEL);
        }
    }
}

// Returns copies in the order recorded, so they stay valid while more events are added.
std::vector<HeadlessEvent> HeadlessDialogSystem::EventsOf(HeadlessEventKind kind) const {
    std::vector<HeadlessEvent> out;
    std::copy_if(events_.begin(), events_.end(), std::back_inserter(out),
                 [kind](const HeadlessEvent& event) { return event.kind == kind; });
    return out;
}

// Goes by control id alone, so texts set in different dialogs that use the same id come out in one
// list, in the order recorded. Typed input has a kind of its own and is not counted by its Typed
// event.
std::vector<std::string> HeadlessDialogSystem::TextsSet(std::int32_t control) const {
    std::vector<std::string> out;
    for (const HeadlessEvent& event : events_) {
        if (event.kind == HeadlessEventKind::TextSet && event.control == control) {
            out.push_back(event.text);
        }
    }
    return out;
}

}  // namespace platform
