/*
 * Runs the client's end of the local message bus. The static Open hands out the object only when
 * its bus endpoint opened; after that, requests reach OnRequest, which passes link messages to the
 * attached external-application link and answers an activate request itself. The asking side needs
 * no endpoint of its own: it connects by name, sends one activate request and compares the answer
 * with kActivated.
 */
#include "client/shell/RunningCopy.h"

#include "client/shell/ClientVersion.h"
#include "client/shell/ExternalAppLink.h"
#include "platform/ipc/BusConnection.h"
#include "platform/ipc/BusEndpoint.h"

namespace client {
namespace {

constexpr std::chrono::milliseconds kAskTimeout{1000};

class BusRunningCopyEndpoint final : public RunningCopyEndpoint {
public:
    explicit BusRunningCopyEndpoint(std::function<void()> activate) : activate_(std::move(activate)) {}
    ~BusRunningCopyEndpoint() override {
        // The link is told that its bus is gone while the endpoint still exists.
        AttachLink(nullptr);
        endpoint_.reset();  // before the link pointer its handler reads
    }
    bool Open() {
        std::error_code error;
        endpoint_ = platform::ipc::BusEndpoint::Open(
            kClientEndpointName,
            [this](platform::ipc::BusConnection& from, const platform::ipc::BusRequest& request) {
                return OnRequest(from, request);
            },
            error);
        return endpoint_ != nullptr;
    }
    // endpoint_ needs no test here, because the static Open drops an object whose endpoint did not
    // open.
    void Pump() override { endpoint_->Pump(); }
    bool Post(std::uint64_t connection, const platform::ipc::BusRequest& request,
              std::chrono::milliseconds timeout, platform::ipc::BusDone done) override {
        // When the connection is not found the result is false, and `done` is not called.
        platform::ipc::BusConnection* peer = endpoint_ ? endpoint_->Find(connection) : nullptr;
        return peer != nullptr && peer->Post(request, timeout, std::move(done));
    }
    void AttachLink(ExternalAppSeam* link) override {
        if (link_ == link) {
            return;
        }
        // link_ changes before either side is told, and the old link loses the bus before the new
        // one gets it.
        ExternalAppSeam* old = link_;
        link_ = link;
        if (old != nullptr) {
            old->AttachBus(nullptr);
        }
        if (link != nullptr) {
            link->AttachBus(this);
        }
    }

private:
    std::int32_t OnRequest(platform::ipc::BusConnection& from, const platform::ipc::BusRequest& request) {
        if (ExternalAppLink::IsLinkMessage(request.message)) {
            return link_ != nullptr ? link_->OnRequest(from, request)
                                    : ExternalAppLink::AnswerWithoutSession(request.message);
        }
        if (request.message != kActivateRequest) {
            return 0;
        }
        if (activate_) {
            activate_();
        }
        return kActivated;
    }

    std::function<void()> activate_;
    std::unique_ptr<platform::ipc::BusEndpoint> endpoint_;
    ExternalAppSeam* link_ = nullptr;
};

}  // namespace

std::unique_ptr<RunningCopyEndpoint> RunningCopyEndpoint::Open(std::function<void()> activate) {
    auto endpoint = std::make_unique<BusRunningCopyEndpoint>(std::move(activate));
    if (!endpoint->Open()) {
        return nullptr;
    }
    return endpoint;
}

bool RunningCopyEndpoint::AskRunningCopyToActivate() {
    std::error_code error;
    auto connection = platform::ipc::BusConnection::Connect(kClientEndpointName, kAskTimeout, error);
    if (!connection) {
        return false;
    }
    platform::ipc::BusRequest request;
    request.message = kActivateRequest;
    // Connecting and sending are each given the 1000 ms limit; no answer, or a different one,
    // counts as no running copy.
    const std::optional<std::int32_t> answer = connection->Send(request, kAskTimeout);
    return answer && *answer == kActivated;
}

}  // namespace client
