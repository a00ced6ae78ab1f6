// The chat window with its conferences, and the notepad, as the run state
// holds them: the chat made right after the toolbar, shown with the interface,
// asked for the pointer and F1, fed the alert level and the conference records.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "client/ingame/InGameWindowList.h"
#include "client/orders/PieManager.h"
#include "client/shell/RunValues.h"
#include "client/shell/SessionServices.h"
#include "client/shell/SessionStatus.h"
#include "client/shell/tests/ChatRunFixture.h"
#include "client/shell/tests/RunTestSupport.h"
#include "client/shell/tests/WindowPointerCheck.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/Image.h"
#include "client/ui/SimpleTextEditDialogs.h"
#include "client/ui/TextField.h"
#include "client/ui/WideText.h"
#include "client/windows/chat/ChatLine.h"
#include "client/windows/chat/ChatPane.h"
#include "client/windows/chat/ChatPlayerPanel.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/InGameChat.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/status/InGameStatusDisplay.h"
#include "client/windows/status/InGameToolbar.h"
#include "client/windows/status/StatusDisplay.h"
#include "client/windows/status/ToolbarWindow.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/windows/views/InGameClassList.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "core/SettingsStore.h"

namespace {

using runtest::RecordWriter;

// Each test acts through a session, window or application entry point and then reads the widgets,
// the sent messages, the console or the log. The base SetUp has already entered the run state and
// cleared `sent`, so message counts begin at the test's own actions.
class ChatSessionTest : public chattest::ChatRunFixture {
protected:
    // Dereferences without a check, so it is usable only in the run state. A test that has left
    // the run compares Chat().Window() itself with null.
    client::ChatWindow& Window() { return *Chat().Window(); }
    // Steps the session once, then ends the scene on the fixture's display. Requested states and
    // changed status values are checked only after this step.
    void Frame() {
        Session().FrameStep();
        display->EndScene();
    }
};

TEST_F(ChatSessionTest, TheChatWindowTakesTheStripBesideTheToolbar) {
    ASSERT_NE(Chat().Window(), nullptr);
    client::ComponentManager& root = *client::GetComponentManager();
    // The sizes below depend on the root's size, so it is fixed first. At 1024 by 768 the chat is
    // 930 wide and starts at y 609.
    root.Layout(0, 0, 1024, 768);
    EXPECT_EQ(Window().GetWidth(), 1024 - 94);
    EXPECT_EQ(Window().GetHeight(), 159);
    EXPECT_EQ(Window().GetAbsoluteY(), 768 - 159);
    ASSERT_NE(Notepad(), nullptr);
    // The notepad already exists but stays hidden until the slash command shows it.
    EXPECT_FALSE(Notepad()->IsVisible());
    EXPECT_TRUE(Session().ExecuteSlashCommand("/notepad", 0));
    EXPECT_TRUE(Notepad()->IsVisible());
}

// The notepad is a window of the list in its own right: made after the class
// list and saved with the windows that keep something, before the help windows
// go; the chat window, made right after the toolbar, keeps nothing and goes
// unsaved with the toolbar after them.
TEST_F(ChatSessionTest, TheNotepadIsMadeAndSavedInItsOwnTurnAndTheChatWindowGoesWithTheToolbar) {
    const std::vector<const client::Widget*>& made = helpCalls.rootAtEnter;
    // Gives the widget's index in the recorded root list. For a widget that is absent the result
    // is the list's size, not a negative number.
    const auto at = [](const std::vector<const client::Widget*>& root, const client::Widget* widget) {
        return std::find(root.begin(), root.end(), widget) - root.begin();
    };
    const auto holds = [&](const std::vector<const client::Widget*>& root, const client::Widget* widget) {
        return at(root, widget) != static_cast<std::ptrdiff_t>(root.size());
    };
    client::InGameWindowList& windows = Session().Windows();
    // The pointers are taken before the quit, because the holders return null afterwards. From
    // then on they serve only as addresses to search for and must not be dereferenced.
    const client::Widget* toolbar = windows.Find<client::InGameToolbar>()->Window();
    const client::Widget* classList = windows.Find<client::InGameClassList>()->Window();
    // This local hides the fixture's member of the same name. Frame() still ends the scene on the
    // member.
    const client::Widget* display = windows.Find<client::InGameStatusDisplay>()->Display();
    const client::Widget* chat = Chat().Window();
    const client::Widget* notepad = Notepad();
    // Presence has to be asserted before the order is compared: a missing notepad would get the
    // list's size as its index and pass the EXPECT_GT below.
    for (const client::Widget* window : {toolbar, classList, display, chat, notepad}) {
        ASSERT_TRUE(holds(made, window));
    }
    EXPECT_LT(at(made, toolbar), at(made, chat));
    EXPECT_LT(at(made, chat), at(made, display));
    EXPECT_GT(at(made, notepad), at(made, classList));

    Session().RequestState(client::kStateQuit);
    Frame();
    // At this recorded moment of leaving, the notepad is already out of the root while the chat
    // and the toolbar are still in it.
    const std::vector<const client::Widget*>& left = helpCalls.rootAtLeave;
    EXPECT_FALSE(holds(left, notepad));
    EXPECT_TRUE(holds(left, chat));
    EXPECT_TRUE(holds(left, toolbar));
}

TEST_F(ChatSessionTest, TheWindowHidesAndShowsWithTheInterface) {
    Session().ShowInGameUI(false);
    EXPECT_FALSE(Window().IsVisible());
    // Hiding the window also withdraws its 't' hot key, so the key cannot lead to a field that is
    // not shown.
    EXPECT_EQ(client::GetComponentManager()->GetHotKey('t'), nullptr);
    Session().ShowInGameUI(true);
    EXPECT_TRUE(Window().IsVisible());
    Session().Windows().OnViewChanged(client::kViewDetail, client::ViewWindows::Hide);
    EXPECT_FALSE(Window().IsVisible());
    // Keep leaves the visibility as it was. Coming after Hide, it must not bring the window back.
    Session().Windows().OnViewChanged(client::kViewDetail, client::ViewWindows::Keep);
    EXPECT_FALSE(Window().IsVisible());
    Session().Windows().OnViewChanged(client::kViewDetail, client::ViewWindows::Show);
    EXPECT_TRUE(Window().IsVisible());
    EXPECT_TRUE(Session().SendChatInput(-1, u"/toggleui", 0));
    EXPECT_FALSE(Window().IsVisible());
    for (int i = 0; i < 25; ++i) {  // typed lines are throttled, commands too
        Step();
    }
    EXPECT_TRUE(Session().SendChatInput(-1, u"/toggleui", 0));
    EXPECT_TRUE(Window().IsVisible());
    // Showing the window again has to register the hot key anew, for the same target field.
    EXPECT_EQ(client::GetComponentManager()->GetHotKey('t'), &Window().TargetField());
}

TEST_F(ChatSessionTest, ThePointerOverTheChatKeepsTheWorldOutAndF1OpensItsPage) {
    EXPECT_FALSE(Session().PointerOverWindow());
    // The event is handed straight to the window, so the test does not depend on hit testing or on
    // a layout.
    Window().OnMouseEnter(client::MouseEvent{10, 700});
    EXPECT_TRUE(Session().PointerOverWindow());
    EXPECT_EQ(Session().Windows().ContextHelpPage(), std::optional<std::int32_t>(-8));
    Window().OnMouseLeave(client::MouseEvent{10, 100});
    EXPECT_FALSE(Session().PointerOverWindow());
    // Any other page, or none, is accepted here; only the chat's own page must no longer be
    // reported.
    EXPECT_NE(Session().Windows().ContextHelpPage(), std::optional<std::int32_t>(-8));
}

TEST_F(ChatSessionTest, TheTickPassesTheAlertLevel) {
    // Setting the level alone changes nothing in the window; the frame carries it there. Level 3
    // colours the image 0xFFFF0000 and level 1 returns it to 0xFFFFFFFF.
    Session().Status().chatAlert = 3.0f;
    Frame();
    EXPECT_EQ(Window().AlertImage()->GetColour(), 0xFFFF0000u);
    Session().Status().chatAlert = 1.0f;
    Frame();
    EXPECT_EQ(Window().AlertImage()->GetColour(), 0xFFFFFFFFu);
}

TEST_F(ChatSessionTest, ConferenceRecordsReachTheConferences) {
    // Empties the log of what set-up wrote, so that the comparison below sees just the code of the
    // short record.
    log.Take();
    Dispatch(RecordWriter(0x3008, 23).I32(8, 0).I32(12, 4).Record());  // too short: dropped
    EXPECT_EQ(Conferences().FindConference(4), nullptr);
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogBadRunRecord});
    // One byte more than the dropped record is enough. The conference's id is 4, but the console
    // announces it as 5, one higher.
    Dispatch(RecordWriter(0x3008, 24).I32(8, 0).I32(12, 4).I32(16, kOwnPlayer).Record());
    ASSERT_NE(Conferences().FindConference(4), nullptr);
    EXPECT_TRUE(std::find(watch.console.begin(), watch.console.end(),
                          "0:New conference 5 now active, owned by you.") != watch.console.end());
    // The text field starts at byte 40 and holds 256 characters: 40 + 256 = 296 bytes here, and 40
    // + 2 * 256 = 552 for the wide record that follows.
    Dispatch(RecordWriter(0x3009, 296).I32(8, 1).I32(12, 4).I32(16, 0).Text(40, "hello").Record());
    Dispatch(RecordWriter(0x300D, 552).I32(8, 1).I32(12, 4).I32(16, 0).Wide(40, u"wide \u4e2d").Record());
    // One byte short of 552, so it adds no line; the count of two below proves it.
    Dispatch(RecordWriter(0x300D, 551).I32(8, 1).I32(12, 4).Record());
    // A reference, not a copy, so the line dispatched at the end of the test shows up in it too.
    const auto& lines = Conferences().FindConference(4)->GetWindow().Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetText(), u"hello");
    EXPECT_EQ(lines[1]->GetText(), u"wide \u4e2d");
    // A text filling its field without an end is read to the field's end.
    Dispatch(RecordWriter(0x3009, 296).I32(8, 1).I32(12, 4).Fill(40, 256, 'z').Record());
    // Of the 256 characters sent, 255 arrive, as the field's last place is kept for the end.
    EXPECT_EQ(lines.back()->GetText(), std::u16string(255, u'z'));
}

TEST_F(ChatSessionTest, TheNewConferenceButtonAsksTheServer) {
    Window().PlayerPanel().SideBar().OnButtonClicked(&Window().PlayerPanel().SideBar().ConferenceButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size(), 36u);
    // The message type is in the low 16 bits of the first word, so the rest is masked off.
    EXPECT_EQ(Int(sent[0], 0) & 0xFFFF, 0x3007);
    EXPECT_EQ(Int(sent[0], 12), -1);
}

TEST_F(ChatSessionTest, ActivatingTheChatPointsItAtAPlayer) {
    EXPECT_TRUE(Session().ActivateChat(12, true));
    EXPECT_EQ(Window().TargetField().GetText(), u"12");
    EXPECT_EQ(client::GetComponentManager()->GetFocus(), &Window().MessageField());
}

TEST_F(ChatSessionTest, EnterOpensTheChatLineAndClosesItWhenEmpty) {
    client::ComponentManager& root = *client::GetComponentManager();
    ASSERT_EQ(root.GetFocus(), nullptr);
    // 13 is the character code of Enter.
    application->OnUIEvent(13);
    EXPECT_EQ(root.GetFocus(), &Window().MessageField());
    for (const char16_t c : std::u16string_view(u"/help")) {
        application->OnUIEvent(c);
    }
    EXPECT_EQ(Window().MessageField().GetText(), u"/help");
    // Clearing the typed command makes the next Enter take the closing path instead of submitting
    // the line.
    Window().MessageField().SetText("");
    application->OnUIEvent(13);  // an empty line: Enter closes it
    EXPECT_EQ(root.GetFocus(), nullptr);

    // A hidden chat window does not take the keys.
    Session().ShowInGameUI(false);
    application->OnUIEvent(13);
    EXPECT_EQ(root.GetFocus(), nullptr);
}

TEST_F(ChatSessionTest, AGateCodeInAPlayersLineIsPastedIntoTheWaitingGateDialog) {
    client::PieManager& pie = *Session().Services().pieMenu;
    // Returns the line just added. The pane's list holds pointers, so the reference to the first
    // line stays good when the second is added.
    const auto add = [this](std::u16string_view text) -> client::ChatLine& {
        Window().AddConversationLine(text, 0, client::AgentId{0, -1}, -1, 12);
        return *Window().Pane().Lines().back();
    };
    client::ChatLine& withCode = add(u"the gate is 12:34-5678, come through");
    client::ChatLine& without = add(u"no code in this one");
    constexpr std::int32_t kReply = 7;
    constexpr std::int32_t kPaste = 8;

    // No gate dialog waits: the line only offers the reply.
    withCode.UpdateInfo();
    EXPECT_EQ(withCode.GetAction(), kReply);
    EXPECT_FALSE(pie.IsGateCodeDialogShown());

    pie.GateCodeDialog()->Open("", false);
    ASSERT_TRUE(pie.IsGateCodeDialogShown());
    without.UpdateInfo();
    EXPECT_EQ(without.GetAction(), kReply);
    withCode.UpdateInfo();
    ASSERT_EQ(withCode.GetAction(), kPaste);
    Window().Pane().LineClicked(&withCode);
    // Just the code is taken out of the sentence, without the comma that follows it.
    EXPECT_EQ(pie.GateCodeDialog()->GetAnsiText(), "12:34-5678");

    // The dialog closed after the last hover: the click pastes nothing.
    pie.GateCodeDialog()->Open("", false);
    pie.GateCodeDialog()->SetVisible(false);
    Window().Pane().LineClicked(&withCode);
    EXPECT_EQ(pie.GateCodeDialog()->GetAnsiText(), "");
}

TEST_F(ChatSessionTest, TheAmbassadorButtonFallsBackToTheEighthHouse) {
    client::ChatPanelSideBar& bar = Window().PlayerPanel().SideBar();
    // The player owns no communicator here, so the button asks for a view instead.
    bar.OnButtonClicked(&bar.AmbassadorButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Int(sent[0], 8), 6);  // the Eighth House view asked for
    sent.clear();
    // The first request is still unanswered, so a second click sends nothing and only reports to
    // the console.
    bar.OnButtonClicked(&bar.AmbassadorButton());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(watch.console.back(), "2:Failed because view change already pending.");
}

TEST_F(ChatSessionTest, TheAmbassadorButtonAsksAnOwnedCommunicator) {
    const client::AgentId communicator{4, 11};
    // The agent belongs to kOwnPlayer, which turns the same button from the view request to a
    // command. It is named before the click because the console line quotes the name.
    client::Agent* agent = Session().Theatre()->CreateLocalAgent(
        57, 0, communicator, kOwnPlayer, client::TheatrePosition{5, 6, 7, 3, 2}, {0, 0, 0, 1}, 0);
    ASSERT_NE(agent, nullptr);
    agent->SetName("Beacon");
    client::ChatPanelSideBar& bar = Window().PlayerPanel().SideBar();
    bar.OnButtonClicked(&bar.AmbassadorButton());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Int(sent[0], 16), 37);  // the ambassador chat command
    EXPECT_EQ(watch.console.back(), "0:Entering ambassador chat using 'Beacon'...");
}

TEST_F(ChatSessionTest, LeavingSavesTheNotesAndEndsTheConferences) {
    Session().ExecuteSlashCommand("/notepad", 0);
    Notepad()->Text().SetText("remember the harbour");
    // Opens a conference so that leaving the run has one to end.
    Dispatch(RecordWriter(0x3008, 24).I32(8, 0).I32(12, 1).I32(16, kOwnPlayer).Record());
    Session().RequestState(client::kStateQuit);
    Frame();
    // The chat's holder outlives the run state and can still be asked; what it held is gone.
    EXPECT_EQ(Chat().Window(), nullptr);
    EXPECT_EQ(Notepad(), nullptr);
    EXPECT_EQ(Chat().Conferences(), nullptr);
    EXPECT_FALSE(Session().ActivateChat(12, false));
    EXPECT_EQ(log.TakeCodes().back(), client::kLogNotInRunState);
    ASSERT_NE(core::TheSettings(), nullptr);
    char notes[4096] = {};
    ASSERT_TRUE(core::TheSettings()->ReadStringBuf("NotepadContent", notes, sizeof notes));
    EXPECT_STREQ(notes, "remember the harbour");
    // Stored as 1 because the notepad was still open when the run ended.
    EXPECT_EQ(core::TheSettings()->ReadLong("NotepadWindowVisible", 0, 1, -1), 1);
}

}  // namespace
