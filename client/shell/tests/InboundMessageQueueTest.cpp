#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "client/shell/InboundMessageQueue.h"
#include "client/shell/NetworkLogCodes.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

struct Taken {
    std::uint16_t type;
    std::uint32_t parameter;
};

bool Collect(const GameMessage& record, void* argument) {
    static_cast<std::vector<Taken>*>(argument)->push_back({record.type(), record.parameter()});
    return true;
}

class InboundMessageQueueTest : public ::testing::Test {
protected:
    testsupport::LogCapture log_;
    InboundMessageQueue queue_;
};

TEST_F(InboundMessageQueueTest, DrainHandsOverInArrivalOrderAndEmptiesTheQueue) {
    GameMessage record = InboundMessageQueue::NewMessage(0x3001, 20);
    ASSERT_TRUE(record);
    EXPECT_EQ(record.type(), 0x3001);
    EXPECT_EQ(record.length(), 20);
    EXPECT_EQ(record.parameter(), 0u);
    ASSERT_TRUE(queue_.Push(std::move(record)));
    ASSERT_TRUE(queue_.PostInternal(0x1000, -11));
    ASSERT_TRUE(queue_.PostInternal(0x1003, 0x3015));
    EXPECT_EQ(queue_.count(), 3);

    std::vector<Taken> taken;
    std::int32_t handled = -1;
    ASSERT_TRUE(queue_.Drain(handled, &taken, &Collect));
    EXPECT_EQ(handled, 3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].type, 0x3001);
    EXPECT_EQ(taken[1].type, 0x1000);
    EXPECT_EQ(static_cast<std::int32_t>(taken[1].parameter), -11);
    EXPECT_EQ(taken[2].parameter, 0x3015u);
    EXPECT_EQ(queue_.count(), 0);

    ASSERT_TRUE(queue_.Drain(handled, &taken, &Collect));
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(log_.Codes().empty());
}

TEST_F(InboundMessageQueueTest, RecordsNoHandlerTookAreLogged) {
    struct Case {
        const char* name;
        InboundMessageQueue::Handler handler;
        bool logged;
    };
    const Case cases[] = {
        {"every record handled", [](const GameMessage&, void*) { return true; }, false},
        {"a handler error", [](const GameMessage& r, void*) { return r.parameter() != 2; }, true},
        {"no handler", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        for (std::int32_t i = 1; i <= 3; ++i) {
            ASSERT_TRUE(queue_.PostInternal(0x3001, i));
        }
        std::int32_t handled = 0;
        EXPECT_TRUE(queue_.Drain(handled, nullptr, c.handler));
        EXPECT_EQ(handled, 3);
        EXPECT_EQ(log_.CountOf(kLogDrainUnhandled), c.logged ? 1u : 0u);
        EXPECT_EQ(queue_.count(), 0);
    }
}

TEST_F(InboundMessageQueueTest, RecordsQueuedDuringADrainWaitForTheNextOne) {
    struct Context {
        InboundMessageQueue* queue;
        int calls = 0;
    } context{&queue_};
    // Pushing from inside the handler also proves the lock is not held while it runs.
    auto pushAgain = [](const GameMessage& record, void* argument) {
        auto* c = static_cast<Context*>(argument);
        ++c->calls;
        return record.parameter() != 0 || c->queue->PostInternal(0x3002, 1);
    };
    ASSERT_TRUE(queue_.PostInternal(0x3001, 0));
    std::int32_t handled = 0;
    ASSERT_TRUE(queue_.Drain(handled, &context, pushAgain));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(queue_.count(), 1);
    ASSERT_TRUE(queue_.Drain(handled, &context, pushAgain));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(context.calls, 2);
}

TEST_F(InboundMessageQueueTest, DrainKeepsArrivalOrderWhileAnotherThreadKeepsQueueing) {
    constexpr std::uint32_t kCount = 200'000;
    std::atomic<bool> producing{true};
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            GameMessage record = InboundMessageQueue::NewMessage(0x3001, 12);
            GameMessageHeader{0x3001, 12, i}.WriteTo(record.bytes());
            queue_.Push(std::move(record));
        }
        producing = false;
    });
    std::vector<Taken> taken;
    taken.reserve(kCount);
    int drainsWhileProducing = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (taken.size() < kCount && std::chrono::steady_clock::now() < end) {
        const bool wasProducing = producing;
        std::int32_t handled = 0;
        ASSERT_TRUE(queue_.Drain(handled, &taken, &Collect));
        if (handled > 0) {
            drainsWhileProducing += wasProducing ? 1 : 0;
        }
    }
    producer.join();
    ASSERT_EQ(taken.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(taken[i].parameter, i);
    }
    EXPECT_GT(drainsWhileProducing, 1);
    EXPECT_TRUE(log_.Codes().empty());
}

TEST_F(InboundMessageQueueTest, ClearAndDestructionFreeLongListsWithoutHandling) {
    auto queue = std::make_unique<InboundMessageQueue>();
    for (std::int32_t i = 0; i < 300'000; ++i) {
        ASSERT_TRUE(queue->PostInternal(0x3001, i));
    }
    queue->Clear();
    EXPECT_EQ(queue->count(), 0);
    std::int32_t handled = -1;
    EXPECT_TRUE(queue->Drain(handled, nullptr, nullptr));
    EXPECT_EQ(handled, 0);
    // Destroyed full: node by node, not by a chain of destructors as deep as the list.
    for (std::int32_t i = 0; i < 300'000; ++i) {
        ASSERT_TRUE(queue->PostInternal(0x3001, i));
    }
    queue.reset();
    EXPECT_TRUE(log_.Codes().empty());
}

TEST_F(InboundMessageQueueTest, NewMessageRefusesALengthThatCannotHoldAHeader) {
    EXPECT_FALSE(InboundMessageQueue::NewMessage(0x3001, 7));
    EXPECT_EQ(InboundMessageQueue::NewMessage(0x3001, 8).size(), 8);
}

}  // namespace
}  // namespace client
