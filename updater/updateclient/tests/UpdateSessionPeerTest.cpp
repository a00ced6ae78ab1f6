/*
 * Runs complete update sessions against a server peer on the loopback address and checks what they
 * leave behind: status file, log, dialog posts, the lines the server received and the installation
 * folder. A test fills `served_` and `install_`, adjusts configuration, options or file layer,
 * then calls Run(), which starts the peer, builds the session and drives it to its end before
 * returning. Trouble comes from the peer's configuration, a replaced FileLayer, or a fetch hook
 * that reaches the running session by `cancelHook_`. All of it must be in place before Run(),
 * which builds the peer and the session.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include "platform/base/PathResolver.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/PathResolver.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "tests/support/TempDir.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/SessionSink.h"
#include "updater/updateclient/StatusFile.h"
#include "updater/updateclient/UpdateLog.h"
#include "updater/updateclient/UpdateSession.h"

namespace {

using namespace std::chrono_literals;
using namespace updater;
using peers::UpdateFault;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Keeps the whole history of what a session posts, in order, so a test can look at the newest text
// or at the course of the progress bar. Readers return copies made under the lock, so no caller
// holds a reference into a container that a later post may change.
class RecordingSink : public SessionSink {
public:
    void PostDialogText(std::int32_t controlId, const std::string& text) override {
        std::lock_guard lock(mutex_);
        texts_[controlId].push_back(text);
    }
    void PostDialogProgress(std::int32_t position) override {
        std::lock_guard lock(mutex_);
        progress_.push_back(position);
    }
    void ShowDialog() override { shown_ = true; }

    std::vector<std::string> Texts(std::int32_t id) {
        std::lock_guard lock(mutex_);
        // An id that was never posted gets an empty list here, so asking for it is no error. The
        // insertion is also why this reader cannot be const.
        return texts_[id];
    }
    std::string Last(std::int32_t id) {
        // Texts() takes the lock, so Last() must not hold it already: std::mutex cannot be locked
        // twice by one thread.
        auto all = Texts(id);
        return all.empty() ? std::string() : all.back();
    }
    std::vector<std::int32_t> Progress() {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    bool shown() const { return shown_; }

private:
    std::mutex mutex_;
    std::map<std::int32_t, std::vector<std::string>> texts_;
    std::vector<std::int32_t> progress_;
    // Atomic instead of guarded by `mutex_`, which lets shown() stay const without a lock.
    std::atomic<bool> shown_{false};
};

// A file layer that refuses every operation with one error (a full disk, a
// folder that went read-only), so the ".inuse" fallback can fail too.
class RefusingFileLayer : public FileLayer {
public:
    // `error` must not be 0, since 0 is the success result and both calls would then report a
    // transfer that never took place.
    explicit RefusingFileLayer(std::uint32_t error) : error_(error) {}
    std::uint32_t MoveReplace(const std::string&, const std::string&) override { return error_; }
    std::uint32_t CopyReplace(const std::string&, const std::string&) override { return error_; }

private:
    std::uint32_t error_;
};

// Moves the first file in as the system does; before the next one a quit
// signal interrupts the session, and from then on every move fails with
// `error` (0: none fails).
class QuitDuringInstallationLayer : public FileLayer {
public:
    // Takes the pointer by reference because the session does not exist yet: Run() creates it
    // after the layer and fills the pointer in then. The pointer variable must therefore outlive
    // the layer.
    QuitDuringInstallationLayer(UpdateSession*& session, std::uint32_t error)
        : session_(session), error_(error) {}
    std::uint32_t MoveReplace(const std::string& source, const std::string& target) override {
        // The count covers calls, not files. The first call sees 0 and passes; with an error set,
        // the second file's move and its retry under the ".inuse" name both fail, which gives the
        // ".inuse" failure text.
        if (moved_++ > 0) {
            session_->Interrupt();
            if (error_ != 0) {
                return error_;
            }
        }
        return TheFileLayer().MoveReplace(source, target);
    }
    // These tests install by moving, so a session that turned to copying would show up as a
    // failure.
    std::uint32_t CopyReplace(const std::string&, const std::string&) override {
        return winerror::kGenFailure;
    }

private:
    UpdateSession*& session_;
    std::uint32_t error_;
    int moved_ = 0;
};

// Holds a lock on a file the way a running program marks its file busy.
class BusyMark {
public:
    explicit BusyMark(const std::filesystem::path& path) : fd_(::open(path.c_str(), O_RDONLY)) {
        EXPECT_GE(fd_, 0);
        // flock() locks belong to the open file, not to the process, so a session in this same
        // process that opens the path anew still meets the conflict.
        EXPECT_EQ(::flock(fd_, LOCK_SH), 0);
    }
    // Closing the only descriptor releases the lock, so the mark must stay alive for as long as
    // the file is to count as busy.
    ~BusyMark() { ::close(fd_); }

private:
    int fd_;
};

// Shared ground for the session tests: the folders, the settings a test may change, and the
// objects of the latest Run(), which stay available for checks afterwards.
class UpdateSessionPeer : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(install_);
        std::filesystem::create_directories(served_);
        std::filesystem::create_directories(temporaryRoot_);
        // Limits how long a test can wait for a reply that does not come.
        options_.receiveTimeout = 1500ms;
        // Placed below `work_` so that tests can check that a session leaves nothing behind in it.
        options_.temporaryRoot = temporaryRoot_.string();
    }

    // Serves and installs the same bytes at a path (the file is up to date).
    void Both(const std::string& path, const std::string& bytes) {
        WriteFile(served_ / path, bytes);
        WriteFile(install_ / path, bytes);
    }

    std::string CommandLine() const {
        // Host, folder, product, player and digest, each closed by '#'. The blank in the folder
        // name needs no quotes, as only '#' separates fields.
        return "127.0.0.1#" + install_.string() + "#Orvandel\\Hollowmere\\1.0#4242#" + kDigest + "#";
    }

    // Starts the peer, runs one session to its end and keeps the results.
    void Run(const std::string& commandLine = {}) {
        // Each call builds a new peer and session, so a test may call Run() repeatedly. The log
        // and status file use the same paths again, and afterwards only the latest results can be
        // read.
        config_.root = served_;
        peer_ = std::make_unique<peers::UpdateServerPeer>(config_);
        ASSERT_TRUE(peer_->Start());
        // The peer's port is known only after Start(). A test that sets `port_` sends the session
        // elsewhere while the peer still runs.
        options_.port = port_ ? *port_ : peer_->port();
        // Create() returns an error value, so false means success.
        ASSERT_FALSE(log_.Create((work_ / "kesk_update_client.log").string()));
        ASSERT_FALSE(statusFile_.Create((work_ / "kesk_update_client.status").string()));
        session_ = std::make_unique<UpdateSession>(sink_, log_, statusFile_, *fileLayer_, options_);
        // Must be set before the session runs, because the fetch hooks and the quitting file layer
        // use it while UpdateThreadProc is still busy.
        cancelHook_ = session_.get();
        // The result is 0 for failed sessions too; how the session went is told by the status file
        // and status().
        EXPECT_EQ(session_->UpdateThreadProc(commandLine.empty() ? CommandLine() : commandLine), 0);
        EXPECT_EQ(session_->phase(), UpdateSession::kEnded);
        log_.Close();
        peer_->Stop();
    }

    std::string Status() const { return ReadFile(work_ / "kesk_update_client.status"); }
    std::string LogText() const { return ReadFile(work_ / "kesk_update_client.log"); }
    std::vector<std::string> Fetched() const {
        std::vector<std::string> fetched;
        for (const auto& line : peer_->ReceivedLines()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The prefix has six characters: "fetch 1.bin" gives "1.bin".
            if (line.rfind("fetch ", 0) == 0) {
                fetched.push_back(line.substr(6));
            }
        }
        return fetched;
    }

    static constexpr const char* kDigest = "0123456789abcdef0123456789abcdef";

    // Declared first because the three paths below are built from it, and members are initialised
    // in order of declaration. It is also destroyed last, after the session and the files that use
    // the folder.
    testsupport::TempDir work_;
    std::filesystem::path install_ = work_ / "My Game";  // a blank in the folder, as players have
    std::filesystem::path served_ = work_ / "served";
    std::filesystem::path temporaryRoot_ = work_ / "tmp";
    peers::UpdateServerConfig config_;
    SessionOptions options_;
    RecordingSink sink_;
    UpdateLog log_;
    StatusFile statusFile_;
    // Owns a layer made by a failure case. The session itself uses `fileLayer_`, which may also
    // point to the system layer or to a test's local object. Standing before `session_`, this
    // layer is destroyed after it.
    std::unique_ptr<FileLayer> ownLayer_;
    FileLayer* fileLayer_ = &TheFileLayer();
    std::unique_ptr<peers::UpdateServerPeer> peer_;
    std::unique_ptr<UpdateSession> session_;
    // Not owning; null until the first Run().
    UpdateSession* cancelHook_ = nullptr;
    // Empty means the port the peer listens on.
    std::optional<std::uint16_t> port_;
};

TEST_F(UpdateSessionPeer, UpToDateInstallationFetchesNothingAndEndsWithStatus2) {
    Both("a.txt", "alpha");
    Both("Assets/b.bin", std::string(1000, 'b'));
    Both("empty", "");
    Run();
    EXPECT_EQ(Status(), "2\r\n");
    EXPECT_TRUE(Fetched().empty());
    EXPECT_EQ(peer_->ReceivedLines().size(), 3u);  // logon, dbase, leave
    EXPECT_EQ(sink_.Last(control::kFileCount), "3 of 3 files");
    // 5 bytes of "alpha", 1000 of b.bin and none of the empty file. With nothing to fetch, the
    // totals still cover the compared files.
    EXPECT_EQ(sink_.Last(control::kByteCount), "1005 of 1005 bytes (100%)");
    // The bar runs on a fixed scale with 1000 as its end; it does not show bytes, of which there
    // are 1005 here.
    EXPECT_EQ(sink_.Progress().back(), 1000);
    EXPECT_TRUE(sink_.shown());
}

TEST_F(UpdateSessionPeer, ChangedMissingAndNewFolderFilesAreFetchedAndInstalled) {
    Both("same.txt", "unchanged");
    // Both versions have eleven bytes, so the size alone would pass the file as current and only
    // the CRC reveals the change.
    WriteFile(served_ / "changed.txt", "new content");
    WriteFile(install_ / "changed.txt", "old content");   // same size, other bytes
    WriteFile(served_ / "Assets/Deep/new.bin", "fresh");  // folders missing in the installation
    WriteFile(served_ / "zero", "");                      // size 0: nothing to receive
    Run();
    EXPECT_EQ(Status(), "1\r\n");
    // An empty file that is missing must be fetched like the others, or it would never appear in
    // the installation.
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"Assets\\Deep\\new.bin", "changed.txt", "zero"}));
    EXPECT_EQ(ReadFile(install_ / "changed.txt"), "new content");
    EXPECT_EQ(ReadFile(install_ / "Assets/Deep/new.bin"), "fresh");
    EXPECT_TRUE(std::filesystem::exists(install_ / "zero"));
    EXPECT_EQ(std::filesystem::file_size(install_ / "zero"), 0u);
    // The totals now cover only what is downloaded: same.txt is left out, and 11 + 5 + 0 bytes
    // make 16.
    EXPECT_EQ(sink_.Last(control::kFileCount), "3 of 3 files");
    EXPECT_EQ(sink_.Last(control::kByteCount), "16 of 16 bytes (100%)");
    std::string log = LogText();
    EXPECT_THAT(log, HasSubstr("Downloaded Files: 3\r\n"));
    EXPECT_THAT(log, HasSubstr("Creating directory '" + (install_ / "Assets").string() + "'"));
    EXPECT_THAT(log, HasSubstr("SUCCESS!\r\n"));
    EXPECT_THAT(log, HasSubstr("**** Status: 1 ****"));
}

// The list says assets/ui.png while the disk has Assets/UI.png. On a file system that tells case
// apart, a plain join of the paths would add a second folder and leave the old picture in use.
TEST_F(UpdateSessionPeer, ExistingFoldersAreFoundWhateverTheirCase) {
    WriteFile(served_ / "assets/ui.png", "png!");
    WriteFile(install_ / "Assets/UI.png", "old!");
    Run();
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "Assets/UI.png"), "png!");
    EXPECT_FALSE(std::filesystem::exists(install_ / "assets"));
}

TEST_F(UpdateSessionPeer, TheDigestReachesTheServerButNeverTheLog) {
    Run();
    EXPECT_THAT(peer_->ReceivedLines(),
                Contains("logon |Kesk Update Client|1|5|Orvandel\\Hollowmere\\1.0|4242|" +
                         std::string(kDigest) + "|"));
    std::string log = LogText();
    EXPECT_THAT(log, Not(HasSubstr(kDigest)));
    // The digest field is emptied but its bars remain, so the logged command keeps its shape:
    // "4242||" instead of "4242|digest|".
    EXPECT_THAT(log, HasSubstr(">> logon |Kesk Update Client|1|5|Orvandel\\Hollowmere\\1.0|4242||\r\n"));
    EXPECT_THAT(log, HasSubstr("Command Line: '127.0.0.1#" + install_.string() +
                               "#Orvandel\\Hollowmere\\1.0#4242##'"));
    EXPECT_THAT(log, HasSubstr("Install Directory: '" + install_.string() + "'"));
    EXPECT_THAT(log, HasSubstr("Kesk Update Client v1.5\r\n"));
}

TEST_F(UpdateSessionPeer, DigestFromOutsideTheCommandLineIsUsedWhenTheFieldIsEmpty) {
    options_.fallbackDigest = "feedfacefeedfacefeedfacefeedface";
    // The two hashes at the end enclose an empty fifth field. The field must be present, as four
    // hashes would be a syntax error.
    Run("127.0.0.1#" + install_.string() + "#sku#7##");
    EXPECT_EQ(Status(), "2\r\n");
    EXPECT_THAT(peer_->ReceivedLines(),
                Contains("logon |Kesk Update Client|1|5|sku|7|feedfacefeedfacefeedfacefeedface|"));
    // Looks for a piece of the digest, so a partly masked value would fail as well.
    EXPECT_THAT(LogText(), Not(HasSubstr("feedface")));
}

// A target held by a running program goes to its ".inuse" name; the status
// file then names it for the demon. Both the move and the copy path.
class UpdateSessionInUse : public UpdateSessionPeer, public ::testing::WithParamInterface<bool> {};

TEST_P(UpdateSessionInUse, BusyTargetEndsUpAsInuseAndStatus3) {
    // True installs by moving the temporary file, false by copying it.
    options_.windowsNtFamily = GetParam();
    WriteFile(served_ / "Launcher/KeskLauncher.exe", "new launcher");
    // The server lists KeskLauncher.exe but the installed program has no extension, so the session
    // must match the two names to find the busy file.
    WriteFile(install_ / "Launcher/KeskLauncher", "old launcher");
    ::chmod((install_ / "Launcher/KeskLauncher").c_str(), 0755);
    WriteFile(served_ / "free.txt", "new free");
    {
        // The inner scope holds the lock for the whole session and releases it before the results
        // are read.
        BusyMark busy(install_ / "Launcher/KeskLauncher");
        Run();
    }
    // Status, number of busy files, then each path. The path keeps the server's spelling with
    // backslashes and .exe, not the name found on disk.
    EXPECT_EQ(Status(), "3\r\n1\r\n" + install_.string() + "\\Launcher\\KeskLauncher.exe\r\n");
    EXPECT_EQ(ReadFile(install_ / "Launcher/KeskLauncher"), "old launcher");
    EXPECT_EQ(ReadFile(install_ / "Launcher/KeskLauncher.inuse"), "new launcher");
    // One busy target does not stop the others from being installed.
    EXPECT_EQ(ReadFile(install_ / "free.txt"), "new free");
    EXPECT_EQ(session_->inUseFiles(), 1u);
    std::string log = LogText();
    if (GetParam()) {
        EXPECT_THAT(
            log,
            HasSubstr("Unable to move temporary file to install folder - MoveFileEx() failed with error 32"));
        EXPECT_THAT(log, HasSubstr("Moving temporary file to '" +
                                   (install_ / "Launcher/KeskLauncher").string() + ".inuse'"));
    } else {
        EXPECT_THAT(
            log,
            HasSubstr("Unable to copy temporary file to install folder - CopyFile() failed with error 32"));
    }
    EXPECT_THAT(log, HasSubstr("In Use Files: 1\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Families, UpdateSessionInUse, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Move" : "Copy"; });

TEST_F(UpdateSessionPeer, ReplacedProgramKeepsItsPermissions) {
    WriteFile(served_ / "Launcher/KeskUpdateDemon", "new demon");
    WriteFile(install_ / "Launcher/KeskUpdateDemon", "old demon");
    ::chmod((install_ / "Launcher/KeskUpdateDemon").c_str(), 0755);
    Run();
    EXPECT_EQ(Status(), "1\r\n");
    struct stat info {};
    ASSERT_EQ(::stat((install_ / "Launcher/KeskUpdateDemon").c_str(), &info), 0);
    // The mask removes the file type bits. The mode must come from the replaced file, since a
    // freshly written temporary file does not bring the run permission with it.
    EXPECT_EQ(info.st_mode & 0777, 0755u);
}

TEST_F(UpdateSessionPeer, AddedFilesAreReadableByAllAndAddedProgramsRunnable) {
    const struct {
        const char* path;
        unsigned mode;
    } cases[] = {
        {"Launcher/KeskLauncher", 0755},
        {"Lunetra.exe", 0755},  // a program named the Windows way
        {"Assets/new.bin", 0644},
        {"Assets/Replaced.txt", 0640},  // a replaced file keeps what it had
    };
    WriteFile(install_ / "Assets/Replaced.txt", "old");
    ::chmod((install_ / "Assets/Replaced.txt").c_str(), 0640);
    for (const auto& c : cases) {
        WriteFile(served_ / c.path, "new bytes");
    }
    // A fixed umask makes the expected modes independent of the environment: 0666 without 022 is
    // 0644, and 0777 without 022 is 0755. It applies to the whole process, so the old value is put
    // back at the end.
    const mode_t saved = ::umask(022);
    for (const bool move : {true, false}) {
        options_.windowsNtFamily = move;
        Run();
        EXPECT_EQ(Status(), "1\r\n");
        for (const auto& c : cases) {
            struct stat info {};
            // Added programs may be stored under another name than the server's, so the lookup
            // uses the resolver instead of joining the paths.
            const std::string path = platform::PathResolver::ResolveProgram(c.path, install_.string());
            ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
            EXPECT_EQ(info.st_mode & 0777, c.mode) << c.path << (move ? " moved" : " copied");
        }
        // Added files must be gone before the second pass, or they would be up to date and the
        // copy path would install nothing. Replaced.txt gets its old bytes and mode back for the
        // same reason.
        for (const auto& c : cases) {
            // The string_view makes this a comparison of text; two plain char pointers would be
            // compared by address.
            if (std::string_view(c.path) != "Assets/Replaced.txt") {
                std::filesystem::remove(platform::PathResolver::ResolveProgram(c.path, install_.string()));
            }
        }
        WriteFile(install_ / "Assets/Replaced.txt", "old");
        ::chmod((install_ / "Assets/Replaced.txt").c_str(), 0640);
    }
    ::umask(saved);
}

TEST_F(UpdateSessionPeer, CancelWhileAFileArrivesCompletesItThenStopsWithStatusMinus2) {
    WriteFile(served_ / "1.bin", std::string(5000, '1'));
    WriteFile(served_ / "2.bin", "second");
    // Reads `cancelHook_` when the fetch arrives, not when the hook is made, since the session is
    // created only in Run().
    config_.onFetch = [this](const std::string&) { cancelHook_->SetCancel(true); };
    Run();
    EXPECT_EQ(Status(), "-2\r\nFAILURE: User cancellation\r\n");
    // The cancel takes effect between files: 2.bin is never asked for.
    EXPECT_EQ(Fetched(), (std::vector<std::string>{"1.bin"}));
    EXPECT_FALSE(std::filesystem::exists(install_ / "1.bin"));  // nothing installed
    EXPECT_THAT(LogText(), HasSubstr("**** Status: -2 ****"));
}

// A quit signal during the installation lets it finish; the session then
// ends as the installation did, and a failure of it (a full disk after one
// file was moved in) keeps its own status and text, never read as a cancel.
TEST_F(UpdateSessionPeer, AQuitDuringTheInstallationLeavesItsOutcomeItsOwn) {
    const struct {
        const char* name;
        std::uint32_t error;
        std::int32_t status;
        std::string failureText;
    } cases[] = {
        {"diskFull", winerror::kDiskFull, -1,
         "Unable to move temporary file to install folder as a .inuse file (MoveFileEx() failed with error "
         "112)"},
        {"installed", 0, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty installation. Otherwise the 1.bin moved in by the first
        // case would be up to date in the second, and the quit would not fall between two moves.
        std::filesystem::remove_all(install_);
        std::filesystem::create_directories(install_);
        WriteFile(served_ / "1.bin", "first");
        WriteFile(served_ / "2.bin", "second");
        QuitDuringInstallationLayer layer(cancelHook_, c.error);
        fileLayer_ = &layer;
        Run();
        const std::string status = std::to_string(c.status) + "\r\n";
        // Only a failure adds its text after the status number.
        EXPECT_EQ(Status(), c.failureText.empty() ? status : status + c.failureText + "\r\n");
        EXPECT_EQ(ReadFile(install_ / "1.bin"), "first");
        // In the failing case 1.bin stays although 2.bin could not follow: files already moved in
        // are not taken back.
        EXPECT_EQ(std::filesystem::exists(install_ / "2.bin"), c.failureText.empty());
        const std::string log = LogText();
        EXPECT_THAT(log, Not(HasSubstr(kUserCancellation)));
        EXPECT_THAT(log, HasSubstr(c.failureText + "\r\n"));
        EXPECT_THAT(log, HasSubstr("**** Status: " + std::to_string(c.status) + " ****"));
        EXPECT_TRUE(std::filesystem::is_empty(temporaryRoot_));
    }
}

TEST_F(UpdateSessionPeer, PauseHoldsTheComparisonUntilLifted) {
    WriteFile(served_ / "1.bin", "one");
    WriteFile(served_ / "2.bin", "two");
    std::atomic<bool> released{false};
    std::thread lifter;
    // Captures locals by reference, which works because Run() stops the peer before it returns and
    // the locals live until the end of the test.
    config_.onFetch = [&](const std::string& path) {
        if (path == "1.bin") {
            cancelHook_->SetPause(true);
            lifter = std::thread([&] {
                std::this_thread::sleep_for(100ms);
                // Set before the pause is lifted, so a fetch of 2.bin that waited for the lift
                // must find it true. In the opposite order the session could ask for 2.bin before
                // the flag is set.
                released = true;
                cancelHook_->SetPause(false);
            });
        } else {
            EXPECT_TRUE(released.load());
        }
    };
    Run();
    // A thread that is still joinable when destroyed ends the program, so it is joined before the
    // checks.
    lifter.join();
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(Fetched().size(), 2u);
}

TEST_F(UpdateSessionPeer, TemporaryFolderIsPrivateAndGoneAfterwards) {
    WriteFile(served_ / "x", "data");
    // Stays 0 if the hook finds no folder, so the comparison with 0700 also proves that one
    // existed.
    mode_t seenMode = 0;
    // Looks during the session, because the folder is removed before Run() returns.
    config_.onFetch = [&](const std::string&) {
        for (const auto& entry : std::filesystem::directory_iterator(temporaryRoot_)) {
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            seenMode = info.st_mode & 0777;
            EXPECT_THAT(entry.path().filename().string(), HasSubstr("kesk_update_temp_folder"));
        }
    };
    Run();
    EXPECT_EQ(seenMode, 0700u);
    EXPECT_TRUE(std::filesystem::is_empty(temporaryRoot_));
}

// What a failure case may change before the session runs.
struct Scenario {
    // References reach the fixture's own members, so what a case changes is what Run() uses. The
    // two paths are copies, as cases only write files below them.
    peers::UpdateServerConfig& config;
    SessionOptions& options;
    std::filesystem::path served;
    std::filesystem::path install;
    std::string& commandLine;
    // A case hands over its layer here; the fixture owns it from then on.
    std::unique_ptr<FileLayer>& layer;
    std::optional<std::uint16_t>& port;
};

// One way for a session to fail. `arrange` runs after the fixture is set up and before the session
// starts, and `name` becomes the last part of the test's name.
struct FailureCase {
    const char* name;
    std::function<void(Scenario&)> arrange;
    std::int32_t status;
    // "$INSTALL" stands for the installation folder.
    std::string failureText;
};

// Test names show the case name instead of the bytes of the case.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Finds a port nobody listens on. Binding with port 0 lets the system choose a free one,
// getsockname() reads it back, and the socket is closed without ever listening, so a connection to
// it is refused.
std::uint16_t ClosedPort() {
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    // The braces zero the structure, which leaves the port at 0.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    // The socket structure holds the port in network byte order, while the session options take a
    // plain number.
    return ntohs(address.sin_port);
}

class UpdateSessionFailures : public UpdateSessionPeer, public ::testing::WithParamInterface<FailureCase> {};

// Every failure ends with its exact text in the status file and leaves the
// installation as it was ("keep.txt" would have been replaced by a success).
TEST_P(UpdateSessionFailures, EndWithTheirTextAndInstallNothing) {
    // The two versions differ, so a session that reached the installation would overwrite the
    // file.
    WriteFile(served_ / "keep.txt", "changed");
    WriteFile(install_ / "keep.txt", "kept");
    std::string commandLine = CommandLine();
    Scenario scenario{config_, options_, served_, install_, commandLine, ownLayer_, port_};
    GetParam().arrange(scenario);
    // Cases that set no layer keep the system one.
    if (ownLayer_) {
        fileLayer_ = ownLayer_.get();
    }
    Run(commandLine);
    std::string expected = GetParam().failureText;
    // The folder is a new temporary one for each test, so the case table can hold only a marker.
    // The 8 is the length of "$INSTALL".
    if (auto at = expected.find("$INSTALL"); at != std::string::npos) {
        expected.replace(at, 8, install_.string());
    }
    EXPECT_EQ(Status(), std::to_string(GetParam().status) + "\r\n" + expected + "\r\n");
    EXPECT_EQ(session_->status(), GetParam().status);
    EXPECT_EQ(ReadFile(install_ / "keep.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(install_ / "keep.txt.inuse"));
    EXPECT_THAT(LogText(), HasSubstr(expected));
    EXPECT_TRUE(std::filesystem::is_empty(temporaryRoot_));
}

// A line of 298 characters is still accepted, so the status file must show it whole after the
// prefix.
const std::string kLongText(298, 'r');

// Status -1 marks what the client itself finds wrong, -4 a refused greeting and -3 a refused
// logon; the last two pass on the server's own words. The numbers in brackets are part of the
// expected text and must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateSessionFailures,
    ::testing::Values(
        FailureCase{"commandLineWithFourHashes",
                    [](Scenario& s) { s.commandLine = "127.0.0.1#/tmp#sku#42#"; }, -1,
                    "FAILURE: Command line has bad syntax"},
        FailureCase{
            "installDirectoryMissing",
            [](Scenario& s) { s.commandLine = "127.0.0.1#" + (s.install / "gone").string() + "#s#1#d#"; }, -1,
            "FAILURE: Install directory does not exist"},
        FailureCase{"temporaryPathTooLong",
                    [](Scenario& s) { s.options.temporaryRoot = "/" + std::string(300, 't'); }, -1,
                    "Unable to determine temporary directory (GetTempPath() failed with error 122)"},
        FailureCase{
            "serverHostUnknown", [](Scenario& s) { s.commandLine = "#" + s.install.string() + "#s#1#d#"; },
            -1,
            "FAILURE: Unable to get host information for server (gethostbyname() failed with error 11001)"},
        FailureCase{"nothingListens", [](Scenario& s) { s.port = ClosedPort(); }, -1,
                    "FAILURE: Unable to connect to server (connect() failed with error 10061)"},
        FailureCase{"silentServer",
                    [](Scenario& s) {
                        s.config.fault = UpdateFault::Silence;
                        // The test waits out the full timeout, so it is shortened from 1500 ms.
                        s.options.receiveTimeout = 300ms;
                    },
                    -1, "FAILURE: Unable to receive reply (recv() failed with error 10060)"},
        FailureCase{"greetingRefused",
                    [](Scenario& s) {
                        s.config.greeting = {500, {"Server closed for maintenance"}};
                    },
                    -4, "FAILURE: Server closed for maintenance"},
        FailureCase{"greetingRefusedWithLineAtTheCap",
                    [](Scenario& s) {
                        s.config.greeting = {500, {kLongText}};
                    },
                    -4, "FAILURE: " + kLongText},
        FailureCase{"logonRefusedWithTwoLines",
                    [](Scenario& s) {
                        // Several reply lines are joined by a line feed into one text.
                        s.config.logon = {500, {"Unknown player", "Please register"}};
                    },
                    -3, "FAILURE: Unknown player\nPlease register"},
        FailureCase{"code404", [](Scenario& s) { s.config.fault = UpdateFault::Code404; }, -1,
                    "FAILURE: Unrecognised reply code"},
        FailureCase{"headerCountWithALetter",
                    [](Scenario& s) { s.config.fault = UpdateFault::HeaderCountLetter; }, -1,
                    "FAILURE: Coded reply header has bad syntax"},
        FailureCase{"lineOverTheCap", [](Scenario& s) { s.config.fault = UpdateFault::LongLine; }, -1,
                    "FAILURE: Reply data exceeds limit"},
        FailureCase{"tooManyReplyLines",
                    [](Scenario& s) {
                        // The reply code itself is a good one, so only the number of lines can
                        // cause the refusal.
                        s.config.greeting = {200, std::vector<std::string>(65, "hi")};
                    },
                    -1, "FAILURE: Reply data exceeds limit"},
        FailureCase{"sizeWithALetter", [](Scenario& s) { s.config.fault = UpdateFault::SizeLetter; }, -1,
                    "FAILURE: Server file data has bad syntax"},
        FailureCase{"pathLeavingTheInstallation",
                    [](Scenario& s) { s.config.extraListLines = {"..\\..\\evil.so|3|0|"}; }, -1,
                    "FAILURE: Server file data has bad path"},
        FailureCase{"absolutePath", [](Scenario& s) { s.config.extraListLines = {"/etc/evil|3|0|"}; }, -1,
                    "FAILURE: Server file data has bad path"},
        FailureCase{"wrongGoodbye", [](Scenario& s) { s.config.fault = UpdateFault::WrongGoodbye; }, -1,
                    "FAILURE: Unable to properly quit the client"},
        FailureCase{"closedInTheMiddleOfAFile",
                    [](Scenario& s) { s.config.fault = UpdateFault::CloseMidFile; }, -1,
                    "FAILURE: Unable to receive file data (server has broken the connection)"},
        FailureCase{"fetchedBytesDoNotMatchTheList",
                    [](Scenario& s) { s.config.fault = UpdateFault::WrongCrc; }, -1,
                    "FAILURE: Received file data does not match its CRC"},
        FailureCase{"commandOverTheCap",
                    [](Scenario& s) {
                        // The command line still parses; the limit is met only when the long
                        // product name goes into the logon command.
                        s.commandLine =
                            "127.0.0.1#" + s.install.string() + "#" + std::string(300, 's') + "#1#d#";
                    },
                    -1, "FAILURE: Command exceeds limit"},
        FailureCase{
            "inuseNameRefusedToo",
            [](Scenario& s) { s.layer = std::make_unique<RefusingFileLayer>(winerror::kAccessDenied); }, -1,
            "Unable to move temporary file to install folder as a .inuse file (MoveFileEx() failed with "
            "error "
            "5)"},
        FailureCase{
            "folderBlockedByAFile",
            [](Scenario& s) {
                // Data must be a folder for the served file, but the installation has a plain file
                // of that name, so the folder cannot be created.
                WriteFile(s.served / "Data/x", "x");
                WriteFile(s.install / "Data", "a file where a folder belongs");
            },
            -1,
            "FAILURE: Unable to create directory '$INSTALL/Data' (CreateDirectory() failed with error 183)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
