#include "client/world/SparseTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using client::SparseTable;

struct Slot {
    int value = -1;
    std::string name;
};

// Four slots a chunk, ten slots: the last chunk is partial.
using Table = SparseTable<Slot, 4>;

std::vector<std::pair<std::size_t, int>> Made(const Table& table, int stopAfter = 100) {
    std::vector<std::pair<std::size_t, int>> seen;
    table.ForEachMade([&](std::size_t index, const Slot& slot) {
        seen.emplace_back(index, slot.value);
        return static_cast<int>(seen.size()) < stopAfter;
    });
    return seen;
}

TEST(SparseTable, ReadingMakesNothingAndReadsDefaults) {
    const Table table(10);
    EXPECT_EQ(table.size(), 10u);
    EXPECT_EQ(table[0].value, -1);
    EXPECT_EQ(table[9].name, "");
    EXPECT_EQ(table.MadeChunks(), 0u);
    EXPECT_TRUE(Made(table).empty());
}

TEST(SparseTable, WritingMakesOnlyItsChunk) {
    Table table(10);
    table.Touch(9).value = 90;
    table.Touch(1).name = "one";
    EXPECT_EQ(table.MadeChunks(), 2u);
    EXPECT_EQ(table[9].value, 90);
    EXPECT_EQ(table[1].name, "one");
    EXPECT_EQ(table[0].value, -1);  // a neighbour in a made chunk is still default
    EXPECT_EQ(table[5].value, -1);  // in a chunk never written
    // Made chunks in index order, and never past the table's end in the partial chunk.
    EXPECT_EQ(Made(table), (std::vector<std::pair<std::size_t, int>>{
                               {0, -1}, {1, -1}, {2, -1}, {3, -1}, {8, -1}, {9, 90}}));
    EXPECT_EQ(Made(table, 2).size(), 2u);  // the callback stops the walk
}

TEST(SparseTable, ResetDropsEverySlot) {
    Table table(10);
    table.Touch(3).value = 3;
    table.Reset(6);
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(table.MadeChunks(), 0u);
    EXPECT_EQ(table[3].value, -1);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_TRUE(Made(table).empty());
}

}  // namespace
