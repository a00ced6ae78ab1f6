#include "client/shell/InboundMessageQueue.h"

#include <new>

#include "client/shell/NetworkLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using core::ClientMessageLog;

InboundMessageQueue::~InboundMessageQueue() {
    Clear();
}

GameMessage InboundMessageQueue::NewMessage(std::uint16_t type, std::uint16_t length) {
    GameMessage record = GameMessage::Allocate(length);
    if (record) {
        GameMessageHeader{type, length, 0}.WriteTo(record.bytes());
    }
    return record;
}

bool InboundMessageQueue::Push(GameMessage record) {
    if (!record) {
        return false;
    }
    std::unique_ptr<Node> node(new (std::nothrow) Node);
    if (!node) {
        ClientMessageLog::Log(core::TheLog(), kLogQueueNodeLost, 0,
                              "id %ld, data %ld not posted to client due to failure",
                              static_cast<long>(record.type()), static_cast<long>(record.parameter()));
        return false;
    }
    node->record = std::move(record);
    std::lock_guard lock(lock_);
    Node* added = node.get();
    added->previous = tail_;
    if (tail_ != nullptr) {
        tail_->next = std::move(node);
    } else {
        head_ = std::move(node);
    }
    tail_ = added;
    count_.fetch_add(1, std::memory_order_release);
    return true;
}

bool InboundMessageQueue::PostInternal(std::uint16_t type, std::int32_t value) {
    GameMessage record = NewMessage(type, GameMessageHeader::kSize);
    if (!record) {
        ClientMessageLog::Log(core::TheLog(), kLogQueueNodeLost, 0,
                              "id %ld, data %ld not posted to client due to failure", static_cast<long>(type),
                              static_cast<long>(value));
        return false;
    }
    GameMessageHeader{type, GameMessageHeader::kSize, static_cast<std::uint32_t>(value)}.WriteTo(
        record.bytes());
    return Push(std::move(record));
}

std::unique_ptr<InboundMessageQueue::Node> InboundMessageQueue::TakeAll(std::int32_t& taken) {
    std::lock_guard lock(lock_);
    taken = count_.exchange(0, std::memory_order_acq_rel);
    tail_ = nullptr;
    return std::move(head_);
}

void InboundMessageQueue::FreeList(std::unique_ptr<Node> head) {
    while (head) {
        head = std::move(head->next);
    }
}

void InboundMessageQueue::Clear() {
    if (count() == 0) {
        return;
    }
    std::int32_t taken = 0;
    FreeList(TakeAll(taken));
}

bool InboundMessageQueue::Drain(std::int32_t& handled, void* argument, Handler handler) {
    handled = 0;
    if (count() == 0) {
        return true;
    }
    std::int32_t taken = 0;
    std::unique_ptr<Node> node = TakeAll(taken);
    // The lock is free again: new records wait for the next drain.
    std::int32_t errors = 0;
    std::int32_t ignored = 0;
    while (node) {
        if (handler == nullptr) {
            ++ignored;
        } else if (!handler(node->record, argument)) {
            ++errors;
        }
        node = std::move(node->next);
        ++handled;
    }
    if (errors != 0 || ignored != 0) {
        ClientMessageLog::Log(core::TheLog(), kLogDrainUnhandled, 0, "%ld ignored, %ld errors",
                              static_cast<long>(ignored), static_cast<long>(errors));
    }
    if (handled != taken) {
        ClientMessageLog::Log(core::TheLog(), kLogDrainCount, 0, "expected %ld, handled %ld",
                              static_cast<long>(taken), static_cast<long>(handled));
        return false;
    }
    return true;
}

}  // namespace client
