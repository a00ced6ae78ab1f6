/*
 * Checks where per-user folders are placed and that private ones really belong to the user alone.
 * Environment variables are changed through a guard that puts them back, since they are shared by
 * the whole process. The private-folder tests set up links, files and foreign or open folders,
 * then look at both the answer and the permissions left behind.
 */
#include "platform/base/UserFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Uses lstat so that a link is reported as itself and not as its target. The mask keeps the
// permission bits together with set-id and sticky bits and drops the file type.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// The umask can only be read by setting it, so a temporary value goes in and the old one is put
// back at once.
mode_t CurrentUmask() {
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Sets or clears an environment variable for one test.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied, because the pointer from getenv may no longer hold after
            // the variable is changed.
            old_ = old;
            hadOld_ = true;
        }
        // A null value removes the variable instead of setting it to empty text.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores a variable that was set and removes one that was not; without the flag, an unset
    // variable would come back as an empty one. The name is kept as a pointer, so it must outlive
    // the object.
    ~ScopedVariable() { hadOld_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

TEST(UserFoldersTest, XdgFoldersWithTheirFallbacks) {
    ScopedVariable config("XDG_CONFIG_HOME", "/cfg/home");
    ScopedVariable data("XDG_DATA_HOME", nullptr);
    ScopedVariable home("HOME", "/home/player");
    EXPECT_EQ(UserFolders::ConfigHome(), "/cfg/home");
    EXPECT_EQ(UserFolders::DataHome(), "/home/player/.local/share");
    {
        // Relative values are not usable, as the base-directory rules say.
        ScopedVariable relative("XDG_CONFIG_HOME", "relative/cfg");
        EXPECT_EQ(UserFolders::ConfigHome(), "/home/player/.config");
        // Guards end in reverse order, so leaving the block brings back the outer HOME and
        // XDG_CONFIG_HOME.
        ScopedVariable noHome("HOME", nullptr);
        EXPECT_EQ(UserFolders::ConfigHome(), "");
    }
}

TEST(UserFoldersTest, RuntimeFolderIsPrivate) {
    UserFolders::Folder folder = UserFolders::RuntimeFolder();
    ASSERT_TRUE(folder) << folder.error.message();
    // The variable is read directly here, so the test run needs XDG_RUNTIME_DIR to be set.
    EXPECT_EQ(folder.path, std::string(std::getenv("XDG_RUNTIME_DIR")) + "/hollowmere");
    EXPECT_EQ(ModeOf(folder.path), 0700U);
    EXPECT_TRUE(UserFolders::RuntimeFolder());  // a second call accepts it
}

TEST(UserFoldersTest, WithoutRuntimeFolderFallsBackToTmp) {
    std::string expected = "/tmp/hollowmere-" + std::to_string(::geteuid());
    // Noted before the call, so that clean-up removes the folder only if this test made it.
    bool existed = fs::exists(expected);
    ScopedVariable unset("XDG_RUNTIME_DIR", nullptr);
    UserFolders::Folder folder = UserFolders::RuntimeFolder();
    ASSERT_TRUE(folder) << folder.error.message();
    EXPECT_EQ(folder.path, expected);
    EXPECT_EQ(ModeOf(folder.path), 0700U);
    if (!existed) {
        fs::remove(expected);
    }
}

TEST(UserFoldersTest, PrivateFolderRefusesWhatIsNotOurs) {
    testsupport::TempDir dir;
    // A link planted where the folder should be is refused, not followed.
    fs::create_directories(dir / "target");
    fs::create_directory_symlink(dir / "target", dir / "linked");
    EXPECT_FALSE(UserFolders::PrivateFolder(dir.str(), "linked"));
    // The target keeps the mode it was created with, for example 0755 under umask 022; a change
    // made through the link would show here.
    EXPECT_EQ(ModeOf((dir / "target").string()), 0777U & ~CurrentUmask());

    testsupport::WriteFile(dir / "file", "x");
    EXPECT_FALSE(UserFolders::PrivateFolder(dir.str(), "file"));

    // Our own folder with loose permissions is narrowed.
    fs::create_directories(dir / "loose");
    ::chmod((dir / "loose").c_str(), 0777);
    ASSERT_TRUE(UserFolders::PrivateFolder(dir.str(), "loose"));
    EXPECT_EQ(ModeOf((dir / "loose").string()), 0700U);
}

TEST(UserFoldersTest, PrivateFolderRefusesAnotherUsersFolder) {
    // Giving a folder to another user takes root rights, so other users skip the test.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to make a folder owned by someone else";
    }
    testsupport::TempDir dir;
    fs::create_directories(dir / "planted");
    ::chmod((dir / "planted").c_str(), 0777);
    ASSERT_EQ(::chown((dir / "planted").c_str(), 65534, 65534), 0);
    EXPECT_EQ(UserFolders::PrivateFolder(dir.str(), "planted").error, std::errc::permission_denied);
    // A refused folder is left as it was; its permissions are not narrowed.
    EXPECT_EQ(ModeOf((dir / "planted").string()), 0777U);
}

TEST(UserFoldersTest, ConfigFolderIsCreatedUnderConfigHome) {
    testsupport::TempDir dir;
    // Neither "fresh" nor "config" exists yet, so the missing parents have to be created as well.
    std::string home = (dir / "fresh" / "config").string();
    ScopedVariable config("XDG_CONFIG_HOME", home.c_str());
    UserFolders::Folder folder = UserFolders::ConfigFolder();
    ASSERT_TRUE(folder) << folder.error.message();
    EXPECT_EQ(folder.path, home + "/hollowmere");
    EXPECT_TRUE(fs::is_directory(folder.path));
}

}  // namespace
}  // namespace platform
