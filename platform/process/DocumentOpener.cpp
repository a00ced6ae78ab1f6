/*
 * Hands an address to the desktop's opener program as one separate argument. OpenDocument makes a
 * path absolute, encodes it as a file address and goes through OpenAddress, so documents pass the
 * same check as web addresses. The launcher is held by reference and must outlive the opener.
 */
#include "platform/process/DocumentOpener.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <string>

#include "platform/base/PathResolver.h"

namespace platform {
namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "file://"};

// The slash is kept as well, because it separates the folders of the path.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

std::string FileAddress(std::string_view absolutePath) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "file://";
    for (unsigned char c : absolutePath) {
        if (IsUnreserved(c)) {
            address += static_cast<char>(c);
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0x0F];
        }
    }
    return address;
}

}  // namespace

bool DocumentOpener::IsAllowedAddress(std::string_view address) {
    if (address.size() > kMaxAddressLength) {
        return false;
    }
    for (unsigned char c : address) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    for (std::string_view scheme : kSchemes) {
        if (address.size() > scheme.size() &&
            PathResolver::EqualsIgnoreCase(address.substr(0, scheme.size()), scheme)) {
            return true;
        }
    }
    return false;
}

std::error_code DocumentOpener::OpenAddress(std::string_view address) {
    if (!IsAllowedAddress(address)) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    SpawnRequest request;
    request.program = std::string(kOpener);
    request.arguments.emplace_back(address);
    // Detached: a browser may live far longer than the click that opened it.
    request.mode = SpawnMode::Detached;
    return launcher_.Spawn(request).error;
}

std::error_code DocumentOpener::OpenDocument(std::string_view path) {
    if (path.empty() || path.find('\0') != std::string_view::npos) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    std::string absolute(path);
    if (absolute.front() != '/') {
        std::string cwd(PATH_MAX, '\0');
        if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
            return {errno, std::generic_category()};
        }
        cwd.resize(std::char_traits<char>::length(cwd.c_str()));
        absolute = cwd + "/" + absolute;
    }
    return OpenAddress(FileAddress(absolute));
}

}  // namespace platform
