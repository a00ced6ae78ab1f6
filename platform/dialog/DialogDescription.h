#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog/DialogTypes.h"

namespace platform {

// One control of a dialog. Texts are Windows-1252 bytes.
struct ControlDescription {
    std::int32_t id = 0;
    ControlKind kind = ControlKind::StaticText;
    Rect rect;
    std::string text;
    ControlStyle style = ControlStyle::None;
};

// A dialog as its template describes it: client size and controls in pixels.
// Ids need not be unique (statics often share -1); lookups find the first.
struct DialogDescription {
    std::int32_t templateId = 0;  // for records and log lines only
    std::string caption;
    std::int32_t x = 0;  // screen position until centred
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    DialogStyle style = DialogStyle::None;
    std::vector<ControlDescription> controls;
    // Above the client area, which keeps width x height.
    std::vector<MenuBarEntry> menuBar;
    // The smallest client size of a resizable dialog; a smaller one is grown
    // to it when made, and a person cannot drag it below.
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    // The dialog's font size in pixels (its template's font), 0 for the
    // backend's own; the controls' rectangles were laid out for it.
    std::int32_t fontSize = 0;
    // The client area's colour; none: the backend's own.
    std::optional<Colour> background;
};

inline constexpr std::int32_t kMinFontSize = 6;
inline constexpr std::int32_t kMaxFontSize = 72;

enum class DescriptionError : std::uint8_t {
    None,
    BadSize,
    TooManyControls,
    UnknownKind,
    UnknownStyle,
    BadRect,
    TextTooLong,
    BadMenu,
    BadMinimumSize,
};

struct DescriptionCheck {
    DescriptionError error = DescriptionError::None;
    std::int32_t controlIndex = -1;  // the offending control, -1 for the dialog itself
    explicit operator bool() const { return error == DescriptionError::None; }
};

inline constexpr std::int32_t kMaxDialogExtent = 16384;
inline constexpr std::size_t kMaxControls = 1024;

// Checks sizes, kinds, styles and text lengths before any window is made.
DescriptionCheck CheckDescription(const DialogDescription& description);
std::string_view DescriptionErrorName(DescriptionError error);

}  // namespace platform
