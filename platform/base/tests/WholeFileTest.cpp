/*
 * Checks reading a file in one go under a size limit, into strings and byte vectors. The result
 * carries a status and an error number, and the caller chooses whether a larger file is refused or
 * cut to a prefix, and whether links are followed. Special files, huge sparse files and files that
 * report no size make sure that neither the type nor the reported size is taken for granted.
 */
#include "platform/base/WholeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

// Small enough that the cases can sit just under, on and just over it.
constexpr std::size_t kLimit = 8;

// Each test runs on a new fixture object, so it starts with its own empty folder and its files
// cannot meet those of another test.
class WholeFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) {
        testsupport::WriteFile(dir_ / name, bytes);
        return (dir_ / name).string();
    }

    testsupport::TempDir dir_;
};

TEST_F(WholeFileTest, SizesAroundTheLimit) {
    struct Case {
        const char* name;
        std::string content;
        WhenLarger rule;
        ReadFileStatus status;
        std::string read;
    };
    // Exactly 8 bytes are Ok under both rules; Truncated appears only once a ninth byte exists.
    // The binary case has an explicit length because of its leading NUL.
    const Case cases[] = {
        {"empty", "", WhenLarger::Refuse, ReadFileStatus::Ok, ""},
        {"under", "abc", WhenLarger::Refuse, ReadFileStatus::Ok, "abc"},
        {"exact", "12345678", WhenLarger::Refuse, ReadFileStatus::Ok, "12345678"},
        {"exact-prefix", "12345678", WhenLarger::KeepPrefix, ReadFileStatus::Ok, "12345678"},
        {"one-over", "123456789", WhenLarger::Refuse, ReadFileStatus::TooLarge, ""},
        {"one-over-prefix", "123456789", WhenLarger::KeepPrefix, ReadFileStatus::Truncated, "12345678"},
        {"binary", std::string("\0\xFF\r\n\x1A", 5), WhenLarger::Refuse, ReadFileStatus::Ok,
         std::string("\0\xFF\r\n\x1A", 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, c.content);
        // Old content shows that the output is replaced, not appended to, and that it is emptied
        // when the file is refused.
        std::string text = "left over";
        const ReadFileResult result = ReadWholeFile(path, kLimit, text, c.rule);
        EXPECT_EQ(result.status, c.status);
        // A truncated read counts as success, since the caller asked for a prefix; code that needs
        // the whole file has to look at the status.
        EXPECT_EQ(result.ok(), c.status == ReadFileStatus::Ok || c.status == ReadFileStatus::Truncated);
        EXPECT_EQ(text, c.read);

        // The byte containers get the same bytes.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(ReadWholeFile(path, kLimit, bytes, c.rule).status, c.status);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.read);
        std::vector<char> chars{'x'};
        EXPECT_EQ(ReadWholeFile(path, kLimit, chars, c.rule).status, c.status);
        EXPECT_EQ(std::string(chars.begin(), chars.end()), c.read);
    }
}

// The bytes are often kept (effect sources, tables): a file read whole
// holds no more than its size.
TEST_F(WholeFileTest, HoldsNoMoreThanTheFilesSize) {
    // The sizes run from a single byte through exactly 64 KiB to 204803 bytes, which is no round
    // number.
    for (const std::size_t size :
         {std::size_t{1}, std::size_t{5000}, std::size_t{64 * 1024}, std::size_t{200 * 1024 + 3}}) {
        SCOPED_TRACE(size);
        const std::string content(size, 'e');
        const std::string path = Write("sized", content);
        std::vector<char> chars;
        ASSERT_EQ(ReadWholeFile(path, 1024 * 1024, chars).status, ReadFileStatus::Ok);
        EXPECT_EQ(std::string(chars.begin(), chars.end()), content);
        // Exact equality means the vector neither grew in steps nor kept a spare byte from looking
        // for the end of the file.
        EXPECT_EQ(chars.capacity(), size);
        std::string text;
        ASSERT_EQ(ReadWholeFile(path, 1024 * 1024, text).status, ReadFileStatus::Ok);
        EXPECT_EQ(text, content);
        // A string may have room beyond its length: with a 15-character inline buffer, a one-byte
        // text already has capacity 15, within the 16 allowed here.
        EXPECT_LE(text.capacity(), size + 15);
    }
}

TEST_F(WholeFileTest, WhatIsNotThereOrNotAFile) {
    const std::string plain = Write("plain", "text");
    std::filesystem::create_directory(dir_ / "folder");
    // The pipe never gets a writer, so a blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        ReadFileStatus status;
        int error;
    };
    // ENOTDIR counts as not found like ENOENT, because a path below a plain file cannot exist. The
    // error number still tells the two apart.
    const Case cases[] = {
        {(dir_ / "missing").string(), ReadFileStatus::NotFound, ENOENT},
        {(dir_ / "gone" / "file").string(), ReadFileStatus::NotFound, ENOENT},
        {plain + "/below", ReadFileStatus::NotFound, ENOTDIR},
        {"", ReadFileStatus::NotFound, ENOENT},
        {(dir_ / "folder").string(), ReadFileStatus::NotAFile, EISDIR},
        // A pipe nobody writes to would block a plain open and read.
        {(dir_ / "pipe").string(), ReadFileStatus::NotAFile, EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "left over";
        const ReadFileResult result = ReadWholeFile(c.path, kLimit, text);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.error, c.error);
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(text.empty());
    }
}

TEST_F(WholeFileTest, LinksAreFollowedUnlessRefused) {
    const std::string target = Write("target", "linked");
    const std::string link = (dir_ / "link").string();
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    std::string text;
    EXPECT_EQ(ReadWholeFile(link, kLimit, text).status, ReadFileStatus::Ok);
    EXPECT_EQ(text, "linked");
    // The text still holds "linked" from the read before, so the last check shows that a refused
    // link clears it. ELOOP is what open reports when told not to follow a link.
    const ReadFileResult refused = ReadWholeFile(link, kLimit, text, WhenLarger::Refuse, Links::Refuse);
    EXPECT_EQ(refused.status, ReadFileStatus::CannotOpen);
    EXPECT_EQ(refused.error, ELOOP);
    EXPECT_TRUE(text.empty());
}

// The reported size is refused before anything is reserved: a reader that
// reserved first would ask for a terabyte here.
TEST_F(WholeFileTest, AHugeReportedSizeIsRefusedBeforeReserving) {
    const std::string path = Write("sparse", "");
    // Growing the file this way gives it a size of 2^40 bytes without writing them; the gap reads
    // as zeros.
    ASSERT_EQ(::truncate(path.c_str(), off_t{1} << 40), 0);
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(path, std::size_t{1} << 20, bytes).status, ReadFileStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
    // A prefix reserves only the limit.
    EXPECT_EQ(ReadWholeFile(path, 16, bytes, WhenLarger::KeepPrefix).status, ReadFileStatus::Truncated);
    // The prefix comes from the unwritten part of the file, hence sixteen zero bytes.
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(16, 0));
}

// /proc reports a size of 0: the reads, not the size, decide the length and the limit.
TEST_F(WholeFileTest, FilesWithoutAReportedSizeAreReadAndLimited) {
    std::string status;
    ASSERT_EQ(ReadWholeFile("/proc/self/status", 1 << 20, status).status, ReadFileStatus::Ok);
    // Searching backwards from position 0 can only match at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(status.rfind("Name:", 0), 0u);
    std::string small;
    // The limit equals the length of "Name:", so the file must be found too large by reading
    // beyond five bytes, as its reported size gives no hint.
    EXPECT_EQ(ReadWholeFile("/proc/self/status", 5, small).status, ReadFileStatus::TooLarge);
    EXPECT_TRUE(small.empty());
    EXPECT_EQ(ReadWholeFile("/proc/self/status", 5, small, WhenLarger::KeepPrefix).status,
              ReadFileStatus::Truncated);
    EXPECT_EQ(small, "Name:");
}

}  // namespace
}  // namespace platform
