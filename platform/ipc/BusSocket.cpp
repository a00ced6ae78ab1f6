/*
 * Turns an endpoint name into a socket path and a filled address, makes the stream sockets, and
 * checks who is at the other end of a connected one. A name has to go through SocketPathOf first,
 * since FillBusAddress copies the path without measuring it. System and name failures come back as
 * error codes beside the value.
 */
#include "platform/ipc/BusSocket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/base/ConfinedPath.h"
#include "platform/base/UserFolders.h"
#include "platform/ipc/BusError.h"

namespace platform::ipc {

namespace {
constexpr std::string_view kSocketSuffix = ".bus";
}

std::error_code LastSystemError() {
    return {errno, std::generic_category()};
}

BusPath SocketPathOf(std::string_view name) {
    if (!ConfinedPath::IsPlainFileName(name)) {
        return {{}, BusError::InvalidName};
    }
    UserFolders::Folder folder = UserFolders::RuntimeFolder();
    if (!folder) {
        return {{}, folder.error};
    }
    std::string path = folder.path + "/" + std::string(name) + std::string(kSocketSuffix);
    // sun_path holds 108 bytes on Linux, so 107 characters is the longest path that still leaves
    // room for the closing zero.
    if (path.size() >= sizeof(sockaddr_un::sun_path)) {
        return {{}, BusError::InvalidName};
    }
    return {path, {}};
}

PeerCredentials CheckPeer(int fd, uid_t allowedUid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) {
        return {0, LastSystemError()};
    }
    if (size != sizeof credentials || credentials.uid != allowedUid) {
        return {credentials.pid, BusError::ForeignPeer};
    }
    return {credentials.pid, {}};
}

UniqueFd NewBusSocket(std::error_code& error) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) {
        error = LastSystemError();
    }
    return fd;
}

socklen_t FillBusAddress(sockaddr_un& address, const std::string& path) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());  // SocketPathOf keeps it short enough
    // The 1 counts the closing zero, which the memset above has already put behind the path.
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
}

}  // namespace platform::ipc
