#pragma once

#include <functional>

#include "platform/dialog/DialogSystem.h"
#include "platform/process/Process.h"

namespace launcher {

// Waits for a program the launcher started (the update client, the game) to
// end. No dialog loop runs meanwhile, so with dialogs on a display the
// clipboard answers between short waits the requests of other programs for
// the text the player copied in the launcher. With a wakeFd, TimedOut says
// that it became readable (a quit signal's wake pipe): the caller looks why.
[[nodiscard]] platform::WaitResult WaitForProgram(platform::Process& process,
                                                  const platform::DialogSystem& dialogs, int wakeFd = -1);

// Waits until `ready` says yes, asking it between the same short turns in
// which the clipboard is served; false as soon as wakeFd is readable.
[[nodiscard]] bool WaitUntilReady(const std::function<bool()>& ready, const platform::DialogSystem& dialogs,
                                  int wakeFd);

}  // namespace launcher
