#include "launcher/ProgramWait.h"

#include <poll.h>

#include <cstdint>

#include "platform/window/Clipboard.h"

namespace launcher {

namespace {

bool Readable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

}  // namespace

platform::WaitResult WaitForProgram(platform::Process& process, const platform::DialogSystem& dialogs,
                                    int wakeFd) {
    // Headless, the board is in memory: nobody asks, so nothing needs a turn.
    const bool serve = !dialogs.IsHeadless();
    constexpr std::uint32_t kClipboardTurnMs = 50;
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

}  // namespace launcher
