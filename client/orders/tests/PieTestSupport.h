/*
 * Sets up a pie menu on a small world and gives tests the means to steer it and to see what it
 * did. PieFixture loads the texts and classes, makes the world, and hands a PieManager two panel
 * doubles and a RecordingHost. A test places objects and islands, draws a frame or clicks with a
 * chosen hit code, then reads the outcome from the host's lists, the panels' public fields or the
 * records on the folder's link. The free functions at the end take numbers out of such records by
 * byte offset.
 */
#pragma once

// A small world of player 7 with the pie menu attached, a recording session,
// and panels the tests steer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/ingame/tests/FakeInGameHost.h"
#include "client/orders/PieManager.h"
#include "client/orders/tests/PieRecordingCanvas.h"
#include "client/world/tests/WorldFixtures.h"
#include "core/LanguageDatabase.h"
#include "tests/support/TempDir.h"

namespace pietest {

using client::AgentId;

// The session as the menu sees it: the core face and the pie's own, one double.
class RecordingHost final : public client::PieHost, public ingametest::FakeInGameHost {
public:
    // Both faces are this one object, so a call made through Core lands in the same lists as a
    // call made through PieHost.
    client::InGameHost& Core() override { return *this; }
    // Stored as kind, colon, text: a line "Hi" of kind 3 is kept as "3:Hi".
    void PrintLine(std::string_view text, std::int32_t kind) override {
        lines.push_back(std::to_string(kind) + ":" + std::string(text));
    }
    // The span is only a view, so its bytes are copied for the test to read after the call has
    // returned. Sending reports success whatever the record holds.
    bool SendToServer(std::span<const std::uint8_t> record, bool) override {
        sent.emplace_back(record.begin(), record.end());
        return true;
    }
    // Time stands still unless the test writes steps.
    std::uint64_t StepCount() const override { return steps; }
    bool ControlHeld() const override { return control; }
    bool AltHeld() const override { return alt; }
    std::int32_t HomeIsland() const override { return home; }
    bool CameraPosition(client::Vector3& eye) const override {
        eye = camera;
        return true;
    }
    // From here on each request becomes one line of text in calls, so a test can check its
    // arguments and its order among the others. The bool arguments of GoToObject and ActivateChat
    // are not recorded.
    bool CameraToAgent(AgentId agent) override { return Call("to agent " + std::to_string(agent.id)); }
    bool CameraToIsland(std::int32_t island) override { return Call("to island " + std::to_string(island)); }
    bool GoToObject(AgentId agent, bool) override { return Call("go to " + std::to_string(agent.id)); }
    void StopCameraFollow() override { Call("stop following"); }
    void CameraFollowAgent(AgentId agent) override { Call("follow agent " + std::to_string(agent.id)); }
    void CameraFollowIsland(std::int32_t island) override { Call("follow island " + std::to_string(island)); }
    void TrackAgent(std::int32_t mode, AgentId agent, std::int32_t flags) override {
        Call("track " + std::to_string(mode) + " " + std::to_string(agent.id) + " " + std::to_string(flags));
    }
    void ShowHelpPage(std::int32_t page) override { Call("help " + std::to_string(page)); }
    bool ActivateChat(std::int32_t player, bool) override { return Call("chat " + std::to_string(player)); }
    bool ShowIslandDetails(std::int32_t island) override { return Call("details " + std::to_string(island)); }
    void EnableMarkerFilter() override { Call("marker filter"); }
    void PlaySfx(std::int32_t id) override { Call("sound " + std::to_string(id)); }
    std::int32_t GetSpeedFactor() const override { return speedFactor; }
    // The bands as whole numbers, as a session without band texts words them.
    std::string SizeBandText(float value) const override {
        // The cast drops the fraction, so 2.9 reads "2".
        return std::to_string(static_cast<std::int32_t>(value));
    }
    std::string RangeBandText(float value) const override {
        return std::to_string(static_cast<std::int32_t>(value));
    }

    std::vector<std::string> lines;
    std::vector<std::vector<std::uint8_t>> sent;
    std::vector<std::string> calls;
    std::uint64_t steps = 1000;
    bool control = false;
    bool alt = false;
    std::int32_t home = -1;
    std::int32_t speedFactor = 1;
    client::Vector3 camera{0.0f, 0.0f, 0.0f};

private:
    // Returns true so that the overrides with a bool result can log and report success in one
    // statement.
    bool Call(std::string what) {
        calls.push_back(std::move(what));
        return true;
    }
};

// A transfer panel whose choice the test sets.
class SteeredTransfer final : public client::PieTransferPanel {
public:
    // Notes the offer but leaves chosen and amount as the test set them. Unlike the real panel,
    // this one goes on answering with them while hidden.
    void ShowFor(std::uint32_t resources, std::int32_t, std::int32_t) override {
        shown = true;
        offered = resources;
    }
    void Hide() override { shown = false; }
    bool IsShown() const override { return shown; }
    bool IsPointerOver(std::int32_t, std::int32_t) const override { return false; }
    float Amount() const override { return amount; }
    std::int32_t FirstChosenResource() const override {
        // Looks at bits 0 to 5 from the lowest up, so a chosen mask of 0b101000 gives 3 and an
        // empty one gives -1.
        for (std::int32_t i = 0; i < 6; ++i) {
            if ((chosen & (1u << i)) != 0) {
                return i;
            }
        }
        return -1;
    }
    std::uint32_t ChosenResources() const override { return chosen; }
    bool Built() const override { return built; }

    bool built = true;
    bool shown = false;
    std::uint32_t offered = 0;
    float amount = 0.0f;
    std::uint32_t chosen = 0;
};

// Notes what the menu opened the panel for and how each order was answered, without any option
// rows behind it.
class RecordingConstruction final : public client::PieConstructionPanel {
public:
    void ShowFor(AgentId object, std::int32_t kind, std::int32_t, std::int32_t) override {
        shown = true;
        kinds.push_back(kind);
        last = object;
    }
    void Hide() override { shown = false; }
    bool IsShown() const override { return shown; }
    bool IsPointerOver(std::int32_t, std::int32_t) const override { return false; }
    void OnOrderReply(bool accepted) override { replies.push_back(accepted); }
    bool Built() const override { return built; }

    bool built = true;
    bool shown = false;
    std::vector<std::int32_t> kinds;
    // Holds just the object of the latest ShowFor, while kinds keeps one entry for each call.
    AgentId last;
    std::vector<bool> replies;
};

// The English texts of the shipped language file.
class EnglishTexts {
public:
    // The database is reached through a global accessor, so it has to be created before LoadAll
    // and stays in place until the destructor removes it.
    EnglishTexts() {
        core::CreateLanguageDatabase((testsupport::SourceDir() / "assets" / "Languages").string());
        core::TheLanguageDatabase()->LoadAll();
    }
    ~EnglishTexts() { core::DestroyLanguageDatabase(); }
};

// Classes with resource capacities: 26 and 27 hold resources 0 and 1, 99
// resource 2, 85 resources 0 to 5; 50 and 100 build; 40 and 91 show
// information lines.
inline std::vector<worldtest::ClassSpec> PieClasses() {
    std::vector<worldtest::ClassSpec> classes = worldtest::StandardClasses();
    classes.push_back({26, 1, "Barge", {}, {}, {{0, 10.0f}, {1, 5.0f}}});
    classes.push_back({27, 1, "Scow", {}, {}, {{0, 10.0f}, {1, 5.0f}}});
    classes.push_back({99, 1, "Skiff", {}, {}, {{2, 4.0f}}});
    classes.push_back(
        {85, 1, "Hauler", {}, {}, {{0, 1.0f}, {1, 1.0f}, {2, 1.0f}, {3, 1.0f}, {4, 1.0f}, {5, 1.0f}}});
    classes.push_back({50, 2, "Yard", {}, {}, {}});
    classes.push_back({100, 2, "Dock", {}, {}, {}});
    classes.push_back({40, 1, "Tender", {}, {}, {}});
    classes.push_back({91, 2, "Beacon", {}, {}, {}});
    classes.push_back({95, 2, "Receiver", {}, {}, {}});
    // Fuelled: 100 of resource 4 at 0.01 a step; with full tanks a range of three squares.
    const std::vector<std::pair<std::int32_t, float>> fuelled{
        {5, 0.2f}, {7, 0.8f}, {8, 0.05f}, {27, 0.01f}, {10, 100.0f}};
    // Both classes share the fuelled figures and a tank for 100 of resource 4; at 0.01 a step a
    // full tank lasts 100 / 0.01 = 10000 steps.
    classes.push_back({41, 1, "Cutter", fuelled, {{26, 4}}, {{4, 100.0f}}});
    classes.push_back({61, 1, "Settler", fuelled, {{26, 4}}, {{4, 100.0f}}});
    // A building with the figures its class card shows: 12 x 8 km, built in 1:02.05.
    classes.push_back({54,
                       2,
                       "Powder Magazine",
                       {{20, 12000.0f}, {21, 8000.0f}, {22, 0.0f}, {10, 3.0f}},
                       {{23, 3725}, {4, 4}},
                       {}});
    return classes;
}

class PieFixture : public testing::Test {
protected:
    static constexpr std::int32_t kOwn = 7;
    static constexpr std::int32_t kOther = 9;

    PieFixture() {
        auto steeredTransfer = std::make_unique<SteeredTransfer>();
        auto recordingConstruction = std::make_unique<RecordingConstruction>();
        // The raw pointers are taken before the moves below, which leave the local unique_ptrs
        // empty. The manager owns the panels from then on.
        transfer = steeredTransfer.get();
        construction = recordingConstruction.get();
        pie = std::make_unique<client::PieManager>(std::move(recordingConstruction),
                                                   std::move(steeredTransfer));
        pie->Attach(world.get(), &host, kOwn);
        // The square the objects lie in is held, so its objects can be walked.
        world->RequestGridSquare(1, 1);
        // Drops whatever the setup put on the link, so Sent() starts empty and holds just what the
        // test itself causes.
        folder.link.sent.clear();
    }

    // An object in square (1, 1) at the square's offsets.
    AgentId Object(std::int32_t slot, std::int32_t classId, std::int32_t owner = kOwn, float x = 0.0f,
                   float y = 0.0f, std::uint32_t flags = 0) {
        // The slot is the part of the id that varies, so each object in a test needs a slot of its
        // own.
        const AgentId id{3, slot};
        // kFlagListed is added to whatever flags the caller gives. EXPECT is used because ASSERT
        // returns without a value and would not compile in a function that returns an id.
        EXPECT_NE(world->CreateLocalAgent(classId, flags | client::Agent::kFlagListed, id, owner,
                                          client::TheatrePosition{x, y, -10.0f, 1, 1}, {0, 0, 0, 1}, 0),
                  nullptr);
        return id;
    }
    // A failed ASSERT here leaves this helper only; the calling test runs on. Island 4 gets the
    // name "Isle 4".
    void AddIsland(std::int32_t index, std::int32_t owner, float x = 0.0f, float y = 0.0f) {
        client::IslandListRecord record;
        record.index = index;
        record.owner = owner;
        record.name = "Isle " + std::to_string(index);
        record.x = x;
        record.y = y;
        record.squareX = 1;
        record.squareY = 1;
        ASSERT_TRUE(world->CreateIslandFS(record));
    }
    // The result is dereferenced unchecked, so the id must belong to an object that is in the
    // world.
    client::Agent& Find(AgentId id) { return *world->FindAgent(id); }
    // One frame drawn on a fresh recording canvas with the world's picking given.
    PieRecordingCanvas DrawFrame(std::int32_t x = -1, std::int32_t y = -1, std::int32_t island = -1,
                                 AgentId object = {0, -1}) {
        PieRecordingCanvas canvas;
        // Cleared first, so a help id left from an earlier frame cannot pass for one set by this
        // draw.
        helpId = 0;
        pie->Draw(canvas, x, y, island, object, helpId);
        return canvas;
    }
    // A left click with the drawing's hit code.
    bool Click(std::int32_t hit, std::int32_t island = -1, AgentId object = {0, -1}) {
        // Writing the hit code into the drawing state stands in for a pointer position, so a test
        // can click an entry without knowing where it was drawn. It must be written before
        // HandleInput reads it.
        pie->Drawn().hitCode = hit;
        return pie->HandleInput(0, island, object);
    }
    std::vector<std::int32_t> EntryTexts() const {
        std::vector<std::int32_t> texts;
        for (const client::PieEntry& entry : pie->Entries()) {
            texts.push_back(entry.text);
        }
        return texts;
    }
    // The index of the entry with this order code (-1 none).
    std::int32_t EntryWithOrder(std::int32_t order, std::int32_t kind = 1) const {
        const auto entries = pie->Entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Order and kind must both match, and the first match wins; an entry with the same
            // order but another kind is passed over.
            if (entries[i].order == order && entries[i].kind == kind) {
                return static_cast<std::int32_t>(i);
            }
        }
        return -1;
    }
    // Records the world sent, as (type, length).
    const std::vector<worldtest::Bytes>& Sent() const { return folder.link.sent; }

    // Members are built from here down and destroyed in reverse. The texts therefore exist before
    // the world and the menu, the folder outlives the world made from it, and pie goes before the
    // host and world it is attached to.
    EnglishTexts texts;
    worldtest::WorldFolder folder{PieClasses()};
    std::unique_ptr<client::ClientTheatre> world = folder.Make();
    RecordingHost host;
    // Not owned: points into pie and is valid only as long as pie keeps its panels.
    SteeredTransfer* transfer = nullptr;
    RecordingConstruction* construction = nullptr;
    std::unique_ptr<client::PieManager> pie;
    std::int32_t helpId = 0;
};

// Reads four bytes, lowest first: 38 00 00 00 in hex gives 56. The offset must leave four bytes in
// the record, since the index is not checked. The value is built unsigned so that shifting into
// the top bit is well defined.
inline std::int32_t I32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
}

// Takes the same four bytes as the bit pattern of a float, not as a number to convert: 00 00 20 41
// in hex is 0x41200000, which is 10.0.
inline float F32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(I32(bytes, offset)));
}

}  // namespace pietest
