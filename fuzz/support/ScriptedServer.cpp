/*
 * Plays a fixed script to a single loopback client from a background thread. The constructor
 * returns only once the socket is listening, so a client may connect to port() at once and wait in
 * the backlog until Serve accepts it. The destructor unblocks the accept, joins the thread and
 * only then closes the listener, so Serve never uses a closed descriptor.
 */
#include "fuzz/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz/support/FuzzSupport.h"

namespace fuzz {

ScriptedServer::ScriptedServer(std::string_view script, Start start) : script_(script), start_(start) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    Check(listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(listener_, 1) == 0 &&
              ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0,
          "the loopback server starts");
    // The address was bound with port 0, so the system chose a free one and getsockname filled it
    // in.
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

ScriptedServer::~ScriptedServer() {
    // Wakes an accept that no client came to.
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

void ScriptedServer::Serve() {
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) {
        return;
    }
    // The second applies to each receive, not to the whole connection.
    timeval wait{1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[4096];
    if (start_ == Start::AfterHttpRequest) {
        std::string request;
        // Searches everything gathered so far, so a blank line split between two receives is still
        // found; a timeout or the size limit also lets the script go out.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            request.append(buffer, static_cast<std::size_t>(n));
        }
    }
    std::size_t sent = 0;
    while (sent < script_.size()) {
        // May take only part of the script, hence the loop; MSG_NOSIGNAL turns a client that left
        // early into an error instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(connection, script_.data() + sent, script_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(connection, SHUT_WR);
    // Closing with unread input can reset the connection and cost the client the end of the
    // script, so the input is drained first.
    while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
    ::close(connection);
}

}  // namespace fuzz
