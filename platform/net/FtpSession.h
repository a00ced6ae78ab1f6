#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/HttpCurl.h"

namespace platform {

enum class FtpDataMode : std::uint8_t { Active, Passive };
enum class FtpTls : std::uint8_t {
    Try,  // AUTH TLS when the server offers it (certificates verified), else plain
    Off,
};

struct FtpOptions {
    // The session's name; FTP itself never sends it.
    std::string agent;
    // 0: the FTP default (21).
    std::uint16_t port = 0;
    FtpDataMode dataMode = FtpDataMode::Active;
    FtpTls tls = FtpTls::Try;
    std::chrono::milliseconds connectTimeout{15000};
    // A reply, a data connection or any progress must come within this.
    std::chrono::milliseconds stallTimeout{30000};
};

// One FTP connection in the shape of WinINet's FTP calls: open a session,
// connect and log in, change folder, get and put files. Each step returns 0
// or a Windows internet error number; when the server refused a step the
// number is ERROR_INTERNET_EXTENDED_ERROR and LastResponse() holds its reply.
// Transfers are binary. The user name and password travel only in USER and
// PASS (never in a URL), and neither may hold CR, LF or NUL.
class FtpSession {
public:
    // Longest server response kept for LastResponse().
    static constexpr std::size_t kMaxResponse = 2000;
    static constexpr std::size_t kMaxHostLength = 253;

    explicit FtpSession(FtpOptions options);
    ~FtpSession();
    FtpSession(const FtpSession&) = delete;
    FtpSession& operator=(const FtpSession&) = delete;

    [[nodiscard]] std::uint32_t Open();
    // A host name, a dotted IPv4 address or a bracketed IPv6 address.
    [[nodiscard]] std::uint32_t Connect(std::string_view server, std::string_view user,
                                        std::string_view password);
    // Relative to the login folder, or absolute with a leading '/'.
    [[nodiscard]] std::uint32_t SetCurrentDirectory(std::string_view folder);
    // Fetches the remote file into localPath, replacing it only once the
    // whole file has arrived. A private fetch leaves the file readable by its
    // owner only, whatever the old one allowed.
    [[nodiscard]] std::uint32_t GetFile(std::string_view remoteName, const std::string& localPath,
                                        bool privateFile = false);
    [[nodiscard]] std::uint32_t PutFile(const std::string& localPath, std::string_view remoteName);
    void Close();

    bool IsConnected() const { return connected_; }
    // The server's last reply (its lines joined by "\n"), at most kMaxResponse characters.
    const std::string& LastResponse() const { return response_; }

    // The response capture of libcurl's header callback; public for that callback only.
    void OnResponseLine(std::string_view line);

private:
    std::string AddressOf(std::string_view folder, std::string_view file) const;
    // Runs the prepared request; 0 or the error number.
    std::uint32_t Perform();
    void PrepareRequest(const std::string& address);

    FtpOptions options_;
    CurlHandle handle_;
    std::string host_;
    std::string user_;
    std::string password_;
    std::string folder_;
    std::string response_;
    bool responseComplete_ = true;
    bool connected_ = false;
};

}  // namespace platform
