// The menu's buttons as the drawing reports them under the pointer: the
// one-object buttons, camera, orbit, track and help, the range map's zoom,
// and the receiver an island's resources go to.
#include <algorithm>
#include <functional>

#include "client/orders/tests/PieTestSupport.h"
#include "client/ui/SimpleTextEditDialogs.h"

namespace {

using client::AgentId;
using client::PieManager;
using pietest::PieFixture;

class PieHitCodesTest : public PieFixture {
protected:
    bool Called(const std::string& call) const {
        return std::find(host.calls.begin(), host.calls.end(), call) != host.calls.end();
    }
};

// Cargo details, rename, camera track and construction act over exactly one
// selected object; over two they fall through and change nothing.
TEST_F(PieHitCodesTest, OneObjectButtonsActOnlyOverOneSelectedObject) {
    const AgentId yard = Object(1, 50);
    const AgentId skiff = Object(2, 99);
    pie->Drawn().cameraOption = 1;
    struct Case {
        PieManager::Hit hit;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {PieManager::kHitCargoDetails, [&] { return pie->CargoDetailsOpen(); }},
        {PieManager::kHitRename, [&] { return pie->RenameDialog()->IsVisible(); }},
        {PieManager::kHitCameraTrack, [&] { return Called("track 1 1 0"); }},
        {PieManager::kHitConstruction, [&] { return construction->shown; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hit));
        pie->Close();
        host.calls.clear();
        pie->SelectObject(yard, PieManager::kReplace);
        pie->SelectObject(skiff, PieManager::kToggle);
        ASSERT_EQ(pie->Selection().Count(), 2);
        Click(c.hit);
        EXPECT_FALSE(c.acted());
        pie->SelectObject(yard, PieManager::kReplace);
        EXPECT_TRUE(Click(c.hit));
        EXPECT_TRUE(c.acted());
    }
    // An island menu has no object to act on either.
    AddIsland(4, kOwn);
    pie->Close();
    ASSERT_TRUE(pie->OpenIslandMenu(4));
    Click(PieManager::kHitCargoDetails);
    EXPECT_FALSE(pie->CargoDetailsOpen());
}

TEST_F(PieHitCodesTest, CameraOrbitAndTrackFollowTheObjectOrTheIsland) {
    const AgentId skiff = Object(3, 99);
    Find(skiff).SetName("Old Salt");
    pie->SelectObject(skiff, PieManager::kReplace);
    host.calls.clear();
    EXPECT_TRUE(Click(PieManager::kHitCamera));
    EXPECT_TRUE(Click(PieManager::kHitOrbit));
    pie->Drawn().cameraOption = 2;
    EXPECT_TRUE(Click(PieManager::kHitCameraTrack));
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"to agent 3", "stop following", "follow agent 3", "track 2 3 2"}));
    ASSERT_FALSE(host.lines.empty());
    EXPECT_EQ(host.lines.back(),
              "0:Orbit focus set to 'Old Salt'. Hold right mouse button and move mouse to orbit.");

    AddIsland(4, -1);
    pie->Close();
    ASSERT_TRUE(pie->OpenIslandMenu(4));
    host.calls.clear();
    EXPECT_TRUE(Click(PieManager::kHitCamera));
    EXPECT_TRUE(Click(PieManager::kHitOrbit));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"to island 4", "stop following", "follow island 4"}));
    EXPECT_EQ(host.lines.back(),
              "0:Orbit focus set to 'Isle 4'. Hold right mouse button and move mouse to orbit.");
    // Tracking needs one object.
    host.calls.clear();
    Click(PieManager::kHitCameraTrack);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PieHitCodesTest, AnOrbitOverAVanishedObjectFallsThrough) {
    const AgentId skiff = Object(3, 99);
    pie->SelectObject(skiff, PieManager::kReplace);
    ASSERT_TRUE(world->RemoveAgent(&skiff));
    host.calls.clear();
    host.lines.clear();
    Click(PieManager::kHitOrbit);
    EXPECT_FALSE(Called("follow agent 3"));
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(PieHitCodesTest, HelpButtonsShowTheirPages) {
    pie->SelectObject(Object(3, 99), PieManager::kReplace);
    host.calls.clear();
    for (const PieManager::Hit hit :
         {PieManager::kHitHelpRoute, PieManager::kHitHelpColony, PieManager::kHitHelpReceiver}) {
        EXPECT_TRUE(Click(hit));
    }
    EXPECT_EQ(host.calls, (std::vector<std::string>{"help -19", "help -29", "help -30"}));
}

TEST_F(PieHitCodesTest, ZoomStepsByAQuarterAndStopsAtTheEnds) {
    pie->SelectObject(Object(3, 99), PieManager::kReplace);
    ASSERT_FLOAT_EQ(pie->ScannerScale(), 1.0f);
    std::vector<float> scales;
    for (int i = 0; i < 5; ++i) {
        Click(PieManager::kHitZoomOut);
        scales.push_back(pie->ScannerScale());
    }
    for (int i = 0; i < 5; ++i) {
        Click(PieManager::kHitZoomIn);
        scales.push_back(pie->ScannerScale());
    }
    EXPECT_EQ(scales, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
}

// A receiver is an object of class 95 or 96 in the island's square within 60
// units of the island.
TEST_F(PieHitCodesTest, TheIslandReceiverIsTheFirstReceiverWithinReach) {
    AddIsland(4, kOwn, 100.0f, 100.0f);
    AddIsland(5, kOwn, -300.0f, -300.0f);
    AddIsland(6, kOwn, 300.0f, -300.0f);
    const AgentId near = Object(20, 95, kOwn, 140.0f, 120.0f);  // 46 away (with its depth)
    Object(21, 95, kOwn, -300.0f, -360.0f);                     // 61 away
    Object(22, 99, kOwn, 300.0f, -300.0f);                      // no receiver class
    const struct {
        std::int32_t island;
        bool found;
    } cases[] = {{4, true}, {5, false}, {6, false}, {77, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.island);
        pie->OnObjectOrderReply(true, {});  // a plain status line
        EXPECT_EQ(pie->FindIslandReceiver(c.island), c.found);
        EXPECT_EQ(pie->StatusIsError(), !c.found);
        if (!c.found) {
            EXPECT_EQ(pie->StatusText(), "Island has no receiver!");
        }
    }
    EXPECT_EQ(pie->Receiver(), near);
}

// Choosing the island finds its receiver; the chosen resources go to it as order 52.
TEST_F(PieHitCodesTest, ResourcesAreSentToTheReceiverTheIslandClickFound) {
    AddIsland(4, kOwn, 100.0f, 100.0f);
    const AgentId receiver = Object(20, 95, kOwn, 120.0f, 100.0f);
    pie->SelectObject(Object(3, 99), PieManager::kReplace);
    const client::PieEntry send{660, 1, 52, 0, static_cast<std::int32_t>(client::pie_mode::kReceiver)};
    ASSERT_TRUE(pie->LoadEntries(std::span<const client::PieEntry>(&send, 1)));
    EXPECT_TRUE(Click(0));
    EXPECT_EQ(pie->ActiveEntry(), 0);
    Click(-1, 4);
    EXPECT_EQ(pie->Receiver(), receiver);
    for (const std::uint32_t bit : {0x1u, 0x4u, 0x8u, 0x8u}) {
        pie->Drawn().hoverReceiverBit = bit;
        EXPECT_TRUE(Click(PieManager::kHitReceiverResource));
    }
    EXPECT_EQ(pie->ReceiverResources(), 0x5u);
    folder.link.sent.clear();
    Click(PieManager::kHitSendToReceiver);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(pietest::I32(Sent()[0], 16), 52);
    EXPECT_EQ(pietest::F32(Sent()[0], 20), 20.0f);  // the receiver's slot
    EXPECT_EQ(pietest::F32(Sent()[0], 24), 3.0f);   // and check
    EXPECT_EQ(pietest::F32(Sent()[0], 28), 5.0f);
}

}  // namespace

namespace {

using PieTargetClickTest = pietest::PieFixture;

// An entry that waits for an own object: a foreign object or an empty click
// leaves it waiting, an own object takes the order, another entry replaces
// it, and with Ctrl held a click toggles the object in the selection instead
// of ordering.
TEST_F(PieTargetClickTest, AnEntryWaitingForAnOwnObjectTakesOnlyOne) {
    const AgentId skiff = Object(1, 99);
    const AgentId escort = Object(2, 99);
    const AgentId foreign = Object(3, 99, kOther);
    pie->SelectObject(skiff, PieManager::kReplace);
    const client::PieEntry entries[] = {
        {643, 1, 1, 0, static_cast<std::int32_t>(client::pie_mode::kOwnTarget)},
        // A bearing within a range of its own: the skiff has no travel figures.
        {640, 1, 15, 5, static_cast<std::int32_t>(client::pie_mode::kBearing)}};
    ASSERT_TRUE(pie->LoadEntries(entries));
    folder.link.sent.clear();
    Click(0);
    ASSERT_EQ(pie->ActiveEntry(), 0);
    Click(-1, -1, foreign);
    Click(-1);
    EXPECT_EQ(pie->ActiveEntry(), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(pie->Selection().Count(), 1);

    // With Ctrl the object joins the selection instead; the entry ends.
    host.control = true;
    Click(-1, -1, escort);
    EXPECT_TRUE(pie->Selection().Contains(escort));
    EXPECT_EQ(pie->ActiveEntry(), -1);
    EXPECT_TRUE(Sent().empty());

    // Without Ctrl, the object is the order's target.
    host.control = false;
    ASSERT_TRUE(pie->SelectObject(escort, PieManager::kToggle));
    ASSERT_TRUE(pie->LoadEntries(entries));
    Click(0);
    Click(-1, -1, escort);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(pietest::I32(Sent()[0], 16), 1);
    EXPECT_EQ(pietest::F32(Sent()[0], 20), 2.0f);  // the target's slot
    EXPECT_EQ(pie->ActiveEntry(), -1);

    pie->OnObjectOrderReply(true, {});
    Click(0);
    Click(1);
    EXPECT_EQ(pie->ActiveEntry(), 1);
    EXPECT_EQ(pie->ActiveMode(), client::pie_mode::kBearing);
}

}  // namespace
