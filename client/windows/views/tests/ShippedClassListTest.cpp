// The class list window as the shipped class file and English texts make it:
// each group's caption names every class it holds, and each entry's plural
// reads as English writes it.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/ui/CheckBox.h"
#include "client/windows/views/AgentClassListWindow.h"
#include "client/world/ClientTheatre.h"
#include "client/world/MalClassTable.h"
#include "client/world/tests/ClassCategories.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace {

using client::AgentClassList;

using worldtest::kBuilding;
using worldtest::kNature;
using worldtest::kPart;
using worldtest::kRelic;
using worldtest::kVessel;
using worldtest::kWeapon;

// What each caption may hold, and the entries it shows, in order. Crews are of
// the vessel category; gates are built or worn by the sea.
struct Group {
    std::set<std::int32_t> categories;
    std::vector<std::string> entries;
};
const std::map<std::string, Group> kGroups = {
    {"Buildings and their parts",
     {{kBuilding, kPart},
      {"Windmills",      "Smelters",        "Shipyards",      "Powder Magazines", "Rope Walks",
       "Sea Walls",      "Watchtowers",     "Boathouses",     "Cisterns",         "Signal Masts",
       "Redoubts",       "Counting Houses", "Harbour Cranes", "Signal Towers",    "Beacon Fires",
       "Chimney Stacks", "Kilns",           "Salt Pans",      "Foundries",        "Sawmills",
       "Armouries",      "Net Lofts",       "Bell Towers",    "Pump Houses"}}},
    {"Craft, crews and arms",
     {{kVessel, kWeapon},
      {"Mail Packets", "Tern Scouts", "Osprey Lancers", "Fishing Smacks", "Pilot Gigs", "Lantern Tugs",
       "Supply Coasters", "Survey Sloops", "Ferries", "Iron Shots", "Fire Pots", "Shore Parties", "Hunters",
       "Dredgers", "Salvage Tenders", "Lighters", "Bumboats"}}},
    {"Military",
     {{kVessel, kBuilding, kWeapon},
      {"Flag Ships", "Boom Chains", "Drift Mines", "Guard Boats", "Gun Rafts", "Fire Ships", "War Carts",
       "Shore Batteries", "Rocket Frames", "Torpedo Boats", "Twin Paddlers", "Picket Boats", "Watch Hulks",
       "Harpoon Guns"}}},
    {"Gates, arms and relics",
     {{kBuilding, kNature, kWeapon, kRelic},
      {"Tide Gates", "Sluice Gates", "Chain Shots", "Floodgates", "Rock Gates", "Wandering Lanterns",
       "Sunken Bells", "Old Wrecks"}}},
};

std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class ShippedClassListTest : public testing::Test {
protected:
    ShippedClassListTest() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string() + "/");
        core::TheLanguageDatabase()->LoadAll();
        std::filesystem::copy_file(testsupport::SourceDir() / "assets" / "client.MAL",
                                   folder.path() / "Assets" / "client.MAL",
                                   std::filesystem::copy_options::overwrite_existing);
        world = folder.Make();
    }
    ~ShippedClassListTest() override { core::DestroyLanguageDatabase(); }

    const client::MalClassTable& Classes() const { return world->ClassTable(); }

    worldtest::WorldFolder folder;
    std::unique_ptr<client::ClientTheatre> world;
};

TEST_F(ShippedClassListTest, EveryEntrySitsUnderACaptionThatNamesItAndReadsRightInThePlural) {
    client::AgentClassListWindow window(600, world.get());
    for (std::int32_t g = 0; g < AgentClassList::kOptionsGroup; ++g) {
        const std::string& caption = window.GroupCaptions()[static_cast<std::size_t>(g)];
        SCOPED_TRACE("group '" + caption + "'");
        const auto group = kGroups.find(caption);
        if (group == kGroups.end()) {
            ADD_FAILURE() << "a caption this check does not know";
            continue;
        }
        const auto classes = AgentClassList::Groups()[static_cast<std::size_t>(g)].classes;
        std::vector<std::string> entries;
        for (std::size_t r = 0; r < classes.size(); ++r) {
            const std::int32_t classId = classes[r];
            const std::int32_t category = Classes().GetClassCategory(classId);
            EXPECT_EQ(group->second.categories.count(category), 1u)
                << "class " << classId << " '" << Classes().GetClassName(classId) << "' of category "
                << category;
            const client::CheckBox* row = window.Row(g, static_cast<std::int32_t>(r));
            ASSERT_NE(row, nullptr);
            entries.push_back(Narrow(row->GetCaptionTextW()));
        }
        EXPECT_EQ(entries, group->second.entries);
    }
}

// Every class's plural, wherever the client makes one (the class list, the
// colony packages), comes from the one rule: "es" after s or x, "ies" for a
// final y, "s" after anything else. Names it would spoil are not shipped.
TEST_F(ShippedClassListTest, NoClassNameEndsWhereThePluralRuleGoesWrong) {
    const auto vowel = [](char c) { return std::string_view("aeiou").find(c) != std::string_view::npos; };
    ASSERT_STREQ(Classes().GetClassName(50), "Windmill") << "not the shipped class file";
    for (std::int32_t classId = 0; classId < Classes().Count(); ++classId) {
        if (Classes().IsUnused(classId)) {
            continue;
        }
        std::string name = Classes().GetClassName(classId);
        for (char& c : name) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::string_view n = name;
        const bool spoilt = n.ends_with("ch") || n.ends_with("sh") || n.ends_with('z') ||
                            n.ends_with("man") ||
                            (n.size() >= 2 && n.back() == 'y' && vowel(n[n.size() - 2]));
        EXPECT_FALSE(spoilt) << "class " << classId << " '" << name << "'";
    }
}

}  // namespace
