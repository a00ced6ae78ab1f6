// The game stream as the client receives it: every byte the loopback server
// sends is the input (REPLY with the connect reply data, MESSAGE frames with
// bundles, PING, TERMINATE, anything else), read through the transport into
// the network client's inbound queue. Whatever arrives, every queued record
// is one of the client's own or a message that passed the header checks.
#include <chrono>
#include <cstdint>
#include <thread>

#include "client/shell/InternalRecords.h"
#include "client/shell/NetworkClient.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/ScriptedServer.h"

namespace {

using namespace std::chrono_literals;

struct Seen {
    bool ended = false;
};

bool CheckRecord(const client::GameMessage& record, void* argument) {
    auto* seen = static_cast<Seen*>(argument);
    std::uint16_t type = record.type();
    bool own = type >= client::SessionTerminatedMsg::kType && type <= client::SendFailedMsg::kType;
    fuzz::Check(own || client::NetworkClient::IsValidMessage(record.bytes()), "only checked messages queued");
    fuzz::Check(record.bytes().size() == record.length(), "a record is exactly its header's length");
    if (type == client::ConnectedMsg::kType) {
        fuzz::Check(client::ConnectedMsg::Read(record).has_value(), "a connected record reads");
    }
    seen->ended =
        seen->ended || type == client::SessionTerminatedMsg::kType || type == client::ConnectFailedMsg::kType;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ScriptedServer server(fuzz::AsText(data, size), fuzz::ScriptedServer::Start::AtOnce);
    platform::TransportSettings settings;
    settings.connectTimeout = 2s;
    std::uint16_t port = server.port();
    settings.portMap = [port](std::uint16_t) { return port; };
    client::NetworkClient network(std::move(settings));
    fuzz::Check(network.Initialize() || !network.initFailed(), "the client initialises");
    Seen seen;
    if (network.Connect("127.0.0.1", 1, 22, 333, "digest")) {
        const auto end = std::chrono::steady_clock::now() + 3s;
        while (!seen.ended && std::chrono::steady_clock::now() < end) {
            std::int32_t handled = 0;
            (void)network.queue().Drain(handled, &seen, &CheckRecord);
            std::this_thread::sleep_for(1ms);
        }
    }
    (void)network.Close();
    std::int32_t handled = 0;
    (void)network.queue().Drain(handled, &seen, &CheckRecord);
    return 0;
}
