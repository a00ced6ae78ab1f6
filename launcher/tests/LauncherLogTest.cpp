/*
 * Checks the launcher's log file from creation to reading back: old content is dropped, lines are
 * stamped from a manual clock and stored unreadable, and a log that could not be created takes
 * lines without effect.
 */
#include "launcher/LauncherLog.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/base/Clock.h"
#include "tests/support/TempDir.h"

namespace launcher {
namespace {

using namespace std::chrono;

TEST(LauncherLogTest, LinesAreScrambledWithOneKeyAndReadBackPlain) {
    platform::ManualClock clock(
        1000, system_clock::time_point(sys_days{year{2004} / January / 5} + 9h + 7min + 3s));
    platform::ScopedClock scoped(clock);
    testsupport::TempDir dir;
    const std::string path = (dir / "launcher.dat").string();
    testsupport::WriteFile(dir / "launcher.dat", "left from the last run");

    LauncherLog log;
    ASSERT_TRUE(log.Create(path));
    EXPECT_EQ(testsupport::ReadFile(dir / "launcher.dat"), "");  // made empty at every start
    log.LogLine("Command:\n'x'");
    log.LogLine("second");

    // Read while the log is still open, so lines must reach the file without waiting for a close.
    const std::string bytes = testsupport::ReadFile(dir / "launcher.dat");
    // Needed beside the next check, which plain text would also pass if Scramble changed nothing.
    // There, one call over both lines restores them, with the inner LF kept bare.
    EXPECT_EQ(bytes.find("second"), std::string::npos);
    EXPECT_EQ(LauncherLog::Scramble(bytes),
              "Mon Jan 05 09:07:03 2004 UTC  Command:\n'x'\r\n"
              "Mon Jan 05 09:07:03 2004 UTC  second\r\n");
}

TEST(LauncherLogTest, AClosedLogWritesNothing) {
    testsupport::TempDir dir;
    LauncherLog log;
    EXPECT_FALSE(log.Create((dir / "no such folder" / "launcher.dat").string()));
    log.LogLine("nowhere");  // must not crash
    EXPECT_FALSE(log.IsOpen());
}

}  // namespace
}  // namespace launcher
