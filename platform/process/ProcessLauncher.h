#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/process/Process.h"

namespace platform {

enum class SpawnMode {
    Attached,  // we keep a Process to wait for
    Detached,  // started in its own session and left alone; no Process
};

struct SpawnRequest {
    // A path (relative ones against our current folder, not workingFolder),
    // or a bare name looked up in PATH.
    std::string program;
    // The arguments after the program's own name; passed as they are, never
    // through a shell.
    std::vector<std::string> arguments;
    // The new program's current folder; empty: ours.
    std::string workingFolder;
    // Added to (or replacing in) our own environment.
    std::vector<std::pair<std::string, std::string>> environment;
    SpawnMode mode = SpawnMode::Attached;
    // An open descriptor of ours that an attached program gets as descriptor
    // kHandedFd (-1: none), the way a lock is handed on. Nothing else of ours
    // beyond the standard streams reaches it.
    int handedFd = -1;
};

inline constexpr int kHandedFd = 3;

struct SpawnResult {
    std::unique_ptr<Process> process;  // null when detached or failed
    std::error_code error;
    explicit operator bool() const { return !error; }
};

// Starts programs. Callers take a ProcessLauncher& so that their tests can
// record what would be started instead of starting it.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    [[nodiscard]] virtual SpawnResult Spawn(const SpawnRequest& request) = 0;
};

}  // namespace platform
