#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogDescription.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/dialog/PostQueue.h"
#include "platform/dialog/PropertySheet.h"

namespace platform {

// A dialog backend: makes dialogs, runs modal loops, pumps for modeless
// ones, shows message boxes. One per process for the real backend; it must
// outlive every dialog it made. All calls belong to the thread that made it.
class DialogSystem {
public:
    virtual ~DialogSystem();
    DialogSystem(const DialogSystem&) = delete;
    DialogSystem& operator=(const DialogSystem&) = delete;

    // A modeless dialog, initialised (OnInit has run) but not yet shown.
    // Null when the description does not check out.
    [[nodiscard]] std::unique_ptr<Dialog> Create(const DialogDescription& description,
                                                 DialogController& controller, Dialog* owner = nullptr);
    // Creates, shows and runs the dialog until it ends; its result, or
    // kDialogFailed when it could not be created. A dialog ended in OnInit is
    // never shown. A quit signal (platform/base/QuitSignal.h) ends it with
    // IDCANCEL, and after one it is never shown; so too the property sheet,
    // the pop-up menu (nothing chosen) and the message box (its safe answer).
    std::int32_t RunModal(const DialogDescription& description, DialogController& controller,
                          Dialog* owner = nullptr);

    // Runs a property sheet until it closes; IDOK or IDCANCEL, or
    // kDialogFailed when it or its first page could not be made.
    std::int32_t RunPropertySheet(const PropertySheetDescription& description, Dialog* owner = nullptr);

    // A pop-up menu at a screen position: the chosen item's id, or 0 when
    // the menu was left without a choice. Items with id 0 are separators.
    virtual std::int32_t PopupMenu(const Dialog* owner, const std::vector<MenuItem>& items, std::int32_t x,
                                   std::int32_t y) = 0;

    // Sees every button press in the program's dialogs (WM_LBUTTONDOWN and
    // the like), before the dialog handles it.
    using InputHook = std::function<void(std::uint32_t message)>;
    void SetInputHook(InputHook hook) { inputHook_ = std::move(hook); }
    void ReportInput(std::uint32_t message) const {
        if (inputHook_) {
            inputHook_(message);
        }
    }
    // Hears every loss of the activation by one of the program's dialogs: to
    // another of them, or to another program.
    using ActivationHook = std::function<void(bool toAnotherOfOurs)>;
    void SetActivationHook(ActivationHook hook) { activationHook_ = std::move(hook); }
    void ReportDeactivation(bool toAnotherOfOurs) const {
        if (activationHook_) {
            activationHook_(toAnotherOfOurs);
        }
    }

    virtual std::int32_t MessageBox(const Dialog* owner, std::string_view text, std::string_view caption,
                                    MessageBoxButtons buttons, MessageBoxIcon icon) = 0;
    virtual void Beep(MessageBoxIcon kind) = 0;
    // The folder browser (file-system folders only; new ones may be made in
    // it). The title is Windows-1252; the answer is the chosen folder as the
    // file system names it (UTF-8), or nothing when it was cancelled.
    virtual std::optional<std::string> BrowseForFolder(const Dialog* owner, std::string_view title,
                                                       std::string_view initialFolder) = 0;

    // One turn of the modeless loop: waits up to `wait` for something to
    // happen, then handles input, timers and posted messages. False once a
    // quit was posted.
    virtual bool Pump(std::chrono::milliseconds wait) = 0;
    void PostQuit(std::int32_t exitCode);
    bool QuitPosted() const { return quitPosted_; }
    std::int32_t QuitCode() const { return quitCode_; }

    // The size a static text control `width` pixels wide needs to show the
    // text (Windows-1252) whole, wrapped at its width, in the face the backend
    // draws it with at `fontSize` pixels (0: the backend's own), its margins
    // included. Nothing from a backend that draws no text.
    virtual std::optional<TextSize> MeasureStaticText(std::string_view text, std::int32_t width,
                                                      std::int32_t fontSize) const;

    virtual bool IsHeadless() const = 0;
    virtual std::string_view Name() const = 0;
    // The screen that centring uses.
    virtual Rect Screen() const = 0;

    // Backends only: the waker given to every dialog's post queue.
    virtual PostQueue::Waker MakeWaker() const { return {}; }
    void Forget(DialogBackendKey, Dialog* dialog);

protected:
    DialogSystem() = default;
    static DialogBackendKey Key() { return DialogBackendKey(); }

    virtual std::unique_ptr<DialogView> MakeView(Dialog& dialog) = 0;
    // Runs until the dialog has ended (or a quit was posted, or a quit signal came).
    virtual void RunModalLoop(Dialog& dialog) = 0;

    // The dialogs alive now, oldest first.
    const std::vector<Dialog*>& Live() const { return live_; }
    bool IsLive(const Dialog* dialog) const;
    // Dispatches the waiting posted messages of every live dialog.
    std::size_t DispatchAllPosted();

private:
    class SheetRun;

    std::vector<Dialog*> live_;
    InputHook inputHook_;
    ActivationHook activationHook_;
    bool quitPosted_ = false;
    std::int32_t quitCode_ = 0;
};

}  // namespace platform
