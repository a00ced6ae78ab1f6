#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "platform/process/ProcessLauncher.h"

namespace platform {

// The real launcher: posix_spawn, or a double fork for detached programs.
// Nothing of ours but the three standard streams (and a descriptor handed
// on by the request) reaches the new program.
class PosixProcessLauncher final : public ProcessLauncher {
public:
    [[nodiscard]] SpawnResult Spawn(const SpawnRequest& request) override;
};

// The real launcher shared by a program's code.
ProcessLauncher& SystemProcessLauncher();

// The executable an absolute path or a bare name (looked up in PATH) names;
// empty when there is none.
std::string FindProgram(const std::string& program);

// What a program wrote to its standard output.
struct CapturedOutput {
    // Set when it could not start, ran past the limit (timed_out) or wrote
    // more than allowed (value_too_large); the text is then not to be used.
    std::error_code error;
    std::int32_t exitCode = -1;
    std::string text;
};

// Runs a program as Spawn() does (the mode is ignored), with standard input
// and error on /dev/null, and reads at most maxBytes of its output within
// `limit`. One that writes more or takes longer is killed with its process
// group.
CapturedOutput RunForOutput(const SpawnRequest& request, std::size_t maxBytes,
                            std::chrono::milliseconds limit);

}  // namespace platform
