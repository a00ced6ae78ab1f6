/*
 * Passes messages to a dialog through a bounded, mutex-guarded queue, first in, first out. Posting
 * reports false when there is no queue, or it is closed or full; a receiver either polls or blocks
 * with a time-out.
 */
#include "platform/dialog/PostQueue.h"

#include <utility>

namespace platform {

PostQueue::PostQueue(Waker waker) : waker_(std::move(waker)) {}

bool PostQueue::Push(PostedMessage message) {
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || messages_.size() >= kMaxPostedMessages) {
            return false;
        }
        // Only the push that finds the queue empty calls the waker: three pushes before a pop wake
        // once, so the receiver must drain the queue.
        wake = messages_.empty();
        messages_.push_back(std::move(message));
    }
    arrived_.notify_all();
    // Runs after the lock is released, so the waker may itself use this queue without deadlock.
    if (wake && waker_) {
        waker_();
    }
    return true;
}

std::optional<PostedMessage> PostQueue::TryPop() {
    std::lock_guard lock(mutex_);
    if (messages_.empty()) {
        return std::nullopt;
    }
    PostedMessage message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

bool PostQueue::WaitForMessage(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // Closing also ends the wait; the second check then makes the result false, as on a time-out.
    return arrived_.wait_for(lock, timeout, [this] { return !messages_.empty() || closed_; }) &&
           !messages_.empty();
}

std::size_t PostQueue::Size() const {
    std::lock_guard lock(mutex_);
    return messages_.size();
}

void PostQueue::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Messages still waiting are dropped, not delivered.
        messages_.clear();
    }
    arrived_.notify_all();
}

bool PostQueue::IsClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool DialogPoster::Post(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) const {
    return queue_ && queue_->Push(PostedMessage{message, wParam, lParam, {}});
}

bool DialogPoster::PostText(std::uint32_t message, std::uint64_t wParam, std::string text) const {
    return queue_ && queue_->Push(PostedMessage{message, wParam, 0, std::move(text)});
}

}  // namespace platform
