/*
 * Checks the line-feed translation by itself and then through a file writer that applies it. The
 * writer test reuses one writer and one path in sequence, so each later step depends on what the
 * earlier ones left on disk.
 */
#include "platform/base/CrlfText.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

TEST(CrlfTextTest, LineFeedsBecomeCrLf) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"", ""},
        {"one", "one"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"lone\rcr", "lone\rcr"},
        {"already\r\n", "already\r\r\n"},  // text mode does not look behind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToCrlf(c.text), c.written);
    }
}

TEST(CrlfTextTest, WriterTruncatesOrAppends) {
    testsupport::TempDir dir;
    std::string path = (dir / "log.txt").string();
    CrlfWriter writer;
    EXPECT_FALSE(writer.Write("not open"));
    // Open returns an error, so a false result means the file is open.
    ASSERT_FALSE(writer.Open(path, CrlfWriter::OpenMode::Truncate));
    EXPECT_TRUE(writer.Write("first\n"));
    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsOpen());

    ASSERT_FALSE(writer.Open(path, CrlfWriter::OpenMode::Append));
    EXPECT_TRUE(writer.Write("second\nthird"));
    // Flushing must bring the text to disk while the writer is still open, since the file is read
    // back before Close.
    EXPECT_TRUE(writer.Flush());
    EXPECT_EQ(testsupport::ReadFile(path), "first\r\nsecond\r\nthird");
    EXPECT_TRUE(writer.Close());

    // Opening to truncate empties the file even when nothing is written afterwards.
    ASSERT_FALSE(writer.Open(path, CrlfWriter::OpenMode::Truncate));
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(testsupport::ReadFile(path), "");

    EXPECT_TRUE(writer.Open((dir / "no" / "folder.txt").string(), CrlfWriter::OpenMode::Append));
}

}  // namespace
}  // namespace platform
