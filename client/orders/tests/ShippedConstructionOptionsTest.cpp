// Every builder's construction options as the shipped class file and English
// texts make them: each item is a class with its mesh, build time and costs,
// and sits under a header that names what it holds; the button that opens the
// panel names what most of the builder's items are.

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "client/orders/tests/PieRecordingCanvas.h"
#include "client/orders/tests/PieSidePanelsTest.h"
#include "client/ui/AnsiText.h"
#include "client/world/MalClassTable.h"
#include "client/world/tests/ClassCategories.h"

namespace {

using client::AgentId;

using worldtest::kBuilding;
using worldtest::kPart;
using worldtest::kVessel;
using worldtest::kWeapon;

constexpr std::int32_t kMeshKey = 11;
constexpr std::int32_t kTimeKey = 23;
constexpr std::int32_t kCostKeys[] = {20, 21, 22};

// What each header says and the categories of class it may hold; the
// upgrades header holds upgrade rows only. Crews are of the vessel category.
const std::map<std::string, std::set<std::int32_t>> kHeaders = {
    {"Small craft and crews", {kVessel}},
    {"Harbour craft", {kVessel}},
    {"Military", {kVessel, kBuilding, kWeapon}},
    {"Arms, craft and crews", {kVessel, kWeapon}},
    {"Works and services", {kVessel, kBuilding, kPart}},
    {"Stores and sheds", {kBuilding}},
    {"Yards and workshops", {kBuilding, kPart}},
    {"Upgrades", {}},
};

// The builder class of each kind.
constexpr std::int32_t kBuilders[] = {50, 64, 52, 66, 100, 118};
// The word of the construction button for a builder whose items are mostly of a category.
const std::map<std::int32_t, std::string> kButtonWords = {{kBuilding, "buildings"}, {kVessel, "craft"}};

class ShippedConstructionOptionsTest : public uitest::UiTest {
protected:
    ShippedConstructionOptionsTest() {
        std::filesystem::copy_file(testsupport::SourceDir() / "assets" / "client.MAL",
                                   folder.path() / "Assets" / "client.MAL",
                                   std::filesystem::copy_options::overwrite_existing);
        world = folder.Make();
        EXPECT_TRUE(classes.Load(client::MalClassTable::kFileName, testsupport::SourceDir().string()));
        auto made = std::make_unique<client::PieConstructionManager>();
        construction = made.get();
        pie = std::make_unique<client::PieManager>(std::move(made),
                                                   std::make_unique<client::PieResourceTransfer>());
        pie->Attach(world.get(), &host, kOwn);
        world->RequestGridSquare(1, 1);
    }

    AgentId Builder(std::int32_t slot, std::int32_t classId) {
        const AgentId id{3, slot};
        EXPECT_NE(world->CreateLocalAgent(classId, client::Agent::kFlagListed, id, kOwn,
                                          client::TheatrePosition{0.0f, 0.0f, -10.0f, 1, 1}, {0, 0, 0, 1}, 0),
                  nullptr);
        return id;
    }

    // What is wrong with an item row under `header`; empty when nothing is.
    std::string Fault(const client::ConstructionOptionRow& row, const std::string& header) const {
        const std::int32_t code = row.ClassCode();
        const std::string name = classes.IsUnused(code) ? "" : classes.GetClassName(code);
        const std::string item = "class " + std::to_string(code) + " '" + name + "' under '" + header + "': ";
        if (name.empty()) {
            return item + "not in the class file";
        }
        std::int32_t mesh = -1;
        std::int32_t seconds = 0;
        if (!classes.GetIntProperty(code, kMeshKey, mesh) || mesh < 0) {
            return item + "no mesh";
        }
        if (!classes.GetIntProperty(code, kTimeKey, seconds) || seconds <= 0) {
            return item + "no build time";
        }
        float total = 0.0f;
        for (const std::int32_t key : kCostKeys) {
            float kilograms = 0.0f;
            if (!classes.GetFloatProperty(code, key, kilograms) || kilograms < 0.0f) {
                return item + "no cost " + std::to_string(key);
            }
            total += kilograms;
        }
        if (total <= 0.0f) {
            return item + "costs nothing";
        }
        const auto fits = kHeaders.find(header);
        if (fits == kHeaders.end()) {
            return item + "a header this check does not know";
        }
        const bool upgrade = row.UpgradeCode() != -1;
        if (upgrade != (header == "Upgrades")) {
            return item + (upgrade ? "an upgrade outside the upgrades" : "not an upgrade");
        }
        if (upgrade && row.Description() == nullptr) {
            return item + "an upgrade the table does not know";
        }
        // A reduced row shows the withheld text in place of the class's name,
        // but still its model: it belongs under its header as much as any.
        if (!upgrade && fits->second.count(classes.GetClassCategory(code)) == 0) {
            return item + "category " + std::to_string(classes.GetClassCategory(code)) + " does not fit";
        }
        return {};
    }

    static constexpr std::int32_t kOwn = 7;
    pietest::EnglishTexts texts;
    worldtest::WorldFolder folder;
    std::unique_ptr<client::ClientTheatre> world;
    client::MalClassTable classes;
    pietest::RecordingHost host;
    client::PieConstructionManager* construction = nullptr;
    std::unique_ptr<client::PieManager> pie;
};

TEST_F(ShippedConstructionOptionsTest, EveryItemIsABuildableClassUnderAHeaderThatNamesIt) {
    for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(std::size(kBuilders)); ++kind) {
        SCOPED_TRACE("builder kind " + std::to_string(kind));
        ASSERT_TRUE(construction->ShowForBuilder(Builder(kind + 1, kBuilders[kind]), kind, 214, 100));
        ASSERT_GT(construction->OptionRowCount(), 0);
        ASSERT_TRUE(construction->OptionRow(0).IsHeader());
        std::string header;
        for (std::int32_t i = 0; i < construction->OptionRowCount(); ++i) {
            const client::ConstructionOptionRow& row = construction->OptionRow(i);
            if (row.IsHeader()) {
                header = row.Frame().GetCaption().GetText();
                EXPECT_EQ(kHeaders.count(header), 1u) << "header '" << header << "'";
                continue;
            }
            EXPECT_EQ(Fault(row, header), "");
        }
        construction->Show(false);
    }
}

TEST_F(ShippedConstructionOptionsTest, EachBuildersButtonNamesWhatMostOfItsItemsAre) {
    for (std::int32_t kind = 0; kind < static_cast<std::int32_t>(std::size(kBuilders)); ++kind) {
        const AgentId builder = Builder(kind + 1, kBuilders[kind]);
        pietest::PieRecordingCanvas canvas;
        ASSERT_TRUE(pie->DrawObjectInfo(canvas, builder, kOwn, 100, 20, 145));
        const std::vector<std::string> button = canvas.Starting("text 11,141 FFF0F0F0 ");
        ASSERT_EQ(button.size(), 1u) << kBuilders[kind];
        const auto word = std::ranges::find_if(kButtonWords, [&](const auto& entry) {
            return button[0].find(entry.second) != std::string::npos;
        });
        if (word == kButtonWords.end()) {
            continue;  // a button that names no category of class
        }
        ASSERT_TRUE(construction->ShowForBuilder(builder, kind, 214, 100));
        std::map<std::int32_t, std::int32_t> counts;
        for (std::int32_t i = 0; i < construction->OptionRowCount(); ++i) {
            const client::ConstructionOptionRow& row = construction->OptionRow(i);
            if (!row.IsHeader() && row.UpgradeCode() == -1) {
                ++counts[classes.GetClassCategory(row.ClassCode())];
            }
        }
        const auto most =
            std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; });
        ASSERT_NE(most, counts.end()) << kBuilders[kind];
        EXPECT_EQ(most->first, word->first) << button[0] << " for builder " << kBuilders[kind];
        construction->Show(false);
    }
}

}  // namespace
