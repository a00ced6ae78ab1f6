// The class list's one selection, its captions, its groups' stored states,
// the opening animation and the scroll bar's rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/windows/views/AgentClassList.h"
#include "client/world/MalClassTable.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/SettingsStore.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

namespace {

using client::AgentClassList;
using client::ClassListDisplayMode;

// Exercises the class list as a plain model, without a window: clicks that set one display record,
// class names turned into captions, open states kept in settings, and heights that move with time.
// A click replaces the whole record, whichever group it falls in. Toggling a group merely starts a
// movement; repeated Animate calls carry it out and return false once nothing moves, which is why
// the tests loop on them before reading final heights.
TEST(AgentClassList, OneSelectionAcrossEveryGroup) {
    AgentClassList list;
    EXPECT_EQ(list.GetDisplayMode(), AgentClassList::kNothing);
    list.Click(1, 5);  // the sixth class of the second group: 27
    EXPECT_EQ(list.GetDisplayMode(), (ClassListDisplayMode{0, 27, -1, 0, 0, 0}));
    list.Click(AgentClassList::kOptionsGroup, 9);  // resource 3 above 20 tonnes
    // The class field falls back to -1 here: picking an option drops the class picked before, so
    // the two cannot be combined.
    EXPECT_EQ(list.GetDisplayMode(), (ClassListDisplayMode{0, -1, -1, 4, 3, 20}));
    EXPECT_EQ(list.SelectedGroup(), AgentClassList::kOptionsGroup);
    list.Click(AgentClassList::kOptionsGroup, 9);
    EXPECT_EQ(list.GetDisplayMode(), AgentClassList::kNothing) << "clicking the selection again clears it";
    EXPECT_EQ(list.SelectedGroup(), -1);
    list.Click(7, 0);
    // Row 24 lies past the end of the first group. Nothing was selected beforehand, so the record
    // must still be the empty one.
    list.Click(0, 24);
    EXPECT_EQ(list.GetDisplayMode(), AgentClassList::kNothing)
        << "rows and groups outside the tables do nothing";
}

TEST(AgentClassList, EveryOptionSetsItsRecord) {
    AgentClassList list;
    // The fourth field is the mode. In the mode 4 rows the fifth is the resource and the sixth the
    // tonnes, and resource 3 comes before resource 2, so a row number cannot be turned into a
    // resource by counting.
    const std::vector<ClassListDisplayMode> expected = {
        {0, -1, -1, 2, 0, 0},  {0, 51, -1, 3, 0, 0},  {0, 27, -1, 3, 0, 0},  {0, 65, -1, 3, 0, 0},
        {0, 38, -1, 3, 0, 0},  {0, 63, -1, 3, 0, 0},  {0, -1, -1, 5, 0, 0},  {0, -1, -1, 4, 0, 20},
        {0, -1, -1, 4, 1, 20}, {0, -1, -1, 4, 3, 20}, {0, -1, -1, 4, 2, 20}, {0, -1, -1, 4, 4, 20},
        {0, -1, -1, 4, 5, 20}, {0, -1, -1, 4, 0, 50}, {0, -1, -1, 4, 1, 50}, {0, -1, -1, 4, 3, 50},
        {0, -1, -1, 4, 2, 50}, {0, -1, -1, 4, 4, 50}, {0, -1, -1, 4, 5, 50}, {0, -1, -1, 7, 0, 0},
        {0, -1, -1, 6, 0, 0},  {0, -1, -1, 9, 0, 0},  {0, -1, -1, 10, 0, 0}, {0, -1, -1, 8, 1, 0},
        {0, -1, -1, 8, 0, 0},  {0, -1, -1, 8, 2, 0},  {0, -1, -1, 8, 3, 0},  {0, -1, -1, 11, 0, 0},
        {0, -1, -1, 12, 0, 0},
    };
    // The loop indexes both lists by row, so a difference in length has to stop the test here.
    ASSERT_EQ(AgentClassList::Options().size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        // No clearing is needed between rows: each click lands on a row other than the selected
        // one, so it selects instead of toggling off.
        list.Click(AgentClassList::kOptionsGroup, static_cast<std::int32_t>(row));
        EXPECT_EQ(list.GetDisplayMode(), expected[row]) << "row " << row + 1;
    }
    EXPECT_EQ(AgentClassList::Options()[27].toolTip, 1796);
    EXPECT_EQ(AgentClassList::Options()[28].toolTip, 1797);
}

TEST(AgentClassList, CaptionsArePluralWithACapital) {
    worldtest::WorldFolder world({{50, 2, "ferry", {}, {}, {}},
                                  {51, 2, "Bus", {}, {}, {}},
                                  {52, 2, "X", {}, {}, {}},
                                  {54, 2, "tug", {}, {}, {}}});
    auto theatre = world.Make();
    const client::MalClassTable& classes = theatre->ClassTable();
    // Two rules meet in this name: the first letter is raised and the final y becomes ies. The
    // others cover es after an s, a single letter left alone, and a plain s.
    EXPECT_EQ(AgentClassList::ClassCaption(classes, 50), "Ferries");
    EXPECT_EQ(AgentClassList::ClassCaption(classes, 51), "Buses");
    EXPECT_EQ(AgentClassList::ClassCaption(classes, 52), "X");
    EXPECT_EQ(AgentClassList::ClassCaption(classes, 54), "Tugs");
}

TEST(AgentClassList, GroupStatesFollowTheCaptionsOfTheLanguage) {
    testsupport::TempDir folder;
    // The store works on a temporary folder, so the test starts with no values and leaves the
    // user's settings alone.
    core::SettingsStore settings(platform::Registry::InFolder(folder.path()));
    settings.SetProductName("Views Test");
    const std::vector<std::string> english = {"Buildings", "Vessels", "Craft", "Others", "Display options"};
    const std::vector<std::string> other = {"Gebaeude", "Schiffe", "Boote", "Andere", "Anzeige"};
    AgentClassList list;
    list.LoadGroupStates(&settings, english);
    EXPECT_TRUE(list.IsOpen(0)) << "no stored values: group 1 opens";
    for (std::int32_t group = 1; group < AgentClassList::kGroups; ++group) {
        EXPECT_FALSE(list.IsOpen(group)) << group;
    }
    // A value's name is a fixed prefix plus the group's caption, so this one belongs to index 1
    // under the English captions.
    ASSERT_TRUE(settings.WriteLong("AgentGroupOpenVessels", 1));
    ASSERT_TRUE(settings.WriteLong("AgentGroupOpenBuildings", 0));
    list.LoadGroupStates(&settings, english);
    EXPECT_TRUE(list.IsOpen(1)) << "opened at once, without animation";
    EXPECT_EQ(list.Height(1), list.OpenHeight(1));
    EXPECT_FALSE(list.IsOpen(0));
    list.LoadGroupStates(&settings, other);
    EXPECT_TRUE(list.IsOpen(0)) << "another language's captions name other values";
    EXPECT_FALSE(list.IsOpen(1));
    list.ToggleGroup(3);
    while (list.Animate(0.02f)) {
    }
    list.SaveGroupStates(&settings, other);
    // The last argument of each read is the opposite of the value expected, so falling back to it
    // could not pass for a stored state.
    EXPECT_EQ(settings.ReadLong("AgentGroupOpenAndere", 0, 1, 0), 1);
    EXPECT_EQ(settings.ReadLong("AgentGroupOpenSchiffe", 0, 1, 1), 0);
}

TEST(AgentClassList, GroupsOpenAtAFixedSpeedAndSettle) {
    AgentClassList list;
    const std::int32_t open = list.OpenHeight(1);
    // An 18 pixel header, twelve rows of 17 and 4 more: 226 in all.
    EXPECT_EQ(open, 18 + 12 * 17 + 4);
    EXPECT_EQ(list.OpenHeight(AgentClassList::kOptionsGroup), 18 + 352);
    list.ToggleGroup(1);
    EXPECT_TRUE(list.Animate(0.1f));
    // A tenth of a second moves 30 pixels, so the speed is 300 a second. The 208 pixels of the
    // body are no multiple of 30, so the last step has to stop at the open height.
    EXPECT_EQ(list.Height(1), 18 + 30);
    EXPECT_TRUE(list.BodyShown(1));
    while (list.Animate(0.1f)) {
    }
    EXPECT_EQ(list.Height(1), open);
    list.ToggleGroup(1);
    EXPECT_TRUE(list.Animate(0.05f));
    EXPECT_EQ(list.Height(1), open - 15);
    while (list.Animate(1.0f)) {
    }
    EXPECT_EQ(list.Height(1), 18);
    EXPECT_FALSE(list.BodyShown(1));
    EXPECT_FALSE(list.Animate(0.1f)) << "nothing moves once settled";
}

TEST(AgentClassList, TheScrollBarShowsWhenEveryGroupIsOpen) {
    AgentClassList list;
    const std::int32_t closed = list.ContentHeight();
    // The first group starts open; the other four count as bare headers of 18, and each group is
    // followed by a gap of 4.
    EXPECT_EQ(closed, list.OpenHeight(0) + 4 + 4 * (18 + 4));
    EXPECT_FALSE(list.ScrollBarShown(600));
    EXPECT_EQ(list.WindowHeight(600), closed + 8);
    // Starts at 1 because toggling the first group would close it.
    for (std::int32_t group = 1; group < AgentClassList::kGroups; ++group) {
        list.ToggleGroup(group);
    }
    while (list.Animate(1.0f)) {
    }
    // The options (370) and the second group (226) with their gaps already make 604, more than the
    // 600 allowed.
    EXPECT_TRUE(list.ScrollBarShown(600));
    EXPECT_EQ(list.WindowHeight(600), 600);
}

}  // namespace
