/*
 * Checks what FtpSession does without an FTP server: the order of its steps, the refusal of bad
 * connect input, a failed connect and the handling of response lines. Options() points each
 * session at a loopback port that was just closed, so an attempt to connect ends in an error
 * instead of a login. Replies are fed in by calling OnResponseLine directly.
 */
#include "platform/net/FtpSession.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace platform {
namespace {

// A loopback port that nothing listens on.
std::uint16_t ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The bind asked for port 0, which lets the kernel pick a free one; getsockname tells which.
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(fd);
    return ntohs(address.sin_port);
}

FtpOptions Options() {
    FtpOptions options;
    options.agent = "test";
    options.port = ClosedPort();
    return options;
}

TEST(FtpSessionTest, StepsNeedTheStepsBeforeThem) {
    FtpSession session(Options());
    EXPECT_EQ(session.Connect("127.0.0.1", "u", "p"), inet::kInvalidOperation);
    ASSERT_EQ(session.Open(), inet::kNoError);
    EXPECT_EQ(session.SetCurrentDirectory("x"), inet::kInvalidOperation);
    EXPECT_EQ(session.GetFile("a", "/tmp/never"), inet::kInvalidOperation);
    EXPECT_EQ(session.PutFile("/tmp/never", "a"), inet::kInvalidOperation);
}

TEST(FtpSessionTest, InputThatWouldChangeTheCommandsIsRefusedBeforeConnecting) {
    struct Case {
        const char* name;
        std::string server;
        std::string user;
        std::string password;
        std::uint32_t error;
    };
    // Nothing listens on the port, so input that got past the checks would end in kCannotConnect
    // and fail its case. Line breaks matter because FTP commands end at them: this user name would
    // add a DELE command.
    const Case cases[] = {
        {"HostWithPath", "127.0.0.1/other", "u", "p", inet::kInvalidUrl},
        {"HostWithUser", "me@127.0.0.1", "u", "p", inet::kInvalidUrl},
        {"EmptyHost", "", "u", "p", inet::kInvalidUrl},
        {"LongHost", std::string(254, 'a'), "u", "p", inet::kInvalidUrl},
        {"UserWithLineBreak", "127.0.0.1", "u\r\nDELE x", "p", inet::kIncorrectUserName},
        {"PasswordWithLineBreak", "127.0.0.1", "u", "p\nQUIT", inet::kIncorrectPassword},
        {"PasswordWithNul", "127.0.0.1", "u", std::string("p\0x", 3), inet::kIncorrectPassword},
    };
    for (const Case& c : cases) {
        FtpSession session(Options());
        ASSERT_EQ(session.Open(), inet::kNoError);
        EXPECT_EQ(session.Connect(c.server, c.user, c.password), c.error) << c.name;
        EXPECT_FALSE(session.IsConnected()) << c.name;
    }
}

TEST(FtpSessionTest, NoServerIsACannotConnect) {
    FtpSession session(Options());
    ASSERT_EQ(session.Open(), inet::kNoError);
    EXPECT_EQ(session.Connect("127.0.0.1", "u", "p"), inet::kCannotConnect);
    EXPECT_FALSE(session.IsConnected());
}

TEST(FtpSessionTest, ResponsesKeepTheLastReplyOnly) {
    FtpSession session(Options());
    // A code followed by a hyphen opens a multi-line reply and the same code followed by a space
    // ends it, so the line after that starts a new reply.
    session.OnResponseLine("230-Welcome\r\n");
    session.OnResponseLine("230 Logged in\r\n");
    EXPECT_EQ(session.LastResponse(), "230-Welcome\n230 Logged in");
    // The control byte 0x07 and the tab each come out as a space.
    session.OnResponseLine("550 No\x07such\tfile\r\n");
    EXPECT_EQ(session.LastResponse(), "550 No such file");
    // 5004 bytes before the line end must be cut to exactly kMaxResponse.
    session.OnResponseLine("550 " + std::string(5000, 'x') + "\r\n");
    EXPECT_EQ(session.LastResponse().size(), FtpSession::kMaxResponse);
}

}  // namespace
}  // namespace platform
