#pragma once

#include <cstdint>

namespace platform {

// Waits that never end on their own.
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFU;

enum class WaitResult { Exited, TimedOut, Failed };

// A program we started and may wait for. Dropping the object neither ends the
// program nor waits for it.
class Process {
public:
    virtual ~Process() = default;

    virtual std::int32_t id() const = 0;
    // Waits up to timeoutMs (kInfinite: no limit) for the program to end.
    [[nodiscard]] virtual WaitResult Wait(std::uint32_t timeoutMs) = 0;
    // The same, but TimedOut as soon as wakeFd is readable too (a quit
    // signal's wake pipe, say): the caller looks at why it woke.
    [[nodiscard]] virtual WaitResult WaitOrWake(std::uint32_t timeoutMs, int wakeFd) = 0;
    virtual bool IsRunning() = 0;
    // Ends the program at once (it gets no chance to clean up).
    [[nodiscard]] virtual bool Kill() = 0;
    // Sends the program a signal (SIGTERM asks it to end its own way); false
    // once it has been waited for or when the signal cannot be sent.
    [[nodiscard]] virtual bool SendSignal(int number) = 0;

    // After Wait() returned Exited: the exit code (0 to 255, the system keeps
    // only the low byte, so a program's -1 reads 255), or 128 + the signal
    // number when a signal ended it; signal() is then that number, else 0.
    virtual std::int32_t exitCode() const = 0;
    virtual std::int32_t signal() const = 0;
};

}  // namespace platform
