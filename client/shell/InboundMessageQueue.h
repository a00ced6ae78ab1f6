#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "client/shell/GameMessage.h"

namespace client {

// The records received from the server (and the client's own internal ones)
// waiting for the main thread. Transport threads push; the main thread takes
// the whole list in one lock round and hands each record to a handler.
class InboundMessageQueue {
public:
    // Called once per record during a drain; false counts as an error. The
    // record is freed after the call, so a handler copies what it keeps.
    using Handler = bool (*)(const GameMessage& record, void* argument);

    InboundMessageQueue() = default;
    ~InboundMessageQueue();
    InboundMessageQueue(const InboundMessageQueue&) = delete;
    InboundMessageQueue& operator=(const InboundMessageQueue&) = delete;

    // A record of that length with type and length set and parameter 0;
    // empty when memory is short or the length cannot hold a header.
    static GameMessage NewMessage(std::uint16_t type, std::uint16_t length);

    // Appends under the lock; false (and the record dropped) when no node can be made.
    bool Push(GameMessage record);
    // Queues an 8-byte record with the value as its parameter.
    bool PostInternal(std::uint16_t type, std::int32_t value);
    // Frees everything queued without handling it.
    void Clear();
    // Hands every queued record, in arrival order, to the handler (none:
    // each counts as ignored). False when the number handled differs from
    // the number taken.
    bool Drain(std::int32_t& handled, void* argument, Handler handler);

    std::int32_t count() const { return count_.load(std::memory_order_acquire); }

private:
    struct Node {
        std::unique_ptr<Node> next;
        Node* previous = nullptr;
        GameMessage record;
    };

    // Unlinks the whole list under the lock.
    std::unique_ptr<Node> TakeAll(std::int32_t& taken);
    // Frees a list node by node, so a long list cannot exhaust the stack.
    static void FreeList(std::unique_ptr<Node> head);

    std::mutex lock_;
    // Read without the lock by the empty-queue shortcut of Drain and Clear.
    std::atomic<std::int32_t> count_{0};
    std::unique_ptr<Node> head_;
    Node* tail_ = nullptr;
};

}  // namespace client
