/*
 * Checks a buffered log writer that gathers text in memory and writes it out when the next text
 * does not fit, on a flush, on close or at destruction. The cases cover two modes: a numbered
 * writer gives each write-out its own file, while a plain one adds to a single file. Each case
 * builds a writer on a fresh temporary folder, reads the results back as raw bytes and compares
 * them with the append results, the buffer fill and the file number.
 */
#include "core/LogFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

using core::LogFile;
namespace fs = std::filesystem;

// Splits a text-mode file into lines; every line must end in CR LF.
std::vector<std::string> CrlfLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            // ADD_FAILURE lets the function go on and return a value. The unfinished tail is left
            // out of the result. Without the break, npos + 2 would wrap to 1 and the scan would
            // start again near the front.
            ADD_FAILURE() << "line without CR LF at " << start;
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The folder belongs to the fixture, so it outlives any writer declared in a test body, and the
// write-out at that writer's destruction still finds it. gtest builds a new fixture for each test,
// so no files carry over.
class LogFileTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string Read(const std::string& name) { return testsupport::ReadFile(dir / name); }
};

// The line is 23 characters, so 1424 of them take 32752 of the 32768 bytes. Another 23 would pass
// the end, so the next append writes the buffer out first and then holds only the new line.
TEST_F(LogFileTest, NumberedWriterWritesOutWhenTheBufferFills) {
    LogFile log(0x8000, "_m3c_critical", true, dir.path());
    const std::string line = "MC:00000612 (00000000)\n";
    for (int i = 0; i < 1424; ++i) {
        ASSERT_EQ(log.Append(line.c_str()), LogFile::kAppended) << i;
    }
    EXPECT_FALSE(fs::exists(dir / "_m3c_critical_0.log"));
    EXPECT_EQ(log.Append(line.c_str()), LogFile::kWrittenOutFirst);
    EXPECT_EQ(log.used(), line.size());

    const std::string first = Read("_m3c_critical_0.log");
    // On disk a line has 24 bytes, not 23, because each LF is written as CR LF. The buffer count
    // is taken before that change.
    EXPECT_EQ(first.size(), 1424u * 24u);
    const auto lines = CrlfLines(first);
    ASSERT_EQ(lines.size(), 1424u);
    EXPECT_EQ(lines.front(), "MC:00000612 (00000000)");

    // Close writes out the one line still held, under the next number.
    EXPECT_TRUE(log.Close());
    EXPECT_EQ(Read("_m3c_critical_1.log"), "MC:00000612 (00000000)\r\n");
}

// The destructor at the end of the inner scope does the closing. A numbered writer makes its file
// even with nothing to put in it, whereas a flush of an empty plain writer makes none.
TEST_F(LogFileTest, CloseOfAnEmptyNumberedWriterStillWritesAFile) {
    { LogFile log(64, "_m3c_critical", true, dir.path()); }
    ASSERT_TRUE(fs::exists(dir / "_m3c_critical_0.log"));
    EXPECT_EQ(fs::file_size(dir / "_m3c_critical_0.log"), 0u);
}

// The old text is longer than the new one, so a file that was overwritten without being cut first
// would still show its tail.
TEST_F(LogFileTest, NumberingRestartsAtZeroAndReplacesOldFiles) {
    testsupport::WriteFile(dir / "_m3c_critical_0.log", "old run, much longer than the new one\r\n");
    {
        LogFile log(64, "_m3c_critical", true, dir.path());
        log.Append("new\n");
    }
    EXPECT_EQ(Read("_m3c_critical_0.log"), "new\r\n");
}

// Two limits act separately. Room in the buffer decides whether a write-out comes first, and the
// limit of 1024 characters decides whether the text is kept. With 64 bytes, a text of 1025
// triggers the write-out and is then dropped; with 0x8000 it is dropped without one.
TEST_F(LogFileTest, OverlongAndEmptyTextsAreDroppedButCanTriggerTheWriteOut) {
    LogFile log(64, "plain.txt", false, dir.path());
    EXPECT_EQ(log.Append(""), LogFile::kAppended);
    EXPECT_EQ(log.Append(std::string(1025, 'x').c_str()), LogFile::kWrittenOutFirst);
    EXPECT_EQ(log.used(), 0u);

    EXPECT_EQ(log.Append("abc"), LogFile::kAppended);
    EXPECT_EQ(log.Append(std::string(2000, 'x').c_str()), LogFile::kWrittenOutFirst);
    EXPECT_EQ(log.used(), 0u);
    // Only the text held before the overlong one reaches the file.
    EXPECT_EQ(Read("plain.txt"), "abc");

    LogFile large(0x8000, "large.txt", false, dir.path());
    EXPECT_EQ(large.Append(std::string(1025, 'x').c_str()), LogFile::kAppended);
    EXPECT_EQ(large.used(), 0u);
    EXPECT_EQ(large.Append(std::string(1024, 'y').c_str()), LogFile::kAppended);
    EXPECT_EQ(large.used(), 1024u);
}

// After Close the buffer is gone: appends report kNoBuffer, Flush still succeeds because nothing
// is waiting, and a second Close returns false. A size of 0 gives a writer that has no buffer from
// the start.
TEST_F(LogFileTest, BadTextAndMissingBuffer) {
    LogFile log(64, "plain.txt", false, dir.path());
    EXPECT_EQ(log.Append(nullptr), LogFile::kBadText);
    EXPECT_TRUE(log.Close());
    EXPECT_FALSE(log.HasBuffer());
    EXPECT_EQ(log.Append("late"), LogFile::kNoBuffer);
    EXPECT_TRUE(log.Flush());
    EXPECT_FALSE(log.Close());

    LogFile none(0, "none.txt", false, dir.path());
    EXPECT_FALSE(none.HasBuffer());
    EXPECT_EQ(none.Append("x"), LogFile::kNoBuffer);
}

// The missing folder makes each write-out fail. 10 + 6 characters would reach the size of 16
// exactly, and that already counts as not fitting, while 10 + 3 = 13 fits.
TEST_F(LogFileTest, FailedWriteOutKeepsTheTextAndDropsWhatDoesNotFit) {
    LogFile log(16, "name", true, dir / "missing");
    EXPECT_EQ(log.Append("0123456789"), LogFile::kAppended);
    EXPECT_EQ(log.Append("abcdef"), LogFile::kWriteOutFailed);
    EXPECT_EQ(log.used(), 10u);  // kept; the new text no longer fits and is dropped
    EXPECT_EQ(log.nextFileNumber(), 1);
    EXPECT_EQ(log.Append("abc"), LogFile::kAppended);
    EXPECT_EQ(log.used(), 13u);
    EXPECT_FALSE(log.Flush());
    // A failed attempt uses up its number too. After two failures the text ends up in name_2.log,
    // and no file 0 or 1 exists.
    EXPECT_EQ(log.nextFileNumber(), 2);

    fs::create_directory(dir / "missing");
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(testsupport::ReadFile(dir / "missing" / "name_2.log"), "0123456789abc");
}

// Each pass of the loop stands for one run with its own writer, so the second must add to the file
// the first one left.
TEST_F(LogFileTest, PlainWriterAppendsAcrossRuns) {
    for (const char* text : {"first run\n", "second run\n"}) {
        LogFile chat(0x4000, "chat_history.txt", false, dir.path());
        chat.Append(text);
        EXPECT_TRUE(chat.Flush());
        EXPECT_TRUE(chat.Flush());  // nothing left: no second copy
    }
    EXPECT_EQ(Read("chat_history.txt"), "first run\r\nsecond run\r\n");
}

TEST_F(LogFileTest, FlushOfAnEmptyBufferCreatesNothing) {
    LogFile chat(0x4000, "chat_history.txt", false, dir.path());
    EXPECT_TRUE(chat.Flush());
    EXPECT_FALSE(fs::exists(dir / "chat_history.txt"));
}

// A name of 300 characters is cut to 258.
TEST_F(LogFileTest, LongNamesAreCut) {
    const std::string name(300, 'n');
    LogFile log(64, name.c_str(), false, dir.path());
    EXPECT_EQ(log.NextPath(), dir.path() / std::string(258, 'n'));
    LogFile numbered(64, "base", true);
    EXPECT_EQ(numbered.NextPath(), fs::path("base_0.log"));
    numbered.Append("x");
    // An empty folder is the working folder; point it at the temporary one.
    fs::path cwd = fs::current_path();
    // The folder is looked up when the file is written, not when the writer is built, so changing
    // the working folder here still decides where the text lands. It is put back afterwards
    // because it is shared by the whole process.
    fs::current_path(dir.path());
    numbered.Close();
    fs::current_path(cwd);
    EXPECT_EQ(Read("base_0.log"), "x");
}

// Lines are 36 characters, so a 1024-byte buffer holds 28 and the 3200 lines spread over many
// files. Write-outs therefore happen while other threads are appending.
TEST_F(LogFileTest, ConcurrentAppendsNeverInterleave) {
    constexpr int kThreads = 8;
    constexpr int kLines = 400;
    {
        LogFile log(1024, "lines", true, dir.path());
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&log, t] {
                for (int i = 0; i < kLines; ++i) {
                    char line[64];
                    std::snprintf(line, sizeof line, "thread %d line %04d of a longer text\n", t, i);
                    log.Append(line);
                }
            });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }
    // The writer has been destroyed by now, so its last lines are on disk. Each thread's expected
    // line starts at 0, the value a new map entry gets.
    std::map<int, int> nextLine;
    int files = 0;
    for (int n = 0; fs::exists(dir / ("lines_" + std::to_string(n) + ".log")); ++n, ++files) {
        for (const std::string& line : CrlfLines(Read("lines_" + std::to_string(n) + ".log"))) {
            int t = -1;
            int i = -1;
            char tail[64] = {};
            ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d of a %63[a-z ]", &t, &i, tail), 3) << line;
            ASSERT_EQ(std::string(tail), "longer text") << line;
            EXPECT_EQ(nextLine[t], i) << "thread " << t;  // each thread's lines in order
            nextLine[t] = i + 1;
        }
    }
    EXPECT_GT(files, 10);
    // The check above finds gaps and swaps; this one finds lines missing at a thread's end.
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(nextLine[t], kLines);
    }
}

}  // namespace
