#include "launcher/ProgramWait.h"

#include <poll.h>

#include <cstdint>

#include "platform/window/Clipboard.h"

namespace launcher {

namespace {

constexpr std::uint32_t kClipboardTurnMs = 50;

// Whether fd became readable within timeoutMs (with fd -1 it only waits).
bool Readable(int fd, int timeoutMs = 0) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

platform::WaitResult WaitForProgram(platform::Process& process, const platform::DialogSystem& dialogs,
                                    int wakeFd) {
    // Headless, the board is in memory: nobody asks, so nothing needs a turn.
    const bool serve = !dialogs.IsHeadless();
    for (;;) {
        const platform::WaitResult result =
            process.WaitOrWake(serve ? kClipboardTurnMs : platform::kInfinite, wakeFd);
        if (result != platform::WaitResult::TimedOut || (wakeFd >= 0 && Readable(wakeFd))) {
            return result;
        }
        if (serve) {
            platform::clipboard().ServeRequests();
        }
    }
}

bool WaitUntilReady(const std::function<bool()>& ready, const platform::DialogSystem& dialogs, int wakeFd) {
    const bool serve = !dialogs.IsHeadless();
    while (!ready()) {
        if (Readable(wakeFd, static_cast<int>(kClipboardTurnMs))) {
            return false;
        }
        if (serve) {
            platform::clipboard().ServeRequests();
        }
    }
    return true;
}

}  // namespace launcher
