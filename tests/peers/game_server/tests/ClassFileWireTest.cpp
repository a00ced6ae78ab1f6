// The stand-in server's reading of the class file it serves: the build time
// of each class in use, and files that are not class files refused.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "tests/peers/game_server/ClassFileWire.h"
#include "tests/peers/game_server/LocalRealm.h"
#include "tests/support/TempDir.h"

namespace {

using Seconds = std::map<std::int32_t, std::int32_t>;

// Overwrites four bytes in place, in the host's byte order, and never grows the vector, so the
// caller must have sized it to at least at + 4. Copying with memcpy also keeps offsets that are
// not aligned valid.
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// A class record in use with these integer keys and values, in order.
std::vector<std::uint8_t> Record(const std::vector<std::pair<std::int32_t, std::int32_t>>& ints,
                                 bool inUse = true) {
    // The zero fill matters: the first unused key slot reads as key 0, which ends the list.
    std::vector<std::uint8_t> record(peers::kClassRecord, 0);
    record[0] = inUse ? 1 : 0;
    for (std::size_t i = 0; i < ints.size(); ++i) {
        // Keys and values are two parallel arrays, entry i of one belonging to entry i of the
        // other. They lie 124 bytes apart, room for 31 keys; a longer list would write its keys
        // over the first values.
        PutI32(record, 524 + 4 * i, ints[i].first);
        PutI32(record, 648 + 4 * i, ints[i].second);
    }
    return record;
}

std::vector<std::uint8_t> File(const std::vector<std::vector<std::uint8_t>>& records, std::int32_t major = 4,
                               std::int32_t minor = 0, std::int32_t count = -1) {
    std::vector<std::uint8_t> bytes(peers::kClassFileHeader, 0);
    std::memcpy(bytes.data(), "_MAL", 4);
    PutI32(bytes, 4, major);
    PutI32(bytes, 8, minor);
    // A count of -1 means the true number of records, so a test that wants a wrong negative count
    // has to use another number, such as -5.
    PutI32(bytes, 40, count == -1 ? static_cast<std::int32_t>(records.size()) : count);
    std::memcpy(bytes.data() + 84, "_END", 4);
    for (const auto& record : records) {
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

TEST(ClassFileWireTest, BuildTimesOfTheClassesInUseAreRead) {
    const std::vector<std::uint8_t> file =
        File({Record({}), Record({{11, 3}, {23, 420}}), Record({{23, 60}}, false),
              Record({{11, 2}, {0, 0}, {23, 9}}), Record({{23, 120}, {23, 5}})});
    // A class's number is its record's position, and records not in use still count: the last
    // record is class 4 although two before it give no time. Key 23 holds the seconds. Record 3
    // has it behind a key 0, where reading has stopped, and record 4 has it twice, where the first
    // value, 120, wins.
    EXPECT_EQ(peers::ClassBuildSeconds(file), (Seconds{{1, 420}, {4, 120}}))
        << "not in use, after the list's end, and a repeated key's second value are passed by";
    std::vector<std::pair<std::int32_t, std::int32_t>> full;
    for (std::int32_t key = 1; key <= 30; ++key) {
        // Key 99 replaces 23 while the value beside it remains 23, so a reader that mixed up the
        // two arrays would be caught.
        full.emplace_back(key == 23 ? 99 : key, key);
    }
    // The optional equals an empty map just when it holds one, so a refused file would fail here.
    EXPECT_EQ(peers::ClassBuildSeconds(File({Record(full)})), Seconds{}) << "thirty keys, none of them 23";
}

TEST(ClassFileWireTest, BytesThatAreNoClassFileAreRefused) {
    const std::vector<std::uint8_t> good = File({Record({{23, 420}})});
    std::vector<std::uint8_t> badMagic = good;
    badMagic[0] = 'X';
    std::vector<std::uint8_t> badEnd = good;
    // Byte 87 is the last letter of the closing "_END" and the last byte those marks need, which
    // is why the short header below is cut to 87 bytes.
    badEnd[87] = 'X';
    // Apart from the good file, each case departs from it in one respect. The versions sit on both
    // sides of the oldest one accepted, 3.253, and a header counting zero records is a valid file,
    // not an error.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool read;
    } cases[] = {
        {"a class file", good, true},
        {"version 3.253", File({Record({})}, 3, 253), true},
        {"version 3.252", File({Record({})}, 3, 252), false},
        {"the first magic wrong", badMagic, false},
        {"the closing magic wrong", badEnd, false},
        {"a short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 87), false},
        {"a record cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), false},
        {"more records counted than follow", File({Record({})}, 4, 0, 2), false},
        {"a negative count", File({}, 4, 0, -5), false},
        {"no classes", File({}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(peers::ClassBuildSeconds(c.bytes).has_value(), c.read) << c.what;
    }
}

// The realm serves the class file the client ships, found by name in any case.
TEST(ClassFileWireTest, TheShippedClassFileGivesTheConstructionPanelsTimes) {
    testsupport::TempDir folder;
    std::ifstream in(testsupport::SourceDir() / "assets" / "client.MAL", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A stream that failed to open reads as empty, so a missing asset stops the test here instead
    // of showing up later as a refused file.
    ASSERT_FALSE(bytes.empty());
    // The stream is a temporary, destroyed at the end of the statement, which flushes and closes
    // the file before the next line reads it. The copy's name differs from the asset's in case on
    // purpose of the lookup.
    std::ofstream(folder.path() / "CLIENT.mal", std::ios::binary).write(bytes.data(), bytes.size());
    const std::optional<Seconds> seconds = peers::ServedBuildSeconds(folder.path().string());
    ASSERT_TRUE(seconds.has_value());
    EXPECT_EQ(seconds->at(51), 420) << "a smelter, a building";
    EXPECT_EQ(seconds->at(29), 240) << "a mail packet, a vessel";
    // A folder that does not exist gives no value rather than an empty map.
    EXPECT_FALSE(peers::ServedBuildSeconds((folder.path() / "none").string()).has_value());
}

}  // namespace
