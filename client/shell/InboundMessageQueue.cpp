/*
 * Carries records from the threads that produce them to the thread that drains them, using two
 * kinds of node in one linked list. Push makes a heap node that owns its record; Stage carves node
 * and message copy from a slab, and Publish links the whole staged run. Drain and Clear unhook the
 * list under the lock and walk it outside. A slab moves from current_ through sealed_, retiring_,
 * a drain and returned_ to spare_, and is refilled only when no running drain can still read it.
 */
#include "client/shell/InboundMessageQueue.h"

#include <cstring>
#include <new>
#include <utility>

#include "client/shell/NetworkLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using core::ClientMessageLog;

// Nodes and their records are carved one after another from `bytes`.
struct InboundMessageQueue::Slab {
    std::unique_ptr<Slab> next;
    std::size_t used = 0;
    alignas(Node) std::uint8_t bytes[kSlabBytes];
};

namespace {

// Rounds up to the next multiple of T's alignment, so that the node carved after this one starts
// aligned: with an alignment of 8, 33 becomes 40 and 40 stays 40.
template <typename T>
constexpr std::size_t RoundUp(std::size_t size) {
    return (size + alignof(T) - 1) / alignof(T) * alignof(T);
}

}  // namespace

// --- slab chains ------------------------------------------------------------

InboundMessageQueue::SlabChain::~SlabChain() {
    // One by one, so a long chain cannot exhaust the stack.
    while (PopFront()) {
    }
}

InboundMessageQueue::SlabChain::SlabChain(SlabChain&& other) noexcept
    : head_(std::move(other.head_)),
      tail_(std::exchange(other.tail_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

InboundMessageQueue::SlabChain& InboundMessageQueue::SlabChain::operator=(SlabChain&& other) noexcept {
    if (this != &other) {
        while (PopFront()) {
        }
        head_ = std::move(other.head_);
        tail_ = std::exchange(other.tail_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void InboundMessageQueue::SlabChain::PushBack(std::unique_ptr<Slab> slab) {
    Slab* added = slab.get();
    if (tail_ != nullptr) {
        tail_->next = std::move(slab);
    } else {
        head_ = std::move(slab);
    }
    tail_ = added;
    ++size_;
}

std::unique_ptr<InboundMessageQueue::Slab> InboundMessageQueue::SlabChain::PopFront() {
    std::unique_ptr<Slab> slab = std::move(head_);
    if (slab) {
        // Detaching the rest leaves the returned slab with a null next, which PushBack relies on
        // when the slab becomes a tail again.
        head_ = std::move(slab->next);
        if (!head_) {
            tail_ = nullptr;
        }
        --size_;
    }
    return slab;
}

void InboundMessageQueue::SlabChain::Append(SlabChain&& other) {
    // Without this return an empty chain would overwrite tail_ with null while head_ still owned
    // slabs.
    if (other.empty()) {
        return;
    }
    if (empty()) {
        *this = std::move(other);
        return;
    }
    tail_->next = std::move(other.head_);
    tail_ = std::exchange(other.tail_, nullptr);
    size_ += std::exchange(other.size_, 0);
}

// --- the queue ----------------------------------------------------------------

InboundMessageQueue::InboundMessageQueue() = default;

InboundMessageQueue::~InboundMessageQueue() {
    // Staged nodes live in slabs only, which the members free.
    Clear();
}

GameMessage InboundMessageQueue::NewMessage(std::uint16_t type, std::uint16_t length) {
    GameMessage record = GameMessage::Allocate(length);
    if (record) {
        GameMessageHeader{type, length, 0}.WriteTo(record.bytes());
    }
    return record;
}

// The node is allocated and filled before the lock is taken, so the lock covers only the linking.
// `pushed` tells the drains to delete the node themselves instead of leaving it to its slab.
bool InboundMessageQueue::Push(GameMessage record) {
    if (!record) {
        return false;
    }
    std::unique_ptr<PushedNode> node(new (std::nothrow) PushedNode);
    if (!node) {
        ClientMessageLog::Log(core::TheLog(), kLogQueueNodeLost, 0,
                              "id %ld, data %ld not posted to client due to failure",
                              static_cast<long>(record.type()), static_cast<long>(record.parameter()));
        return false;
    }
    node->pushed = true;
    node->size = record.size();
    node->record = std::move(record);
    // Owned by the list from here; FreePushed() takes it back.
    Node* added = node.release();
    std::lock_guard lock(lock_);
    Link(added, added, 1);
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
    // Writes the header a second time, now with the value; the cast keeps the bits, so -11 is
    // stored as 0xFFFFFFF5.
    GameMessageHeader{type, GameMessageHeader::kSize, static_cast<std::uint32_t>(value)}.WriteTo(
        record.bytes());
    return Push(std::move(record));
}

// Under the lock.
void InboundMessageQueue::Link(Node* first, Node* last, std::int32_t added) {
    // `added` must equal the number of nodes from first to last, because Drain compares the count
    // with the nodes it walks.
    first->previous = tail_;
    if (tail_ != nullptr) {
        tail_->next = first;
    } else {
        head_ = first;
    }
    tail_ = last;
    count_.fetch_add(added, std::memory_order_release);
}

bool InboundMessageQueue::Stage(std::span<const std::uint8_t> message) {
    if (message.size() < GameMessageHeader::kSize || message.size() > 0xFFFF) {
        return false;
    }
    // Node and message share one stretch of the slab, padded for the next node: if Node takes 24
    // bytes, a 10-byte message needs 34, rounded up to 40.
    const std::size_t need = RoundUp<Node>(sizeof(Node) + message.size());
    if (!current_ || kSlabBytes - current_->used < need) {
        // Recycled slabs come first; the heap is asked only when the spares have run out. On
        // failure current_ stays in place, so a later, smaller message can still fit.
        std::unique_ptr<Slab> next = spare_.empty() ? NewSlab() : spare_.PopFront();
        if (!next) {
            const GameMessageHeader header = GameMessageHeader::Read(message).value_or(GameMessageHeader{});
            return ClientMessageLog::Log(core::TheLog(), kLogQueueNodeLost, 0,
                                         "id %ld, data %ld not posted to client due to failure",
                                         static_cast<long>(header.type), static_cast<long>(header.parameter));
        }
        next->used = 0;
        if (current_) {
            // Full: it goes to the drains once its last records are published.
            sealed_.PushBack(std::move(current_));
        }
        current_ = std::move(next);
    }
    std::uint8_t* at = current_->bytes + current_->used;
    current_->used += need;
    Node* node = new (at) Node;
    node->size = static_cast<std::uint16_t>(message.size());
    std::memcpy(at + sizeof(Node), message.data(), message.size());
    // Links only unpublished nodes: Publish clears stagedTail_, so this never writes to a node
    // that a drain may be reading.
    if (stagedTail_ != nullptr) {
        stagedTail_->next = node;
        node->previous = stagedTail_;
    } else {
        stagedHead_ = node;
    }
    stagedTail_ = node;
    ++stagedCount_;
    return true;
}

void InboundMessageQueue::Publish() {
    if (stagedCount_ == 0) {
        return;
    }
    // Declared outside the locked block so that surplus slabs are freed after the lock is
    // released. With 300 spares, 44 leave and 256 stay, which is 16 MiB of record space.
    SlabChain excess;
    {
        std::lock_guard lock(lock_);
        // The records are linked and their full slabs retired in the same lock round. Retired any
        // earlier, a slab could pass through a drain and be reused before its records were even
        // queued.
        Link(stagedHead_, stagedTail_, stagedCount_);
        retiring_.Append(std::move(sealed_));
        spare_.Append(std::move(returned_));
    }
    stagedHead_ = stagedTail_ = nullptr;
    stagedCount_ = 0;
    // After a burst, keep only a reserve.
    while (spare_.size() > kMaxSpareSlabs) {
        excess.PushBack(spare_.PopFront());
    }
    FreeSlabs(std::move(excess));
}

// The discarded nodes need no destruction. Their bytes in current_ stay used, because published
// records may lie before them in the same slab.
void InboundMessageQueue::DiscardStaged() {
    if (!sealed_.empty()) {
        // Their older records may be published and not yet drained.
        std::lock_guard lock(lock_);
        retiring_.Append(std::move(sealed_));
    }
    stagedHead_ = stagedTail_ = nullptr;
    stagedCount_ = 0;
}

std::unique_ptr<InboundMessageQueue::Slab> InboundMessageQueue::NewSlab() {
    // Not value-initialised: the bytes are written as records are carved.
    std::unique_ptr<Slab> slab(new (std::nothrow) Slab);
    if (slab) {
        // fetch_add returns the value before the addition, so the size is added again to get the
        // new total. A separate load and store suffice for the peak because only the staging
        // thread gets here.
        const std::size_t now = slabBytes_.fetch_add(sizeof(Slab), std::memory_order_relaxed) + sizeof(Slab);
        if (now > peakSlabBytes_.load(std::memory_order_relaxed)) {
            peakSlabBytes_.store(now, std::memory_order_relaxed);
        }
    }
    return slab;
}

// The slabs themselves are freed when `chain` is destroyed; the body only takes them out of the
// byte count.
void InboundMessageQueue::FreeSlabs(SlabChain chain) {
    slabBytes_.fetch_sub(chain.size() * sizeof(Slab), std::memory_order_relaxed);
}

// Each call must be followed by one Release, or drainsRunning_ never returns to zero and no slab
// goes back to the worker.
InboundMessageQueue::Taken InboundMessageQueue::TakeAll() {
    Taken taken;
    std::lock_guard lock(lock_);
    ++drainsRunning_;
    taken.head = std::exchange(head_, nullptr);
    tail_ = nullptr;
    taken.count = count_.exchange(0, std::memory_order_acq_rel);
    // Every record of these slabs is in this list or in an earlier one.
    taken.slabs = std::move(retiring_);
    return taken;
}

// Only for nodes with `pushed` set. The cast is needed because Node has no virtual destructor, so
// the record must be destroyed through PushedNode.
void InboundMessageQueue::FreePushed(Node* node) {
    std::unique_ptr<PushedNode> owned(static_cast<PushedNode*>(node));
}

// Call it after the last taken node has been read. With two drains running, the first to end
// lowers the counter from 2 to 1 and its slabs wait in held_; the second reaches 0 and returns
// both batches.
void InboundMessageQueue::Release(Taken& taken) {
    std::lock_guard lock(lock_);
    // A drain running beside this one (a Clear from another thread) may still
    // read records of these slabs; they wait until the last one ends.
    held_.Append(std::move(taken.slabs));
    if (--drainsRunning_ == 0) {
        returned_.Append(std::move(held_));
    }
}

void InboundMessageQueue::Clear() {
    if (count() == 0) {
        return;
    }
    Taken taken = TakeAll();
    for (Node* node = taken.head; node != nullptr;) {
        Node* next = node->next;
        if (node->pushed) {
            FreePushed(node);
        }
        node = next;
    }
    Release(taken);
}

// A handler that returns false is only counted and logged: the walk goes on, and the result
// depends on the record count alone.
bool InboundMessageQueue::Drain(std::int32_t& handled, void* argument, Handler handler) {
    handled = 0;
    if (count() == 0) {
        return true;
    }
    Taken taken = TakeAll();
    // The lock is free again: new records wait for the next drain.
    std::int32_t errors = 0;
    std::int32_t ignored = 0;
    for (Node* node = taken.head; node != nullptr;) {
        Node* next = node->next;
        if (node->pushed) {
            auto* pushed = static_cast<PushedNode*>(node);
            if (handler == nullptr) {
                ++ignored;
            } else if (!handler(pushed->record, argument)) {
                ++errors;
            }
            FreePushed(node);
        } else {
            const GameMessage record =
                GameMessage::Lent({}, {reinterpret_cast<std::uint8_t*>(node) + sizeof(Node), node->size});
            if (handler == nullptr) {
                ++ignored;
            } else if (!handler(record, argument)) {
                ++errors;
            }
        }
        node = next;
        ++handled;
    }
    Release(taken);
    if (errors != 0 || ignored != 0) {
        ClientMessageLog::Log(core::TheLog(), kLogDrainUnhandled, 0, "%ld ignored, %ld errors",
                              static_cast<long>(ignored), static_cast<long>(errors));
    }
    if (handled != taken.count) {
        ClientMessageLog::Log(core::TheLog(), kLogDrainCount, 0, "expected %ld, handled %ld",
                              static_cast<long>(taken.count), static_cast<long>(handled));
        return false;
    }
    return true;
}

}  // namespace client
