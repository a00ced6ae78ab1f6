/*
 * Checks a dialog description against fixed limits and names the first fault found. Checks of the
 * dialog as a whole come first, then each control in order, so a description with several faults
 * reports just the earliest. A fault in a control carries that control's position in the list, and
 * a fault of the dialog itself carries -1. The description is only read, never corrected.
 */
#include "platform/dialog/DialogDescription.h"

namespace platform {
namespace {

// Both ends count as inside the range.
bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// The position may be negative but the size may not: a width of 0 passes and -1 fails. The
// dialog's own size plays no part, so a control may lie partly or wholly outside it.
bool RectFits(const Rect& rect) {
    return InRange(rect.x, -kMaxDialogExtent, kMaxDialogExtent) &&
           InRange(rect.y, -kMaxDialogExtent, kMaxDialogExtent) && InRange(rect.width, 0, kMaxDialogExtent) &&
           InRange(rect.height, 0, kMaxDialogExtent);
}

// Limits the number of entries, the items in each entry and the length of each text. A text of
// exactly kMaxTextLength passes. The caller learns only that the menu bar failed, not which entry
// or item.
bool MenuBarFits(const std::vector<MenuBarEntry>& menuBar) {
    if (menuBar.size() > kMaxMenuBarEntries) {
        return false;
    }
    for (const MenuBarEntry& entry : menuBar) {
        if (entry.caption.size() > kMaxTextLength || entry.items.size() > kMaxMenuItems) {
            return false;
        }
        for (const MenuItem& item : entry.items) {
            if (item.text.size() > kMaxTextLength) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

DescriptionCheck CheckDescription(const DialogDescription& description) {
    if (!InRange(description.width, 1, kMaxDialogExtent) ||
        !InRange(description.height, 1, kMaxDialogExtent) ||
        !InRange(description.x, -kMaxDialogExtent, kMaxDialogExtent) ||
        !InRange(description.y, -kMaxDialogExtent, kMaxDialogExtent)) {
        return {DescriptionError::BadSize, -1};
    }
    // 0 skips the range check because it stands for the backend's own font size.
    if (description.fontSize != 0 && !InRange(description.fontSize, kMinFontSize, kMaxFontSize)) {
        return {DescriptionError::BadSize, -1};
    }
    // Masking out the known bits leaves the unknown ones, so a single unknown bit refuses the
    // whole description.
    if ((static_cast<std::uint32_t>(description.style) & ~kKnownDialogStyles) != 0) {
        return {DescriptionError::UnknownStyle, -1};
    }
    if (description.caption.size() > kMaxTextLength) {
        return {DescriptionError::TextTooLong, -1};
    }
    if (!InRange(description.minWidth, 0, kMaxDialogExtent) ||
        !InRange(description.minHeight, 0, kMaxDialogExtent)) {
        return {DescriptionError::BadMinimumSize, -1};
    }
    if (!MenuBarFits(description.menuBar)) {
        return {DescriptionError::BadMenu, -1};
    }
    // Checked before the loop, which bounds its work and the index it reports.
    if (description.controls.size() > kMaxControls) {
        return {DescriptionError::TooManyControls, -1};
    }
    for (std::size_t i = 0; i < description.controls.size(); ++i) {
        const ControlDescription& control = description.controls[i];
        const auto index = static_cast<std::int32_t>(i);
        // Kinds are numbered from 0, so the count itself is the first value refused.
        if (static_cast<std::uint8_t>(control.kind) >= kControlKindCount) {
            return {DescriptionError::UnknownKind, index};
        }
        if ((static_cast<std::uint32_t>(control.style) & ~kKnownControlStyles) != 0) {
            return {DescriptionError::UnknownStyle, index};
        }
        if (!RectFits(control.rect)) {
            return {DescriptionError::BadRect, index};
        }
        if (control.text.size() > kMaxTextLength) {
            return {DescriptionError::TextTooLong, index};
        }
    }
    return {};
}

// The switch has no default; the "?" after it answers for a value outside the listed errors.
std::string_view DescriptionErrorName(DescriptionError error) {
    switch (error) {
        case DescriptionError::None:
            return "none";
        case DescriptionError::BadSize:
            return "bad dialog size or position";
        case DescriptionError::TooManyControls:
            return "too many controls";
        case DescriptionError::UnknownKind:
            return "unknown control kind";
        case DescriptionError::UnknownStyle:
            return "unknown style bits";
        case DescriptionError::BadRect:
            return "control rectangle out of range";
        case DescriptionError::TextTooLong:
            return "text too long";
        case DescriptionError::BadMenu:
            return "menu bar too big";
        case DescriptionError::BadMinimumSize:
            return "minimum size out of range";
    }
    return "?";
}

}  // namespace platform
