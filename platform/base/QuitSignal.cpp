#include "platform/base/QuitSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// Lock-free, so the handler may touch them.
std::atomic<bool> requested{false};
std::atomic<int> signalNumber{0};
std::atomic<int> readEnd{-1};
std::atomic<int> writeEnd{-1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

extern "C" void OnQuitSignal(int number) {
    signalNumber.store(number);
    RequestQuitFromSignal();
}

struct sigaction QuitAction() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Calls that do not look at the mark carry on as if nothing came.
    action.sa_flags = SA_RESTART;
    return action;
}

}  // namespace

void PrepareQuitSignalWake() {
    if (readEnd.load() >= 0) {
        return;
    }
    int fds[2] = {-1, -1};
    // Non-blocking both ways: the handler never waits on a full pipe, the drain never on an empty one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return;  // the mark alone still ends the loops, at their next look
    }
    writeEnd.store(fds[1]);
    readEnd.store(fds[0]);
}

void InstallQuitSignalHandlers() {
    PrepareQuitSignalWake();
    const struct sigaction action = QuitAction();
    for (const int number : kQuitSignals) {
        ::sigaction(number, &action, nullptr);
    }
}

void RequestQuitFromSignal() noexcept {
    requested.store(true);
    if (const int fd = writeEnd.load(); fd >= 0) {
        const int saved = errno;
        const char byte = 'q';
        (void)!::write(fd, &byte, 1);  // a full pipe wakes its reader all the same
        errno = saved;
    }
}

bool QuitSignalled() noexcept {
    return requested.load();
}

int QuitSignalNumber() noexcept {
    return signalNumber.load();
}

int QuitSignalWakeFd() noexcept {
    return readEnd.load();
}

void DrainQuitSignalWake() noexcept {
    const int fd = readEnd.load();
    char buffer[64];
    while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
    }
}

void ClearQuitSignal() noexcept {
    requested.store(false);
    signalNumber.store(0);
    DrainQuitSignalWake();
}

ScopedQuitSignalHandlers::ScopedQuitSignalHandlers() {
    PrepareQuitSignalWake();
    const struct sigaction action = QuitAction();
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &action, &kept_[i]);
    }
}

ScopedQuitSignalHandlers::~ScopedQuitSignalHandlers() {
    for (std::size_t i = 0; i < kQuitSignals.size(); ++i) {
        ::sigaction(kQuitSignals[i], &kept_[i], nullptr);
    }
}

void ScopedQuitSignalHandlers::EndByQuitSignal() {
    const int marked = signalNumber.load();
    const int number = marked != 0 ? marked : SIGTERM;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(number, &standard, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(number);
    ::_exit(128 + number);  // not reached: the default action of every quit signal ends the process
}

}  // namespace platform
