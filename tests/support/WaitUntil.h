// Waiting for a condition that another thread or process brings about: asked
// again every few milliseconds until it holds or the guard runs out.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

// True once `holds` does; false when the guard ran out first.
inline bool WaitUntil(const std::function<bool()>& holds, std::chrono::milliseconds guard) {
    const auto end = std::chrono::steady_clock::now() + guard;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testsupport
