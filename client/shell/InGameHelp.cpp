#include "client/shell/InGameHelp.h"

#include "client/shell/ShellSeams.h"

namespace client {

void InGameHelp::Create(InGameHost&) {
    // The tutorial is made, and the tip of the day shown when the player wants it.
    if (help_) {
        help_->EnterRun();
    }
}

void InGameHelp::Save() {
    if (help_) {
        help_->SaveRun();
    }
}

void InGameHelp::Destroy() {
    if (help_) {
        help_->LeaveRun();
    }
}

void InGameHelp::Raise() {
    if (help_) {
        help_->RaiseWindows();
    }
}

bool InGameHelp::HoldsPointer() const {
    return help_ && help_->PointerInside();
}

void InGameHelp::Step() {
    if (help_) {
        help_->RunTick();
    }
}

}  // namespace client
