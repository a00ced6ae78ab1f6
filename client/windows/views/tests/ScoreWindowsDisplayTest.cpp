// The score delta window, the status page's frame and the combat manager
// drawn for real on the GL backend, checked at telling pixels and saved as PNGs.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/tests/ToolkitDisplayFixture.h"
#include "client/ui/tests/UiDisplayTestSupport.h"
#include "client/windows/views/AdvancedStatusBar.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/CombatParts.h"
#include "client/windows/views/ScoreDeltaWindow.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using testsupport::DisplayTestHarness;
using testsupport::Picture;
using uidisplaytest::Channels;
using uidisplaytest::Rgb;

// Draws the windows over a plain ground and judges them by single pixels, mostly by comparing the
// sum of a pixel's three channels with that of the ground, here 16 + 24 + 34 = 74. Each test adds
// its local windows to the fixture's manager, brings them into the wanted state, takes one picture
// and removes them again before they go out of scope. The checks then work on the picture and on
// the windows' own geometry. FixedCombatSession supplies fixed answers where the combat manager
// needs a session.
constexpr std::uint32_t kGround = 0xFF101822u;

// Groups without a world (nothing is pruned) and a detail camera in square (2, 1).
class FixedCombatSession final : public client::CombatSession, public ingametest::FakeInGameHost {
public:
    // One object plays both the session and its host, so a test has a single thing to create and
    // keep alive.
    client::InGameHost& Core() override { return *this; }
    // Hands out the public member below, so what a test writes into a group is what the window
    // reads.
    client::SelectionSet* Selection() override { return &selection; }
    bool SelectionGroupCommand(std::int32_t) override { return true; }
    bool GoToObject(client::AgentId, bool) override { return true; }
    bool DetailViewCameraPoint(client::TheatrePosition& position, client::Vector3& lookAt) override {
        position = client::TheatrePosition{1.0f, 2.0f, 3.0f, 2, 1};
        lookAt = client::Vector3(0.0f, 0.0f, 0.0f);
        return true;
    }
    bool CameraToPoint(const client::TheatrePosition&, const client::Vector3&) override { return true; }
    bool SquareRequested(std::int32_t, std::int32_t) const override { return false; }
    // Fills percent even though it answers false, so the caller never reads an unset number.
    bool WorldLoaded(float& percent) const override {
        percent = 0.0f;
        return false;
    }

    client::SelectionSet selection;
};

class ScoreWindowsDisplayTest : public uidisplaytest::ToolkitDisplayFixture {
protected:
    void SetUp() override {
        StartDisplay(
            {"UI.png", "OnlineStatus.png", "advancedstatus.png", "ui_factory.png", "ChatWindow.png"});
    }
};

TEST_F(ScoreWindowsDisplayTest, TheStatusPagesFrameHasFourPanels) {
    client::AdvancedStatusBar bar(kScreenWidth, 600);
    bar.SetVisible(true);
    manager->AddChild(&bar);
    const Picture picture = DrawOverGround(kGround);
    // The manager was given the address of a local, so it has to let go before the test returns.
    manager->RemoveChild(&bar);
    DisplayTestHarness::SaveTestPng(picture);
    // A panel's title strip covers the ground; its body lets the page under it
    // through at full strength, as the gap between the columns does.
    const client::AdvancedStatusBar::Rect left = bar.GetButtonRect(1);
    // The same column is sampled twice: 8 down falls in the title strip, 60 down in the body. The
    // gap is read at the body's height, 2 past the panel's right edge.
    const Rgb title = Channels(picture.At(left.left + 40, left.top + 8));
    const Rgb body = Channels(picture.At(left.left + 40, left.top + 60));
    const Rgb gap = Channels(picture.At(left.right + 2, left.top + 60));
    EXPECT_NE(title.r + title.g + title.b, gap.r + gap.g + gap.b);
    EXPECT_EQ(body.r + body.g + body.b, gap.r + gap.g + gap.b);
}

TEST_F(ScoreWindowsDisplayTest, TheScoreDeltaWindowWithItsRows) {
    client::ScoreDeltaWindow window(nullptr);
    window.Place(130, 130, 184);
    window.SetOffset(100, 100);
    manager->AddChild(&window);
    window.LoadForPlayer(1, 2, 3);
    // Set again after LoadForPlayer, because the pixel checked below counts on the window standing
    // at (100, 100) whatever the load did to its place.
    window.SetOffset(100, 100);
    window.SetVisible(true);
    std::array<std::uint8_t, 53> block{};
    block[32] = 50;
    window.Update(true, block);
    // The second update brings a byte 30 lower than the first, so the window has a change between
    // two blocks to show.
    block[32] = 20;
    window.Update(true, block);
    const Picture picture = DrawOverGround(kGround);
    manager->RemoveChild(&window);
    DisplayTestHarness::SaveTestPng(picture);
    // 10 in from the window's left edge and 100 below its top.
    const Rgb body = Channels(picture.At(110, 200));
    const Rgb ground = Channels(picture.At(20, 20));
    EXPECT_NE(body.r + body.g + body.b, ground.r + ground.g + ground.b);
}

// Both figure windows open flush right by default: each frame's right border is the
// screen's last column, so nothing of theirs lies past it.
TEST_F(ScoreWindowsDisplayTest, TheFigureWindowsFlushRightEndOnTheScreensLastColumn) {
    client::ScoreDeltaWindow delta(nullptr);
    // No SetOffset follows for this window: the place it takes by itself is what is being tested.
    delta.Place(130, 130, 184);
    manager->AddChild(&delta);
    delta.LoadForPlayer(1, 2, 3);
    delta.SetVisible(true);
    client::CombatManager combat(nullptr, 1, 2, 3);
    manager->AddChild(&combat);
    combat.LoadSettings(false);
    for (const auto panel : {client::CombatManager::kDeltaPanel, client::CombatManager::kGroupsPanel,
                             client::CombatManager::kBookmarksPanel}) {
        client::CombatPanelHeader& header = combat.Header(panel);
        // Goes through the header's click handler, which tells its buttons apart by address.
        header.OnButtonClicked(&header.Toggle());
    }
    combat.Update({});
    // With the right edge at 1024 the border falls on column 1023. The 4 pixels below the delta
    // window keep the two apart, so each border sample belongs to one window only.
    combat.SetOffset(1024 - combat.GetWidth(), delta.GetOffsetY() + delta.GetHeight() + 4);
    combat.SetVisible(true);
    const Picture picture = DrawOverGround(kGround);
    manager->RemoveChild(&combat);
    manager->RemoveChild(&delta);
    DisplayTestHarness::SaveTestPng(picture);
    EXPECT_EQ(delta.GetOffsetX() + delta.GetWidth(), 1024);
    const Rgb ground = Channels(picture.At(20, 20));
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (const client::Window* window :
         {static_cast<const client::Window*>(&delta), static_cast<const client::Window*>(&combat)}) {
        // Half the height keeps the sample on the side border, away from the corners.
        const Rgb border = Channels(picture.At(1023, window->GetOffsetY() + window->GetHeight() / 2));
        EXPECT_NE(border.r + border.g + border.b, ground.r + ground.g + ground.b);
    }
}

TEST_F(ScoreWindowsDisplayTest, TheCombatManagerWithItsPanelsOpen) {
    client::CombatManager window(nullptr, 1, 2, 3);
    FixedCombatSession session;
    // The group is filled by hand, since the session's SelectionGroupCommand only answers true.
    // The count must match the refs written.
    client::PieSelectionList& group = *session.selection.Group(1);
    group.refs[0] = client::AgentId{1, 5};
    group.refs[1] = client::AgentId{1, 6};
    group.count = 2;
    group.isSet = true;
    window.SetSession(&session);
    manager->AddChild(&window);
    window.LoadSettings(false);
    window.SetOffset(200, 100);
    window.SetVisible(true);
    for (const auto panel : {client::CombatManager::kDeltaPanel, client::CombatManager::kGroupsPanel,
                             client::CombatManager::kBookmarksPanel}) {
        client::CombatPanelHeader& header = window.Header(panel);
        header.OnButtonClicked(&header.Toggle());
    }
    // Value-initialised, so the kinds not set below count 0.
    std::array<std::int32_t, 13> census{};
    census[7] = 5;
    census[1] = 3;
    census[4] = 2;
    census[11] = 4;
    census[12] = 2;
    window.OnButtonClicked(&window.BookmarkButton(0, 2));
    // The census is passed by address and has to outlive both updates. Both use the same time, so
    // the second differs from the first only by what the first left behind.
    window.Update({.detailView = true, .census = &census, .now = 10, .loaded = true});
    // The panels open on the first update, their buttons show on the next.
    window.Update({.detailView = true, .census = &census, .now = 10, .loaded = true});
    const Picture picture = DrawOverGround(kGround);
    manager->RemoveChild(&window);
    DisplayTestHarness::SaveTestPng(picture);
    // The first cell's bar starts green (own objects).
    const client::CombatStatusCell& cell = window.Cell(0);
    // The cell's offsets are relative to the window, which stands at (200, 100); 16 past the label
    // column lies inside the bar.
    const std::int32_t x = 200 + cell.GetOffsetX() + cell.GetLabelColumn() + 16;
    const std::int32_t y = 100 + cell.GetOffsetY() + cell.GetHeight() / 2;
    const Rgb bar = Channels(picture.At(x, y));
    // Limits instead of an exact colour leave room for shading, yet the bare ground, with a green
    // of 24, would fail.
    EXPECT_GT(bar.g, 200);
    EXPECT_LT(bar.r, 60);
}

}  // namespace
