/*
 * Runs one TCP connection over a non-blocking socket and reports failures as Windows socket
 * numbers instead of errno values. Connect, SendAll and Fill try the system call first and turn to
 * WaitFor only when it would block, so time-outs and the interrupt descriptor are handled in one
 * place. Incoming data goes from Fill into buffer_; ReceiveLine and ReceiveSome take it from there
 * and move bufferStart_ past what they hand out, and ReceiveExact loops over ReceiveSome. Close
 * empties that buffer, so bytes of one connection cannot turn up in the next.
 */
#include "platform/net/TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

struct ErrnoMapping {
    int errnoValue;
    std::int32_t wsaValue;
};

// Searched from the top, and the first match wins. Several errno values may share one number, so
// the translation cannot be reversed: EPIPE and ECONNRESET both give 10054. The bare numbers are
// those without a constant in wsa.
constexpr std::array kErrnoTable{
    ErrnoMapping{EINTR, wsa::kInterrupted},
    ErrnoMapping{EBADF, wsa::kBadHandle},
    ErrnoMapping{EACCES, wsa::kAccess},
    ErrnoMapping{EPERM, wsa::kAccess},
    ErrnoMapping{EFAULT, wsa::kFault},
    ErrnoMapping{EINVAL, wsa::kInvalid},
    ErrnoMapping{EMFILE, wsa::kTooManyFiles},
    ErrnoMapping{ENFILE, wsa::kTooManyFiles},
    ErrnoMapping{EAGAIN, wsa::kWouldBlock},
    ErrnoMapping{EINPROGRESS, wsa::kInProgress},
    ErrnoMapping{EALREADY, 10037},
    ErrnoMapping{ENOTSOCK, wsa::kNotSocket},
    ErrnoMapping{EDESTADDRREQ, 10039},
    ErrnoMapping{EMSGSIZE, wsa::kMessageSize},
    ErrnoMapping{EPROTOTYPE, 10041},
    ErrnoMapping{ENOPROTOOPT, wsa::kNoProtocolOption},
    ErrnoMapping{EPROTONOSUPPORT, 10043},
    ErrnoMapping{ESOCKTNOSUPPORT, 10044},
    ErrnoMapping{EOPNOTSUPP, 10045},
    ErrnoMapping{EPFNOSUPPORT, 10046},
    ErrnoMapping{EAFNOSUPPORT, wsa::kAddressFamily},
    ErrnoMapping{EADDRINUSE, wsa::kAddressInUse},
    ErrnoMapping{EADDRNOTAVAIL, wsa::kAddressNotAvailable},
    ErrnoMapping{ENETDOWN, wsa::kNetworkDown},
    ErrnoMapping{ENETUNREACH, wsa::kNetworkUnreachable},
    ErrnoMapping{ENETRESET, wsa::kNetworkReset},
    ErrnoMapping{ECONNABORTED, wsa::kConnectionAborted},
    ErrnoMapping{ECONNRESET, wsa::kConnectionReset},
    ErrnoMapping{EPIPE, wsa::kConnectionReset},
    ErrnoMapping{ENOBUFS, wsa::kNoBuffers},
    ErrnoMapping{ENOMEM, wsa::kNoBuffers},
    ErrnoMapping{EISCONN, wsa::kIsConnected},
    ErrnoMapping{ENOTCONN, wsa::kNotConnected},
    ErrnoMapping{ESHUTDOWN, wsa::kShutdown},
    ErrnoMapping{ETOOMANYREFS, 10059},
    ErrnoMapping{ETIMEDOUT, wsa::kTimedOut},
    ErrnoMapping{ECONNREFUSED, wsa::kConnectionRefused},
    ErrnoMapping{ELOOP, 10062},
    ErrnoMapping{ENAMETOOLONG, wsa::kNameTooLong},
    ErrnoMapping{EHOSTDOWN, wsa::kHostDown},
    ErrnoMapping{EHOSTUNREACH, wsa::kHostUnreachable},
};

// Lines are read through the buffer in chunks; this much is asked of the socket at once.
constexpr std::size_t kReadChunk = 4096;

// poll() takes an int and reads a negative value as no limit at all, so the count is clamped at
// both ends: -5 ms becomes 0, and anything above 2147483647 ms becomes that value.
int PollTimeout(std::chrono::milliseconds timeout) {
    return static_cast<int>(std::clamp<std::int64_t>(timeout.count(), 0, 0x7fffffff));
}

}  // namespace

std::int32_t WinSockErrorFromErrno(int errnoValue) {
    // EWOULDBLOCK may differ from EAGAIN on some systems, and the table lists only EAGAIN.
    if (errnoValue == EWOULDBLOCK) {
        return wsa::kWouldBlock;
    }
    for (const auto& entry : kErrnoTable) {
        if (entry.errnoValue == errnoValue) {
            return entry.wsaValue;
        }
    }
    return errnoValue;
}

std::int32_t WinSockErrorFromResolver(int gaiError) {
    switch (gaiError) {
        case 0:
            return 0;
        case EAI_NONAME:
            return wsa::kHostNotFound;
        case EAI_AGAIN:
            return wsa::kTryAgain;
        case EAI_FAIL:
            return wsa::kNoRecovery;
#ifdef EAI_NODATA
        case EAI_NODATA:
            return wsa::kNoData;
#endif
        case EAI_MEMORY:
            return wsa::kNoBuffers;
        case EAI_FAMILY:
            return wsa::kAddressFamily;
        default:
            return wsa::kNoRecovery;
    }
}

TcpClient::~TcpClient() {
    Close();
}

// The member initialisers have already set fd_ to -1, so the Close() inside the assignment finds
// no socket to close.
TcpClient::TcpClient(TcpClient&& other) noexcept {
    *this = std::move(other);
}

TcpClient& TcpClient::operator=(TcpClient&& other) noexcept {
    if (this != &other) {
        Close();
        // The other object gives up its descriptor, otherwise both destructors would close the
        // same number. Its bufferStart_ goes back to 0 as well, because an old offset could lie
        // beyond the end of the moved-from buffer.
        fd_ = std::exchange(other.fd_, -1);
        interruptFd_ = std::exchange(other.interruptFd_, -1);
        receiveTimeout_ = other.receiveTimeout_;
        sendTimeout_ = other.sendTimeout_;
        buffer_ = std::move(other.buffer_);
        bufferStart_ = std::exchange(other.bufferStart_, 0);
    }
    return *this;
}

std::int32_t TcpClient::ResolveIPv4(const std::string& host, std::string& dotted) {
    // c_str() ends at the first NUL, so a name holding one would be looked up as a shorter,
    // different name.
    if (host.empty() || host.find('\0') != std::string::npos) {
        return wsa::kHostNotFound;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0) {
        return WinSockErrorFromResolver(rc);
    }
    // Stands when the list holds no usable IPv4 entry; dotted is written only on success.
    std::int32_t result = wsa::kNoData;
    for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr &&
            entry->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in address{};
            std::memcpy(&address, entry->ai_addr, sizeof address);
            char text[INET_ADDRSTRLEN] = {};
            if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) != nullptr) {
                dotted = text;
                result = 0;
            } else {
                result = WinSockErrorFromErrno(errno);
            }
            break;
        }
    }
    ::freeaddrinfo(found);
    return result;
}

std::int32_t TcpClient::LocalHostName(std::string& name) {
    char buffer[1000] = {};
    // gethostname may leave a truncated name unterminated; the byte held back stays zero and ends
    // it.
    if (::gethostname(buffer, sizeof buffer - 1) != 0) {
        return WinSockErrorFromErrno(errno);
    }
    name = buffer;
    return 0;
}

std::int32_t TcpClient::Create() {
    // Drops an earlier socket and its unread bytes. The time-outs and interruptFd_ are not reset,
    // so they carry over to the new socket.
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return WinSockErrorFromErrno(errno);
    }
    return 0;
}

std::int32_t TcpClient::SetReceiveTimeout(std::chrono::milliseconds timeout) {
    if (fd_ < 0) {
        return wsa::kNotSocket;
    }
    if (timeout.count() < 0) {
        return wsa::kInvalid;
    }
    // Zero is accepted: a receive then takes what is already there and otherwise fails with
    // kTimedOut without waiting.
    receiveTimeout_ = timeout;
    return 0;
}

std::int32_t TcpClient::Connect(const std::string& dottedIp, std::uint16_t port,
                                std::chrono::milliseconds timeout) {
    if (fd_ < 0) {
        if (std::int32_t rc = Create(); rc != 0) {
            return rc;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (::inet_pton(AF_INET, dottedIp.c_str(), &address.sin_addr) != 1) {
        return wsa::kAddressNotAvailable;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS) {
        return WinSockErrorFromErrno(errno);
    }
    if (std::int32_t rc = WaitFor(POLLOUT, timeout); rc != 0) {
        return rc;
    }
    // The socket becomes writable when the handshake fails as well, so SO_ERROR decides. A refused
    // port, for example, leaves ECONNREFUSED here, and the caller gets 10061.
    int soError = 0;
    socklen_t length = sizeof soError;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) {
        return WinSockErrorFromErrno(errno);
    }
    return soError == 0 ? 0 : WinSockErrorFromErrno(soError);
}

// A failure may come after part of the bytes has gone out, and the result does not tell how many.
// The time-out applies to each wait for room, not to the whole transfer.
std::int32_t TcpClient::SendAll(std::string_view bytes) {
    if (fd_ < 0) {
        return wsa::kNotSocket;
    }
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE,
        // which ends the process by default.
        ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (std::int32_t rc = WaitFor(POLLOUT, sendTimeout_); rc != 0) {
                return rc;
            }
            continue;
        }
        return WinSockErrorFromErrno(n < 0 ? errno : EPIPE);
    }
    return 0;
}

// Adds at most one chunk per call. Ok means at least one new byte, which ReceiveSome relies on.
// Pointers into buffer_ taken before the call are stale afterwards, so ReceiveLine fetches its own
// again in each round.
ReceiveResult TcpClient::Fill() {
    if (fd_ < 0) {
        return {ReceiveStatus::Failed, 0, wsa::kNotSocket};
    }
    // Drop what was consumed, so the buffer never holds more than one pending line and a chunk.
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(bufferStart_));
    bufferStart_ = 0;
    char chunk[kReadChunk];
    for (;;) {
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer_.insert(buffer_.end(), chunk, chunk + n);
            return {ReceiveStatus::Ok, static_cast<std::size_t>(n), 0};
        }
        if (n == 0) {
            return {ReceiveStatus::Closed, 0, 0};
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return {ReceiveStatus::Failed, 0, WinSockErrorFromErrno(errno)};
        }
        if (std::int32_t rc = WaitFor(POLLIN, receiveTimeout_); rc != 0) {
            return {ReceiveStatus::Failed, 0, rc};
        }
    }
}

// When the result is not Ok, text is empty and the unfinished line stays in the buffer. With
// maxBytes 4, "ab" plus CR LF is accepted with count 4, while "abc" plus CR LF gives TooLong once
// its fifth byte is there.
ReceiveResult TcpClient::ReceiveLine(std::string& text, std::size_t maxBytes) {
    text.clear();
    std::size_t scanned = 0;  // bytes of the pending line already searched for CR LF
    for (;;) {
        const char* begin = buffer_.data() + bufferStart_;
        std::size_t available = buffer_.size() - bufferStart_;
        // The test looks back one byte, hence the start at 1. After a refill the search goes on at
        // scanned: if "OK" and CR came first, scanned is 3, and an LF at index 3 still finds the
        // CR at index 2.
        for (std::size_t i = std::max<std::size_t>(scanned, 1); i < available && i < maxBytes; ++i) {
            if (begin[i] == '\n' && begin[i - 1] == '\r') {
                text.assign(begin, i - 1);
                bufferStart_ += i + 1;
                return {ReceiveStatus::Ok, i + 1, 0};
            }
        }
        if (available > maxBytes) {
            // A byte beyond the cap arrived before the line ended.
            return {ReceiveStatus::TooLong, available, 0};
        }
        scanned = available;
        ReceiveResult filled = Fill();
        if (!filled.ok()) {
            return filled;
        }
    }
}

// Buffered bytes are handed out without touching the socket, even when more was asked for: with 3
// bytes pending and maxCount 10, the count is 3.
ReceiveResult TcpClient::ReceiveSome(void* buffer, std::size_t maxCount) {
    if (maxCount == 0) {
        return {ReceiveStatus::Ok, 0, 0};
    }
    if (bufferStart_ == buffer_.size()) {
        ReceiveResult filled = Fill();
        if (!filled.ok()) {
            return filled;
        }
    }
    std::size_t count = std::min(maxCount, buffer_.size() - bufferStart_);
    std::memcpy(buffer, buffer_.data() + bufferStart_, count);
    bufferStart_ += count;
    return {ReceiveStatus::Ok, count, 0};
}

ReceiveResult TcpClient::ReceiveExact(void* buffer, std::size_t count) {
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        ReceiveResult part = ReceiveSome(out + done, count - done);
        if (!part.ok()) {
            // Bytes received before the failure are already in the caller's memory and gone from
            // the stream, so the count reports them.
            part.count = done;
            return part;
        }
        done += part.count;
    }
    return {ReceiveStatus::Ok, done, 0};
}

void TcpClient::ShutdownSend() {
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_WR);
    }
}

void TcpClient::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.clear();
    bufferStart_ = 0;
}

std::int32_t TcpClient::WaitFor(short events, std::chrono::milliseconds timeout) {
    // A negative descriptor is left out of the poll.
    pollfd entries[2] = {{fd_, events, 0}, {interruptFd_, POLLIN, 0}};
    for (;;) {
        int rc = ::poll(entries, 2, PollTimeout(timeout));
        // The interrupt is looked at first, so it wins when the socket became ready in the same
        // poll. The descriptor is not read here, so it goes on interrupting until its owner drains
        // it.
        if (rc > 0 && entries[1].revents != 0) {
            return wsa::kInterrupted;
        }
        if (rc > 0) {
            return 0;  // readiness or an error: the next call reports which
        }
        if (rc == 0) {
            return wsa::kTimedOut;
        }
        if (errno != EINTR) {
            return WinSockErrorFromErrno(errno);
        }
    }
}

}  // namespace platform
