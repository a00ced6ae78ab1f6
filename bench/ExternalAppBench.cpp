// Deliveries per second from the external-application link to one registered
// application over the local bus: console lines queued in batches, the
// application answering on its own thread as its own process would, the
// client's side taking the answers at its pumps.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/BenchSupport.h"
#include "client/shell/ExternalAppManager.h"
#include "client/shell/ExternalAppRecords.h"
#include "platform/ipc/BusConnection.h"
#include "platform/ipc/BusEndpoint.h"

namespace {

using platform::ipc::BusConnection;
using platform::ipc::BusEndpoint;
using platform::ipc::BusRequest;

constexpr int kBatch = 64;

// The client's endpoint as the link sees it.
class EndpointBus final : public client::ExternalAppBus {
public:
    explicit EndpointBus(BusEndpoint& endpoint) : endpoint_(endpoint) {}
    bool Post(std::uint64_t connection, const BusRequest& request, std::chrono::milliseconds timeout,
              platform::ipc::BusDone done) override {
        BusConnection* peer = endpoint_.Find(connection);
        return peer != nullptr && peer->Post(request, timeout, std::move(done));
    }
    void AttachLink(client::ExternalAppSeam*) override {}

private:
    BusEndpoint& endpoint_;
};

void BM_DeliveriesToOneApplication(benchmark::State& state) {
    benchsupport::ScratchFolder runtime("hm-bench-bus");
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    std::uint64_t applicationId = 0;
    std::error_code error;
    auto endpoint = BusEndpoint::Open(
        "MIREL3_client_engine",
        [&](BusConnection& from, const BusRequest&) {
            applicationId = from.id();
            return 1;
        },
        error);
    auto application = BusConnection::Connect("MIREL3_client_engine", std::chrono::seconds(1), error,
                                              [](BusConnection&, const BusRequest&) { return 1; });
    if (!endpoint || !application) {
        state.SkipWithError("no bus");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread hello([&] { application->Send({1, 0, 0, {}}, std::chrono::seconds(5)); });
    while (applicationId == 0) {
        endpoint->Pump();
    }
    hello.join();
    std::thread listener([&] {
        while (!stop) {
            pollfd watch{application->PollFd(), POLLIN, 0};
            ::poll(&watch, 1, 10);
            application->Pump();
        }
    });

    EndpointBus bus(*endpoint);
    client::ExternalAppManager manager([](std::string_view, std::int32_t) {});
    manager.AttachBus(&bus);
    manager.Register(applicationId, "Bench", 0);
    client::ExternalInfoRecord line;
    line.flags = client::ExternalInfoRecord::kFlagText;
    line.text = "A console line of ordinary length for the applications.";
    for (auto _ : state) {
        const std::int32_t before = manager.Delivered();
        for (int i = 0; i < kBatch; ++i) {
            manager.Broadcast(line);
        }
        while (manager.Delivered() < before + kBatch) {
            pollfd watch{endpoint->PollFd(), POLLIN, 0};
            ::poll(&watch, 1, 10);
            endpoint->Pump();
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    stop = true;
    listener.join();
}
// Wall time: the deliveries cross threads and the bus, so processor time alone would flatter them.
BENCHMARK(BM_DeliveriesToOneApplication)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
