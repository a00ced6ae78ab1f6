#pragma once

#include "platform/window/WindowMessages.h"

namespace client {

class MouseState;

// The main window's side of the toolkit's input: button, wheel and
// activation messages keep the mouse record; characters, key releases and
// the clipboard accelerators go to the component manager; once a frame the
// input step hands the mouse record to the component manager.
class InputFeeder {
public:
    explicit InputFeeder(MouseState& mouse);

    // True when the toolkit took the message. The caller offers characters
    // that were not taken, and every key release, to the session.
    bool HandleMessage(const platform::WindowMessage& message);
    // True when a widget took the mouse this frame (the game view keeps out).
    bool InputStep();

    bool ControlDown() const { return control_; }
    bool ShiftDown() const { return shift_; }

private:
    void TrackModifier(std::int32_t virtualKey, bool down);
    bool HandleChar(char16_t code);

    MouseState& mouse_;
    bool control_ = false;
    bool shift_ = false;
};

}  // namespace client
