#include "launcher/ProgramWait.h"

#include <cstdint>

#include "platform/window/Clipboard.h"

namespace launcher {

platform::WaitResult WaitForProgram(platform::Process& process, const platform::DialogSystem& dialogs) {
    if (dialogs.IsHeadless()) {
        return process.Wait(platform::kInfinite);  // a board in memory: nobody asks
    }
    constexpr std::uint32_t kClipboardTurnMs = 50;
    platform::WaitResult result = platform::WaitResult::TimedOut;
    while ((result = process.Wait(kClipboardTurnMs)) == platform::WaitResult::TimedOut) {
        platform::clipboard().ServeRequests();
    }
    return result;
}

}  // namespace launcher
