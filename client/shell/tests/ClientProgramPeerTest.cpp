// The whole client in-process on the headless backends, started the way the
// launcher starts it, against the game-server peer: it logs on by itself,
// connects, negotiates with a game-file update and enters the game;
// Disconnect leads through the quit state back to the log-on screen, whose
// Cancel quits.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/ingame/InGameWindowList.h"
#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/GameSession.h"
#include "client/shell/MirelUI.h"
#include "client/shell/SessionStates.h"
#include "client/ui/Button.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/UiRenderer.h"
#include "client/windows/frontend/LogonScreen.h"
#include "client/windows/frontend/TitleWindow.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"
#include "core/Md5.h"
#include "core/SettingsStore.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/RecordingBackend.h"
#include "platform/process/RecordingProcessLauncher.h"
#include "tests/peers/game_server/GameServerPeer.h"
#include "tests/peers/game_server/NegotiationScript.h"
#include "tests/support/TempDir.h"

namespace {

class ClientProgramPeerTest : public testing::Test {
protected:
    void SetUp() override {
        char folder[4096] = {};
        ASSERT_NE(::getcwd(folder, sizeof folder - 1), nullptr);
        previousFolder_ = folder;
        std::filesystem::copy(testsupport::SourceDir() / "assets", install_.path() / "Assets",
                              std::filesystem::copy_options::recursive);
        ASSERT_EQ(::chdir(install_.path().c_str()), 0);
        client::ProcessValues() = client::ClientProcessValues{};
        client::gForcedQuitSignal = 0;
        core::SettingsStore settings(platform::Registry::InFolder(registry_.path()));
        settings.SetProductName("Orvandel (CLIENT)");
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");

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
                if (passes_ - stateSince_ == 5) {
                    client::ToolbarWindow* toolbar =
                        session.Windows().Find<client::InGameToolbar>()->Window();
                    ASSERT_NE(toolbar, nullptr);
                    toolbar->OnButtonClicked(&toolbar->GetDisconnectButton());
                    toolbar->OnButtonClicked(toolbar->GetDialog()->GetYesButton());
                }
                break;
            case client::kStateQuit:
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
        if (passes_ > 20000) {
            client::gForcedQuitSignal = 1;  // a stuck cycle ends the run; the checks below fail
        }
    }

    testsupport::TempDir install_;
    testsupport::TempDir registry_;
    testsupport::TempDir secrets_;
    testsupport::TempDir served_;
    std::string previousFolder_;
    std::unique_ptr<peers::NegotiationScript> script_;
    std::unique_ptr<peers::GameServerPeer> peer_;
    platform::HeadlessDialogSystem dialogs_{platform::HeadlessDialogSystem::Options{.strict = false}};
    platform::RecordingBackend backend_;
    platform::RecordingProcessLauncher launcher_;
    std::vector<std::int32_t> visited_;
    int passes_ = 0;
    int stateSince_ = 0;
    std::int32_t uiWidth_ = 0;
    std::int32_t displayWidth_ = -1;
};

TEST_F(ClientProgramPeerTest, LauncherStartLogsOnNegotiatesEntersTheGameAndComesBack) {
    char digest[33] = {};
    ASSERT_TRUE(core::MD5HexString(digest, "orvandel", sizeof digest));
    const std::string serverId = std::to_string(peer_->port() - 1999);
    client::ClientEnvironment environment;
    environment.arguments = {"-cid",      "1000001",   "-pid", "7", "-sid",    serverId,
                             "-ip",       "127.0.0.1", "-hpw", "",  "-config", "Assets\\mirel_client.config",
                             "-autologin"};
    environment.dialogs = &dialogs_;
    environment.registry = platform::Registry::InFolder(registry_.path());
    environment.secretsFolder = secrets_.str();
    environment.takeEnvironment = [&digest](const char*) -> std::optional<std::string> {
        return std::string(digest);
    };
    environment.createDirect3D = backend_.Creator();
    environment.launcher = &launcher_;
    client::SystemFigures figures;
    figures.directXMajor = 9;
    figures.cpuMHz = 2000;
    figures.availableMB = 1024;
    figures.totalMB = 4096;
    environment.systemFigures = figures;
    environment.onPass = [this](client::MirelUI& application) { Play(application); };

    EXPECT_EQ(client::ClientWinMain(environment), 0);
    // State 0 lasts until the first frame performs the start's request.
    EXPECT_EQ(visited_,
              (std::vector<std::int32_t>{client::kStateNone, client::kStateLogos, client::kStateLogon,
                                         client::kStateConnecting, client::kStateNegotiate, client::kStateRun,
                                         client::kStateQuit, client::kStateLogon}));
    EXPECT_EQ(uiWidth_, displayWidth_);
    const auto connections = peer_->Connections();
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].connect.digest, digest);
    EXPECT_EQ(connections[0].connect.customer, 1000001);
    EXPECT_EQ(script_->Requested(), std::vector<std::string>{"mattrans.m4bin"});
    EXPECT_EQ(testsupport::ReadFile(install_.path() / "Assets" / "Binaries" / "mattrans.m4bin"),
              "materials of the realm");
}

}  // namespace
