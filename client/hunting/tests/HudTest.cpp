// The hunting display's panels, chat and options window on the recording renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/hunting/ARHud.h"
#include "client/hunting/HuntingRecords.h"
#include "client/hunting/tests/HuntingTestSupport.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"

namespace client {
namespace {

// Drives the whole hunting display through its setters, button and Enter callbacks and simulated
// clicks, then reads back captions, positions, colours and focus. What the display asks of the
// session ends up in the recording host, so a test can tell a sent message from one handled
// locally. The units flag is shared with the display, which sees a later change to it. The widgets
// hang under the manager of the base fixture, which also holds the keyboard focus.
class HudFixture : public uitest::UiTest {
protected:
    // Members are built before this body runs, so the display is constructed while the host's
    // theatre is still null; the theatre is in place before a test body starts.
    HudFixture() {
        theatre_ = world_.Make();
        host_.theatre = theatre_.get();
    }
    ARChatPanel& Chat() { return *hud_.Chat(); }
    std::vector<std::string> LineTexts() {
        std::vector<std::string> texts;
        for (const auto& line : Chat().GetLines()) {
            texts.push_back(line->GetText());
        }
        return texts;
    }

    testsupport::LogCapture log_;
    worldtest::WorldFolder world_;
    std::unique_ptr<ClientTheatre> theatre_;
    huntingtest::RecordingHost host_;
    std::int32_t units_ = 1;
    // Declared last because it is built from the host and the units flag; it is then also
    // destroyed before them.
    ARHud hud_{host_, units_};
};

TEST_F(HudFixture, BuildsEveryPanelIntoTheRootWithTheOptionsWindowHidden) {
    ASSERT_TRUE(hud_.IsReady());
    EXPECT_EQ(manager->GetChildren().size(), 7u);
    EXPECT_FALSE(hud_.Options()->IsVisible());
    EXPECT_EQ(hud_.HeartRate()->GetOffsetX(), 100 + 258 + 8);
    hud_.SetPanelsVisible(false);
    for (Widget* panel : manager->GetChildren()) {
        EXPECT_FALSE(panel->IsVisible());
    }
    // The window is asked for while the panels are hidden, and showing the panels again must leave
    // it open.
    EXPECT_TRUE(hud_.ShowOptionsWindow(true));
    hud_.SetPanelsVisible(true);
    EXPECT_TRUE(hud_.Options()->IsVisible());
}

TEST_F(HudFixture, CompassWindTextFollowsTheUnits) {
    EXPECT_EQ(hud_.Compass()->GetWindText().GetText(), "4.00 km/h");
    // Changing the flag is enough because the display reads the fixture's own variable. 4 km/h
    // times 0.6214 is 2.4855, shown as 2.49 mph.
    units_ = 0;
    hud_.SetWind(4.0f, 1.5f);
    EXPECT_EQ(hud_.Compass()->GetWindText().GetText(), "2.49 mph");
    EXPECT_FLOAT_EQ(hud_.Compass()->GetWindDirection(), 1.5f);
}

TEST_F(HudFixture, NeedlePointsClockwiseFromUp) {
    // The tip lies 25 + 14 = 39 from the centre and the back point 25 - 5 = 20. Screen y grows
    // downwards, so pointing up means subtracting.
    const ARNeedle up = MakeNeedle(100, 100, 0.0f, 25, 14, 5, 0.2f);
    EXPECT_FLOAT_EQ(up.front[0].x, 100.0f);
    EXPECT_FLOAT_EQ(up.front[0].y, 100.0f - 39.0f);
    EXPECT_FLOAT_EQ(up.back[0].y, 100.0f - 20.0f);
    // A quarter turn clockwise puts the tip 18 + 5 = 23 to the right. The comparison needs a
    // tolerance because the float angle is not exactly half of pi.
    const ARNeedle east = MakeNeedle(100, 100, 1.5707964f, 18, 5, 3, 0.1f);
    EXPECT_NEAR(east.front[0].x, 123.0f, 1e-4);
    EXPECT_NEAR(east.front[0].y, 100.0f, 1e-4);
    EXPECT_EQ(east.front[1].x, east.back[1].x) << "both triangles share the side points";
}

TEST_F(HudFixture, MarkerIsInsetAndClamped) {
    struct Case {
        float a, b;
        std::int32_t x, y;
    };
    // 0 to 1 maps onto pixels 8 to 127: 0.5 gives 8 + 0.5 * 119 = 67.5, cut to 67. Values outside
    // are clamped first, and a NaN lands on the low end instead of reaching the integer
    // conversion.
    const Case cases[] = {{0, 0, 8, 8}, {1, 1, 127, 127}, {-3, 7, 8, 127}, {0.5f, NAN, 67, 8}};
    for (const Case& c : cases) {
        hud_.SetStatusMarker(c.a, c.b);
        EXPECT_EQ(hud_.Status()->GetMarkerX(), c.x);
        EXPECT_EQ(hud_.Status()->GetMarkerY(), c.y);
    }
}

TEST_F(HudFixture, GunTextsPerShotCount) {
    // The count picks the word: below zero is empty, zero is loading, above zero is loaded. The
    // number itself is printed as given, even -1, and only 1 takes the singular.
    const std::pair<std::int32_t, const char*> cases[] = {
        {-1, "Standard hunting rifle - Empty; -1 shots"},
        {0, "Standard hunting rifle - (loading); 0 shots"},
        {1, "Standard hunting rifle - LOADED; 1 shot"},
        {5, "Standard hunting rifle - LOADED; 5 shots"},
    };
    for (const auto& [shots, text] : cases) {
        hud_.SetGunState(0, 0, shots);
        EXPECT_EQ(hud_.Gun()->GetStatusFrame().GetCaption().GetText(), text);
        EXPECT_TRUE(hud_.Gun()->GetPicture().IsVisible());
        EXPECT_FALSE(hud_.Gun()->GetPictureFrame().GetCaption().IsVisible());
    }
    // Without a gun the shot count of 3 is ignored, and the caption in the picture's frame takes
    // the place of the picture.
    hud_.SetGunState(ARGunPanel::kNoGun, 0, 3);
    EXPECT_FALSE(hud_.Gun()->GetPicture().IsVisible());
    EXPECT_EQ(hud_.Gun()->GetStatusFrame().GetCaption().GetText(), "You are not holding a gun");
    EXPECT_EQ(hud_.Gun()->GetPictureFrame().GetCaption().GetText(),
              "No gun carried; press 'I' to cycle inventory");
}

TEST_F(HudFixture, HealthColoursAndTimeText) {
    // The bounds belong to the better band: 0.5 is still green and 0.25 still orange. The flag
    // 0x400 matters in the lowest band, where it turns red into yellow.
    EXPECT_EQ(ARHealthColour(0.5f, 0), 0xFF00FF00u);
    EXPECT_EQ(ARHealthColour(0.49f, 0), 0xFFFFA800u);
    EXPECT_EQ(ARHealthColour(0.25f, 0), 0xFFFFA800u);
    EXPECT_EQ(ARHealthColour(0.2f, 0x400), 0xFFFFFF00u);
    EXPECT_EQ(ARHealthColour(0.2f, 0), 0xFFFF0000u);
    EXPECT_EQ(ARTimeText(0), "0h:00m.00s");
    // The argument is in seconds: 12307 splits into 3 hours, 25 minutes and 7 seconds, with
    // minutes and seconds padded to two digits.
    EXPECT_EQ(ARTimeText(3 * 3600 + 25 * 60 + 7), "3h:25m.07s");
    Draw();
    EXPECT_EQ(hud_.Time()->GetFrame().GetCaption().GetText(), "0h:00m.00s");
    hud_.SetHeartRate(0.75f, 80.0f);
    EXPECT_EQ(hud_.HeartRate()->GetFrame().GetCaption().GetText(), "80 bpm");
}

TEST_F(HudFixture, OptionCaptionsChoicesAndShowingClearsAChoice) {
    AROptionsWindow& options = *hud_.Options();
    // The caption before any mode is set has a small "units", while an unknown flag such as 5
    // gives "Unknown Units", so the two cases can be told apart.
    EXPECT_EQ(options.GetUnitsToggle().GetCaptionButton().GetCaptionText(), "Unknown units");
    const std::pair<std::int32_t, const char*> units[] = {
        {0, "Imperial"}, {1, "Metric"}, {5, "Unknown Units"}};
    for (const auto& [flag, caption] : units) {
        options.SetModes(flag, true);
        EXPECT_EQ(options.GetUnitsToggle().GetCaptionButton().GetCaptionText(), caption);
    }
    hud_.SetOptionsModes(false);
    EXPECT_EQ(options.GetModeToggle().GetCaptionButton().GetCaptionText(), "Auto camera");

    struct Click {
        Button* button;
        std::int32_t choice;
    };
    // The picture and the caption of the units toggle give the same choice, and a null button
    // gives none.
    const Click clicks[] = {{&options.GetUnitsToggle().GetImageButton(), AROptionsWindow::kUnits},
                            {&options.GetUnitsToggle().GetCaptionButton(), AROptionsWindow::kUnits},
                            {&options.GetModeToggle().GetCaptionButton(), AROptionsWindow::kPointerMode},
                            {&options.GetDisconnectButton(), AROptionsWindow::kDisconnect},
                            {&options.GetHelpButton(), AROptionsWindow::kHelp},
                            {nullptr, AROptionsWindow::kNoChoice}};
    hud_.ShowOptionsWindow(true);
    for (const Click& click : clicks) {
        options.OnButtonClicked(click.button);
        EXPECT_EQ(hud_.TakeOptionsChoice(), click.choice);
        // Taking a choice also clears it, so one click is acted on once.
        EXPECT_EQ(hud_.TakeOptionsChoice(), AROptionsWindow::kNoChoice);
    }
    options.OnButtonClicked(&options.GetHelpButton());
    hud_.ShowOptionsWindow(false);
    EXPECT_EQ(hud_.TakeOptionsChoice(), AROptionsWindow::kNoChoice) << "a hidden window gives no choice";
    // Showing the window must drop the help choice made before it was hidden; otherwise the old
    // click would take effect on reopening.
    hud_.ShowOptionsWindow(true);
    EXPECT_EQ(hud_.TakeOptionsChoice(), AROptionsWindow::kNoChoice);
}

TEST_F(HudFixture, ClickingADisconnectOnlyRecordsTheChoice) {
    hud_.ShowOptionsWindow(true);
    Draw();
    const Button& button = hud_.Options()->GetDisconnectButton();
    Click(button.GetAbsoluteX() + 5, button.GetAbsoluteY() + 5);
    // The click only leaves a choice to be taken; the host is not asked to disconnect until some
    // caller acts on it.
    EXPECT_EQ(host_.disconnectsAsked, 0);
    EXPECT_EQ(hud_.TakeOptionsChoice(), AROptionsWindow::kDisconnect);
}

TEST_F(HudFixture, ChatFocusCycleAndWhatItTakes) {
    EXPECT_FALSE(hud_.IsChatInputActive());
    // Each call moves one step: destination field, message field, then no focus, which returns the
    // keys to the game.
    hud_.FocusChat();
    EXPECT_EQ(manager->GetFocus(), &Chat().GetDestinationField());
    EXPECT_TRUE(hud_.IsChatInputActive());
    hud_.FocusChat();
    EXPECT_EQ(manager->GetFocus(), &Chat().GetMessageField());
    hud_.FocusChat();
    EXPECT_EQ(manager->GetFocus(), nullptr);
    EXPECT_FALSE(hud_.IsChatInputActive());
}

TEST_F(HudFixture, EnterInTheFields) {
    ARChatPanel& chat = Chat();
    chat.OnEnter(&chat.GetDestinationField());
    EXPECT_EQ(manager->GetFocus(), &chat.GetMessageField());
    chat.OnEnter(&chat.GetMessageField());
    EXPECT_EQ(manager->GetFocus(), nullptr) << "an empty message gives the keys back";

    chat.GetMessageField().SetText("hello");
    chat.GetDestinationField().SetText("");
    // With no destination the text is not sent; focus moves to the missing field and "hello"
    // stays, which is why the next Enter can send it without typing it again.
    chat.OnEnter(&chat.GetMessageField());
    EXPECT_EQ(manager->GetFocus(), &chat.GetDestinationField());

    chat.GetDestinationField().SetText("12");
    chat.OnEnter(&chat.GetMessageField());
    ASSERT_EQ(host_.chats.size(), 1u);
    EXPECT_EQ(host_.chats[0].destination, 12);
    EXPECT_EQ(host_.chats[0].text, "hello");
    EXPECT_EQ(chat.GetMessageField().GetAnsiText(), "");
    EXPECT_EQ(LineTexts().back(), "(To: 12) hello");
    EXPECT_EQ(chat.GetLines().back()->GetColour(), ARChatPanel::kEcho);
    EXPECT_EQ(chat.GetLines().back()->GetPlayer(), 12);
}

TEST_F(HudFixture, DestinationsOutsideThePlayersAreRefused) {
    ARChatPanel& chat = Chat();
    // 2147483648 is one more than a signed 32-bit number holds, 4294967297 would wrap to player 1,
    // and the last value does not fit 64 bits either. They must be refused by range, not cut down
    // to a valid player.
    const std::string destinations[] = {"0", "50", "2147483648", "4294967297", "99999999999999999999"};
    for (const std::string& destination : destinations) {
        chat.GetDestinationField().SetText(destination);
        chat.GetMessageField().SetText("hi");
        chat.OnEnter(&chat.GetMessageField());
        EXPECT_EQ(LineTexts().back(), "Illegal destination player specified") << destination;
        EXPECT_EQ(chat.GetMessageField().GetAnsiText(), "hi") << "the text stays";
    }
    EXPECT_TRUE(host_.chats.empty());
}

TEST_F(HudFixture, CommandsAndARefusedSend) {
    ARChatPanel& chat = Chat();
    // Blank text counts as handled but adds no line, so the list below has four lines for the four
    // commands that follow.
    EXPECT_TRUE(chat.Submit(3, "   "));
    EXPECT_TRUE(chat.Submit(3, "/help"));
    EXPECT_EQ(chat.GetLines().back()->GetColour(), ARChatPanel::kHelp);
    // Command words match in any case; this one sends a list request to the server and echoes
    // "Command accepted."
    EXPECT_TRUE(chat.Submit(3, "/WHO"));
    EXPECT_EQ(host_.SentOf(ARListRequestMsg::kType).size(), 1u);
    EXPECT_TRUE(chat.Submit(3, "/dd fps"));
    EXPECT_TRUE(chat.Submit(3, "/nothing"));
    EXPECT_EQ(LineTexts(),
              (std::vector<std::string>{
                  "Commands are /help, /me, /emote, and /who. Or press F1 for more or ESC to toggle options",
                  "Command accepted.", "Unknown display debug command.", "Unknown command."}));
    EXPECT_TRUE(host_.chats.empty()) << "commands are not sent as chat";

    // Unlike the other commands, an emote goes out as chat, marked by a flag and with the command
    // word still in the text.
    EXPECT_TRUE(chat.Submit(3, "/EMOTE waves"));
    ASSERT_EQ(host_.chats.size(), 1u);
    EXPECT_EQ(host_.chats[0].flags, kARChatFlagEmote);
    EXPECT_EQ(host_.chats[0].text, "/EMOTE waves");

    host_.sendWorks = false;
    // The host keeps a message even when it reports failure, so the refused text can be checked.
    // Blanks are ignored only when deciding whether the text is empty.
    EXPECT_FALSE(chat.Submit(3, "  lost"));
    EXPECT_EQ(host_.chats.back().text, "  lost") << "sent as copied, leading blanks included";
    EXPECT_EQ(LineTexts().back(), "Could not send message to server");
    EXPECT_EQ(chat.GetLines().back()->GetColour(), ARChatPanel::kFailure);
}

TEST_F(HudFixture, LongLinesWrapAndTheNewestStaysInSight) {
    ARChatPanel& chat = Chat();
    for (int i = 0; i < 12; ++i) {
        hud_.AddChatLine("line " + std::to_string(i));
    }
    hud_.AddChatLine(std::string(400, 'x'), ARHud::LineStyle{4, 0xFF123456u});
    const ARChatLine& last = *chat.GetLines().back();
    EXPECT_GT(last.GetHeight(), 14);
    EXPECT_EQ(last.GetColour(), 0xFF123456u);
    const WidgetContainer& content = chat.GetView().GetContent();
    // The bottom edge of the newest line, moved by the scrolled content's offset, must meet the
    // bottom edge of the view.
    EXPECT_EQ(content.GetOffsetY() + last.GetOffsetY() + last.GetHeight(), chat.GetView().GetHeight());
    // With the lines already there this goes past the limit, so the count must stay at the
    // maximum.
    for (std::size_t i = 0; i < ARChatPanel::kMaxLines; ++i) {
        hud_.AddChatLine("more");
    }
    EXPECT_EQ(chat.GetLines().size(), ARChatPanel::kMaxLines);
}

}  // namespace
}  // namespace client
