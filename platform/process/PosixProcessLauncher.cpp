/*
 * Starts other programs, either attached with a handle to wait on, detached and left alone, or run
 * to the end with their output captured. MakePlan first checks the request and turns it into plain
 * C arrays, so a bad request fails before any process exists. Attached and captured programs go
 * through posix_spawn and are then held by a SpawnedProcess, which collects the exit status once
 * and remembers it. Detached ones go through a double fork and leave no handle. Failures come back
 * as error codes carrying errno values, not as exceptions of this code's own.
 */
#include "platform/process/PosixProcessLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace platform {
namespace {

// Takes the number as an argument because the posix_spawn family returns its error and leaves
// errno out of it, while the other calls here set errno.
std::error_code Errno(int value) {
    return {value, std::generic_category()};
}

// How often a wait without a process handle looks whether the program ended.
constexpr int kNoHandleSliceMs = 5;

bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

// These strings end up as C strings, where an embedded NUL would silently cut them short. A '=' in
// a variable's name would move the split: name "A=B" with value "c" would be read by the program
// as A with the value "B=c".
bool IsValid(const SpawnRequest& request) {
    if (request.program.empty() || HasNul(request.program) || HasNul(request.workingFolder)) {
        return false;
    }
    for (const std::string& argument : request.arguments) {
        if (HasNul(argument)) {
            return false;
        }
    }
    if (request.handedFd < -1) {
        return false;
    }
    for (const auto& [name, value] : request.environment) {
        if (name.empty() || name.find('=') != std::string::npos || HasNul(name) || HasNul(value)) {
            return false;
        }
    }
    return true;
}

// The regular-file test is needed because access() with X_OK also succeeds on a folder that may be
// searched. stat() follows symbolic links, so a link to a program counts.
bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The path to execute. A relative path is made absolute here, because the
// child changes folder before it executes and the path means ours.
std::string ProgramPath(const std::string& program, std::error_code& error) {
    // Any slash makes it a path that skips the PATH search, and it is not tested here: a missing
    // file shows up only when the exec fails.
    if (program.find('/') != std::string::npos) {
        if (program.front() == '/') {
            return program;
        }
        std::string cwd(PATH_MAX, '\0');
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            error = Errno(errno);
            return {};
        }
        // Cut the buffer back to the text getcwd wrote; otherwise the padding NULs would stand
        // between the folder and the program name.
        cwd.resize(std::char_traits<char>::length(cwd.c_str()));
        return cwd + "/" + program;
    }
    const char* variable = std::getenv("PATH");
    // The default list applies only when PATH is not set at all. A PATH that is set but empty
    // skips the loop and ends in ENOENT.
    std::string_view search = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    while (!search.empty()) {
        std::size_t colon = search.find(':');
        std::string_view folder = search.substr(0, colon);
        // Step past this entry before the checks below, so that their continue cannot loop on the
        // same one. With "/usr/bin:/bin" the rest becomes "/bin", then empty, which ends the loop.
        search = colon == std::string_view::npos ? std::string_view() : search.substr(colon + 1);
        // An empty entry would mean the current folder; we never search that.
        if (folder.empty() || folder.front() != '/') {
            continue;
        }
        std::string candidate = std::string(folder) + "/" + program;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    error = Errno(ENOENT);
    return {};
}

// Our environment with the request's variables added or replaced.
std::vector<std::string> Environment(const SpawnRequest& request) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        // An entry without '=' counts as a name in full, because find() then gives npos and
        // substr() takes everything.
        std::string_view name = text.substr(0, text.find('='));
        bool replaced = std::any_of(request.environment.begin(), request.environment.end(),
                                    [&](const auto& variable) { return variable.first == name; });
        if (!replaced) {
            entries.emplace_back(text);
        }
    }
    // Ours were left out above where the names match, so the program does not see an old and a new
    // value of one variable side by side.
    for (const auto& [name, value] : request.environment) {
        entries.push_back(name + "=" + value);
    }
    return entries;
}

// The result borrows the strings' own buffers and ends with the null pointer that exec expects.
// The texts must outlive it and must not be changed, grown or copied elsewhere in the meantime.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Owns the pidfd and the duty to reap the child. While reaped_ is false the process id is still
// reserved for our child; once it is true, neither waitpid nor kill is called with that id again,
// and the stored exit code and signal answer instead.
class SpawnedProcess final : public Process {
public:
    SpawnedProcess(pid_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    ~SpawnedProcess() override {
        // One look that does not block: a program that has already ended is cleared away, one
        // still running is left to run.
        if (!reaped_) {
            Reap(WNOHANG);
        }
        if (pidfd_ >= 0) {
            ::close(pidfd_);
        }
    }
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    std::int32_t id() const override { return pid_; }
    std::int32_t exitCode() const override { return exitCode_; }
    std::int32_t signal() const override { return signal_; }

    WaitResult Wait(std::uint32_t timeoutMs) override {
        if (reaped_) {
            return WaitResult::Exited;
        }
        // Without a limit, and with no wake descriptor to watch, waitpid itself can block, so no
        // polling is needed.
        if (timeoutMs == kInfinite) {
            return Reap(0) == State::Ended ? WaitResult::Exited : WaitResult::Failed;
        }
        return WaitOrWake(timeoutMs, -1);
    }

    WaitResult WaitOrWake(std::uint32_t timeoutMs, int wakeFd) override {
        if (reaped_) {
            return WaitResult::Exited;
        }
        const bool endless = timeoutMs == kInfinite;
        // A fixed deadline keeps the total right however often the loop goes round. For an endless
        // wait the value is never used to stop.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(endless ? 0 : timeoutMs);
        for (;;) {
            // Looked at before the clock, so a program that has ended is reported as Exited even
            // when the time is up, and a timeout of 0 still makes one real check.
            State state = Reap(WNOHANG);
            if (state != State::Running) {
                return state == State::Ended ? WaitResult::Exited : WaitResult::Failed;
            }
            // Rounded up, so the wait never ends before its time.
            auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (!endless && left.count() <= 0) {
                return WaitResult::TimedOut;
            }
            // poll takes an int, while timeoutMs can go up to 4294967294. A longer wait is cut to
            // INT_MAX and the loop continues with what is left.
            int slice = endless ? -1 : static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX));
            if (pidfd_ < 0) {
                // Without a process handle the program's end is looked for every few milliseconds.
                slice = slice < 0 ? kNoHandleSliceMs : std::min(slice, kNoHandleSliceMs);
            }
            // poll skips entries with a negative descriptor, so a missing pidfd or a wakeFd of -1
            // needs no special case.
            pollfd entries[2] = {{pidfd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            const int rc = ::poll(entries, 2, slice);
            // Only the wake descriptor is judged here. An interrupted poll, an elapsed slice or a
            // readable pidfd just leads back to Reap, which decides. The wake descriptor is not
            // read, so it stays readable until the caller empties it. If the program ended at the
            // same moment, the next call finds that out.
            if (rc > 0 && (entries[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                return WaitResult::TimedOut;
            }
        }
    }

    // Not a pure query: if the program has ended, this call reaps it and stores its exit code.
    bool IsRunning() override { return !reaped_ && Reap(WNOHANG) == State::Running; }

    bool Kill() override { return SendSignal(SIGKILL); }

    bool SendSignal(int number) override {
        // Until reaped the id cannot pass to another process, so this signal
        // reaches only ours.
        return !reaped_ && ::kill(pid_, number) == 0;
    }

private:
    enum class State { Running, Ended, Error };

    // The one place that collects the exit status. With flags 0 it blocks until the child ends;
    // with WNOHANG, waitpid returns 0 while the child still runs. Any other failure than EINTR,
    // such as ECHILD when the child is not ours to wait for, becomes Error and leaves reaped_
    // false.
    State Reap(int flags) {
        int status = 0;
        pid_t result;
        do {
            result = ::waitpid(pid_, &status, flags);
        } while (result < 0 && errno == EINTR);
        if (result == 0) {
            return State::Running;
        }
        if (result != pid_) {
            return State::Error;
        }
        reaped_ = true;
        if (WIFSIGNALED(status)) {
            signal_ = WTERMSIG(status);
            // The shell's convention: a program ended by SIGKILL, signal 9, reads as 137. A
            // program may also exit with 137 by itself, so signal() is what tells the two apart.
            exitCode_ = 128 + signal_;
        } else {
            exitCode_ = WEXITSTATUS(status);
        }
        return State::Ended;
    }

    pid_t pid_;
    int pidfd_;
    bool reaped_ = false;
    std::int32_t exitCode_ = 0;
    std::int32_t signal_ = 0;
};

// The pointer arrays refer to the text vectors in the same object, so a plan is filled in place
// and passed by reference; the pointers in a copy would still aim at the first one's strings.
// Building it all before a fork also means the child has nothing to allocate.
struct ExecPlan {
    std::string path;
    std::vector<std::string> argumentTexts;
    std::vector<std::string> environmentTexts;
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// The child starts with no signal blocked and every signal at its default,
// whatever this process has set; `flags` adds spawn flags of the caller.
void StartWithStandardSignals(posix_spawnattr_t& attributes, short flags) {
    sigset_t empty;
    sigset_t all;
    ::sigemptyset(&empty);
    ::sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &empty);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes,
                               static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | flags));
}

SpawnResult SpawnAttached(ExecPlan& plan, const SpawnRequest& request) {
    const int handed = request.handedFd;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // The first failing step leaves its number here and the later steps, the spawn included, are
    // skipped, while both objects are still destroyed.
    int result = 0;
    if (!request.workingFolder.empty()) {
        result = ::posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());
    }
    if (result == 0 && handed >= 0) {
        // Onto itself too this clears close-on-exec (glibc 2.29 and later).
        result = ::posix_spawn_file_actions_adddup2(&actions, handed, kHandedFd);
    }
    if (result == 0) {
        // Must come after the dup2, since file actions run in the order they are added. With
        // descriptor 7 handed on, 7 is first copied to 3 and then closed along with everything
        // from 4 up; with none handed on, closing starts at 3.
        result = ::posix_spawn_file_actions_addclosefrom_np(&actions, handed >= 0 ? kHandedFd + 1 : 3);
    }
    StartWithStandardSignals(attributes, 0);
    pid_t pid = -1;
    if (result == 0) {
        result =
            ::posix_spawn(&pid, plan.path.c_str(), &actions, &attributes, plan.argv.data(), plan.envp.data());
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        return {nullptr, Errno(result)};
    }
    // The child has not been waited for, so its id still names it. Where the kernel has no
    // pidfd_open this gives -1, and SpawnedProcess falls back to short polling slices.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    return {std::make_unique<SpawnedProcess>(pid, pidfd), {}};
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ReportAndExit(int fd, int error) {
    ssize_t ignored = ::write(fd, &error, sizeof error);
    (void)ignored;
    ::_exit(127);
}

// Runs in the second forked child and never returns: either the program replaces it or an errno
// value goes into the pipe.
[[noreturn]] void ExecDetached(const ExecPlan& plan, const char* folder, int reportFd) {
    sigset_t empty;
    ::sigemptyset(&empty);
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    // Exec resets handlers by itself but keeps ignored signals ignored, so each one is set back
    // here. The calls for SIGKILL and SIGSTOP fail, which does no harm.
    for (int number = 1; number < NSIG; ++number) {
        ::sigaction(number, &standard, nullptr);
    }
    if (folder != nullptr && ::chdir(folder) != 0) {
        ReportAndExit(reportFd, errno);
    }
    // The report pipe has to stay open until exec, so the descriptors on both sides of it are
    // closed. With reportFd 5 that is 3 to 4 and then 6 upwards; with 3 there is nothing below it
    // to close.
    if (reportFd > 3) {
        ::close_range(3, static_cast<unsigned>(reportFd) - 1, 0);
    }
    ::close_range(static_cast<unsigned>(reportFd) + 1, ~0U, 0);
    ::execve(plan.path.c_str(), plan.argv.data(), plan.envp.data());
    // Reached only when execve failed, as it does not return on success.
    ReportAndExit(reportFd, errno);
}

// Fork twice so the program belongs to init, not to us: nobody has to wait
// for it and it never lingers as a zombie. A close-on-exec pipe carries an
// exec failure back; it closes silently when exec succeeds.
SpawnResult SpawnDetached(const ExecPlan& plan, const SpawnRequest& request) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return {nullptr, Errno(errno)};
    }
    const char* folder = request.workingFolder.empty() ? nullptr : request.workingFolder.c_str();
    pid_t middle = ::fork();
    if (middle < 0) {
        // Saved first, because the close calls may overwrite errno.
        int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {nullptr, Errno(error)};
    }
    if (middle == 0) {
        ::close(pipeFds[0]);
        ::setsid();
        // The middle process leads the new session, so the program started from this second fork
        // is a member of it but not its leader.
        pid_t child = ::fork();
        if (child < 0) {
            ReportAndExit(pipeFds[1], errno);
        }
        if (child == 0) {
            ExecDetached(plan, folder, pipeFds[1]);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Our write end is closed by now; while it stayed open, the read below could never see the end
    // of the pipe. The middle process exits right after its own fork, so this wait is short, and
    // it is what keeps that process from staying a zombie.
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(pipeFds[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    // A full int is the errno value from a failed fork, chdir or exec. No bytes at all means exec
    // closed the pipe, hence success. What remains is a failed read (EIO) or a partial number
    // (EPROTO).
    if (got == static_cast<ssize_t>(sizeof error) && error != 0) {
        return {nullptr, Errno(error)};
    }
    if (got != 0) {
        return {nullptr, Errno(got < 0 ? EIO : EPROTO)};
    }
    return {nullptr, {}};
}

std::error_code MakePlan(const SpawnRequest& request, ExecPlan& plan) {
    if (!IsValid(request)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::error_code error;
    plan.path = ProgramPath(request.program, error);
    if (error) {
        return error;
    }
    // The program sees its name as the caller wrote it, not the resolved path: "xdg-mime" stays
    // that in argv[0] while plan.path holds the full path.
    plan.argumentTexts.push_back(request.program);
    plan.argumentTexts.insert(plan.argumentTexts.end(), request.arguments.begin(), request.arguments.end());
    plan.environmentTexts = Environment(request);
    // Only now that both text lists are complete, since adding to them could move the strings and
    // leave these pointers dangling.
    plan.argv = Pointers(plan.argumentTexts);
    plan.envp = Pointers(plan.environmentTexts);
    return {};
}

// Started in a process group of its own, so that a helper script's children
// end with it when it is killed.
pid_t SpawnWithOutputPipe(const ExecPlan& plan, const SpawnRequest& request, int writeFd, int& result) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    // The program reads end of file at once instead of taking input from our terminal. The copy
    // made on descriptor 1 below does not inherit the pipe's close-on-exec flag, so it survives
    // into the program.
    result = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (result == 0) {
        result = ::posix_spawn_file_actions_adddup2(&actions, writeFd, 1);
    }
    if (result == 0) {
        result = ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    if (result == 0 && !request.workingFolder.empty()) {
        result = ::posix_spawn_file_actions_addchdir_np(&actions, request.workingFolder.c_str());
    }
    if (result == 0) {
        result = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    }
    ::posix_spawnattr_setpgroup(&attributes, 0);
    // Group 0 means a new group numbered like the child's own id, which is why RunForOutput can
    // signal the whole group with -pid.
    StartWithStandardSignals(attributes, POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    if (result == 0) {
        result =
            ::posix_spawn(&pid, plan.path.c_str(), &actions, &attributes, plan.argv.data(), plan.envp.data());
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return result == 0 ? pid : -1;
}

}  // namespace

SpawnResult PosixProcessLauncher::Spawn(const SpawnRequest& request) {
    ExecPlan plan;
    if (std::error_code error = MakePlan(request, plan)) {
        return {nullptr, error};
    }
    if (request.mode == SpawnMode::Detached) {
        // A detached start closes all but the standard streams, so a request to hand a descriptor
        // on is refused instead of being quietly dropped.
        if (request.handedFd != -1) {
            return {nullptr, std::make_error_code(std::errc::invalid_argument)};
        }
        return SpawnDetached(plan, request);
    }
    return SpawnAttached(plan, request);
}

std::string FindProgram(const std::string& program) {
    if (program.empty() || HasNul(program)) {
        return {};
    }
    if (program.front() == '/') {
        return IsExecutableFile(program) ? program : std::string();
    }
    // A relative path with folders yields an empty result here, unlike in Spawn(), which resolves
    // it against our current folder.
    if (program.find('/') != std::string::npos) {
        return {};
    }
    std::error_code error;
    return ProgramPath(program, error);
}

// Reads until the program closes its output, then waits for it to end, with one deadline over both
// phases. A clean finish returns early; every other way out after the start falls through to the
// kill at the end, so no started program is left running in its group.
CapturedOutput RunForOutput(const SpawnRequest& request, std::size_t maxBytes,
                            std::chrono::milliseconds limit) {
    CapturedOutput output;
    ExecPlan plan;
    if ((output.error = MakePlan(request, plan))) {
        return output;
    }
    if (request.handedFd != -1) {
        output.error = std::make_error_code(std::errc::invalid_argument);
        return output;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        output.error = Errno(errno);
        return output;
    }
    int result = 0;
    const pid_t pid = SpawnWithOutputPipe(plan, request, pipeFds[1], result);
    ::close(pipeFds[1]);
    // Our copy of the write end is closed whether or not the spawn worked; left open, it would
    // keep the read loop from ever seeing end of file.
    if (pid < 0) {
        ::close(pipeFds[0]);
        output.error = Errno(result);
        return output;
    }
    SpawnedProcess process(pid, static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const auto left = [deadline] {
        return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    };
    for (;;) {
        const std::int64_t wait = left();
        if (wait <= 0) {
            output.error = std::make_error_code(std::errc::timed_out);
            break;
        }
        pollfd entry{pipeFds[0], POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<std::int64_t>(wait, INT_MAX)));
        // An elapsed or interrupted poll goes back to the top, where the deadline is checked
        // afresh.
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR) {
                output.error = Errno(errno);
                break;
            }
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // Checked before appending, so the text never exceeds maxBytes. With a limit of 4096 and
        // 4000 bytes held, a further 96 fit, but a block of 97 ends the run and is dropped whole.
        if (output.text.size() + static_cast<std::size_t>(got) > maxBytes) {
            output.error = std::make_error_code(std::errc::value_too_large);
            break;
        }
        output.text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    // End of output is not yet the end of the program, which may close its output and run on, so
    // the time left also bounds this wait. The cap at INT_MAX keeps the value well away from
    // kInfinite.
    if (!output.error) {
        const std::int64_t wait = left();
        if (wait > 0 && process.Wait(static_cast<std::uint32_t>(std::min<std::int64_t>(wait, INT_MAX))) ==
                            WaitResult::Exited) {
            output.exitCode = process.exitCode();
            return output;
        }
        output.error = std::make_error_code(std::errc::timed_out);
    }
    // The group is ours until its leader is reaped, so this reaches only it.
    ::kill(-pid, SIGKILL);
    (void)process.Wait(kInfinite);
    // Usually 137 here, from the SIGKILL, but the program's own code if it ended just before the
    // signal.
    output.exitCode = process.exitCode();
    return output;
}

// Built on the first call and shared from then on; the language makes that first construction
// thread-safe.
ProcessLauncher& SystemProcessLauncher() {
    static PosixProcessLauncher launcher;
    return launcher;
}

}  // namespace platform
