// Rows found by record type: across the high-byte pages, the first of a
// repeated type, and the size rules they carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/RecordTable.h"

namespace {

using core::SizeRule;

struct Row {
    std::uint16_t type = 0;
    int value = 0;
};

TEST(RecordTableTest, RowsAreFoundByTypeAcrossPagesAndARepeatKeepsTheFirst) {
    // Types that share their low byte across three pages, and a repeat.
    const std::vector<Row> rows = {{0x3000, 1}, {0x1000, 2}, {0x30FF, 3},
                                   {0x8028, 4}, {0x3000, 5}, {0x0000, 6}};
    core::RouteTable<Row> table(rows);
    EXPECT_EQ(table.Repeats(), 1u);
    EXPECT_EQ(table.Rows().size(), 5u);
    const struct {
        std::uint16_t type;
        int value;  // 0: not found
    } cases[] = {{0x3000, 1}, {0x1000, 2}, {0x30FF, 3}, {0x8028, 4}, {0x0000, 6},
                 {0x3001, 0}, {0x1001, 0}, {0x2000, 0}, {0xFFFF, 0}, {0x80FF, 0}};
    for (const auto& c : cases) {
        const Row* row = table.Find(c.type);
        EXPECT_EQ(row != nullptr ? row->value : 0, c.value) << std::hex << c.type;
    }
    // Appending later sets keeps the rows found before.
    table.Append(Row{0x3001, 7});
    ASSERT_NE(table.Find(0x3001), nullptr);
    EXPECT_EQ(table.Find(0x3001)->value, 7);
    EXPECT_EQ(table.Find(0x30FF)->value, 3);
    EXPECT_EQ(core::RouteTable<Row>().Find(0x3000), nullptr);
}

TEST(RecordTableTest, SizeRulesTakeExactlyOrAtLeastTheirLength) {
    const struct {
        SizeRule rule;
        std::size_t size;
        bool accepted;
    } cases[] = {
        {SizeRule::Exactly(336), 335, false}, {SizeRule::Exactly(336), 336, true},
        {SizeRule::Exactly(336), 337, false}, {SizeRule::AtLeast(16), 15, false},
        {SizeRule::AtLeast(16), 16, true},    {SizeRule::AtLeast(16), 4096, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rule.Accepts(c.size), c.accepted) << c.rule.length << " " << c.size;
    }
}

}  // namespace
