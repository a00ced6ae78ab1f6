/*
 * Polls the client from a thread of its own: connect if needed, ask every code in order, store the
 * answers, call the refresh and pause. Start, Stop and the destructor belong to the owning thread,
 * while Run and Pause execute on the polling thread. The two sides meet in the stop flag, the
 * condition variable and the atomic figures.
 */
#include "companion/LunetraPoller.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/ipc/BusConnection.h"

namespace companion {
namespace {

constexpr std::uint32_t kQueryMessage = 0x8028;

}  // namespace

LunetraPoller::LunetraPoller(LunetraFigures& figures, std::function<void()> refresh)
    : LunetraPoller(figures, std::move(refresh), Options{}) {}

LunetraPoller::LunetraPoller(LunetraFigures& figures, std::function<void()> refresh, Options options)
    : figures_(figures), refresh_(std::move(refresh)), options_(std::move(options)) {}

LunetraPoller::~LunetraPoller() {
    Stop();
}

bool LunetraPoller::Start() {
    // A poller that is already running also answers false and keeps its thread.
    if (thread_.joinable()) {
        return false;
    }
    // Both resets come before the thread exists, so they cannot wipe out its first results or a
    // later stop.
    figures_.Reset();
    stop_.store(false);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;  // no thread: the caller shows its box
    }
    return true;
}

void LunetraPoller::Stop() {
    {
        // Set under the mutex so that Pause cannot check the flag, miss the notification and then
        // sleep its full time.
        std::lock_guard lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool LunetraPoller::Pause() {
    for (int i = 0; i < options_.pauses; ++i) {
        std::unique_lock lock(mutex_);
        // Returns early only when the flag is set; a spurious wake-up goes on waiting.
        if (wake_.wait_for(lock, options_.pause, [this] { return stop_.load(); })) {
            return false;
        }
    }
    return !stop_.load();
}

void LunetraPoller::Run() {
    // The thread's own connection: made, used and closed here only.
    std::unique_ptr<platform::ipc::BusConnection> connection;
    do {
        figures_.SetConnected(false);
        if (!connection || !connection->IsOpen()) {
            std::error_code error;
            connection =
                platform::ipc::BusConnection::Connect(options_.endpoint, options_.queryTimeout, error);
        }
        // The client stays known through a slow answer; it is gone when it
        // cannot be reached at all.
        figures_.SetClientProcess(connection ? static_cast<std::int32_t>(connection->peerPid()) : 0);
        if (connection) {
            bool complete = true;
            for (const std::int32_t code : LunetraFigures::kQueryOrder) {
                const std::optional<std::int32_t> answer = connection->Send(
                    {kQueryMessage, static_cast<std::uint64_t>(code), 0, {}}, options_.queryTimeout);
                if (!answer) {
                    std::fputs("Message timeout\n", stderr);
                    connection.reset();
                    complete = false;
                    break;
                }
                figures_.Store(code, *answer);
            }
            // The flag goes up after the last answer, so a pass broken off halfway leaves its new
            // values hidden.
            figures_.SetConnected(complete);
        }
        passes_.fetch_add(1);
        if (refresh_) {
            refresh_();
        }
    } while (Pause());
}

}  // namespace companion
