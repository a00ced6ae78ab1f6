#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/LogFile.h"

namespace core {

// The client's numbered error-code log. Each recorded call keeps only the code
// and the context as a line "MC:%08x (%08x)"; the format and its arguments never
// reach the file. Code 0 is informational and never recorded.
class ClientMessageLog {
public:
    static constexpr std::uint32_t kBufferSize = 0x8000;
    static constexpr const char* kBaseName = "_m3c_critical";

    // folder: where the numbered files go (empty: the working folder).
    explicit ClientMessageLog(void* ownerWindow = nullptr, const std::string& folder = {});
    ~ClientMessageLog();
    ClientMessageLog(const ClientMessageLog&) = delete;
    ClientMessageLog& operator=(const ClientMessageLog&) = delete;

    // The log call of the whole client; `log` may be null (nothing happens).
    // Always returns false so callers can write `return ClientMessageLog::Log(...)`.
    static bool Log(ClientMessageLog* log, std::uint32_t code, std::uint32_t context, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // Set when the player quits; nothing is recorded after it. Read by every
    // logging thread without the writer's lock.
    void SetOff() { off_.store(true, std::memory_order_relaxed); }
    bool IsOff() const { return off_.load(std::memory_order_relaxed); }

    // Recorded even after the off flag: what the program's way out could not
    // store is told although the player has quit.
    void LogAfterQuit(std::uint32_t code, std::uint32_t context);

    LogFile* writer() { return writer_.get(); }

    // Tests: called with every code and context that is recorded (after the
    // off and code-0 checks), on the calling thread. Set it before logging starts.
    using Observer = std::function<void(std::uint32_t code, std::uint32_t context)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

private:
    void Record(std::uint32_t code, std::uint32_t context);

    void* ownerWindow_;
    std::atomic<bool> off_{false};
    std::unique_ptr<LogFile> writer_;
    Observer observer_;
};

// The process-wide log that every component reads; null before start-up creates
// it and after teardown.
ClientMessageLog* TheLog();
void SetTheLog(ClientMessageLog* log);

}  // namespace core
