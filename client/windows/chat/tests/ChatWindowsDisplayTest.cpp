// The chat window, an owner's conference window, an invitation and the
// notepad drawn for real on the GL backend, once over a dark ground and once
// over a square of the detail view, checked at a few telling pixels and saved
// as PNGs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/ui/CheckBox.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/DisplayUiRenderer.h"
#include "client/ui/TextField.h"
#include "client/ui/ToolTip.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/chat/ChatPlayerPanel.h"
#include "client/windows/chat/ChatWindow.h"
#include "client/windows/chat/ConferenceManager.h"
#include "client/windows/chat/ConferenceWindow.h"
#include "client/windows/chat/NotepadWindow.h"
#include "client/windows/chat/tests/ChatTestSupport.h"
#include "client/world/tests/SquareTestSupport.h"
#include "core/LanguageDatabase.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

constexpr std::uint32_t kGround = 0xFF101822u;

// The chat strip at the bottom: the all tab, the category tabs, three
// conversations (the first selected, the others flashing), the player panel
// and the target hint over a typed line.
struct ChatStrip {
    ChatStrip(chattest::RecordingChatHost& host, client::ComponentManager& manager, std::int32_t width)
        : window(&host, host.ownPlayer), manager_(manager) {
        window.SetVerticalAnchor(client::kAnchorFar);
        manager_.AddChild(&window);
        window.SetSize(width - 94, 159);
        window.AddLine(u"Welcome to the session.", client::AgentId{0, -1}, -1, 1);
        window.AddLine(u"Trade offer from the harbour.", client::AgentId{0, -1}, 4, 9);
        window.AddLine(u"Warning: storm ahead.", client::AgentId{0, -1}, -1, -1);
        window.AddConversationLine(u"Ann (12): meet me at the eastern isles", 0, client::AgentId{0, -1}, -1,
                                   12);
        window.AddConversationLine(u"Need help with the gate", 0, client::AgentId{0, -1}, -1, -2);
        window.AddConversationLine(u"(To: 30) on my way", 0, client::AgentId{0, -1}, -1, 30);
        window.ConversationTabs()[0]->SetChecked(0);
        window.OnUnchecked(window.ConversationTabs()[0].get());  // one selected, the others flash
        window.OnUnchecked(&window.AllTab());
        window.AllTab().SetChecked(0);
        window.FocusInput();
        window.MessageField().SetText("hello");
    }
    ~ChatStrip() { manager_.RemoveChild(&window); }
    ChatStrip(const ChatStrip&) = delete;
    ChatStrip& operator=(const ChatStrip&) = delete;

    client::ChatWindow window;

private:
    client::ComponentManager& manager_;
};

// An owner's conference window with amber system lines, player lines, a
// wrapped and a Unicode line; an invitation; the notepad.
struct ConferenceScene {
    ConferenceScene(chattest::RecordingChatHost& host, client::ComponentManager& manager)
        : conferences(&host), manager_(manager) {
        conferences.Reset(host.ownPlayer);
        // Events need a world: the windows are built as the manager builds them.
        window = std::make_unique<client::ConferenceWindow>(conferences, 4);
        window->SetMinimumSize(400, 160);
        window->SetSize(420, 260);
        window->SetOffset(20, 20);
        manager_.AddChild(window.get());
        window->SetOwner(host.ownPlayer);
        window->SetTitle(u"Harbour talk");
        window->AddMember(12);
        window->AddInvitee(30);
        window->AddLine(u"Player 12 (Ann) joined the conference.", -1);
        window->AddLine(u"Shall we meet at the eastern isles before the storm reaches the harbour tonight?",
                        12);
        window->AddLine(u"Player 30 (Bo) has been invited.", -1);
        // Letters the shipped Unicode font holds, so the picture shows them.
        window->AddLine(
            u"\u041f\u0440\u0438\u0432\u0435\u0442 \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
            u"\u00e9t\u00e9",
            30);

        invitation = std::make_unique<client::ConferenceInvitationWindow>(conferences, 5, 12);
        invitation->SetSize(200, 100);
        invitation->SetOffset(480, 40);
        manager_.AddChild(invitation.get());

        notepad = std::make_unique<client::NotepadWindow>("Notepad");
        notepad->SetSize(300, 200);
        notepad->SetOffset(480, 200);
        manager_.AddChild(notepad.get());
    }
    ~ConferenceScene() {
        manager_.RemoveChild(notepad.get());
        manager_.RemoveChild(invitation.get());
        manager_.RemoveChild(window.get());
    }
    ConferenceScene(const ConferenceScene&) = delete;
    ConferenceScene& operator=(const ConferenceScene&) = delete;

    client::ConferenceManager conferences;
    std::unique_ptr<client::ConferenceWindow> window;
    std::unique_ptr<client::ConferenceInvitationWindow> invitation;
    std::unique_ptr<client::NotepadWindow> notepad;

private:
    client::ComponentManager& manager_;
};

std::int32_t Sum(const Rgb& c) {
    return c.r + c.g + c.b;
}

class ChatWindowsDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay({"ChatWindow.png", "chatwindow2.png", "ChatWindow3.png", "UI.png", "OnlineStatus.png",
                      "eighthhousewindow2.png", "ui_factory.png"});
    }

    Picture DrawFrame() { return DrawOverGround(kGround); }

    chattest::RecordingChatHost host;
};

TEST_F(ChatWindowsDisplayTest, ChatWindowWithTabsPanelAndHint) {
    ChatStrip strip(host, *manager, kScreenWidth);
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The frame is drawn right of the panel; the ground shows above the strip.
    const Rgb frame = Channels(picture.At(400, kScreenHeight - 80));
    EXPECT_NE(Sum(frame), Sum(Channels(kGround)));
    const Rgb above = Channels(picture.At(400, kScreenHeight - 200));
    EXPECT_EQ(Sum(above), Sum(Channels(kGround)));
}

TEST_F(ChatWindowsDisplayTest, OwnersConferenceInvitationAndNotepad) {
    ConferenceScene scene(host, *manager);
    const Picture picture = DrawFrame();
    DisplayTestHarness::SaveTestPng(picture);
    // The amber system line's text and the windows' bodies differ from the ground.
    const Rgb body =
        Channels(picture.At(scene.window->GetAbsoluteX() + 60, scene.window->GetAbsoluteY() + 150));
    EXPECT_NE(Sum(body), Sum(Channels(kGround)));
    const Rgb pad =
        Channels(picture.At(scene.notepad->GetAbsoluteX() + 150, scene.notepad->GetAbsoluteY() + 100));
    EXPECT_NE(Sum(pad), Sum(Channels(kGround)));
}

// One mode box as drawn: the sum of the colour channels of each pixel inside
// its border, over the rows the box shows.
struct BoxLook {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::int32_t> sums;

    BoxLook(const Picture& picture, const client::CheckBox& box) {
        constexpr std::int32_t kBorder = 2;
        width = box.GetWidth() - 2 * kBorder;
        height = box.GetHeight() - 2 * kBorder;
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                sums.push_back(
                    Sum(Channels(picture.At(static_cast<std::uint32_t>(box.GetAbsoluteX() + kBorder + x),
                                            static_cast<std::uint32_t>(box.GetAbsoluteY() + kBorder + y)))));
            }
        }
    }

    // The picture's pixels: clearly brighter than most of their row.
    std::vector<bool> Mark() const {
        std::vector<bool> mark;
        for (std::int32_t y = 0; y < height; ++y) {
            std::vector<std::int32_t> row(sums.begin() + y * width, sums.begin() + (y + 1) * width);
            std::nth_element(row.begin(), row.begin() + width / 2, row.end());
            const std::int32_t ground = row[static_cast<std::size_t>(width / 2)];
            for (std::int32_t x = 0; x < width; ++x) {
                mark.push_back(sums[static_cast<std::size_t>(y * width + x)] - ground >= 150);
            }
        }
        return mark;
    }

    double Mean() const {
        return std::accumulate(sums.begin(), sums.end(), 0.0) / static_cast<double>(sums.size());
    }
};

std::int32_t Count(const std::vector<bool>& mark) {
    return static_cast<std::int32_t>(std::count(mark.begin(), mark.end(), true));
}

// The player panel's three mode boxes at the panel's usual width, where the
// allies box is cut to its upper rows, in every look the pointer and the
// selection give them: each shows a picture that stands out from the box,
// no two look alike, and the selected mode's box is the lit one.
TEST_F(ChatWindowsDisplayTest, TheModeBoxesShowWhichModeIsWhichInEveryLook) {
    ChatStrip strip(host, *manager, kScreenWidth);
    client::ChatPlayerPanel& panel = strip.window.PlayerPanel();
    DrawFrame();
    const std::array<client::CheckBox*, 3> boxes = {&panel.VisibleBox(), &panel.RecentBox(),
                                                    &panel.AlliesBox()};
    ASSERT_LT(panel.AlliesBox().GetHeight(), 22) << "the usual width shows the allies box cut";
    const auto pointAt = [this](const client::CheckBox* box, bool left) {
        manager->UpdateInput(box->GetAbsoluteX() + 20, box->GetAbsoluteY() + 6, left, false, false, 0);
    };
    const auto pointAway = [this] { manager->UpdateInput(600, 40, false, false, false, 0); };

    enum Look { kSelected, kOther, kSelectedUnderPointer, kOtherUnderPointer, kLooks };
    std::array<std::array<std::optional<BoxLook>, kLooks>, 3> looks;
    for (std::size_t selected = 0; selected < boxes.size(); ++selected) {
        pointAt(boxes[selected], true);
        pointAt(boxes[selected], false);
        ASSERT_EQ(boxes[selected]->IsChecked(), 0) << "box " << selected << " took the click";
        pointAway();
        const Picture still = DrawFrame();
        for (std::size_t box = 0; box < boxes.size(); ++box) {
            looks[box][box == selected ? kSelected : kOther].emplace(still, *boxes[box]);
        }
        for (std::size_t box = 0; box < boxes.size(); ++box) {
            pointAt(boxes[box], false);
            const Picture hovered = DrawFrame();
            looks[box][box == selected ? kSelectedUnderPointer : kOtherUnderPointer].emplace(hovered,
                                                                                             *boxes[box]);
            if (selected == 0) {
                DisplayTestHarness::SaveTestPng(hovered, "pointer-at-" + std::to_string(box));
            }
        }
        pointAway();
        DisplayTestHarness::SaveTestPng(still, "selected-" + std::to_string(selected));
    }

    for (std::size_t look = 0; look < kLooks; ++look) {
        for (std::size_t box = 0; box < boxes.size(); ++box) {
            const std::vector<bool> mark = looks[box][look]->Mark();
            EXPECT_GE(Count(mark), 20) << "box " << box << " look " << look << " shows no picture";
            for (std::size_t other = box + 1; other < boxes.size(); ++other) {
                const std::vector<bool> otherMark = looks[other][look]->Mark();
                std::int32_t differing = 0;
                const std::size_t shown = static_cast<std::size_t>(
                    std::min(looks[box][look]->height, looks[other][look]->height) * looks[box][look]->width);
                for (std::size_t i = 0; i < shown; ++i) {
                    differing += mark[i] != otherMark[i] ? 1 : 0;
                }
                EXPECT_GE(differing, 20)
                    << "boxes " << box << " and " << other << " look alike in look " << look;
            }
        }
    }
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        const auto mean = [&looks, box](Look look) { return looks[box][look]->Mean(); };
        EXPECT_GT(mean(kSelected), mean(kOther) + 60) << "box " << box;
        EXPECT_GT(mean(kSelectedUnderPointer), mean(kOtherUnderPointer) + 60) << "box " << box;
        EXPECT_GT(mean(kSelectedUnderPointer), mean(kSelected)) << "box " << box;
        EXPECT_GT(mean(kOtherUnderPointer), mean(kOther)) << "box " << box;
    }
}

// The same windows over a square of the detail view: the island with its
// furniture, the selected boat and the two linked carts, drawn with the
// shipped meshes, as the player sees the chat over the world.
class ChatOverSquareDisplayTest : public ChatWindowsDisplayTest {
protected:
    ChatOverSquareDisplayTest() : installation_(folder().path()) {}

    void SetUp() override {
        ChatWindowsDisplayTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        scene = squaretest::StartSquareScene(*display, folder().str());
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override {
        scene.reset();
        ChatWindowsDisplayTest::TearDown();
    }

    // Two frames of the square with the windows over it; the last one's pixels.
    Picture DrawOverSquare() {
        return DrawFrames([this] {
            EXPECT_TRUE(scene->Draw(-1.0f, 0.0f, nullptr));
            display->FlushMeshQueue();
        });
    }

    squaretest::SquareInstallation installation_;
    std::unique_ptr<squaretest::SquareScene> scene;
};

TEST_F(ChatOverSquareDisplayTest, TheChatStripLiesOverTheSquare) {
    ChatStrip strip(host, *manager, kScreenWidth);
    const Picture picture = DrawOverSquare();
    DisplayTestHarness::SaveTestPng(picture, "chat_over_square");
    // The island fills the middle of the screen above the strip.
    EXPECT_GT(testsupport::DrawnPixels(picture, 260, 200, 740, 560), 480 * 360 / 10);
    // The strip's frame covers the bottom of the scene right of the panel.
    const client::ChatWindow& window = strip.window;
    const std::int32_t frameX = window.GetAbsoluteX() + window.PlayerPanel().GetWidth() + 100;
    const Rgb frame = Channels(picture.At(frameX, kScreenHeight - 10));
    EXPECT_GT(Sum(frame), 0);
    // The target hint is shown above the input row.
    EXPECT_TRUE(window.Hint().IsVisible());
}

TEST_F(ChatOverSquareDisplayTest, ConferenceInvitationAndNotepadLieOverTheSquare) {
    ConferenceScene windows(host, *manager);
    const Picture picture = DrawOverSquare();
    DisplayTestHarness::SaveTestPng(picture, "conference_over_square");
    const Rgb body =
        Channels(picture.At(windows.window->GetAbsoluteX() + 60, windows.window->GetAbsoluteY() + 150));
    EXPECT_GT(Sum(body), 0);
    const Rgb pad =
        Channels(picture.At(windows.notepad->GetAbsoluteX() + 150, windows.notepad->GetAbsoluteY() + 100));
    EXPECT_GT(Sum(pad), 0);
}

}  // namespace
