/*
 * Lets a test check what was logged. Construction points the global log at a private one whose
 * observer collects codes under a mutex, and destruction puts the former log back, so nested
 * captures must end in reverse order.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/ClientMessageLog.h"
#include "tests/support/TempDir.h"

namespace client::testing {

// Installs a process-wide log whose files go to a temporary folder and keeps
// every recorded code, whatever thread logged it.
class LogCapture {
public:
    // The former log is read before the body replaces it.
    LogCapture() : log_(nullptr, folder_.str()), previous_(core::TheLog()) {
        log_.SetObserver([this](std::uint32_t code, std::uint32_t) {
            std::lock_guard lock(mutex_);
            codes_.push_back(code);
        });
        core::SetTheLog(&log_);
    }
    ~LogCapture() { core::SetTheLog(previous_); }
    // The observer holds this object's address, so a copy would not receive any codes.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::uint32_t> Codes() const {
        std::lock_guard lock(mutex_);
        return codes_;
    }
    std::size_t CountOf(std::uint32_t code) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count(codes_.begin(), codes_.end(), code));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        codes_.clear();
    }

private:
    // Comes first because the log is built with this folder's path.
    testsupport::TempDir folder_;
    core::ClientMessageLog log_;
    core::ClientMessageLog* previous_;
    mutable std::mutex mutex_;
    std::vector<std::uint32_t> codes_;
};

}  // namespace client::testing
