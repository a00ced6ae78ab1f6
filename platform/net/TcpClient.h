#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Windows socket error numbers. Failure texts of the update programs carry
// these numbers, so errno values are translated before they leave this layer.
namespace wsa {
inline constexpr std::int32_t kInterrupted = 10004;       // WSAEINTR
inline constexpr std::int32_t kBadHandle = 10009;         // WSAEBADF
inline constexpr std::int32_t kAccess = 10013;            // WSAEACCES
inline constexpr std::int32_t kFault = 10014;             // WSAEFAULT
inline constexpr std::int32_t kInvalid = 10022;           // WSAEINVAL
inline constexpr std::int32_t kTooManyFiles = 10024;      // WSAEMFILE
inline constexpr std::int32_t kWouldBlock = 10035;        // WSAEWOULDBLOCK
inline constexpr std::int32_t kInProgress = 10036;        // WSAEINPROGRESS
inline constexpr std::int32_t kNotSocket = 10038;         // WSAENOTSOCK
inline constexpr std::int32_t kMessageSize = 10040;       // WSAEMSGSIZE
inline constexpr std::int32_t kNoProtocolOption = 10042;  // WSAENOPROTOOPT
inline constexpr std::int32_t kAddressFamily = 10047;     // WSAEAFNOSUPPORT
inline constexpr std::int32_t kAddressInUse = 10048;      // WSAEADDRINUSE
inline constexpr std::int32_t kAddressNotAvailable = 10049;
inline constexpr std::int32_t kNetworkDown = 10050;
inline constexpr std::int32_t kNetworkUnreachable = 10051;
inline constexpr std::int32_t kNetworkReset = 10052;
inline constexpr std::int32_t kConnectionAborted = 10053;
inline constexpr std::int32_t kConnectionReset = 10054;
inline constexpr std::int32_t kNoBuffers = 10055;
inline constexpr std::int32_t kIsConnected = 10056;
inline constexpr std::int32_t kNotConnected = 10057;
inline constexpr std::int32_t kShutdown = 10058;
inline constexpr std::int32_t kTimedOut = 10060;           // WSAETIMEDOUT
inline constexpr std::int32_t kConnectionRefused = 10061;  // WSAECONNREFUSED
inline constexpr std::int32_t kNameTooLong = 10063;
inline constexpr std::int32_t kHostDown = 10064;
inline constexpr std::int32_t kHostUnreachable = 10065;
inline constexpr std::int32_t kHostNotFound = 11001;  // WSAHOST_NOT_FOUND
inline constexpr std::int32_t kTryAgain = 11002;      // WSATRY_AGAIN
inline constexpr std::int32_t kNoRecovery = 11003;    // WSANO_RECOVERY
inline constexpr std::int32_t kNoData = 11004;        // WSANO_DATA
}  // namespace wsa

// errno → Windows socket error number; an errno without a twin keeps its own value.
std::int32_t WinSockErrorFromErrno(int errnoValue);
// getaddrinfo() result → Windows resolver error number.
std::int32_t WinSockErrorFromResolver(int gaiError);

// Outcome of a receive: data arrived, the peer closed, a line ran past its
// cap, or the socket failed (error holds the Windows socket error number).
enum class ReceiveStatus { Ok, Closed, TooLong, Failed };

struct ReceiveResult {
    ReceiveStatus status = ReceiveStatus::Failed;
    std::size_t count = 0;
    std::int32_t error = 0;

    bool ok() const { return status == ReceiveStatus::Ok; }
};

// A blocking-style TCP client over a non-blocking POSIX socket: every wait is
// a poll() bounded by the receive or send time-out, so no call can hang.
// Received bytes are buffered, so lines and exact byte counts can be mixed on
// one stream without losing the bytes that follow a line.
class TcpClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    TcpClient() = default;
    ~TcpClient();
    TcpClient(TcpClient&& other) noexcept;
    TcpClient& operator=(TcpClient&& other) noexcept;
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // The first IPv4 address of a host name or dotted address, as dotted text.
    // Returns 0 or a Windows resolver error number.
    [[nodiscard]] static std::int32_t ResolveIPv4(const std::string& host, std::string& dotted);
    // This machine's host name. Returns 0 or an error number.
    [[nodiscard]] static std::int32_t LocalHostName(std::string& name);

    // Creates the socket (non-blocking, close-on-exec). Returns 0 or an error number.
    [[nodiscard]] std::int32_t Create();
    // Bounds every later wait for incoming data.
    [[nodiscard]] std::int32_t SetReceiveTimeout(std::chrono::milliseconds timeout);
    // Connects to a dotted IPv4 address; a connection not made within the
    // time-out fails with wsa::kTimedOut. Creates the socket when needed.
    [[nodiscard]] std::int32_t Connect(const std::string& dottedIp, std::uint16_t port,
                                       std::chrono::milliseconds timeout = kDefaultTimeout);

    // Sends every byte, waiting while the socket is full (bounded by the time-out).
    [[nodiscard]] std::int32_t SendAll(std::string_view bytes);

    // One line ended by CR LF. The text excludes the CR LF; a lone CR or LF
    // stays in it. More than maxBytes bytes (CR LF included) without an end
    // gives TooLong.
    [[nodiscard]] ReceiveResult ReceiveLine(std::string& text, std::size_t maxBytes);
    // Up to maxCount bytes (at least one unless the result is not Ok).
    [[nodiscard]] ReceiveResult ReceiveSome(void* buffer, std::size_t maxCount);
    // Exactly count bytes, or a failure; count holds how many arrived.
    [[nodiscard]] ReceiveResult ReceiveExact(void* buffer, std::size_t count);

    // A descriptor (eventfd or pipe) owned by the caller: once it is
    // readable, every wait of this client, the one under way included, fails
    // at once with wsa::kInterrupted. -1: none. It may be set before Create.
    void SetInterruptFd(int fd) { interruptFd_ = fd; }

    // Ends the sending side, so the peer reads end-of-stream.
    void ShutdownSend();
    void Close();
    bool IsOpen() const { return fd_ >= 0; }

private:
    // Waits for readable data and moves it into the buffer.
    ReceiveResult Fill();
    // Waits for one of the poll events; 0, or wsa::kTimedOut, wsa::kInterrupted, or an error.
    std::int32_t WaitFor(short events, std::chrono::milliseconds timeout);

    int fd_ = -1;
    int interruptFd_ = -1;
    std::chrono::milliseconds receiveTimeout_ = kDefaultTimeout;
    std::chrono::milliseconds sendTimeout_ = kDefaultTimeout;
    std::vector<char> buffer_;
    std::size_t bufferStart_ = 0;
};

}  // namespace platform
