#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/dialog/DialogTypes.h"

class Fl_Button;
class Fl_Window;

namespace platform {

class MessageBoxWindow;

// A Windows-style message box in FLTK: icon, text, a row of buttons.
class FltkMessageBox {
public:
    FltkMessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons,
                   MessageBoxIcon icon);
    ~FltkMessageBox();
    FltkMessageBox(const FltkMessageBox&) = delete;
    FltkMessageBox& operator=(const FltkMessageBox&) = delete;

    // Shows the box over the owner (or the screen's middle) and waits for an
    // answer; `idle` runs between waits so posted messages keep flowing.
    std::int32_t Run(Fl_Window* owner, const std::function<void()>& idle);

    // From the window.
    void Answer(std::int32_t result) { result_ = result; }
    void OnClose();
    void OnEnter();

private:
    struct ButtonBinding {
        FltkMessageBox* box;
        std::int32_t result;
    };

    MessageBoxButtons buttons_;
    std::unique_ptr<MessageBoxWindow> window_;
    std::vector<Fl_Button*> buttonWidgets_;  // owned by the window
    std::vector<std::unique_ptr<ButtonBinding>> bindings_;
    std::int32_t result_ = 0;
};

}  // namespace platform
