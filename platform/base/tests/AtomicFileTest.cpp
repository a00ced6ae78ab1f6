#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Names in the folder other than the target: leftovers of temporary files.
std::vector<std::string> Others(const fs::path& folder, const std::string& target) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != target) {
            names.push_back(entry.path().filename());
        }
    }
    return names;
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(AtomicFileTest, ReplacesContentAndLeavesNoTemporary) {
    testsupport::TempDir dir;
    fs::path target = dir / "state.dat";
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "first"));
    EXPECT_EQ(testsupport::ReadFile(target), "first");
    EXPECT_EQ(ModeOf(target), AtomicFileWriter::kDefaultMode);

    ASSERT_FALSE(AtomicFileWriter::Replace(target, std::string("sec\0ond", 7)));
    EXPECT_EQ(testsupport::ReadFile(target), std::string("sec\0ond", 7));
    EXPECT_TRUE(Others(dir.path(), "state.dat").empty());
}

TEST(AtomicFileTest, KeepsThePermissionsOfTheFileItReplaces) {
    testsupport::TempDir dir;
    fs::path target = dir / "secret.cfg";
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "a", 0600));
    EXPECT_EQ(ModeOf(target), 0600U);
    ::chmod(target.c_str(), 0640);
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "b", 0600));
    EXPECT_EQ(ModeOf(target), 0640U);
}

TEST(AtomicFileTest, WriterShowsNothingUntilCommitted) {
    testsupport::TempDir dir;
    fs::path target = dir / "list.txt";
    testsupport::WriteFile(target, "old");
    {
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.ok());
        EXPECT_TRUE(writer.Write("new "));
        const std::uint8_t more[] = {'l', 'i', 'n', 'e'};
        EXPECT_TRUE(writer.Write(std::span<const std::uint8_t>(more)));
        EXPECT_EQ(testsupport::ReadFile(target), "old");
        ASSERT_FALSE(writer.Commit());
        EXPECT_FALSE(writer.Write("late"));
    }
    EXPECT_EQ(testsupport::ReadFile(target), "new line");
    EXPECT_TRUE(Others(dir.path(), "list.txt").empty());
}

TEST(AtomicFileTest, AbandonedOrFailedWritesLeaveTheOldFile) {
    testsupport::TempDir dir;
    fs::path target = dir / "keep.txt";
    testsupport::WriteFile(target, "precious");
    {
        AtomicFileWriter writer(target);
        writer.Write("half a reco");
    }  // never committed
    {
        AtomicFileWriter writer(target);
        writer.Write("discarded");
        writer.Discard();
        EXPECT_TRUE(writer.Commit());
    }
    EXPECT_EQ(testsupport::ReadFile(target), "precious");
    EXPECT_TRUE(Others(dir.path(), "keep.txt").empty());

    // The rename cannot put a file in place of a folder: the commit fails cleanly.
    fs::create_directories(dir / "taken" / "child");
    EXPECT_TRUE(AtomicFileWriter::Replace(dir / "taken", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "child"));
    EXPECT_EQ(Others(dir.path(), "keep.txt"), std::vector<std::string>{"taken"});

    EXPECT_TRUE(AtomicFileWriter::Replace(dir / "missing" / "file", "x"));
    EXPECT_TRUE(AtomicFileWriter::Replace("", "x"));
}

TEST(AtomicFileTest, LongNamesStillGetATemporaryFile) {
    testsupport::TempDir dir;
    fs::path target = dir / std::string(250, 'L');
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "long"));
    EXPECT_EQ(testsupport::ReadFile(target), "long");
}

}  // namespace
}  // namespace platform
