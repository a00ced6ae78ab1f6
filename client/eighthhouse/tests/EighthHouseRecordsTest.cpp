// The Eighth House's records from the server, read from bytes written here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "client/eighthhouse/EighthHouseRecords.h"

namespace client {
namespace {

// Builds a record byte by byte, so the readers are tested against a layout spelled out here. The
// buffer starts zeroed, and anything a test does not write stays zero.
class Writer {
public:
    // The first word packs the type into the low half and the size into the high half: type 0x3043
    // with size 28 gives 0x001C3043. The size must be at least 8, because the constructor writes
    // two words.
    Writer(std::uint16_t type, std::size_t size, std::uint32_t parameter = 0) : bytes_(size) {
        Put(0, static_cast<std::uint32_t>(type | size << 16));
        Put(4, parameter);
    }
    // Copies with memcpy because offsets need not be aligned, such as the news items from byte 21.
    // The caller keeps at + 4 within the size.
    Writer& Put(std::size_t at, std::uint32_t value) {
        std::memcpy(bytes_.data() + at, &value, 4);
        return *this;
    }
    Writer& F32(std::size_t at, float value) {
        std::memcpy(bytes_.data() + at, &value, 4);
        return *this;
    }
    Writer& U8(std::size_t at, std::uint8_t value) {
        bytes_[at] = value;
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

Writer Amounts(float first, float second) {
    Writer w(0x3043, 28, 0);
    w.Put(8, 4).Put(12, 10).F32(16, first).F32(20, second).Put(24, 3);
    return w;
}

TEST(EighthHouseRecords, AmountsReadTheGateAndBothAmounts) {
    const auto amounts = EighthHouseAmountsMsg::Read(Amounts(16.5f, 2.0f).Bytes());
    ASSERT_TRUE(amounts);
    EXPECT_TRUE(amounts->NamesGate());
    EXPECT_EQ(amounts->gate, (AgentId{4, 10}));
    EXPECT_FLOAT_EQ(amounts->first, 16.5f);
    EXPECT_FLOAT_EQ(amounts->second, 2.0f);
    EXPECT_EQ(amounts->newItems, 3u);
}

TEST(EighthHouseRecords, ShortOrNonFiniteAmountsAreRefused) {
    std::vector<std::uint8_t> bytes = Amounts(1.0f, 1.0f).Bytes();
    // Leaves 27 bytes under a header that still says 28, so the length of the buffer itself has to
    // count.
    bytes.pop_back();
    EXPECT_FALSE(EighthHouseAmountsMsg::Read(bytes));
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (const float value : bad) {
        EXPECT_FALSE(EighthHouseAmountsMsg::Read(Amounts(value, 1.0f).Bytes())) << value;
        EXPECT_FALSE(EighthHouseAmountsMsg::Read(Amounts(1.0f, value).Bytes())) << value;
    }
    // The length is right and the amounts are finite zeros, so only the type can cause the
    // refusal.
    Writer other(0x3044, 28);
    EXPECT_FALSE(EighthHouseAmountsMsg::Read(other.Bytes()));
}

TEST(EighthHouseRecords, NewsItemsFollowEachOtherFromByte21) {
    Writer w(0x3045, 21 + 2 * 28);
    w.Put(8, 2).Put(12, 1).U8(16, 1);
    for (std::uint32_t i = 0; i < 2; ++i) {
        // Items are 28 bytes each, so the second starts at 49 and the record ends at 77. Time and
        // headline number vary with i, which shows up a wrong stride: item 1 must give 1001 and
        // 41.
        const std::size_t at = 21 + 28 * i;
        w.Put(at, 1000 + i).Put(at + 4, 7).Put(at + 8, static_cast<std::uint32_t>(-1)).Put(at + 12, 2);
        w.F32(at + 20, 3.0f).Put(at + 24, 40 + i);
    }
    const auto news = NewsItemsMsg::Read(w.Bytes());
    ASSERT_TRUE(news);
    EXPECT_TRUE(news->shown);
    EXPECT_EQ(news->section, 1u);
    ASSERT_EQ(news->items.size(), 2u);
    EXPECT_EQ(news->items[1].time, 1001u);
    EXPECT_EQ(news->items[1].actingPlayer, 7);
    EXPECT_EQ(news->items[1].otherPlayer, -1);
    EXPECT_EQ(news->items[1].kind, 2);
    EXPECT_FLOAT_EQ(news->items[1].value, 3.0f);
    EXPECT_EQ(news->items[1].headlineNumber, 41);
}

TEST(EighthHouseRecords, ACountPastTheRecordDropsItWhole) {
    const struct {
        std::uint32_t count;
        std::size_t size;
        bool read;
    } cases[] = {
        {0, 21, true}, {1, 21 + 28, true}, {2, 21 + 28, false}, {1, 21 + 27, false}, {0xFFFFFFFFu, 21, false},
    };
    for (const auto& c : cases) {
        Writer w(0x3045, c.size);
        w.Put(8, c.count).U8(16, 1);
        EXPECT_EQ(NewsItemsMsg::Read(w.Bytes()).has_value(), c.read) << c.count << " in " << c.size;
    }
}

}  // namespace
}  // namespace client
