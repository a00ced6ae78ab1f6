/*
 * Registers with a bus endpoint as a chat monitor and passes the chat lines that arrive, stamped,
 * to a callback. Open connects first and then registers; if either step fails the connection is
 * dropped, after which Pump does nothing and PollFd gives -1.
 */
#include "companion/ChatMonitorLink.h"

#include <system_error>

#include "companion/ChatBlock.h"
#include "platform/base/Clock.h"
#include "platform/ipc/BusConnection.h"

namespace companion {
namespace {

constexpr std::uint32_t kQueryMessage = 0x8028;
constexpr std::uint64_t kRegister = 15;
constexpr std::int32_t kRefused = -4;
constexpr std::int32_t kKeepMe = 1;

}  // namespace

ChatMonitorLink::ChatMonitorLink(LineFn onLine, std::string endpoint)
    : onLine_(std::move(onLine)), endpoint_(std::move(endpoint)) {}

ChatMonitorLink::~ChatMonitorLink() = default;

ChatMonitorLink::Outcome ChatMonitorLink::Open(std::chrono::milliseconds timeout) {
    std::error_code error;
    // The handler captures this, so the link must stay at the same address for as long as the
    // connection can call it.
    connection_ = platform::ipc::BusConnection::Connect(
        endpoint_, timeout, error,
        [this](platform::ipc::BusConnection&, const platform::ipc::BusRequest& request) {
            if (std::optional<std::string> line = ChatBlock::LineOf(request.data)) {
                if (onLine_) {
                    onLine_(StampedChatLine(*line, platform::clock().WallClock()));
                }
            }
            return kKeepMe;  // for every block, chat line or not
        });
    if (!connection_) {
        return Outcome::Unreachable;
    }
    const std::string title = kTitle;
    // The full timeout applies again here, so Open can wait about twice that long. The title goes
    // out without a terminating zero.
    const std::optional<std::int32_t> answer = connection_->Send(
        {kQueryMessage, kRegister, 0, std::vector<std::uint8_t>(title.begin(), title.end())}, timeout);
    if (!answer) {
        connection_.reset();
        return Outcome::Unreachable;
    }
    // Only -4 counts as a refusal; any other answer, 0 included, leaves the link listening.
    if (*answer == kRefused) {
        connection_.reset();
        return Outcome::Refused;
    }
    return Outcome::Listening;
}

void ChatMonitorLink::Pump() {
    if (connection_) {
        connection_->Pump();
    }
}

int ChatMonitorLink::PollFd() const {
    return connection_ ? connection_->PollFd() : -1;
}

}  // namespace companion
