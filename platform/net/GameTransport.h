#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Outcome of a transport call or of an asynchronous operation.
enum class TransportResult : std::int32_t {
    Success = 0,
    ConnectionLost,          // the stream closed without TERMINATE, or failed
    HostRejectedConnection,  // the server's REPLY said 1
    NoConnection,            // TCP connect refused or timed out, or no REPLY in time
    InvalidHostAddress,      // the host name does not resolve
    InvalidDeviceAddress,    // no usable local address for the connect
    InvalidInterface,        // the address family is not available here
    GenericFailure,          // anything else, a broken stream among them
    HostTerminatedSession,   // the server sent TERMINATE
    UserCancel,              // cancelled by CancelAll() or Close()
    InvalidParam,
    Uninitialized,
    AlreadyInitialized,
    AlreadyConnected,  // a connect is running or a session is up
};

const char* TransportResultName(TransportResult result);

// A Windows-style GUID, sent as Data1 u32 LE, Data2 u16 LE, Data3 u16 LE, Data4 bytes.
struct TransportGuid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const TransportGuid&) const = default;
};

struct ConnectRequest {
    std::string host;  // host name or dotted address
    std::uint16_t port = 0;
    TransportGuid application;
    std::uint32_t sessionFlags = 0;
    std::vector<std::uint8_t> userData;  // the user connect data
};

enum class TransportEventKind {
    ConnectComplete,   // result and the server's reply data
    Receive,           // one MESSAGE body
    SendComplete,      // result, send handle and the caller's context
    TerminateSession,  // result and the terminate data
    AsyncOpComplete,   // the connect handle, after ConnectComplete
    // No data: the Receive events since the last ReceiveEnd all came from one
    // socket read, so a receiver may stage them and publish them together.
    ReceiveEnd,
};

// What the handler receives; data is valid only during the call.
struct TransportEvent {
    TransportEventKind kind = TransportEventKind::Receive;
    TransportResult result = TransportResult::Success;
    std::uint32_t handle = 0;
    std::uint64_t context = 0;
    std::span<const std::uint8_t> data;
};

struct ConnectionInfo {
    std::uint32_t roundTripLatencyMs = 0;  // smoothed over the PING/PONG round trips
    std::uint32_t throughputBps = 0;       // bytes written in the last whole second
    std::uint32_t peakThroughputBps = 0;
    std::uint32_t packetsRetried = 0;  // TCP retransmissions of the socket
    std::uint32_t packetsDropped = 0;  // frames dropped on receipt plus sends given up
    std::uint32_t roundTrips = 0;      // PONGs that answered our PING
    std::uint64_t messagesSent = 0;
    std::uint64_t messagesReceived = 0;
};

struct TransportSettings {
    // TCP connect plus the wait for REPLY; past it the connect ends with NoConnection.
    std::chrono::milliseconds connectTimeout{20000};
    // Time between our PINGs while a session is up; zero sends none. Nothing
    // arriving for 45 s while a PING is outstanding ends the session as a lost
    // connection, so without PINGs a frozen server goes unnoticed.
    std::chrono::milliseconds pingInterval{15000};
    // SO_SNDBUF and SO_RCVBUF of the socket; zero keeps the system's sizes.
    int socketBufferBytes = 0;
    // Tests only: turns the requested port into the port actually dialled, so
    // a well-known game port can reach a loopback peer on an ephemeral one.
    std::function<std::uint16_t(std::uint16_t)> portMap;
};

enum class SendPriority { Normal, Urgent };

// One client connection to a game server over TCP, framed as described in
// docs/transport.md. Each connect runs a worker thread that owns the socket;
// every event reaches the handler on that thread, one at a time. The handler
// may call Send() and CancelAll(), but not Close().
class GameTransport {
public:
    using Handler = std::function<void(const TransportEvent&)>;

    explicit GameTransport(TransportSettings settings = {});
    ~GameTransport();
    GameTransport(const GameTransport&) = delete;
    GameTransport& operator=(const GameTransport&) = delete;

    [[nodiscard]] TransportResult Initialize(Handler handler);

    // Starts an asynchronous connect. *handle is set before any event of this
    // connect can reach the handler; ConnectComplete then AsyncOpComplete end it.
    [[nodiscard]] TransportResult Connect(const ConnectRequest& request, std::uint32_t* handle);

    // Copies the message and queues it; SendComplete reports it written to the
    // socket or given up. Urgent messages go ahead of normal ones; each
    // priority keeps its own order.
    [[nodiscard]] TransportResult Send(std::span<const std::uint8_t> message, SendPriority priority,
                                       std::uint64_t context, std::uint32_t* handle = nullptr);

    // Cancels a running connect and every queued send not yet being written.
    [[nodiscard]] TransportResult CancelAll();

    // Cancels everything, closes the socket and joins the worker; no event
    // follows. Initialize() is needed again before the next connect.
    [[nodiscard]] TransportResult Close();

    [[nodiscard]] TransportResult GetConnectionInfo(ConnectionInfo& info) const;

private:
    struct Shared;
    class Worker;

    bool OnWorkerThread() const;

    std::unique_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace platform
