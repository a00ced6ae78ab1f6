#pragma once

#include <signal.h>

#include <array>

namespace platform {

// A request to end the program that comes as a signal (SIGTERM, SIGINT,
// SIGHUP). A handler may do next to nothing, so it marks the request and
// writes one byte to a pipe: a loop that sleeps in poll or select watches the
// pipe's read end and wakes at once, with no gap between its look at the mark
// and its sleep. The mark stays: the program is on its way out.

// Makes the pipe, once; call it before the handlers are installed.
void PrepareQuitSignalWake();
// Makes the pipe and turns SIGTERM, SIGINT and SIGHUP into requests, for a
// program whose loops all look at the mark (the dialog layer's do, real and
// headless; a program's own waits look at it themselves): it then
// ends through its own way out, destructors and all.
void InstallQuitSignalHandlers();
// From the signal handler: async-signal-safe.
void RequestQuitFromSignal() noexcept;
bool QuitSignalled() noexcept;
// The signal that made the last request through the handlers (0: none did).
int QuitSignalNumber() noexcept;
// The pipe's read end (-1 while there is none), and its emptying by the loop that woke.
int QuitSignalWakeFd() noexcept;
void DrainQuitSignalWake() noexcept;
// A process that goes on after the request (a test) starts again from none.
void ClearQuitSignal() noexcept;

// The handlers for a while only, in a program that otherwise keeps the
// signals' earlier actions (the launcher while it waits for a program that
// must end before it does): the earlier actions come back when it is dropped.
class ScopedQuitSignalHandlers {
public:
    ScopedQuitSignalHandlers();
    ~ScopedQuitSignalHandlers();
    ScopedQuitSignalHandlers(const ScopedQuitSignalHandlers&) = delete;
    ScopedQuitSignalHandlers& operator=(const ScopedQuitSignalHandlers&) = delete;

    // Ends the process as the marked signal's default action would (SIGTERM's
    // when none is known), so the one who sent it sees it end by it.
    [[noreturn]] static void EndByQuitSignal();

private:
    std::array<struct sigaction, 3> kept_{};
};

}  // namespace platform
