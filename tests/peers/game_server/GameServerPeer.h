#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tests/peers/game_server/GameServerWire.h"

namespace peers {

// How the peer answers the next CONNECT. A CONNECT with a wrong application
// GUID or connect data that is not 84 bytes is always rejected (REPLY 1).
enum class Admission {
    Reply,            // REPLY 0 with the plan's connect reply (accepting or refusing at game level)
    RejectTransport,  // REPLY 1, then the plan's reject data
    DropBeforeReply,  // close the socket without answering
    Silent,           // never answer
};

struct AdmissionPlan {
    Admission admission = Admission::Reply;
    ReplyFields reply{0, 0, "Empire of the Test", 7, "Loopback Session"};
    std::optional<Bytes> replyData;  // sent instead of the 124-byte reply
    Bytes rejectData;
    std::vector<Bytes> greeting;  // game messages sent in the same write as the REPLY
};

struct FrameSeen {
    std::uint8_t kind = 0;
    Bytes body;
};

// Everything one client connection sent, in order.
struct ConnectionSeen {
    int id = 0;
    bool connectReceived = false;
    ConnectSeen connect;
    std::string verdict;  // "accepted", "refused", "rejected", "rejected: bad guid", "dropped", "silent"
    std::vector<FrameSeen> frames;
    std::vector<MessageSeen> messages;
    std::vector<std::uint32_t> pongTokens;
    std::string protocolError;  // set when the client broke the framing
    bool closed = false;
};

// What the peer writes back on one received game message.
struct ScriptAnswer {
    std::vector<Bytes> messages;
    bool drop = false;  // close the connection (without TERMINATE) after the messages
};

struct PeerOptions {
    std::uint16_t port = 0;  // 0: an ephemeral port
    int receiveBufferBytes = 0;
    // Longest wait without progress when writing to a client that does not read.
    std::chrono::milliseconds writeStall{10000};
};

// A game server on 127.0.0.1 that speaks the transport framing. One thread
// accepts and reads; tests act on the newest connection from their own thread.
class GameServerPeer {
public:
    using Condition = std::function<bool(const std::vector<ConnectionSeen>&)>;
    using Reporter = std::function<void(const std::string&)>;
    using Responder = std::function<ScriptAnswer(const MessageSeen&)>;
    using SessionStart = std::function<void()>;

    explicit GameServerPeer(PeerOptions options = {});
    ~GameServerPeer();
    GameServerPeer(const GameServerPeer&) = delete;
    GameServerPeer& operator=(const GameServerPeer&) = delete;

    [[nodiscard]] bool Start();
    void Stop();
    std::uint16_t port() const { return port_; }

    void SetAdmission(AdmissionPlan plan);
    // Stop or resume reading what connected clients send (the CONNECT is always read).
    void SetReading(bool reading);
    void SetPongDelay(std::chrono::milliseconds delay);
    // A frozen server (a stopped process): the sockets stay open, but nothing
    // is read, answered or written (sends return false) until it thaws.
    void SetFrozen(bool frozen);
    // Standalone program: one line per event, on the peer's thread.
    void SetReporter(Reporter reporter);
    // Asked on the peer thread for every game message a client sends.
    void SetResponder(Responder responder);
    // Asked on the peer thread as a client is admitted, before the responder
    // sees any of its messages: a new session starts with each connection.
    void SetSessionStart(SessionStart start);

    // On the newest connection; false without one or when the write failed.
    bool SendMessage(std::span<const std::uint8_t> message);
    bool SendFrame(std::uint8_t frameKind, std::span<const std::uint8_t> body);
    bool SendRaw(std::span<const std::uint8_t> bytes);
    bool SendPing(std::uint32_t token);
    // TERMINATE with data, then the server closes.
    bool Terminate(std::span<const std::uint8_t> data);
    // Closes the socket without TERMINATE.
    bool Drop();

    std::vector<ConnectionSeen> Connections() const;
    bool WaitUntil(const Condition& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;
    // The newest connection has sent at least `count` game messages, each answered.
    bool WaitForMessages(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const;

private:
    struct Connection;
    struct DelayedPong;

    void Loop();
    void Accept();
    void ReadFrom(const std::shared_ptr<Connection>& connection);
    void HandleFrame(const std::shared_ptr<Connection>& connection, std::uint8_t frameKind,
                     std::span<const std::uint8_t> body);
    void Admit(const std::shared_ptr<Connection>& connection, std::span<const std::uint8_t> body);
    void CloseConnection(const std::shared_ptr<Connection>& connection);
    bool WriteAll(Connection& connection, std::span<const std::uint8_t> bytes);
    std::shared_ptr<Connection> Newest() const;
    template <typename Change>
    void Record(int id, Change change);
    void Report(const std::string& line);
    void WakeLoop();

    PeerOptions options_;
    int listenFd_ = -1;
    int wakeFd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> reading_{true};
    std::atomic<bool> frozen_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    AdmissionPlan plan_;
    std::chrono::milliseconds pongDelay_{0};
    Reporter reporter_;
    Responder responder_;
    SessionStart sessionStart_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<ConnectionSeen> seen_;
    std::vector<DelayedPong> pongs_;  // the peer thread's own
};

// A started peer on a free port of the game's range (2000 to 3000, where the
// client dials 1999 + server number), trying from a place that `seed` picks so
// that test programs running side by side rarely meet; null when none is free.
std::unique_ptr<GameServerPeer> StartOnGamePort(int seed);

}  // namespace peers
