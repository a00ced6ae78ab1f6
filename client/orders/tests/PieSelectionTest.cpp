/*
 * Drives the menu's selection through clicks, direct calls and numbered commands, then checks what
 * came of it. The fixture supplies the menu, a world to put objects in and a host that records
 * what the menu asks for. Selected objects decide which order entries the menu holds: one object
 * loads its class's entries, and each further one cuts them down to what both share. Host calls
 * and console lines pile up during a test, so a test clears them before it checks a new step.
 */
#include "client/ingame/ViewType.h"
#include "client/orders/tests/PieTestSupport.h"

namespace {

using client::AgentId;
using client::PieManager;
using pietest::PieFixture;

class PieSelectionTest : public PieFixture {};

// Gives the slot numbers in the order of the list's places and keeps the free ones, which read -1.
// A test can therefore see where a gap is and not just how many objects are left.
std::vector<std::int32_t> Slots(const client::PieSelectionList& list) {
    std::vector<std::int32_t> slots;
    for (const AgentId& ref : list.refs) {
        slots.push_back(ref.id);
    }
    return slots;
}

TEST_F(PieSelectionTest, AClickOnAnObjectWithTheMenuClosedSelectsItAndOpensItsMenu) {
    const AgentId skiff = Object(1, 99);
    const AgentId barge = Object(2, 26);
    EXPECT_TRUE(Click(-1, -1, skiff));
    EXPECT_TRUE(pie->IsOpen());
    EXPECT_EQ(pie->MenuKind(), 1);
    EXPECT_EQ(pie->MenuOwner(), kOwn);
    EXPECT_EQ(EntryTexts(), (std::vector<std::int32_t>{640, 641, 642, 643, 644, 645, 646, 647}));
    EXPECT_TRUE(Find(skiff).IsSelected());
    std::int32_t mark = 0;
    // The mark comes back through the argument, and the result tells whether there is one. A
    // selected object outside any group has mark 0; storing a group later changes it to the
    // group's number.
    EXPECT_TRUE(Find(skiff).ObjectSelectionMark(mark));
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(pie->StatusText(), "Choose an order.");
    EXPECT_EQ(pie->ResourceMask(), 0x4u);

    // Ctrl adds a second own object; the menu merges both classes.
    host.control = true;
    EXPECT_TRUE(Click(-1, -1, barge));
    EXPECT_EQ(pie->Selection().Count(), 2);
    // Only entries common to both classes are left: of the skiff's eight, 645, 646 and 647 go.
    EXPECT_EQ(EntryTexts(), (std::vector<std::int32_t>{640, 641, 642, 643, 644}));
    // Ctrl on a selected one takes it out again.
    EXPECT_TRUE(Click(-1, -1, barge));
    EXPECT_EQ(pie->Selection().Count(), 1);
    EXPECT_FALSE(Find(barge).IsSelected());
}

TEST_F(PieSelectionTest, AltOnlyFollowsAndTheClosedMenuOpensAnIsland) {
    const AgentId skiff = Object(1, 99);
    AddIsland(4, -1);
    host.alt = true;
    EXPECT_TRUE(Click(-1, -1, skiff));
    EXPECT_TRUE(Click(-1, 4));
    // Each Alt click first ends the old following and then starts the new one, so two clicks make
    // four calls.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"stop following", "follow agent 1", "stop following",
                                                    "follow island 4"}));
    EXPECT_FALSE(pie->IsOpen());
    EXPECT_FALSE(Find(skiff).IsSelected());

    host.alt = false;
    // Without this the four calls from the Alt clicks would still be in the list compared below.
    host.calls.clear();
    EXPECT_TRUE(Click(-1, 4));
    EXPECT_EQ(pie->MenuKind(), 0);
    EXPECT_EQ(pie->IslandMenuKind(), 4);
    EXPECT_EQ(EntryTexts(), (std::vector<std::int32_t>{1079, 649}));
    // A plain click on an island follows it too, but without the "stop following" that Alt brings.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"follow island 4"}));
    // Nothing under the pointer with the menu closed is not taken.
    pie->Close();
    EXPECT_FALSE(Click(-1));
}

TEST_F(PieSelectionTest, IslandMenusByOwner) {
    struct Case {
        std::int32_t owner;
        std::int32_t home;
        std::int32_t kind;
        std::vector<std::int32_t> texts;
    };
    // Owner -1 means that nobody owns the island. The last two rows differ only in the player's
    // home: when it is island 5 itself, the kind goes from 2 to 3 and entry 650 drops out.
    const Case cases[] = {
        {-1, -1, 4, {1079, 649}},
        {kOther, -1, 1, {1079, 648, 652}},
        {kOwn, -1, 2, {1079, 650, 651}},
        {kOwn, 5, 3, {1079, 651}},
    };
    for (const Case& c : cases) {
        // The same island number is used in every round, so only the owner and the home change
        // between cases.
        AddIsland(5, c.owner);
        host.home = c.home;
        EXPECT_TRUE(pie->OpenIslandMenu(5));
        EXPECT_EQ(pie->IslandMenuKind(), c.kind);
        EXPECT_EQ(pie->MenuOwner(), c.owner);
        EXPECT_EQ(EntryTexts(), c.texts);
    }
    // No island 6 was ever added, so there is nothing to open a menu for.
    EXPECT_FALSE(pie->OpenIslandMenu(6));
}

TEST_F(PieSelectionTest, ForeignObjectsReplaceTheSelectionAndArePrunedWhenNotAlone) {
    const AgentId own = Object(1, 99);
    const AgentId foreign = Object(2, 26, kOther);
    const AgentId nature = Object(3, 5, 0);
    host.control = true;
    EXPECT_TRUE(pie->SelectObject(own, PieManager::kToggle));
    EXPECT_TRUE(pie->SelectObject(foreign, PieManager::kToggle));  // replaces even with Ctrl
    EXPECT_EQ(pie->Selection().Count(), 1);
    EXPECT_FALSE(Find(own).IsSelected());
    // A foreign object on its own gets a menu of just this one entry.
    EXPECT_EQ(EntryTexts(), (std::vector<std::int32_t>{648}));
    EXPECT_EQ(pie->MenuOwner(), kOther);
    // An own object added to it: the foreign one is no longer alone and goes.
    EXPECT_TRUE(pie->SelectObject(own, PieManager::kToggle));
    // The count stays 1 because one object comes in as the other goes out; the two checks below
    // tell which one stayed.
    EXPECT_EQ(pie->Selection().Count(), 1);
    EXPECT_TRUE(pie->Selection().Contains(own));
    EXPECT_FALSE(pie->Selection().Contains(foreign));
    // Owner 0 cannot be selected; an unknown object neither.
    EXPECT_FALSE(pie->SelectObject(nature, PieManager::kReplace));
    EXPECT_FALSE(pie->SelectObject({3, 77}, PieManager::kReplace));
    // The object is a valid one of the player's own, so it is the mode 5 that is turned down.
    EXPECT_FALSE(pie->SelectObject(own, 5));
}

TEST_F(PieSelectionTest, RemovingFreesThePlaceAndTheNextAddFillsIt) {
    std::vector<AgentId> ids;
    // Makes eleven objects, slots 10 to 20: one more than the set has places for.
    for (std::int32_t slot = 10; slot < 21; ++slot) {
        ids.push_back(Object(slot, 99));
    }
    client::SelectionSet& set = pie->Selection();
    for (std::size_t i = 0; i < 5; ++i) {
        // Add answers with the number of objects held afterwards, so the five calls give 1 to 5.
        EXPECT_EQ(set.Add(ids[i], 0), static_cast<std::int32_t>(i) + 1);
    }
    EXPECT_EQ(set.Remove(ids[3]), 4);
    // The object behind the gap is not moved up: slot 14 stays in the fifth place. Code that walks
    // the places must expect empty ones in between.
    EXPECT_EQ(Slots(set.Current()), (std::vector<std::int32_t>{10, 11, 12, -1, 14, -1, -1, -1, -1, -1}));
    EXPECT_EQ(set.Current().refs[3].rev, 0);
    EXPECT_EQ(set.Remove(ids[3]), 4);  // not there: unchanged
    EXPECT_EQ(set.Add(ids[5], 0), 5);
    // The new object goes into the first free place, index 3, and not behind slot 14.
    EXPECT_EQ(set.Current().refs[3], ids[5]);
    for (std::size_t i = 6; i < 11; ++i) {
        set.Add(ids[i], 0);
    }
    EXPECT_EQ(set.Count(), 10);
    // This object was taken out above and not added again, so the refusal comes from the ten full
    // places and not from a duplicate.
    EXPECT_EQ(set.Add(ids[3], 0), -1);   // full
    EXPECT_EQ(set.Add({3, 99}, 0), -1);  // unknown
    // A vanished object does not survive the next read.
    world->RemoveAgent(&ids[0]);
    // Reading the count drops references whose object is gone, so it falls from 10 to 9 without a
    // call to Remove.
    EXPECT_EQ(set.Count(), 9);
}

TEST_F(PieSelectionTest, GroupsStoreRecallAndTellTheConsole) {
    const AgentId a = Object(1, 99);
    const AgentId b = Object(2, 99);
    const AgentId c = Object(3, 26);
    // An empty store clears group 2; recalling it says so.
    EXPECT_TRUE(pie->SelectionGroupCommand(34, client::kViewDetail));
    EXPECT_FALSE(pie->SelectionGroupCommand(26, client::kViewDetail));
    EXPECT_FALSE(pie->SelectionGroupCommand(26, client::kViewEmpire));
    EXPECT_EQ(host.lines,
              (std::vector<std::string>{"0:Selection group 2 cleared.", "2:Group 2 was un-set.",
                                        "2:Error selecting group 2.", "2:Error selecting group 2."}));
    host.lines.clear();

    pie->SelectObject(a, PieManager::kReplace);
    EXPECT_TRUE(pie->SelectionGroupCommand(33, client::kViewDetail));
    std::int32_t mark = -1;
    Find(a).ObjectSelectionMark(mark);
    // Storing the selection in group 1 marks its object with 1 at once, without a recall.
    EXPECT_EQ(mark, 1);
    host.control = true;
    pie->SelectObject(b, PieManager::kToggle);
    pie->SelectObject(c, PieManager::kToggle);
    // The object from group 1 is still selected, so it belongs to group 3 as well and the group
    // counts three.
    EXPECT_TRUE(pie->SelectionGroupCommand(35, client::kViewDetail));
    EXPECT_EQ(host.lines, (std::vector<std::string>{"0:Selection group 1 now has 1 item.",
                                                    "0:Selection group 3 now has 3 items."}));
    host.lines.clear();

    // Recalling from the map view moves the camera to the group's first object.
    pie->Close();
    // Closing the menu also clears the selection, so what is selected after this can only come
    // from the recall.
    EXPECT_FALSE(Find(a).IsSelected());
    EXPECT_TRUE(pie->SelectionGroupCommand(25, client::kViewEmpire));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"go to 1"}));
    EXPECT_TRUE(Find(a).IsSelected());
    EXPECT_EQ(pie->MenuKind(), 1);
    EXPECT_TRUE(pie->SelectionGroupCommand(27, client::kViewDetail));
    EXPECT_EQ(pie->Selection().Count(), 3);
    Find(c).ObjectSelectionMark(mark);
    EXPECT_EQ(mark, 3);
    EXPECT_EQ(host.lines, (std::vector<std::string>{"0:Recovered 1 object from group 1.",
                                                    "0:Recovered 3 objects from group 3."}));

    // Pick mode toggles; other commands are not the menu's.
    EXPECT_TRUE(pie->SelectionGroupCommand(41, client::kViewDetail));
    EXPECT_TRUE(pie->InPickMode());
    // 27 is the key code of Escape; in pick mode the key is used up by leaving that mode.
    EXPECT_TRUE(pie->HandleEscape(27));
    EXPECT_FALSE(pie->InPickMode());
    EXPECT_FALSE(pie->SelectionGroupCommand(24, client::kViewDetail));
    // 24 and 43 lie outside the commands used above, and false leaves them to other handlers.
    EXPECT_FALSE(pie->SelectionGroupCommand(43, client::kViewDetail));
}

TEST_F(PieSelectionTest, PickModeTakesTenOwnObjectsOfOneClassNearTheCamera) {
    // Thirteen objects qualify, at x from 10 to 22, so the limit of ten is really reached. The
    // three after them each fail for one reason only.
    for (std::int32_t slot = 10; slot < 23; ++slot) {
        Object(slot, 99, kOwn, static_cast<float>(slot), 0.0f);
    }
    Object(30, 26, kOwn, 1.0f, 1.0f);    // another class
    Object(31, 99, kOther, 2.0f, 2.0f);  // another owner
    Object(32, 99, kOwn, 400.0f, 0.0f);  // too far
    ASSERT_TRUE(pie->SelectionGroupCommand(41, client::kViewDetail));
    // No frame is drawn in this test, so the object under the pick button is entered by hand
    // before the click that reads it.
    pie->Drawn().pickTarget = AgentId{3, 10};
    EXPECT_TRUE(Click(PieManager::kHitPickObject));
    EXPECT_FALSE(pie->InPickMode());
    EXPECT_EQ(pie->Selection().Count(), 10);
    for (const AgentId& ref : pie->Selection().Current().refs) {
        EXPECT_EQ(Find(ref).ClassId(), 99);
        EXPECT_EQ(Find(ref).Owner(), kOwn);
    }
    // Any other click in pick mode only serves the pick.
    ASSERT_TRUE(pie->SelectionGroupCommand(41, client::kViewDetail));
    // The click counts as taken although it selects nothing, so it does not fall through to the
    // world behind the menu.
    EXPECT_TRUE(Click(-1, -1, AgentId{3, 30}));
    EXPECT_TRUE(pie->InPickMode());
    EXPECT_TRUE(Click(PieManager::kHitPickCancel));
    EXPECT_FALSE(pie->InPickMode());
}

TEST_F(PieSelectionTest, DoubleClickWithinTwentyFiveStepsGoesToTheObjectOnce) {
    const AgentId skiff = Object(1, 99);
    const AgentId foreign = Object(2, 99, kOther);
    Click(-1, -1, skiff);
    // 24 steps is just inside the limit, so the second click is a double click. The third comes
    // one step later and still does not count, because a double click uses up the one before it.
    host.steps += 24;
    Click(-1, -1, skiff);
    host.steps += 1;
    Click(-1, -1, skiff);  // the count started again
    EXPECT_EQ(host.calls, (std::vector<std::string>{"go to 1"}));
    host.calls.clear();
    // Exactly 25 steps is already too late.
    host.steps += 25;
    Click(-1, -1, skiff);
    EXPECT_TRUE(host.calls.empty());
    // A foreign object never counts.
    Click(-1, -1, foreign);
    Click(-1, -1, foreign);
    EXPECT_TRUE(host.calls.empty());
    // Switched off, nothing.
    pie->ApplySettings({1, true, false});
    Click(-1, -1, skiff);
    Click(-1, -1, skiff);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PieSelectionTest, IntersectionDropsByOrderAndFlagAndKeepsUnderlinesCleared) {
    // 26 and 27 share resources: the common entries stay, order 33 goes,
    // the underlined 657a is kept as 657 without the underline.
    const AgentId barge = Object(1, 26);
    const AgentId scow = Object(2, 27);
    host.control = true;
    pie->SelectObject(barge, PieManager::kToggle);
    pie->SelectObject(scow, PieManager::kToggle);
    EXPECT_EQ(EntryTexts(),
              (std::vector<std::int32_t>{640, 641, 653, 642, 643, 654, 644, 674, 675, 657, 660, 680, 1080}));
    // Index 9 is entry 657. The other display bits survive the merge, and only the underline is
    // taken off.
    EXPECT_EQ(pie->Entries()[9].display, 0x100);
    // EntryWithOrder answers -1 when no entry has the order.
    EXPECT_EQ(EntryWithOrder(33), -1);
    EXPECT_EQ(pie->ResourceMask(), 0x3u);

    // Order 12 stays only for class 85.
    pie->Close();
    const AgentId first = Object(3, 20);
    const AgentId second = Object(4, 20);
    pie->SelectObject(first, PieManager::kToggle);
    // Makes sure that one object of class 20 does offer order 12; otherwise its absence after the
    // second object would prove nothing.
    ASSERT_NE(EntryWithOrder(12), -1);
    pie->SelectObject(second, PieManager::kToggle);
    EXPECT_EQ(EntryWithOrder(12), -1);
    // Empties the selection between the cases. Ctrl is still held, so the next object would
    // otherwise be merged with the two of class 20.
    pie->Close();
    const AgentId hauler = Object(5, 85);
    const AgentId hauler2 = Object(6, 85);
    pie->SelectObject(hauler, PieManager::kToggle);
    pie->SelectObject(hauler2, PieManager::kToggle);
    EXPECT_NE(EntryWithOrder(12), -1);

    // Progress entries (display flag 0x4) are left out for several objects.
    pie->Close();
    pie->SelectObject(Object(7, 55), PieManager::kToggle);
    EXPECT_EQ(EntryTexts(), (std::vector<std::int32_t>{1941, 657, 680}));
    pie->SelectObject(Object(8, 69), PieManager::kToggle);
    // 1941 is the progress entry and goes as soon as a second object joins.
    EXPECT_EQ(EntryTexts(), (std::vector<std::int32_t>{657, 680}));
}

TEST_F(PieSelectionTest, AMergeOfMoreThanTwentyThreeEntriesIsRefusedAndKeepsTheEntries) {
    const AgentId skiff = Object(1, 99);
    pie->SelectObject(skiff, PieManager::kReplace);
    // Twenty-three entries, and a list that matches them with one twice.
    std::vector<client::PieEntry> many;
    for (std::int32_t i = 0; i < 23; ++i) {
        // The first and third values differ for every i, so each entry can match only itself and
        // its own repeat.
        many.push_back({900 + i, 9, -i, 0, 0, 0, 0, 0, 0});
    }
    pie->LoadEntries(many);
    std::vector<client::PieEntry> list = many;
    list.push_back(many[0]);
    // The repeated entry matches a second time, which makes 24 results for 23 places. The merge
    // then gives false and leaves the old entries whole, not cut off at 23.
    EXPECT_FALSE(pie->IntersectEntries(99, list));
    EXPECT_EQ(pie->Entries().size(), 23u);
    list.pop_back();
    // Exactly 23 matches still fit, so the limit itself is allowed.
    EXPECT_TRUE(pie->IntersectEntries(99, list));
    EXPECT_EQ(pie->Entries().size(), 23u);
    // Without a list, the class's own entries are used. None of class 99's match the 900s, and an
    // empty result still counts as success.
    EXPECT_TRUE(pie->IntersectEntries(99));  // nothing in common: an empty menu
    EXPECT_TRUE(pie->Entries().empty());
    // Class 129's seventeen entries merged with themselves: order 12 goes.
    pie->LoadEntries(client::ClassEntryList(129));
    EXPECT_TRUE(pie->IntersectEntries(129));
    // Merging a list with itself loses just the one entry: 17 - 1 = 16.
    EXPECT_EQ(pie->Entries().size(), 16u);
    EXPECT_EQ(EntryWithOrder(12), -1);
}

}  // namespace
