#pragma once

#include <cstdint>

#include "platform/dialog/DialogTypes.h"

namespace platform {

class Dialog;

// The dialog procedure of our layer. Every handler runs on the dialog's
// thread; a handler returns true when it handled the event.
class DialogController {
public:
    virtual ~DialogController() = default;

    // Before the dialog is first shown. The first enabled input control has
    // the focus already; SetFocus here moves it.
    virtual void OnInit(Dialog&) {}
    // A button press, a typed edit (EN_CHANGE) and the like. Esc arrives as
    // IDCANCEL and Enter as the default button's id (IDOK without one).
    virtual bool OnCommand(Dialog&, std::int32_t /*controlId*/, std::uint32_t /*code*/) { return false; }
    virtual bool OnNotify(Dialog&, const DialogNotification&) { return false; }
    virtual void OnTimer(Dialog&, std::uint32_t /*timerId*/) {}
    virtual bool OnPostedMessage(Dialog&, const PostedMessage&) { return false; }
    // The close box. Unhandled, it becomes the command IDCANCEL.
    virtual bool OnClose(Dialog&) { return false; }
    // A resizable dialog's client area (below its menu bar) has a new size,
    // never below its minimum. The controller moves its controls.
    virtual void OnSize(Dialog&, std::int32_t /*width*/, std::int32_t /*height*/) {}
    // The dialog lost the activation: to another window of ours, or to another program.
    virtual void OnDeactivate(Dialog&, bool /*toAnotherOfOurs*/) {}
};

}  // namespace platform
