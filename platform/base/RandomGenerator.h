#pragma once

#include <cstdint>

namespace platform {

// The C-style linear congruential generator the game's numbers were designed
// around: 15-bit results (0 to 32767) from seed = seed * 214013 + 2531011.
// The same seed gives the same sequence on every machine. Nothing here calls
// the C library's generator.
class RandomGenerator {
public:
    static constexpr std::int32_t kMax = 0x7FFF;
    // The C library starts from seed 1 when nobody seeded it.
    static constexpr std::uint32_t kDefaultSeed = 1;

    explicit RandomGenerator(std::uint32_t seed = kDefaultSeed) : seed_(seed) {}

    void Seed(std::uint32_t seed) { seed_ = seed; }
    std::int32_t Next() {
        seed_ = Step(seed_);
        return Output(seed_);
    }

    static constexpr std::uint32_t Step(std::uint32_t seed) { return seed * 214013U + 2531011U; }
    static constexpr std::int32_t Output(std::uint32_t seed) {
        return static_cast<std::int32_t>((seed >> 16) & 0x7FFF);
    }

private:
    std::uint32_t seed_;
};

// The process-wide generator (the one the C library's srand and rand would
// share); safe to call from any thread.
void SeedRand(std::uint32_t seed);
std::int32_t Rand();

}  // namespace platform
