// The object finder and the player finder over a small world, on the
// recording renderer with the English texts and a host that notes requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/ui/AnsiText.h"
#include "client/ui/Button.h"
#include "client/ui/CheckBox.h"
#include "client/ui/NinePieceFrame.h"
#include "client/ui/ScrollBar.h"
#include "client/ui/TextField.h"
#include "client/ui/UiTexts.h"
#include "client/ui/tests/SkinPictures.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/common/EighthHousePlayerSelector.h"
#include "client/windows/status/InGameObjectFinder.h"
#include "client/windows/status/InGamePlayerFinder.h"
#include "client/windows/status/ObjectFinderWindow.h"
#include "client/windows/status/PlayerFinderWindow.h"
#include "client/windows/status/tests/StatusTestSupport.h"
#include "client/world/Agent.h"
#include "client/world/ClientTheatre.h"
#include "client/world/Island.h"
#include "client/world/PlayerListMsg.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/SettingNames.h"

namespace client {
namespace {

using Calls = std::vector<std::string>;

// Runs two search windows over a small theatre and checks their lines, the requests they make of
// the host and the placement they store. The shared fixture makes the theatre and a host that
// hands it out; each window's fixture then builds its window from that host and shows it through
// the manager. The object finder reads the world when Search runs, so tests add objects or islands
// first and search afterwards. The player finder is instead told of each name as it becomes known
// and looks through its own entries before asking the server. The last test drives both through
// the session's wrappers, from Create to Destroy.
class FinderFixture : public uitest::UiTest {
protected:
    // Members are initialized in declaration order, so the folder exists before it makes the
    // theatre, and the theatre before the host takes its pointer.
    FinderFixture() : theatre(folder.Make()), host(theatre.get()) {}

    // A null name makes an object whose name is still pending. The agent is returned so that a
    // test can name it later.
    Agent* AddObject(std::int32_t slot, std::int32_t owner, const char* name) {
        return statustest::AddListedObject(*theatre, slot, owner, name);
    }
    // The owner and grid square matter to the tests: the square decides whether an island counts
    // as seen once that square is requested.
    void AddIsland(std::int32_t index, std::int32_t owner, const std::string& name, std::int32_t squareX) {
        ASSERT_TRUE(statustest::AddListedIsland(*theatre, index, owner, name, squareX));
    }
    // The manager keeps a raw pointer to the window, so each fixture that calls this removes the
    // window again in its destructor.
    template <typename W>
    void Open(W& window) {
        manager->AddChild(&window);
        window.SetOffset(100, 50);
        window.SetVisible(true);
        Draw();
    }
    // A press and release on a widget's middle.
    void ClickOn(const Widget& widget) {
        // A frame is drawn first so that changes in layout or visibility since the last one are in
        // place before the position is read.
        Draw();
        Click(widget.GetAbsoluteX() + widget.GetWidth() / 2, widget.GetAbsoluteY() + widget.GetHeight() / 2);
    }
    // Replaces the whole content of the field and starts no search by itself; tests follow it with
    // Search or OnEnter.
    void Type(TextField& field, std::string_view text) { field.SetText(text); }

    statustest::EnglishTexts texts_;
    statustest::SettingsFolder settings;
    worldtest::WorldFolder folder;
    std::unique_ptr<ClientTheatre> theatre;
    statustest::RecordingHost host;
};

// --- Object finder -----------------------------------------------------------

class ObjectFinderWindowTest : public FinderFixture {
protected:
    // The base fixture is complete by now, so the host is ready for the window. Open shows the
    // window, although it is built hidden.
    ObjectFinderWindowTest() : finder(std::make_unique<ObjectFinderWindow>(host)) { Open(*finder); }
    ~ObjectFinderWindowTest() override { manager->RemoveChild(finder.get()); }

    // Captions in line order. Tests that do not depend on the order sort them first.
    std::vector<std::string> Captions() {
        std::vector<std::string> captions;
        for (const auto& line : finder->Results()) {
            captions.push_back(line->Caption().GetCaptionText());
        }
        return captions;
    }

    // As a member of the derived fixture the window is destroyed before the host and theatre it
    // works with.
    std::unique_ptr<ObjectFinderWindow> finder;
};

// In these boxes state 1 means off and state 0 means on. The kind box uses the same states for a
// choice: 1 searches islands, 0 searches objects.
TEST_F(ObjectFinderWindowTest, BuiltHiddenOfResultsWithItsFiltersOff) {
    EXPECT_TRUE(finder->Created());
    EXPECT_EQ(finder->StatusText(), "No search performed.");
    EXPECT_TRUE(finder->Results().empty());
    EXPECT_EQ(finder->KindBox().IsChecked(), 1);  // islands
    EXPECT_EQ(finder->KindBox().GetCaptionTextW(), UiTextW(1497));
    EXPECT_EQ(finder->OwnerBox().IsChecked(), 1);
    EXPECT_EQ(finder->NameBox().IsChecked(), 1);
    EXPECT_EQ(finder->NameField().GetMaxLength(), 64);
    EXPECT_EQ(finder->GetWidth(), ObjectFinderWindow::kMinimumWidth);
    // The list fills the window below the search button, its bar to its right.
    EXPECT_EQ(finder->ListFrame().GetWidth(), 260 - 9 - finder->ResultScrollBar().GetWidth() - 8);
    // From left to right the window holds a margin of 9, the list, the bar and a margin of 8,
    // which together make up the minimum width of 260.
    EXPECT_EQ(finder->ResultScrollBar().GetOffsetX(), 9 + finder->ListFrame().GetWidth());
}

TEST_F(ObjectFinderWindowTest, IslandLinesDimAndDisableWhatIsNotSeenYet) {
    AddIsland(2, 8, "north rock", 1);
    AddIsland(3, 7, "Home Isle", 2);
    // Requesting square (2, 0) makes island 3 known. Island 2 lies on square 1, which nobody
    // requested, so its line stays unknown and its caption disabled.
    theatre->RequestGridSquare(2, 0);
    ClickOn(finder->SearchButton());
    ASSERT_EQ(Captions(), (std::vector<std::string>{"North rock (unknown)", "Home Isle"}));
    const ObjectFinderResult& unknown = *finder->Results()[0];
    const ObjectFinderResult& known = *finder->Results()[1];
    EXPECT_FALSE(unknown.Caption().IsButtonEnabled());
    EXPECT_TRUE(known.Caption().IsButtonEnabled());
    ASSERT_NE(unknown.Icon(), nullptr);
    // The icon sits before the caption; lines are 14 apart.
    EXPECT_EQ(known.Caption().GetOffsetX(), 16);
    // The 14 is the room the icon takes; 2 more follow the caption.
    EXPECT_EQ(known.GetWidth(), 14 + known.Caption().GetWidth() + 2);
    EXPECT_EQ(known.GetOffsetY() - unknown.GetOffsetY(), 14);
    EXPECT_EQ(finder->StatusText(), "Found: 2");

    // The caption and the icon lead to different requests: the caption goes to the island, the
    // icon opens its details. Only the caption is disabled for an unknown island, so the second
    // click adds no call.
    ClickOn(known.Caption());
    ClickOn(unknown.Caption());  // disabled: nowhere to go
    ClickOn(*unknown.Icon());    // the details still open
    EXPECT_EQ(host.calls, (Calls{"island 3", "details 2"}));
}

TEST_F(ObjectFinderWindowTest, FiltersAndKindTakeEffectAtTheNextSearch) {
    AddObject(1, 7, "Swift Runner");
    AddObject(2, 8, "slow runner");
    AddObject(3, 8, "Quarry");
    // The state is set and the listener told by hand, in that order. State 0 is reported through
    // OnUnchecked even though it is the one that means on.
    finder->KindBox().SetChecked(0);
    finder->OnUnchecked(&finder->KindBox());
    EXPECT_EQ(finder->KindBox().GetCaptionTextW(), UiTextW(1502));
    finder->NameBox().SetChecked(0);
    finder->OnUnchecked(&finder->NameBox());
    // The match ignores case: RUNNER finds "Swift Runner" and "slow runner" but not "Quarry", so
    // the next search gives two lines.
    Type(finder->NameField(), "RUNNER");
    EXPECT_TRUE(finder->Results().empty());  // nothing until the button

    finder->Search();
    EXPECT_EQ(finder->Results().size(), 2u);
    // The text stays in the field, but with its filter off it no longer counts, and all three
    // objects are found.
    finder->NameBox().SetChecked(1);
    finder->OnChecked(&finder->NameBox());
    finder->Search();
    EXPECT_EQ(finder->Results().size(), 3u);

    // Enter leaves the field without searching.
    AddObject(4, 8, "Runner Four");
    finder->OnEnter(&finder->NameField());
    EXPECT_EQ(finder->Results().size(), 3u);

    // The order of the lines is not assumed: the expected request is built from the id of
    // whichever line comes first.
    const ObjectFinderResult& line = *finder->Results()[0];
    ClickOn(line.Caption());
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "go 1:" + std::to_string(line.ObjectId().id) + " select");
}

// A filter box shows its tick exactly while its filter is on: a click on the
// box turns the filter on and the next search honours it.
TEST_F(ObjectFinderWindowTest, NameAndOwnerBoxesShowTheirTickWhileTheirFilterIsOn) {
    uitest::ShippedSkins skins;
    AddObject(1, 7, "Swift Runner");
    AddObject(2, 8, "Quarry");
    // The box starts in state 1, so one click takes it to 0 and switches the search to objects.
    ClickOn(finder->KindBox());  // objects
    Type(finder->NameField(), "runner");
    for (CheckBox* box : {&finder->NameBox(), &finder->OwnerBox()}) {
        EXPECT_FALSE(skins.ShowsTick(*box, renderer));
    }
    // The field already says "runner", yet both objects are found because typing alone does not
    // turn the filter on.
    finder->Search();
    EXPECT_EQ(finder->Results().size(), 2u);

    ClickOn(finder->NameBox());
    Frame(0, 0);  // the pointer leaves the box
    EXPECT_TRUE(skins.ShowsTick(finder->NameBox(), renderer));
    EXPECT_FALSE(skins.ShowsTick(finder->OwnerBox(), renderer));
    finder->Search();
    EXPECT_EQ(finder->Results().size(), 1u);

    ClickOn(finder->NameBox());
    Frame(0, 0);
    EXPECT_FALSE(skins.ShowsTick(finder->NameBox(), renderer));
    finder->Search();
    EXPECT_EQ(finder->Results().size(), 2u);
}

// The owner picker offers the own empire: by the log-on's name until the
// server names it, then by the server's; a search by it finds the own objects.
TEST_F(ObjectFinderWindowTest, TheOwnerPickerOffersAndTakesTheOwnEmpire) {
    AddObject(1, 7, "Swift Runner");
    AddObject(2, 8, "Quarry");
    // The other empire gets its name up front, so its row stays the same in both cases and any
    // difference comes from the own empire's row.
    ASSERT_TRUE(theatre->SetPlayerName(8, "Cinder League", false, false));
    ClickOn(finder->KindBox());  // objects
    finder->OwnerBox().SetChecked(0);
    finder->OnUnchecked(&finder->OwnerBox());
    const struct {
        const char* serverName;  // nullptr: the server has not named the empire yet
        std::string row;
    } cases[] = {
        {nullptr, "7 - Test Empire"},
        {"Harbour Seven", "7 - Harbour Seven"},
    };
    // The cases share one theatre and their order matters: a name given by the server stays, so
    // the unnamed case has to run first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        if (c.serverName != nullptr) {
            ASSERT_TRUE(theatre->SetPlayerName(7, c.serverName, false, false));
        }
        // Show runs after the name is set, and the rows read below must already carry that name.
        finder->Show(true);
        EighthHousePlayerSelector& picker = finder->OwnerSelector();
        std::vector<std::string> rows;
        for (const auto& row : picker.GetRows()) {
            rows.push_back(row->GetCaptionText());
        }
        EXPECT_EQ(rows, (std::vector<std::string>{c.row, "8 - Cinder League"}));
        // Typing a number chooses nobody until Enter. After it the picker holds player 7 and its
        // note repeats the row's text.
        Type(picker.GetNumberField(), "7");
        picker.OnEnter(&picker.GetNumberField());
        EXPECT_EQ(picker.SelectedPlayer(), 7);
        EXPECT_EQ(picker.GetNote().GetText(), c.row);
        finder->Search();
        // Object 2 belongs to empire 8 and drops out. The part in brackets is added by the finder
        // and is not in the object's name.
        EXPECT_EQ(Captions(), (std::vector<std::string>{"Swift Runner (Runner)"}));
    }
}

// The finder's pictures, its island lines' icons and its resize grip among
// them, are painted in the shipped skins.
TEST_F(ObjectFinderWindowTest, EveryRegionItCutsIsPainted) {
    AddIsland(2, 8, "north rock", 1);
    finder->Search();
    // Without a line and its icon the check below would pass without having looked at the icon's
    // picture.
    ASSERT_EQ(finder->Results().size(), 1u);
    ASSERT_NE(finder->Results()[0]->Icon(), nullptr);
    Draw();
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*finder, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    uitest::ShippedSkins skins;
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

// An empty result resets the scroll bar: the thumb fills the whole bar (1.0) and stands at its
// start (0.0).
TEST_F(ObjectFinderWindowTest, ASearchWithoutLinesHasAFullThumbAndNoWorldKeepsTheLast) {
    AddObject(1, 7, "Crate");
    finder->KindBox().SetChecked(0);
    finder->OnUnchecked(&finder->KindBox());
    finder->Search();
    ASSERT_EQ(finder->Results().size(), 1u);

    finder->NameBox().SetChecked(0);
    finder->OnUnchecked(&finder->NameBox());
    Type(finder->NameField(), "nothing");
    finder->Search();
    EXPECT_TRUE(finder->Results().empty());
    EXPECT_EQ(finder->StatusText(), "Found: 0");
    EXPECT_EQ(finder->ResultScrollBar().GetThumbSizeFraction(), 1.0f);
    EXPECT_EQ(finder->ResultScrollBar().GetThumbPositionFraction(), 0.0f);

    Type(finder->NameField(), "");
    finder->Search();
    ASSERT_EQ(finder->Results().size(), 1u);
    // With no theatre to search, Search leaves the earlier line and its status text as they were
    // instead of clearing them.
    host.SetTheatre(nullptr);
    finder->Search();
    EXPECT_EQ(finder->Results().size(), 1u);
    EXPECT_EQ(finder->StatusText(), "Found: 1");
    host.SetTheatre(theatre.get());
}

// Two of the three objects have no name yet. One is named later and the other is removed, the two
// ways in which a pending line gets settled.
TEST_F(ObjectFinderWindowTest, PendingNamesAreFilledInEveryTwoSecondsWhileShown) {
    Agent* late = AddObject(1, 7, nullptr);
    AddObject(2, 7, nullptr);
    AddObject(3, 7, "Known");
    finder->KindBox().SetChecked(0);
    finder->OnUnchecked(&finder->KindBox());
    finder->Search();
    ASSERT_EQ(finder->Results().size(), 3u);
    EXPECT_EQ(finder->StatusText(), "Found: 3 (2 names pending)");

    late->SetName("Late Bloom");
    const AgentId gone{1, 2};
    ASSERT_TRUE(theatre->RemoveAgent(&gone));
    // At 1999 ms the refresh is not due yet. One more millisecond makes it 2000, but a hidden
    // window still skips it. Once shown again, the same call does the work without any further
    // wait.
    Advance(1999);
    finder->RefreshPendingNames();
    EXPECT_EQ(finder->StatusText(), "Found: 3 (2 names pending)");
    finder->SetVisible(false);
    Advance(1);
    finder->RefreshPendingNames();
    EXPECT_EQ(finder->StatusText(), "Found: 3 (2 names pending)");

    finder->SetVisible(true);
    finder->RefreshPendingNames();
    EXPECT_EQ(finder->StatusText(), "Found: 3");
    // Sorted because the order of the lines does not matter here. The removed object gets the text
    // 1503 in place of a name and no longer counts as pending.
    std::vector<std::string> captions = Captions();
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{UiText(1503), "Known (Runner)", "Late Bloom (Runner)"}));
    // The width has to follow the new caption. These object lines reserve no room for an icon,
    // unlike island lines, which add 14.
    for (const auto& line : finder->Results()) {
        EXPECT_FALSE(line->NamePending());
        EXPECT_EQ(line->GetWidth(), line->Caption().GetWidth() + 2);
    }
}

TEST_F(ObjectFinderWindowTest, TheHoveredLineIsHighlightedUntilLeftOrClosed) {
    AddIsland(4, 7, "Home Isle", 2);
    finder->Search();
    ASSERT_EQ(finder->Results().size(), 1u);
    ObjectFinderResult& line = *finder->Results()[0];
    Draw();
    // Hovering a line reports its island, while the object id stays none; -1 is the value for no
    // island.
    Frame(line.Caption().GetAbsoluteX() + 2, line.GetAbsoluteY() + 5);
    EXPECT_EQ(finder->GetHoveredIsland(), 4);
    EXPECT_TRUE(finder->GetHoveredObject().IsNone());
    EXPECT_TRUE(finder->IsPointerInside());
    Frame(1000, 700);
    EXPECT_EQ(finder->GetHoveredIsland(), -1);
    EXPECT_FALSE(finder->IsPointerInside());

    // The pointer is elsewhere, so the highlight is set by hand. Closing has to clear it, or the
    // object would stay highlighted with no window left to leave.
    finder->SetHovered(AgentId{1, 9}, -1);
    finder->OnWindowCloseRequested(finder.get());
    EXPECT_FALSE(finder->IsVisible());
    EXPECT_TRUE(finder->GetHoveredObject().IsNone());
}

TEST_F(ObjectFinderWindowTest, PlacementIsLoadedWithinLimitsSavedAndReset) {
    core::SettingsStore& store = settings.store;
    // The size is limited before the place, because the place depends on it. Width 200 becomes
    // 260, so x 2000 is cut to 1024 - 260 = 764; height 5000 becomes 768, which leaves 0 for y.
    store.WriteLong(core::setting::kObjectFinderWindowWidth, 200);
    store.WriteLong(core::setting::kObjectFinderWindowHeight, 5000);
    store.WriteLong(core::setting::kObjectFinderWindowXPos, 2000);
    store.WriteLong(core::setting::kObjectFinderWindowYPos, 900);
    store.WriteLong(core::setting::kObjectFinderWindowVisible, 1);
    finder->LoadPosition();
    EXPECT_EQ(finder->GetWidth(), 260);   // raised to the minimum
    EXPECT_EQ(finder->GetHeight(), 768);  // the screen's
    EXPECT_EQ(finder->GetOffsetX(), 1024 - 260);
    EXPECT_EQ(finder->GetOffsetY(), 0);
    EXPECT_TRUE(finder->IsVisible());

    // Unlike the player finder's reset, this one is checked in the store: the defaults are there
    // without a separate save.
    finder->ResetPosition();
    EXPECT_EQ(store.ReadLong(core::setting::kObjectFinderWindowWidth, 0, 5000, 0), 250);
    EXPECT_EQ(store.ReadLong(core::setting::kObjectFinderWindowHeight, 0, 5000, 0), 280);
    EXPECT_EQ(store.ReadLong(core::setting::kObjectFinderWindowXPos, 0, 5000, 0), 180);
    EXPECT_EQ(store.ReadLong(core::setting::kObjectFinderWindowYPos, 0, 5000, 0), 180);
    EXPECT_EQ(store.ReadLong(core::setting::kObjectFinderWindowVisible, 0, 1, 0), 1);
}

// --- Player finder -----------------------------------------------------------

class PlayerFinderWindowTest : public FinderFixture {
protected:
    PlayerFinderWindowTest() : finder(std::make_unique<PlayerFinderWindow>(host)) { Open(*finder); }
    ~PlayerFinderWindowTest() override { manager->RemoveChild(finder.get()); }

    // The world learns a name and the session passes it on.
    void Name(std::int32_t player, const char* name) {
        // The theatre learns the name before the window does, the order in which a session would
        // deliver it.
        ASSERT_TRUE(theatre->SetPlayerName(player, name, false, false));
        finder->SetPlayerName(player, name);
    }
    std::vector<std::int32_t> Listed() const {
        std::vector<std::int32_t> numbers;
        for (const auto& entry : finder->Entries()) {
            numbers.push_back(entry->Player());
        }
        return numbers;
    }
    // Returns a reference, so a missing player is recorded as a failure and the first entry is
    // returned in its place. The list must therefore hold at least one entry.
    PlayerFinderEntry& Entry(std::int32_t player) {
        for (const auto& entry : finder->Entries()) {
            if (entry->Player() == player) {
                return *entry;
            }
        }
        ADD_FAILURE() << "no entry " << player;
        return *finder->Entries().front();
    }
    void StoreList(std::int32_t kind, std::vector<std::int32_t> players) {
        PlayerListMsg list;
        list.kind = kind;
        // The count is taken before the vector is moved from on the next line.
        list.count = static_cast<std::int32_t>(players.size());
        list.players = std::move(players);
        // Kinds 0, 1 and 2 pick the friend, ally and ignore lists; any other kind goes to the
        // watch list, for which the tests pass 4.
        const bool stored = kind == 0   ? theatre->SetFriendList(list)
                            : kind == 1 ? theatre->SetAllyList(list)
                            : kind == 2 ? theatre->SetIgnoreList(list)
                                        : theatre->SetWatchList(list);
        ASSERT_TRUE(stored);
    }
    // The captions of the four list buttons, "-" for a hidden one.
    std::vector<std::string> ListButtons() const {
        std::vector<std::string> captions;
        for (std::size_t i = 0; i < 4; ++i) {
            Button& button = finder->ListButton(i);
            captions.push_back(button.IsVisible() ? button.GetCaptionText() : "-");
        }
        return captions;
    }
    std::string Result() const { return finder->ResultButton().GetCaptionText(); }

    std::unique_ptr<PlayerFinderWindow> finder;
};

TEST_F(PlayerFinderWindowTest, EveryRegionItCutsIsPainted) {
    Draw();
    std::vector<uitest::SkinCut> cuts;
    uitest::CollectCuts(*finder, renderer, cuts);
    uitest::CollectBlits(renderer, cuts);
    uitest::ShippedSkins skins;
    EXPECT_EQ(skins.Faults(cuts), std::vector<std::string>{});
}

// Names arriving as 7, 3, 12 are listed as 3, 7, 12, at offsets 0, 14 and 28. Naming 7 a second
// time adds no entry and leaves its caption alone.
TEST_F(PlayerFinderWindowTest, NamesAreListedByNumberOnceEach) {
    Name(7, "Own Realm");
    Name(3, "Bram");
    Name(12, "Cato");
    finder->SetPlayerName(7, "Other Name");
    EXPECT_EQ(Listed(), (std::vector<std::int32_t>{3, 7, 12}));
    EXPECT_EQ(Entry(7).GetCaptionTextW(), u"7: Own Realm");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(finder->Entries()[i]->GetOffsetY(), static_cast<std::int32_t>(i) * 14);
        EXPECT_EQ(finder->Entries()[i]->IsChecked(), 1);
    }
    // The player's own line cannot be chosen.
    ClickOn(Entry(7));
    EXPECT_EQ(finder->Selection(), nullptr);
    EXPECT_TRUE(host.calls.empty());
}

// The entries act as a single choice: picking 12 returns 3 to state 1, and clicking the chosen
// entry again clears the choice and hides the four list buttons.
TEST_F(PlayerFinderWindowTest, ChoosingAnEntryOpensChatAndOffersTheLists) {
    Name(3, "Bram");
    Name(12, "Cato");
    EXPECT_EQ(ListButtons(), (std::vector<std::string>{"-", "-", "-", "-"}));
    ClickOn(Entry(3));
    EXPECT_EQ(finder->Selection(), &Entry(3));
    EXPECT_EQ(host.calls, (Calls{"chat 3"}));
    EXPECT_EQ(ListButtons(),
              (std::vector<std::string>{UiText(1804), UiText(1806), UiText(1808), UiText(1915)}));
    ClickOn(Entry(12));
    EXPECT_EQ(finder->Selection(), &Entry(12));
    EXPECT_EQ(Entry(3).IsChecked(), 1);
    ClickOn(Entry(12));  // again: nobody chosen
    EXPECT_EQ(finder->Selection(), nullptr);
    EXPECT_EQ(ListButtons(), (std::vector<std::string>{"-", "-", "-", "-"}));
}

// Player 3 is on the friend and watch lists, and the friend list comes first, so one button
// remains and it removes from that list.
TEST_F(PlayerFinderWindowTest, TheFirstListAPlayerIsOnOffersOnlyItsRemoval) {
    Name(3, "Bram");
    StoreList(0, {3});
    StoreList(4, {3, 5});
    StoreList(1, {5});
    EXPECT_EQ(finder->InfoLine(3).GetText(), UiText(1914) + " 0");  // not updated until asked
    finder->UpdateInfoLines();
    EXPECT_EQ(finder->InfoLine(0).GetText(), UiText(1801) + " 1");
    EXPECT_EQ(finder->InfoLine(3).GetText(), UiText(1914) + " 2");
    EXPECT_EQ(finder->InfoLine(1).GetText(), UiText(1802) + " 1");

    ClickOn(Entry(3));
    EXPECT_EQ(ListButtons(), (std::vector<std::string>{UiText(1805), "-", "-", "-"}));
    // Choosing the entry has already recorded a chat request, which would otherwise precede the
    // list request.
    host.calls.clear();
    ClickOn(finder->ListButton(0));
    EXPECT_EQ(host.calls, (Calls{"list 1 3"}));

    // Not on any list: each button adds to its own.
    StoreList(0, {});
    StoreList(4, {});
    finder->UpdateInfoLines();
    // The request numbers for adding, in button order. Player 3 is still chosen from above, so
    // each request names that player.
    const std::int32_t adds[] = {0, 3, 5, 7};
    for (std::size_t i = 0; i < 4; ++i) {
        host.calls.clear();
        ClickOn(finder->ListButton(i));
        EXPECT_EQ(host.calls, (Calls{"list " + std::to_string(adds[i]) + " 3"})) << i;
    }
}

// The mark is brought up to date when the window is drawn, so each change of a list is followed by
// a Draw before the caption is read.
TEST_F(PlayerFinderWindowTest, AnEntryCarriesTheMarkOfItsFirstList) {
    Name(3, "Bram");
    StoreList(0, {3});
    StoreList(1, {3});
    Draw();
    EXPECT_EQ(Entry(3).GetCaptionTextW(), u"3: Bram " + UiTextW(1798));  // ally wins over friend
    StoreList(1, {});
    Draw();
    EXPECT_EQ(Entry(3).GetCaptionTextW(), u"3: Bram " + UiTextW(1799));
    StoreList(0, {});
    Draw();
    EXPECT_EQ(Entry(3).GetCaptionTextW(), u"3: Bram");
}

TEST_F(PlayerFinderWindowTest, NumberSearches) {
    Name(3, "Bram");
    Name(7, "Own Realm");
    const struct {
        const char* typed;
        std::string result;
        bool enabled;
        PlayerFinderEntry* selected;
        Calls calls;
    } cases[] = {
        {"3", "3: Bram", true, &Entry(3), {}},
        {"7", "7: Own Realm", false, nullptr, {}},  // the player's own: shown, not chosen
        {"", "Player -1 does not exist", false, nullptr, {}},
        {"0", "Player 0 does not exist", false, nullptr, {}},
        {"44", UiText(1814), false, nullptr, {"ask name 44"}},
    };
    // Entry(3) was looked up once for the table, so the entries have to stay in place while the
    // cases run.
    for (const auto& c : cases) {
        host.calls.clear();
        // Puts a neutral result in place, so that a caption left by the case before cannot satisfy
        // the next one.
        finder->ShowPlayer(-1, "reset");
        finder->NumberField().SetText(c.typed);
        finder->OnEnter(&finder->NumberField());
        EXPECT_EQ(Result(), c.result) << c.typed;
        EXPECT_EQ(finder->ResultButton().IsButtonEnabled(), c.enabled) << c.typed;
        if (c.selected != nullptr) {
            EXPECT_EQ(finder->Selection(), c.selected) << c.typed;
        }
        EXPECT_EQ(host.calls, c.calls) << c.typed;
        // Number 44 is unknown here, so its name is asked for through the host's own request, and
        // no message is sent directly.
        EXPECT_TRUE(host.sent.empty()) << c.typed;
    }
    // Waiting for the server's answer until it is shown.
    EXPECT_EQ(finder->SearchKind(), PlayerFinderWindow::kSearchByNumber);
    // The answer ends the wait: the search kind changes to answered, and the button is enabled
    // because a real player is shown.
    finder->ShowPlayer(44, "44: Dara");
    EXPECT_EQ(finder->SearchKind(), PlayerFinderWindow::kSearchAnswered);
    EXPECT_EQ(Result(), "44: Dara");
    EXPECT_TRUE(finder->ResultButton().IsButtonEnabled());
}

// The local search ignores case and accepts part of a name, so BRAMBLE finds "Bramble Hold" and
// nothing is sent.
TEST_F(PlayerFinderWindowTest, ANameFoundLocallySendsNothingElseOneRequest) {
    Name(3, "Bramble Hold");
    finder->NameField().SetText("BRAMBLE");
    finder->OnEnter(&finder->NameField());
    EXPECT_EQ(Result(), "3: Bramble Hold");
    EXPECT_EQ(finder->Selection(), &Entry(3));
    EXPECT_TRUE(host.sent.empty());

    const std::string fragment(60, 'x');
    finder->NameField().SetText(fragment);
    finder->OnEnter(&finder->NameField());
    ASSERT_EQ(host.sent.size(), 1u);
    // The message is 60 bytes long. Of the 60 typed characters 46 are kept, in bytes 8 to 53, and
    // bytes 54 to 59 stay zero.
    std::vector<std::uint8_t> expected = {0x72, 0x30, 60, 0, 0, 0, 0, 0};
    expected.resize(60, 0);
    std::fill(expected.begin() + 8, expected.begin() + 8 + 46, 'x');
    EXPECT_EQ(host.sent[0], expected);
    EXPECT_EQ(Result(), UiText(1814));
    EXPECT_EQ(finder->SearchKind(), PlayerFinderWindow::kSearchByName);

    // The same text is tried again with the link down: the result shows a different message and
    // the button is disabled.
    host.linkUp = false;
    finder->OnEnter(&finder->NameField());
    EXPECT_EQ(Result(), UiText(1815));
    EXPECT_FALSE(finder->ResultButton().IsButtonEnabled());
}

TEST_F(PlayerFinderWindowTest, TheResultButtonOpensChatWithThePlayerShown) {
    finder->ShowPlayer(12, "12: Cato");
    ClickOn(finder->ResultButton());
    EXPECT_EQ(host.calls, (Calls{"chat 12"}));
    // Player -1 means there is nobody to chat with, so the click adds no call. The percent signs
    // must appear as they are, which shows that the text is not used as a format.
    finder->ShowPlayer(-1, "Could not find an empire name containing '%s%n'");
    EXPECT_EQ(Result(), "Could not find an empire name containing '%s%n'");
    ClickOn(finder->ResultButton());
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(PlayerFinderWindowTest, PlacementIsLoadedWithinLimitsAndResetUnsaved) {
    core::SettingsStore& store = settings.store;
    // Only the width and y are stored; height 260 and x 150 are defaults. Width 100 is raised to
    // 200, and y 700 is cut to 768 - 260 = 508 so that the window fits on the screen.
    store.WriteLong(core::setting::kPlayerFinderWindowWidth, 100);
    store.WriteLong(core::setting::kPlayerFinderWindowYPos, 700);
    finder->LoadPosition();
    EXPECT_EQ(finder->GetWidth(), 200);
    EXPECT_EQ(finder->GetHeight(), 260);
    EXPECT_EQ(finder->GetOffsetX(), 150);
    EXPECT_EQ(finder->GetOffsetY(), 768 - 260);
    EXPECT_FALSE(finder->IsVisible());
    // The reset changes the window alone: its width becomes 250 while the store still holds the
    // 100 written above.
    finder->ResetPosition();
    EXPECT_EQ(finder->GetWidth(), 250);
    EXPECT_EQ(finder->GetOffsetX(), 150);
    EXPECT_EQ(store.ReadLong(core::setting::kPlayerFinderWindowWidth, 0, 5000, 0), 100);
}

// --- Each as the session's window ---------------------------------------------

class InGameFindersTest : public FinderFixture {};

TEST_F(InGameFindersTest, MadeHiddenWithTheNamesKnownAndTogglesAndPages) {
    // This name is known before the window exists, so Create has to bring it in. The later one
    // reaches the window through OnPlayerNamed.
    ASSERT_TRUE(theatre->SetPlayerName(5, "Early", false, false));
    InGamePlayerFinder players;
    InGameObjectFinder objects;
    players.Create(host);
    objects.Create(host);
    ASSERT_NE(objects.Window(), nullptr);
    ASSERT_NE(players.Window(), nullptr);
    EXPECT_FALSE(objects.Window()->IsVisible());
    EXPECT_FALSE(players.Window()->IsVisible());
    ASSERT_EQ(players.Window()->Entries().size(), 1u);
    players.OnPlayerNamed(9, "Later");
    EXPECT_EQ(players.Window()->Entries().size(), 2u);

    // F1 while shown, wherever the pointer is.
    EXPECT_EQ(objects.ContextHelpPage(), std::nullopt);
    EXPECT_EQ(players.ContextHelpPage(), std::nullopt);
    objects.Toggle();
    EXPECT_TRUE(objects.Window()->IsVisible());
    EXPECT_EQ(objects.ContextHelpPage(), -42);
    players.Toggle();
    EXPECT_TRUE(players.Window()->IsVisible());
    EXPECT_EQ(players.ContextHelpPage(), -13);
    const MouseEvent pointer{};
    // The events are passed by hand, and the second window is entered before the first is left, so
    // each wrapper is seen to answer for its own window.
    objects.Window()->OnMouseEnter(pointer);
    EXPECT_TRUE(objects.HoldsPointer());
    EXPECT_FALSE(players.HoldsPointer());
    players.Window()->OnMouseEnter(pointer);
    objects.Window()->OnMouseLeave(pointer);
    EXPECT_FALSE(objects.HoldsPointer());
    EXPECT_TRUE(players.HoldsPointer());
    players.Window()->OnMouseLeave(pointer);
    EXPECT_FALSE(players.HoldsPointer());

    // Each wrapper saves only its own window: the object finder is visible too, but its stored
    // flag stays 0 until its own Save.
    players.Save();
    EXPECT_EQ(settings.store.ReadLong(core::setting::kPlayerFinderWindowVisible, 0, 1, 0), 1);
    EXPECT_EQ(settings.store.ReadLong(core::setting::kObjectFinderWindowVisible, 0, 1, 0), 0);
    objects.Save();
    EXPECT_EQ(settings.store.ReadLong(core::setting::kObjectFinderWindowVisible, 0, 1, 0), 1);
    // After Destroy there is no window, and the calls below must do nothing. The session can
    // therefore pass on names and toggles without checking first.
    objects.Destroy();
    players.Destroy();
    EXPECT_EQ(objects.Window(), nullptr);
    EXPECT_EQ(players.Window(), nullptr);
    objects.Toggle();  // absent: nothing
    players.Toggle();
    players.OnPlayerNamed(10, "Nobody hears");
}

}  // namespace
}  // namespace client
