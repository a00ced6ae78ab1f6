#pragma once

#include "platform/process/ProcessLauncher.h"

namespace platform {

// The real launcher: posix_spawn, or a double fork for detached programs.
// Nothing of ours but the three standard streams reaches the new program.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    [[nodiscard]] SpawnResult Spawn(const SpawnRequest& request) override;
};

// The real launcher shared by a program's code.
ProcessLauncher& SystemProcessLauncher();

}  // namespace platform
