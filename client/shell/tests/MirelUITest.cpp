// The application object: its steps and frames, the input pass, keys,
// quitting and its few settings.
#include <gtest/gtest.h>

#include "client/ingame/InGameWindowList.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "client/shell/views/SessionViews.h"
#include "client/ui/ConfirmDialog.h"
#include "client/ui/Widget.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/ToolbarWindow.h"

namespace {

using client::MirelUI;

class MirelUITest : public testing::Test, public shelltest::ShellFixture {
protected:
    // The switch is reached through a static call, so it outlives any one application. Setting it
    // here makes the audio count of the next test independent of the tests run before it.
    void SetUp() override { client::MirelUI::ThreeDAudioToggle() = true; }
};

TEST_F(MirelUITest, NothingRunsBeforeTheStartAndThreeDAudioEverySecondStep) {
    MirelUI& app = MakeApplication(false);
    EXPECT_FALSE(app.Tick());
    EXPECT_FALSE(app.Render());
    ASSERT_TRUE(app.Start());
    // With the switch starting at true the three steps go update, skip, update, hence 2 audio
    // updates. The frame count of 3 also shows that the Tick refused before Start was not counted.
    for (int step = 0; step < 3; ++step) {
        app.Tick();
    }
    EXPECT_EQ(audio->updates, 2);  // the first and the third
    EXPECT_EQ(app.FrameCount(), 3u);
    EXPECT_TRUE(app.Render());
    EXPECT_FALSE(app.FrameFailureReported());
}

TEST_F(MirelUITest, AFailedFrameIsLoggedOncePerRun) {
    MirelUI& app = MakeApplication();
    backend.LoseDevice(3, platform::LossStart::AtNextPresent);
    app.Render();
    // Throws away whatever was logged up to the first Render, so that the check below covers only
    // the two failing frames. Both return false, yet they leave a single entry between them.
    log.Take();
    EXPECT_FALSE(app.Render());
    EXPECT_FALSE(app.Render());
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogFrameFailed});
    EXPECT_TRUE(app.FrameFailureReported());
}

TEST_F(MirelUITest, ClosingDuringAGameAsksAndQuittingOnTheLogonScreenDoesNot) {
    MirelUI& app = MakeApplication();
    Session().ReplaceState(client::kStateRun, std::make_unique<client::SessionState>("run"));
    Session().RequestState(client::kStateRun);
    app.Render();
    app.SetInGame(true);
    // Without a toolbar there is nobody to ask.
    EXPECT_FALSE(Session().AskExit());
    Session().CreateInGameUI();
    client::ToolbarWindow& toolbar = *Session().Windows().Find<client::InGameToolbar>()->Window();
    app.RequestQuit(false);
    EXPECT_EQ(toolbar.GetPendingQuestion(), 2);
    EXPECT_TRUE(toolbar.GetDialog()->IsVisible());
    EXPECT_FALSE(app.QuitRequested());
    app.RequestQuit(true);  // the question's yes
    EXPECT_TRUE(app.QuitRequested());
    EXPECT_TRUE(core::TheLog()->IsOff());

    // A fresh application that was never put in a game quits on the same unforced request that
    // only raised a question above.
    MirelUI& other = MakeApplication();
    other.RequestQuit(false);
    EXPECT_TRUE(other.QuitRequested());
    char text[core::SettingsStore::kReadStringSize] = {};
    ASSERT_TRUE(core::TheSettings()->ReadString("Version Minor", text));
    EXPECT_STREQ(text, "818");
}

TEST_F(MirelUITest, KeysMapToSessionCommands) {
    struct Case {
        std::int32_t key;
        std::int32_t code;
    };
    // An expected code of 0 means that the key has no command. The printed key tells which case
    // failed.
    for (const Case c : {Case{38, 1}, Case{112, 6}, Case{96, 8}, Case{105, 17}, Case{107, 18}, Case{187, 20},
                         Case{189, 21}, Case{34, 23}, Case{'A', 0}, Case{114, 0}}) {
        EXPECT_EQ(MirelUI::MapVirtualKey(c.key), c.code) << c.key;
    }
    MirelUI& app = MakeApplication();
    Session().Views().SetCurrent(client::kViewHunting);
    EXPECT_TRUE(app.OnKeyDown('A', false, false, true));  // no command, but the hunting view hears it
    // The key went in as 'A', which is 65, and the view hears 97, the lower-case letter.
    EXPECT_EQ(watch.hunting, std::vector<std::string>{"0:97"});
}

TEST_F(MirelUITest, StoredSwitchesAreReadClamped) {
    // Both values are stored before the application is made, so that it finds them when it starts.
    // The out-of-range 2 counts as on and leaves no log entry of its own.
    settings.Set("NormalSFX", 2);
    settings.Set("MusicEnabled", 0);
    MirelUI& app = MakeApplication();
    EXPECT_TRUE(app.Audio()->soundEffectsEnabled);
    EXPECT_FALSE(app.Audio()->musicEnabled);
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogNoStoredVersion});
}

TEST_F(MirelUITest, InterfaceSoundsPlayTheirEffects) {
    MirelUI& app = MakeApplication();
    EXPECT_TRUE(app.SoundCallback(1, 0.5f, 0.25f));
    EXPECT_FALSE(app.SoundCallback(5, 0.0f, 1.0f));
    ASSERT_EQ(audio->played.size(), 1u);
    EXPECT_EQ(audio->played[0].id, 12);
    // Both results fit a scale of 9600: 0.5 * 9600 is 4800, and (0.25 - 1) * 9600 is -7200.
    EXPECT_EQ(audio->played[0].pan, 4800);
    EXPECT_EQ(audio->played[0].volume, -7200);
}

// Button releases reach the state's input handler only when no widget took them.
class InputState final : public client::SessionState {
public:
    // The session owns the state but the vector belongs to the test, so Input must not run once
    // the vector is gone.
    explicit InputState(std::vector<std::int32_t>& buttons) : SessionState(""), buttons_(buttons) {}
    bool Input(client::GameSession&, std::int32_t button) override {
        buttons_.push_back(button);
        return true;
    }

private:
    std::vector<std::int32_t>& buttons_;
};

TEST_F(MirelUITest, AClickOnAWindowNeverReachesTheState) {
    MirelUI& app = MakeApplication();
    std::vector<std::int32_t> buttons;
    Session().ReplaceState(client::kStateLogon, std::make_unique<InputState>(buttons));
    Session().RequestState(client::kStateLogon);
    app.Render();
    // A panel that takes the button, as a window's controls do.
    class Panel final : public client::Widget {
    public:
        bool OnLeftButtonDown(client::MouseEvent) override { return true; }
        bool OnLeftButtonUp(client::MouseEvent) override { return true; }
    } panel;
    // The panel covers 100 to 300 on both axes, so the click at (150, 150) lands on it and the one
    // at (600, 500) misses it.
    panel.SetSize(200, 200);
    panel.SetOffset(100, 100);
    client::GetComponentManager()->AddChild(&panel);
    client::GetComponentManager()->Layout(0, 0, 1024, 768);

    const auto click = [&](std::int32_t x, std::int32_t y) {
        window.MovePointer(x, y);
        app.UpdateInput();  // the pointer arrives first, as a person's would
        client::TheMouseState()->SetButton(client::MouseState::Button::Left, true);
        app.UpdateInput();
        client::TheMouseState()->SetButton(client::MouseState::Button::Left, false);
        app.UpdateInput();
    };
    click(150, 150);
    EXPECT_TRUE(buttons.empty());
    click(600, 500);
    // One entry for a whole click: the release is reported, the press is not.
    EXPECT_EQ(buttons, std::vector<std::int32_t>{0});
    // The panel lives on this test's stack while the manager keeps its address, so it has to be
    // taken out before the test returns.
    client::GetComponentManager()->RemoveChild(&panel);
}

}  // namespace
