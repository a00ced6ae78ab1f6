#pragma once

#include <cstdint>

namespace core {

// The client's fixed step: the main loop runs one step of the game's logic
// every kStepMs, and every count of steps (the application's step counter,
// stamps and timeouts kept in steps, speeds per step) is at this rate.
inline constexpr std::int32_t kStepMs = 20;
inline constexpr std::int32_t kStepsPerSecond = 1000 / kStepMs;
static_assert(1000 % kStepMs == 0, "a second holds a whole number of steps");

// The same rate for arithmetic in floating point.
inline constexpr float kStepsPerSecondF = static_cast<float>(kStepsPerSecond);
inline constexpr double kStepSeconds = kStepMs / 1000.0;

}  // namespace core
