#pragma once

// The client's endpoint with the session's external-application link on it,
// for tests of programs that talk to the client over the bus.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "client/shell/ExternalAppLink.h"
#include "client/shell/GameSession.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/SessionServices.h"

namespace endpointtest {

inline std::unique_ptr<client::RunningCopyEndpoint> OpenLinkedEndpoint(client::GameSession& session) {
    auto endpoint = client::RunningCopyEndpoint::Open({});
    EXPECT_TRUE(endpoint);
    if (endpoint) {
        endpoint->AttachLink(session.Services().externalApps.get());
    }
    return endpoint;
}

// Runs `action` on this thread, which waits on the client, while another
// thread pumps the client's endpoint; the session is touched by neither
// thread meanwhile but through the endpoint's handlers.
inline void WhileClientAnswers(client::RunningCopyEndpoint& endpoint, const std::function<void()>& action) {
    std::atomic<bool> done{false};
    std::thread client([&] {
        while (!done) {
            endpoint.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    action();
    done = true;
    client.join();
}

}  // namespace endpointtest
