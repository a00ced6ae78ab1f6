#pragma once

// The pie menu's construction and transfer panels over a small world of
// player 7: a recording renderer, a manual clock and the English texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/orders/PieConstructionManager.h"
#include "client/orders/PieManager.h"
#include "client/orders/PieResourceTransfer.h"
#include "client/orders/tests/PieTestSupport.h"
#include "client/ui/tests/UiTestSupport.h"
#include "client/windows/common/EighthHouseButton.h"

namespace sidepanels {

using client::AgentId;

// Builders 50 (kind 0) and 100 (kind 4); items with build times (23), meshes
// (11: 3 a boat, 1 a tower) and costs in kilograms (20, 21, 22); ships that
// hold resources.
inline std::vector<worldtest::ClassSpec> Classes() {
    std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
    classes.push_back({50, 2, "yard", {}, {}, {}});
    classes.push_back({100, 2, "dock", {}, {}, {}});
    classes.push_back(
        {51, 1, "cutter", {{20, 1500.0f}, {21, 0.0f}, {22, 250.0f}}, {{11, 3}, {23, 3600}}, {}});
    classes.push_back({57, 1, "sloop", {{20, 500.0f}, {21, 100.0f}, {22, 0.0f}}, {{23, 60}}, {}});
    classes.push_back({58, 1, "Lugger", {}, {}, {}});
    classes.push_back({52, 2, "Shipyard", {{20, 4000.0f}}, {{11, 1}, {23, 420}}, {}});
    classes.push_back({29, 1, "tug", {}, {{23, 3600}}, {}});
    classes.push_back({99, 1, "Skiff", {}, {}, {{2, 100.0f}}});
    classes.push_back({85,
                       1,
                       "Hauler",
                       {},
                       {},
                       {{0, 100.0f}, {1, 100.0f}, {2, 100.0f}, {3, 100.0f}, {4, 100.0f}, {5, 100.0f}}});
    return classes;
}

inline std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

class SidePanelsTest : public uitest::UiTest {
protected:
    static constexpr std::int32_t kOwn = 7;

    SidePanelsTest() {
        auto made = std::make_unique<client::PieConstructionManager>();
        auto madeTransfer = std::make_unique<client::PieResourceTransfer>();
        construction = made.get();
        transfer = madeTransfer.get();
        pie = std::make_unique<client::PieManager>(std::move(made), std::move(madeTransfer));
        pie->Attach(world.get(), &host, kOwn);
        world->RequestGridSquare(1, 1);
        folder.link.sent.clear();
    }

    // flags: 0x80 for an object that reports its cargo.
    AgentId Object(std::int32_t slot, std::int32_t classId, std::int32_t owner = kOwn,
                   std::uint32_t flags = 0) {
        const AgentId id{3, slot};
        EXPECT_NE(world->CreateLocalAgent(classId, flags | client::Agent::kFlagListed, id, owner,
                                          client::TheatrePosition{0.0f, 0.0f, -10.0f, 1, 1}, {0, 0, 0, 1}, 0),
                  nullptr);
        return id;
    }
    client::Agent& Find(AgentId id) { return *world->FindAgent(id); }
    // A frame: the menu steps its panels, then the root is drawn.
    void FrameStep() {
        pie->StepPanels();
        Draw();
    }
    void SetQueue(AgentId builder, float v0, float v1 = 0.0f, float v2 = 0.0f, float v3 = 0.0f) {
        client::Agent& agent = Find(builder);
        agent.SetSVAR(0, v0);
        agent.SetSVAR(1, v1);
        agent.SetSVAR(2, v2);
        agent.SetSVAR(3, v3);
    }
    // Three codes packed as the server packs them.
    static float Word(std::int32_t a, std::int32_t b = 0, std::int32_t c = 0) {
        return static_cast<float>(a + 256 * b + 65536 * c);
    }
    const std::vector<worldtest::Bytes>& Sent() const { return folder.link.sent; }

    pietest::EnglishTexts texts;
    worldtest::WorldFolder folder{Classes()};
    std::unique_ptr<client::ClientTheatre> world = folder.Make();
    pietest::RecordingHost host;
    client::PieConstructionManager* construction = nullptr;
    client::PieResourceTransfer* transfer = nullptr;
    std::unique_ptr<client::PieManager> pie;
};

}  // namespace sidepanels
