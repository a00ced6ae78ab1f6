/*
 * Tests AtomicFileWriter on real files in a temporary folder, both through the one-call Replace
 * and through a writer that is filled and then committed. Replace and Commit return something that
 * is true on failure, so ASSERT_FALSE on them means success, while ok and Write are true on
 * success. Several tests check the target's content and then use Others to look for temporary
 * files left beside it. The last test fills a folder with look-alike names and checks which of
 * them RemoveLeftovers takes.
 */
#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // Drops the file type, which shares this field, and keeps the permission bits with set-uid,
    // set-gid and sticky.
    return info.st_mode & 07777;
}

TEST(AtomicFileTest, ReplacesContentAndLeavesNoTemporary) {
    testsupport::TempDir dir;
    fs::path target = dir / "state.dat";
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "first"));
    EXPECT_EQ(testsupport::ReadFile(target), "first");
    EXPECT_EQ(ModeOf(target), AtomicFileWriter::kDefaultMode);

    // The length is given because the literal holds a zero byte: without it only "sec" would
    // arrive instead of all 7 characters.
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
    // The mode passed in counts only for a new file: 0600 is asked for again, yet the 0640 set in
    // between must stay.
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "b", 0600));
    EXPECT_EQ(ModeOf(target), 0640U);
}

TEST(AtomicFileTest, WriterShowsNothingUntilCommitted) {
    testsupport::TempDir dir;
    fs::path target = dir / "list.txt";
    testsupport::WriteFile(target, "old");
    {
        // The inner scope ends the writer before the last checks, so they also cover what its
        // destructor does.
        AtomicFileWriter writer(target);
        ASSERT_TRUE(writer.ok());
        EXPECT_TRUE(writer.Write("new "));
        // Text and bytes go through different overloads and must join in order, "new " and then
        // "line".
        const std::uint8_t more[] = {'l', 'i', 'n', 'e'};
        EXPECT_TRUE(writer.Write(std::span<const std::uint8_t>(more)));
        EXPECT_EQ(testsupport::ReadFile(target), "old");
        ASSERT_FALSE(writer.Commit());
        // A committed writer takes nothing more, and "late" must not show up in the content
        // checked below.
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
        // True is the failure here: after Discard there is nothing left to commit.
        EXPECT_TRUE(writer.Commit());
    }
    EXPECT_EQ(testsupport::ReadFile(target), "precious");
    EXPECT_TRUE(Others(dir.path(), "keep.txt").empty());

    // The rename cannot put a file in place of a folder: the commit fails cleanly.
    fs::create_directories(dir / "taken" / "child");
    EXPECT_TRUE(AtomicFileWriter::Replace(dir / "taken", "x"));
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "child"));
    // Only the folder itself stands beside keep.txt, so the failed commit took its temporary away.
    EXPECT_EQ(Others(dir.path(), "keep.txt"), std::vector<std::string>{"taken"});

    // A folder that does not exist and an empty name must both come back as errors.
    EXPECT_TRUE(AtomicFileWriter::Replace(dir / "missing" / "file", "x"));
    EXPECT_TRUE(AtomicFileWriter::Replace("", "x"));
}

TEST(AtomicFileTest, LongNamesStillGetATemporaryFile) {
    testsupport::TempDir dir;
    // Common Linux file systems allow 255 bytes in a name. A dot, these 250 letters, another dot
    // and six more characters would make 258, so the temporary cannot carry the whole target name.
    fs::path target = dir / std::string(250, 'L');
    ASSERT_FALSE(AtomicFileWriter::Replace(target, "long"));
    EXPECT_EQ(testsupport::ReadFile(target), "long");
}

// A killed writer leaves its temporary; a later start removes exactly those
// of its own targets that nobody holds.
TEST(AtomicFileTest, LeftoversOfKilledWritersGoAndEverythingElseStays) {
    testsupport::TempDir dir;
    // Tells which targets belong to this program. .notes.abcdef has the right shape, but its
    // target is not listed here, so it must stay.
    const auto ours = [](std::string_view target) { return target == "client.MAL" || target == "a.dds"; };
    // A leftover is named by a dot, its target, a dot and six letters or digits. Only the first
    // two fit in this folder: .abc is too short, td6aF! holds a wrong character and zZ9yY8 lies
    // one level down.
    for (const char* name :
         {".client.MAL.td6aFE", ".a.dds.Q1w2E3", "sub/.client.MAL.zZ9yY8", "client.MAL", ".client.MAL.abc",
          ".client.MAL.td6aF!", ".notes.abcdef", ".client.MAL", "held"}) {
        testsupport::WriteFile(dir / name, "x");
    }
    // folder and link01 are six characters long as well, so these two names fit and only the kind
    // of entry can spare them.
    fs::create_directory(dir / ".client.MAL.folder");
    fs::create_symlink(dir / "client.MAL", dir / ".client.MAL.link01");
    // Another program's write in progress: its temporary is locked.
    testsupport::WriteFile(dir / ".client.MAL.inUse1", "partial");
    const int holder = ::open((dir / ".client.MAL.inUse1").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file, not to the process, so a second open of the same file
    // cannot get it even from within this test.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    // And one of this program's own.
    AtomicFileWriter writing((dir / "a.dds").string());
    ASSERT_TRUE(writing.Write(std::string_view("new")));

    EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(dir.str(), ours), 2);
    for (const char* gone : {".client.MAL.td6aFE", ".a.dds.Q1w2E3"}) {
        EXPECT_FALSE(fs::exists(dir / gone)) << gone;
    }
    for (const char* kept :
         {"sub/.client.MAL.zZ9yY8", "client.MAL", ".client.MAL.abc", ".client.MAL.td6aF!", ".notes.abcdef",
          ".client.MAL", "held", ".client.MAL.folder", ".client.MAL.link01", ".client.MAL.inUse1"}) {
        // symlink_status looks at the link itself, where a plain exists would follow it to
        // client.MAL.
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir / kept))) << kept;
    }
    EXPECT_EQ(testsupport::ReadFile(dir / "client.MAL"), "x") << "a link's target is not touched";
    // Commit needs its temporary, so this would fail if the clean-up had removed the one of the
    // open writer.
    EXPECT_FALSE(writing.Commit());
    EXPECT_EQ(testsupport::ReadFile(dir / "a.dds"), "new");

    ::close(holder);
    EXPECT_EQ(AtomicFileWriter::RemoveLeftovers(dir.str(), ours, AtomicFileWriter::Depth::Tree), 2)
        << "the released one and the one below";
    EXPECT_FALSE(fs::exists(dir / ".client.MAL.inUse1"));
    EXPECT_FALSE(fs::exists(dir / "sub/.client.MAL.zZ9yY8"));
    // A missing folder counts as nothing removed.
    EXPECT_EQ(AtomicFileWriter::RemoveLeftovers((dir / "missing").string(), ours), 0);
}

}  // namespace
}  // namespace platform
