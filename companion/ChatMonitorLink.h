#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform::ipc {
class BusConnection;
}

namespace companion {

// A chat monitor's registration with the running client: its own bus
// connection, registered under the monitor's title; every chat block the
// client delivers becomes a stamped line. Every block is answered with 1, so
// the client keeps it registered. Pumped by the window's thread.
class ChatMonitorLink {
public:
    enum class Outcome { Listening, Refused, Unreachable };
    static constexpr const char* kTitle = "Orvandel chat monitor";

    using LineFn = std::function<void(const std::string& line)>;
    explicit ChatMonitorLink(LineFn onLine, std::string endpoint = "MIREL3_client_engine");
    ~ChatMonitorLink();
    ChatMonitorLink(const ChatMonitorLink&) = delete;
    ChatMonitorLink& operator=(const ChatMonitorLink&) = delete;

    // Connects and registers, waiting at most `timeout` for the answer.
    Outcome Open(std::chrono::milliseconds timeout = std::chrono::milliseconds(200));
    // Takes the client's deliveries.
    void Pump();
    // Readable when deliveries wait; -1 before Open.
    int PollFd() const;

private:
    LineFn onLine_;
    std::string endpoint_;
    std::unique_ptr<platform::ipc::BusConnection> connection_;
};

}  // namespace companion
