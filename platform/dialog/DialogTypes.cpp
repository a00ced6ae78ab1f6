/*
 * Gives the names of control kinds, message box parts and results, packs the screen point of a
 * help request, checks pictures and builds a canvas's drawing steps. The functions share no state
 * and can be called in any order. The message box answers build on each other: IsAnswerOf searches
 * the set ButtonsOf returns, and SafeAnswerOf makes its own choice only where EscapeAnswerOf gives
 * 0.
 */
#include "platform/dialog/DialogTypes.h"

#include <utility>

namespace platform {

std::string_view ControlKindName(ControlKind kind) {
    // Indexed by the enum's number, so the order must follow ControlKind; a new kind needs its
    // name at the end and a higher kControlKindCount.
    static constexpr std::string_view kNames[kControlKindCount] = {
        "static text",  "edit",    "button", "default button", "check box", "radio",     "group box",
        "progress bar", "picture", "canvas", "list view",      "combo box", "tab strip", "list box",
    };
    const auto index = static_cast<std::uint8_t>(kind);
    // A number cast from outside the enum gives "?" instead of reading past the table.
    return index < kControlKindCount ? kNames[index] : "?";
}

std::int64_t PackScreenPoint(std::int32_t x, std::int32_t y) {
    // The step through uint32_t keeps a negative x from spreading its sign over y's half: x = -1,
    // y = 2 packs to 0x00000002FFFFFFFF.
    const std::uint64_t packed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) |
                                 (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32);
    return static_cast<std::int64_t>(packed);
}

void UnpackScreenPoint(std::int64_t packed, std::int32_t& x, std::int32_t& y) {
    const auto bits = static_cast<std::uint64_t>(packed);
    // Narrowing to 32 signed bits brings the sign back: 0xFFFFFFFF becomes -1 again.
    x = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    y = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
}

PostedMessage MakeHelpMessage(std::int32_t controlId, std::int32_t x, std::int32_t y) {
    // An id of -1 travels as 0xFFFFFFFF in the 64-bit wParam, so a reader must narrow it to 32
    // bits before comparing.
    return PostedMessage{WM_HELP, static_cast<std::uint32_t>(controlId), PackScreenPoint(x, y), {}};
}

bool Picture::IsValid() const {
    // Must come before the size is computed: it keeps negative values out of the size_t casts and
    // the product at or below 1024 * 1024 * 3.
    if (width <= 0 || height <= 0 || width > kMaxPictureExtent || height > kMaxPictureExtent) {
        return false;
    }
    // Rows carry no padding: a 2 x 2 picture needs exactly 12 bytes.
    return rgb.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

DrawOp DrawOp::Text(std::int32_t x, std::int32_t y, std::string text) {
    DrawOp op;
    op.kind = DrawKind::Text;
    // The other two points stay at (0, 0), so equal texts at equal places compare equal.
    op.points[0] = {x, y};
    op.text = std::move(text);
    return op;
}

DrawOp DrawOp::Triangle(DrawPoint a, DrawPoint b, DrawPoint c) {
    DrawOp op;
    op.kind = DrawKind::FilledTriangle;
    op.points[0] = a;
    op.points[1] = b;
    op.points[2] = c;
    return op;
}

std::string_view MessageBoxIconName(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::None:
            return "none";
        case MessageBoxIcon::Information:
            return "information";
        case MessageBoxIcon::Warning:
            return "warning";
        case MessageBoxIcon::Error:
            return "error";
        case MessageBoxIcon::Question:
            return "question";
    }
    return "?";
}

std::string_view MessageBoxButtonsName(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return "OK";
        case MessageBoxButtons::OkCancel:
            return "OK/Cancel";
        case MessageBoxButtons::YesNo:
            return "Yes/No";
        case MessageBoxButtons::RetryCancel:
            return "Retry/Cancel";
        case MessageBoxButtons::AbortRetryIgnore:
            return "Abort/Retry/Ignore";
    }
    return "?";
}

ButtonSet ButtonsOf(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return {{IDOK}, 1};
        case MessageBoxButtons::OkCancel:
            return {{IDOK, IDCANCEL}, 2};
        case MessageBoxButtons::YesNo:
            return {{IDYES, IDNO}, 2};
        case MessageBoxButtons::RetryCancel:
            return {{IDRETRY, IDCANCEL}, 2};
        case MessageBoxButtons::AbortRetryIgnore:
            return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    }
    // A value outside the enum counts as a plain OK box, so the set is never empty.
    return {{IDOK}, 1};
}

bool IsAnswerOf(MessageBoxButtons buttons, std::int32_t answer) {
    const ButtonSet set = ButtonsOf(buttons);
    // Stops at count, not at the array's end: the unused slots hold 0, which would otherwise pass
    // as an answer.
    for (std::uint8_t i = 0; i < set.count; ++i) {
        if (set.ids[i] == answer) {
            return true;
        }
    }
    return false;
}

std::int32_t EscapeAnswerOf(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::Ok:
            return IDOK;
        case MessageBoxButtons::OkCancel:
        case MessageBoxButtons::RetryCancel:
            return IDCANCEL;
        case MessageBoxButtons::YesNo:
        case MessageBoxButtons::AbortRetryIgnore:
            return 0;
    }
    return 0;
}

std::int32_t SafeAnswerOf(MessageBoxButtons buttons) {
    if (const std::int32_t escape = EscapeAnswerOf(buttons); escape != 0) {
        return escape;
    }
    // Of the enum's values only YesNo and AbortRetryIgnore get here, as Esc answers the others.
    return buttons == MessageBoxButtons::YesNo ? IDNO : IDABORT;
}

std::string_view ResultName(std::int32_t result) {
    switch (result) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "Abort";
        case IDRETRY:
            return "Retry";
        case IDIGNORE:
            return "Ignore";
        case IDYES:
            return "Yes";
        case IDNO:
            return "No";
        // Also reached by 0 and by kDialogFailed.
        default:
            return "?";
    }
}

}  // namespace platform
