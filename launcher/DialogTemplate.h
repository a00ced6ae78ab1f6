#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/dialog/DialogDescription.h"
#include "platform/dialog/DialogTypes.h"

namespace platform {
class Dialog;
}

namespace launcher {

// One control of a launcher dialog: what the template makes, and which
// language texts give its text and its help (0: none).
struct ControlRow {
    std::int32_t id = 0;
    platform::ControlKind kind = platform::ControlKind::StaticText;
    platform::Rect rect;
    platform::ControlStyle style = platform::ControlStyle::None;
    std::int32_t text = 0;
    std::int32_t help = 0;
};

// A launcher dialog template: its rows and the caption's text (0: none).
struct DialogTemplate {
    std::int32_t templateId = 0;
    std::int32_t captionText = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::span<const ControlRow> rows;
};

using TextOf = std::function<std::string(std::int32_t id)>;

// The description to create it from; the template's own texts are placeholders.
platform::DialogDescription Describe(const DialogTemplate& layout, std::string caption = {});
// Sets the caption and every control text the rows name.
void SetTemplateTexts(platform::Dialog& dialog, const DialogTemplate& layout, const TextOf& text);
// Registers the help text of every row that has one.
void RegisterTemplateHelp(const platform::Dialog& dialog, const DialogTemplate& layout, const TextOf& text);

}  // namespace launcher
