/*
 * Checks the text, order and file handling of the language error log. The tests run on a manual
 * clock, so whole lines, time stamps included, can be compared as literals. Entries are made in
 * three ways: formatted directly, reported by a language database the log is attached to, and
 * logged by hand with a null database. Where a file is expected, it is read back as raw bytes and
 * split by Lines, which also checks the line ends.
 */
#include "launcher/LanguageErrorLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/LanguageDatabase.h"
#include "platform/base/Clock.h"
#include "tests/support/TempDir.h"

namespace launcher {
namespace {

using namespace std::chrono;

// The log's lines without their CR LF ends, and whether every line had one.
std::vector<std::string> Lines(const std::string& bytes, bool& allCrlf) {
    std::vector<std::string> lines;
    allCrlf = true;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) {
            allCrlf = false;
            lines.push_back(bytes.substr(start));
            break;
        }
        // One bare LF anywhere makes the flag false for good. The end > start test keeps the look
        // back at end - 1 from reaching into the previous line, or before the buffer when the
        // first byte is LF.
        allCrlf = allCrlf && end > start && bytes[end - 1] == '\r';
        lines.push_back(bytes.substr(start, end - start - (end > start && bytes[end - 1] == '\r' ? 1 : 0)));
        start = end + 1;
    }
    return lines;
}

// Local time is UTC and the clock stands at Mon Jan 05 09:07:03 2004.
class LanguageErrorLogTest : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    // Declared before scoped_, which refers to it: members are built in this order and destroyed
    // in reverse, so the clock outlives its scope.
    platform::ManualClock clock_{
        2'000'000'000ULL, system_clock::time_point(sys_days{year{2004} / January / 5} + 9h + 7min + 3s)};
    platform::ScopedClock scoped_{clock_};
    testsupport::TempDir dir_;
};

TEST_F(LanguageErrorLogTest, EntriesNameSlotNumberContextAndMessage) {
    EXPECT_EQ(LanguageErrorLog::FormatEntry(1052, 2, "getANSIString", "String not available", false),
              "01/05/04 09:07:03 ERROR: Language 2, string 1052, [getANSIString] - String not available");
    EXPECT_EQ(LanguageErrorLog::FormatEntry(7, 1, "ANSI Load", "Illegal # command", true),
              "01/05/04 09:07:03 ERROR: Language 1, line 7, [ANSI Load] - Illegal # command");
}

TEST_F(LanguageErrorLogTest, TheDatabaseReportsThroughTheLog) {
    const std::string languages = (dir_.path() / "Languages").string();
    testsupport::WriteFile(dir_.path() / "Languages" / "_MirelLang_001.ALANG",
                           "s1:OK\ns2:Cancel\n// a comment\n\n\ns3:x\n#nonsense\ns4:y\n");
    LanguageErrorLog log(dir_.str());
    core::LanguageDatabase database(languages);
    log.Attach(database);

    // The bad line is reported but does not fail the load. Six entries follow: one for that line,
    // two for each failed load (file name, then outcome) and one for the missing string 1052;
    // finding string 2 adds none.
    EXPECT_TRUE(database.LoadAnsiLanguage(1));
    EXPECT_FALSE(database.LoadAnsiLanguage(3));  // no files for slot 3
    EXPECT_FALSE(database.LoadWideLanguage(3));
    EXPECT_STREQ(database.getANSIString(1, 1052), "BadString");
    EXPECT_STREQ(database.getANSIString(1, 2), "Cancel");

    bool crlf = false;
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(log.Path()), crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(lines.size(), 6u);
    const std::string stamp = "01/05/04 09:07:03 ERROR: Language ";
    EXPECT_EQ(lines[0], stamp + "1, line 7, [ANSI Load] - Illegal # command");
    EXPECT_EQ(lines[1],
              stamp + "3, string -1, [ANSI Load Filename] - " + languages + "\\_MirelLang_003.ALANG");
    EXPECT_EQ(lines[2], stamp + "3, string -1, [ANSI Load] - Language not loaded due to errors");
    EXPECT_EQ(lines[3],
              stamp + "3, string -1, [Wide Load Filename] - " + languages + "\\_MirelLang_003.WLANG");
    EXPECT_EQ(lines[4], stamp + "3, string -1, [Wide Load] - Language not loaded due to errors");
    EXPECT_EQ(lines[5], stamp + "1, string 1052, [getANSIString] - String not available");
}

TEST_F(LanguageErrorLogTest, EntriesAreAppendedAcrossRuns) {
    LanguageErrorLog first(dir_.str());
    first.LogLanguageError(nullptr, 5, 0, "getWIDEString", "String not available", false);
    // 2004 is a leap year, so 366 of the 400 days reach 5 January 2005 and the other 34 reach 8
    // February; the 5 seconds turn 09:07:03 into 09:07:08.
    clock_.Advance(hours(24 * 400) + 5s);
    LanguageErrorLog second(dir_.str());
    second.LogLanguageError(nullptr, 9, 4, "getANSIString", "String not available", false);

    bool crlf = false;
    const std::vector<std::string> lines = Lines(testsupport::ReadFile(second.Path()), crlf);
    EXPECT_TRUE(crlf);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "01/05/04 09:07:03 ERROR: Language 0, string 5, [getWIDEString] - String not available");
    EXPECT_EQ(lines[1],
              "02/08/05 09:07:08 ERROR: Language 4, string 9, [getANSIString] - String not available");
}

// The folder is never created, so the entry has nowhere to go; the call must still return normally
// and leave nothing to read at the path.
TEST_F(LanguageErrorLogTest, AnUnwritableLogIsIgnored) {
    LanguageErrorLog log((dir_.path() / "missing folder").string());
    log.LogLanguageError(nullptr, 1, 1, "getANSIString", "String not available", false);
    EXPECT_EQ(testsupport::ReadFile(log.Path()), "");
}

}  // namespace
}  // namespace launcher
