/*
 * Pins down the formats the update client reads and writes: protocol number fields, reply headers,
 * file list lines, the '#' separated command line, the status file and the log stamp, plus the
 * tree CRC. The parsers and formatters are called directly, without a server or a session. Only
 * the CRC and log tests touch the disk, inside a temporary folder of their own.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "updater/updateclient/CommandLine.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/TreeFileCrc32.h"
#include "updater/updateclient/UpdateLog.h"
#include "updater/updateclient/UpdateProtocol.h"

namespace {

using namespace updater;

struct NumberCase {
    const char* field;
    bool ok;
    // Compared only when `ok` is true, so the test leaves open what a refused field does to the
    // output.
    std::uint32_t value;
};

TEST(UpdateProtocolNumbers, ReadLikeStrtoulButRefuseSignsAndOverflow) {
    for (const NumberCase& c : {
             NumberCase{"", true, 0},
             NumberCase{"0", true, 0},
             NumberCase{"4294967295", true, 4294967295u},
             NumberCase{"  17", true, 17},
             NumberCase{"\t+17", true, 17},
             NumberCase{"4294967296", false, 0},
             NumberCase{"99999999999999999999", false, 0},
             NumberCase{"-1", false, 0},
             NumberCase{"12x", false, 0},
             NumberCase{"1 ", false, 0},
             NumberCase{" ", false, 0},
             NumberCase{"+", false, 0},
             NumberCase{"0x10", false, 0},
         }) {
        // Starts at a value no case expects, so a parser that returns true without writing its
        // result is caught, even where 0 is expected.
        std::uint32_t value = 12345;
        EXPECT_EQ(protocol::ParseNumberField(c.field, value), c.ok) << '"' << c.field << '"';
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.field;
        }
    }
}

TEST(UpdateProtocolLines, CodedHeaderNeedsTwoBarsAndNumbers) {
    std::uint32_t code = 0;
    std::uint32_t count = 0;
    ASSERT_TRUE(protocol::ParseReplyHeader("500|2|trailing text", code, count));
    EXPECT_EQ(code, 500u);
    EXPECT_EQ(count, 2u);
    // Empty fields read as 0, so `code` falls from 500 to 0.
    EXPECT_TRUE(protocol::ParseReplyHeader("|||", code, count));
    EXPECT_EQ(code, 0u);
    // One bar is too few: the count must be closed by its own bar even when nothing follows it.
    EXPECT_FALSE(protocol::ParseReplyHeader("200|1", code, count));
    EXPECT_FALSE(protocol::ParseReplyHeader("200|1x|", code, count));
    EXPECT_FALSE(protocol::ParseReplyHeader("200", code, count));

    std::uint32_t files = 9;
    EXPECT_TRUE(protocol::ParseDatabaseHeader("0|", files));
    EXPECT_EQ(files, 0u);
    EXPECT_FALSE(protocol::ParseDatabaseHeader("3", files));
    EXPECT_FALSE(protocol::ParseDatabaseHeader("-3|", files));
}

TEST(UpdateProtocolLines, FileDataTakesPathSizeAndCrc) {
    ServerFileEntry entry;
    // This CRC is 0xCADBBE3D in decimal, the value the CRC test below expects for "abc". Text
    // after the third bar is ignored.
    ASSERT_TRUE(protocol::ParseServerFileData("Assets\\a b.txt|12|3403398717|ignored", entry));
    EXPECT_EQ(entry.path, "Assets\\a b.txt");
    EXPECT_EQ(entry.size, 12u);
    EXPECT_EQ(entry.crc, 3403398717u);
    ASSERT_TRUE(protocol::ParseServerFileData("x|5||", entry));
    EXPECT_EQ(entry.crc, 0u);  // an empty CRC field reads as 0
    EXPECT_FALSE(protocol::ParseServerFileData("x|5k|1|", entry));
    EXPECT_FALSE(protocol::ParseServerFileData("x|5|1", entry));
    EXPECT_FALSE(protocol::ParseServerFileData("x|-5|1|", entry));
}

TEST(UpdateProtocolLines, ListedPathsStayInsideTheInstallation) {
    // Dots are refused only as a whole path part, so c..d and .hidden pass.
    for (const char* good :
         {"a", "Assets\\Textures\\UI.png", "Launcher\\KeskLauncher.exe", "a b\\c..d", ".hidden"}) {
        EXPECT_TRUE(protocol::IsConfinedServerPath(good)) << good;
    }
    // The explicit length 3 keeps the NUL inside the string; without it the text would end at "a",
    // which is an accepted path.
    for (const std::string& bad :
         std::vector<std::string>{"", "..", "..\\x", "a\\..\\..\\x", "\\abs", "/etc/passwd", "C:\\x", "c:x",
                                  "a\\\\b", "a\\", "a\\.\\b", "a/../b", std::string("a\0b", 3), "a\rb"}) {
        EXPECT_FALSE(protocol::IsConfinedServerPath(bad)) << bad;
    }
}

TEST(UpdateProtocolLines, LogonLineCarriesVersionAndFields) {
    EXPECT_EQ(protocol::LogonCommand("Orvandel\\Hollowmere\\1.0", "42", "0123abcd"),
              "logon |Kesk Update Client|1|5|Orvandel\\Hollowmere\\1.0|42|0123abcd|");
}

TEST(UpdateCommandLineTest, FiveFieldsEachEndedByHash) {
    UpdateCommandLine line;
    ASSERT_TRUE(line.Parse("update.example#/opt/My Game#Sku\\Pub\\1#42#d1g35t#anything after"));
    EXPECT_EQ(line.serverHost, "update.example");
    EXPECT_EQ(line.installDirectory, "/opt/My Game");
    EXPECT_EQ(line.skuIdentifier, "Sku\\Pub\\1");
    EXPECT_EQ(line.playerCid, "42");
    EXPECT_EQ(line.passwordDigest, "d1g35t");

    ASSERT_TRUE(line.Parse("#####"));
    EXPECT_TRUE(line.serverHost.empty());
    EXPECT_TRUE(line.passwordDigest.empty());

    EXPECT_FALSE(line.Parse("a#b#c#d#"));  // only four '#'
    EXPECT_FALSE(line.Parse("a#b#c#d#e"));
    // A line break in a field would let it inject a protocol command.
    EXPECT_FALSE(line.Parse("a#b#c\r\ndbase#d#e#"));
}

TEST(UpdateCommandLineTest, LoggableTextHidesOnlyTheDigest) {
    EXPECT_EQ(UpdateCommandLine::Loggable("h#/opt/g#s#42#0123456789abcdef#tail"), "h#/opt/g#s#42##tail");
    // Without a fifth '#' everything after the fourth is dropped, so a malformed line does not
    // show its digest either.
    EXPECT_EQ(UpdateCommandLine::Loggable("h#d#s#42#secret"), "h#d#s#42#");
    EXPECT_EQ(UpdateCommandLine::Loggable("h#d#s"), "h#d#s");
}

TEST(TreeFileCrc32Test, IsTheComplementOfTheCommonCrc) {
    // No final inversion takes place: the common CRC-32 of nothing is 0, and its complement is all
    // ones.
    EXPECT_EQ(TreeCrc32::Of("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(TreeCrc32::Of("abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(TreeCrc32::Of("123456789", 9), ~0xCBF43926u);
    // Pieces of any size give the same result as one pass (the 8-byte path and the tail).
    std::string data;
    for (int i = 0; i < 1000; ++i) {
        data.push_back(static_cast<char>(i * 7 + 3));
    }
    TreeCrc32 pieces;
    // Steps run from 1 to 13 and start again, giving pieces below and above 8 bytes. The last one
    // starts at 988 with step 13, and min() cuts it to the 12 bytes left.
    for (std::size_t at = 0, step = 1; at < data.size(); at += step, step = step % 13 + 1) {
        pieces.Update(data.data() + at, std::min(step, data.size() - at));
    }
    EXPECT_EQ(pieces.value(), TreeCrc32::Of(data.data(), data.size()));
}

TEST(TreeFileCrc32Test, MapsTheFileAndTreatsEmptyAsStartValue) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "abc", "abc");
    testsupport::WriteFile(dir / "empty", "");
    int fd = ::open((dir / "abc").c_str(), O_RDONLY);
    std::uint32_t crc = 0;
    ASSERT_TRUE(TreeFileCrc32(fd, 3, crc));
    EXPECT_EQ(crc, 0xCADBBE3Du);
    ::close(fd);
    // mmap() refuses a length of 0, so an empty file needs an answer without a mapping:
    // 0xFFFFFFFF, the start value.
    fd = ::open((dir / "empty").c_str(), O_RDONLY);
    ASSERT_TRUE(TreeFileCrc32(fd, 0, crc));
    EXPECT_EQ(crc, 4294967295u);
    ::close(fd);
    EXPECT_FALSE(TreeFileCrc32(-1, 3, crc));
}

TEST(StatusFileFormat, LinesDependOnTheStatus) {
    // Status 2 writes its number alone, even though a text and a path are given.
    EXPECT_EQ(FormatStatusFile({2, "ignored", {"x"}}), "2\r\n");
    EXPECT_EQ(FormatStatusFile({1, "", {}}), "1\r\n");
    // A line feed inside the text stays as it is; only the end of the text gets CR LF.
    EXPECT_EQ(FormatStatusFile({-3, "FAILURE: first\nsecond", {}}), "-3\r\nFAILURE: first\nsecond\r\n");
    EXPECT_EQ(FormatStatusFile({3, "", {"/g\\a", "/g\\b\\c"}}), "3\r\n2\r\n/g\\a\r\n/g\\b\\c\r\n");
}

TEST(UpdateLogTest, LinesCarryTheUtcCtimeStampAndCrLf) {
    using namespace std::chrono;
    // 2004-01-05 09:07:03 UTC was a Monday.
    EXPECT_EQ(UpdateLog::CtimeUtc(sys_days{year{2004} / 1 / 5} + hours{9} + minutes{7} + seconds{3}),
              "Mon Jan 05 09:07:03 2004");
    EXPECT_EQ(UpdateLog::CtimeUtc(sys_days{year{2026} / 12 / 13} + hours{15} + minutes{57} + seconds{54}),
              "Sun Dec 13 15:57:54 2026");

    testsupport::TempDir dir;
    UpdateLog log;
    log.Line("before open");  // dropped: lines are written only while the log is open
    ASSERT_FALSE(log.Create((dir / "log").string()));
    log.Line("hello");
    log.Close();
    log.Line("after close");
    std::string text = testsupport::ReadFile(dir / "log");
    // The stamp holds the current time, so only its 24 characters are counted. With the zone text,
    // "hello" and CR LF that makes 37, which also shows that the two lines outside Create and
    // Close left nothing.
    ASSERT_EQ(text.size(), 24u + 6u + 5u + 2u) << text;
    EXPECT_EQ(text.substr(24), " UTC  hello\r\n");
}

}  // namespace
