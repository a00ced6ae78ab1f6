// The settings key as the run state uses it: entering reads it once for every
// window and the player's options, leaving writes it once for all of them,
// and what another program changes in it meanwhile is kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStates.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/windows/chat/InGameChat.h"
#include "client/windows/markers/InGameMarkerEditor.h"
#include "client/windows/markers/MarkerEditorWindow.h"
#include "client/windows/views/IslandPopupController.h"
#include "client/world/ClientDatabase.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/RenameCounter.h"
#include "tests/support/TempDir.h"

namespace {

using namespace platform::reg;

constexpr const char* kKeyFile = "@values.reg";

// The run state with the real chat window, on a settings key the launcher
// has already made.
class SessionSettingsTest : public runtest::RunFixture {
protected:
    void SetUp() override {
        realChat = true;
        RunFixture::SetUp();
        store_ = std::make_unique<core::SettingsStore>(registry_);
        store_->SetProductName("Test (CLIENT)");
        previous_ = core::TheSettings();
        core::SetTheSettings(store_.get());
        ASSERT_EQ(registry_.CreateKey(HKEY_CURRENT_USER, store_->KeyPath(), key_), ERROR_SUCCESS);
        ASSERT_EQ(key_.SetString("Launcher", "before"), ERROR_SUCCESS);
        MakeWorld();
        static_cast<client::InGameChat&>(*Session().Services().chat).ResetConferences(7);
    }
    void TearDown() override {
        core::SetTheSettings(previous_);
        RunFixture::TearDown();
    }
    void Frame() {
        Session().FrameStep();
        display->EndScene();
    }
    client::MarkerEditorWindow* Editor() {
        return Session().Windows().Find<client::InGameMarkerEditor>()->Window();
    }
    platform::RegValue Stored(const char* name) {
        platform::RegValue value;
        return key_.QueryValue(name, value) == ERROR_SUCCESS ? value : platform::RegValue{};
    }

    testsupport::TempDir folder_;
    platform::Registry registry_ = platform::Registry::InFolder(folder_.path());
    platform::RegKey key_;
    std::unique_ptr<core::SettingsStore> store_;
    core::SettingsStore* previous_ = nullptr;
};

TEST_F(SessionSettingsTest, EnteringTheGameReadsTheSettingsOnce) {
    testsupport::OpenCounter opens(key_.Folder());
    testsupport::RenameCounter renames(key_.Folder());
    ASSERT_TRUE(opens.ok() && renames.ok());
    // The world is still loading: the combat manager's selection groups wait for it.
    Session().Services().frontEnd->Negotiated().setup.expectedObjects = 1000;
    EnterRun();
    ASSERT_EQ(Session().CurrentState(), client::kStateRun);
    // Each rewrite re-reads the file under its lock.
    EXPECT_EQ(opens.Take(kKeyFile), 1 + renames.Take(kKeyFile));
}

TEST_F(SessionSettingsTest, LeavingTheGameWritesTheSettingsOnceAndKeepsOtherProgramsChanges) {
    EnterRun();
    ASSERT_NE(Editor(), nullptr);
    Editor()->SetOffset(300, 200);
    // The launcher's settings pages change the key while the game runs.
    ASSERT_EQ(key_.SetString("Launcher", "during"), ERROR_SUCCESS);
    testsupport::RenameCounter renames(key_.Folder());
    ASSERT_TRUE(renames.ok());
    Session().RequestState(client::kStateQuit);
    Frame();
    ASSERT_EQ(Session().CurrentState(), client::kStateQuit);
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    // The windows' values, the player's options and the launcher's change, all there.
    EXPECT_EQ(Stored("MarkerWindowXPos").number, 300u);
    EXPECT_EQ(Stored("MarkerWindowYPos").number, 200u);
    EXPECT_EQ(Stored("gsRunState").text, "2");
    EXPECT_EQ(Stored("Launcher").text, "during");
}

// The world goes as the quit state is left: its last writes (the island
// pop-up's place, the attitudes of a changed client database) go into the
// key with one rewrite.
TEST_F(SessionSettingsTest, TheWorldsLastWritesAreOneRewriteOfTheKey) {
    Session().SetWorld(nullptr);
    Session().Services().makeMapObjects = client::MakeIslandPopups;
    MakeWorld();
    EnterRun();
    client::TheatrePosition at;
    at.squareX = 2;
    at.squareY = 3;
    ASSERT_TRUE(Session().Theatre()->Database()->AddMarker(&at, 0, "first", 0));
    std::filesystem::create_directories(folder().path() / "LDB");
    Session().RequestState(client::kStateQuit);
    Frame();
    ASSERT_EQ(Session().CurrentState(), client::kStateQuit);
    testsupport::RenameCounter renames(key_.Folder());
    ASSERT_TRUE(renames.ok());
    Session().RequestState(client::kStateLogon);
    Frame();
    ASSERT_EQ(Session().Theatre(), nullptr);
    EXPECT_EQ(renames.Take(kKeyFile), 1);
    EXPECT_EQ(Stored("ovlIslandStickyX").type, REG_DWORD);
    EXPECT_EQ(Stored("attEnemy").type, REG_DWORD);
}

}  // namespace
