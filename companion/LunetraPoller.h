#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "companion/LunetraFigures.h"

namespace companion {

// Lunetra's polling thread: every pass asks the running client for each
// figure over a connection the thread alone owns, then tells the window to
// refresh. A query that fails or times out ends the pass ("Message timeout"
// on standard error) and the next pass connects afresh.
class LunetraPoller {
public:
    struct Options {
        std::string endpoint = "MIREL3_client_engine";
        std::chrono::milliseconds queryTimeout{300};
        // Between passes: `pauses` pauses of `pause`, the stop flag read before each.
        std::chrono::milliseconds pause{1000};
        int pauses = 4;
    };

    // `refresh` runs on the polling thread after each pass (it posts to the window).
    LunetraPoller(LunetraFigures& figures, std::function<void()> refresh);
    LunetraPoller(LunetraFigures& figures, std::function<void()> refresh, Options options);
    ~LunetraPoller();
    LunetraPoller(const LunetraPoller&) = delete;
    LunetraPoller& operator=(const LunetraPoller&) = delete;

    // Zeroes the figures and starts the thread; false when it cannot start.
    bool Start();
    // Sets the stop flag and joins the thread.
    void Stop();
    std::uint64_t Passes() const { return passes_.load(); }

private:
    void Run();
    bool Pause();

    LunetraFigures& figures_;
    std::function<void()> refresh_;
    Options options_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> passes_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace companion
