/*
 * Starts real programs through SystemProcessLauncher and checks what reaches them and how their
 * end is reported. Most tests run the helper at HM_PROCESS_HELPER, whose "report" command writes
 * its folder, a variable, a descriptor's state and its arguments to a file, then exits with the
 * code it was given. RunToEnd waits for an attached program, while AwaitReport polls for the file,
 * which is the only sign of life from a detached one. Some tests change the environment, the
 * working folder or descriptor numbers of the whole test process and put them back afterwards.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "platform/process/PosixProcessLauncher.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::string>;

const std::string kHelper = HM_PROCESS_HELPER;

// Fields are split at NUL because arguments may contain spaces and newlines but never a NUL. Empty
// fields are kept: "a\0\0b" gives "a", "" and "b", and an empty text gives one empty field.
Fields Split(const std::string& text) {
    Fields fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\0', start);
        // For the last field end is npos, and substr cuts the oversized length down to what is
        // left.
        fields.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return fields;
        }
        start = end + 1;
    }
}

// The helper's report: cwd, HM_HELPER_VALUE, fd state, arguments.
Fields AwaitReport(const fs::path& path) {
    for (int i = 0; i < 500; ++i) {
        // The file is read as soon as it exists, so the helper's report has to be complete when it
        // appears under this name.
        if (fs::exists(path)) {
            return Split(testsupport::ReadFile(path));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An empty list after about five seconds (500 tries, 10 ms apart); callers check the size
    // before indexing, or use at(), which throws.
    return {};
}

// Sets an environment variable for the length of a scope, then restores the old value or removes
// the variable if there was none. It changes the whole process, so it must not overlap with
// threads that read the environment.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() { hadOld_ ? ::setenv(name_, old_.c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* name_;
    std::string old_;
    // Tells a variable that was set to an empty value from one that wasn't set at all.
    bool hadOld_ = false;
};

// The program's exit code, or -1 when it couldn't be started or waited for. Exit codes lie between
// 0 and 255, so -1 can't be one of them.
int RunToEnd(SpawnRequest request) {
    SpawnResult result = SystemProcessLauncher().Spawn(request);
    if (!result || result.process->Wait(kInfinite) != WaitResult::Exited) {
        return -1;
    }
    return result.process->exitCode();
}

// A shell or a naive join and split would change each of these: it would expand, unquote or break
// them up, or drop the empty one.
const Fields kAwkwardArguments = {
    "two words", "quote \"inside\"", "'single'",  "$HOME", "a;b|c&&d", "*", "",
    "-x",        "back\\slash",      "new\nline",
};

TEST(ProcessTest, PassesArgumentsFolderAndEnvironmentUntouched) {
    testsupport::TempDir dir;
    fs::path work = dir / "work dir";
    fs::create_directories(work);
    fs::path report = dir / "report";
    // A descriptor without close-on-exec must still not reach the program.
    int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    // Gives the variable a value in this process first, so the test can tell a replaced entry from
    // a second one of the same name.
    ScopedVariable old("HM_HELPER_VALUE", "ours");

    SpawnRequest request{kHelper, {"report", report.string(), "0"}, work.string(), {}};
    request.arguments.insert(request.arguments.end(), kAwkwardArguments.begin(), kAwkwardArguments.end());
    // The helper learns from HM_HELPER_FD which descriptor number to look at for its third field.
    request.environment = {{"HM_HELPER_VALUE", "secret value"}, {"HM_HELPER_FD", std::to_string(leaky)}};
    EXPECT_EQ(RunToEnd(request), 0);
    ::close(leaky);

    Fields fields = AwaitReport(report);
    // Three fixed fields and the ten awkward arguments make 13.
    ASSERT_EQ(fields.size(), 3 + kAwkwardArguments.size());
    // The temporary folder may be reached through a symbolic link, while a process sees its
    // working folder with links resolved.
    EXPECT_EQ(fields[0], fs::canonical(work).string());
    EXPECT_EQ(fields[1], "secret value");  // replaced, not added behind ours
    EXPECT_EQ(fields[2], "closed");
    EXPECT_EQ(Fields(fields.begin() + 3, fields.end()), kAwkwardArguments);
}

// Our descriptor at kHandedFd while it lives, whatever held that number before.
class AtHandedNumber {
public:
    // savedFlags_ is declared before saved_ and so is set first, which the choice for saved_
    // relies on. Whatever held the number is copied to a higher one, then dup2 puts fd in its
    // place. dup2 leaves close-on-exec off, so the flag is set again afterwards.
    explicit AtHandedNumber(int fd)
        : savedFlags_(::fcntl(kHandedFd, F_GETFD)),
          saved_(savedFlags_ == -1 ? -1 : ::fcntl(kHandedFd, F_DUPFD_CLOEXEC, kHandedFd + 1)) {
        ::dup2(fd, kHandedFd);
        ::fcntl(kHandedFd, F_SETFD, FD_CLOEXEC);
    }
    // Putting the saved descriptor back also closes ours at that number. Its flags are restored
    // separately because dup2 doesn't carry them over; if the number was free before, closing ours
    // is enough.
    ~AtHandedNumber() {
        if (saved_ >= 0) {
            ::dup2(saved_, kHandedFd);
            ::fcntl(kHandedFd, F_SETFD, savedFlags_);
            ::close(saved_);
        } else {
            ::close(kHandedFd);
        }
    }
    // A copy would restore or close the same number twice.
    AtHandedNumber(const AtHandedNumber&) = delete;
    AtHandedNumber& operator=(const AtHandedNumber&) = delete;

private:
    // Both fields are -1 when nothing was open at kHandedFd.
    int savedFlags_;
    int saved_;
};

// A handed descriptor reaches the program as kHandedFd, from any number of
// ours (kHandedFd itself included); no other descriptor of ours does.
TEST(ProcessTest, AHandedDescriptorAloneReachesTheProgram) {
    testsupport::TempDir dir;
    const int opened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(opened, 0);
    // Well away from kHandedFd, which may have been free.
    const int handed = ::fcntl(opened, F_DUPFD_CLOEXEC, kHandedFd + 10);
    // Without close-on-exec, and still kept from the program.
    const int leaky = ::fcntl(opened, F_DUPFD, kHandedFd + 10);
    ::close(opened);
    ASSERT_GT(handed, kHandedFd);
    ASSERT_GT(leaky, kHandedFd);
    for (const bool atItsNumber : {false, true}) {
        SCOPED_TRACE(atItsNumber ? "from kHandedFd" : "from another number");
        // Stays empty in the first round. In the second it occupies kHandedFd until the round
        // ends, then frees the number again.
        std::optional<AtHandedNumber> moved;
        if (atItsNumber) {
            moved.emplace(handed);
        }
        // Two programs per round: one looks at kHandedFd, which must be open, the other at the
        // leaky number, which must not be.
        for (const int asked : {kHandedFd, leaky}) {
            // Each run needs its own file, as AwaitReport would otherwise accept the report of an
            // earlier run.
            const fs::path report = dir / ("report" + std::to_string(atItsNumber) + std::to_string(asked));
            SpawnRequest request{kHelper, {"report", report.string(), "0"}, {}, {}};
            request.environment = {{"HM_HELPER_FD", std::to_string(asked)}};
            // When the number already matches there is nothing to move, yet the descriptor carries
            // close-on-exec and must still be open in the program.
            request.handedFd = atItsNumber ? kHandedFd : handed;
            EXPECT_EQ(RunToEnd(request), 0);
            const Fields fields = AwaitReport(report);
            ASSERT_EQ(fields.size(), 3u);
            EXPECT_EQ(fields[2], asked == kHandedFd ? "open" : "closed") << "descriptor " << asked;
        }
    }
    SpawnRequest detached{kHelper, {"sleep", "0"}, {}, {}};
    detached.mode = SpawnMode::Detached;
    detached.handedFd = handed;
    // Handing a descriptor to a detached program isn't supported and is refused before anything
    // runs.
    EXPECT_EQ(SystemProcessLauncher().Spawn(detached).error, std::errc::invalid_argument);
    ::close(leaky);
    ::close(handed);
}

TEST(ProcessTest, ReportsExitCodes) {
    testsupport::TempDir dir;
    struct Case {
        const char* code;
        std::int32_t expected;
    };
    // Only the low 8 bits of an exit status reach the parent, so -1 arrives as 255.
    for (Case c : {Case{"0", 0}, Case{"3", 3}, Case{"255", 255}, Case{"-1", 255}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RunToEnd({kHelper, {"report", (dir / "r").string(), c.code}, {}, {}}), c.expected);
    }
}

// The program's path is relative to the folder we start from, even when the request names another
// working folder. bin/helper exists only below the first; looked up after the change it would be
// elsewhere/bin/helper, which isn't there.
TEST(ProcessTest, RelativeProgramIsTakenFromOurFolderNotTheNewOne) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "elsewhere");
    fs::copy_file(kHelper, dir / "bin" / "helper");
    std::string previous = fs::current_path();
    ASSERT_EQ(::chdir(dir.str().c_str()), 0);
    // The code is kept and checked later, so the working folder is restored before a failed check
    // can matter.
    int code = RunToEnd({"bin/helper", {"report", (dir / "r").string(), "7"}, "elsewhere", {}});
    ASSERT_EQ(::chdir(previous.c_str()), 0);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(AwaitReport(dir / "r").at(0), fs::canonical(dir / "elsewhere").string());
}

TEST(ProcessTest, BareNamesAreLookedUpInPath) {
    testsupport::TempDir dir;
    // The search has to pass over a relative entry that doesn't have the program and go on to the
    // helper's folder.
    ScopedVariable path("PATH", "relative/bin:" + fs::path(kHelper).parent_path().string());
    std::string name = fs::path(kHelper).filename();
    EXPECT_EQ(RunToEnd({name, {"report", (dir / "r").string(), "5"}, {}, {}}), 5);
}

TEST(ProcessTest, WaitTimesOutAndKillEndsTheProgram) {
    SpawnResult result = SystemProcessLauncher().Spawn({kHelper, {"sleep", "60000"}, {}, {}});
    ASSERT_TRUE(result) << result.error.message();
    Process& process = *result.process;
    EXPECT_GT(process.id(), 0);
    // A limit of 0 only looks, and a running program counts as timed out.
    EXPECT_EQ(process.Wait(0), WaitResult::TimedOut);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(process.Wait(50), WaitResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_TRUE(process.IsRunning());

    EXPECT_TRUE(process.Kill());
    EXPECT_EQ(process.Wait(5000), WaitResult::Exited);
    EXPECT_EQ(process.signal(), SIGKILL);
    // A program ended by a signal gets 128 plus the signal's number, as shells report it: 128 + 9
    // = 137 for SIGKILL.
    EXPECT_EQ(process.exitCode(), 128 + SIGKILL);
    EXPECT_FALSE(process.IsRunning());
    // Once the end has been collected the id is no longer ours to signal, but waiting again still
    // answers at once from the stored result.
    EXPECT_FALSE(process.Kill());
    EXPECT_EQ(process.Wait(kInfinite), WaitResult::Exited);
}

TEST(ProcessTest, TimedWaitSeesAQuickEnd) {
    SpawnResult result = SystemProcessLauncher().Spawn({kHelper, {"sleep", "20"}, {}, {}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result.process->Wait(10000), WaitResult::Exited);
    EXPECT_EQ(result.process->exitCode(), 0);
    // Zero means the program ended by itself, not by a signal.
    EXPECT_EQ(result.process->signal(), 0);
}

// The launcher's wait for its update client: a byte on the wake pipe ends it
// while the program runs on; the program's end ends it whatever the pipe holds.
TEST(ProcessTest, WaitOrWakeEndsOnTheWakeOrTheProgramsEnd) {
    SpawnResult result = SystemProcessLauncher().Spawn({kHelper, {"sleep", "60000"}, {}, {}});
    ASSERT_TRUE(result) << result.error.message();
    Process& process = *result.process;
    int wake[2];
    ASSERT_EQ(::pipe2(wake, O_CLOEXEC), 0);
    // Nothing is in the pipe yet, so this one ends by its time limit.
    EXPECT_EQ(process.WaitOrWake(20, wake[0]), WaitResult::TimedOut);
    ASSERT_EQ(::write(wake[1], "q", 1), 1);
    // With no time limit only the byte can end this wait, and it is reported as TimedOut, the same
    // as a limit that ran out.
    EXPECT_EQ(process.WaitOrWake(kInfinite, wake[0]), WaitResult::TimedOut);
    EXPECT_TRUE(process.IsRunning());

    EXPECT_TRUE(process.SendSignal(SIGTERM));
    char byte = 0;
    // WaitOrWake leaves the byte in the pipe for its caller. Reading it here empties the pipe, so
    // the next wait can end only through the program's exit.
    ASSERT_EQ(::read(wake[0], &byte, 1), 1);
    EXPECT_EQ(process.WaitOrWake(kInfinite, wake[0]), WaitResult::Exited);
    EXPECT_EQ(process.signal(), SIGTERM);
    EXPECT_FALSE(process.SendSignal(SIGTERM)) << "a reaped program's id may be another's";
    ::close(wake[0]);
    ::close(wake[1]);
}

TEST(ProcessTest, RefusesWhatCannotBeStarted) {
    testsupport::TempDir dir;
    // Written without the execute permission, so the file is found but can't be run.
    testsupport::WriteFile(dir / "not-executable", "#!/bin/sh\n");
    struct Case {
        const char* name;
        SpawnRequest request;
        std::errc error;
    };
    // Each entry breaks one part of the request and names the error expected for it. The length 3
    // keeps the NUL inside "a\0b", which could not be passed on whole as a C string.
    const Case cases[] = {
        {"missing program", {(dir / "absent").string(), {}, {}, {}}, std::errc::no_such_file_or_directory},
        {"unknown bare name",
         {"hm-no-such-program-anywhere", {}, {}, {}},
         std::errc::no_such_file_or_directory},
        {"not executable", {(dir / "not-executable").string(), {}, {}, {}}, std::errc::permission_denied},
        {"missing folder",
         {kHelper, {}, (dir / "absent").string(), {}},
         std::errc::no_such_file_or_directory},
        {"empty program", {"", {}, {}, {}}, std::errc::invalid_argument},
        {"nul in argument", {kHelper, {std::string("a\0b", 3)}, {}, {}}, std::errc::invalid_argument},
        {"bad variable name", {kHelper, {}, {}, {{"A=B", "c"}}}, std::errc::invalid_argument},
        {"empty variable name", {kHelper, {}, {}, {{"", "c"}}}, std::errc::invalid_argument},
    };
    // A detached start must report the same errors, although it never hands back a process to ask.
    for (SpawnMode mode : {SpawnMode::Attached, SpawnMode::Detached}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mode == SpawnMode::Detached ? " (detached)" : ""));
            SpawnRequest request = c.request;
            request.mode = mode;
            SpawnResult result = SystemProcessLauncher().Spawn(request);
            EXPECT_EQ(result.error, c.error) << result.error.message();
            // No process object may come with an error, so callers can rely on the one to rule out
            // the other.
            EXPECT_EQ(result.process, nullptr);
        }
    }
}

TEST(ProcessTest, DetachedProgramRunsOnItsOwn) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "work");
    fs::path report = dir / "detached";
    SpawnRequest request{kHelper, {"report", report.string(), "0", "two words"}, (dir / "work").string(), {}};
    request.environment = {{"HM_HELPER_VALUE", "detached value"}};
    request.mode = SpawnMode::Detached;
    SpawnResult result = SystemProcessLauncher().Spawn(request);
    ASSERT_TRUE(result) << result.error.message();
    // A result can be a success and still hold no process: its truth says whether the start
    // worked, not whether there is something to wait for.
    EXPECT_EQ(result.process, nullptr);

    // With no process to wait on, the report file is the only way to learn that the program ran.
    Fields fields = AwaitReport(report);
    ASSERT_EQ(fields.size(), 4U);
    EXPECT_EQ(fields[0], fs::canonical(dir / "work").string());
    EXPECT_EQ(fields[1], "detached value");
    EXPECT_EQ(fields[3], "two words");
}

}  // namespace
}  // namespace platform
