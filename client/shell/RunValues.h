#pragma once

// The values of the session that live while the run state runs, and the
// step-count rules its cadence follows. Steps are fixed steps of the
// application's step counter, core::kStepsPerSecond a second.

#include <cstdint>
#include <optional>

#include "client/display/ResourceHandle.h"
#include "client/ingame/ScreenSize.h"
#include "core/StepRate.h"

namespace client {

class ClientTheatre;

// Log codes of the run state.
enum RunLogCode : std::uint32_t {
    kLogWorldNotReady = 1027,  // a world record while the world is missing or not ready; the tag says which
    kLogBadView = 1028,        // a granted view the client does not know
    kLogNotInRunState = 1029,  // an in-game operation asked for outside the run state
    kLogBadRunRecord = 1039,   // a run-state record too short, or with a field it cannot hold
    kLogWorldRecordUnserved = 1040,  // a world record whose handler is not in place yet
};

inline constexpr std::int64_t kPeriodicRequestSeconds = 60;
inline constexpr std::int64_t kAutosaveSeconds = 1800;
inline constexpr std::int64_t kLoadStallSeconds = 20;
inline constexpr std::int64_t kSettleSeconds = 8;
inline constexpr std::int64_t kLateSeconds = 60;
inline constexpr float kLoadedPercent = 99.3f;

// True when more than `seconds` whole seconds passed since a set stamp.
constexpr bool WholeSecondsPassed(std::uint64_t now, std::optional<std::uint64_t> stamp,
                                  std::int64_t seconds) {
    return stamp && now >= *stamp &&
           static_cast<std::int64_t>((now - *stamp) / core::kStepsPerSecond) > seconds;
}

// How far the world has arrived after entering: loaded once nearly every
// expected object is there (or nothing changed for a while), settled a little
// after that, late a minute later.
struct WorldLoading {
    enum class Event { None, Loaded, Settled, Late };

    std::int32_t expected = 0;
    float percent = 0.0f;
    std::uint64_t changedStamp = 0;
    std::uint64_t loadedStamp = 0;
    std::uint64_t settledStamp = 0;
    bool loaded = false;
    bool settled = false;
    bool late = false;

    void Reset(std::uint64_t now);
    // One tick with the world's object total; what became true on it.
    Event Step(std::uint64_t now, std::int32_t agentTotal);
};

// The values the run state keeps while it runs; they start afresh on every entering.
struct RunValues {
    std::optional<std::uint64_t> periodicStamp;
    std::optional<std::uint64_t> autosaveStamp;
    WorldLoading loading;
    // What the pointer picked this tick.
    std::int32_t pickedObject = -1;
    std::int32_t pickedIsland = -1;
    std::int32_t hoverCount = 0;
    bool voiceOutput = true;
    // The status page's radar picture.
    ResourceHandle scannerTexture;
    // The map was centred once (home island or first object).
    bool mapFocused = false;
};

}  // namespace client
