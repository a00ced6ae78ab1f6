/*
 * Checks that log calls with a nonzero code end up as fixed 24-byte lines in numbered files,
 * without the formatted message text. The tests build a log on a temporary folder, call the static
 * Log, and then compare the files, the observer's calls or the buffer's fill. Records wait in
 * memory until the buffer is full or the log is destroyed, so tests that read the files end the
 * log in an inner block first.
 */
#include "core/ClientMessageLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using core::ClientMessageLog;
namespace fs = std::filesystem;

class ClientMessageLogTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string Read(int number) {
        return testsupport::ReadFile(dir / ("_m3c_critical_" + std::to_string(number) + ".log"));
    }
};

TEST_F(ClientMessageLogTest, RecordsOnlyCodeAndContext) {
    {
        ClientMessageLog log(nullptr, dir.str());
        EXPECT_FALSE(ClientMessageLog::Log(&log, 0x612, 0, "receive failed for %s", "the secret text"));
        EXPECT_FALSE(ClientMessageLog::Log(&log, 0x14200, 0x8876086c, "texture %d", 7));
        // Code 0 is not recorded, so three calls leave two lines in the file.
        EXPECT_FALSE(ClientMessageLog::Log(&log, 0, 5, "informational %s", "never written"));
    }
    EXPECT_EQ(Read(0), "MC:00000612 (00000000)\r\nMC:00014200 (8876086c)\r\n");
    EXPECT_FALSE(fs::exists(dir / "_m3c_critical_1.log"));
}

TEST_F(ClientMessageLogTest, ObserverSeesWhatIsRecorded) {
    ClientMessageLog log(nullptr, dir.str());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
    log.SetObserver([&seen](std::uint32_t code, std::uint32_t context) { seen.emplace_back(code, context); });
    ClientMessageLog::Log(&log, 0, 1, "info");
    ClientMessageLog::Log(&log, 0x700, 3, "theatre");
    log.SetOff();
    ClientMessageLog::Log(&log, 0x701, 4, "after quitting");
    // One of the three calls is seen: the first has code 0, and the last comes after SetOff, which
    // silences the observer too.
    EXPECT_EQ(seen, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0x700, 3}}));
}

TEST_F(ClientMessageLogTest, OffFlagStopsRecordingButKeepsEarlierLines) {
    {
        ClientMessageLog log(nullptr, dir.str());
        ClientMessageLog::Log(&log, 0x500, 1, "before");
        log.SetOff();
        EXPECT_TRUE(log.IsOff());
        ClientMessageLog::Log(&log, 0x501, 2, "after");
    }
    EXPECT_EQ(Read(0), "MC:00000500 (00000001)\r\n");
}

TEST_F(ClientMessageLogTest, FirstWriteOutAtLine1425) {
    {
        ClientMessageLog log(nullptr, dir.str());
        // These 1,424 records stay in memory and no file exists yet. The next call writes them out
        // as file 0 and starts file 1, so file 0 ends with context 1423 (0x58f) and file 1 holds
        // 1424 (0x590).
        for (std::uint32_t i = 0; i < 1424; ++i) {
            ClientMessageLog::Log(&log, 0x10001, i, "line");
        }
        EXPECT_FALSE(fs::exists(dir / "_m3c_critical_0.log"));
        ClientMessageLog::Log(&log, 0x10002, 1424, "line");
        ASSERT_TRUE(fs::exists(dir / "_m3c_critical_0.log"));
        const std::string first = Read(0);
        EXPECT_EQ(first.size(), 1424u * 24u);
        EXPECT_EQ(first.substr(first.size() - 24), "MC:00010001 (0000058f)\r\n");
    }
    EXPECT_EQ(Read(1), "MC:00010002 (00000590)\r\n");
}

TEST_F(ClientMessageLogTest, EmptyRunLeavesAnEmptyFirstFile) {
    { ClientMessageLog log(nullptr, dir.str()); }
    ASSERT_TRUE(fs::exists(dir / "_m3c_critical_0.log"));
    EXPECT_EQ(fs::file_size(dir / "_m3c_critical_0.log"), 0u);
}

TEST_F(ClientMessageLogTest, ProcessWideLog) {
    EXPECT_EQ(core::TheLog(), nullptr);
    EXPECT_FALSE(ClientMessageLog::Log(core::TheLog(), 0x400, 0, "no log yet"));
    ClientMessageLog log(nullptr, dir.str());
    core::SetTheLog(&log);
    EXPECT_EQ(core::TheLog(), &log);
    ClientMessageLog::Log(core::TheLog(), 0x400, 9, "session");
    // One record counts as 23 in the buffer but takes 24 bytes in the file.
    EXPECT_EQ(log.writer()->used(), 23u);
    // The log is a local, so the process-wide pointer has to be cleared before it goes out of
    // scope, or it would dangle.
    core::SetTheLog(nullptr);
    EXPECT_EQ(core::TheLog(), nullptr);
}

TEST_F(ClientMessageLogTest, ThreadsLogWholeLines) {
    constexpr int kThreads = 6;
    constexpr std::uint32_t kCalls = 1000;
    {
        ClientMessageLog log(nullptr, dir.str());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&log, t] {
                for (std::uint32_t i = 0; i < kCalls; ++i) {
                    ClientMessageLog::Log(&log, 0x611 + static_cast<std::uint32_t>(t), i, "receive");
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }
    std::string all;
    for (int n = 0; fs::exists(dir / ("_m3c_critical_" + std::to_string(n) + ".log")); ++n) {
        const std::string part = Read(n);
        // No record may be split between two files.
        ASSERT_EQ(part.size() % 24, 0u);
        all += part;
    }
    ASSERT_EQ(all.size(), kThreads * kCalls * 24u);
    // Holds the context expected next from each thread. Threads may interleave freely, but the
    // records of one thread must keep their call order.
    std::vector<std::uint32_t> next(kThreads, 0);
    for (std::size_t at = 0; at < all.size(); at += 24) {
        unsigned code = 0;
        unsigned context = 0;
        char end[3] = {};
        ASSERT_EQ(std::sscanf(all.c_str() + at, "MC:%8x (%8x)%2c", &code, &context, end), 3);
        ASSERT_EQ(std::string(end, 2), "\r\n");
        // A code below 0x611 wraps to a huge unsigned value, so the single upper check below
        // rejects it as well.
        const unsigned t = code - 0x611;
        ASSERT_LT(t, static_cast<unsigned>(kThreads));
        EXPECT_EQ(context, next[t]);
        next[t] = context + 1;
    }
}

}  // namespace
