// The chat window, an owner's conference window, an invitation and the
// notepad drawn for real on the GL backend over a dark ground, checked at a
// few telling pixels and saved as PNGs.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/TextField.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/chat/tests/ChatTestSupport.h"
#include "core/LanguageDatabase.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr std::uint32_t kGround = 0xFF101822u;

class ChatWindowsDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"ChatWindow.png", "chatwindow2.png", "ChatWindow3.png", "UI.png", "OnlineStatus.png",
                      "eighthhousewindow2.png", "ui_factory.png"});
    }

    Picture DrawFrame() { return DrawOverGround(kGround); }
    static std::int32_t Sum(const Rgb& c) { return c.r + c.g + c.b; }

    chattest::RecordingChatHost host;
};

TEST_F(ChatWindowsDisplayTest, ChatWindowWithTabsPanelAndHint) {
    client::ChatWindow window(&host, host.ownPlayer);
    window.SetVerticalAnchor(client::kAnchorFar);
    manager->AddChild(&window);
    window.SetSize(kScreenWidth - 94, 159);
    window.AddLine(u"Welcome to the session.", client::AgentId{0, -1}, -1, 1);
    window.AddLine(u"Trade offer from the harbour.", client::AgentId{0, -1}, 4, 9);
    window.AddLine(u"Warning: storm ahead.", client::AgentId{0, -1}, -1, -1);
    window.AddConversationLine(u"Ann (12): meet me at the eastern isles", 0, client::AgentId{0, -1}, -1, 12);
    window.AddConversationLine(u"Need help with the gate", 0, client::AgentId{0, -1}, -1, -2);
    window.AddConversationLine(u"(To: 30) on my way", 0, client::AgentId{0, -1}, -1, 30);
    window.ConversationTabs()[0]->SetChecked(0);
    window.OnUnchecked(window.ConversationTabs()[0].get());  // one selected, the others flash
    window.OnUnchecked(&window.AllTab());
    window.AllTab().SetChecked(0);
    window.FocusInput();
    window.MessageField().SetText("hello");
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The frame is drawn right of the panel; the ground shows above the strip.
    const Rgb frame = Channels(picture.At(400, kScreenHeight - 80));
    EXPECT_NE(Sum(frame), Sum(Channels(kGround)));
    const Rgb above = Channels(picture.At(400, kScreenHeight - 200));
    EXPECT_EQ(Sum(above), Sum(Channels(kGround)));
    manager->RemoveChild(&window);
}

TEST_F(ChatWindowsDisplayTest, OwnersConferenceInvitationAndNotepad) {
    client::ConferenceManager conferences(&host);
    conferences.Reset(host.ownPlayer);
    // Events need a world: the windows are built as the manager builds them.
    client::ConferenceWindow window(conferences, 4);
    window.SetMinimumSize(400, 160);
    window.SetSize(420, 260);
    window.SetOffset(20, 20);
    manager->AddChild(&window);
    window.SetOwner(host.ownPlayer);
    window.SetTitle(u"Harbour talk");
    window.AddMember(12);
    window.AddInvitee(30);
    window.AddLine(u"Player 12 (Ann) joined the conference.", -1);
    window.AddLine(u"Shall we meet at the eastern isles before the storm reaches the harbour tonight?", 12);
    window.AddLine(u"\u4e2d\u6587 \u00e9t\u00e9", 30);

    client::ConferenceInvitationWindow invitation(conferences, 5, 12);
    invitation.SetSize(200, 100);
    invitation.SetOffset(480, 40);
    manager->AddChild(&invitation);

    client::NotepadWindow notepad("Notepad");
    notepad.SetSize(300, 200);
    notepad.SetOffset(480, 200);
    manager->AddChild(&notepad);

    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The amber system line's text and the windows' bodies differ from the ground.
    const Rgb body = Channels(picture.At(window.GetAbsoluteX() + 60, window.GetAbsoluteY() + 150));
    EXPECT_NE(Sum(body), Sum(Channels(kGround)));
    const Rgb pad = Channels(picture.At(notepad.GetAbsoluteX() + 150, notepad.GetAbsoluteY() + 100));
    EXPECT_NE(Sum(pad), Sum(Channels(kGround)));
    manager->RemoveChild(&notepad);
    manager->RemoveChild(&invitation);
    manager->RemoveChild(&window);
}

}  // namespace
