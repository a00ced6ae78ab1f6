#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/scene/LandscapeCollision.h"

namespace client {

// The landscape files the server names for grid squares, read and checked on
// a worker so that a large file never holds up a frame. The main thread takes
// the finished reads and installs each into its square (the display's part of
// a landscape is main-thread work). Reads end in the order they were asked for.
class LandscapeLoads {
public:
    struct Finished {
        std::int32_t square = 0;
        ReadLandscape read;
    };

    LandscapeLoads() = default;
    // Reads not yet started are dropped; the one under way ends first.
    ~LandscapeLoads();
    LandscapeLoads(const LandscapeLoads&) = delete;
    LandscapeLoads& operator=(const LandscapeLoads&) = delete;

    // Queues a read of a plain landscape file name for the square.
    void Request(std::int32_t square, std::string fileName, LandscapeReadContext context);
    // The reads that ended since the last call, oldest first.
    std::vector<Finished> TakeFinished();
    // Drops the square's reads asked for so far: something later decided the
    // square's landscape.
    void Forget(std::int32_t square);
    // Blocks until every read asked for has ended.
    void Wait();
    // True while a read is queued, under way or waiting to be taken.
    bool Pending() const;

private:
    struct Job {
        std::uint64_t number = 0;
        std::int32_t square = 0;
        std::string fileName;
        LandscapeReadContext context;
    };
    struct Done {
        std::uint64_t number = 0;
        Finished finished;
    };

    void Run();
    // Under the lock: the job was asked for before the square was last forgotten.
    bool Forgotten(std::int32_t square, std::uint64_t number) const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<Job> queue_;
    std::vector<Done> done_;
    bool reading_ = false;
    std::uint64_t nextNumber_ = 1;
    // Per square: jobs numbered below this were forgotten.
    std::map<std::int32_t, std::uint64_t> forgottenBelow_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

}  // namespace client
