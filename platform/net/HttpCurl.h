#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the HTTP and FTP clients share of libcurl: the one-time library set-up,
// the easy handle as a resource, and the table that turns libcurl's results
// into the Windows internet error numbers our failure texts show.

typedef void CURL;

namespace platform {

// Windows internet (WinINet) error numbers.
namespace inet {
inline constexpr std::uint32_t kNoError = 0;
inline constexpr std::uint32_t kFileNotFound = 2;       // ERROR_FILE_NOT_FOUND
inline constexpr std::uint32_t kAccessDenied = 5;       // ERROR_ACCESS_DENIED
inline constexpr std::uint32_t kNotEnoughMemory = 8;    // ERROR_NOT_ENOUGH_MEMORY
inline constexpr std::uint32_t kWriteFault = 29;        // ERROR_WRITE_FAULT
inline constexpr std::uint32_t kReadFault = 30;         // ERROR_READ_FAULT
inline constexpr std::uint32_t kInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr std::uint32_t kInvalidName = 123;      // ERROR_INVALID_NAME
inline constexpr std::uint32_t kOutOfHandles = 12001;   // ERROR_INTERNET_OUT_OF_HANDLES
inline constexpr std::uint32_t kTimeout = 12002;        // ERROR_INTERNET_TIMEOUT
inline constexpr std::uint32_t kExtendedError = 12003;  // ERROR_INTERNET_EXTENDED_ERROR
inline constexpr std::uint32_t kInternalError = 12004;  // ERROR_INTERNET_INTERNAL_ERROR
inline constexpr std::uint32_t kInvalidUrl = 12005;     // ERROR_INTERNET_INVALID_URL
inline constexpr std::uint32_t kUnrecognizedScheme = 12006;
inline constexpr std::uint32_t kNameNotResolved = 12007;
inline constexpr std::uint32_t kProtocolNotFound = 12008;
inline constexpr std::uint32_t kInvalidOption = 12009;
inline constexpr std::uint32_t kIncorrectUserName = 12013;
inline constexpr std::uint32_t kIncorrectPassword = 12014;
inline constexpr std::uint32_t kLoginFailure = 12015;
inline constexpr std::uint32_t kInvalidOperation = 12016;
inline constexpr std::uint32_t kOperationCancelled = 12017;
inline constexpr std::uint32_t kSecCertDateInvalid = 12037;
inline constexpr std::uint32_t kSecCertCnInvalid = 12038;
inline constexpr std::uint32_t kInvalidCa = 12045;
inline constexpr std::uint32_t kCannotConnect = 12029;
inline constexpr std::uint32_t kConnectionAborted = 12030;
inline constexpr std::uint32_t kConnectionReset = 12031;
inline constexpr std::uint32_t kFtpDropped = 12111;
inline constexpr std::uint32_t kInvalidServerResponse = 12152;
inline constexpr std::uint32_t kSecurityChannelError = 12157;
inline constexpr std::uint32_t kDecodingFailed = 12175;
}  // namespace inet

// Sets libcurl up once per process (thread-safe); false when it cannot be.
bool EnsureCurlReady();

// libcurl's result code → Windows internet error number. Codes without a twin
// give ERROR_INTERNET_INTERNAL_ERROR; 0 gives 0.
std::uint32_t InternetErrorFromCurl(int curlCode);

// True when the FTP server's own reply refused the step, so that its last
// response text explains the failure (ERROR_INTERNET_EXTENDED_ERROR).
bool IsServerRefusal(int curlCode);

// An easy handle that is cleaned up with the object.
struct CurlHandleDeleter {
    void operator()(CURL* handle) const;
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;
// Null when libcurl is not ready or out of memory.
CurlHandle MakeCurlHandle();

// True for "localhost", an IPv4 address in 127.0.0.0/8 and the IPv6 "::1"
// (with or without brackets).
bool IsLoopbackHost(std::string_view host);

// The no-proxy list for a request: the environment's own list with the
// loopback names added, so a configured proxy never sees a loopback request.
std::string NoProxyList();

}  // namespace platform
