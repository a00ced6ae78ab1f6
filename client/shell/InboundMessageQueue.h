#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "client/shell/GameMessage.h"

namespace client {

// The records received from the server (and the client's own internal ones)
// waiting for the main thread. Transport threads push; the main thread takes
// the whole list in one lock round and hands each record to a handler.
//
// Received messages take a faster road than Push(): the transport's worker
// stages each one as a copy of exactly its length in a node carved from a
// slab, and publishes everything one socket read brought in one lock round.
// Drains hand emptied slabs back to the worker, so a message costs no trip
// through the general-purpose heap.
class InboundMessageQueue {
public:
    // Called once per record during a drain; false counts as an error. The
    // record is freed after the call, so a handler copies what it keeps.
    using Handler = bool (*)(const GameMessage& record, void* argument);

    // Slab size: a whole socket read of 64 KiB fits in two.
    static constexpr std::size_t kSlabBytes = 64 * 1024;
    // Empty slabs the worker keeps for reuse; more go back to the heap.
    static constexpr std::size_t kMaxSpareSlabs = 256;

    InboundMessageQueue();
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

    // --- staging: one producer thread at a time -------------------------
    // Copies a whole message (8 to 65535 bytes) into a slab record that no
    // drain sees before Publish(). False (logged) when no slab can be had.
    [[nodiscard]] bool Stage(std::span<const std::uint8_t> message);
    // Appends everything staged after what is queued, in staging order: one
    // lock round and one count update.
    void Publish();
    // Forgets what is staged and not published (the session it came from ended).
    void DiscardStaged();

    // Bytes of all slabs now held (records waiting, spares), and the most ever held.
    std::size_t slabBytes() const { return slabBytes_.load(std::memory_order_relaxed); }
    std::size_t peakSlabBytes() const { return peakSlabBytes_.load(std::memory_order_relaxed); }

private:
    struct Node {
        Node* next = nullptr;
        Node* previous = nullptr;
        // A PushedNode on the heap; else a slab record whose bytes follow the node.
        bool pushed = false;
        std::uint16_t size = 0;
    };
    struct PushedNode : Node {
        GameMessage record;
    };
    struct Slab;
    // A first-in first-out chain of owned slabs.
    class SlabChain {
    public:
        SlabChain() = default;
        ~SlabChain();
        SlabChain(SlabChain&& other) noexcept;
        SlabChain& operator=(SlabChain&& other) noexcept;

        bool empty() const { return head_ == nullptr; }
        std::size_t size() const { return size_; }
        void PushBack(std::unique_ptr<Slab> slab);
        std::unique_ptr<Slab> PopFront();
        void Append(SlabChain&& other);

    private:
        std::unique_ptr<Slab> head_;
        Slab* tail_ = nullptr;
        std::size_t size_ = 0;
    };
    // What one lock round takes: the list and the slabs that hold only taken records.
    struct Taken {
        Node* head = nullptr;
        std::int32_t count = 0;
        SlabChain slabs;
    };

    void Link(Node* first, Node* last, std::int32_t added);
    Taken TakeAll();
    // Frees the taken nodes (after their handlers) and hands the slabs back.
    void Release(Taken& taken);
    static void FreePushed(Node* node);
    std::unique_ptr<Slab> NewSlab();
    void FreeSlabs(SlabChain chain);

    std::mutex lock_;
    // Read without the lock by the empty-queue shortcut of Drain and Clear.
    std::atomic<std::int32_t> count_{0};
    // Guarded by lock_: the list, the slabs whose records are all linked,
    // emptied slabs for the worker, and the drains running now.
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    SlabChain retiring_;
    SlabChain returned_;
    SlabChain held_;  // emptied while another drain may still read them
    std::int32_t drainsRunning_ = 0;

    // The staging thread's own: the slab being filled, the full ones whose
    // records are not all linked yet, spare slabs, and the staged list.
    std::unique_ptr<Slab> current_;
    SlabChain sealed_;
    SlabChain spare_;
    Node* stagedHead_ = nullptr;
    Node* stagedTail_ = nullptr;
    std::int32_t stagedCount_ = 0;

    std::atomic<std::size_t> slabBytes_{0};
    std::atomic<std::size_t> peakSlabBytes_{0};
};

}  // namespace client
