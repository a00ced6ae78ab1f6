#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "core/ClientMessageLog.h"
#include "tests/support/TempDir.h"

namespace testsupport {

// Installs a process-wide log whose files go to a temporary folder and keeps
// every recorded code and context, whatever thread logged it. The log that was
// installed before comes back when the capture ends.
class LogCapture {
public:
    using Entry = std::pair<std::uint32_t, std::uint32_t>;

    LogCapture() : log_(nullptr, folder_.str()), previous_(core::TheLog()) {
        log_.SetObserver([this](std::uint32_t code, std::uint32_t context) {
            std::lock_guard lock(mutex_);
            entries_.emplace_back(code, context);
        });
        core::SetTheLog(&log_);
    }
    ~LogCapture() { core::SetTheLog(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every entry recorded so far; the capture starts empty again.
    std::vector<Entry> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(entries_, {});
    }
    // The codes recorded so far; the capture starts empty again.
    std::vector<std::uint32_t> TakeCodes() {
        std::vector<std::uint32_t> codes;
        for (const Entry& entry : Take()) {
            codes.push_back(entry.first);
        }
        return codes;
    }
    std::vector<std::uint32_t> Codes() const {
        std::lock_guard lock(mutex_);
        std::vector<std::uint32_t> codes;
        codes.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            codes.push_back(entry.first);
        }
        return codes;
    }
    std::size_t CountOf(std::uint32_t code) const {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                      [code](const Entry& e) { return e.first == code; }));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    TempDir folder_;
    core::ClientMessageLog log_;
    core::ClientMessageLog* previous_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace testsupport
