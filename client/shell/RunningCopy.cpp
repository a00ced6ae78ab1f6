#include "client/shell/RunningCopy.h"

namespace client {

// The local bus is not built yet: no endpoint opens and no copy answers, so a
// second start shows the single-instance box.
std::unique_ptr<RunningCopyEndpoint> RunningCopyEndpoint::Open(std::function<void()>) {
    return nullptr;
}

bool RunningCopyEndpoint::AskRunningCopyToActivate() {
    return false;
}

}  // namespace client
