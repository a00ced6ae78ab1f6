// The whole client in-process on the headless backends: the start-up's
// steps, the echo values it leaves, one copy at a time, the agreement and
// the forced quit of a signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "client/display/DisplaySystem.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientVersion.h"
#include "client/shell/RunningCopy.h"
#include "client/shell/tests/ClientInstallation.h"
#include "core/SettingsStore.h"
#include "core/Stopwatch.h"
#include "core/SystemInfo.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/gfx/RecordingCalls.h"
#include "platform/process/InstanceLock.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "platform/secret/SecretStore.h"
#include "tests/support/TempDir.h"

namespace {

using platform::HeadlessDialogSystem;
using platform::HeadlessEventKind;

// Run hands this out for any environment variable the client takes; the echo test then expects the
// same text back once the stored value is unsealed.
constexpr const char* kDigest = "0123456789abcdef0123456789abcdef";

// Each test gets fresh folders and counters, but within a test they outlast a run. Several calls
// of Run therefore share the registry, the dialogs, the graphics backend and passes_, and what one
// run stored the next one reads.
class ClientProgramTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(programtest::EnterClientInstallation(install_.path(), previousFolder_));
        // With 4.818 stored, no agreement stands in the way of the start.
        // ARejectedAgreementEndsTheStart lowers the minor number to 817 and gets it.
        Settings().WriteString("Version Major", "4");
        Settings().WriteString("Version Minor", "818");
    }
    // The working folder belongs to the whole process and lies inside install_. It has to be left
    // here, because the members, and the temporary folder with them, are destroyed after TearDown.
    void TearDown() override { ASSERT_EQ(::chdir(previousFolder_.c_str()), 0); }

    // Opens the store anew on the registry folder Run gives the client, so a value written here
    // before a run is what the client reads, and its echo values can be read back afterwards. The
    // product name selects the key and must match the client's.
    core::SettingsStore Settings() const {
        core::SettingsStore settings(platform::Registry::InFolder(registry_.path()));
        settings.SetProductName("Orvandel (CLIENT)");
        return settings;
    }

    // Given hands the client fixed numbers; Measured leaves systemFigures empty, so that the
    // client has to find them itself.
    enum class Figures { Given, Measured };
    // A run that closes its window after `passes` main-loop passes.
    std::int32_t Run(std::vector<std::string> arguments, int passes = 5, Figures given = Figures::Given) {
        // Blocks until the client has ended and returns its exit code. The callbacks below run
        // inside that call and steer the client from its own main loop.
        client::ClientEnvironment environment;
        environment.arguments = std::move(arguments);
        environment.dialogs = &dialogs_;
        environment.registry = platform::Registry::InFolder(registry_.path());
        environment.secretsFolder = secrets_.str();
        // Notes each name asked for, so that a test can check which variables were taken and how
        // often.
        environment.takeEnvironment = [this](const char* name) -> std::optional<std::string> {
            taken_.emplace_back(name);
            return std::string(kDigest);
        };
        environment.createDirect3D = backend_.Creator();
        environment.launcher = &launcher_;
        // The two clock figures agree: 2'000'000'000 cycles a second are 2000 MHz. The echo test
        // looks for both, one in core::TicksPerSecond and the other in HardwareCaps.log.
        client::SystemFigures figures;
        figures.directXMajor = 9;
        figures.cpuMHz = 2000;
        figures.cyclesPerSecond = 2'000'000'000;
        figures.availableMB = 1024;
        figures.totalMB = 4096;
        if (given == Figures::Given) {
            environment.systemFigures = figures;
        }
        environment.onFrame = [this](client::MirelUI&) { ++presented_; };
        environment.onScriptedWindow = [this](platform::ScriptedMainWindow& window) { window_ = &window; };
        // The pass is counted before observe_ is called, so observers see 1 in the first pass. The
        // close comes last, which lets them still see the final pass with the window in place.
        environment.onPass = [this, passes](client::MirelUI& application) {
            ++passes_;
            frames_ = application.FrameCount();
            if (observe_) {
                observe_();
            }
            // An equality, so the close is asked for once. It also means that passes_ must be
            // below the limit when a run begins: if an earlier run left it at 5, a new run with a
            // limit of 5 would count on from 6 and not be closed here.
            if (passes_ == passes) {
                if (closeBySignal_) {
                    // No real signal is raised; the test sets the flag itself, and the main loop
                    // has to notice it.
                    client::gForcedQuitSignal = 1;
                } else {
                    window_->Post({platform::WM_CLOSE, 0, 0});
                }
            }
        };
        return client::ClientWinMain(environment);
    }

    // Drops only repeats that follow each other: 2, 15, 15, 20 becomes 2, 15, 20, while 50, 40, 50
    // stays as it is. A bar that moved backwards thus still fails the sorted check.
    std::vector<std::int32_t> LoadingSteps() const {
        std::vector<std::int32_t> steps;
        for (const auto& event : dialogs_.EventsOf(HeadlessEventKind::ProgressSet)) {
            if (steps.empty() || steps.back() != event.value) {
                steps.push_back(event.value);
            }
        }
        return steps;
    }

    testsupport::TempDir install_;
    testsupport::TempDir registry_;
    testsupport::TempDir secrets_;
    std::string previousFolder_;
    HeadlessDialogSystem dialogs_{HeadlessDialogSystem::Options{.strict = false}};
    platform::RecordingBackend backend_;
    platform::RecordingProcessLauncher launcher_;
    // Not owned, and valid only while a run lasts, since the window goes with it. Use it from the
    // pass callbacks, not after Run has returned.
    platform::ScriptedMainWindow* window_ = nullptr;
    std::vector<std::string> taken_;
    int passes_ = 0;
    int presented_ = 0;
    std::uint64_t frames_ = 0;
    bool closeBySignal_ = false;
    std::function<void()> observe_;  // in every pass
    int activations_ = 0;
};

TEST_F(ClientProgramTest, ARunStartsInOrderAndLeavesItsEchoValues) {
    EXPECT_EQ(Run({"-cid", "1000001", "-pid", "89", "-sid", "2", "-ip", "127.0.0.9", "-hpw", "", "-config",
                   "Assets\\mirel_client.config", "-autologin", "-rememberpassword"}),
              0);
    EXPECT_EQ(passes_, 5);
    EXPECT_GT(presented_, 0);
    EXPECT_EQ(taken_, std::vector<std::string>{"HOLLOWMERE_HPW"});
    // The asset configuration moves the bar from 50 to 75 as its lines are read.
    const std::vector<std::int32_t> steps = LoadingSteps();
    // Has to be an ASSERT: the ranges below take four steps from each end and would leave the
    // vector if it were shorter. Nine also leaves at least one step between the two groups.
    ASSERT_GE(steps.size(), 9u);
    EXPECT_EQ(std::vector<std::int32_t>(steps.begin(), steps.begin() + 4),
              (std::vector<std::int32_t>{2, 15, 20, 50}));
    EXPECT_EQ(std::vector<std::int32_t>(steps.end() - 4, steps.end()),
              (std::vector<std::int32_t>{75, 85, 95, 100}));
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_GT(steps.size(), 9u) << "the loader reports its progress line by line";
    EXPECT_EQ(client::ProcessValues().productName, "Orvandel");

    const core::SettingsStore settings = Settings();
    EXPECT_EQ(settings.ReadLong("mc5CustomerIDEcho", 0, 99999999, -1), 1000001);
    EXPECT_EQ(settings.ReadLong("mc5PlayerIDEcho", 0, 99999, -1), 89);
    EXPECT_EQ(settings.ReadLong("mc5ServerIDEcho", 0, 99, -1), 2);
    // The password echo is stored sealed, not as plain text. A new SecretStore on the same folder
    // can open it, so what is needed to unseal it outlives the run.
    char sealed[core::SettingsStore::kReadStringSize] = {};
    ASSERT_TRUE(settings.ReadString("mc5HPWEcho", sealed));
    platform::SecretStore secrets(secrets_.str());
    EXPECT_EQ(secrets.Unprotect(sealed).text, kDigest);
    EXPECT_TRUE(std::filesystem::exists(install_.path() / "HardwareCaps.log"));
    // The start-up checks' measurement is the run's clock rate: no second quarter second of waiting.
    EXPECT_EQ(core::TicksPerSecond(), 2'000'000'000u);
    EXPECT_NE(testsupport::ReadFile(install_.path() / "HardwareCaps.log").find("CPU clock speed: 2000MHz"),
              std::string::npos);
}

// Every code the run's log files hold, as their "MC:%08x" texts.
std::string LoggedCodes(const std::filesystem::path& folder) {
    std::string codes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".log") {
            const std::string text = testsupport::ReadFile(entry.path());
            // The search goes on one character after each hit; at the end of the text, find
            // returns npos and the loop stops.
            for (std::size_t at = text.find("MC:"); at != std::string::npos; at = text.find("MC:", at + 1)) {
                // Eleven characters are "MC:" and the eight digits of %08x. A code cut short by
                // the end of the file is kept as far as it goes, as substr throws only for a start
                // beyond the end.
                codes += text.substr(at, 11) + " ";
            }
        }
    }
    return codes;
}

TEST_F(ClientProgramTest, TheProcessorSpeedIsMeasuredOnceAndKeptForTheDisplayClock) {
    // The rate is shared by the whole process, and an earlier test may have left its given
    // 2'000'000'000 there. Zero makes sure that the value compared below comes from this run.
    core::SetTicksPerSecond(0);
    EXPECT_EQ(Run({"-cid", "1000001", "-pid", "89", "-sid", "2", "-ip", "127.0.0.9", "-hpw", ""}, 3,
                  Figures::Measured),
              0);
    // The checks' figure and the display's time base come from the same quarter second.
    EXPECT_GT(client::ProcessValues().cpuMHz, 1u);
    EXPECT_EQ(client::ProcessValues().cpuMHz, core::CpuMHzFromCycleRate(core::TicksPerSecond()));
}

TEST_F(ClientProgramTest, TheSkyAndTheParticleTemplatesLoadWithoutACode) {
    EXPECT_EQ(Run({"-cid", "1000001"}), 0);
    const std::string codes = LoggedCodes(install_.path());
    // Six digits bar a whole group, MC:00015100 to MC:000151ff for the first, while MC:00010010 is
    // a complete code and bars itself alone. Other codes in the logs do not fail the test.
    for (const char* prefix : {"MC:000151", "MC:00010010", "MC:000154"}) {
        EXPECT_EQ(codes.find(prefix), std::string::npos) << prefix << " in " << codes;
    }
}

// The sky starts with clouds on at level 2; the player's setting must replace that.
TEST_F(ClientProgramTest, TheCloudsSettingReachesTheSkyAtStartUp) {
    struct Case {
        const char* value;  // null: not stored
        bool enabled;
        std::int32_t level;
    };
    // The missing value must come first: a stored setting stays in the registry folder for the
    // later cases. The stored number is one above the level, so "2" gives level 1 and "1" gives
    // level 0, both with clouds on.
    for (const Case c : {Case{nullptr, false, 0}, Case{"2", true, 1}, Case{"1", true, 0}}) {
        if (c.value != nullptr) {
            Settings().WriteString("Clouds", c.value);
        }
        bool seen = false;
        // Starts as the opposite of what is expected, and the level as -1, which no case expects,
        // so values that were never read cannot pass.
        bool enabled = !c.enabled;
        std::int32_t level = -1;
        // Refers to this round's locals. That holds because the next round replaces the function
        // before it runs the client again.
        observe_ = [&] {
            if (const client::DisplaySystem* display = client::TheDisplay()) {
                seen = true;
                enabled = display->GetCloudsEnabled();
                level = display->GetCloudDetail();
            }
        };
        // Each run closes at pass 1. Without the reset the second run would count its first pass
        // as 2 and miss its close.
        passes_ = 0;
        EXPECT_EQ(Run({"-cid", "1000001"}, 1), 0);
        ASSERT_TRUE(seen);
        EXPECT_EQ(enabled, c.enabled) << (c.value ? c.value : "missing");
        EXPECT_EQ(level, c.level) << (c.value ? c.value : "missing");
    }
}

// A client killed while it wrote a game file, a texture copy or a database
// left its temporary file; the next start clears those nobody holds.
TEST_F(ClientProgramTest, TheStartClearsWhatAKilledClientLeftHalfWritten) {
    const std::filesystem::path root = install_.path();
    // All hold the same text, so only the name and the lock can decide. The first four are a game
    // file's name with a dot before it and six characters after it; .notes and .readme.txt have
    // the same shape but are not the game's files.
    for (const char* name : {"Assets/.client.MAL.td6aFE", "Assets/Binaries/.mattrans.m4bin.x0X0x0",
                             "Assets/Textures/.UI.dds.q1W2e3", "LDB/._cdb_0001_1000001_0000001.mcdb.AbC123",
                             "Assets/.notes.abcdef", "Assets/.client.MAL.heLd01", "LDB/.readme.txt.AbC123"}) {
        testsupport::WriteFile(root / name, "half");
    }
    // Another program's write still in progress.
    const int holder = ::open((root / "Assets/.client.MAL.heLd01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock lock belongs to the open file, not to the process. It therefore counts against
    // another opening of the file even here, where the client runs in the test's own process, and
    // it must be held until the run is over.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_EQ(Run({"-cid", "1000001"}, 1), 0);
    ::close(holder);
    for (const char* gone :
         {"Assets/.client.MAL.td6aFE", "Assets/Binaries/.mattrans.m4bin.x0X0x0",
          "Assets/Textures/.UI.dds.q1W2e3", "LDB/._cdb_0001_1000001_0000001.mcdb.AbC123"}) {
        EXPECT_FALSE(std::filesystem::exists(root / gone)) << gone;
    }
    for (const char* kept : {"Assets/.notes.abcdef", "Assets/.client.MAL.heLd01", "LDB/.readme.txt.AbC123"}) {
        EXPECT_TRUE(std::filesystem::exists(root / kept)) << kept;
    }
}

TEST_F(ClientProgramTest, ASignalIsAForcedQuit) {
    closeBySignal_ = true;
    EXPECT_EQ(Run({"-cid", "1000001"}), 0);
    EXPECT_EQ(passes_, 5);
    // The flag outlives the run, so the client has to clear it; left set, it would still be there
    // for the next run in this process.
    EXPECT_EQ(client::gForcedQuitSignal, 0);
}

TEST_F(ClientProgramTest, ASecondCopyIsRefusedUnlessThePlayerInsists) {
    // Stands for the first copy and is held to the end of the test. No endpoint is open beside it,
    // so the new copy finds nothing to bring forward and shows its box instead.
    platform::InstanceLock running = platform::InstanceLock::Create(client::kInstanceLockName);
    ASSERT_TRUE(running.held());
    EXPECT_EQ(Run({}), 0);
    ASSERT_EQ(dialogs_.MessageBoxes().size(), 1u);
    // rfind with position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(dialogs_.MessageBoxes()[0].text.rfind("Another user is running this application.", 0), 0u);
    EXPECT_EQ(passes_, 0);

    dialogs_.ClearEvents();
    dialogs_.AnswerBox(platform::IDNO, "not meant to be run more than once");
    EXPECT_EQ(Run({"-ignorerunningcopy"}), 0);
    EXPECT_EQ(passes_, 0);

    // The lock is still held, so the five passes below show a second copy running beside the
    // first. The refused runs made no passes, which leaves passes_ at 0 for this one.
    dialogs_.AnswerBox(platform::IDYES, "not meant to be run more than once");
    EXPECT_EQ(Run({"-ignorerunningcopy"}), 0);
    EXPECT_EQ(passes_, 5);
}

TEST_F(ClientProgramTest, ASecondStartBringsTheRunningCopyToTheFront) {
    auto endpoint_ = client::RunningCopyEndpoint::Open([this] { ++activations_; });
    ASSERT_TRUE(endpoint_);
    platform::InstanceLock running = platform::InstanceLock::Create(client::kInstanceLockName);
    // Atomic because this thread sets it while the other one reads it.
    std::atomic<bool> done{false};
    // The running copy answers between its steps, as the main loop pumps it.
    std::thread runningCopy([&] {
        while (!done) {
            endpoint_->Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    // Run keeps this thread busy until the second copy has given up, which is why the endpoint is
    // pumped on a thread of its own.
    EXPECT_EQ(Run({}), 0);
    done = true;
    // Joined before the count is read: activations_ is a plain int, and the endpoint must not be
    // pumped once it goes out of scope.
    runningCopy.join();
    EXPECT_EQ(activations_, 1);
    EXPECT_TRUE(dialogs_.MessageBoxes().empty());  // found by its endpoint, whatever its title says
    EXPECT_EQ(passes_, 0);
}

// Alt+Return between full screen and the windowed style, on a 1280 x 1024
// desktop: full screen is frameless (set before the switch); windowed at the
// desktop's size is frameless too, smaller it is framed, and either is placed
// at the screen size. A switch that did not happen leaves the style as the
// mode in place has it: the display may have restored its old mode.
TEST_F(ClientProgramTest, AltReturnGivesTheWindowTheStyleOfTheDisplaysMode) {
    using Step = platform::ScriptedMainWindow::StyleStep;
    using Kind = Step::Kind;
    const Step framed{Kind::Framed};
    const Step frameless{Kind::Frameless};
    struct Case {
        const char* name;
        const char* windowed;
        std::int32_t width;
        std::int32_t height;
        int toggles;
        int failedResets;  // of the first switch: 1 refuses the switch, 2 the way back too
        std::vector<Step> steps;
        bool windowedAtEnd;
    };
    // The first step in each list is the start's. In the second case frameless is full screen,
    // framed and Placed 1024 x 768 come from the first toggle, and the last frameless from the way
    // back. Leaving for full screen changes the style before the switch, so a refusal needs a
    // further framed to undo it; leaving for a window changes it afterwards, so a refusal adds
    // nothing.
    const Case cases[] = {
        {"full screen at the desktop's size",
         "0",
         1280,
         1024,
         2,
         0,
         {frameless, frameless, {Kind::Placed, 1280, 1024}, frameless},
         false},
        {"full screen smaller than the desktop",
         "0",
         1024,
         768,
         2,
         0,
         {frameless, framed, {Kind::Placed, 1024, 768}, frameless},
         false},
        {"windowed: full screen refused, the window mode restored",
         "1",
         1024,
         768,
         1,
         1,
         {framed, frameless, framed},
         true},
        {"windowed: neither mode resets", "1", 1024, 768, 1, 2, {framed, frameless, framed}, true},
        {"full screen: the windowed mode refused", "0", 1024, 768, 1, 1, {frameless}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().WriteString("Windowed", c.windowed);
        Settings().WriteLong("mc5ScreenWidth", c.width);
        Settings().WriteLong("mc5ScreenHeight", c.height);
        passes_ = 0;
        int toggled = 0;
        bool windowed = false;
        std::vector<Step> steps;  // the window goes with the run
        observe_ = [&] {
            windowed = client::TheDisplay() != nullptr && client::TheDisplay()->Windowed();
            steps = window_->StyleSteps();
            // Toggles go out on passes 3 and 6, which leaves passes in between for the switch to
            // take effect. The run lasts 3 * toggles + 3 passes, so two toggles close at pass 9
            // and one at pass 6, three passes after the last toggle.
            if (passes_ % 3 == 0 && toggled < c.toggles) {
                // Armed only now, so that resets made during the start do not use up the failures
                // meant for the switch.
                if (toggled == 0 && c.failedResets > 0) {
                    backend_.Fail(platform::RecordingFault{platform::CallKindOf<platform::ResetCall>(),
                                                           platform::E_FAIL,
                                                           c.failedResets,
                                                           0,
                                                           {}});
                }
                // Counts keys sent, not switches made, so the refused cases reach c.toggles as
                // well.
                ++toggled;
                window_->Post({platform::WM_SYSKEYDOWN, platform::VK_RETURN, 1});
            }
        };
        EXPECT_EQ(Run({"-cid", "1000001", "-pid", "89", "-sid", "2", "-ip", "127.0.0.9", "-hpw", ""},
                      3 * c.toggles + 3),
                  0);
        // The backend serves all the cases; a failure not yet used up would strike in the next
        // one.
        backend_.ClearFaults();
        EXPECT_EQ(toggled, c.toggles);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(windowed, c.windowedAtEnd);
    }
}

TEST_F(ClientProgramTest, ARejectedAgreementEndsTheStart) {
    // Differs from the 818 that SetUp stored, which brings the agreement up.
    Settings().WriteString("Version Minor", "817");
    testsupport::WriteFile(install_.path() / "_release_info.txt", "Our terms.");
    EXPECT_EQ(Run({}), 0);  // nobody answers: rejected
    EXPECT_EQ(passes_, 0);
    // A full start writes this log, as the first test shows. Its absence means that the rejection
    // came before that step.
    EXPECT_FALSE(std::filesystem::exists(install_.path() / "HardwareCaps.log"));
}

TEST_F(ClientProgramTest, AMissingConfigurationStopsWithItsBox) {
    // Only the language file is put back, so the start still has its texts and fails for want of
    // the configuration.
    std::filesystem::remove_all(install_.path() / "Assets");
    std::filesystem::create_directories(install_.path() / "Assets" / "Languages");
    std::filesystem::copy(testsupport::SourceDir() / "assets" / "Languages" / "_MirelLang_001.ALANG",
                          install_.path() / "Assets" / "Languages");
    // Without the configuration the product has no name, so its key holds no
    // version and the agreement comes first.
    testsupport::WriteFile(install_.path() / "_release_info.txt", "Our terms.");
    // Answers the agreement. Unanswered it would count as rejected, and the run would end with 0
    // before it came to the missing configuration.
    dialogs_.QueueClick(1010);
    // A failed start returns -1, unlike a rejected agreement or a refused second copy, which
    // return 0.
    EXPECT_EQ(Run({}), -1);
    ASSERT_FALSE(dialogs_.MessageBoxes().empty());
    EXPECT_EQ(dialogs_.MessageBoxes().back().caption, "MirelClient fatal error");
    EXPECT_EQ(passes_, 0);
}

}  // namespace
