/*
 * Runs the update client as a whole, from its command line to its status file, against an update
 * server peer inside the test process and with dialogs that need no screen. A test lays out an
 * installation and the served files in a scratch folder, queues the answers and closes the dialogs
 * will meet, and then runs the program on its own thread. Answers must be queued before the run,
 * since the run returns only when the program has ended. Results are read from the status file,
 * the installed files and the recorded dialog events. A few tests check the build-version reader
 * and the shipped language file without a session.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "tests/peers/update_server/UpdateServerPeer.h"
#include "tests/support/TempDir.h"
#include "updater/updateclient/FileLayer.h"
#include "updater/updateclient/UpdateClientApp.h"

namespace {

using namespace std::chrono_literals;
using namespace updater;
using platform::HeadlessEventKind;
using ::testing::HasSubstr;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The tests compare window texts and box texts with these lines, so a change here must be followed
// there.
constexpr const char* kEnglish =
    "#friendly_name English\r\n"
    "s1050:Update server\r\n"
    "s1051:Progress\r\n"
    "s1052:Do you really want to cancel the update?\r\n"
    "s1053:The update window could not be created.\r\n"
    "s1054:The update log could not be created.\r\n"
    "s1055:The update status file could not be created.\r\n"
    "s1056:The update could not be started.\r\n";

// An installation with the launcher's folder, its language and the build-version file.
class UpdateClientAppPeer : public ::testing::Test {
protected:
    // Writes product_ into the build-version file, so a test that changes product_ has to call
    // this again. The failure handler turns trouble inside the headless dialogs into a failure of
    // the running test.
    void SetUp() override {
        WriteFile(install_ / "Assets/_build_version",
                  "$Version = \"1.2.3\"\r\n$installProductName = \"" + product_ + "\"\r\n");
        WriteFile(launcher_ / "Languages/_MirelLang_001.ALANG", kEnglish);
        std::filesystem::create_directories(served_);
        std::filesystem::create_directories(temporary_);
        dialogs_.SetFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
    }

    // The peer is built from config_ here, so faults and hooks must be set before the call. A
    // failed assertion leaves only this method; the test itself goes on.
    void StartPeer() {
        config_.root = served_;
        peer_ = std::make_unique<peers::UpdateServerPeer>(config_);
        ASSERT_TRUE(peer_->Start());
    }

    // Without a peer the port is a mere filler, for tests that end before any connection. The
    // receive timeout is short because the test with a silent server waits it out in full.
    UpdateClientOptions Options() {
        UpdateClientOptions options;
        options.folder = launcher_.string();
        options.session.port = peer_ ? peer_->port() : 9;
        options.session.receiveTimeout = 2000ms;
        options.session.temporaryRoot = temporary_.string();
        return options;
    }

    // The fields are separated by '#', the server address first and the installation folder
    // second.
    std::string CommandLine() const { return "127.0.0.1#" + install_.string() + "#sku#42#digest#"; }

    // Runs the whole program on this thread with the headless dialogs.
    void RunProgram() {
        // The app lives only for this call. app_ points to it so that queued dialog steps can look
        // at the session while WinMain runs, and it is cleared before the app goes; the language
        // slot is copied out for checks afterwards.
        UpdateClientApp app(dialogs_, TheFileLayer(), Options());
        app_ = &app;
        // The exit code is 0 for failed and cancelled sessions too; their outcome shows in the
        // status file.
        EXPECT_EQ(app.WinMain(CommandLine()), 0);
        slot_ = app.languageSlot();
        app_ = nullptr;
    }

    std::string Status() const { return ReadFile(launcher_ / "kesk_update_client.status"); }
    bool Exists(const char* name) const { return std::filesystem::exists(launcher_ / name); }

    // Must stay ahead of the paths below, which are built from it in order of declaration. It is
    // also destroyed after the peer, so the served folder outlasts the server.
    testsupport::TempDir work_;
    std::filesystem::path install_ = work_ / "Orvandel";
    std::filesystem::path launcher_ = install_ / "Launcher";
    std::filesystem::path served_ = work_ / "served";
    std::filesystem::path temporary_ = work_ / "tmp";
    std::string product_ = "Orvandel Test";
    peers::UpdateServerConfig config_;
    std::unique_ptr<peers::UpdateServerPeer> peer_;
    platform::HeadlessDialogSystem dialogs_;
    UpdateClientApp* app_ = nullptr;
    std::int32_t slot_ = -1;
};

// The plain good run: one served file that the installation lacks is fetched and installed, and
// the window then closes without any queued input.
TEST_F(UpdateClientAppPeer, RunsTheSessionShowsItAndClosesByItself) {
    WriteFile(served_ / "Assets/new.dat", "fresh data");
    StartPeer();
    RunProgram();
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "Assets/new.dat"), "fresh data");

    auto texts = [&](std::int32_t id) { return dialogs_.TextsSet(id); };
    EXPECT_THAT(texts(control::kServerFrame), ::testing::ElementsAre("Update server"));
    EXPECT_THAT(texts(control::kProgressFrame), ::testing::ElementsAre("Progress"));
    // ElementsAre wants exactly these texts in this order, so an extra or repeated post fails the
    // test.
    EXPECT_THAT(texts(control::kServer), ::testing::ElementsAre("Starting up. Please wait...",
                                                                "Connecting to 127.0.0.1...", "127.0.0.1"));
    EXPECT_EQ(texts(control::kCurrentFile).back(), "Assets\\new.dat");
    EXPECT_EQ(texts(control::kFileCount).back(), "1 of 1 files");
    // "fresh data" is 10 bytes long. The last progress value is 1000 because the bar counts in
    // thousandths.
    EXPECT_EQ(texts(control::kByteCount).back(), "10 of 10 bytes (100%)");
    auto progress = dialogs_.EventsOf(HeadlessEventKind::ProgressSet);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().maximum, 1000);
    EXPECT_EQ(progress.back().value, 1000);

    EXPECT_EQ(dialogs_.EventsOf(HeadlessEventKind::Centred).size(), 1u);
    EXPECT_EQ(dialogs_.EventsOf(HeadlessEventKind::DialogShown).size(), 1u);
    EXPECT_EQ(dialogs_.EventsOf(HeadlessEventKind::DialogDestroyed).size(), 1u);
    EXPECT_TRUE(dialogs_.MessageBoxes().empty());
    EXPECT_EQ(dialogs_.EventsOf(HeadlessEventKind::DialogCreated).front().caption, "Kesk Update Client");
    EXPECT_THAT(ReadFile(launcher_ / "kesk_update_client.log"), HasSubstr("Kesk Update Client v1.5\r\n"));
}

// Two leftovers differ only in which file they belong to. The one of the status file must go and
// the one of the log must stay, which shows that the clearing is not wider than the status file's
// name.
TEST_F(UpdateClientAppPeer, TheStartClearsTheStatusFileAKilledClientLeftHalfWritten) {
    WriteFile(launcher_ / ".kesk_update_client.status.td6aFE", "1");
    WriteFile(launcher_ / ".kesk_update_client.log.td6aFE", "kept");
    WriteFile(served_ / "Assets/new.dat", "fresh data");
    StartPeer();
    RunProgram();
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_FALSE(Exists(".kesk_update_client.status.td6aFE"));
    EXPECT_TRUE(Exists(".kesk_update_client.log.td6aFE"));
}

TEST(UpdateClientLanguage, ShippedFileHoldsEveryTextTheClientShows) {
    core::LanguageDatabase database(HM_UPDATE_LANGUAGES);
    int badLines = 0;  // the other slots have no file, which is reported too and fine
    // Only reports that carry a line number are counted, since those concern a faulty line in a
    // file rather than a file that is not there.
    database.SetErrorSink([&](std::int32_t, std::int32_t, std::string_view, std::string_view,
                              bool isLineNumber) { badLines += isLineNumber ? 1 : 0; });
    ASSERT_TRUE(database.LoadAll());
    // Walks the ids as numbers, so a text added between the first and last constant is checked
    // without a change here. "BadString" is what a lookup of a missing text returns.
    for (std::int32_t id = text::kServerFrame; id <= text::kThreadFailed; ++id) {
        EXPECT_STRNE(database.getANSIString(1, id), "BadString") << id;
    }
    EXPECT_EQ(badLines, 0);
}

struct BuildVersionCase {
    const char* name;
    std::string file;
    // When false, the product is not compared.
    bool ok;
    std::string product;
};

// Test names show the case name instead of the bytes of the case.
void PrintTo(const BuildVersionCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateClientBuildVersion : public UpdateClientAppPeer,
                                 public ::testing::WithParamInterface<BuildVersionCase> {};

// Calls the reader directly, without WinMain, so no peer or dialog answer is needed. The file
// written by SetUp is replaced by that of the case.
TEST_P(UpdateClientBuildVersion, ProductNameNeedsExactlyOneQuotedKeyLine) {
    WriteFile(install_ / "Assets/_build_version", GetParam().file);
    UpdateClientApp app(dialogs_, TheFileLayer(), Options());
    EXPECT_EQ(app.ReadBuildVersionKey(), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_EQ(app.productName(), GetParam().product);
    }
}

// Lines are counted only if the key is followed by a quoted value: a bare line beside a quoted one
// still passes, while two quoted ones fail. The first quoted text after the key is the name, so "A
// B" is taken and "C" ignored, and the equals sign may be absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateClientBuildVersion,
    ::testing::Values(
        BuildVersionCase{"one", "$installProductName = \"Orvandel\"\n", true, "Orvandel"},
        BuildVersionCase{"anywhereInTheLine", "x $installProductName \"A B\" \"C\"\r\n", true, "A B"},
        BuildVersionCase{"twice", "$installProductName = \"A\"\n$installProductName = \"B\"\n", false, ""},
        BuildVersionCase{"none", "$Version = \"1.0.0\"\n", false, ""},
        BuildVersionCase{"keyWithoutQuotesDoesNotCount",
                         "$installProductName = Bare\n$installProductName = \"Quoted\"\n", true, "Quoted"},
        BuildVersionCase{"caseMatters", "$InstallProductName = \"A\"\n", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The repeated key makes the file unreadable to the client. Neither status nor log may exist
// afterwards, so the check has to come before both are created.
TEST_F(UpdateClientAppPeer, UnreadableBuildVersionStopsBeforeAnyFile) {
    WriteFile(install_ / "Assets/_build_version",
              "$installProductName = \"A\"\n$installProductName = \"B\"\n");
    dialogs_.AnswerBox(platform::IDOK, "Unable to read the build version file", "Kesk Launcher");
    RunProgram();
    EXPECT_EQ(dialogs_.MessageBoxes().at(0).icon, platform::MessageBoxIcon::Error);
    EXPECT_FALSE(Exists("kesk_update_client.status"));
    EXPECT_FALSE(Exists("kesk_update_client.log"));
}

TEST_F(UpdateClientAppPeer, MissingDefaultLanguageStopsBeforeAnyFile) {
    std::filesystem::remove(launcher_ / "Languages/_MirelLang_001.ALANG");
    dialogs_.AnswerBox(platform::IDOK, "The default language is missing from the language\ndatabase",
                       "Kesk Launcher");
    RunProgram();
    EXPECT_FALSE(Exists("kesk_update_client.status"));
}

// A stored language 0 (the test language) is questioned; No falls back to language 1.
TEST_F(UpdateClientAppPeer, TestLanguageIsQuestioned) {
    // Set before the second SetUp so that the build-version file carries the new name. The stored
    // language is kept under the product name, and a name of its own keeps the 0 written below
    // away from the other tests.
    product_ = "Orvandel Language Test";
    SetUp();
    WriteFile(launcher_ / "Languages/_MirelLang_000.ALANG", "s1050:TEST SERVER\r\ns1051:TEST PROGRESS\r\n");
    ASSERT_TRUE(core::RegWriteLong(product_ + " (CLIENT)", "mc5LanguageCode", 0));
    StartPeer();

    dialogs_.AnswerBox(platform::IDNO, "You have the test language set", "Kesk Launcher");
    RunProgram();
    EXPECT_EQ(slot_, 1);
    EXPECT_EQ(dialogs_.TextsSet(control::kServerFrame).back(), "Update server");

    // Drops the texts and boxes of the first run, so that the checks below see only the second.
    // The question has to appear again, which shows that answering No did not change the stored
    // language.
    dialogs_.ClearEvents();
    dialogs_.AnswerBox(platform::IDYES, "You have the test language set", "Kesk Launcher");
    RunProgram();
    EXPECT_EQ(slot_, 0);
    EXPECT_EQ(dialogs_.TextsSet(control::kServerFrame).back(), "TEST SERVER");
    EXPECT_EQ(dialogs_.MessageBoxes().at(0).buttons, platform::MessageBoxButtons::YesNo);
}

// Text 1051 is left out of the language file, and the run must still go through. The served folder
// is empty, so nothing is fetched and the status is 2 instead of the 1 of a run that installs a
// file.
TEST_F(UpdateClientAppPeer, MissingTextShowsBadStringAndGoesToTheLanguageErrorLog) {
    WriteFile(launcher_ / "Languages/_MirelLang_001.ALANG", "s1050:Update server\r\n");
    StartPeer();
    RunProgram();
    EXPECT_EQ(dialogs_.TextsSet(control::kProgressFrame).back(), "BadString");
    EXPECT_THAT(ReadFile(launcher_ / "_language_database_errors.log"),
                HasSubstr("ERROR: Language 1, string 1051, [getANSIString] - String not available"));
    EXPECT_EQ(Status(), "2\r\n");
}

TEST_F(UpdateClientAppPeer, LogThatCannotBeCreatedLeavesTheLastStatusAlone) {
    // A folder with the log's name makes creating the log fail. The run must stop there, before it
    // touches the status an earlier run left.
    std::filesystem::create_directories(launcher_ / "kesk_update_client.log");
    WriteFile(launcher_ / "kesk_update_client.status", "1\r\n");
    dialogs_.AnswerBox(platform::IDOK, "The update log could not be created.", "Kesk Update Client");
    RunProgram();
    EXPECT_EQ(Status(), "1\r\n");
}

// The peer accepts but does not answer, so the session stays in kRunning when the close arrives.
// No question may appear, and the run ends only through the receive timeout; 10060 is the Winsock
// code for a timed-out connection.
TEST_F(UpdateClientAppPeer, CloseWhileConnectingDoesNothing) {
    config_.fault = peers::UpdateFault::Silence;
    StartPeer();
    dialogs_
        .QueueWaitUntil(
            [&](platform::Dialog&) { return app_->session()->phase() == UpdateSession::kRunning; })
        .QueueClose();
    RunProgram();
    EXPECT_TRUE(dialogs_.MessageBoxes().empty());
    EXPECT_EQ(Status(), "-1\r\nFAILURE: Unable to receive reply (recv() failed with error 10060)\r\n");
}

struct CloseCase {
    const char* name;
    std::int32_t answer;
    std::string status;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateClientCloseWhileFetching : public UpdateClientAppPeer,
                                       public ::testing::WithParamInterface<CloseCase> {};

// Closing while files are compared asks first; Yes stops after the current file.
TEST_P(UpdateClientCloseWhileFetching, AsksAndActsOnTheAnswer) {
    for (const char* name : {"1.dat", "2.dat", "3.dat"}) {
        WriteFile(served_ / name, std::string("content of ") + name);
    }
    // Slows each fetch down, so that the dialog can notice kComparing and close while files are
    // still to come.
    config_.onFetch = [](const std::string&) { std::this_thread::sleep_for(100ms); };
    StartPeer();
    dialogs_
        .QueueWaitUntil(
            [&](platform::Dialog&) { return app_->session()->phase() == UpdateSession::kComparing; })
        .QueueClose();
    dialogs_.AnswerBox(GetParam().answer, "Do you really want to cancel the update?", "Kesk Update Client");
    RunProgram();
    EXPECT_EQ(Status(), GetParam().status);
    auto boxes = dialogs_.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, platform::MessageBoxIcon::Warning);
    EXPECT_EQ(boxes[0].buttons, platform::MessageBoxButtons::YesNo);
    if (GetParam().answer == platform::IDYES) {
        EXPECT_LT(peer_->ReceivedLines().size(), 6u);  // not every file was fetched
        // Installing starts only after every file has been fetched, so a cancelled run puts none
        // in place.
        EXPECT_FALSE(std::filesystem::exists(install_ / "3.dat"));
    } else {
        EXPECT_EQ(ReadFile(install_ / "3.dat"), "content of 3.dat");
    }
}

// With No the session picks up where it paused and ends as a normal update, hence the plain status
// 1.
INSTANTIATE_TEST_SUITE_P(Answers, UpdateClientCloseWhileFetching,
                         ::testing::Values(CloseCase{"yes", platform::IDYES,
                                                     "-2\r\nFAILURE: User cancellation\r\n"},
                                           CloseCase{"no", platform::IDNO, "1\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
