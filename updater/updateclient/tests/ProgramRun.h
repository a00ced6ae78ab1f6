#pragma once

// Starting the real programs in the update client's program tests.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/PosixProcessLauncher.h"

extern char** environ;

namespace programtest {

// The standalone update-server peer, stopped (by its process id) when dropped.
class StandalonePeer {
public:
    // Starts it on an ephemeral port and reads the port from its first line.
    StandalonePeer(const std::filesystem::path& root, std::vector<std::string> extra = {}) {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) {
            return;
        }
        std::vector<std::string> args = {HM_UPDATE_SERVER_PEER, "--root", root.string(), "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&pid_, HM_UPDATE_SERVER_PEER, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        std::string line;
        char c;
        while (line.size() < 200 && ::read(out[0], &c, 1) == 1 && c != '\n') {
            line += c;
        }
        ::close(out[0]);
        std::size_t colon = line.rfind(':');
        if (line.rfind("listening on ", 0) == 0 && colon != std::string::npos) {
            port_ = static_cast<std::uint16_t>(std::strtoul(line.c_str() + colon + 1, nullptr, 10));
        }
    }
    ~StandalonePeer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    StandalonePeer(const StandalonePeer&) = delete;
    StandalonePeer& operator=(const StandalonePeer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

struct ProgramResult {
    bool exited = false;
    std::int32_t exitCode = -1;
    std::chrono::milliseconds took{0};
};

// Runs KeskUpdateClient in `folder` and waits for it (at most a minute).
inline ProgramResult RunUpdateClient(const std::filesystem::path& folder, std::vector<std::string> arguments,
                                     std::vector<std::pair<std::string, std::string>> environment) {
    platform::SpawnRequest request;
    request.program = HM_UPDATE_CLIENT;
    request.arguments = std::move(arguments);
    request.workingFolder = folder.string();
    request.environment = std::move(environment);
    const auto start = std::chrono::steady_clock::now();
    platform::SpawnResult started = platform::SystemProcessLauncher().Spawn(request);
    ProgramResult result;
    if (!started) {
        return result;
    }
    if (started.process->Wait(60000) != platform::WaitResult::Exited) {
        static_cast<void>(started.process->Kill());
        return result;
    }
    result.exited = true;
    result.exitCode = started.process->exitCode();
    result.took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    return result;
}

}  // namespace programtest
