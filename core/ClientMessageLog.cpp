#include "core/ClientMessageLog.h"

#include <cstdio>

namespace core {

namespace {

std::atomic<ClientMessageLog*> theLog{nullptr};

}  // namespace

ClientMessageLog::ClientMessageLog(void* ownerWindow, const std::string& folder) : ownerWindow_(ownerWindow) {
    writer_ = std::make_unique<LogFile>(kBufferSize, kBaseName, true, folder);
    if (!writer_->HasBuffer()) {
        // Without a buffer the log exists but records nothing.
        writer_->Close();
        writer_.reset();
    }
}

ClientMessageLog::~ClientMessageLog() {
    if (writer_) {
        writer_->Close();
    }
}

bool ClientMessageLog::Log(ClientMessageLog* log, std::uint32_t code, std::uint32_t context,
                           const char* format, ...) {
    // The format and its arguments describe the event for a reader of the
    // source; only code and context are kept, so they are never formatted.
    (void)format;
    if (log == nullptr || code == 0 || log->IsOff()) {
        return false;
    }
    log->Record(code, context);
    return false;
}

void ClientMessageLog::LogAfterQuit(std::uint32_t code, std::uint32_t context) {
    if (code != 0) {
        Record(code, context);
    }
}

void ClientMessageLog::Record(std::uint32_t code, std::uint32_t context) {
    if (observer_) {
        observer_(code, context);
    }
    if (!writer_) {
        return;
    }
    char line[256] = {};
    std::snprintf(line, sizeof line, "MC:%08x (%08x)\n", code, context);
    writer_->Append(line);
}

ClientMessageLog* TheLog() {
    return theLog.load(std::memory_order_acquire);
}

void SetTheLog(ClientMessageLog* log) {
    theLog.store(log, std::memory_order_release);
}

}  // namespace core
