/*
 * Turns a constant table of control rows into a dialog description, then fills the created dialog
 * from the same rows. Texts and help are looked up by number through the caller's function, so
 * they are applied after creation.
 */
#include "launcher/DialogTemplate.h"

#include "launcher/HelpWindow.h"
#include "platform/dialog/Dialog.h"

namespace launcher {

platform::DialogDescription Describe(const DialogTemplate& layout, std::string caption) {
    platform::DialogDescription description;
    description.templateId = layout.templateId;
    description.caption = std::move(caption);
    description.width = layout.width;
    description.height = layout.height;
    description.style = platform::DialogStyle::Centre;
    description.controls.reserve(layout.rows.size());
    for (const ControlRow& row : layout.rows) {
        // The text stays empty here and the row order is kept.
        description.controls.push_back({row.id, row.kind, row.rect, {}, row.style});
    }
    return description;
}

void SetTemplateTexts(platform::Dialog& dialog, const DialogTemplate& layout, const TextOf& text) {
    if (layout.captionText != 0) {
        dialog.SetCaption(text(layout.captionText));
    }
    for (const ControlRow& row : layout.rows) {
        // A 0 leaves the control's present text alone, as with edit fields that have only help.
        if (row.text != 0) {
            dialog.SetText(row.id, text(row.text));
        }
    }
}

void RegisterTemplateHelp(const platform::Dialog& dialog, const DialogTemplate& layout, const TextOf& text) {
    for (const ControlRow& row : layout.rows) {
        if (row.help != 0) {
            AddHelpText(dialog, row.id, text(row.help));
        }
    }
}

}  // namespace launcher
