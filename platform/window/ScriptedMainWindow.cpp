/*
 * Plays a script as a headless main window, recording style and placement calls as steps. Key
 * state follows the messages as Poll() hands them out, so IsKeyDown() matches the message being
 * handled.
 */
#include "platform/window/MainWindow.h"

namespace platform {

bool ScriptedMainWindow::Poll(WindowMessage& message) {
    // Posted messages go before the script and before the destroyed_ check, so WM_DESTROY still
    // comes out after Destroy() has stopped the script.
    if (TakePosted(message)) {
        return true;
    }
    if (destroyed_ || !script_.Pop(message)) {
        return false;
    }
    if (message.message == WM_KEYDOWN || message.message == WM_KEYUP) {
        // The mask keeps the index within 0 to 255.
        keys_[message.wParam & 0xFFu] = message.message == WM_KEYDOWN;
    }
    return true;
}

void ScriptedMainWindow::Destroy() {
    if (!destroyed_) {
        destroyed_ = true;
        Post({WM_DESTROY, 0, 0});
    }
}

void ScriptedMainWindow::SetFramed(bool framed) {
    framed_ = framed;
    styleSteps_.push_back({framed ? StyleStep::Kind::Framed : StyleStep::Kind::Frameless});
}

void ScriptedMainWindow::PlaceWindowed(std::int32_t width, std::int32_t height) {
    shown_ = true;
    styleSteps_.push_back({StyleStep::Kind::Placed, width, height});
}

void ScriptedMainWindow::WarpPointer(std::int32_t x, std::int32_t y) {
    ClientArea area;
    if (script_.GetClientArea(area)) {
        script_.SetCursorScreenPos(area.left + x, area.top + y);
    }
}

bool ScriptedMainWindow::IsKeyDown(std::int32_t virtualKey) const {
    // A script may send the plain or the sided code, so either counts.
    if (virtualKey == VK_CONTROL) {
        return keys_[VK_CONTROL] || keys_[VK_LCONTROL] || keys_[VK_RCONTROL];
    }
    if (virtualKey == VK_SHIFT) {
        return keys_[VK_SHIFT] || keys_[VK_LSHIFT] || keys_[VK_RSHIFT];
    }
    return virtualKey >= 0 && virtualKey < 256 && keys_[virtualKey];
}

}  // namespace platform
