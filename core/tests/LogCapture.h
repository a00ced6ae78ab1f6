#pragma once

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "core/ClientMessageLog.h"
#include "tests/support/TempDir.h"

namespace coretest {

// Installs a process-wide log in a temporary folder and collects every code
// and context it records.
class LogCapture {
public:
    using Entry = std::pair<std::uint32_t, std::uint32_t>;

    LogCapture() : log_(nullptr, dir_.str()) {
        log_.SetObserver([this](std::uint32_t code, std::uint32_t context) {
            std::lock_guard guard(mutex_);
            entries_.emplace_back(code, context);
        });
        core::SetTheLog(&log_);
    }
    ~LogCapture() { core::SetTheLog(nullptr); }

    std::vector<Entry> Take() {
        std::lock_guard guard(mutex_);
        return std::exchange(entries_, {});
    }

private:
    testsupport::TempDir dir_;
    core::ClientMessageLog log_;
    std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace coretest
