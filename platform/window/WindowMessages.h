#pragma once

// The window layer's messages. Window events reach the client as the
// Windows-style messages its window procedures were written against, with the
// same message numbers and virtual-key codes, so their tables keep working.
// Only what the client reads is declared here.

#include <cstdint>

namespace platform {

using WPARAM = std::uint32_t;
using LPARAM = std::int32_t;

struct WindowMessage {
    std::uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Message numbers.
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr std::uint32_t WM_XBUTTONDOWN = 0x020B;
inline constexpr std::uint32_t WM_XBUTTONUP = 0x020C;

// WM_ACTIVATE: the low word of wParam.
inline constexpr std::uint32_t WA_INACTIVE = 0;
inline constexpr std::uint32_t WA_ACTIVE = 1;
inline constexpr std::uint32_t WA_CLICKACTIVE = 2;

// Button flags in the wParam of mouse messages.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;
inline constexpr std::uint32_t MK_XBUTTON1 = 0x0020;

// One wheel notch in the high word of WM_MOUSEWHEEL's wParam.
inline constexpr std::int32_t WHEEL_DELTA = 120;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes.
inline constexpr std::int32_t VK_LBUTTON = 0x01;
inline constexpr std::int32_t VK_RBUTTON = 0x02;
inline constexpr std::int32_t VK_MBUTTON = 0x04;
inline constexpr std::int32_t VK_BACK = 0x08;
inline constexpr std::int32_t VK_TAB = 0x09;
inline constexpr std::int32_t VK_RETURN = 0x0D;
inline constexpr std::int32_t VK_SHIFT = 0x10;
inline constexpr std::int32_t VK_CONTROL = 0x11;
inline constexpr std::int32_t VK_MENU = 0x12;
inline constexpr std::int32_t VK_ESCAPE = 0x1B;
inline constexpr std::int32_t VK_SPACE = 0x20;
inline constexpr std::int32_t VK_PRIOR = 0x21;
inline constexpr std::int32_t VK_NEXT = 0x22;
inline constexpr std::int32_t VK_END = 0x23;
inline constexpr std::int32_t VK_HOME = 0x24;
inline constexpr std::int32_t VK_LEFT = 0x25;
inline constexpr std::int32_t VK_UP = 0x26;
inline constexpr std::int32_t VK_RIGHT = 0x27;
inline constexpr std::int32_t VK_DOWN = 0x28;
inline constexpr std::int32_t VK_INSERT = 0x2D;
inline constexpr std::int32_t VK_DELETE = 0x2E;
inline constexpr std::int32_t VK_F1 = 0x70;
inline constexpr std::int32_t VK_LSHIFT = 0xA0;
inline constexpr std::int32_t VK_RSHIFT = 0xA1;
inline constexpr std::int32_t VK_LCONTROL = 0xA2;
inline constexpr std::int32_t VK_RCONTROL = 0xA3;

// The main window's accelerators Ctrl+V, Ctrl+C and Ctrl+X arrive as
// WM_CHAR with these codes; codes below 7 are never typed text.
inline constexpr char16_t kCharPasteCommand = 1;
inline constexpr char16_t kCharCopyCommand = 2;
inline constexpr char16_t kCharCutCommand = 3;

constexpr std::uint16_t LoWord(std::uint32_t value) {
    return static_cast<std::uint16_t>(value & 0xFFFFu);
}
constexpr std::uint16_t HiWord(std::uint32_t value) {
    return static_cast<std::uint16_t>((value >> 16) & 0xFFFFu);
}
// Client coordinates of a mouse message, each a signed 16-bit value.
constexpr LPARAM MakeLParam(std::int32_t x, std::int32_t y) {
    const std::uint32_t packed =
        (static_cast<std::uint32_t>(y) & 0xFFFFu) << 16 | (static_cast<std::uint32_t>(x) & 0xFFFFu);
    return static_cast<LPARAM>(packed);
}
constexpr std::int32_t GetXLParam(LPARAM lParam) {
    return static_cast<std::int16_t>(LoWord(static_cast<std::uint32_t>(lParam)));
}
constexpr std::int32_t GetYLParam(LPARAM lParam) {
    return static_cast<std::int16_t>(HiWord(static_cast<std::uint32_t>(lParam)));
}
// The signed wheel movement of WM_MOUSEWHEEL, in multiples of WHEEL_DELTA.
constexpr std::int32_t GetWheelDeltaWParam(WPARAM wParam) {
    return static_cast<std::int16_t>(HiWord(wParam));
}
constexpr WPARAM MakeWheelWParam(std::int32_t delta, std::uint32_t buttons) {
    return (static_cast<std::uint32_t>(delta) & 0xFFFFu) << 16 | (buttons & 0xFFFFu);
}

}  // namespace platform
