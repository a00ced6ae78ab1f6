/*
 * Exercises the inbound queue through its public calls. Records enter one at a time through Push
 * or PostInternal, or as raw bytes that are staged and then published in batches; they leave
 * through Drain, which passes each to a handler with an untyped argument. The handlers' findings
 * travel in that argument: a vector of Taken for order and type, or a Checker that rebuilds the
 * expected bytes from a running number. The fixture's log capture shows whether the queue reported
 * anything. Two tests drain against a producer thread and stop waiting after sixty seconds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "client/shell/InboundMessageQueue.h"
#include "client/shell/NetworkLogCodes.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

// Copies of two header fields, so a test can look at them after the drain has given up the record.
struct Taken {
    std::uint16_t type;
    std::uint32_t parameter;
};

// The argument must point to a vector of Taken. Returning true marks the record as handled, so a
// drain through this function logs nothing.
bool Collect(const GameMessage& record, void* argument) {
    static_cast<std::vector<Taken>*>(argument)->push_back({record.type(), record.parameter()});
    return true;
}

class InboundMessageQueueTest : public ::testing::Test {
protected:
    // Declared before the queue, so it is built first and destroyed last and also covers what the
    // queue does in its destructor.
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
    // Starts at a value no drain produces, so the check below shows that Drain wrote the count.
    std::int32_t handled = -1;
    ASSERT_TRUE(queue_.Drain(handled, &taken, &Collect));
    EXPECT_EQ(handled, 3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].type, 0x3001);
    EXPECT_EQ(taken[1].type, 0x1000);
    // The parameter travels unsigned: -11 is held as 0xFFFFFFF5, and the cast brings the sign
    // back.
    EXPECT_EQ(static_cast<std::int32_t>(taken[1].parameter), -11);
    EXPECT_EQ(taken[2].parameter, 0x3015u);
    EXPECT_EQ(queue_.count(), 0);

    // Draining an empty queue still succeeds and resets the count, here from 3 to 0.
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
    // The middle handler refuses only the second of the three records posted below, so one refusal
    // is enough to be logged.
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
        // The count covers records taken off the queue, not those a handler accepted: it is 3 even
        // without a handler.
        EXPECT_EQ(handled, 3);
        // One entry per drain, not per record: without a handler three records go untaken and the
        // code still appears once.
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
        // Only parameter 0 posts again. The first record queues one with parameter 1, which
        // returns true at once, so the chain ends after two calls.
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
            // NewMessage leaves the parameter at 0, so the header is written again with the
            // running number that the order check reads.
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
        // Read before the drain, so a drain counts as overlapping when the producer was still
        // running as it began.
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
    // Without at least two non-empty drains begun during production, the order check would say
    // little about concurrent use.
    EXPECT_GT(drainsWhileProducing, 1);
    EXPECT_TRUE(log_.Codes().empty());
}

TEST_F(InboundMessageQueueTest, ClearAndDestructionFreeLongListsWithoutHandling) {
    // Held by pointer so the test can choose the moment of destruction and check the log
    // afterwards.
    auto queue = std::make_unique<InboundMessageQueue>();
    for (std::int32_t i = 0; i < 300'000; ++i) {
        ASSERT_TRUE(queue->PostInternal(0x3001, i));
    }
    queue->Clear();
    EXPECT_EQ(queue->count(), 0);
    std::int32_t handled = -1;
    // A null handler logs nothing here because Clear left no record to go unhandled.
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
    // A bare header of 8 bytes is the shortest message; one byte less gives an empty message
    // instead.
    EXPECT_FALSE(InboundMessageQueue::NewMessage(0x3001, 7));
    EXPECT_EQ(InboundMessageQueue::NewMessage(0x3001, 8).size(), 8);
}

// --- staged records in slabs ------------------------------------------------

// Message number `sequence` of `length` bytes: its number in the parameter and
// a payload that no other message number shares, so a record overwritten by a
// later one shows.
std::vector<std::uint8_t> Numbered(std::uint32_t sequence, std::uint16_t length) {
    std::vector<std::uint8_t> bytes(length);
    GameMessageHeader{0x3001, length, sequence}.WriteTo(bytes);
    for (std::size_t i = GameMessageHeader::kSize; i < bytes.size(); ++i) {
        // Wraps at 256: for sequence 10, byte 8 is 310 + 8 = 318, stored as 62.
        bytes[i] = static_cast<std::uint8_t>(sequence * 31 + i);
    }
    return bytes;
}

// Runs through every length from 8 to 307, since 7 and 300 share no factor. Sequence 0 gives a
// bare header of 8 bytes; sequence 43 gives 8 + 301 % 300 = 9.
std::uint16_t LengthOf(std::uint32_t sequence) {
    return static_cast<std::uint16_t>(8 + (sequence * 7) % 300);
}

// Checks each record against the message of the next expected number.
struct Checker {
    // Doubles as the number of records seen when it starts at 0. A test may set it to start in the
    // middle of the numbering.
    std::uint32_t next = 0;
    std::uint32_t wrong = 0;
    std::function<void(std::uint32_t)> onRecord;

    static bool Check(const GameMessage& record, void* argument) {
        auto* checker = static_cast<Checker*>(argument);
        const std::uint32_t expected = checker->next++;
        const auto bytes = record.bytes();
        const auto want = Numbered(expected, LengthOf(expected));
        // The four-iterator form also compares lengths, so a cut or stretched record counts as
        // wrong.
        if (!std::equal(bytes.begin(), bytes.end(), want.begin(), want.end())) {
            ++checker->wrong;
        }
        // Runs after the comparison, so a callback that stages or drains cannot disturb the bytes
        // of the record just checked.
        if (checker->onRecord) {
            checker->onRecord(expected);
        }
        // Mismatches are counted, not returned, so the drain goes on and every later record is
        // checked too.
        return true;
    }
};

TEST_F(InboundMessageQueueTest, StagedRecordsWaitForThePublishAndKeepTheirPlace) {
    ASSERT_TRUE(queue_.PostInternal(0x1002, 7));
    ASSERT_TRUE(queue_.Stage(Numbered(0, LengthOf(0))));
    ASSERT_TRUE(queue_.Stage(Numbered(1, LengthOf(1))));
    // Only the posted record counts; staged ones stay out of the count and out of the next drain
    // until they are published.
    EXPECT_EQ(queue_.count(), 1);

    std::vector<Taken> taken;
    std::int32_t handled = 0;
    ASSERT_TRUE(queue_.Drain(handled, &taken, &Collect));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].type, 0x1002);

    queue_.Publish();
    EXPECT_EQ(queue_.count(), 2);
    ASSERT_TRUE(queue_.PostInternal(0x1000, -11));
    taken.clear();
    ASSERT_TRUE(queue_.Drain(handled, &taken, &Collect));
    EXPECT_EQ(handled, 3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].parameter, 0u);
    EXPECT_EQ(taken[1].parameter, 1u);
    EXPECT_EQ(taken[2].type, 0x1000);
    // Too short for a header: refused through the return value, with no log entry.
    EXPECT_FALSE(queue_.Stage(std::vector<std::uint8_t>(7, 0)));
    EXPECT_TRUE(log_.Codes().empty());
}

TEST_F(InboundMessageQueueTest, DiscardedStagedRecordsNeverReachADrain) {
    ASSERT_TRUE(queue_.Stage(Numbered(0, LengthOf(0))));
    queue_.Publish();
    // Enough to fill the slab the published record shares.
    for (std::uint32_t i = 1; i < 1000; ++i) {
        ASSERT_TRUE(queue_.Stage(Numbered(i, LengthOf(i))));
    }
    queue_.DiscardStaged();
    // Has nothing left to hand over; the single handled record below shows that the discard took
    // all 999.
    queue_.Publish();
    Checker checker;
    std::int32_t handled = 0;
    ASSERT_TRUE(queue_.Drain(handled, &checker, &Checker::Check));
    EXPECT_EQ(handled, 1);
    // The surviving record must still hold its own bytes, although discarded ones were written
    // after it.
    EXPECT_EQ(checker.wrong, 0u);
}

TEST_F(InboundMessageQueueTest, SlabsComeBackAfterADrainInsteadOfPilingUp) {
    constexpr std::uint32_t kPerRound = 2000;  // about seven slabs
    Checker checker;
    std::uint32_t sequence = 0;
    std::size_t afterThirdRound = 0;
    for (int round = 0; round < 20; ++round) {
        // The number runs on across rounds, as does the checker's, so bytes left over from an
        // earlier round would show as wrong.
        for (std::uint32_t i = 0; i < kPerRound; ++i, ++sequence) {
            ASSERT_TRUE(queue_.Stage(Numbered(sequence, LengthOf(sequence))));
        }
        queue_.Publish();
        std::int32_t handled = 0;
        ASSERT_TRUE(queue_.Drain(handled, &checker, &Checker::Check));
        ASSERT_EQ(handled, static_cast<std::int32_t>(kPerRound));
        if (round == 2) {
            afterThirdRound = queue_.slabBytes();
        }
    }
    EXPECT_EQ(checker.wrong, 0u);
    // Without reuse, twenty rounds would hold about a hundred slabs; with it
    // the count settles near two rounds' worth (give or take where a round
    // starts in its first slab).
    EXPECT_GT(afterThirdRound, 0u);
    // The peak spans all twenty rounds, so growth after the third is limited to two slabs'
    // allowance.
    EXPECT_LE(queue_.peakSlabBytes(), afterThirdRound + 2 * (InboundMessageQueue::kSlabBytes + 64));
}

TEST_F(InboundMessageQueueTest, ADrainInsideAHandlerDoesNotHandOutSlabsTheOuterOneStillReads) {
    constexpr std::uint32_t kBatch = 1500;  // several slabs each
    // Never reset, so the batches carry 0 to 1499, 1500 to 2999, 3000 to 4499 and 4500 to 5999.
    std::uint32_t staged = 0;
    auto stageBatch = [&] {
        for (std::uint32_t i = 0; i < kBatch; ++i, ++staged) {
            ASSERT_TRUE(queue_.Stage(Numbered(staged, LengthOf(staged))));
        }
        queue_.Publish();
    };
    stageBatch();
    Checker checker;
    bool nested = false;
    checker.onRecord = [&](std::uint32_t sequence) {
        if (sequence != 0 || nested) {
            return;
        }
        nested = true;
        // The outer drain still holds records 1 to kBatch - 1.
        stageBatch();
        Checker inner;
        // The inner drain sees only the second batch, which starts at 1500. It needs its own
        // checker because the outer one is waiting for record 1.
        inner.next = kBatch;
        std::int32_t handled = 0;
        EXPECT_TRUE(queue_.Drain(handled, &inner, &Checker::Check));
        EXPECT_EQ(inner.wrong, 0u);
        // The first batch picks up what the inner drain handed back, the
        // second writes into it: slabs handed back too early are overwritten.
        stageBatch();
        stageBatch();
    };
    std::int32_t handled = 0;
    ASSERT_TRUE(queue_.Drain(handled, &checker, &Checker::Check));
    EXPECT_EQ(handled, static_cast<std::int32_t>(kBatch));
    EXPECT_EQ(checker.wrong, 0u);
    // The inner drain already took 1500 to 2999, so the two batches left in the queue start at
    // 3000.
    checker.next = 2 * kBatch;
    checker.onRecord = nullptr;
    ASSERT_TRUE(queue_.Drain(handled, &checker, &Checker::Check));
    EXPECT_EQ(handled, static_cast<std::int32_t>(2 * kBatch));
    EXPECT_EQ(checker.wrong, 0u);
}

TEST_F(InboundMessageQueueTest, StagedRecordsArriveIntactWhileAProducerThreadPublishesPerBatch) {
    constexpr std::uint32_t kCount = 200'000;
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            if (!queue_.Stage(Numbered(i, LengthOf(i)))) {
                return;
            }
            // Publishes after records 96, 193 and so on. 200,000 is 2061 batches of 97 plus 83
            // records, which only the final Publish below releases.
            if (i % 97 == 96) {
                queue_.Publish();
            }
        }
        queue_.Publish();
    });
    Checker checker;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Only the draining thread touches the checker, so its counter needs no lock. A record that
    // never arrives ends the loop at the deadline and fails the count below.
    while (checker.next < kCount && std::chrono::steady_clock::now() < end) {
        std::int32_t handled = 0;
        ASSERT_TRUE(queue_.Drain(handled, &checker, &Checker::Check));
    }
    producer.join();
    EXPECT_EQ(checker.next, kCount);
    EXPECT_EQ(checker.wrong, 0u);
    EXPECT_TRUE(log_.Codes().empty());
}

}  // namespace
}  // namespace client
