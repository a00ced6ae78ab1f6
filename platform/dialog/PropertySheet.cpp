/*
 * Runs a tabbed modal dialog and returns the code it ended with. RunPropertySheet creates the
 * sheet window with a SheetRun as its controller, shows it and runs the modal loop, while the tabs
 * call back into SheetRun to create and swap pages. Each page is a child dialog with its own
 * controller, kept in a slot with the same index as its description. On the way out the order
 * matters: pages hear the reset, the result is read, the pages go, and the sheet window goes last.
 */
#include "platform/dialog/PropertySheet.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/base/QuitSignal.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogController.h"
#include "platform/dialog/DialogSystem.h"

namespace platform {

// The sheet window's own procedure: the tabs switch pages, OK and Cancel end
// the sheet after every made page heard PSN_RESET.
class DialogSystem::SheetRun final : public DialogController {
public:
    SheetRun(DialogSystem& system, const PropertySheetDescription& description)
        : system_(system), description_(description), pages_(description.pages.size()) {}

    // Sizes the sheet to the widest and the tallest page, which may be different pages, and lays
    // the buttons out from the right edge. For one page of 300 x 200 the page top is 7 + 24 = 31
    // and the buttons' top 31 + 200 + 7 = 238, so the sheet is 314 x 271, with Cancel at x 221 and
    // OK at x 128.
    DialogDescription SheetDescription() const {
        std::int32_t width = 0;
        std::int32_t height = 0;
        for (const PropertySheetPage& page : description_.pages) {
            width = std::max(width, page.description.width);
            height = std::max(height, page.description.height);
        }
        const std::int32_t pageTop = kSheetMargin + kSheetTabsHeight;
        const std::int32_t buttonsTop = pageTop + height + kSheetMargin;
        DialogDescription sheet;
        sheet.templateId = description_.templateId;
        sheet.caption = description_.caption;
        sheet.width = width + 2 * kSheetMargin;
        sheet.height = buttonsTop + kSheetButtonHeight + kSheetMargin;
        sheet.style = DialogStyle::Centre;
        const std::int32_t cancelX = sheet.width - kSheetMargin - kSheetButtonWidth;
        const std::int32_t okX = cancelX - kSheetMargin - kSheetButtonWidth;
        sheet.controls = {
            {IDOK,
             ControlKind::DefaultButton,
             {okX, buttonsTop, kSheetButtonWidth, kSheetButtonHeight},
             "OK",
             ControlStyle::None},
            {IDCANCEL,
             ControlKind::Button,
             {cancelX, buttonsTop, kSheetButtonWidth, kSheetButtonHeight},
             "Cancel",
             ControlStyle::None},
            {kSheetTabsId,
             ControlKind::TabStrip,
             {kSheetMargin, kSheetMargin, width, kSheetTabsHeight},
             {},
             ControlStyle::None},
        };
        return sheet;
    }

    bool Failed() const { return failed_; }

    // The tabs must exist before ShowPage selects one. If the first page cannot be made the sheet
    // ends itself, and failed_ makes RunPropertySheet report kDialogFailed.
    void OnInit(Dialog& sheet) override {
        for (const PropertySheetPage& page : description_.pages) {
            sheet.AddTab(kSheetTabsId, page.title);
        }
        if (!ShowPage(sheet, 0)) {
            failed_ = true;
            sheet.End(kDialogFailed);
        }
    }

    // The frame comes first, so by returning true for IDOK or IDCANCEL it keeps the sheet open.
    bool OnCommand(Dialog& sheet, std::int32_t controlId, std::uint32_t code) override {
        if (description_.frame != nullptr && description_.frame->OnCommand(sheet, controlId, code)) {
            return true;
        }
        if (controlId == IDOK || controlId == IDCANCEL) {
            Close(sheet, controlId);
            return true;
        }
        return false;
    }

    // A tab change is taken here before the frame is asked, so the frame hears of the other
    // notifications but not of this one.
    bool OnNotify(Dialog& sheet, const DialogNotification& notification) override {
        if (notification.controlId == kSheetTabsId && notification.code == TCN_SELCHANGE) {
            ShowPage(sheet, notification.item);
            return true;
        }
        return description_.frame != nullptr && description_.frame->OnNotify(sheet, notification);
    }

    bool OnPostedMessage(Dialog& sheet, const PostedMessage& message) override {
        return description_.frame != nullptr && description_.frame->OnPostedMessage(sheet, message);
    }

    bool OnClose(Dialog& sheet) override {
        return description_.frame != nullptr && description_.frame->OnClose(sheet);
    }

    void OnTimer(Dialog& sheet, std::uint32_t timerId) override {
        if (description_.frame != nullptr) {
            description_.frame->OnTimer(sheet, timerId);
        }
    }

    // Pages go before the sheet: they belong to it.
    void DropPages() {
        for (auto& page : pages_) {
            page.reset();
        }
    }

private:
    // Makes the page on first use, then swaps it in. The old page is hidden after the new one
    // exists, so a bad index, a null controller or a failed Create returns false with the old page
    // still showing.
    bool ShowPage(Dialog& sheet, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= pages_.size()) {
            return false;
        }
        const auto slot = static_cast<std::size_t>(index);
        if (!pages_[slot]) {
            const PropertySheetPage& page = description_.pages[slot];
            if (page.controller == nullptr) {
                return false;
            }
            DialogDescription child = page.description;
            child.style = child.style | DialogStyle::Child;
            // A page has a fixed place below the tabs, so centring is cleared even if its own
            // description asks for it.
            child.style = static_cast<DialogStyle>(static_cast<std::uint32_t>(child.style) &
                                                   ~static_cast<std::uint32_t>(DialogStyle::Centre));
            child.x = kSheetMargin;
            child.y = kSheetMargin + kSheetTabsHeight;
            pages_[slot] = system_.Create(child, *page.controller, &sheet);
            if (!pages_[slot]) {
                return false;
            }
        }
        // Nothing is hidden for the first page, when current_ is -1, nor when the current tab is
        // chosen again.
        if (current_ >= 0 && current_ != index && pages_[static_cast<std::size_t>(current_)]) {
            pages_[static_cast<std::size_t>(current_)]->ShowDialog(false);
        }
        current_ = index;
        sheet.SelectTab(kSheetTabsId, index);
        pages_[slot]->ShowDialog(true);
        return true;
    }

public:
    // Sends the reset for OK as well as Cancel and skips slots whose page was never made. Public
    // because RunPropertySheet also closes a sheet that its loop left open.
    void Close(Dialog& sheet, std::int32_t result) {
        DialogNotification reset;
        reset.code = PSN_RESET;
        for (auto& page : pages_) {
            if (page) {
                page->DispatchNotify(Key(), reset);
            }
        }
        sheet.End(result);
    }

private:
    DialogSystem& system_;
    // A reference, so the description must outlive the run.
    const PropertySheetDescription& description_;
    // One slot per page, null until its tab is chosen; the constructor sets the size, and ShowPage
    // checks indexes against it.
    std::vector<std::unique_ptr<Dialog>> pages_;
    std::int32_t current_ = -1;
    bool failed_ = false;
};

std::int32_t DialogSystem::RunPropertySheet(const PropertySheetDescription& description, Dialog* owner) {
    if (description.pages.empty()) {
        return kDialogFailed;
    }
    SheetRun run(*this, description);
    // The run is declared before the sheet, so the controller is still there when the dialog is
    // destroyed.
    std::unique_ptr<Dialog> sheet = Create(run.SheetDescription(), run, owner);
    if (!sheet) {
        return kDialogFailed;
    }
    sheet->SetModal(Key());
    // A sheet that has already ended, or a quit already signalled, must not enter the loop.
    if (!sheet->Ended() && !QuitSignalled()) {
        sheet->ShowDialog(true);
        RunModalLoop(*sheet);
    }
    if (!sheet->Ended()) {
        run.Close(*sheet, IDCANCEL);  // a posted quit or a quit signal, which stays
    }
    const std::int32_t result = run.Failed() ? kDialogFailed : sheet->Result();
    // Needed before the return: the run is destroyed after the sheet, so pages left in it would
    // outlive the window they belong to.
    run.DropPages();
    return result;
}

}  // namespace platform
