#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>

#include "platform/net/TcpClient.h"

namespace {

using namespace std::chrono_literals;
using platform::ReceiveStatus;
using platform::TcpClient;

// A one-connection loopback server: accepts once and runs a script on the socket.
class ScriptedServer {
public:
    // The port is left at 0, so the kernel picks a free one and getsockname reads it back; tests
    // running side by side cannot collide on a fixed number. Binding and listening happen before
    // the thread starts, so a client may connect as soon as the constructor returns, even if
    // accept has not run yet: the backlog holds the connection.
    explicit ScriptedServer(std::function<void(int)> script) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listen_, 1), 0);
        socklen_t length = sizeof address;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this, script = std::move(script)] {
            int connection = ::accept(listen_, nullptr, nullptr);
            if (connection >= 0) {
                script(connection);
                ::close(connection);
            }
        });
    }
    // The shutdown wakes an accept that is still waiting, so a test that failed before connecting
    // does not hang in Join; accept then returns an error and the script is skipped. The listening
    // socket is closed after the join because the thread still uses its number until then.
    ~ScriptedServer() {
        ::shutdown(listen_, SHUT_RDWR);
        Join();
        ::close(listen_);
    }
    // Waits for the script to finish.
    void Join() {
        // The check makes a second call harmless: a test may join early to read its results, and
        // the destructor joins again.
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::uint16_t port() const { return port_; }

private:
    int listen_ = -1;
    std::uint16_t port_ = 0;
    // Started at the end of the constructor body, when the socket and the port are already set;
    // the thread reads listen_ through this.
    std::thread thread_;
};

// Loops because send may take only part of the text. MSG_NOSIGNAL turns a peer that has gone into
// an error return instead of a SIGPIPE that would kill the whole test program; the rest of the
// text is then dropped.
void SendText(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// Waits until the client has closed its side, so the script outlives the test's reads.
void DrainUntilClosed(int fd) {
    char byte;
    while (::recv(fd, &byte, 1, 0) > 0) {
    }
}

// Callers see Winsock numbers on this platform too, so the mapping is pinned value by value.
// ENOENT stands for an errno without a Winsock partner here and must come through unchanged.
TEST(TcpClientErrors, ErrnoValuesKeepTheirWindowsNumbers) {
    struct Case {
        int errnoValue;
        std::int32_t expected;
    };
    for (Case c :
         {Case{ETIMEDOUT, 10060}, Case{ECONNREFUSED, 10061}, Case{ECONNRESET, 10054},
          Case{EWOULDBLOCK, 10035}, Case{EHOSTUNREACH, 10065}, Case{ENOTCONN, 10057}, Case{ENOENT, ENOENT}}) {
        EXPECT_EQ(platform::WinSockErrorFromErrno(c.errnoValue), c.expected) << c.errnoValue;
    }
    // Resolver failures come from getaddrinfo's own EAI_ codes, not from errno, and so have a
    // mapping of their own.
    EXPECT_EQ(platform::WinSockErrorFromResolver(EAI_NONAME), 11001);
    EXPECT_EQ(platform::WinSockErrorFromResolver(EAI_AGAIN), 11002);
}

TEST(TcpClientConnect, ResolvesDottedAndLoopbackNames) {
    std::string dotted;
    ASSERT_EQ(TcpClient::ResolveIPv4("127.0.0.1", dotted), 0);
    EXPECT_EQ(dotted, "127.0.0.1");
    ASSERT_EQ(TcpClient::ResolveIPv4("localhost", dotted), 0);
    EXPECT_EQ(dotted, "127.0.0.1");
    EXPECT_EQ(TcpClient::ResolveIPv4("", dotted), platform::wsa::kHostNotFound);
}

TEST(TcpClientConnect, ClosedPortIsRefusedWith10061) {
    // Bind an ephemeral port and release it, so nothing listens there.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bound but never put into the listening state. With port 0 the kernel chooses the number,
    // which getsockname then writes back into address in network byte order.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);

    TcpClient client;
    EXPECT_EQ(client.Connect("127.0.0.1", ntohs(address.sin_port), 2000ms), 10061);
}

TEST(TcpClientReceive, SilentServerTimesOutWith10060) {
    // The peer accepts and sends nothing but keeps the connection open, so the receive can end
    // neither with data nor with a close, only by its time limit.
    ScriptedServer server([](int fd) { DrainUntilClosed(fd); });
    TcpClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port()), 0);
    ASSERT_EQ(client.SetReceiveTimeout(150ms), 0);
    std::string line;
    auto result = client.ReceiveLine(line, 300);
    EXPECT_EQ(result.status, ReceiveStatus::Failed);
    EXPECT_EQ(result.error, 10060);
    // Closing ends the recv in DrainUntilClosed. The script can then return, and the server's
    // destructor can join its thread.
    client.Close();
}

// The update client's quit: a receive that waits for a silent server ends at
// once when the interrupt descriptor becomes readable, and so does every later wait.
TEST(TcpClientReceive, InterruptEndsTheWaitUnderWayAndEveryLaterOneWith10004) {
    ScriptedServer server([](int fd) { DrainUntilClosed(fd); });
    int interrupt[2];
    ASSERT_EQ(::pipe2(interrupt, O_CLOEXEC), 0);
    TcpClient client;
    client.SetInterruptFd(interrupt[0]);
    ASSERT_EQ(client.Connect("127.0.0.1", server.port()), 0);
    ASSERT_EQ(client.SetReceiveTimeout(30s), 0);
    // The pause makes the receive's wait the likely one to be under way when
    // the interrupt comes; should the interrupt come first, that wait ends too.
    std::thread interrupter([&] {
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(::write(interrupt[1], "x", 1), 1);
    });
    const auto start = std::chrono::steady_clock::now();
    std::string line;
    auto result = client.ReceiveLine(line, 300);
    // Joined before the checks and before the pipe is closed, because the thread writes to
    // interrupt[1] through a reference to this frame.
    interrupter.join();
    EXPECT_EQ(result.status, ReceiveStatus::Failed);
    EXPECT_EQ(result.error, platform::wsa::kInterrupted);
    // The limit lies between the two outcomes: an interrupted wait ends after roughly 50 ms, an
    // uninterrupted one after the 30 s set above. The wide margin keeps a slow machine from
    // failing the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << "the wait ran to its time-out";
    char byte = 0;
    // The byte written to the pipe has not been read by the test, so the descriptor is still
    // readable and this new wait must end at once as well.
    EXPECT_EQ(client.ReceiveSome(&byte, 1).error, platform::wsa::kInterrupted);
    client.Close();
    ::close(interrupt[0]);
    ::close(interrupt[1]);
}

// One row of the line test: the bytes the server sends before it closes, and the status expected
// from ReceiveLine. The expected text is compared only when that status is Ok.
struct LineCase {
    const char* name;
    std::string sent;
    ReceiveStatus status;
    std::string text;
};

// Test names show the case name instead of the bytes of the case.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class TcpClientLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(TcpClientLines, EndsAtCrLfWithinTheCap) {
    const LineCase& c = GetParam();
    // The script returns right after sending, so the connection closes behind the bytes. That
    // close is what turns an unfinished line into Closed instead of a time-out.
    ScriptedServer server([&](int fd) { SendText(fd, c.sent); });
    TcpClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port()), 0);
    ASSERT_EQ(client.SetReceiveTimeout(2000ms), 0);
    std::string line;
    auto result = client.ReceiveLine(line, 300);
    EXPECT_EQ(result.status, c.status);
    if (c.status == ReceiveStatus::Ok) {
        EXPECT_EQ(line, c.text);
    }
}

// The cap of 300 counts the line end: 298 characters plus CR LF make exactly 300 and pass, 299
// plus CR LF make 301 and are TooLong. Only the pair CR LF ends a line, so in "c\r\r\n" the first
// CR belongs to the text and the second to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, TcpClientLines,
    ::testing::Values(LineCase{"plain", "200|1|\r\n", ReceiveStatus::Ok, "200|1|"},
                      LineCase{"loneCrAndLfStay", "a\rb\nc\r\r\n", ReceiveStatus::Ok, "a\rb\nc\r"},
                      LineCase{"empty", "\r\nrest", ReceiveStatus::Ok, ""},
                      LineCase{"exactlyAtCap", std::string(298, 'x') + "\r\n", ReceiveStatus::Ok,
                               std::string(298, 'x')},
                      LineCase{"oneOverCap", std::string(299, 'x') + "\r\n", ReceiveStatus::TooLong, ""},
                      LineCase{"closedBeforeEnd", "partial", ReceiveStatus::Closed, ""},
                      LineCase{"closedAtOnce", "", ReceiveStatus::Closed, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Line and data are sent together, so the client may well take in more than the line with one
// read. Whatever lies past the CR LF must reach the later calls in order: "abc" for the exact
// read, then "de".
TEST(TcpClientReceive, BytesAfterALineStayForTheNextRead) {
    ScriptedServer server([](int fd) {
        SendText(fd, "3|\r\nabcdefgh");
        DrainUntilClosed(fd);
    });
    TcpClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port()), 0);
    std::string line;
    ASSERT_TRUE(client.ReceiveLine(line, 300).ok());
    EXPECT_EQ(line, "3|");
    char data[5] = {};
    auto exact = client.ReceiveExact(data, 3);
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(std::string(data, 3), "abc");
    auto some = client.ReceiveSome(data, 2);
    ASSERT_TRUE(some.ok());
    EXPECT_EQ(std::string(data, some.count), "de");
    client.Close();
}

TEST(TcpClientReceive, ExactCountReportsCloseAndHowMuchArrived) {
    // Five bytes and then a close, against a request for ten: the count must still tell how many
    // arrived.
    ScriptedServer server([](int fd) { SendText(fd, "12345"); });
    TcpClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port()), 0);
    char data[10];
    auto result = client.ReceiveExact(data, sizeof data);
    EXPECT_EQ(result.status, ReceiveStatus::Closed);
    EXPECT_EQ(result.count, 5u);
}

TEST(TcpClientSend, LargeSendWaitsForASlowReader) {
    const std::size_t total = 8 * 1024 * 1024;
    // Declared before the server, so it outlives the thread that adds to it.
    std::size_t received = 0;
    ScriptedServer server([&](int fd) {
        std::this_thread::sleep_for(100ms);  // let the client fill the socket first
        char buffer[65536];
        for (;;) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            received += static_cast<std::size_t>(n);
        }
    });
    TcpClient client;
    ASSERT_EQ(client.Connect("127.0.0.1", server.port()), 0);
    // 8 MiB is far more than is likely to fit in the socket buffers while the reader sleeps, so
    // SendAll has to wait for room and carry on after partial sends.
    EXPECT_EQ(client.SendAll(std::string(total, 'z')), 0);
    client.ShutdownSend();
    client.Close();
    // The reader leaves its loop when the client's end of stream arrives, so the client is closed
    // first. The join then makes its last write to received visible to this thread.
    server.Join();
    EXPECT_EQ(received, total);
}

}  // namespace
