/*
 * Gives the launcher's dialogs their common behaviour, between the modal dialog system and the
 * derived classes. Run passes this object as the controller, so commands and posted messages come
 * back here while the dialog is up. Labels and help share one lookup by text identifier, which
 * goes through the app.
 */
#include "launcher/LauncherDialog.h"

#include "launcher/HelpWindow.h"
#include "launcher/LauncherApp.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/DialogSystem.h"

namespace launcher {

std::int32_t LauncherDialog::Run(platform::Dialog* owner, std::string caption) {
    return app_.dialogs().RunModal(Describe(layout_, std::move(caption)), *this, owner);
}

bool LauncherDialog::OnCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) {
    if (app_.hyperlinks().OnCommand(dialog, controlId, code)) {
        return true;
    }
    return OnDialogCommand(dialog, controlId, code);
}

bool LauncherDialog::OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) {
    return OnHelpRequest(dialog, message);
}

void LauncherDialog::ApplyTemplateTexts(platform::Dialog& dialog) {
    SetTemplateTexts(dialog, layout_, [this](std::int32_t id) { return Text(id); });
}

void LauncherDialog::RegisterHelp(const platform::Dialog& dialog) {
    RegisterTemplateHelp(dialog, layout_, [this](std::int32_t id) { return Text(id); });
}

// Help texts and links go before End, while the dialog they are tied to is still running; ending
// it any other way skips both removals.
void LauncherDialog::CloseDialog(platform::Dialog& dialog, std::int32_t result) {
    RemoveHelpTexts(dialog);
    app_.hyperlinks().RemoveHyperlinks(dialog);
    dialog.End(result);
}

std::string LauncherDialog::Text(std::int32_t id) const {
    return app_.Text(id);
}

}  // namespace launcher
