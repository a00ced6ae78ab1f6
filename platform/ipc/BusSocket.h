#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/base/UniqueFd.h"

namespace platform::ipc {

std::error_code LastSystemError();

// The socket file of endpoint `name` in the user's runtime folder (created
// 0700 when missing). InvalidName when name is not a plain file name or the
// path does not fit a socket address.
struct BusPath {
    std::string path;
    std::error_code error;
};
BusPath SocketPathOf(std::string_view name);

// The peer's uid and pid as the kernel recorded them at connect time; ForeignPeer
// when the uid is not `allowedUid`.
struct PeerCredentials {
    pid_t pid = 0;
    std::error_code error;
};
PeerCredentials CheckPeer(int fd, uid_t allowedUid);

// A non-blocking, close-on-exec Unix stream socket.
UniqueFd NewBusSocket(std::error_code& error);
// Fills a sockaddr_un for path; returns its length.
socklen_t FillBusAddress(sockaddr_un& address, const std::string& path);

}  // namespace platform::ipc
