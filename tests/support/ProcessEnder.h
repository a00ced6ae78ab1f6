// A built program a test started, killed and waited for when the test's
// scope ends with it still running: left running by a failed check, it would
// hold the display and the test's folders.
#pragma once

#include "platform/process/Process.h"

namespace testsupport {

struct ProcessEnder {
    platform::Process& process;
    ~ProcessEnder() {
        if (process.IsRunning()) {
            (void)process.Kill();
            (void)process.Wait(platform::kInfinite);
        }
    }
};

}  // namespace testsupport
