// The combat manager on the recording renderer: its panels as they open and
// close, the status cells over the detail view's counts, the delta rows and
// their baselines, the selection groups and camera bookmarks, and what it
// keeps in a private settings folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "client/ingame/tests/FakeInGameHost.h"
#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/views/CombatManager.h"
#include "client/windows/views/CombatParts.h"
#include "client/world/ClientTheatre.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

// Drives the combat manager window from outside through its session, its settings and its Update
// calls, and reads back widgets, stored values and a log of requests. Figures arrive as a packed
// block, while census, load state and view come with each Update. Most changes show after an
// Update: a pressed header or a new figure is taken in then. Settings are read when a window is
// made and written by SaveSettings, so the tests save, make a second window over the same store
// and compare.
std::array<std::uint8_t, 53> Block(std::int32_t kg, std::int32_t kr, std::int32_t bg, std::int32_t br) {
    // Bytes past the four values stay zero; the values fill the first twelve of the 53.
    std::array<std::uint8_t, 53> b{};
    const auto put = [&b](std::size_t at, std::int32_t v, std::size_t width) {
        for (std::size_t n = 0; n < width; ++n) {
            // Lowest byte first: 300 in two bytes becomes 0x2C, 0x01. The cast to unsigned keeps
            // the shift well defined for negative values.
            b[at + n] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * n));
        }
    };
    put(0, kg, 4);
    put(4, kr, 2);
    put(6, bg, 4);
    put(10, br, 2);
    return b;
}

// The session as the window sees it: a small world of player 7 with the pie menu's groups,
// and a log of what the window asked for.
class RecordingCombatSession final : public CombatSession, public ingametest::FakeInGameHost {
public:
    // Player 7 is also the player the fixture gives the window, so objects created with the
    // default owner count as the window's own.
    RecordingCombatSession() : world(folder.Make()) { selection.Init(world.get(), 7); }

    // One object plays both the session and the game host behind it.
    InGameHost& Core() override { return *this; }
    SelectionSet* Selection() override { return &selection; }
    bool SelectionGroupCommand(std::int32_t command) override {
        calls.push_back("group " + std::to_string(command));
        return true;
    }
    bool GoToObject(AgentId agent, bool) override {
        calls.push_back("go to " + std::to_string(agent.id));
        return true;
    }
    bool DetailViewCameraPoint(TheatrePosition& position, Vector3& lookAt) override {
        // Failing leaves both outputs untouched, as when there is no detail camera to store.
        if (!inDetail) {
            return false;
        }
        position = camera;
        lookAt = Vector3(4.0f, 5.0f, 6.0f);
        return true;
    }
    bool CameraToPoint(const TheatrePosition& position, const Vector3& lookAt) override {
        // The log keeps the square and the look-at point's z, enough to tell which bookmark was
        // flown to.
        calls.push_back("camera " + std::to_string(position.squareX) + "," +
                        std::to_string(position.squareY) + " look " +
                        std::to_string(static_cast<int>(lookAt.z)));
        return true;
    }
    bool SquareRequested(std::int32_t squareX, std::int32_t squareY) const override {
        return squareX == requestedX && squareY == requestedY;
    }
    // Reports an unfinished world throughout; tests that need a loaded one say so in the frame
    // passed to Update.
    bool WorldLoaded(float& percent) const override {
        percent = 0.0f;
        return false;
    }
    // One of player 7's (or another owner's) vehicles in square (1, 1).
    AgentId Object(std::int32_t slot, std::int32_t owner = 7) {
        // The slot becomes the id that the log and the stored groups show: slot 21 is written as
        // 21:3.
        const AgentId id{3, slot};
        world->CreateLocalAgent(1, Agent::kFlagListed, id, owner, TheatrePosition{0, 0, -10.0f, 1, 1},
                                {0, 0, 0, 1}, 0);
        return id;
    }
    PieSelectionList& Group(std::int32_t g) { return *selection.Group(g); }

    // Has to stay declared before the world: members are built in declaration order, and the
    // constructor makes the world out of this folder. Destruction runs the other way, so the
    // selection goes before the world and the world before its folder.
    worldtest::WorldFolder folder;
    std::unique_ptr<ClientTheatre> world;
    SelectionSet selection;
    std::vector<std::string> calls;
    bool inDetail = true;
    // Lies in square (2, 1), the same square that is requested by default, so a bookmark stored
    // from it starts out as requested.
    TheatrePosition camera{1.5f, 2.25f, -3.0f, 2, 1};
    std::int32_t requestedX = 2;
    std::int32_t requestedY = 1;
};

class CombatManagerTest : public uitest::UiTest {
protected:
    CombatManagerTest() : settings_(platform::Registry::InFolder(registry_.path())) {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
    }
    ~CombatManagerTest() override {
        // The window goes first, while the language database, the session and the settings it was
        // given still exist.
        window_.reset();
        core::DestroyLanguageDatabase();
    }
    CombatManager& Make(bool newGame) {
        // A second call destroys the earlier window, so references taken from it must not be used
        // any more. Settings and session live on, which makes this the way to reopen the window.
        window_.reset();
        // These three numbers form the prefix of the per-player values: player 7 padded to four
        // digits, then 1000001, then 42 padded to seven, giving 0007_1000001_0000042.
        window_ = std::make_unique<CombatManager>(&settings_, 1000001, 42, 7);
        window_->SetSession(&session_);
        manager->AddChild(window_.get());
        window_->LoadSettings(newGame);
        return *window_;
    }
    void Figures(std::int32_t kg, std::int32_t kr, std::int32_t bg, std::int32_t br) {
        const auto block = Block(kg, kr, bg, br);
        window_->SetFigures(block);
    }
    std::string Delta(std::int32_t row) const { return window_->DeltaValue(row).GetText(); }
    std::string Stored(const std::string& kind, std::int32_t index) const {
        // A failed read comes back as a marker text, so a value that was not written can be told
        // from an empty one.
        char text[300] = {};
        return settings_.ReadStringBuf("0007_1000001_0000042_" + kind + std::to_string(index), text,
                                       sizeof text)
                   ? std::string(text)
                   : std::string("(none)");
    }
    void OpenPanel(CombatManager::Panel panel) {
        CombatPanelHeader& header = window_->Header(panel);
        // Presses the real toggle, so calling this for a panel that is already open closes it.
        header.OnButtonClicked(&header.Toggle());
        // The press alone changes nothing yet; the panel flips in the update.
        window_->Update({});
    }

    // Declared before the settings, whose initialiser takes this folder's path.
    testsupport::TempDir registry_;
    core::SettingsStore settings_;
    RecordingCombatSession session_;
    std::unique_ptr<CombatManager> window_;
};

TEST_F(CombatManagerTest, AFirstStartShowsOnlyTheStatusPanelAtTheRightEdge) {
    CombatManager& window = Make(false);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(window.GetOffsetX(), 1024 - window.GetWidth());
    EXPECT_EQ(window.GetOffsetY(), 398) << "below the score delta window's first place";
    // 146 for the left part, the right part at least 146 and room for the names and their buttons.
    EXPECT_EQ(window.GetWidth(), 146 + std::max(146, window.GroupName(0).GetOffsetX() + 68));
    EXPECT_TRUE(window.PanelShown(CombatManager::kStatusPanel));
    for (const auto panel :
         {CombatManager::kDeltaPanel, CombatManager::kGroupsPanel, CombatManager::kBookmarksPanel}) {
        EXPECT_FALSE(window.PanelShown(panel)) << panel;
    }
    EXPECT_TRUE(window.Cell(0).IsVisible());
    EXPECT_FALSE(window.DeltaClear(0).IsVisible());
    // Holds with the status panel open. Closed, the same header stands at 51, so the status rows
    // take 75 pixels.
    EXPECT_EQ(window.Header(CombatManager::kDeltaPanel).GetOffsetY(), 126);
    EXPECT_EQ(window.PlayerPrefix(), "0007_1000001_0000042");
}

// Every quad and text the window draws, its own rectangle and its children's stay on the
// 1024-wide screen when it opens flush right, with every panel open and figures shown.
TEST_F(CombatManagerTest, AWindowFlushRightDrawsNothingPastTheScreensEdge) {
    settings_.WriteLong("CombatManagerWindowVisible", 1);
    // Far off the screen on purpose: the window has to be pulled back until its right side meets
    // 1024.
    settings_.WriteLong("CombatManagerWindowXPos", 5000);
    for (const char* panel : {"CombatManagerGroupsPanel", "CombatManagerBookMarksPanel",
                              "CombatManagerStatusPanel", "CombatManagerDeltaPanel"}) {
        settings_.WriteLong(panel, 1);
    }
    CombatManager& window = Make(false);
    // Gives the delta rows numbers to draw in place of their waiting text.
    Figures(24, 22, 20, 12);
    window.Update({});
    Draw();
    EXPECT_EQ(window.GetOffsetX() + window.GetWidth(), 1024);
    const std::int32_t left = window.GetAbsoluteX();
    for (const Widget* child : window.GetChildren()) {
        if (child->IsVisible()) {
            EXPECT_GE(child->GetAbsoluteX(), left);
            EXPECT_LE(child->GetAbsoluteX() + child->GetWidth(), 1024);
        }
    }
    // An empty recording would let the loop below pass without checking a single text.
    ASSERT_FALSE(renderer.Texts().empty());
    // A clipped quad shows only inside the clip rectangle set before it.
    std::int32_t clipLeft = 0;
    std::int32_t clipRight = 1024;
    for (const auto& call : renderer.Calls()) {
        // The clip applies to the blits recorded after it, so the calls must be walked in order
        // with the latest clip kept.
        if (call.kind == RecordingUiRenderer::CallKind::Clip) {
            clipLeft = call.x0;
            clipRight = call.x1;
        } else if (call.kind == RecordingUiRenderer::CallKind::Blit) {
            // A clipped quad counts with its visible part alone: one from 1000 to 1040 under a
            // clip ending at 1018 is taken to end at 1018.
            const std::int32_t from = call.clip ? std::max(call.x0, clipLeft) : call.x0;
            const std::int32_t to = call.clip ? std::min(call.x1, clipRight) : call.x1;
            // A quad wholly outside its clip has no visible part and is passed over.
            if (from < to) {
                EXPECT_GE(from, left);
                EXPECT_LE(to, 1024) << "quad from x " << call.x0;
            }
        } else if (call.kind == RecordingUiRenderer::CallKind::Text) {
            const std::int32_t end =
                call.x0 + static_cast<std::int32_t>(call.text.size()) * renderer.CharWidth(call.font);
            EXPECT_GE(call.x0, left);
            EXPECT_LE(end, 1024) << "text from x " << call.x0;
        }
    }
}

TEST_F(CombatManagerTest, AHeadersToggleFlipsItsPanelOnTheNextUpdateAndKeepsTheWindowOnTheDesktop) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    // Placed low so that the opened panel would run past the bottom of the 768 pixel high screen.
    window.SetOffset(0, 700);
    const std::int32_t closed = window.GetHeight();
    CombatPanelHeader& delta = window.Header(CombatManager::kDeltaPanel);
    delta.OnButtonClicked(&delta.Toggle());
    EXPECT_FALSE(window.PanelShown(CombatManager::kDeltaPanel)) << "not before the update";
    window.Update({});
    EXPECT_TRUE(window.PanelShown(CombatManager::kDeltaPanel));
    // The delta panel has six rows of 15, four with a baseline and two live counts.
    EXPECT_EQ(window.GetHeight(), closed + 6 * 15);
    EXPECT_TRUE(window.DeltaClear(3).IsVisible());
    EXPECT_FALSE(window.DeltaClear(4).IsVisible()) << "the live counts have no CLR";
    EXPECT_EQ(window.GetOffsetY() + window.GetHeight(), 768) << "moved up by the excess";
    // Closing the status panel moves the delta header up under the status header.
    CombatPanelHeader& status = window.Header(CombatManager::kStatusPanel);
    status.OnButtonClicked(&status.Toggle());
    window.Update({});
    EXPECT_FALSE(window.Cell(2).IsVisible());
    EXPECT_EQ(window.Header(CombatManager::kDeltaPanel).GetOffsetY(), 51);
}

TEST_F(CombatManagerTest, DeltaRowsCompareTheFiguresWithTheirBaselines) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    window.Update({});
    for (std::int32_t row = 0; row < 4; ++row) {
        EXPECT_EQ(Delta(row), "Waiting...") << row;
    }
    // The last two rows depend on the detail view instead of the figures, so they show a text of
    // their own here.
    EXPECT_EQ(Delta(4), UiText(1210));
    // Both stand from the right: the waiting text ends before its row's CLR begins.
    OpenPanel(CombatManager::kDeltaPanel);
    EXPECT_GT(window.DeltaClear(0).GetOffsetX(),
              window.DeltaValue(0).GetOffsetX() + window.DeltaValue(0).GetWidth());
    EXPECT_GE(window.DeltaClear(0).GetOffsetX(), 44);
    // CLR before any figures does nothing.
    window.OnButtonClicked(&window.DeltaClear(1));
    EXPECT_EQ(window.SavedValue(1), 0);
    // The rows take the figures in another order than the block: third, first, fourth, second. So
    // 12, 3, 40, 5 read 40, 12, 5, 3 from the top.
    Figures(12, 3, 40, 5);
    window.Update({});
    EXPECT_EQ(Delta(0), "40");
    EXPECT_EQ(Delta(1), "12");
    EXPECT_EQ(Delta(2), "5");
    EXPECT_EQ(Delta(3), "3");
    // Makes the current figure, 12, the baseline of row 1; the next figure of 9 then shows as 9 -
    // 12 = -3.
    window.OnButtonClicked(&window.DeltaClear(1));
    Figures(9, 3, 40, 5);
    window.Update({});
    EXPECT_EQ(Delta(1), "-3") << "below the baseline";
    // The baselines are kept per player, read back into 0..2147483647 (the store compares
    // unsigned, so a negative value comes back as the top).
    window.SaveSettings();
    // Written after saving, so it replaces the stored baseline of row 2 before the next window
    // reads it.
    ASSERT_TRUE(settings_.WriteLong("0007_1000001_0000042_SVAL2", -8));
    CombatManager& next = Make(false);
    EXPECT_EQ(next.SavedValue(1), 12);
    EXPECT_EQ(next.SavedValue(2), 2147483647);
}

TEST_F(CombatManagerTest, ANewGameTakesItsBaselinesFromTheFirstFigures) {
    Make(false);
    // A leftover from an earlier game. Were it read, row 0 would show 41 - 25 = 16 instead of 1.
    ASSERT_TRUE(settings_.WriteLong("0007_1000001_0000042_SVAL0", 25));
    CombatManager& window = Make(true);
    EXPECT_EQ(window.SavedValue(0), 0) << "nothing per player is read";
    window.SetVisible(true);
    // The first block sets the baselines even with no Update between it and the next: row 0 starts
    // from 40 and then shows 41 - 40 = 1.
    Figures(12, 3, 40, 5);
    Figures(13, 3, 41, 5);
    window.Update({});
    EXPECT_EQ(Delta(0), "1");
    EXPECT_EQ(Delta(1), "1");
    EXPECT_EQ(Delta(3), "0");
}

TEST_F(CombatManagerTest, TheStatusCellsCountTheDetailViewsSquare) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    // The counts are chosen so that cells reading the wrong entry are likely to show a wrong
    // number.
    std::array<std::int32_t, 13> census{};
    census[7] = 4;   // own vehicles
    census[1] = 2;   // other players'
    census[4] = 1;   // allies'
    census[8] = 3;   // own buildings
    census[9] = 6;   // weapons
    census[10] = 5;  // class 36
    census[11] = 7;
    census[12] = 1;
    window.Update({.detailView = true, .census = &census, .now = 100});
    EXPECT_TRUE(window.Cell(0).IsActive());
    EXPECT_EQ(window.Cell(0).Trend().First(), 4);
    EXPECT_EQ(window.Cell(0).Trend().Middle(), 1);
    EXPECT_EQ(window.Cell(1).Trend().First(), 7);
    EXPECT_EQ(window.Cell(3).Trend().First(), 7);
    EXPECT_EQ(window.Cell(3).Trend().Last(), 1);
    // The fourth cell leaves the middle count out even while the first cells take it in.
    EXPECT_FALSE(window.Cell(3).IncludesMiddle());
    // The live rows show a count as it stands, with no baseline taken off.
    EXPECT_EQ(Delta(4), "6");
    EXPECT_EQ(Delta(5), "5");
    // The box leaves the allies out of the first three cells.
    window.MiddleBox().SetChecked(1);
    window.Update({.detailView = true, .census = &census, .now = 101});
    EXPECT_FALSE(window.Cell(0).IncludesMiddle());
    // Outside the detail view: inactive, drawn empty.
    window.Update({.detailView = false, .census = &census, .now = 102});
    EXPECT_FALSE(window.Cell(0).IsActive());
    EXPECT_TRUE(window.Cell(0).Bar().empty);
    EXPECT_EQ(Delta(4), UiText(1210));
}

// The allies' box reads "Count the allies in" and is ticked while the allies
// are counted in the first three cells.
TEST_F(CombatManagerTest, TheAlliesBoxShowsItsTickWhileTheAlliesAreCounted) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    std::array<std::int32_t, 13> census{};
    census[4] = 1;
    uitest::ShippedSkins skins;
    EXPECT_EQ(window.MiddleBox().GetToolTipText(), u"Count the allies in");
    for (const std::int32_t state : {0, 1}) {
        window.MiddleBox().SetChecked(state);
        window.Update({.detailView = true, .census = &census, .now = 100 + state});
        // Compares the picture with the counting in both states, since the checked state by itself
        // says the opposite of the tick.
        EXPECT_EQ(skins.ShowsTick(window.MiddleBox(), renderer), window.Cell(0).IncludesMiddle()) << state;
    }
    // The loop ends on state 1, so this pins down which state leaves the allies out; the
    // comparison above would also hold with both sides swapped.
    EXPECT_FALSE(window.Cell(0).IncludesMiddle());

    // Every panel open: each region the window cuts is painted in the shipped skins.
    for (const auto panel :
         {CombatManager::kDeltaPanel, CombatManager::kGroupsPanel, CombatManager::kBookmarksPanel}) {
        OpenPanel(panel);
    }
    Draw();
    std::vector<uitest::SkinCut> cuts;
    // Regions come from two sources, the widgets themselves and the blits just recorded, so the
    // Draw has to come first.
    uitest::CollectCuts(window, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

TEST_F(CombatManagerTest, PlaceShownStateAndPanelsAreKept) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    window.SetOffset(20, 30);
    CombatPanelHeader& groups = window.Header(CombatManager::kGroupsPanel);
    groups.OnButtonClicked(&groups.Toggle());
    // Carries out the toggle before saving; otherwise the groups panel would be stored as closed.
    window.Update({});
    window.SaveSettings();
    CombatManager& next = Make(false);
    EXPECT_TRUE(next.IsVisible());
    EXPECT_EQ(next.GetOffsetX(), 20);
    EXPECT_EQ(next.GetOffsetY(), 30);
    EXPECT_TRUE(next.PanelShown(CombatManager::kGroupsPanel));
    EXPECT_TRUE(next.PanelShown(CombatManager::kStatusPanel));
}

TEST_F(CombatManagerTest, GroupRowsCountMembersOnceTheWorldIsLoaded) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    OpenPanel(CombatManager::kGroupsPanel);
    // Two parts of at least 146 each.
    EXPECT_GE(window.GetWidth(), 292);
    EXPECT_GE(window.GetWidth() - window.GroupName(0).GetOffsetX() - 66, 130)
        << "the name right of the count";
    EXPECT_EQ(window.GroupName(3).GetAnsiText(), UiText(579));
    EXPECT_EQ(window.GroupName(3).GetMaxLength(), 31);
    // While the world loads, each group shows the progress in place of its count and offers no
    // buttons, so a group cannot be recalled or cleared too early.
    window.Update({.loadPercent = 45.0f});
    for (std::int32_t g = 0; g < CombatManager::kGroups; ++g) {
        EXPECT_EQ(window.GroupCount(g).GetText(), "(... 45%)") << g;
        EXPECT_EQ(window.GroupCount(g).GetColour(), 0xFFFFA800u) << g;
        EXPECT_FALSE(window.GroupButton(g, 0).IsVisible()) << g;
    }
    PieSelectionList& group = session_.Group(2);
    // Members sit at places 0, 4 and 5: the free places between them must not end the count.
    group.refs[0] = session_.Object(11);
    group.refs[4] = session_.Object(12);
    group.refs[5] = session_.Object(13, 9);  // another player's: pruned
    group.count = 3;
    group.isSet = true;
    window.Update({.loaded = true});
    // Three were entered and one belongs to player 9, so two remain after the update.
    EXPECT_EQ(window.GroupCount(2).GetText(), "2");
    EXPECT_EQ(window.GroupCount(2).GetColour(), 0xFF00FF00u);
    // Counts are set flush right, so their right end stays at 130 whatever the text's length.
    EXPECT_EQ(window.GroupCount(2).GetOffsetX() + window.GroupCount(2).GetWidth(), 130);
    for (std::int32_t b = 0; b < 3; ++b) {
        EXPECT_TRUE(window.GroupButton(2, b).IsVisible()) << b;
    }
    EXPECT_EQ(window.GroupCount(0).GetText(), UiText(578));
    EXPECT_EQ(window.GroupCount(0).GetColour(), 0xFFFF0000u);
    EXPECT_FALSE(window.GroupButton(0, 2).IsVisible());
    // Select recalls through the pie menu, go to takes the camera to the first member.
    window.OnButtonClicked(&window.GroupButton(2, 0));
    window.OnButtonClicked(&window.GroupButton(2, 2));
    // For group 2 the select button sends command 27. The clear button is not in the log, since it
    // works on the group without asking the session.
    EXPECT_EQ(session_.calls, (std::vector<std::string>{"group 27", "go to 11"}));
    // Clear empties the group and its name.
    window.GroupName(2).SetText("Raiders");
    window.OnButtonClicked(&window.GroupButton(2, 1));
    EXPECT_FALSE(group.isSet);
    EXPECT_EQ(group.count, 0);
    EXPECT_EQ(window.GroupName(2).GetAnsiText(), UiText(579));
    // The buttons follow the group's state at an update, so they disappear here and not with the
    // press.
    window.Update({.loaded = true});
    EXPECT_FALSE(window.GroupButton(2, 0).IsVisible());
}

TEST_F(CombatManagerTest, StoredGroupsComeBackOnceAndOnlySetGroupsAreWritten) {
    const std::string name = "0007_1000001_0000042_SLGRP";
    // Each place is an id and a number joined by a colon and closed by a bar; -1:0 stands for a
    // free place.
    ASSERT_TRUE(settings_.WriteString(name + "1", "21:3|-1:0|22:3|"));
    ASSERT_TRUE(settings_.WriteString(name + "4", "21:3|"));
    ASSERT_TRUE(settings_.WriteString(name + "5", "no references here"));
    ASSERT_TRUE(settings_.WriteString(name + "6", "23:3|"));
    // The stored ids need objects in the world before the groups are loaded, because updates drop
    // members that do not belong to the player.
    session_.Object(21);
    session_.Object(22);
    session_.Object(23);
    // A group that already has members keeps them.
    session_.Group(4).refs[0] = session_.Object(24);
    session_.Group(4).count = 1;
    session_.Group(4).isSet = true;
    CombatManager& window = Make(false);
    window.Update({.loadPercent = 10.0f});
    EXPECT_FALSE(window.GroupsLoaded()) << "not before the world is complete";
    EXPECT_EQ(session_.Group(1).count, 0);
    // The first update with a complete world does the loading, which happens a single time.
    window.Update({.loaded = true});
    EXPECT_TRUE(window.GroupsLoaded()) << "loaded while hidden too";
    EXPECT_EQ(session_.Group(1).count, 2);
    EXPECT_TRUE(session_.Group(1).isSet);
    EXPECT_EQ(session_.Group(1).refs[1].id, 22) << "free places are skipped";
    // Stored text names 21 for this group, but the member set beforehand stays.
    EXPECT_EQ(session_.Group(4).refs[0].id, 24);
    // A text without a reference leaves the group empty instead of failing the load.
    EXPECT_EQ(session_.Group(5).count, 0);
    EXPECT_EQ(session_.Group(6).count, 1);
    window.GroupName(1).SetText("Raiders");
    // Clearing group 6 leaves its stored text alone; the set groups are written in full.
    SelectionSet::ClearList(session_.Group(6));
    window.SaveSettings();
    // All ten places are written: the two members, moved together at the front, and eight free
    // ones.
    EXPECT_EQ(Stored("SLGRP", 1), "21:3|22:3|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|");
    EXPECT_EQ(Stored("SLGRP", 4), "24:3|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|-1:0|");
    EXPECT_EQ(Stored("SLGRP", 6), "23:3|");
    EXPECT_EQ(Stored("SLGRP", 0), "(none)");
    EXPECT_EQ(Stored("FG_NM", 1), "Raiders");
    // Names are stored even for a group that is not set, here with the default text.
    EXPECT_EQ(Stored("FG_NM", 0), UiText(579));
}

TEST_F(CombatManagerTest, EnterOrClosingTakesTheKeyboardFromANameField) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    manager->SetFocus(&window.BookmarkName(2));
    window.OnEnter(&window.BookmarkName(2));
    EXPECT_EQ(manager->GetFocus(), nullptr);
    manager->SetFocus(&window.GroupName(5));
    // Closing hides the window, so a field that kept the focus would go on taking keys unseen.
    window.OnWindowCloseRequested(&window);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(manager->GetFocus(), nullptr);
}

TEST_F(CombatManagerTest, ANewGameNeverLoadsTheStoredGroups) {
    ASSERT_TRUE(settings_.WriteString("0007_1000001_0000042_SLGRP0", "21:3|"));
    ASSERT_TRUE(settings_.WriteString("0007_1000001_0000042_FG_NM0", "Old fleet"));
    session_.Object(21);
    CombatManager& window = Make(true);
    // Counts as loaded from the start, so the later update with a complete world has nothing left
    // to read and the stored text stays unused.
    EXPECT_TRUE(window.GroupsLoaded());
    window.Update({.loaded = true});
    EXPECT_EQ(session_.Group(0).count, 0);
    EXPECT_EQ(window.GroupName(0).GetAnsiText(), UiText(579));
}

TEST_F(CombatManagerTest, BookmarksStoreTheDetailCameraAndFlyBack) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    OpenPanel(CombatManager::kBookmarksPanel);
    // A bookmark's buttons are go to, clear and store, in that order. Store depends on the view,
    // the other two on the bookmark being enabled.
    window.Update({.detailView = true});
    EXPECT_TRUE(window.BookmarkButton(0, 2).IsVisible()) << "store, in the detail view";
    EXPECT_FALSE(window.BookmarkButton(0, 0).IsVisible()) << "no go to while disabled";
    window.Update({});
    EXPECT_FALSE(window.BookmarkButton(0, 2).IsVisible());
    // Storing outside the detail view does nothing.
    session_.inDetail = false;
    // The session refuses to give a camera point, and the bookmark stays disabled instead of
    // storing zeros.
    window.OnButtonClicked(&window.BookmarkButton(1, 2));
    EXPECT_FALSE(window.Bookmark(1).enabled);
    session_.inDetail = true;
    window.OnButtonClicked(&window.BookmarkButton(1, 2));
    ASSERT_TRUE(window.Bookmark(1).enabled);
    EXPECT_EQ(window.Bookmark(1).position.squareX, 2);
    EXPECT_EQ(window.Bookmark(1).lookZ, 6.0f);
    window.Update({});
    EXPECT_TRUE(window.BookmarkButton(1, 0).IsVisible());
    EXPECT_TRUE(window.BookmarkButton(1, 1).IsVisible());
    // Look 0 goes with the bookmark's square (2, 1) being the requested one.
    EXPECT_EQ(window.BookmarkButton(1, 0).GetLook(), 0);
    // Green while its square is requested, red otherwise; going there works either way.
    session_.requestedX = 0;
    window.Update({});
    window.OnButtonClicked(&window.BookmarkButton(1, 0));
    EXPECT_EQ(session_.calls, (std::vector<std::string>{"camera 2,1 look 6"}));
    window.BookmarkName(1).SetText("Harbour");
    window.SaveSettings();
    EXPECT_EQ(Stored("BM_EN", 1), "(none)") << "a number, not a text";
    EXPECT_EQ(settings_.ReadLong("0007_1000001_0000042_BM_EN1", 0, 1, 0), 1);
    // Square x and y come first, then the position and the look-at point, with three decimals
    // each.
    EXPECT_EQ(Stored("BM_PO", 1), "2|1|1.500|2.250|-3.000|4.000|5.000|6.000");
    EXPECT_EQ(Stored("BM_PO", 0), "(none)") << "only enabled bookmarks keep a position";
    EXPECT_EQ(Stored("BM_NM", 1), "Harbour");
    CombatManager& next = Make(false);
    EXPECT_TRUE(next.Bookmark(1).enabled);
    EXPECT_FLOAT_EQ(next.Bookmark(1).position.y, 2.25f);
    EXPECT_EQ(next.BookmarkName(1).GetAnsiText(), "Harbour");
    // Clear disables it and names it afresh.
    next.OnButtonClicked(&next.BookmarkButton(1, 1));
    EXPECT_FALSE(next.Bookmark(1).enabled);
    EXPECT_EQ(next.BookmarkName(1).GetAnsiText(), UiText(579));
}

TEST_F(CombatManagerTest, StoredBookmarksAndNamesAreReadWithBounds) {
    const std::string prefix = "0007_1000001_0000042_";
    struct Case {
        std::int32_t enabled;
        const char* position;
        bool expected;
    };
    // The position decides together with the flag: one that cannot be read in full, or holds a
    // number that is not finite, disables the bookmark even with the flag at 1.
    const Case cases[] = {
        {1, "3|4|1.0|2.0|3.0|4.0|5.0|6.0", true},   {1, "3|4|1.0|2.0|3.0", false},  // fields missing
        {1, "3|4|nan|2.0|3.0|4.0|5.0|6.0", false},                                  // not finite
        {1, "3|4|1e39|2.0|3.0|4.0|5.0|6.0", false},                                 // beyond a float
        {2, "3|4|1.0|2.0|3.0|4.0|5.0|6.0", false},  // enabled only when exactly 1
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(settings_.WriteLong(prefix + "BM_EN0", c.enabled));
        ASSERT_TRUE(settings_.WriteString(prefix + "BM_PO0", c.position));
        // A new window for each case, since the stored values are read while it is being made.
        EXPECT_EQ(Make(false).Bookmark(0).enabled, c.expected) << c.position;
    }
    // An enabled flag without a position keeps the bookmark as it is.
    ASSERT_TRUE(settings_.WriteLong(prefix + "BM_EN2", 1));
    // Having no position text at all differs from having a bad one: the flag alone counts then.
    EXPECT_TRUE(Make(false).Bookmark(2).enabled);
    // A name longer than a field holds is cut to 31 characters.
    ASSERT_TRUE(settings_.WriteString(prefix + "FG_NM7", std::string(200, 'n')));
    ASSERT_TRUE(settings_.WriteString(prefix + "BM_NM3", "Ridge"));
    CombatManager& window = Make(false);
    EXPECT_EQ(window.GroupName(7).GetAnsiText(), std::string(31, 'n'));
    EXPECT_EQ(window.BookmarkName(3).GetAnsiText(), "Ridge");
}

TEST_F(CombatManagerTest, OpeningEveryPanelStacksTheRowsUnderTheirHeaders) {
    CombatManager& window = Make(false);
    window.SetVisible(true);
    // At the top of the screen there is room for all the panels, so the window is not moved while
    // they open.
    window.SetOffset(0, 0);
    OpenPanel(CombatManager::kDeltaPanel);
    OpenPanel(CombatManager::kGroupsPanel);
    OpenPanel(CombatManager::kBookmarksPanel);
    // The status part ends at 126, then come the delta header of 15 and its six rows: 231.
    EXPECT_EQ(window.Header(CombatManager::kGroupsPanel).GetOffsetY(), 126 + 15 + 6 * 15);
    const std::int32_t groupsTop = window.Header(CombatManager::kGroupsPanel).GetOffsetY() + 15;
    EXPECT_EQ(window.GroupName(0).GetOffsetY(), groupsTop);
    EXPECT_EQ(window.GroupName(7).GetOffsetY(), groupsTop + 7 * 15);
    const std::int32_t marksTop = groupsTop + 8 * 15;
    EXPECT_EQ(window.Header(CombatManager::kBookmarksPanel).GetOffsetY(), marksTop);
    EXPECT_EQ(window.BookmarkName(3).GetOffsetY(), marksTop + 15 + 3 * 15);
    // 366 for the bookmarks header, 15 for itself, four rows of 15 and 14 below them: 455.
    EXPECT_EQ(window.GetHeight(), marksTop + 15 + 4 * 15 + 14);
    // The buttons of a row stand right to left clear of the border, 4 apart, and
    // the name field ends before the last of them begins.
    const Button& select = window.GroupButton(0, 0);
    const Button& clear = window.GroupButton(0, 1);
    const Button& goTo = window.GroupButton(0, 2);
    EXPECT_EQ(select.GetOffsetX(), 6);
    EXPECT_EQ(clear.GetOffsetX(), 6 + select.GetWidth() + 4);
    EXPECT_GT(window.GroupName(0).GetOffsetX(), goTo.GetOffsetX() + goTo.GetWidth());
    const Button& store = window.BookmarkButton(0, 2);
    EXPECT_GT(window.BookmarkName(0).GetOffsetX(), store.GetOffsetX() + store.GetWidth());
    EXPECT_EQ(select.GetHeight(), 12);
    // Closing the groups panel hides its rows and buttons.
    OpenPanel(CombatManager::kGroupsPanel);
    EXPECT_FALSE(window.GroupName(0).IsVisible());
    EXPECT_FALSE(window.GroupCount(0).IsVisible());
    // The bookmarks header moves up by the eight rows of 15, from 366 to 246, where the first
    // group row stood.
    EXPECT_EQ(window.Header(CombatManager::kBookmarksPanel).GetOffsetY(), groupsTop);
}

}  // namespace
}  // namespace client
