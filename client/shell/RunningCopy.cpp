#include "client/shell/RunningCopy.h"

#include "client/shell/ClientVersion.h"
#include "platform/ipc/BusConnection.h"
#include "platform/ipc/BusEndpoint.h"

namespace client {
namespace {

constexpr std::chrono::milliseconds kAskTimeout{1000};

class BusRunningCopyEndpoint final : public RunningCopyEndpoint {
public:
    explicit BusRunningCopyEndpoint(std::unique_ptr<platform::ipc::BusEndpoint> endpoint)
        : endpoint_(std::move(endpoint)) {}
    void Pump() override { endpoint_->Pump(); }

private:
    std::unique_ptr<platform::ipc::BusEndpoint> endpoint_;
};

}  // namespace

std::unique_ptr<RunningCopyEndpoint> RunningCopyEndpoint::Open(std::function<void()> activate) {
    std::error_code error;
    auto endpoint = platform::ipc::BusEndpoint::Open(
        kClientEndpointName,
        [activate = std::move(activate)](platform::ipc::BusConnection&,
                                         const platform::ipc::BusRequest& request) -> std::int32_t {
            if (request.message != kActivateRequest) {
                return 0;
            }
            if (activate) {
                activate();
            }
            return kActivated;
        },
        error);
    if (!endpoint) {
        return nullptr;
    }
    return std::make_unique<BusRunningCopyEndpoint>(std::move(endpoint));
}

bool RunningCopyEndpoint::AskRunningCopyToActivate() {
    std::error_code error;
    auto connection = platform::ipc::BusConnection::Connect(kClientEndpointName, kAskTimeout, error);
    if (!connection) {
        return false;
    }
    platform::ipc::BusRequest request;
    request.message = kActivateRequest;
    const std::optional<std::int32_t> answer = connection->Send(request, kAskTimeout);
    return answer && *answer == kActivated;
}

}  // namespace client
