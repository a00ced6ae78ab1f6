/*
 * Checks the run-length packer and unpacker on files, the unpacker on memory buffers, and the
 * lookup of file sizes by name. Packed data is a magic followed by records, each opened by a
 * control byte: with the high bit set, the low seven bits say how often the next byte repeats;
 * otherwise they say how many literal bytes follow. Most file cases write an input into a
 * temporary folder, run one function and compare the resulting file byte for byte. Refusals are
 * also checked for what they leave behind.
 */
#include "core/RunLength.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The length is passed explicitly, so the string does not depend on a terminator in the array.
const std::string kMagic(core::kRleMagic, sizeof core::kRleMagic);

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// OtherFiles looks only at the top level of the folder. A refused call must leave a count of 0,
// which shows that no half-written helper file stays behind.
class RunLengthFiles : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // Files in the folder besides the named ones (left-over temporaries).
    int OtherFiles(std::initializer_list<std::string> known) const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                ++count;
            }
        }
        return count;
    }

    testsupport::TempDir dir_;
};

// 0x85 is a run of five. A count of zero is valid in both kinds and yields nothing, but an empty
// run still uses up its value byte.
TEST_F(RunLengthFiles, ExpandsRecords) {
    struct Case {
        const char* name;
        std::string records;
        std::string expanded;
    };
    const Case cases[] = {
        {"literal", Bytes({0x02, 'A', 'B'}), "AB"},
        {"run", Bytes({0x85, 0x2A}), std::string(5, '\x2A')},
        {"empty run", Bytes({0x80, 0x2A}), ""},
        {"empty literal then run", Bytes({0x00, 0xFF, 'z'}), std::string(127, 'z')},
        {"mixed", Bytes({0x01, 'x', 0x83, 'y', 0x02, 'p', 'q'}), "xyyypq"},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(dir_ / "in.rle", kMagic + c.records);
        ASSERT_TRUE(core::RleDecompressFile(Path("in.rle"), Path("out.bin"))) << c.name;
        EXPECT_EQ(testsupport::ReadFile(dir_ / "out.bin"), c.expanded) << c.name;
    }
}

// The old output must survive even when good records come before the bad one, as in the last case,
// where 0x7F promises 127 bytes and one follows. Nine bytes are refused although the empty literal
// after the magic is complete.
TEST_F(RunLengthFiles, RefusedInputLeavesExistingOutputAlone) {
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"nine bytes", kMagic + Bytes({0x00})},
        {"magic only", kMagic},
        {"wrong magic", "MRLE17AB" + Bytes({0x02, 'A', 'B'})},
        {"literal cut short", kMagic + Bytes({0x03, 'A', 'B'})},
        {"run without value", kMagic + Bytes({0x01, 'A', 0x85})},
        {"cut after good records", kMagic + Bytes({0x02, 'A', 'B', 0x84, 'C', 0x7F, 'D'})},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(dir_ / "in.rle", c.file);
        testsupport::WriteFile(dir_ / "out.bin", "good old content");
        EXPECT_FALSE(core::RleDecompressFile(Path("in.rle"), Path("out.bin"))) << c.name;
        EXPECT_EQ(testsupport::ReadFile(dir_ / "out.bin"), "good old content") << c.name;
        EXPECT_EQ(OtherFiles({"in.rle", "out.bin"}), 0) << c.name;
    }
}

// The same refusals with no earlier output: neither the target nor a temporary may appear.
TEST_F(RunLengthFiles, RefusedInputCreatesNoOutput) {
    testsupport::WriteFile(dir_ / "in.rle", "NOTMAGIC" + Bytes({0x02, 'A', 'B'}));
    EXPECT_FALSE(core::RleDecompressFile(Path("in.rle"), Path("out.bin")));
    EXPECT_FALSE(core::RleDecompressFile(Path("missing.rle"), Path("out.bin")));
    EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
    EXPECT_EQ(OtherFiles({"in.rle"}), 0);
}

// Runs start at three equal bytes; a pair stays literal. Records hold at most 127, so 300 becomes
// 127 + 127 + 46, and 46 with the high bit set is 0xAE. What is left of a split run stays a run
// even at length one, as the case of 128 shows.
TEST_F(RunLengthFiles, CompressorRecordChoice) {
    std::string distinct130;
    for (int i = 0; i < 130; ++i) {
        // Alternating letters never repeat next to each other, so the 130 bytes stay literal and
        // split into 127 and 3.
        distinct130.push_back(static_cast<char>(i % 2 == 0 ? 'a' : 'b'));
    }
    struct Case {
        const char* name;
        std::string input;
        std::string records;
    };
    const Case cases[] = {
        {"300 equal", std::string(300, 'V'), Bytes({0xFF, 'V', 0xFF, 'V', 0xAE, 'V'})},
        {"four different", "ABCD", Bytes({0x04, 'A', 'B', 'C', 'D'})},
        {"two equal", "AA", Bytes({0x02, 'A', 'A'})},
        {"one byte", "Q", Bytes({0x01, 'Q'})},
        {"three equal", "AAA", Bytes({0x83, 'A'})},
        {"run then tail", "AAAB", Bytes({0x83, 'A', 0x01, 'B'})},
        {"literal then run", "ABBB", Bytes({0x01, 'A', 0x83, 'B'})},
        {"two pairs stay literal", "AABB", Bytes({0x04, 'A', 'A', 'B', 'B'})},
        {"exactly 127", std::string(127, 'x'), Bytes({0xFF, 'x'})},
        {"128", std::string(128, 'x'), Bytes({0xFF, 'x', 0x81, 'x'})},
        {"long literal", distinct130,
         Bytes({0x7F}) + distinct130.substr(0, 127) + Bytes({0x03}) + distinct130.substr(127)},
    };
    for (const auto& c : cases) {
        testsupport::WriteFile(dir_ / "in.bin", c.input);
        ASSERT_TRUE(core::RleCompressFile(Path("in.bin"), Path("out.rle"))) << c.name;
        EXPECT_EQ(testsupport::ReadFile(dir_ / "out.rle"), kMagic + c.records) << c.name;
    }
}

// The packed size counts the records without the magic: three records of two bytes make 6, which
// is 2.00% of 300. The whole run counts as one sequence although it needs three records. The line
// break is added on printing and is not part of RleSummaryLine's result.
TEST_F(RunLengthFiles, CompressorWritesSummaryLine) {
    testsupport::WriteFile(dir_ / "in.bin", std::string(300, 'V'));
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(core::RleCompressFile(Path("in.bin"), Path("out.rle")));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "OK: 300 byte file compressed to 6 bytes; 2.00% of original size. 1 compressable sequences.\n");
    EXPECT_EQ(core::RleSummaryLine(false, 3, 4, 0),
              "FAIL: 3 byte file compressed to 4 bytes; 133.33% of original size. 0 compressable sequences.");
}

// An empty input is a failure here, not an empty archive, and the output already there must not be
// touched.
TEST_F(RunLengthFiles, CompressorRefusesEmptyOrMissingInput) {
    testsupport::WriteFile(dir_ / "empty.bin", "");
    testsupport::WriteFile(dir_ / "out.rle", "keep");
    EXPECT_FALSE(core::RleCompressFile(Path("empty.bin"), Path("out.rle")));
    EXPECT_FALSE(core::RleCompressFile(Path("missing.bin"), Path("out.rle")));
    EXPECT_FALSE(core::RleCompressFile(Path("empty.bin"), Path("no/such/folder/out.rle")));
    EXPECT_EQ(testsupport::ReadFile(dir_ / "out.rle"), "keep");
}

TEST_F(RunLengthFiles, RoundTripOfMixedData) {
    // The fixed seed gives the same data on every run. Half the stretches repeat one byte up to
    // 400 times, which forces split runs; the others draw from four values, so pairs and short
    // runs turn up among literals.
    std::mt19937 generator(1234);
    std::string input;
    while (input.size() < 200000) {
        std::size_t length = 1 + generator() % 400;
        if (generator() % 2 == 0) {
            input.append(length, static_cast<char>(generator()));
        } else {
            for (std::size_t i = 0; i < length; ++i) {
                input.push_back(static_cast<char>(generator() % 4));
            }
        }
    }
    testsupport::WriteFile(dir_ / "in.bin", input);
    ::testing::internal::CaptureStderr();
    // The capture around this call only keeps the summary line out of the test output.
    ASSERT_TRUE(core::RleCompressFile(Path("in.bin"), Path("packed.rle")));
    ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(core::RleDecompressFile(Path("packed.rle"), Path("back.bin")));
    EXPECT_EQ(testsupport::ReadFile(dir_ / "back.bin"), input);
}

// Backslashes separate folders and letter case is ignored, so the output lands in the existing
// "Assets" folder instead of a new "assets". The last lookup spells the name in yet another case.
TEST_F(RunLengthFiles, WindowsStyleNamesAreResolved) {
    testsupport::WriteFile(dir_ / "Assets" / "client.MAL.rle", kMagic + Bytes({0x83, 'M'}));
    ASSERT_TRUE(core::RleDecompressFile(dir_.str() + "\\ASSETS\\Client.mal.rle",
                                        dir_.str() + "\\assets\\client.MAL"));
    EXPECT_EQ(testsupport::ReadFile(dir_ / "Assets" / "client.MAL"), "MMM");
    std::uint32_t size = 0;
    ASSERT_TRUE(core::GetFileSizeByName(dir_.str() + "\\assets\\CLIENT.mal", size));
    EXPECT_EQ(size, 3u);
}

TEST_F(RunLengthFiles, FileSizeByName) {
    testsupport::WriteFile(dir_ / "five.bin", "12345");
    std::uint32_t size = 99;
    ASSERT_TRUE(core::GetFileSizeByName(Path("five.bin"), size));
    EXPECT_EQ(size, 5u);

    // The wide version takes UTF-16, so a name outside ASCII must reach the same file.
    testsupport::WriteFile(dir_ / "Größe.bin", "123");
    ASSERT_TRUE(core::GetFileSizeByNameW(dir_.path().u16string() + u"/Größe.bin", size));
    EXPECT_EQ(size, 3u);

    // Set back to 99 so that a write by a failing call would show. A missing file, a folder and a
    // name with a lone surrogate, which is not valid UTF-16, all fail and leave the size alone.
    size = 99;
    EXPECT_FALSE(core::GetFileSizeByName(Path("missing.bin"), size));
    EXPECT_FALSE(core::GetFileSizeByName(dir_.str(), size));
    EXPECT_FALSE(core::GetFileSizeByNameW(dir_.path().u16string() + u"/\xD800.bin", size));
    EXPECT_EQ(size, 99u);
}

// The size is 2^32 + 5, of which the low 32 bits are 5. Truncate grows the empty file without
// writing its content; where the file system refuses that, the test is skipped.
TEST_F(RunLengthFiles, FileSizeKeepsLow32Bits) {
    std::string name = Path("sparse.bin");
    testsupport::WriteFile(name, "");
    if (::truncate(name.c_str(), (std::int64_t{1} << 32) + 5) != 0) {
        GTEST_SKIP() << "no sparse files here";
    }
    std::uint32_t size = 0;
    ASSERT_TRUE(core::GetFileSizeByName(name, size));
    EXPECT_EQ(size, 5u);
}

}  // namespace

namespace {

// The output buffer's size is the limit: five bytes fit in a room of 5 and are refused in a room
// of 4.
TEST(RunLengthBuffer, ExpandsLikeTheFileFunctionAndRefusesWhatItRefuses) {
    struct Case {
        const char* name;
        std::string file;
        std::size_t room;
        bool ok;
        std::string expanded;
    };
    const Case cases[] = {
        {"mixed records", kMagic + Bytes({0x01, 'x', 0x83, 'y', 0x02, 'p', 'q'}), 16, true, "xyyypq"},
        {"exactly the room", kMagic + Bytes({0x85, 0x2A}), 5, true, std::string(5, '\x2A')},
        {"one byte short of room", kMagic + Bytes({0x85, 0x2A}), 4, false, ""},
        {"record past the end", kMagic + Bytes({0x03, 'a', 'b'}), 16, false, ""},
        {"run without its value", kMagic + Bytes({0x02, 'a', 'b', 0x85}), 16, false, ""},
        {"magic and one byte", kMagic + Bytes({0x00}), 16, false, ""},
        {"wrong magic", "MRLE17AB" + Bytes({0x02, 'A', 'B'}), 16, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> out(c.room, 0);
        // Starts at 99 so that a refusal is seen to set the count to 0.
        std::size_t produced = 99;
        const bool ok = core::RleExpandBuffer(
            {reinterpret_cast<const std::uint8_t*>(c.file.data()), c.file.size()}, out, produced);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            // Only the first bytes, up to the produced count, are the result; the buffer may be
            // larger, as with 6 of 16 in the first case.
            EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced)),
                      c.expanded);
        } else {
            EXPECT_EQ(produced, 0u);
        }
    }
}

}  // namespace
