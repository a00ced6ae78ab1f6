#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogSystem.h"

namespace platform {

enum class HeadlessEventKind : std::uint8_t {
    // What the program showed.
    DialogCreated,
    DialogShown,
    DialogHidden,
    DialogEnabled,
    DialogDisabled,
    DialogEnded,  // value: the result
    DialogDestroyed,
    CaptionSet,
    TextSet,
    CheckSet,  // value: the check state
    ControlEnabled,
    ControlDisabled,
    ControlShown,
    ControlHidden,
    FocusSet,
    ProgressSet,  // value: position; minimum, maximum: the range
    Centred,
    KeepOnTopSet,  // value: 1 on, 0 off
    TimerSet,      // value: the timer id; maximum: the period
    TimerKilled,   // value: the timer id
    MessageBox,    // caption, text, buttons, icon; value: the answer
    Beep,          // icon: the kind
    // What the script did.
    Typed,
    Clicked,
    CloseRequested,
    EscapePressed,
    EnterPressed,
    // Later additions.
    PictureSet,    // value, maximum: width and height (0 when removed)
    DrawingSet,    // value: the number of drawing steps
    TextLimitSet,  // value: the limit
    FolderBrowse,  // caption: the title; text: the chosen folder; value: 1 chosen, 0 cancelled
    ItemsSet,      // a list's, combo's or tab strip's contents changed; value: its row, entry or tab count
    SelectionSet,  // value: the selected row, entry or tab (-1 none)
    Activated,
    PopupMenu,      // text: the items' texts joined by '|'; value: the chosen id
    Selected,       // the script picked a row, an entry or a tab (value)
    ColumnClicked,  // the script clicked a column header (value)
    HelpPressed,    // the script pressed F1 on a control
    Deactivated,    // the script moved the activation away; value: 1 to another of our windows
    MenuSet,        // the menu bar changed; text: each checked item's id, joined by '|'
    ControlMoved,   // value, minimum: x and y; maximum: width; text: the height
    Resized,        // the client size changed (by the script or the program); value, maximum: width, height
    MenuChosen,     // the script chose a menu bar item (control)
    StayAboveSet,   // value: the process whose window it stays above (0 none); text: its owner window
};

std::string_view HeadlessEventKindName(HeadlessEventKind kind);

struct HeadlessEvent {
    HeadlessEventKind kind = HeadlessEventKind::DialogCreated;
    std::uint32_t dialog = 0;  // the dialog's serial; 0 for boxes without owner and beeps
    std::int32_t templateId = 0;
    std::string caption;  // the dialog's caption then, or the box's caption
    std::int32_t control = 0;
    std::string text;
    std::int32_t value = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

// The backend without a display. Dialogs live in memory; a script types,
// clicks, answers boxes and waits for posted messages; everything shown is
// recorded. Timers run on platform::clock(), so a test steps them with a
// ManualClock.
class HeadlessDialogSystem final : public DialogSystem {
public:
    struct Options {
        // Scripted (tests): a box without a queued answer, a modal dialog
        // left without scripted input, or refused scripted input is a failure.
        // Unattended (programs without a display): boxes get their safe answer
        // (OK, Cancel, No or Abort) and an idle modal dialog is closed.
        bool strict = true;
        bool echoMessageBoxes = false;  // write each box to stderr
        // Off for programs: nobody reads the record, and it would only grow.
        bool keepRecords = true;
        Rect screen{0, 0, 1024, 768};
    };

    HeadlessDialogSystem();
    explicit HeadlessDialogSystem(Options options);
    ~HeadlessDialogSystem() override;

    std::int32_t MessageBox(const Dialog* owner, std::string_view text, std::string_view caption,
                            MessageBoxButtons buttons, MessageBoxIcon icon) override;
    void Beep(MessageBoxIcon kind) override;
    std::optional<std::string> BrowseForFolder(const Dialog* owner, std::string_view title,
                                               std::string_view initialFolder) override;
    bool Pump(std::chrono::milliseconds wait) override;
    std::optional<TextSize> MeasureStaticText(std::string_view text, std::int32_t width,
                                              std::int32_t fontSize) const override {
        return measureText_ ? measureText_(text, width, fontSize) : std::nullopt;
    }
    // Tests: texts measured as the backend under test measures them (by
    // default nothing is measured, as nothing is drawn).
    using TextMeasure = std::function<std::optional<TextSize>(std::string_view, std::int32_t, std::int32_t)>;
    void SetTextMeasure(TextMeasure measure) { measureText_ = std::move(measure); }
    bool IsHeadless() const override { return true; }
    std::string_view Name() const override { return "headless"; }
    Rect Screen() const override { return options_.screen; }
    PostQueue::Waker MakeWaker() const override;

    // Input now, on the given dialog. Refusals are returned, not recorded as failures.
    InputResult Type(Dialog& dialog, std::int32_t id, std::string_view text);
    InputResult Click(Dialog& dialog, std::int32_t id);
    InputResult Close(Dialog& dialog);
    InputResult Escape(Dialog& dialog);
    InputResult Enter(Dialog& dialog);
    InputResult Select(Dialog& dialog, std::int32_t id, std::int32_t index);
    InputResult ClickColumn(Dialog& dialog, std::int32_t id, std::int32_t column);
    InputResult Help(Dialog& dialog, std::int32_t id, std::int32_t x = 0, std::int32_t y = 0);
    // A menu bar item chosen, and a resizable dialog's frame dragged to a client size.
    InputResult ChooseMenu(Dialog& dialog, std::int32_t id);
    InputResult Resize(Dialog& dialog, std::int32_t width, std::int32_t height);
    // The dialog loses the activation (to another of our windows or to another program).
    void Deactivate(Dialog& dialog, bool toAnotherOfOurs);
    // Fires the timers that are due by platform::clock().
    std::size_t FireDueTimers();
    // Waits until the dialog has a posted message, then dispatches what waits; the count.
    std::size_t WaitForPosted(Dialog& dialog, std::chrono::milliseconds timeout);
    // Dispatches posted messages and timers until done() holds; false on time-out.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

    // Queued input for the active dialog (the newest one shown and not ended),
    // performed one step at a time by modal loops and by Pump. Pump keeps a
    // step until some dialog is shown.
    using Step = std::function<void(Dialog&)>;
    using Condition = std::function<bool(Dialog&)>;
    HeadlessDialogSystem& QueueType(std::int32_t id, std::string text);
    HeadlessDialogSystem& QueueClick(std::int32_t id);
    HeadlessDialogSystem& QueueClose();
    HeadlessDialogSystem& QueueEscape();
    HeadlessDialogSystem& QueueEnter();
    HeadlessDialogSystem& QueueSelect(std::int32_t id, std::int32_t index);
    HeadlessDialogSystem& QueueColumnClick(std::int32_t id, std::int32_t column);
    HeadlessDialogSystem& QueueHelp(std::int32_t id, std::int32_t x = 0, std::int32_t y = 0);
    HeadlessDialogSystem& QueueMenu(std::int32_t id);
    // Input on the active dialog's owner (a property sheet seen from its page).
    HeadlessDialogSystem& QueueClickOwner(std::int32_t id);
    HeadlessDialogSystem& QueueSelectOwner(std::int32_t id, std::int32_t index);
    HeadlessDialogSystem& QueueCall(Step step);
    // Holds the queue until the condition is true, dispatching posted
    // messages and timers meanwhile; a failure when the time runs out.
    HeadlessDialogSystem& QueueWaitUntil(Condition condition,
                                         std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Holds the queue until the active dialog ends by itself (a program that
    // finishes its work and closes), dispatching posted messages and timers
    // meanwhile; a failure when the time runs out.
    HeadlessDialogSystem& QueueWaitForEnd(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::size_t PendingSteps() const { return steps_.size(); }

    // The next box gets this answer; non-empty texts must occur in its text
    // and caption, else the box is a failure and gets its safe answer.
    HeadlessDialogSystem& AnswerBox(std::int32_t answer, std::string textContains = {},
                                    std::string captionContains = {});
    // The next box is answered by the function, which sees the box's text and
    // caption (a person acting while a box is up, then pressing a button).
    using BoxAnswerer = std::function<std::int32_t(const std::string& text, const std::string& caption)>;
    HeadlessDialogSystem& AnswerBoxBy(BoxAnswerer answerer);
    std::size_t PendingAnswers() const { return answers_.size(); }

    // The next folder browser gets this answer (nothing: cancelled); a
    // non-empty text must occur in its title. Unscripted browsers are
    // cancelled (a failure when strict).
    HeadlessDialogSystem& AnswerFolderBrowse(std::optional<std::string> folder,
                                             std::string titleContains = {});
    std::size_t PendingFolderAnswers() const { return folderAnswers_.size(); }

    // The next pop-up menu gets this answer (0: left without a choice); an
    // unscripted menu is left (a failure when strict).
    HeadlessDialogSystem& AnswerMenu(std::int32_t id);
    std::size_t PendingMenuAnswers() const { return menuAnswers_.size(); }
    std::int32_t PopupMenu(const Dialog* owner, const std::vector<MenuItem>& items, std::int32_t x,
                           std::int32_t y) override;

    // The newest dialog shown and not ended that can take the activation.
    Dialog* ActiveDialog() const;

    const std::vector<HeadlessEvent>& Events() const { return events_; }
    std::vector<HeadlessEvent> EventsOf(HeadlessEventKind kind) const;
    std::vector<HeadlessEvent> MessageBoxes() const { return EventsOf(HeadlessEventKind::MessageBox); }
    // Every text the program set on the control (of any dialog), in order.
    std::vector<std::string> TextsSet(std::int32_t control) const;
    void ClearEvents() { events_.clear(); }

    const std::vector<std::string>& Failures() const { return failures_; }
    // Called with each failure (tests hand it to their framework).
    void SetFailureHandler(std::function<void(const std::string&)> handler) {
        onFailure_ = std::move(handler);
    }

private:
    friend class HeadlessDialogView;

    struct Answer {
        std::int32_t answer = 0;
        std::string textContains;
        std::string captionContains;
        BoxAnswerer answerer;
    };
    struct FolderAnswer {
        std::optional<std::string> folder;
        std::string titleContains;
    };
    struct QueuedStep {
        std::string description;
        Step step;
        Condition condition;  // set for a wait
        std::chrono::milliseconds timeout{0};
        bool untilEnded = false;  // the wait ends when its dialog does
    };
    // Wakes Pump when any dialog's queue gets its first message.
    struct Signal {
        std::mutex mutex;
        std::condition_variable changed;
        std::uint64_t count = 0;
    };

    std::unique_ptr<DialogView> MakeView(Dialog& dialog) override;
    void RunModalLoop(Dialog& dialog) override;

    void Record(HeadlessEvent event);
    static HeadlessEvent EventFor(const Dialog& dialog, HeadlessEventKind kind);
    void Fail(const std::string& message);
    InputResult Input(Dialog& dialog, HeadlessEventKind kind, std::int32_t id, std::string_view text);
    bool AnyPosted() const;
    void WaitForSignal(std::uint64_t seen, std::chrono::milliseconds wait);
    // Performs the front step; a wait blocks only when `block` is set.
    void PerformStep(bool block);
    HeadlessDialogSystem& Enqueue(std::string description, Step step);

    Options options_;
    std::shared_ptr<Signal> signal_ = std::make_shared<Signal>();
    std::vector<HeadlessEvent> events_;
    std::deque<QueuedStep> steps_;
    std::deque<Answer> answers_;
    std::deque<FolderAnswer> folderAnswers_;
    std::deque<std::int32_t> menuAnswers_;
    std::vector<std::string> failures_;
    std::function<void(const std::string&)> onFailure_;
    std::chrono::steady_clock::time_point waitStarted_{};
    bool waiting_ = false;
    TextMeasure measureText_;
};

}  // namespace platform
