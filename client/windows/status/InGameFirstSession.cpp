/*
 * Holds the welcome window along with the interface state to return to. Close destroys the window
 * first and then gives that state back to the host, while Drop forgets window and host without
 * calling the host.
 */
#include "client/windows/status/InGameFirstSession.h"

#include <utility>

#include "client/windows/status/FirstSessionWindow.h"

namespace client {

InGameFirstSession::InGameFirstSession() = default;

InGameFirstSession::~InGameFirstSession() = default;

void InGameFirstSession::Drop() {
    window_.reset();
    host_ = nullptr;
}

void InGameFirstSession::Open(std::unique_ptr<FirstSessionWindow> window, FirstSessionHost& host,
                              bool uiShown) {
    // Restores the interface through the earlier host before host_ and uiShownBefore_ are
    // overwritten.
    Close();
    window_ = std::move(window);
    host_ = &host;
    uiShownBefore_ = uiShown;
}

void InGameFirstSession::Close() {
    if (!window_) {
        return;
    }
    window_.reset();
    if (host_ != nullptr) {
        host_->ShowInGameUI(uiShownBefore_);
    }
}

}  // namespace client
