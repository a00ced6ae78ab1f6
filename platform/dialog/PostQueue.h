#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/dialog/DialogTypes.h"

namespace platform {

// The posted messages of one dialog. Any thread may push; the dialog's
// thread takes them one at a time, so a handler that opens a nested loop
// (a message box) still sees the rest in order.
class PostQueue {
public:
    // Called outside the lock when a push finds the queue empty, to wake the
    // dialog thread's loop; must be safe from any thread.
    using Waker = std::function<void()>;

    explicit PostQueue(Waker waker = {});
    PostQueue(const PostQueue&) = delete;
    PostQueue& operator=(const PostQueue&) = delete;

    // False once the dialog is gone or when kMaxPostedMessages wait already.
    bool Push(PostedMessage message);
    std::optional<PostedMessage> TryPop();
    // Blocks until a message waits, the queue closes or the time is up.
    bool WaitForMessage(std::chrono::milliseconds timeout);
    std::size_t Size() const;
    // The dialog is going: later pushes fail and waiting ends.
    void Close();
    bool IsClosed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<PostedMessage> messages_;
    bool closed_ = false;
    Waker waker_;
};

// What a worker thread keeps to reach a dialog. It may outlive the dialog:
// posting then fails, as posting to a destroyed window does.
class DialogPoster {
public:
    DialogPoster() = default;
    explicit DialogPoster(std::shared_ptr<PostQueue> queue) : queue_(std::move(queue)) {}

    bool Post(std::uint32_t message, std::uint64_t wParam = 0, std::int64_t lParam = 0) const;
    // The text travels with the message (a copy the receiver owns).
    bool PostText(std::uint32_t message, std::uint64_t wParam, std::string text) const;

private:
    std::shared_ptr<PostQueue> queue_;
};

}  // namespace platform
