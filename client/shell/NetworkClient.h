#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "client/shell/ConnectData.h"
#include "client/shell/InboundMessageQueue.h"
#include "platform/net/GameTransport.h"

namespace client {

// The client's link to the game server. Received messages are checked and
// copied into the inbound queue on the transport's worker thread; the main
// thread connects, sends, closes and drains the queue.
class NetworkClient {
public:
    static constexpr std::int32_t kPortBase = 1999;  // port = server number + 1999
    static constexpr std::int32_t kFirstPort = 2000;
    static constexpr std::int32_t kLastPort = 3000;
    // The address text must fit this many characters with its terminator.
    static constexpr std::size_t kAddressChars = 64;
    static constexpr std::uint32_t kSessionFlags = 0x40;  // no session-directory server
    static constexpr platform::TransportGuid kApplicationGuid{
        0xB345FFC8, 0xCA59, 0x4493, {0xAE, 0x87, 0x8F, 0xEA, 0xD5, 0x02, 0xBE, 0xCB}};

    explicit NetworkClient(platform::TransportSettings settings = {});
    ~NetworkClient();
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    bool Initialize();
    // True when the asynchronous connect started; ConnectedMsg or
    // ConnectFailedMsg reports the outcome through the queue.
    bool Connect(const std::string& address, std::int32_t serverNumber, std::int32_t playerNumber,
                 std::int32_t customerNumber, const std::string& digest);
    // Copies the first `header length` bytes of message and queues them; an
    // asynchronous failure comes back as SendFailedMsg.
    bool Send(std::span<const std::uint8_t> message, bool urgent);
    bool Close();
    // The "/netstat" text, bounded by size.
    void FormatStatistics(char* text, std::size_t size) const;

    // Header checks of a received message (type 0x3000 to 0x30FF, length 8 to 4096).
    static bool IsValidMessage(std::span<const std::uint8_t> message);

    InboundMessageQueue& queue() { return queue_; }

    bool initFailed() const { return initFailed_; }
    bool initialised() const { return initialised_; }
    bool connecting() const { return connecting_; }
    bool connected() const { return connected_; }
    bool closing() const { return closing_; }

private:
    void OnTransportEvent(const platform::TransportEvent& event);
    void OnConnectComplete(const platform::TransportEvent& event);
    bool QueueConnected(std::span<const std::uint8_t> replyData);
    static bool IsWholeServerMessage(const GameMessageHeader& header, std::size_t size);
    void OnReceive(std::span<const std::uint8_t> data);
    // Stages a checked message for the next publish of the queue.
    void StageCopy(std::span<const std::uint8_t> message);
    void QueueBundle(std::span<const std::uint8_t> bundle);
    void OnTerminateSession(const platform::TransportEvent& event);
    static std::int32_t ReasonFor(platform::TransportResult result);

    std::atomic<bool> initFailed_{true};
    std::atomic<bool> initialised_{false};
    std::atomic<bool> connecting_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> closing_{false};
    std::unique_ptr<platform::GameTransport> transport_;
    // Set by the transport before the connect's worker starts, cleared by the
    // worker at the end of the connect; the two never overlap.
    std::uint32_t connectHandle_ = 0;
    std::array<std::uint8_t, ConnectData::kSize> connectData_{};
    InboundMessageQueue queue_;
};

}  // namespace client
