#pragma once

#include <cstdint>
#include <string>

#include "launcher/DialogTemplate.h"
#include "platform/dialog/DialogController.h"

namespace platform {
class Dialog;
}

namespace launcher {

class LauncherApp;

// Posted to the log-on dialog when the language changed (WM_APP).
inline constexpr std::uint32_t WM_APP = 0x8000;

// What every launcher dialog does alike: texts and help from its template,
// help requests, links, and removing its help texts and links when it closes.
class LauncherDialog : public platform::DialogController {
public:
    // Runs the dialog modally; its result, or platform::kDialogFailed.
    std::int32_t Run(platform::Dialog* owner, std::string caption = {});

    bool OnCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) final;
    bool OnPostedMessage(platform::Dialog& dialog, const platform::PostedMessage& message) override;

protected:
    LauncherDialog(LauncherApp& app, const DialogTemplate& layout) : app_(app), layout_(layout) {}

    // A command that is not a link click.
    virtual bool OnDialogCommand(platform::Dialog& dialog, std::int32_t controlId, std::uint32_t code) = 0;

    // The template's language texts and help texts.
    void ApplyTemplateTexts(platform::Dialog& dialog);
    void RegisterHelp(const platform::Dialog& dialog);
    // Removes the dialog's help texts and links and ends it.
    void CloseDialog(platform::Dialog& dialog, std::int32_t result = 0);
    std::string Text(std::int32_t id) const;

    LauncherApp& app_;
    const DialogTemplate& layout_;
};

}  // namespace launcher
