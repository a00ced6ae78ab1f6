// The whole client in-process on the headless backends, started the way the
// launcher starts it, against the game-server peer: it logs on by itself,
// connects, negotiates with a game-file update and enters the game;
// Disconnect leads through the quit state back to the log-on screen, whose
// Cancel quits. Every way out of the program from inside the game stores
// what Disconnect stores. On the program's own headless device a long run in
// the game keeps no more than a short one.
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/ClientWindowProc.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "client/shell/tests/ClientInstallation.h"
#include "client/shell/tests/ProgramEnvironment.h"
#include "client/ui/Button.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/TextField.h"
#include "client/ui/UiRenderer.h"
#include "client/windows/chat/InGameNotepad.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"
#include "core/Md5.h"
#include "core/SettingsStore.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "platform/window/MainWindow.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/LocalRealm.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/peers/game_server/SessionScript.h"
#include "tests/peers/game_server/WorldScript.h"
#include "tests/support/RenameCounter.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/TempDir.h"

namespace {

// How the player leaves the running game.
enum class WayOut {
    Disconnect,   // the toolbar's Disconnect answered yes, then the log-on screen's Cancel
    CloseBox,     // the window's close box, the exit question answered 'y'
    QuitCommand,  // the menu's Quit, the exit question answered 'y'
    Signal,       // a quit signal (SIGTERM, SIGINT, SIGHUP): no question
};

constexpr const char* kNotes = "the harbour at dawn";

using testsupport::StoredValues;

// The allocator's bytes in use: the sanitizer's allocator when the tests run under one.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
std::size_t HeapInUse() {
    if (__sanitizer_get_current_allocated_bytes != nullptr) {
        return __sanitizer_get_current_allocated_bytes();
    }
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// What the process held and the device had been asked, at one frame in the game.
struct FrameSample {
    std::size_t recordsKept = 0;
    std::uint64_t calls = 0;
    std::size_t heapInUse = 0;
};

class ClientProgramPeerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(programtest::EnterClientInstallation(install_.path(), previousFolder_));
        PrepareSettings(registry_.path());
        ASSERT_TRUE(core::MD5HexString(digest_, "orvandel", sizeof digest_));

        testsupport::WriteFile(served_.path() / "mattrans.m4bin", "materials of the realm");
        peers::NegotiationScript::Settings script;
        script.folder = served_.path();
        script_ = std::make_unique<peers::NegotiationScript>(script);
        peer_ = peers::StartOnGamePort(static_cast<int>(::getpid()) + 450);
        ASSERT_NE(peer_, nullptr);
        script_->AttachTo(*peer_);
    }
    void TearDown() override {
        peer_.reset();
        ASSERT_EQ(::chdir(previousFolder_.c_str()), 0);
    }

    static void PrepareSettings(const std::filesystem::path& folder) {
        core::SettingsStore settings(platform::Registry::InFolder(folder));
        settings.SetProductName("Orvandel (CLIENT)");
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
    }

    // Every value of the client's settings key.
    static StoredValues Stored(const std::filesystem::path& folder) {
        const platform::Registry registry = platform::Registry::InFolder(folder);
        core::SettingsStore settings(registry);
        settings.SetProductName("Orvandel (CLIENT)");
        return testsupport::StoredSettings(registry, settings);
    }

    // The folder of the client's settings key, whose file a write replaces.
    static std::filesystem::path KeyFolder(const std::filesystem::path& folder) {
        const platform::Registry registry = platform::Registry::InFolder(folder);
        core::SettingsStore settings(registry);
        settings.SetProductName("Orvandel (CLIENT)");
        platform::RegKey key;
        (void)registry.CreateKey(platform::reg::HKEY_CURRENT_USER, settings.KeyPath(), key);
        return key.Folder();
    }

    // The values `after` holds that `before` did not, or held otherwise.
    static StoredValues Written(const StoredValues& before, const StoredValues& after) {
        StoredValues written;
        for (const auto& [name, value] : after) {
            const auto old = before.find(name);
            if (old == before.end() || !(old->second == value)) {
                written.emplace(name, value);
            }
        }
        return written;
    }

    // The whole program, started as the launcher starts it, with its settings in `registry`.
    std::int32_t RunClient(const std::filesystem::path& registry) {
        const std::string serverId = std::to_string(peer_->port() - 1999);
        client::ClientEnvironment environment;
        environment.arguments = programtest::LauncherArguments(serverId);
        environment.dialogs = &dialogs_;
        environment.registry = platform::Registry::InFolder(registry);
        environment.secretsFolder = secrets_.str();
        environment.takeEnvironment = [this](const char*) -> std::optional<std::string> {
            return std::string(digest_);
        };
        client::UseHeadlessDevice(environment, backend_);
        environment.launcher = &launcher_;
        environment.systemFigures = programtest::PassingMachine();
        environment.onScriptedWindow = [this](platform::ScriptedMainWindow& window) { window_ = &window; };
        environment.onPass = [this](client::MirelUI& application) { Play(application); };
        environment.onFrame = [this](client::MirelUI& application) {
            if (application.Session()->CurrentState() == client::kStateRun &&
                sampledFrames_.contains(++framesInGame_)) {
                samples_[framesInGame_] =
                    FrameSample{backend_.log().Size(), backend_.log().Total(), HeapInUse()};
            }
        };
        registryInUse_ = registry;
        visited_.clear();
        passes_ = 0;
        stateSince_ = 0;
        framesInGame_ = 0;
        samples_.clear();
        return client::ClientWinMain(environment);
    }

    // The notepad opened with its slash command and a line written into it.
    static void WriteNotes(client::GameSession& session) {
        session.ExecuteSlashCommand("/notepad", 0);
        auto* notepad = session.Windows().Find<client::InGameNotepad>();
        ASSERT_NE(notepad, nullptr);
        ASSERT_NE(notepad->Window(), nullptr);
        notepad->Window()->Text().SetText(kNotes);
    }

    void LeaveTheGame(client::GameSession& session) {
        switch (wayOut_) {
            case WayOut::Disconnect: {
                client::ToolbarWindow* toolbar = session.Windows().Find<client::InGameToolbar>()->Window();
                ASSERT_NE(toolbar, nullptr);
                toolbar->OnButtonClicked(&toolbar->GetDisconnectButton());
                toolbar->OnButtonClicked(toolbar->GetDialog()->GetYesButton());
                break;
            }
            case WayOut::CloseBox:
                window_->Post({platform::WM_CLOSE, 0, 0});
                break;
            case WayOut::QuitCommand:
                window_->Post({platform::WM_COMMAND, client::command::kQuit, 0});
                break;
            case WayOut::Signal:
                client::gForcedQuitSignal = 1;
                break;
        }
    }

    // One main-loop pass: plays the player's part for the state it finds.
    void Play(client::MirelUI& application) {
        client::GameSession& session = *application.Session();
        const std::int32_t state = session.CurrentState();
        if (visited_.empty() || visited_.back() != state) {
            visited_.push_back(state);
            stateSince_ = passes_;
        }
        ++passes_;
        client::FrontEnd& front = *session.Services().frontEnd;
        client::TitleWindow* title = front.Title();
        switch (state) {
            case client::kStateLogos:
                session.DispatchInput(0);  // cuts each logo after its first half second
                break;
            case client::kStateRun:
                if (framesInGame_ < framesToPlay_) {
                    stateSince_ = passes_;  // the steps below begin after the frames played
                    break;
                }
                if (passes_ - stateSince_ == 4) {
                    WriteNotes(session);
                } else if (passes_ - stateSince_ == 5) {
                    beforeLeaving_ = Stored(registryInUse_);
                    rewrites_ = std::make_unique<testsupport::RenameCounter>(KeyFolder(registryInUse_));
                    LeaveTheGame(session);
                } else if (passes_ - stateSince_ == 6 &&
                           (wayOut_ == WayOut::CloseBox || wayOut_ == WayOut::QuitCommand)) {
                    window_->Post({platform::WM_CHAR, 'y', 0});  // the exit question's yes
                }
                break;
            case client::kStateQuit:
                if (passes_ - stateSince_ == 1) {  // its first pass
                    afterLeaving_ = Stored(registryInUse_);
                    rewritesLeaving_ = rewrites_->Take("@values.reg");
                }
                if (title->GetActionButton()->IsVisible()) {
                    title->OnButtonClicked(title->GetActionButton());
                }
                break;
            case client::kStateLogon:
                // The widgets draw on the program's display, not into nothing.
                uiWidth_ = client::TheUiRenderer().ScreenWidth();
                if (client::TheDisplay() != nullptr) {
                    displayWidth_ = client::TheDisplay()->Width();
                }
                if (visited_.size() > 2 && front.Logon() != nullptr && front.Logon()->IsVisible()) {
                    client::LogonWindow& form = front.Logon()->GetForm();
                    form.OnButtonClicked(&form.GetCancelButton());
                }
                break;
            default:
                break;
        }
        if (passes_ > 20000 + 4 * framesToPlay_) {
            client::gForcedQuitSignal = 1;  // a stuck cycle ends the run; the checks below fail
        }
    }

    testsupport::TempDir install_;
    testsupport::TempDir registry_;
    std::filesystem::path registryInUse_;
    char digest_[33] = {};
    WayOut wayOut_ = WayOut::Disconnect;
    platform::ScriptedMainWindow* window_ = nullptr;
    StoredValues beforeLeaving_;
    StoredValues afterLeaving_;
    // The settings key's rewrites from the moment the player leaves.
    std::unique_ptr<testsupport::RenameCounter> rewrites_;
    int rewritesLeaving_ = 0;
    testsupport::TempDir secrets_;
    testsupport::TempDir served_;
    std::string previousFolder_;
    std::unique_ptr<peers::NegotiationScript> script_;
    // A test's own answers to the peer, kept as long as the peer.
    struct ServedGame {
        ServedGame(peers::SessionFields fields, peers::WorldScript::Settings worldSettings,
                   peers::NegotiationScript::Settings negotiationSettings)
            : session(std::move(fields)),
              world(std::move(worldSettings)),
              negotiation(std::move(negotiationSettings)) {}
        peers::SessionScript session;
        peers::WorldScript world;
        peers::NegotiationScript negotiation;
    };
    std::optional<ServedGame> servedGame_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    platform::HeadlessDialogSystem dialogs_{platform::HeadlessDialogSystem::Options{.strict = false}};
    // The program's own headless device.
    platform::RecordingBackend backend_;
    platform::RecordingProcessLauncher launcher_;
    std::vector<std::int32_t> visited_;
    int passes_ = 0;
    int stateSince_ = 0;
    // Frames drawn in the game before the player writes notes and leaves.
    std::int32_t framesToPlay_ = 0;
    std::int32_t framesInGame_ = 0;
    std::set<std::int32_t> sampledFrames_;
    std::map<std::int32_t, FrameSample> samples_;
    std::int32_t uiWidth_ = 0;
    std::int32_t displayWidth_ = -1;
};

TEST_F(ClientProgramPeerTest, LauncherStartLogsOnNegotiatesEntersTheGameAndComesBack) {
    EXPECT_EQ(RunClient(registry_.path()), 0);
    // State 0 lasts until the first frame performs the start's request.
    EXPECT_EQ(visited_,
              (std::vector<std::int32_t>{client::kStateNone, client::kStateLogos, client::kStateLogon,
                                         client::kStateConnecting, client::kStateNegotiate, client::kStateRun,
                                         client::kStateQuit, client::kStateLogon}));
    EXPECT_EQ(uiWidth_, displayWidth_);
    const auto connections = peer_->Connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].connect.digest, digest_);
    EXPECT_EQ(connections[0].connect.customer, 1000001);
    EXPECT_EQ(script_->Requested(), std::vector<std::string>{"mattrans.m4bin"});
    EXPECT_EQ(testsupport::ReadFile(install_.path() / "Assets" / "Binaries" / "mattrans.m4bin"),
              "materials of the realm");
}

TEST_F(ClientProgramPeerTest, EveryWayOutOfTheGameStoresWhatDisconnectStores) {
    // What leaving by Disconnect stores: the in-game windows' places and
    // states, the notepad's text, the player's options, the tutorial done.
    wayOut_ = WayOut::Disconnect;
    EXPECT_EQ(RunClient(registry_.path()), 0);
    const StoredValues disconnect = Written(beforeLeaving_, afterLeaving_);
    EXPECT_EQ(rewritesLeaving_, 1);
    ASSERT_TRUE(disconnect.contains("NotepadContent"));
    EXPECT_EQ(disconnect.at("NotepadContent").text, kNotes);
    EXPECT_EQ(Stored(registry_.path()).at("mc5InteractiveTutorialEnable").number, 0u);

    for (const WayOut way : {WayOut::CloseBox, WayOut::QuitCommand, WayOut::Signal}) {
        SCOPED_TRACE(static_cast<int>(way));
        testsupport::TempDir registry;
        PrepareSettings(registry.path());
        wayOut_ = way;
        EXPECT_EQ(RunClient(registry.path()), 0);
        // The program ended inside the game, never through the quit state.
        EXPECT_EQ(visited_.back(), client::kStateRun);
        const StoredValues stored = Stored(registry.path());
        for (const auto& [name, value] : disconnect) {
            ASSERT_TRUE(stored.contains(name)) << name;
            EXPECT_EQ(stored.at(name), value) << name;
        }
        EXPECT_EQ(stored.at("mc5InteractiveTutorialEnable").number, 0u);
        // Once, in one rewrite, between the application's own settings as it
        // quits and the log-on echo as the program ends.
        EXPECT_EQ(rewrites_->Take("@values.reg"), 3);
    }
}

TEST_F(ClientProgramPeerTest, AHeadlessRunInTheGameHoldsNoMoreAfterThousandsOfFrames) {
    // The game as the local realm serves it: its session and its small world.
    const peers::LocalRealm realm = peers::LocalRealmSession();
    peers::NegotiationScript::Settings negotiation;
    negotiation.folder = served_.path();
    peers::LocalRealmWorld served =
        peers::LocalRealmWorldFor(realm, 7, "Empire of the Test", negotiation.setup, {});
    servedGame_.emplace(realm.session, std::move(served.world), negotiation);
    peer_->SetResponder([this](const peers::MessageSeen& message) {
        ServedGame& game = *servedGame_;
        if (peers::SessionScript::Answers(message.type)) {
            return game.session.Answer(message);
        }
        if (std::optional<peers::ScriptAnswer> answer = game.world.Answer(message)) {
            return *answer;
        }
        return game.negotiation.Answer(message);
    });
    programtest::RefreshQuickly(backend_);
    framesToPlay_ = 3000;
    sampledFrames_ = {1000, 3000};

    EXPECT_EQ(RunClient(registry_.path()), 0);
    ASSERT_TRUE(samples_.contains(1000) && samples_.contains(3000)) << framesInGame_ << " frames in the game";
    const FrameSample& early = samples_.at(1000);
    const FrameSample& late = samples_.at(3000);
    // Every frame called the device, and it kept none of those calls.
    EXPECT_GT(late.calls - early.calls, 2000u * 3u);
    EXPECT_EQ(early.recordsKept, 0u);
    EXPECT_EQ(late.recordsKept, 0u);
    // Nor does anything else hold more with each frame (the peer's log of
    // what the client sends grows meanwhile, by far less than a megabyte).
    EXPECT_LT(late.heapInUse, early.heapInUse + (std::size_t{1} << 20))
        << "the heap grew by " << (late.heapInUse - early.heapInUse) << " bytes over 2000 frames";
    // The run went on to leave the game as the player does.
    EXPECT_EQ(Stored(registry_.path()).at("NotepadContent").text, kNotes);
}

}  // namespace
