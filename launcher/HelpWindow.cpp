/*
 * Keeps help texts for the controls of dialogs and shows one of them in a popup near the requested
 * point. Callers register the texts, a WM_HELP message looks one up by dialog and control, and the
 * text is measured before the surface shows it. A button press, a switch to another program or
 * closing the popup hides it again. The free functions pass their work on to one shared
 * HelpWindow, which must first be made with CreateHelpWindow; until then requests do nothing.
 */
#include "launcher/HelpWindow.h"

#include <algorithm>
#include <utility>

#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"

namespace launcher {
namespace {

std::unique_ptr<HelpWindow> theHelpWindow;

}  // namespace

platform::PostedMessage MakeHelpRequest(std::int32_t controlId, std::int32_t x, std::int32_t y) {
    return platform::MakeHelpMessage(controlId, x, y);
}

HelpWindow::HelpWindow(std::unique_ptr<HelpSurface> surface, TextMeasure measure)
    : surface_(std::move(surface)), measure_(std::move(measure)) {}

void HelpWindow::AddHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::string_view text) {
    // The dialog is kept by its serial, so no entry points to a dialog. A second text for the same
    // control is added behind the first, and ShowHelpText finds the first.
    entries_.push_back({dialog.Serial(), controlId, std::string(text)});
}

void HelpWindow::RemoveHelpTexts(const platform::Dialog& dialog) {
    const std::uint32_t serial = dialog.Serial();
    std::erase_if(entries_, [serial](const Entry& entry) { return entry.dialog == serial; });
}

bool HelpWindow::OnHelpRequest(const platform::Dialog& dialog, const platform::PostedMessage& message) {
    if (message.message != WM_HELP) {
        return false;
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::UnpackScreenPoint(message.lParam, x, y);
    // Going through 32 unsigned bits brings a negative id back: a low half of 0xFFFFFFFF becomes
    // -1.
    ShowHelpText(dialog, static_cast<std::int32_t>(static_cast<std::uint32_t>(message.wParam)), x, y);
    // Handled even when the control has no text; a popup already on show then stays as it is.
    return true;
}

void HelpWindow::ShowHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::int32_t x,
                              std::int32_t y) {
    const std::uint32_t serial = dialog.Serial();
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return e.dialog == serial && e.control == controlId;
    });
    if (entry == entries_.end()) {
        return;
    }
    currentText_ = entry->text;
    const TextExtent extent = measure_(currentText_, kWrapWidth);
    bounds_ = {x + kOffsetX, y, extent.width + kFrame, extent.height + kFrame};
    shown_ = true;
    if (surface_) {
        surface_->Show(bounds_, currentText_);
    }
}

void HelpWindow::HideHelpWindow() {
    if (!shown_) {
        return;
    }
    // Cleared before Hide, so a deactivation reported while hiding returns at the test above
    // instead of hiding again.
    shown_ = false;
    if (surface_) {
        surface_->Hide();
    }
}

void HelpWindow::HelpMouseHookProc(std::uint32_t message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            HideHelpWindow();
            break;
        default:
            break;
    }
}

void HelpWindow::OnDeactivated(bool launcherWindowActivated) {
    if (!launcherWindowActivated) {
        HideHelpWindow();
    }
}

void CreateHelpWindow(platform::DialogSystem& system) {
    // The surface and the measuring function below both keep a reference to system, so it must
    // outlive the help window, or DestroyHelpWindow must come first.
    auto surface = std::make_unique<DialogHelpSurface>(
        system, [] { HideHelpWindow(); },
        [](bool toAnotherOfOurs) {
            if (theHelpWindow) {
                theHelpWindow->OnDeactivated(toAnotherOfOurs);
            }
        });
    // Measured in the face the popup draws with, so the popup holds its text
    // whole; a backend that draws no text keeps the popup font's metrics.
    auto measure = [&system](std::string_view text, std::int32_t wrapWidth) {
        if (const std::optional<platform::TextSize> size =
                system.MeasureStaticText(text, wrapWidth, DialogHelpSurface::kFontSize)) {
            return TextExtent{size->width, size->height};
        }
        return HelpFontMetrics::Measure(text, wrapWidth);
    };
    CreateHelpWindow(std::move(surface), std::move(measure));
    // Every button press in the launcher's windows passes the hook, and a
    // switch to another program hides the popup too.
    system.SetInputHook([](std::uint32_t message) {
        // DestroyHelpWindow does not take the hooks back, so they look the window up at each call
        // and do nothing once it is gone.
        if (theHelpWindow) {
            theHelpWindow->HelpMouseHookProc(message);
        }
    });
    system.SetActivationHook([](bool toAnotherOfOurs) {
        if (theHelpWindow) {
            theHelpWindow->OnDeactivated(toAnotherOfOurs);
        }
    });
}

void CreateHelpWindow(std::unique_ptr<HelpSurface> surface, TextMeasure measure) {
    // Replaces an earlier help window along with the texts registered in it.
    theHelpWindow = std::make_unique<HelpWindow>(std::move(surface), std::move(measure));
}

void DestroyHelpWindow() {
    theHelpWindow.reset();
}

HelpWindow* TheHelpWindow() {
    // The pointer is good until the next CreateHelpWindow or DestroyHelpWindow, and null while
    // there is no help window.
    return theHelpWindow.get();
}

void AddHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::string_view text) {
    if (theHelpWindow) {
        theHelpWindow->AddHelpText(dialog, controlId, text);
    }
}

void RemoveHelpTexts(const platform::Dialog& dialog) {
    if (theHelpWindow) {
        theHelpWindow->RemoveHelpTexts(dialog);
    }
}

bool OnHelpRequest(const platform::Dialog& dialog, const platform::PostedMessage& message) {
    // Without a help window the answer is false, so the message counts as not handled.
    return theHelpWindow && theHelpWindow->OnHelpRequest(dialog, message);
}

void ShowHelpText(const platform::Dialog& dialog, std::int32_t controlId, std::int32_t x, std::int32_t y) {
    if (theHelpWindow) {
        theHelpWindow->ShowHelpText(dialog, controlId, x, y);
    }
}

void HideHelpWindow() {
    if (theHelpWindow) {
        theHelpWindow->HideHelpWindow();
    }
}

}  // namespace launcher
