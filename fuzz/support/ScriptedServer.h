#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace fuzz {

// A loopback TCP server for one connection whose replies are a fixed script:
// it sends the script (at once, or after the end of an HTTP request's
// headers), closes its sending side, then reads until the client closes or
// a second passes, so that nothing the client sends is refused.
class ScriptedServer {
public:
    enum class Start { AtOnce, AfterHttpRequest };

    ScriptedServer(std::string_view script, Start start);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::uint16_t port() const { return port_; }

private:
    void Serve();

    std::string script_;
    Start start_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

}  // namespace fuzz
