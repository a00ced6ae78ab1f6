#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "client/shell/ExternalAppManager.h"

namespace client {

// The client's endpoint on the local message bus, "MIREL3_client_engine":
// a second start asks the running copy to come to the front through it, and
// the external-application link takes its requests and sends its deliveries
// through it. The running copy is found by its endpoint, never by a window title.
class RunningCopyEndpoint : public ExternalAppBus {
public:
    // Bus requests of the client.
    static constexpr std::uint32_t kActivateRequest = 1;
    static constexpr std::int32_t kActivated = 1;

    ~RunningCopyEndpoint() override = default;
    // Delivers waiting requests (on the main thread, between steps).
    virtual void Pump() = 0;

    // Opens the endpoint; `activate` runs for every activate request; the
    // link's requests go to the attached link (AttachLink). Null
    // when the endpoint cannot be opened (the client runs without it).
    static std::unique_ptr<RunningCopyEndpoint> Open(std::function<void()> activate);
    // True when a running copy answered the activate request.
    static bool AskRunningCopyToActivate();
};

}  // namespace client
