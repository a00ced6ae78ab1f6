/*
 * Checks InstanceLock, a named lock kept as a file under XDG_RUNTIME_DIR, inside one process and
 * between several. A test takes a name with Create, looks at it with IsHeld, then releases, moves
 * or adopts the lock and looks again. The helper program at HM_PROCESS_HELPER plays the other
 * process: "hold" keeps a lock until told to stop, and "try" reports through its exit code.
 * XDG_RUNTIME_DIR must be set before the tests run, since its value is used without a check.
 */
#include "platform/process/InstanceLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/process/PosixProcessLauncher.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Repeats the path InstanceLock uses, so "handed" gives $XDG_RUNTIME_DIR/hollowmere/handed.lock. A
// change to the folder or suffix there has to be made here too.
std::string RuntimeLockPath(const std::string& name) {
    return std::string(std::getenv("XDG_RUNTIME_DIR")) + "/hollowmere/" + name + ".lock";
}

// The file's content once it has some, or "" after five seconds.
std::string AwaitFile(const fs::path& path) {
    // Waits for content and not mere existence, because a file can be seen after it is created and
    // before anything is written to it.
    for (int i = 0; i < 500; ++i) {
        std::string text = testsupport::ReadFile(path);
        if (!text.empty()) {
            return text;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Exit code of "helper try <name>": 0 took it, 1 held elsewhere, 2 failed.
int TryInOtherProcess(const std::string& name) {
    SpawnResult tried = SystemProcessLauncher().Spawn({HM_PROCESS_HELPER, {"try", name}, {}, {}});
    if (!tried || tried.process->Wait(kInfinite) != WaitResult::Exited) {
        // Outside the helper's own codes 0 to 2, so a helper that never ran isn't mistaken for an
        // answer.
        return -1;
    }
    return tried.process->exitCode();
}

TEST(InstanceLockTest, SecondCreateFindsItHeldUntilReleased) {
    InstanceLock first = InstanceLock::Create("LAUNCHER_RUNNING_MUTEX");
    ASSERT_EQ(first.status(), InstanceLock::Status::Created) << first.error().message();
    EXPECT_EQ(first.lastError(), 0U);

    InstanceLock second = InstanceLock::Create("LAUNCHER_RUNNING_MUTEX");
    EXPECT_EQ(second.status(), InstanceLock::Status::AlreadyExists);
    // Callers can tell "already running" from a real failure by this code alone.
    EXPECT_EQ(second.lastError(), InstanceLock::kErrorAlreadyExists);
    EXPECT_FALSE(second.held());
    second.Release();  // releasing what we never held frees nothing
    EXPECT_EQ(InstanceLock::IsHeld("LAUNCHER_RUNNING_MUTEX"), InstanceLock::Holder::Someone);

    first.Release();
    EXPECT_EQ(first.status(), InstanceLock::Status::Released);
    EXPECT_EQ(InstanceLock::Create("LAUNCHER_RUNNING_MUTEX").status(), InstanceLock::Status::Created);
}

TEST(InstanceLockTest, IsHeldOnlyLooks) {
    EXPECT_EQ(InstanceLock::IsHeld("never_taken"), InstanceLock::Holder::Nobody);
    // Looking at a name nobody has used must not leave a lock file behind.
    EXPECT_FALSE(fs::exists(RuntimeLockPath("never_taken")));

    InstanceLock lock = InstanceLock::Create("MirelClientLunetra");
    ASSERT_TRUE(lock.held());
    EXPECT_EQ(InstanceLock::IsHeld("MirelClientLunetra"), InstanceLock::Holder::Someone);
    lock.Release();
    EXPECT_EQ(InstanceLock::IsHeld("MirelClientLunetra"), InstanceLock::Holder::Nobody);
    // Looking did not leave it taken.
    EXPECT_TRUE(InstanceLock::Create("MirelClientLunetra").held());
}

TEST(InstanceLockTest, MovesCarryTheLock) {
    InstanceLock moved;
    {
        InstanceLock original = InstanceLock::Create("moving");
        ASSERT_TRUE(original.held());
        // Moving into an empty lock hands over the held one; the inner scope then ends the
        // moved-from object while the lock has to stay taken.
        moved = std::move(original);
    }  // the moved-from object's end frees nothing
    EXPECT_TRUE(moved.held());
    EXPECT_EQ(InstanceLock::IsHeld("moving"), InstanceLock::Holder::Someone);

    moved = InstanceLock::Create("other");  // assigning over a held lock frees it
    EXPECT_EQ(InstanceLock::IsHeld("moving"), InstanceLock::Holder::Nobody);
    EXPECT_EQ(InstanceLock::IsHeld("other"), InstanceLock::Holder::Someone);
}

TEST(InstanceLockTest, LockFileIsPrivate) {
    InstanceLock lock = InstanceLock::Create("mirel_running");
    ASSERT_TRUE(lock.held());
    struct stat info {};
    ASSERT_EQ(::stat(RuntimeLockPath("mirel_running").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions alone.
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    ASSERT_EQ(::stat(fs::path(RuntimeLockPath("mirel_running")).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST(InstanceLockTest, RefusesNamesThatAreNotPlain) {
    // The name becomes part of a file path, so separators and dot names are refused. The length 8
    // keeps the NUL inside "nul\0name". With ".lock" added, 251 characters make 256, one more than
    // the 255 bytes Linux file systems commonly allow for a file name.
    const std::string names[] = {"",
                                 ".",
                                 "..",
                                 "../escape",
                                 "sub/name",
                                 "Global\\mirel_running",
                                 std::string("nul\0name", 8),
                                 std::string(251, 'n')};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        InstanceLock lock = InstanceLock::Create(name);
        EXPECT_EQ(lock.status(), InstanceLock::Status::Failed);
        EXPECT_EQ(lock.error(), std::errc::invalid_argument);
        // For a failure lastError carries the errno value, here the same EINVAL that error()
        // reports.
        EXPECT_EQ(lock.lastError(), static_cast<std::uint32_t>(EINVAL));
        // A name that can't be looked up gives Unknown, not Nobody, so a caller doesn't take it
        // for a free lock.
        EXPECT_EQ(InstanceLock::IsHeld(name), InstanceLock::Holder::Unknown);
    }
}

TEST(InstanceLockTest, FailsWhenTheRuntimeFolderIsUnusable) {
    testsupport::TempDir dir;
    // A plain file in the folder's place makes it impossible to create or open a lock file below
    // it.
    testsupport::WriteFile(dir / "hollowmere", "a file where the folder belongs");
    // Copied into a string, since the pointer from getenv need not stay valid once setenv changes
    // the variable.
    std::string saved = std::getenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_RUNTIME_DIR", dir.str().c_str(), 1);
    InstanceLock lock = InstanceLock::Create("mirel_running");
    EXPECT_EQ(InstanceLock::IsHeld("mirel_running"), InstanceLock::Holder::Unknown);
    ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    // Checked only after the variable is back, so the rest of the process sees the real runtime
    // folder again.
    EXPECT_EQ(lock.status(), InstanceLock::Status::Failed);
    EXPECT_NE(lock.lastError(), 0U);
    // A broken folder must not look like another running instance.
    EXPECT_NE(lock.lastError(), InstanceLock::kErrorAlreadyExists);
}

// A descriptor handed on is taken only when it is this lock's own file: the
// holder's open file (the lock is then shared, and outlives the holder's
// release), or the file opened anew while nobody holds it.
TEST(InstanceLockTest, AdoptTakesOnlyTheLockFileItself) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "other", "not a lock");
    InstanceLock holder = InstanceLock::Create("handed");
    ASSERT_TRUE(holder.held());
    InstanceLock another = InstanceLock::Create("another");
    ASSERT_TRUE(another.held());
    // Gives a descriptor number that was valid a moment ago and now refers to nothing.
    const auto closed = [] {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::close(fd);
        return fd;
    };
    // Each row holds a function, not a descriptor, so the descriptor is made only when its row
    // runs. Made up front, the closed number could be reused by a later open, and a copy of the
    // holder's descriptor would not follow the holder when it is created again. dup shares the
    // holder's open file, while open on the same path makes a separate one; that is what tells the
    // first two rows apart.
    const struct {
        const char* name;
        std::function<int()> handed;
        InstanceLock::Status status;
    } cases[] = {
        {"the holder's open file", [&] { return ::dup(holder.fd()); }, InstanceLock::Status::Created},
        {"the lock file opened anew", [] { return ::open(RuntimeLockPath("handed").c_str(), O_RDONLY); },
         InstanceLock::Status::AlreadyExists},
        {"another lock's file", [&] { return ::dup(another.fd()); }, InstanceLock::Status::Failed},
        {"another file", [&] { return ::open((dir / "other").c_str(), O_RDONLY); },
         InstanceLock::Status::Failed},
        {"a closed descriptor", closed, InstanceLock::Status::Failed},
        {"no descriptor", [] { return -1; }, InstanceLock::Status::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = c.handed();
        // Noted before Adopt, so that the last branch can tell a descriptor Adopt closed from one
        // that was never open.
        const bool open = ::fcntl(fd, F_GETFD) != -1;
        InstanceLock adopted = InstanceLock::Adopt("handed", fd);
        EXPECT_EQ(adopted.status(), c.status);
        if (adopted.held()) {
            EXPECT_EQ(adopted.fd(), fd);
            // dup clears close-on-exec on the copy, so the flag can only be there because Adopt
            // set it.
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "a program we start would inherit it";
            // The holder lets go first: the lock must live on through the adopted descriptor and
            // end only with that one's release.
            holder.Release();
            EXPECT_EQ(InstanceLock::IsHeld("handed"), InstanceLock::Holder::Someone);
            adopted.Release();
            EXPECT_EQ(InstanceLock::IsHeld("handed"), InstanceLock::Holder::Nobody);
            // Taken again because the rows that follow expect the lock to be held; the file opened
            // anew would otherwise be adopted.
            holder = InstanceLock::Create("handed");
            ASSERT_TRUE(holder.held());
        } else if (open) {
            // A refused descriptor still belongs to the caller, which is why the test closes it
            // itself.
            EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "a descriptor not taken was closed";
            ::close(fd);
        }
    }
    holder.Release();
    // The same kind of descriptor that gave AlreadyExists in the table is accepted now that nobody
    // holds the lock.
    const int anew = ::open(RuntimeLockPath("handed").c_str(), O_RDONLY);
    EXPECT_TRUE(InstanceLock::Adopt("handed", anew).held()) << "the free lock through its own file";
}

// How the holding process ends: by itself once the stop file appears, or by SIGKILL, which leaves
// it no chance to clean up.
enum class Ending { Exits, Killed };

class InstanceLockTwoProcessTest : public ::testing::TestWithParam<Ending> {};

// Runs once for each Ending. The lock must come free in both cases, so it can't depend on the
// holder releasing it in an orderly way.
TEST_P(InstanceLockTwoProcessTest, OtherProcessHoldsItUntilItEnds) {
    testsupport::TempDir dir;
    fs::path ready = dir / "ready";
    fs::path stop = dir / "stop";
    SpawnResult holder = SystemProcessLauncher().Spawn(
        {HM_PROCESS_HELPER, {"hold", "mirel_running", ready.string(), stop.string()}, {}, {}});
    ASSERT_TRUE(holder) << holder.error.message();
    // The helper writes this once it has the lock; a Create before that could win the race and
    // turn the test round.
    ASSERT_EQ(AwaitFile(ready), "created");

    InstanceLock here = InstanceLock::Create("mirel_running");
    EXPECT_EQ(here.status(), InstanceLock::Status::AlreadyExists);
    EXPECT_EQ(here.lastError(), InstanceLock::kErrorAlreadyExists);
    EXPECT_EQ(InstanceLock::IsHeld("mirel_running"), InstanceLock::Holder::Someone);
    EXPECT_EQ(TryInOtherProcess("mirel_running"), 1);

    if (GetParam() == Ending::Exits) {
        testsupport::WriteFile(stop, "stop");
        // Waiting for the end comes before looking at the lock, since the holder may keep it up to
        // its last moment.
        ASSERT_EQ(holder.process->Wait(kInfinite), WaitResult::Exited);
        EXPECT_EQ(holder.process->exitCode(), 0);
    } else {
        ASSERT_TRUE(holder.process->Kill());
        ASSERT_EQ(holder.process->Wait(kInfinite), WaitResult::Exited);
        EXPECT_EQ(holder.process->signal(), SIGKILL);
    }

    EXPECT_EQ(InstanceLock::IsHeld("mirel_running"), InstanceLock::Holder::Nobody);
    // Create runs while "here" still carries its earlier AlreadyExists result, so a refused lock
    // object can be reused for a new attempt.
    here = InstanceLock::Create("mirel_running");
    EXPECT_TRUE(here.held());
    // And now the other way round.
    EXPECT_EQ(TryInOtherProcess("mirel_running"), 1);
    here.Release();
    EXPECT_EQ(TryInOtherProcess("mirel_running"), 0);
}

// The names replace the default index, so a failure is listed as .../Killed and not .../1.
INSTANTIATE_TEST_SUITE_P(Endings, InstanceLockTwoProcessTest,
                         ::testing::Values(Ending::Exits, Ending::Killed),
                         [](const auto& info) { return info.param == Ending::Exits ? "Exits" : "Killed"; });

}  // namespace
}  // namespace platform
