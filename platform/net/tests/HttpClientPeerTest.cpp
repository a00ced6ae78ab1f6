/*
 * Drives HttpClient::Get against a real TCP server running inside the test process, so what
 * arrives on the wire is scripted byte by byte. The test thread blocks in Get while the server
 * thread accepts one connection at a time, stores the request head and runs the test's handler,
 * whose return ends the connection. Other tests check the address rule and the curl error mapping
 * without a server. Handlers run on the server thread, so whatever they capture by reference must
 * outlive the server.
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/HttpCurl.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Loops because send may take only part of the text. MSG_NOSIGNAL makes a write to a closed
// connection return an error instead of raising SIGPIPE, which would end the test process. An
// error just stops the sending, since a client may hang up early.
void SendText(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

// The announced length is separate from the body so a test can promise more than it sends:
// Response("half", 10) leaves the client waiting for 6 more bytes. An empty body gives the headers
// alone.
std::string Response(const std::string& body, std::size_t announced) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A loopback HTTP server whose answer each test scripts: the handler gets the
// connection and the request head.
class ScriptedServer {
public:
    using Handler = std::function<void(int fd, const std::string& head)>;

    // The port stays zero in the bind, so the kernel picks a free one and getsockname reads it
    // back. Listening starts before the thread does, so a client can connect as soon as the
    // constructor returns.
    explicit ScriptedServer(Handler handler) : handler_(std::move(handler)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(listen_, 4), 0);
        EXPECT_EQ(::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedServer() {
        // Serve ends only once it sees the flag, so it is set before the join. The listening
        // socket is closed after the join, so the thread never polls a closed descriptor.
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }

    std::string Address(const std::string& path = "/page") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::string LastHead() {
        std::lock_guard guard(mutex_);
        return lastHead_;
    }
    int Connections() const { return connections_; }
    // Sleeps in short steps so the server stops promptly.
    bool Pause(std::chrono::milliseconds time) {
        // Pause(2s) gives up within about 10 ms of the destructor setting stop_, so a client that
        // timed out after 300 ms doesn't have to wait out the rest.
        for (auto waited = 0ms; waited < time; waited += 10ms) {
            if (stop_) {
                return false;
            }
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd entry{listen_, POLLIN, 0};
            // The 20 ms limit lets the loop check stop_ again; a plain blocking accept would hang
            // the destructor when no client connects.
            if (::poll(&entry, 1, 20) <= 0) {
                continue;
            }
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                continue;
            }
            ++connections_;
            std::string head;
            char buffer[2048];
            // The head may arrive in pieces, so the search covers everything gathered so far. A
            // silent client is dropped from this loop after 200 turns of 10 ms, about 2 seconds,
            // and the handler then gets an incomplete head.
            for (int turns = 0; turns < 200 && head.find("\r\n\r\n") == std::string::npos; ++turns) {
                pollfd in{fd, POLLIN, 0};
                if (::poll(&in, 1, 10) <= 0) {
                    continue;
                }
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    break;
                }
                head.append(buffer, static_cast<std::size_t>(n));
            }
            {
                // Stored before the handler answers, so a test that has its response can already
                // read the matching head. The lock is released first, so a slow handler doesn't
                // block LastHead.
                std::lock_guard guard(mutex_);
                lastHead_ = head;
            }
            // Serve owns the descriptor and closes it on return; a handler that does nothing
            // therefore produces a connection closed without a single byte.
            handler_(fd, head);
            ::close(fd);
        }
    }

    Handler handler_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::string lastHead_;
    std::thread thread_;
};

HttpOptions Options(std::chrono::milliseconds timeout = 10s) {
    HttpOptions options;
    options.agent = "Kesk Launcher";
    options.maxBytes = 100000;
    options.totalTimeout = timeout;
    return options;
}

TEST(HttpClientTest, OnlyHttpsOrLoopbackHttpIsAllowed) {
    const std::pair<const char*, bool> cases[] = {
        {"https://accounts.example.com/x", true},
        {"http://127.0.0.1:8080/x", true},
        {"http://127.9.8.7/x", true},
        {"http://localhost/x", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:80/x", true},
        {"HTTP://127.0.0.1/x", true},
        {"http://accounts.example.com/x", false},
        {"http://10.0.0.1/x", false},
        {"http://128.0.0.1/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://user@127.0.0.1/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"not an address", false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(HttpClient::IsAllowedUrl(url), allowed) << url;
    }
}

TEST(HttpClientTest, RefusedAddressesNeverConnect) {
    const HttpResult result = HttpClient::Get("http://192.0.2.1/page", Options());
    EXPECT_EQ(result.failedStep, HttpStep::OpenUrl);
    // This code shows that the address rule stopped the request; an attempted connection would end
    // in a connect error or a timeout instead.
    EXPECT_EQ(result.error, inet::kUnrecognizedScheme);
}

TEST(HttpClientTest, CurlResultsMapToInternetErrors) {
    EXPECT_EQ(InternetErrorFromCurl(0), 0u);
    EXPECT_EQ(InternetErrorFromCurl(7), inet::kCannotConnect);    // couldn't connect
    EXPECT_EQ(InternetErrorFromCurl(6), inet::kNameNotResolved);  // couldn't resolve host
    EXPECT_EQ(InternetErrorFromCurl(28), inet::kTimeout);         // timed out
    EXPECT_EQ(InternetErrorFromCurl(78), inet::kExtendedError);   // remote file not found
    EXPECT_EQ(InternetErrorFromCurl(67), inet::kLoginFailure);    // login denied
    EXPECT_EQ(InternetErrorFromCurl(60), inet::kInvalidCa);       // peer failed verification
    // A number outside curl's known results falls back to the internal error.
    EXPECT_EQ(InternetErrorFromCurl(9999), inet::kInternalError);
    // Curl's 9 means the server denied access, while 7 means no server was reached.
    EXPECT_TRUE(IsServerRefusal(9));
    EXPECT_FALSE(IsServerRefusal(7));
}

TEST(HttpClientPeerTest, ReadsTheWholeBodyAcrossManySends) {
    const std::string body(70000, 'b');
    ScriptedServer server([&](int fd, const std::string&) {
        SendText(fd, Response({}, body.size()));
        for (std::size_t at = 0; at < body.size(); at += 1000) {
            SendText(fd, body.substr(at, 1000));
        }
    });
    const HttpResult result =
        HttpClient::Get(server.Address("/orvandel/request.aspx?action=x&v=%20"), Options());
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, body);
    EXPECT_FALSE(result.truncated);
    const std::string head = server.LastHead();
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The query must arrive with %20 still escaped.
    EXPECT_EQ(head.rfind("GET /orvandel/request.aspx?action=x&v=%20 HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("User-Agent: Kesk Launcher\r\n"), std::string::npos) << head;
}

TEST(HttpClientPeerTest, ABodyPastTheLimitIsCutThere) {
    ScriptedServer server([](int fd, const std::string&) {
        const std::string body(5000, 'x');
        SendText(fd, Response(body, body.size()));
    });
    HttpOptions options = Options();
    options.maxBytes = 1200;
    const HttpResult result = HttpClient::Get(server.Address(), options);
    // Reaching the limit counts as success: 1200 of the 5000 bytes are kept and only the truncated
    // flag tells.
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.truncated);
    EXPECT_EQ(result.body, std::string(1200, 'x'));
}

TEST(HttpClientPeerTest, ErrorStatusesStillDeliverTheirPage) {
    ScriptedServer server([](int fd, const std::string&) {
        SendText(fd, "HTTP/1.1 500 Oops\r\nContent-Length: 5\r\nConnection: close\r\n\r\nerror");
    });
    const HttpResult result = HttpClient::Get(server.Address(), Options());
    // An HTTP error status isn't a failed request; the result stays true and the caller has to
    // look at status.
    ASSERT_TRUE(result);
    EXPECT_EQ(result.status, 500);
    EXPECT_EQ(result.body, "error");
}

TEST(HttpClientPeerTest, FailuresNameTheStepThatFailed) {
    struct Case {
        const char* name;
        std::function<void(ScriptedServer&, int)> answer;
        std::chrono::milliseconds timeout;
        HttpStep step;
        std::uint32_t error;
    };
    // The step depends on whether headers arrived: silence before them fails in OpenUrl, silence
    // after them in Read. The 2 second pauses outlast the 300 ms timeout, so the client gives up
    // first.
    const Case cases[] = {
        {"HalfBody", [](ScriptedServer&, int fd) { SendText(fd, Response("half", 10)); }, 10s, HttpStep::Read,
         inet::kConnectionAborted},
        {"SilentBeforeHeaders", [](ScriptedServer& s, int) { s.Pause(2s); }, 300ms, HttpStep::OpenUrl,
         inet::kTimeout},
        {"SilentInTheBody",
         [](ScriptedServer& s, int fd) {
             SendText(fd, Response("some", 100));
             s.Pause(2s);
         },
         300ms, HttpStep::Read, inet::kTimeout},
        {"ClosedAtOnce", [](ScriptedServer&, int) {}, 10s, HttpStep::OpenUrl, inet::kInvalidServerResponse},
    };
    for (const Case& c : cases) {
        // The handler needs the server for Pause but is built before it exists. It captures this
        // pointer by reference, and the pointer is filled in before Get makes the first
        // connection.
        ScriptedServer* self = nullptr;
        ScriptedServer server([&](int fd, const std::string&) { c.answer(*self, fd); });
        self = &server;
        const HttpResult result = HttpClient::Get(server.Address(), Options(c.timeout));
        EXPECT_EQ(result.failedStep, c.step) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        // Bytes received before the failure, such as "half", must not be handed out as a body.
        EXPECT_TRUE(result.body.empty()) << c.name;
    }
}

TEST(HttpClientPeerTest, NobodyListening) {
    std::string address;
    {
        // Borrows a free port and gives it up at the end of the block, so the later connection is
        // refused.
        ScriptedServer server([](int, const std::string&) {});
        address = server.Address();
    }
    const HttpResult result = HttpClient::Get(address, Options());
    EXPECT_EQ(result.failedStep, HttpStep::OpenUrl);
    EXPECT_EQ(result.error, inet::kCannotConnect);
}

TEST(HttpClientPeerTest, AConfiguredProxyIsNotUsedForLoopback) {
    // The proxy setting points to port 9 and no_proxy doesn't list loopback, so "direct" comes
    // back only if the client itself bypasses the proxy.
    ScriptedServer server([](int fd, const std::string&) { SendText(fd, Response("direct", 6)); });
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    ::setenv("no_proxy", "example.org", 1);
    const HttpResult result = HttpClient::Get(server.Address(), Options());
    ::unsetenv("http_proxy");
    ::unsetenv("no_proxy");
    // Checked after the variables are removed, because a failing ASSERT leaves the test at once
    // and would leak them into later tests.
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.body, "direct");
}

}  // namespace
}  // namespace platform
