#include "platform/base/RandomGenerator.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<std::uint32_t>& SharedSeed() {
    static std::atomic<std::uint32_t> seed{RandomGenerator::kDefaultSeed};
    return seed;
}

}  // namespace

void SeedRand(std::uint32_t seed) {
    SharedSeed().store(seed, std::memory_order_relaxed);
}

std::int32_t Rand() {
    // Each step is one compare-exchange, so two threads never draw the same state.
    auto& shared = SharedSeed();
    std::uint32_t current = shared.load(std::memory_order_relaxed);
    std::uint32_t next = RandomGenerator::Step(current);
    while (!shared.compare_exchange_weak(current, next, std::memory_order_relaxed)) {
        next = RandomGenerator::Step(current);
    }
    return RandomGenerator::Output(next);
}

}  // namespace platform
