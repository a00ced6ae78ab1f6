/*
 * Checks how text is split into lines, from memory and from a file, against one shared table of
 * cases. Lines end at LF or CRLF, and those longer than the given maximum come in pieces. Further
 * tests cover lines of 40000 characters and a file that cannot be opened.
 */
#include "platform/base/LineReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// Collects lines until Next returns false, so an empty line is kept as an entry and does not end
// the loop.
Lines AllLines(LineReader& reader) {
    Lines lines;
    std::string line;
    while (reader.Next(line)) {
        lines.push_back(line);
    }
    return lines;
}

struct Case {
    const char* name;
    std::string text;
    std::size_t maxLine;
    Lines expected;
};

// The maximum counts text without its line ending: with 4, "abcd\r\n" is one whole line.
// "abcdefgh\r\n" gives two pieces and no empty third one, while a CR not followed by LF is text
// and opens the next piece in "abcd\rx".
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"lf", "one\ntwo\n", 100, {"one", "two"}},
        {"crlf", "one\r\ntwo\r\n", 100, {"one", "two"}},
        {"mixed", "one\r\ntwo\nthree", 100, {"one", "two", "three"}},
        {"empty lines", "\n\r\n\n", 100, {"", "", ""}},
        {"lone cr stays", "a\rb\r\r\nc\r", 100, {"a\rb\r", "c\r"}},
        {"empty", "", 100, {}},
        {"exactly max", "abcd\r\nefgh\n", 4, {"abcd", "efgh"}},
        {"long lines in pieces", "abcdefghij\nxy", 4, {"abcd", "efgh", "ij", "xy"}},
        {"piece ends before crlf", "abcdefgh\r\n", 4, {"abcd", "efgh"}},
        {"cr at piece edge", "abcd\rx\n", 4, {"abcd", "\rx"}},
        {"long last line", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
    };
    return cases;
}

TEST(LineReaderTest, SplitsTextInMemory) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        LineReader reader(c.text, c.maxLine);
        EXPECT_EQ(AllLines(reader), c.expected);
    }
}

TEST(LineReaderTest, FileGivesTheSameLinesAsMemory) {
    testsupport::TempDir dir;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        auto path = dir / "lines.txt";
        testsupport::WriteFile(path, c.text);
        LineReader reader = LineReader::FromFile(path.string(), c.maxLine);
        // A file without content is no error either; it just gives no lines.
        EXPECT_FALSE(reader.error());
        EXPECT_EQ(AllLines(reader), c.expected);
    }
}

TEST(LineReaderTest, LinesLongerThanOneReadCome) {
    testsupport::TempDir dir;
    std::string longLine(40000, 'x');
    // The extra "y" makes the second line one longer than the first, so the two line endings fall
    // at different offsets within their lines.
    testsupport::WriteFile(dir / "big.txt", longLine + "\r\n" + longLine + "y\r\nend");
    LineReader reader = LineReader::FromFile((dir / "big.txt").string());
    EXPECT_EQ(AllLines(reader), (Lines{longLine, longLine + "y", "end"}));
}

TEST(LineReaderTest, MissingFileReportsItsError) {
    testsupport::TempDir dir;
    LineReader reader = LineReader::FromFile((dir / "none.txt").string());
    EXPECT_EQ(reader.error(), std::errc::no_such_file_or_directory);
    std::string line = "unchanged";
    EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace platform
