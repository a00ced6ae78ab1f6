/*
 * Holds the libcurl groundwork for the platform's clients: one-time library start-up, handle
 * creation and release, translation of curl codes into WinINet numbers, and the loopback and
 * proxy-bypass rules. MakeCurlHandle() goes through EnsureCurlReady(), so a caller that gets its
 * handle there needs no start-up call of its own. The error functions both read one constant
 * table, and the only mutable state kept between calls is the start-up result.
 */
#include "platform/net/HttpCurl.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {
namespace {

struct CurlErrorRow {
    CURLcode code;
    std::uint32_t error;
};

// Every libcurl result our clients can meet, with the WinINet number that
// stands for the same situation. A server's refusal of a step is WinINet's
// "extended error": the explanation lies in the server's last response.
constexpr CurlErrorRow kCurlErrors[] = {
    {CURLE_OK, inet::kNoError},
    {CURLE_UNSUPPORTED_PROTOCOL, inet::kUnrecognizedScheme},
    {CURLE_FAILED_INIT, inet::kInternalError},
    {CURLE_URL_MALFORMAT, inet::kInvalidUrl},
    {CURLE_NOT_BUILT_IN, inet::kProtocolNotFound},
    {CURLE_COULDNT_RESOLVE_PROXY, inet::kNameNotResolved},
    {CURLE_COULDNT_RESOLVE_HOST, inet::kNameNotResolved},
    {CURLE_COULDNT_CONNECT, inet::kCannotConnect},
    {CURLE_WEIRD_SERVER_REPLY, inet::kInvalidServerResponse},
    {CURLE_REMOTE_ACCESS_DENIED, inet::kExtendedError},
    {CURLE_FTP_ACCEPT_FAILED, inet::kConnectionAborted},
    {CURLE_FTP_WEIRD_PASS_REPLY, inet::kInvalidServerResponse},
    {CURLE_FTP_ACCEPT_TIMEOUT, inet::kTimeout},
    {CURLE_FTP_WEIRD_PASV_REPLY, inet::kInvalidServerResponse},
    {CURLE_FTP_WEIRD_227_FORMAT, inet::kInvalidServerResponse},
    {CURLE_FTP_CANT_GET_HOST, inet::kCannotConnect},
    {CURLE_HTTP2, inet::kInvalidServerResponse},
    {CURLE_FTP_COULDNT_SET_TYPE, inet::kExtendedError},
    {CURLE_PARTIAL_FILE, inet::kConnectionAborted},
    {CURLE_FTP_COULDNT_RETR_FILE, inet::kExtendedError},
    {CURLE_QUOTE_ERROR, inet::kExtendedError},
    {CURLE_HTTP_RETURNED_ERROR, inet::kExtendedError},
    {CURLE_WRITE_ERROR, inet::kWriteFault},
    {CURLE_UPLOAD_FAILED, inet::kExtendedError},
    {CURLE_READ_ERROR, inet::kReadFault},
    {CURLE_OUT_OF_MEMORY, inet::kNotEnoughMemory},
    {CURLE_OPERATION_TIMEDOUT, inet::kTimeout},
    {CURLE_FTP_PORT_FAILED, inet::kExtendedError},
    {CURLE_FTP_COULDNT_USE_REST, inet::kExtendedError},
    {CURLE_RANGE_ERROR, inet::kExtendedError},
    {CURLE_SSL_CONNECT_ERROR, inet::kSecurityChannelError},
    {CURLE_BAD_DOWNLOAD_RESUME, inet::kExtendedError},
    {CURLE_FILE_COULDNT_READ_FILE, inet::kFileNotFound},
    {CURLE_ABORTED_BY_CALLBACK, inet::kOperationCancelled},
    {CURLE_BAD_FUNCTION_ARGUMENT, inet::kInvalidParameter},
    {CURLE_INTERFACE_FAILED, inet::kCannotConnect},
    {CURLE_UNKNOWN_OPTION, inet::kInvalidOption},
    {CURLE_SETOPT_OPTION_SYNTAX, inet::kInvalidOption},
    {CURLE_GOT_NOTHING, inet::kInvalidServerResponse},
    {CURLE_SSL_ENGINE_NOTFOUND, inet::kSecurityChannelError},
    {CURLE_SSL_ENGINE_SETFAILED, inet::kSecurityChannelError},
    {CURLE_SEND_ERROR, inet::kConnectionReset},
    {CURLE_RECV_ERROR, inet::kConnectionReset},
    {CURLE_SSL_CERTPROBLEM, inet::kSecurityChannelError},
    {CURLE_SSL_CIPHER, inet::kSecurityChannelError},
    {CURLE_PEER_FAILED_VERIFICATION, inet::kInvalidCa},
    {CURLE_BAD_CONTENT_ENCODING, inet::kDecodingFailed},
    {CURLE_USE_SSL_FAILED, inet::kSecurityChannelError},
    {CURLE_SEND_FAIL_REWIND, inet::kInternalError},
    {CURLE_SSL_ENGINE_INITFAILED, inet::kSecurityChannelError},
    {CURLE_LOGIN_DENIED, inet::kLoginFailure},
    {CURLE_REMOTE_DISK_FULL, inet::kExtendedError},
    {CURLE_REMOTE_FILE_EXISTS, inet::kExtendedError},
    {CURLE_SSL_CACERT_BADFILE, inet::kSecurityChannelError},
    {CURLE_REMOTE_FILE_NOT_FOUND, inet::kExtendedError},
    {CURLE_SSL_SHUTDOWN_FAILED, inet::kSecurityChannelError},
    {CURLE_AGAIN, inet::kTimeout},
    {CURLE_SSL_CRL_BADFILE, inet::kSecurityChannelError},
    {CURLE_SSL_ISSUER_ERROR, inet::kInvalidCa},
    {CURLE_FTP_PRET_FAILED, inet::kExtendedError},
    {CURLE_FTP_BAD_FILE_LIST, inet::kExtendedError},
    {CURLE_CHUNK_FAILED, inet::kInvalidServerResponse},
    {CURLE_NO_CONNECTION_AVAILABLE, inet::kCannotConnect},
    {CURLE_SSL_PINNEDPUBKEYNOTMATCH, inet::kSecurityChannelError},
    {CURLE_SSL_INVALIDCERTSTATUS, inet::kSecurityChannelError},
    {CURLE_HTTP2_STREAM, inet::kInvalidServerResponse},
    {CURLE_RECURSIVE_API_CALL, inet::kInternalError},
    {CURLE_AUTH_ERROR, inet::kLoginFailure},
    {CURLE_HTTP3, inet::kInvalidServerResponse},
    {CURLE_QUIC_CONNECT_ERROR, inet::kCannotConnect},
    {CURLE_PROXY, inet::kCannotConnect},
    {CURLE_SSL_CLIENTCERT, inet::kSecurityChannelError},
    {CURLE_UNRECOVERABLE_POLL, inet::kInternalError},
};

// Kept in the comma-separated form that CURLOPT_NOPROXY takes, so NoProxyList() can append to it
// directly.
constexpr std::string_view kLoopbackNames = "localhost,127.0.0.1,::1";

}  // namespace

// The first call runs curl_global_init(); callers arriving meanwhile on other threads wait in
// call_once and then read the settled result. A failure is remembered too: later calls return
// false without trying again.
bool EnsureCurlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

// A linear search in which the first matching row wins. A code without a row becomes
// kInternalError, so an unknown failure is never mistaken for success.
std::uint32_t InternetErrorFromCurl(int curlCode) {
    const auto* end = std::end(kCurlErrors);
    const auto* row = std::find_if(std::begin(kCurlErrors), end,
                                   [curlCode](const CurlErrorRow& r) { return r.code == curlCode; });
    return row == end ? inet::kInternalError : row->error;
}

// Decided by the table alone, so changing a row's number changes this answer too.
// CURLE_REMOTE_ACCESS_DENIED counts as a refusal, while CURLE_LOGIN_DENIED does not, because its
// row says kLoginFailure.
bool IsServerRefusal(int curlCode) {
    return curlCode != CURLE_OK && InternetErrorFromCurl(curlCode) == inet::kExtendedError;
}

// Cleaning up an easy handle also closes the connections it kept open, so nothing is reused once
// the owner lets go.
void CurlHandleDeleter::operator()(CURL* handle) const {
    curl_easy_cleanup(handle);
}

// Null means that either the library start-up or the creation of this handle failed; callers must
// test for it before setting options.
CurlHandle MakeCurlHandle() {
    if (!EnsureCurlReady()) {
        return nullptr;
    }
    return CurlHandle(curl_easy_init());
}

// Judges the text only and resolves nothing, so a name other than localhost is refused even if it
// would resolve to 127.0.0.1.
bool IsLoopbackHost(std::string_view host) {
    // A URL's host part carries IPv6 addresses in brackets, which inet_pton() does not accept:
    // "[::1]" becomes "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host.size() > 64) {
        return false;
    }
    // The copy gives inet_pton() the terminating null that a view lacks. Lowering only A to Z
    // keeps the comparison independent of the locale.
    std::string text(host);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (text == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    // Reached only when the text is not dotted IPv4. Other spellings of ::1, such as
    // 0:0:0:0:0:0:0:1, parse to the same bytes and pass.
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string NoProxyList() {
    std::string list(kLoopbackNames);
    // The lower-case name takes precedence; NO_PROXY is read only when no_proxy is unset or empty,
    // and the two are not combined.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            list += ',';
            list += value;
            break;
        }
    }
    return list;
}

}  // namespace platform
