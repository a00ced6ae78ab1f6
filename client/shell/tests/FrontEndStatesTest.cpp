// The front-end states' edge cases on a whole application object without a
// server: logos, log-on checks, the connection countdown and the quit state.

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "client/shell/FrontEndLogCodes.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/tests/FrontEndTestSupport.h"
#include "client/ui/Button.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "tests/peers/game_server/GameFilesWire.h"
#include "tests/peers/game_server/GameServerPeer.h"

namespace {

using client::kStateConnecting;
using client::kStateLogon;
using client::kStateLogos;
using client::kStateQuit;
namespace frontend = client::frontend;

TEST(FrontEndHelpersTest, LogoFadesInAndOutOverFiveSeconds) {
    // Brightness rises over the first second and falls over the fifth. Half-way is 0.5 * 255 =
    // 127.5, cut to 127. The entry at 6.0 makes sure that a time past the end stays black instead
    // of giving a wild unsigned value.
    const struct {
        double t;
        std::uint32_t grey;
    } cases[] = {{0.0, 0}, {0.5, 127}, {1.0, 255}, {2.5, 255}, {4.5, 127}, {5.0, 0}, {6.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(frontend::LogoGrey(c.t), c.grey) << c.t;
    }
}

TEST(FrontEndHelpersTest, HelpPageOfEachReason) {
    // Several reasons share a page: -22 and -6 lead to -52, -2 and -1 to -58, and 1 and -46 to
    // -55. The countdown test below meets the first pair for real, when reason -45 opens page -51.
    const struct {
        std::int32_t reason;
        std::int32_t page;
    } cases[] = {{-45, -51}, {-26, -57}, {-23, -54}, {-22, -52}, {-6, -52}, {-16, -50},
                 {-4, -53},  {-3, -56},  {-2, -58},  {-1, -58},  {1, -55},  {-46, -55}};
    for (const auto& c : cases) {
        EXPECT_EQ(frontend::ConnectionHelpPage(c.reason), c.page) << c.reason;
    }
}

// Each test prepares its files, settings and record first and then makes the application. Without
// WriteLogos the logos state passes in a few steps, which is why most tests allow only five to
// reach log-on.
class FrontEndStatesTest : public testing::Test, public frontendtest::FrontEndFixture {
protected:
    void TearDown() override { application.reset(); }

    // Both files are needed for the logos to run. With the second one missing the state shows
    // nothing and moves on, as a test below checks.
    void WriteLogos() {
        for (const char* name : {"Publisher startup logo.png", "Kesk startup logo.png"}) {
            testsupport::WriteFile(folder() / "assets" / "textures" / "Logos" / name,
                                   displaytest::PngBytes(8, 8));
        }
    }
    // Steps of `ms` until the state is reached, at most `limit` steps.
    std::int32_t StepsUntil(std::int32_t state, std::int64_t ms, std::int32_t limit) {
        // The state is looked at after each step, so the result is at least 1 even if the state
        // had been reached before the call. Running out of steps gives -1, which callers catch by
        // asking for more than 0.
        for (std::int32_t steps = 1; steps <= limit; ++steps) {
            Step(ms);
            if (Session().CurrentState() == state) {
                return steps;
            }
        }
        return -1;
    }
    client::LogonWindow& Form() { return Front().Logon()->GetForm(); }
};

TEST_F(FrontEndStatesTest, LogosRunFiveSecondsEachAndAnEarlyClickDoesNothing) {
    WriteLogos();
    MakeFrontEndApplication();
    Step(0);
    ASSERT_EQ(Session().CurrentState(), kStateLogos);
    Step(300);
    Session().DispatchInput(0);  // 0.3 s into the first logo: too early
    // Ten seconds of logos make about 100 steps of 100 ms, less the 300 ms already spent. Had the
    // early click counted, the first logo's remaining seconds would be missing and the count would
    // fall far below 98.
    const std::int32_t steps = StepsUntil(kStateLogon, 100, 200);
    // Two logos of a little more than five seconds each.
    EXPECT_GE(steps, 98);
    EXPECT_LE(steps, 106);
}

TEST_F(FrontEndStatesTest, AClickAfterHalfASecondEndsTheLogo) {
    WriteLogos();
    MakeFrontEndApplication();
    Step(0);
    Step(0);  // the first logo is loaded
    for (int logo = 0; logo < 2; ++logo) {
        // 600 ms is just past the half second after which a click counts. The other steps take no
        // time, so the two logos end after 1.2 seconds in all and only the clicks can explain it.
        Step(600);
        Session().DispatchInput(0);
        Step(0);  // ends the logo; the next tick loads the following one
        Step(0);
    }
    Step(0);
    EXPECT_EQ(Session().CurrentState(), kStateLogon);
}

TEST_F(FrontEndStatesTest, WithoutTheSecondLogoTheLogosStateDrawsNothing) {
    // A logo of its own size, so its load shows among the textures made.
    testsupport::WriteFile(folder() / "assets" / "textures" / "Logos" / "Publisher startup logo.png",
                           displaytest::PngBytes(40, 24));
    MakeFrontEndApplication();
    // Forgets the textures and drawing from the making of the application, so that what is found
    // below comes from the logos state.
    backend.log().Clear();
    Step(0);
    ASSERT_EQ(Session().CurrentState(), kStateLogos);
    for (const platform::CreateTextureCall& made : backend.log().Of<platform::CreateTextureCall>()) {
        EXPECT_FALSE(made.width == 40 && made.height == 24) << "the first logo was loaded";
    }
    // Adds up the four kinds of draw call, so drawing by another route would not slip through.
    EXPECT_EQ(backend.log().Of<platform::DrawPrimitiveCall>().size() +
                  backend.log().Of<platform::DrawIndexedPrimitiveCall>().size() +
                  backend.log().Of<platform::DrawPrimitiveUPCall>().size() +
                  backend.log().Of<platform::DrawIndexedPrimitiveUPCall>().size(),
              0u);
    Step(0);
    EXPECT_EQ(Session().CurrentState(), kStateLogon);
}

TEST_F(FrontEndStatesTest, AssetFailuresHoldTheLogosBehindANotice) {
    WriteLogos();
    MakeFrontEndApplication();
    // Set before the first step, because the logos state has to find the count when it is entered.
    Front().SetAssetFailureCount(3);
    Step(0);
    ASSERT_TRUE(Title().IsVisible());
    EXPECT_EQ(Line(0), "3 asset definitions could not be loaded.");
    EXPECT_TRUE(Title().GetModes().failure);
    Session().DispatchInput(0);
    // Thirty seconds are three times what both logos need, and a click has been sent as well.
    // Still being in the logos state shows that neither time nor the click gets past the notice.
    for (int i = 0; i < 30; ++i) {
        Step(1000);
    }
    EXPECT_EQ(Session().CurrentState(), kStateLogos);
    // The key 'c' dismisses the notice, and the logos then run as usual: twenty steps of a second
    // are enough for both.
    client::GetComponentManager()->KeyChar(u'c');
    Step(0);
    EXPECT_FALSE(Title().IsVisible());
    EXPECT_GT(StepsUntil(kStateLogon, 1000, 20), 0);
}

TEST_F(FrontEndStatesTest, LogonChecksTheValuesInOrder) {
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    struct Case {
        std::int32_t customer, server, player;
        const char* address;
        const char* password;
        const char* notice;
    };
    // Each row corrects the field that the row before failed on, so the complaint moves on to the
    // next check. Customer 999 is refused and 1000 accepted; the address "1.2.3." lacks its last
    // part.
    const std::vector<Case> cases = {
        {999, 0, 0, "", "", "Valid customer ID is a required field"},
        {1000, 0, 0, "", "", "Valid server ID is a required field"},
        {1000, 1, 0, "", "", "Valid player ID is a required field"},
        {1000, 1, 1, "1.2.3.", "", "Valid internet address is a required field"},
        {1000, 1, 1, "1.2.3.4", "abc", "Valid password is a required field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        application->Notices()->Update();
        Front().Logon()->SetCustomerId(c.customer);
        Front().Logon()->SetServerId(c.server);
        Front().Logon()->SetPlayerId(c.player);
        Front().Logon()->SetServerAddress(c.address);
        Form().GetField(client::LogonWindow::kPassword).SetText(c.password);
        Form().OnButtonClicked(&Form().GetOkButton());
        Step();
        EXPECT_TRUE(HasNotice(c.notice));
        EXPECT_EQ(Session().CurrentState(), kStateLogon);
    }
}

TEST_F(FrontEndStatesTest, Customer1000PassesButIsNotFilledInAgain) {
    peers::GameServerPeer peer;  // the connection is not the point here
    ASSERT_TRUE(peer.Start());
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    Front().Logon()->SetCustomerId(1000);
    Front().Logon()->SetServerId(1);
    Front().Logon()->SetPlayerId(1);
    Front().Logon()->SetServerAddress("127.0.0.1");
    Form().GetField(client::LogonWindow::kPassword).SetText("orvandel");
    Form().OnButtonClicked(&Form().GetOkButton());
    Step();
    Step();
    EXPECT_EQ(record.customerNumber, 1000);
    EXPECT_NE(Session().CurrentState(), kStateLogon);
    // Going back to log-on fills the form from the record again. The record does hold 1000, but
    // the form shows 0 for it, while the address is filled in as usual.
    Session().RequestState(kStateLogon);
    Step();
    ASSERT_EQ(Session().CurrentState(), kStateLogon);
    EXPECT_EQ(Front().Logon()->GetCustomerId(), 0);
    EXPECT_EQ(Front().Logon()->GetServerAddress(), "127.0.0.1");
}

TEST_F(FrontEndStatesTest, AutomaticLogonWithAShortDigestShowsTheScreenAndUsesTheFlagUp) {
    record.customerNumber = 1000001;
    record.playerNumber = 3;
    record.serverNumber = 1;
    record.serverAddress = "127.0.0.1";
    // One character short of the 32 of a digest, so the automatic log-on is refused and the screen
    // shown. The flag is cleared all the same, so the refused attempt is not repeated.
    record.passwordDigest = std::string(31, 'a');
    record.autoLogon = true;
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    Step();
    EXPECT_EQ(Session().CurrentState(), kStateLogon);
    EXPECT_TRUE(Front().Logon()->IsVisible());
    EXPECT_FALSE(record.autoLogon);
}

TEST_F(FrontEndStatesTest, LogonMusicStreamsTheIntroTuneOrFallsBackToTune20) {
    struct Case {
        const char* name;
        bool tuneFile;
        std::int32_t disableStreaming;
        bool streamStarts;
        bool music;
        std::vector<std::string> played;  // "stream" stands for the intro tune's path
    };
    // The list gives the calls in order. A stream that cannot start is still tried first, so that
    // row expects both the stream and tune 20; with streaming switched off or no file, the stream
    // is not tried at all.
    const std::vector<Case> cases = {
        {"streamed", true, 0, true, true, {"stream"}},
        {"streaming switched off", true, 1, true, true, {"tune 20 -1"}},
        {"no tune file", false, 0, true, true, {"tune 20 -1"}},
        {"stream cannot start", true, 0, false, true, {"stream", "tune 20 -1"}},
        {"music off", true, 0, true, false, {}},
    };
    const std::string tunePath = (folder() / "assets" / "audio" / "extras" / "introTune.wav").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file left by the row before; otherwise the row without a tune file would
        // find one.
        std::filesystem::remove(tunePath);
        if (c.tuneFile) {
            testsupport::WriteFile(tunePath, "RIFF");
        }
        settings.Set("DisableStreamingAudio", c.disableStreaming);
        settings.Set("MusicEnabled", c.music ? 1 : 0);
        MakeFrontEndApplication();
        // The audio object exists only once the application is made, and the music starts on
        // entering log-on, so this has to be set between the two.
        audio->streamStarts = c.streamStarts;
        ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
        std::vector<std::string> expected;
        for (const std::string& play : c.played) {
            expected.push_back(play == "stream" ? "stream " + tunePath : play);
        }
        EXPECT_EQ(audio->music, expected);
        // Cleared so that only the calls made on leaving are compared. Both stops are expected in
        // every row, whichever music was started and even when none was.
        audio->music.clear();
        Session().RequestState(client::kStateQuit);
        Step();
        EXPECT_EQ(audio->music, (std::vector<std::string>{"stop 20", "stop stream"}));
        application.reset();
    }
}

TEST_F(FrontEndStatesTest, ServerRecordsInTheLogonStateAreLoggedAndRefused) {
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    log.Take();
    // Puts the record straight into the queue, as no server is connected in this state. It must be
    // logged twice: once by the state itself and once as a record that nobody handled.
    application->Network()->queue().Push(client::GameMessage::CopyOf(peers::ChatMessage("A", "b")));
    Step();
    EXPECT_EQ(log.CountOf(client::kLogLogonMessage), 1u);
    EXPECT_EQ(log.CountOf(client::kLogRecordNotHandled), 1u);
}

TEST_F(FrontEndStatesTest, CountdownShows30FirstText80AtOneAndFailsWith45AtZero) {
    peers::AdmissionPlan silent;
    silent.admission = peers::Admission::Silent;
    std::unique_ptr<peers::GameServerPeer> peer = peers::StartOnGamePort(static_cast<int>(::getpid()) + 300);
    ASSERT_NE(peer, nullptr);
    peer->SetAdmission(silent);
    record = {};
    record.customerNumber = 1000001;
    record.playerNumber = 3;
    record.serverNumber = peer->port() - 1999;
    record.serverAddress = "127.0.0.1";
    // A full 32 characters, so the automatic log-on goes ahead. The peer then keeps silent, and
    // the countdown alone decides what happens.
    record.passwordDigest = std::string(32, 'a');
    record.autoLogon = true;
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateConnecting, 20, 10), 0);
    Step(0);
    EXPECT_EQ(Line(0), "Waiting for the server: 30 seconds left");
    // Each step is a little over a second and takes one off the count. The first of them still
    // shows 30, so the 29th shows 31 - 29 = 2 and leaves 1 for the next step.
    for (int i = 0; i < 29; ++i) {
        Step(1001);
    }
    EXPECT_EQ(Line(0), "Waiting for the server: 2 seconds left");
    EXPECT_TRUE(helpPages.empty());
    // The text shows the count before the step down; reaching 0 fails at once.
    Step(1001);
    EXPECT_EQ(Line(0), client::UiText(80));
    // The failure carries reason -45, whose help page is -51, and the second line must contain
    // that reason's text.
    EXPECT_EQ(helpPages, std::vector<std::int32_t>{-51});
    EXPECT_TRUE(Title().GetModes().failure);
    EXPECT_NE(Line(1).find(client::GameSession::ClientErrorText(-45)), std::string::npos);
    // Another second after the failure must not count further down or fail again: the line is
    // emptied and the help page stays the only one. The state waits for the button.
    Step(1001);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(helpPages.size(), 1u);  // no second failure
    EXPECT_EQ(Session().CurrentState(), kStateConnecting);
    Title().OnButtonClicked(Title().GetActionButton());
    Step();
    Step();
    EXPECT_EQ(Session().CurrentState(), kStateLogon);
}

TEST_F(FrontEndStatesTest, AConnectionThatCannotStartGoesBackWithANotice) {
    record.customerNumber = 1000001;
    record.playerNumber = 3;
    record.serverNumber = 2000;  // port 3999: outside the game's ports
    record.serverAddress = "127.0.0.1";
    // Long enough to pass the digest check, so the attempt gets as far as the port and fails
    // there, not at the log-on values.
    record.passwordDigest = std::string(32, 'a');
    record.autoLogon = true;
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    Step();
    Step();
    EXPECT_EQ(Session().CurrentState(), kStateLogon);
    EXPECT_TRUE(HasNotice("Can't start connection, please check server address and game number"));
}

// Holds the quit state's close of the connection open until released, at the
// latest when it goes (before the application, which joins the closing worker).
class HeldClose {
public:
    // released_ is made from the promise, so release_ has to stay declared before it: members are
    // set up in the order of their declaration.
    HeldClose() : released_(release_.get_future().share()) {}
    // Covers a test that ends early at a failed assertion. Without it the worker would wait for
    // ever, and so would the application that joins it.
    ~HeldClose() { Release(); }
    HeldClose(const HeldClose&) = delete;
    HeldClose& operator=(const HeldClose&) = delete;

    // The function holds its own copy of the shared future, not a pointer to this object, so it
    // can be copied and can still be called after the object has gone.
    std::function<bool()> Closer() const {
        return [released = released_] {
            released.wait();
            return true;
        };
    }
    // Setting a promise's value twice throws, and the destructor calls this again after a test has
    // released by hand. The flag makes the second call do nothing. It is a plain bool, so keep the
    // calls on one thread.
    void Release() {
        if (!done_) {
            done_ = true;
            release_.set_value();
        }
    }

private:
    std::promise<void> release_;
    std::shared_future<void> released_;
    bool done_ = false;
};

TEST_F(FrontEndStatesTest, QuitShowsTheSessionLengthAndClosesTheChatLog) {
    HeldClose close;
    // Set before the application is made, so that the quit state closes through the held function.
    closeConnection = close.Closer();
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    Session().SetChatLogging(true);
    // 186,250 fixed steps are 3,725 seconds.
    Front().Negotiated().startStamp = application->FrameCount() - 186250;
    Session().RequestState(kStateQuit);
    Step(0);
    ASSERT_EQ(Session().CurrentState(), kStateQuit);
    // 186,250 steps at 50 a second are 3,725 seconds: 3,600 + 120 + 5, or one hour, two minutes
    // and five seconds.
    EXPECT_EQ(Line(1), "Your session lasted 1h:02m.05s.");
    EXPECT_FALSE(Title().GetActionButton()->IsVisible());
    application->Network()->queue().Push(
        client::GameMessage::CopyOf(peers::WideChatMessage(u"Herald", u"Late \u2603")));
    Step();
    // The snowman character cannot be shown in the notice's narrow text and becomes a question
    // mark. The chat is still handled although the connection is closing.
    EXPECT_TRUE(HasNotice("Late chat from Herald: Late ?"));
    EXPECT_FALSE(Title().GetActionButton()->IsVisible()) << "shown while the connection was still closing";
    close.Release();
    // The quit's worker thread needs real time, however loaded the machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The finished close is noticed only in a step, so the loop has to keep stepping as well as
    // give the worker time. Twenty seconds is just the limit for failing.
    while (!Title().GetActionButton()->IsVisible() && std::chrono::steady_clock::now() < end) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(Title().GetActionButton()->IsVisible());
    EXPECT_EQ(Line(0), client::UiText(69));
    Title().OnButtonClicked(Title().GetActionButton());
    Step();
    Step();
    EXPECT_EQ(Session().CurrentState(), kStateLogon);
    const std::string history = testsupport::ReadFile(folder() / "chat_history.txt");
    EXPECT_NE(history.find("Session length was 1h:02m.05s"), std::string::npos) << history;
    EXPECT_NE(history.find("-----------------------------"), std::string::npos) << history;
}

TEST_F(FrontEndStatesTest, QuitWithoutChatLoggingWritesNoLines) {
    MakeFrontEndApplication();
    ASSERT_GT(StepsUntil(kStateLogon, 20, 5), 0);
    Session().SetChatLogging(false);
    Session().RequestState(kStateQuit);
    Step(0);
    Session().RequestState(kStateLogon);
    Step(0);
    // Looks for the missing line, not for a missing file, so a history file with other content
    // would pass too.
    EXPECT_EQ(testsupport::ReadFile(folder() / "chat_history.txt").find("Disconnected at"),
              std::string::npos);
}

}  // namespace
