#pragma once

#include <cstdint>
#include <span>

namespace platform {

// An event between threads of one process, as the named events of the design
// ("MC4_READY", "MC4_START", "MC4_EXIT") were used. A manual-reset event stays
// set until Reset(); an auto-reset event lets exactly one wait through per
// Set() and resets itself.
class Event {
public:
    enum class ResetMode { Manual, Auto };

    explicit Event(ResetMode mode, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    bool IsSet() const;

    // True when the event was (or became) set within timeoutMs (kInfinite: no limit).
    [[nodiscard]] bool Wait(std::uint32_t timeoutMs);

    // Waits for the first of several events to be set: its index, or -1 when
    // timeoutMs passed. When several are set the lowest index wins; only that
    // one is consumed if it resets itself.
    [[nodiscard]] static int WaitAny(std::span<Event* const> events, std::uint32_t timeoutMs);

private:
    const ResetMode mode_;
    bool set_;
};

}  // namespace platform
