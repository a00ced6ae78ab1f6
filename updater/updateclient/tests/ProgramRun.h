#pragma once

// Starting the real programs in the update client's program tests.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process/PosixProcessLauncher.h"
#include "tests/support/ProgramEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace programtest {

// A file a stalling peer sends only half of: that half reaches the disk (the
// client writes in 64 KiB blocks).
inline constexpr std::size_t kStalledSize = 256 * 1024;
inline constexpr std::uintmax_t kOnDiskBlock = 64 * 1024;

// A scratch installation of `product` laid out as shipped: the program runs in "Launcher".
inline void MakeInstallation(const std::filesystem::path& install, const std::string& product) {
    testsupport::WriteFile(install / "Assets/_build_version",
                           "$installProductName = \"" + product + "\"\r\n");
    testsupport::WriteFile(install / "Launcher/Languages/_MirelLang_001.ALANG",
                           "s1050:Update server\r\ns1051:Progress\r\n");
}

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

// KeskUpdateClient started in `folder` and left running: the test signals it
// and waits for it. What it writes to standard error goes to `errors`; a
// `handedFd` of ours it gets as descriptor platform::kHandedFd. Killed when
// dropped still running, so a failed check leaves no client behind.
class RunningClient {
public:
    RunningClient(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                  const std::vector<std::pair<std::string, std::string>>& environment,
                  const std::filesystem::path& errors, int handedFd = -1) {
        std::vector<std::string> args = {HM_UPDATE_CLIENT};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<std::string> lines = testsupport::EnvironmentWith(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        if (handedFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, handedFd, platform::kHandedFd);
        }
        if (posix_spawn(&pid_, HM_UPDATE_CLIENT, &actions, nullptr, testsupport::Pointers(args).data(),
                        testsupport::Pointers(lines).data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningClient() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    RunningClient(const RunningClient&) = delete;
    RunningClient& operator=(const RunningClient&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Signal(int number) const { return pid_ > 0 && ::kill(pid_, number) == 0; }
    // Its wait status once it ended within `limit`; nothing when it did not.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        if (pid_ <= 0) {
            return std::nullopt;
        }
        const int handle = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        pollfd ended{handle, POLLIN, 0};
        const bool done = handle >= 0 && ::poll(&ended, 1, static_cast<int>(limit.count())) == 1;
        if (handle >= 0) {
            ::close(handle);
        }
        int status = 0;
        if (!done || ::waitpid(pid_, &status, 0) != pid_) {
            return std::nullopt;
        }
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
};

// The update clients' private folders ("kesk_update_temp_folder.XXXXXX") in a temporary root, sorted.
inline std::vector<std::filesystem::path> RunFolders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        if (entry.path().filename().string().rfind("kesk_update_temp_folder.", 0) == 0) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The run folder in `root`, other than those in `besides`, that holds a part
// of the stalled file "Assets/Maps/z.map" on disk; empty when none does
// within `guard`.
inline std::filesystem::path PartialDownload(const std::filesystem::path& root,
                                             const std::vector<std::filesystem::path>& besides,
                                             std::chrono::milliseconds guard) {
    std::filesystem::path found;
    testsupport::WaitUntil(
        [&] {
            for (const auto& folder : RunFolders(root)) {
                std::error_code error;
                const bool other = std::find(besides.begin(), besides.end(), folder) == besides.end();
                const std::uintmax_t size = std::filesystem::file_size(folder / "Assets/Maps/z.map", error);
                if (other && !error && size >= kOnDiskBlock) {
                    found = folder;
                    return true;
                }
            }
            return false;
        },
        guard);
    return found;
}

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
