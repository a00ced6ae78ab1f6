#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The three steps of a WinINet-style GET; a failure names the one that failed.
enum class HttpStep : std::uint8_t {
    None,     // succeeded
    Open,     // the internet session (InternetOpen)
    OpenUrl,  // the request up to the reply's headers (InternetOpenUrl)
    Read,     // the reply's body (InternetReadFile)
};

struct HttpOptions {
    // The program's own agent name.
    std::string agent;
    // The body is kept up to this many bytes; the rest is not fetched.
    std::size_t maxBytes = 100000;
    std::chrono::milliseconds connectTimeout{15000};
    // The whole exchange, from connecting to the last byte.
    std::chrono::milliseconds totalTimeout{60000};
};

struct HttpResult {
    HttpStep failedStep = HttpStep::None;
    // Windows internet error number of the failure; 0 on success.
    std::uint32_t error = 0;
    std::int32_t status = 0;  // the HTTP status once headers arrived
    std::string body;
    bool truncated = false;  // the body was longer than maxBytes

    explicit operator bool() const { return failedStep == HttpStep::None; }
};

// GET over libcurl. Only https, or http to a loopback address, is fetched:
// anything else fails at OpenUrl with ERROR_INTERNET_UNRECOGNIZED_SCHEME
// (no request is sent). Certificates and host names are verified, redirects
// are not followed, and the system's proxy settings apply except to loopback.
class HttpClient {
public:
    static HttpResult Get(std::string_view url, const HttpOptions& options);

    // The address rule above, without fetching anything.
    static bool IsAllowedUrl(std::string_view url);
};

}  // namespace platform
