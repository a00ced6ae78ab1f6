// An X server of the test's own (Xvfb), for tests that must not share the
// suite's display: their events, window manager and screen size are theirs.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace testsupport {

class PrivateXServer {
public:
    // One screen of `geometry` ("WIDTHxHEIGHTxDEPTH").
    explicit PrivateXServer(const std::string& geometry = "1024x768x24") {
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // Xvfb writes the display number it took to this descriptor once it listens.
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",    "-displayfd", fd.c_str(),       "-nolisten", "tcp",
                              "-screen", "0",          geometry.c_str(), nullptr};
        if (::posix_spawn(&pid_, "/usr/bin/Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid_ = -1;
        }
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && ::poll(&wait, 1, kStartMs) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty()) {
            name_ = ":" + number;
        }
    }

    // Killed when it does not end when asked.
    ~PrivateXServer() {
        if (!End()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // Asks it to end, as at a session's end (it removes its lock file and socket); whether it
    // ended within `limit`.
    bool End(std::chrono::milliseconds limit = std::chrono::seconds{5}) {
        if (pid_ <= 0) {
            return true;
        }
        // This C library's pidfd_open has no C linkage for C++; the system call has none to miss.
        const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
        ::kill(pid_, SIGTERM);
        pollfd wait{process, POLLIN, 0};
        const bool ended = process >= 0 && ::poll(&wait, 1, static_cast<int>(limit.count())) == 1;
        if (process >= 0) {
            ::close(process);
        }
        if (ended) {
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return ended;
    }

    // Its display name, ":N"; empty when it did not start.
    const std::string& Name() const { return name_; }

private:
    static constexpr int kStartMs = 30000;

    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace testsupport
