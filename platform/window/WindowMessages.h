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
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_SIZE = 0x0005;
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;
inline constexpr std::uint32_t WM_CLOSE = 0x0010;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_SETCURSOR = 0x0020;
inline constexpr std::uint32_t WM_COPYDATA = 0x004A;
inline constexpr std::uint32_t WM_NCHITTEST = 0x0084;
inline constexpr std::uint32_t WM_SETFOCUS = 0x0007;
inline constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
inline constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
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

// WM_SIZE: wParam.
inline constexpr std::uint32_t SIZE_RESTORED = 0;
inline constexpr std::uint32_t SIZE_MINIMIZED = 1;
inline constexpr std::uint32_t SIZE_MAXIMIZED = 2;
inline constexpr std::uint32_t SIZE_MAXHIDE = 4;

// WM_SYSCOMMAND: wParam with its low four bits cleared.
inline constexpr std::uint32_t SC_SIZE = 0xF000;
inline constexpr std::uint32_t SC_MOVE = 0xF010;
inline constexpr std::uint32_t SC_MINIMIZE = 0xF020;
inline constexpr std::uint32_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uint32_t SC_CLOSE = 0xF060;
inline constexpr std::uint32_t SC_TASKLIST = 0xF130;
inline constexpr std::uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr std::uint32_t SC_MONITORPOWER = 0xF170;

// WM_NCHITTEST: the client area.
inline constexpr std::int32_t HTCLIENT = 1;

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
inline constexpr std::int32_t VK_APPS = 0x5D;
inline constexpr std::int32_t VK_NUMPAD0 = 0x60;
inline constexpr std::int32_t VK_ADD = 0x6B;
inline constexpr std::int32_t VK_SUBTRACT = 0x6D;
inline constexpr std::int32_t VK_F1 = 0x70;
inline constexpr std::int32_t VK_F2 = 0x71;
inline constexpr std::int32_t VK_F5 = 0x74;
inline constexpr std::int32_t VK_F9 = 0x78;
inline constexpr std::int32_t VK_F10 = 0x79;
inline constexpr std::int32_t VK_F11 = 0x7A;
inline constexpr std::int32_t VK_F12 = 0x7B;
inline constexpr std::int32_t VK_LSHIFT = 0xA0;
inline constexpr std::int32_t VK_RSHIFT = 0xA1;
inline constexpr std::int32_t VK_LCONTROL = 0xA2;
inline constexpr std::int32_t VK_RCONTROL = 0xA3;
inline constexpr std::int32_t VK_OEM_PLUS = 0xBB;
inline constexpr std::int32_t VK_OEM_MINUS = 0xBD;

// Key data of WM_KEYDOWN: bit 30 set when the key was already down.
inline constexpr LPARAM kKeyRepeatBit = 1 << 30;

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
