/*
 * Checks a seeded number generator against its known sequence, its output range, and the shared
 * instance behind Rand and SeedRand under several threads. The thread test compares the shared
 * draws with a private generator started from the same seed.
 */
#include "platform/base/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(RandomGeneratorTest, GivesTheClassicSequence) {
    // The well-known first draws of this generator from the default seed 1.
    RandomGenerator generator;
    const std::int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (std::int32_t value : expected) {
        EXPECT_EQ(generator.Next(), value);
    }
    // Seeding again restarts the sequence from its first value.
    generator.Seed(1);
    EXPECT_EQ(generator.Next(), 41);
}

TEST(RandomGeneratorTest, StaysInFifteenBitsForAnySeed) {
    // The seeds include 0 and values with the top bit set, where a signed slip would show as a
    // negative draw.
    for (std::uint32_t seed : {0U, 1U, 0x7FFFU, 0x80000000U, 0xFFFFFFFFU}) {
        RandomGenerator generator(seed);
        for (int i = 0; i < 10000; ++i) {
            std::int32_t value = generator.Next();
            ASSERT_GE(value, 0);
            ASSERT_LE(value, RandomGenerator::kMax);
        }
    }
}

TEST(RandomGeneratorTest, SharedGeneratorNeverHandsOutOneStateTwice) {
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    SeedRand(12345);
    std::vector<std::vector<std::int32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread appends to its own vector, and the outer one is sized beforehand, so the
        // results need no lock. The index is copied because the loop goes on changing it.
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < kDraws; ++i) {
                drawn[t].push_back(Rand());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // Together the threads drew exactly the single-threaded sequence.
    std::vector<std::int32_t> all;
    for (const auto& part : drawn) {
        all.insert(all.end(), part.begin(), part.end());
    }
    RandomGenerator reference(12345);
    std::vector<std::int32_t> expected;
    for (int i = 0; i < kThreads * kDraws; ++i) {
        expected.push_back(reference.Next());
    }
    // The order in which threads take turns is open, so both sides are sorted. A state used twice
    // would repeat one value and leave the end of the sequence undrawn.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);

    SeedRand(1);
    EXPECT_EQ(Rand(), 41);
}

}  // namespace
}  // namespace platform
