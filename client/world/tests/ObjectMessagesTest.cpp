/*
 * Feeds hand-built wire messages to a theatre and checks what becomes of its objects, islands,
 * markers and counters. Messages come from the peers helpers, which can also damage them on
 * purpose, and go straight into the theatre's Process calls without a network. A handler's result
 * says whether the record was accepted, which isn't the same as whether an object was kept.
 * Refusals are therefore checked twice, through the captured log codes and through state that must
 * be unchanged. The last part works the other way round and compares the requests the theatre
 * sends with bytes written out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "client/world/AAOMsg.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRequests.h"
#include "client/world/tests/WorldFixtures.h"
#include "platform/base/ByteWriter.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/LogCapture.h"

namespace {

using client::Agent;
using client::AgentId;
using client::ClientTheatre;
using peers::Bytes;
using peers::WireFault;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The theatre counts owner 7 as the player itself. Owner 12 is foreign, and owner 8 becomes an
// ally only in a test that stores a player list naming it.
constexpr std::int32_t kOwn = 7;
constexpr std::int32_t kEnemy = 12;
constexpr std::int32_t kAlly = 8;

// Builds an object record with revision 5, so the agent it creates has the id {5, slot}. Fields
// not set here keep their defaults, among them a mesh id that leaves the mesh of a known object
// alone.
peers::ObjectFields Object(std::int32_t slot, std::int16_t owner, std::uint8_t operation, std::uint8_t sx,
                           std::uint8_t sy, std::uint8_t classId = 3, std::uint32_t flags = 0) {
    peers::ObjectFields f;
    f.slot = slot;
    f.rev = 5;
    f.owner = owner;
    f.operation = operation;
    f.squareX = sx;
    f.squareY = sy;
    f.classId = classId;
    f.flags = flags;
    return f;
}

class ObjectMessages : public ::testing::Test {
protected:
    // Done here and not in a constructor, because the ASSERT macros return from the function and
    // can't be used in a constructor.
    void SetUp() override {
        theatre_ = world_.Make();
        ASSERT_TRUE(theatre_->IsReady());
    }

    // Looks in the slot whatever revision its agent has, and gives null for an empty slot.
    Agent* At(std::int32_t slot) const { return theatre_->AgentAtSlot(slot); }

    // The square requests the link carried, in order.
    std::vector<std::int32_t> SquaresAsked() const {
        std::vector<std::int32_t> squares;
        for (const Bytes& sent : world_.link.sent) {
            // Picks out the 12-byte messages whose first two bytes, low byte first, make type
            // 0x3060.
            if (sent.size() == 12 && sent[0] == 0x60 && sent[1] == 0x30) {
                // Two bytes of the square index are read, low byte first, which is plenty for the
                // grid's 12 squares.
                squares.push_back(sent[8] | (sent[9] << 8));
            }
        }
        return squares;
    }

    // Members are destroyed from the last to the first, so the theatre goes while the folder, the
    // link and the log capture still exist.
    testsupport::LogCapture log_;
    worldtest::WorldFolder world_;
    std::unique_ptr<ClientTheatre> theatre_;
};

TEST_F(ObjectMessages, ForeignObjectsOfSquaresNeverAskedForAreDroppedAndTheirCopiesRemoved) {
    // A foreign object the client already holds in a square it never asked for.
    ASSERT_NE(
        theatre_->CreateLocalAgent(3, 0, {5, 20}, kEnemy, {0, 0, 0, 1, 1}, client::kIdentityQuaternion, 0),
        nullptr);
    // Operation 3 would update the object, but the square was not asked for. The record counts as
    // handled, so the result is true, and the copy already held is removed.
    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(20, kEnemy, 3, 1, 1))));
    EXPECT_EQ(At(20), nullptr);
    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(21, kEnemy, 1, 1, 1))));
    EXPECT_EQ(At(21), nullptr);
    EXPECT_TRUE(SquaresAsked().empty());

    // The player's own objects are kept everywhere, and their square is asked for.
    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(22, kOwn, 1, 1, 1))));
    ASSERT_NE(At(22), nullptr);
    // Index 5 is row 1 times 4 plus column 1. The player's own object is what triggers the
    // request.
    EXPECT_EQ(SquaresAsked(), (std::vector<std::int32_t>{5}));
    // Now the square is held, foreign objects there are kept.
    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(23, kEnemy, 1, 1, 1))));
    EXPECT_NE(At(23), nullptr);
    // Slots 22 and 23 remain; the foreign objects 20 and 21 left nothing behind.
    EXPECT_EQ(theatre_->AgentTotal(), 2);
}

// Walks one object through its life by record operations: 1 creates it, 4 updates it and 2 deletes
// it. The agent must stay the same object between creation and deletion.
TEST_F(ObjectMessages, CreateUpdateDeleteAndUnknownOperations) {
    peers::ObjectFields made = Object(30, kOwn, 1, 2, 1, 3);
    made.offsets[0] = 12.5f;
    made.offsets[1] = -4.0f;
    made.offsets[2] = 1.0f;
    made.angle = 16384;  // a quarter turn about z
    made.meshId = 7;
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(made)));
    Agent* agent = At(30);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->Id(), (AgentId{5, 30}));
    EXPECT_FLOAT_EQ(agent->GetPosition().x, 12.5f);
    EXPECT_FLOAT_EQ(agent->GetPosition().y, -4.0f);
    const client::Quaternion q = agent->GetOrientation();
    // The record's 16384 enters the sine and cosine as 16384 * pi / 32767, about 1.571, so z comes
    // out near 1 and w near 0.
    EXPECT_NEAR(q.z, std::sin(16384.0 * M_PI / 32767.0), 1e-5);
    EXPECT_NEAR(q.w, std::cos(16384.0 * M_PI / 32767.0), 1e-5);
    EXPECT_EQ(agent->MeshId(), 7);

    // Update: placement, square and flags change; mesh -1 keeps the mesh.
    peers::ObjectFields moved = Object(30, kOwn, 4, 3, 2, 3, Agent::kFlagListed);
    moved.offsets[0] = -1.0f;
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(moved)));
    // The pointer is compared because an update must change the agent in place and not replace it.
    ASSERT_EQ(At(30), agent);
    EXPECT_FLOAT_EQ(agent->GetPosition().x, -1.0f);
    EXPECT_EQ(agent->SquareX(), 3);
    EXPECT_EQ(agent->SquareY(), 2);
    EXPECT_EQ(agent->Flags(), Agent::kFlagListed);
    EXPECT_EQ(agent->MeshId(), 7);
    // The object gained the listed flag through the update, so the counter has to follow flag
    // changes and not just creation.
    EXPECT_EQ(theatre_->OwnListed(), 1);

    // Operations 0, 3, 4 and 5 create an object the client does not know.
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(31, kOwn, 0, 0, 0))));
    EXPECT_NE(At(31), nullptr);

    // Operation 6 and above mean nothing: logged, nothing changes.
    log_.Clear();
    // A copy of the last good update with a different x, so that applying it by mistake would show
    // as 99.
    peers::ObjectFields six = moved;
    six.operation = 6;
    six.offsets[0] = 99.0f;
    EXPECT_FALSE(theatre_->ProcessAAO(peers::ObjectMessage(six)));
    EXPECT_EQ(log_.CountOf(client::kLogWorldAgentOp), 1u);
    EXPECT_FLOAT_EQ(agent->GetPosition().x, -1.0f);
    // The same operation on an empty slot must not create an object either.
    six.slot = 32;
    EXPECT_FALSE(theatre_->ProcessAAO(peers::ObjectMessage(six)));
    EXPECT_EQ(At(32), nullptr);

    // Delete, then delete again (nothing to remove is no failure).
    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(30, kOwn, 2, 3, 2))));
    EXPECT_EQ(At(30), nullptr);
    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(30, kOwn, 2, 3, 2))));
    // Slot 31 is the one left, and deleting the listed object took it out of the counter as well.
    EXPECT_EQ(theatre_->AgentTotal(), 1);
    EXPECT_EQ(theatre_->OwnListed(), 0);
}

// The counters are kept by owner and flag. Each change must take the object out under its old
// owner and flags and add it under the new ones, or the counts would drift.
TEST_F(ObjectMessages, AnOwnerChangeIsRecountedAndReportedAgain) {
    theatre_->SetArrivalReports(true);
    // Without this request the foreign object below would be dropped, since its square would not
    // be held.
    ASSERT_TRUE(theatre_->RequestGridSquare(1, 1));
    const std::uint32_t counted = Agent::kFlagCounted;
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(40, kEnemy, 1, 1, 1, 3, counted))));
    EXPECT_EQ(theatre_->ForeignCounted(), 1);
    ASSERT_EQ(theatre_->EventCount(), 1);
    EXPECT_EQ(theatre_->EventAt(0)->type, 2);
    // Kept as a starting point: what matters is by how much the repeat count grows, not its first
    // value.
    const std::int32_t repeats = theatre_->EventAt(0)->repeats;

    // The object turns from foreign to own, so one counter loses it and the other gains it.
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(40, kOwn, 3, 1, 1, 3, counted))));
    EXPECT_EQ(theatre_->ForeignCounted(), 0);
    EXPECT_EQ(theatre_->OwnCounted(), 1);
    EXPECT_EQ(At(40)->Owner(), kOwn);

    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(40, kEnemy, 3, 1, 1, 3, counted))));
    EXPECT_EQ(theatre_->OwnCounted(), 0);
    EXPECT_EQ(theatre_->ForeignCounted(), 1);
    ASSERT_EQ(theatre_->EventCount(), 1);
    // The event count is still one. The later arrival is folded into the existing event, whose
    // repeat count goes up.
    EXPECT_EQ(theatre_->EventAt(0)->repeats, repeats + 1) << "the new owner's arrival is reported again";
    EXPECT_EQ(theatre_->EventAt(0)->player, kEnemy);

    // Flags alone change the counts too, so that removal leaves them at zero.
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(40, kEnemy, 3, 1, 1, 3, 0))));
    EXPECT_EQ(theatre_->ForeignCounted(), 0);
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(40, kEnemy, 2, 1, 1))));
    EXPECT_EQ(theatre_->ForeignCounted(), 0);
    EXPECT_EQ(theatre_->AgentTotal(), 0);
    // Neither the change of flags nor the removal counts as an arrival.
    EXPECT_EQ(theatre_->EventAt(0)->repeats, repeats + 1);
}

// Extended records carry double offsets, a quaternion and a scale. The simulated body must receive
// the doubles as they are and not by way of the agent's float position.
TEST_F(ObjectMessages, ExtendedObjectsArePlacedAtFullPrecisionAndScaled) {
    peers::ExtendedObjectFields f;
    f.rev = 2;
    f.slot = 50;
    f.owner = kOwn;
    f.classId = 2;
    f.flags = Agent::kFlagMobile | Agent::kFlagPhysics;
    f.squareX = 2;
    f.squareY = 2;
    f.offsets[0] = 100.125;
    // A float near 20 can't hold this last digit and would round to -20, so the value shows
    // whether the body was given the double.
    f.offsets[1] = -20.0000001;
    f.offsets[2] = 3.5;
    f.orientation[2] = 0.70710678f;
    f.orientation[3] = 0.70710678f;
    f.scale = 2.5f;
    ASSERT_TRUE(theatre_->ProcessExtendedAAO(peers::ExtendedObjectMessage(f)));
    Agent* crate = At(50);
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->Body(), nullptr);
    EXPECT_DOUBLE_EQ(crate->Body()->position.y, -20.0000001);
    EXPECT_FLOAT_EQ(crate->GetPosition().x, 100.125f);
    EXPECT_NEAR(crate->GetOrientation().z, 0.70710678f, 1e-6);
    EXPECT_FLOAT_EQ(crate->Scale(), 2.5f);
    // Square (2, 2) has the index 2 * 4 + 2 = 10.
    EXPECT_EQ(SquaresAsked(), (std::vector<std::int32_t>{10}));

    // A known object moves square first; a negative scale keeps the scale.
    f.operation = 5;
    // The new x belongs to the new square, so the square and the offset have to change together.
    f.squareX = 1;
    f.offsets[0] = -7.0;
    // Any value below zero would do to keep the scale; 2.5 from the creation must still be there.
    f.scale = -1.0f;
    ASSERT_TRUE(theatre_->ProcessExtendedAAO(peers::ExtendedObjectMessage(f)));
    EXPECT_EQ(At(50), crate);
    EXPECT_EQ(crate->SquareX(), 1);
    EXPECT_DOUBLE_EQ(crate->Body()->position.x, -7.0);
    EXPECT_FLOAT_EQ(crate->Scale(), 2.5f);

    f.operation = 2;
    EXPECT_TRUE(theatre_->ProcessExtendedAAO(peers::ExtendedObjectMessage(f)));
    EXPECT_EQ(At(50), nullptr);
}

// Each field of an object record at its own offset, with values that tell
// the fields apart and show their signs.
TEST(ObjectRecordFields, EveryFieldIsReadAtItsOffset) {
    peers::ObjectFields f;
    // The four bytes all differ and the top bit is set, so swapped bytes or a lost high bit would
    // show.
    f.flags = 0x89ABCDEFu;
    // Revision, owner and mesh id are negative to show that they are read as signed, while class
    // id 200 and motion bits 0xBEEF must not turn negative.
    f.rev = -3;
    f.slot = 0x01020304;
    f.owner = -2;
    f.operation = 4;
    f.classId = 200;
    f.squareX = 7;
    f.squareY = 9;
    f.offsets[0] = 1.5f;
    f.offsets[1] = -2.25f;
    f.offsets[2] = 1e6f;
    f.axis[0] = -32767;
    f.axis[1] = 16384;
    f.axis[2] = 1;
    f.angle = -100;
    f.motionBits = 0xBEEF;
    f.meshId = -300;
    const Bytes exact = peers::ObjectMessage(f);
    // The writer and the reader must agree on the record's length, since the cut by one byte
    // further down relies on it.
    ASSERT_EQ(exact.size(), client::AAOMsg::kLength);
    Bytes longer = exact;
    longer.push_back(0x55);  // bytes past the record are not read
    for (const Bytes& message : {exact, longer}) {
        const std::optional<client::AAOMsg> aao = client::AAOMsg::Read(message);
        ASSERT_TRUE(aao.has_value()) << message.size();
        EXPECT_EQ(aao->flags, 0x89ABCDEFu);
        EXPECT_EQ(aao->id, (AgentId{-3, 0x01020304}));
        EXPECT_EQ(aao->owner, -2);
        EXPECT_EQ(aao->operation, 4);
        EXPECT_EQ(aao->classId, 200);
        EXPECT_EQ(aao->position.squareX, 7);
        EXPECT_EQ(aao->position.squareY, 9);
        EXPECT_EQ(aao->position.x, 1.5f);
        EXPECT_EQ(aao->position.y, -2.25f);
        EXPECT_EQ(aao->position.z, 1e6f);
        // The raw value is multiplied by the same constant as in the reader, so the comparison can
        // be exact.
        EXPECT_EQ(aao->axis.x, -32767.0f * client::AAOMsg::kAxisScale);
        EXPECT_EQ(aao->axis.y, 16384.0f * client::AAOMsg::kAxisScale);
        EXPECT_EQ(aao->axis.z, client::AAOMsg::kAxisScale);
        EXPECT_EQ(aao->angle, -100.0f * client::AAOMsg::kAngleScale);
        EXPECT_EQ(aao->motionBits, 0xBEEFu);
        EXPECT_EQ(aao->meshId, -300);
    }
    Bytes otherType = exact;
    otherType[0] = 0x51;  // 0x3051
    EXPECT_FALSE(client::AAOMsg::Read(otherType).has_value());
    // One byte less than a full record is refused, and so is an empty message.
    EXPECT_FALSE(client::AAOMsg::Read(std::span(exact).first(client::AAOMsg::kLength - 1)).has_value());
    EXPECT_FALSE(client::AAOMsg::Read({}).has_value());
}

// Each case spoils one thing in an update that would otherwise move the object from x 4 to x 9, so
// a refusal that applied part of the record would show.
TEST_F(ObjectMessages, BadObjectRecordsAreDroppedAndChangeNothing) {
    peers::ObjectFields kept = Object(60, kOwn, 1, 1, 1);
    kept.offsets[0] = 4.0f;
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(kept)));
    peers::ExtendedObjectFields extended;
    extended.slot = 60;
    extended.rev = 5;
    extended.owner = kOwn;
    extended.operation = 3;
    extended.squareX = 1;
    extended.squareY = 1;
    extended.offsets[0] = 9.0;

    // Starts from the valid object, turns the record into an update and then lets the case change
    // one field or damage the message.
    const auto aao = [&](auto change, WireFault fault = WireFault::None) {
        peers::ObjectFields f = kept;
        f.operation = 3;
        f.offsets[0] = 9.0f;
        change(f);
        return peers::ObjectMessage(f, fault);
    };
    const auto eaao = [&](auto change, WireFault fault = WireFault::None) {
        peers::ExtendedObjectFields f = extended;
        change(f);
        return peers::ExtendedObjectMessage(f, fault);
    };
    // Leaves the fields alone, for the cases where the damage lies in the message and not in a
    // value.
    const auto none = [](auto&) {};
    const struct {
        // The grid is four squares wide, so x 4 is the first outside. The offset 1e300 is finite
        // as a double but far beyond the largest float, about 3.4e38, and must be refused as well.
        const char* name;
        Bytes message;
        bool extended;
    } cases[] = {
        {"short", aao(none, WireFault::Short), false},
        {"offset not a number", aao([](peers::ObjectFields& f) { f.offsets[1] = kNaN; }), false},
        {"offset infinite", aao([](peers::ObjectFields& f) { f.offsets[2] = -kInf; }), false},
        {"square outside the grid", aao([](peers::ObjectFields& f) { f.squareX = 4; }), false},
        {"extended short", eaao(none, WireFault::Short), true},
        {"extended offset infinite",
         eaao([](peers::ExtendedObjectFields& f) { f.offsets[0] = std::numeric_limits<double>::infinity(); }),
         true},
        {"extended offset beyond a float", eaao([](peers::ExtendedObjectFields& f) { f.offsets[1] = 1e300; }),
         true},
        {"extended quaternion not a number",
         eaao([](peers::ExtendedObjectFields& f) { f.orientation[3] = kNaN; }), true},
        {"extended scale not a number", eaao([](peers::ExtendedObjectFields& f) { f.scale = kNaN; }), true},
        {"extended square outside the grid", eaao([](peers::ExtendedObjectFields& f) { f.squareY = -1; }),
         true},
    };
    for (const auto& c : cases) {
        log_.Clear();
        const bool applied =
            c.extended ? theatre_->ProcessExtendedAAO(c.message) : theatre_->ProcessAAO(c.message);
        EXPECT_FALSE(applied) << c.name;
        // One log entry per bad record: a check that reports the same record twice would fail
        // here.
        EXPECT_EQ(log_.CountOf(client::kLogWorldAgentOp), 1u) << c.name;
        ASSERT_NE(At(60), nullptr) << c.name;
        EXPECT_FLOAT_EQ(At(60)->GetPosition().x, 4.0f) << c.name;
        EXPECT_EQ(At(60)->SquareX(), 1) << c.name;
        EXPECT_EQ(theatre_->AgentTotal(), 1) << c.name;
    }
}

// Value updates: each case starts from a fresh object with links enabled.
TEST_F(ObjectMessages, ValueBlocks) {
    using peers::ValueHeader;
    // What a case expects of the object. An empty resource list means that the resources must not
    // be known at all, not that they go unchecked.
    struct Expect {
        std::vector<std::pair<int, float>> resources{};
        float condition = -1.0f;  // -1: not known
        std::vector<AgentId> links{};
        std::int32_t linkCount = -1;  // -1: not checked
        std::uint32_t valuesLogs = 0;
        std::vector<float> svar{};
    };
    // A value record is a run of blocks, each a header word with kind, mask and count, followed by
    // its values. Kind 0 holds resources, 1 the condition, 2 resources picked by mask bits, 3
    // SVARs and 4 links. Mask 0x05 has bits 0 and 2 set, so 10 and 30 go to resources 0 and 2 and
    // resource 1 stays 0.
    const struct {
        const char* name;
        // Headers are floats like the values, so a header can be negative, too large or not a
        // number. Reading stops there, and what earlier blocks set stays.
        std::vector<float> words;
        WireFault fault;
        // With mask 0x05 and count 7, two words are read and not seven, so the next header is
        // found where it really lies, and the mismatch is logged once.
        Expect expect;
    } cases[] = {
        {"resources",
         {ValueHeader(0, 0, 3), 1.0f, 2.0f, 3.0f},
         WireFault::None,
         {.resources = {{0, 1.0f}, {2, 3.0f}}}},
        {"condition", {ValueHeader(1, 0, 1), 0.75f}, WireFault::None, {.condition = 0.75f}},
        {"resource delta with mask 0x05",
         {ValueHeader(2, 0x05, 2), 10.0f, 30.0f},
         WireFault::None,
         {.resources = {{0, 10.0f}, {1, 0.0f}, {2, 30.0f}}}},
        {"resource delta with count 7 reads only the set bits",
         {ValueHeader(2, 0x05, 7), 10.0f, 30.0f, ValueHeader(1, 0, 1), 0.5f, ValueHeader(3, 0, 2), 1.0f,
          2.0f},
         WireFault::None,
         {.resources = {{0, 10.0f}, {2, 30.0f}}, .condition = 0.5f, .valuesLogs = 1, .svar = {1.0f, 2.0f}}},
        {"six link values are three links",
         {ValueHeader(4, 0, 6), 11.0f, 3.0f, 12.0f, 4.0f, 13.0f, 5.0f},
         WireFault::None,
         {.links = {{3, 11}, {4, 12}, {5, 13}}, .linkCount = 3}},
        {"an odd link count uses whole pairs",
         {ValueHeader(4, 0, 5), 11.0f, 3.0f, 12.0f, 4.0f, 99.0f, ValueHeader(1, 0, 1), 0.25f},
         WireFault::None,
         {.condition = 0.25f, .links = {{3, 11}, {4, 12}}, .linkCount = 2, .valuesLogs = 1}},
        {"a first header of count 0 applies nothing",
         {ValueHeader(0, 0, 0), 5.0f},
         WireFault::None,
         {.linkCount = 0, .valuesLogs = 1}},
        {"a count above the words applies nothing",
         {ValueHeader(0, 0, 9), 5.0f},
         WireFault::None,
         {.linkCount = 0, .valuesLogs = 1}},
        {"a block past the end stops there, earlier blocks stay",
         {ValueHeader(1, 0, 1), 0.5f, ValueHeader(0, 0, 3), 1.0f, 2.0f},
         WireFault::None,
         {.condition = 0.5f, .valuesLogs = 1}},
        {"a header that is not a number stops",
         {ValueHeader(1, 0, 1), 0.5f, kNaN, 1.0f},
         WireFault::None,
         {.condition = 0.5f, .valuesLogs = 1}},
        {"a negative header stops", {-65537.0f, 1.0f}, WireFault::None, {.valuesLogs = 1}},
        {"a header just above -1 truncates to kind 0 of count 0 and stops",
         {-0.5f, 1.0f},
         WireFault::None,
         {.valuesLogs = 1}},
        {"a header of 2^31 stops", {2147483648.0f, 1.0f}, WireFault::None, {.valuesLogs = 1}},
        {"a header of -1 stops", {-1.0f, 1.0f}, WireFault::None, {.valuesLogs = 1}},
        {"a link that is not a whole number stops before any link changes",
         {ValueHeader(4, 0, 4), 11.0f, 3.0f, kInf, 4.0f},
         WireFault::None,
         {.linkCount = 0, .valuesLogs = 1}},
        {"a link beyond 32 bits stops",
         {ValueHeader(4, 0, 2), 3e9f, 1.0f},
         WireFault::None,
         {.linkCount = 0, .valuesLogs = 1}},
        {"an unknown kind is skipped",
         {ValueHeader(9, 0, 2), 0.0f, 0.0f, ValueHeader(1, 0, 1), 0.75f},
         WireFault::None,
         {.condition = 0.75f, .valuesLogs = 1}},
        {"no words", {}, WireFault::None, {}},
    };
    for (const auto& c : cases) {
        // A second theatre beside the fixture's own, so that each case starts with no known
        // values.
        auto theatre = world_.Make();
        Agent* agent = theatre->CreateLocalAgent(3, Agent::kFlagLinks, {2, 70}, kOwn, {0, 0, 0, 0, 0},
                                                 client::kIdentityQuaternion, 0);
        ASSERT_NE(agent, nullptr);
        // Cleared after the set-up, so that the counts below belong to the record alone.
        log_.Clear();
        // A known object and a whole message make the result true even if a block inside is bad;
        // the block's fault shows in the log.
        EXPECT_TRUE(theatre->ProcessRTOO(peers::ObjectValuesMessage(2, 70, c.words, c.fault))) << c.name;
        for (const auto& [index, amount] : c.expect.resources) {
            float value = -1.0f;
            float capacity = 0.0f;
            agent->GetResource(index, value, capacity);
            EXPECT_FLOAT_EQ(value, amount) << c.name << " resource " << index;
        }
        // Blocks refused for their count or header must not mark the resources as known.
        if (c.expect.resources.empty()) {
            EXPECT_EQ(agent->KnownValues() & Agent::kKnownResources, 0u) << c.name;
        }
        float condition = -1.0f;
        float maximum = 0.0f;
        if (!agent->GetCondition(condition, maximum)) {
            // Puts back the value that stands for unknown, whatever the failed call may have
            // written.
            condition = -1.0f;
        }
        EXPECT_FLOAT_EQ(condition, c.expect.condition) << c.name;
        // The cases about links give a count, and zero there means that a bad block changed no
        // link.
        if (c.expect.linkCount >= 0) {
            EXPECT_EQ(agent->LinkCount(), c.expect.linkCount) << c.name;
        }
        for (std::size_t i = 0; i < c.expect.svar.size(); ++i) {
            float value = 0.0f;
            EXPECT_TRUE(agent->GetSVAR(static_cast<std::int32_t>(i), value)) << c.name;
            EXPECT_FLOAT_EQ(value, c.expect.svar[i]) << c.name;
        }
        EXPECT_EQ(log_.CountOf(client::kLogWorldValues), c.expect.valuesLogs) << c.name;
        for (std::size_t i = 0; i < c.expect.links.size(); ++i) {
            EXPECT_EQ(agent->Link(static_cast<std::int32_t>(i)), c.expect.links[i])
                << c.name << " link " << i;
        }
    }
}

TEST_F(ObjectMessages, LinksNameTheSlotAndTakeTheRevisionFromTheSecondValue) {
    Agent* agent = theatre_->CreateLocalAgent(3, Agent::kFlagLinks, {2, 71}, kOwn, {0, 0, 0, 0, 0},
                                              client::kIdentityQuaternion, 0);
    ASSERT_NE(agent, nullptr);
    // Eight values make four links, each pair giving the slot first and then the revision: 1, 10
    // is the id {10, 1}.
    const std::vector<float> four = {peers::ValueHeader(4, 0, 8), 1, 10, 2, 20, 3, 30, 4, 40};
    ASSERT_TRUE(theatre_->ProcessRTOO(peers::ObjectValuesMessage(2, 71, four)));
    EXPECT_EQ(agent->LinkCount(), 4);
    // Six values make three links. They replace the old list and are not added to it, so the
    // fourth link must vanish.
    const std::vector<float> three = {peers::ValueHeader(4, 0, 6), 11, 3, 12, 4, 13, 5};
    ASSERT_TRUE(theatre_->ProcessRTOO(peers::ObjectValuesMessage(2, 71, three)));
    EXPECT_EQ(agent->LinkCount(), 3) << "the links after the last pair are gone";
    EXPECT_NE(agent->KnownValues() & Agent::kKnownLinks, 0u);
}

// Blocks longer than the object holds: the first values land, the rest are
// passed over (SVARs past the fourth each logged) and the next block is read.
TEST_F(ObjectMessages, ValueBlocksBeyondWhatTheObjectHoldsKeepTheirFirstValues) {
    using peers::ValueHeader;
    // An object holds six resources and four SVARs. Surplus resources, and links for an object
    // without the link flag, are passed over without an SVAR entry, while each surplus SVAR is
    // logged.
    const struct {
        const char* name;
        std::uint32_t flags;
        std::vector<float> words;
        std::vector<float> resources;
        std::vector<float> svar;
        std::int32_t linkCount;
        // Compared as a whole, so a kind marked as known by mistake fails the case as well as a
        // missing one.
        std::uint32_t known;
        std::uint32_t svarLogs;
    } cases[] = {
        {"eight resources, then the condition",
         Agent::kFlagLinks,
         {ValueHeader(0, 0, 8), 1, 2, 3, 4, 5, 6, 7, 8, ValueHeader(1, 0, 1), 0.5f},
         {1, 2, 3, 4, 5, 6},
         {},
         0,
         Agent::kKnownResources | Agent::kKnownCondition,
         0},
        {"six SVARs, then two links",
         Agent::kFlagLinks,
         {ValueHeader(3, 0, 6), 1, 2, 3, 4, 5, 6, ValueHeader(4, 0, 4), 11, 3, 12, 4},
         {},
         {1, 2, 3, 4},
         2,
         Agent::kKnownSvar | Agent::kKnownLinks,
         2},
        {"links for an object without links, then the condition",
         0,
         {ValueHeader(4, 0, 4), 11, 3, 12, 4, ValueHeader(1, 0, 1), 0.5f},
         {},
         {},
         0,
         Agent::kKnownCondition,
         0},
        {"every kind in one record",
         Agent::kFlagLinks,
         {ValueHeader(0, 0, 2), 9, 8, ValueHeader(1, 0, 1), 0.5f, ValueHeader(3, 0, 1), 7,
          ValueHeader(4, 0, 2), 11, 3},
         {9, 8},
         {7},
         1,
         Agent::kKnownResources | Agent::kKnownCondition | Agent::kKnownSvar | Agent::kKnownLinks,
         0},
    };
    for (const auto& c : cases) {
        auto theatre = world_.Make();
        Agent* agent = theatre->CreateLocalAgent(3, c.flags, {2, 73}, kOwn, {0, 0, 0, 0, 0},
                                                 client::kIdentityQuaternion, 0);
        ASSERT_NE(agent, nullptr);
        log_.Clear();
        EXPECT_TRUE(theatre->ProcessRTOO(peers::ObjectValuesMessage(2, 73, c.words))) << c.name;
        EXPECT_EQ(agent->KnownValues(), c.known) << c.name;
        for (std::size_t i = 0; i < c.resources.size(); ++i) {
            float amount = -1.0f;
            float capacity = 0.0f;
            agent->GetResource(static_cast<std::int32_t>(i), amount, capacity);
            EXPECT_EQ(amount, c.resources[i]) << c.name << " resource " << i;
        }
        for (std::size_t i = 0; i < c.svar.size(); ++i) {
            float value = 0.0f;
            EXPECT_TRUE(agent->GetSVAR(static_cast<std::int32_t>(i), value)) << c.name;
            EXPECT_EQ(value, c.svar[i]) << c.name << " SVAR " << i;
        }
        // An object without the link flag keeps a count of zero although the record brought two
        // links.
        EXPECT_EQ(agent->LinkCount(), c.linkCount) << c.name;
        if ((c.known & Agent::kKnownCondition) != 0) {
            float condition = 0.0f;
            float maximum = 0.0f;
            EXPECT_TRUE(agent->GetCondition(condition, maximum)) << c.name;
            EXPECT_EQ(condition, 0.5f) << c.name;
        }
        EXPECT_EQ(log_.CountOf(client::kLogAgentVariable), c.svarLogs) << c.name;
        // These blocks are well formed, merely longer than the object needs, so the code for
        // malformed values must not appear.
        EXPECT_EQ(log_.CountOf(client::kLogWorldValues), 0u) << c.name;
    }
}

// An update places a plain, a steered and a simulated object alike: the
// position and the record's own orientation land, the motion or the body
// follows, and the world matrix is rebuilt; a refused record changes nothing.
TEST_F(ObjectMessages, AnUpdatePlacesEveryKindOfObjectAndARefusedOneNothing) {
    // No flags give a plain object, the mobile flag a steered one, and the physics flag beside it
    // a simulated one.
    const std::uint32_t kinds[] = {0, Agent::kFlagMobile, Agent::kFlagMobile | Agent::kFlagPhysics};
    for (const std::uint32_t flags : kinds) {
        auto theatre = world_.Make();
        Agent* agent = theatre->CreateLocalAgent(3, flags, {5, 74}, kOwn, {1, 2, 3, 1, 1},
                                                 client::kIdentityQuaternion, 0);
        ASSERT_NE(agent, nullptr);
        // A controller or a body exists exactly when there are flags, which makes sure the loop
        // really covers different kinds.
        ASSERT_EQ(agent->Motion() != nullptr || agent->Body() != nullptr, flags != 0);
        // Asking for the matrix builds it and marks it valid. Without this the later check that an
        // update invalidates it would prove nothing.
        agent->GetWorldMatrix();
        ASSERT_TRUE(agent->WorldMatrixValid());

        // The axis and angle are good and differ from the held orientation. Only x is bad, so an
        // update that set the orientation before checking the offsets would be caught.
        peers::ObjectFields refused = Object(74, kOwn, 3, 1, 1, 3, flags);
        refused.offsets[0] = kNaN;
        refused.axis[0] = 1000;
        refused.angle = 9000;
        EXPECT_FALSE(theatre->ProcessAAO(peers::ObjectMessage(refused)));
        EXPECT_EQ(agent->GetPosition().x, 1.0f) << flags;
        EXPECT_EQ(agent->GetOrientation().w, 1.0f) << flags;
        // A refused record must leave even the built matrix alone.
        EXPECT_TRUE(agent->WorldMatrixValid()) << flags;

        // Keeps the axis and angle of the refused record, so the same rotation that had no effect
        // before must now be applied.
        peers::ObjectFields moved = refused;
        moved.offsets[0] = 40.0f;
        moved.offsets[1] = -6.0f;
        moved.offsets[2] = 0.5f;
        const Bytes message = peers::ObjectMessage(moved);
        // The expected rotation is read from the same message, which allows exact comparison with
        // the one the agent holds.
        const client::Quaternion q = client::AAOMsg::Read(message)->Orientation();
        // If the rotation were the identity, the checks below would pass without the update having
        // set anything.
        ASSERT_NE(q.w, 1.0f);
        ASSERT_TRUE(theatre->ProcessAAO(message));
        EXPECT_EQ(agent->GetPosition(), client::Vector3(40.0f, -6.0f, 0.5f)) << flags;
        const client::Quaternion held = agent->GetOrientation();
        EXPECT_EQ(held.x, q.x) << flags;
        EXPECT_EQ(held.y, q.y) << flags;
        EXPECT_EQ(held.z, q.z) << flags;
        EXPECT_EQ(held.w, q.w) << flags;
        // The update marks the matrix as out of date; it is built again when next asked for.
        EXPECT_FALSE(agent->WorldMatrixValid()) << flags;
        if (client::DynamicsBody* body = agent->Body()) {
            EXPECT_EQ(body->position.x, 40.0) << flags;
            EXPECT_EQ(body->position.y, -6.0) << flags;
        }
    }
}

TEST_F(ObjectMessages, ValueRecordsForUnknownObjectsOrWithTooFewWordsAreRefused) {
    Agent* agent =
        theatre_->CreateLocalAgent(3, 0, {2, 72}, kOwn, {0, 0, 0, 0, 0}, client::kIdentityQuaternion, 0);
    ASSERT_NE(agent, nullptr);
    const std::vector<float> words = {peers::ValueHeader(1, 0, 1), 0.5f};
    // Slot 72 is taken, but by revision 2. A record for revision 3 belongs to another object and
    // is logged under its own code.
    EXPECT_FALSE(theatre_->ProcessRTOO(peers::ObjectValuesMessage(3, 72, words)));
    EXPECT_EQ(log_.CountOf(client::kLogWorldValuesObject), 1u);
    // The same words would set the condition, so the zero in the last check shows that damaged
    // messages are refused before any value is applied.
    EXPECT_FALSE(theatre_->ProcessRTOO(peers::ObjectValuesMessage(2, 72, words, WireFault::OverCount)));
    EXPECT_FALSE(theatre_->ProcessRTOO(peers::ObjectValuesMessage(2, 72, words, WireFault::Short)));
    EXPECT_EQ(log_.CountOf(client::kLogWorldValues), 2u);
    EXPECT_EQ(agent->KnownValues(), 0u);
}

// Builds a player list with a single entry for the given player. The 20 in the second field is the
// length of the record: 2 + 2 + 4 bytes and three times 4.
std::vector<std::uint8_t> AllyList(std::int32_t player) {
    platform::ByteWriter out;
    out.u16(0x30A2);
    out.u16(20);
    out.u32(0);
    out.i32(6);
    out.i32(1);
    out.i32(player);
    return out.take();
}

// The index also sets the name and the x offset, so index 3 gives "Isle 3" at x 30 and islands
// can't be mixed up unnoticed.
peers::IslandFields IslandIn(std::int32_t index, std::int32_t owner, std::int32_t sx = 1,
                             std::int32_t sy = 2) {
    peers::IslandFields i;
    i.index = index;
    i.owner = owner;
    i.name = "Isle " + std::to_string(index);
    i.squareX = sx;
    i.squareY = sy;
    i.offsets[0] = 10.0f * static_cast<float>(index);
    return i;
}

// One marker stands for all islands of a square. An enemy outranks an ally, an ally outranks the
// player's own claim, and that outranks unclaimed land.
TEST_F(ObjectMessages, IslandListsSetTheSquaresAutomaticMarkerByTheStrongestClaim) {
    const struct {
        const char* name;
        std::vector<std::int32_t> owners;
        // The attitude values are 1 unclaimed, 2 enemy, 3 ally and 4 own. They don't follow the
        // order of strength, so the largest or smallest number can't be used to pick the winner.
        std::int32_t attitude;
    } cases[] = {
        {"all unclaimed", {-1, -1}, 1},
        {"one owned", {-1, kOwn}, 4},
        {"an ally beats owned", {kOwn, kAlly}, 3},
        {"an enemy wins whatever the others are", {kAlly, kOwn, kEnemy, -1}, 2},
        {"an enemy alone", {kEnemy}, 2},
    };
    for (const auto& c : cases) {
        auto theatre = world_.Make();
        // Owner 8 counts as an ally only after this list, so it has to come before the islands.
        ASSERT_TRUE(theatre->StorePlayerList(AllyList(kAlly))) << c.name;
        ASSERT_TRUE(theatre->RequestGridSquare(1, 2)) << c.name;  // puts the automatic marker there
        client::ClientDatabase* database = theatre->Database();
        ASSERT_NE(database, nullptr);
        // Remembered before the list arrives, to show that the existing marker is changed and not
        // replaced by another.
        const std::optional<std::int32_t> marker = database->FindAutoMarker(1, 2);
        ASSERT_TRUE(marker) << c.name;
        std::vector<peers::IslandFields> islands;
        for (std::size_t i = 0; i < c.owners.size(); ++i) {
            islands.push_back(IslandIn(static_cast<std::int32_t>(i), c.owners[i]));
        }
        ASSERT_TRUE(theatre->ProcessAIL(peers::IslandListMessage(islands))) << c.name;
        ASSERT_NE(theatre->GetIsland(0), nullptr);
        EXPECT_EQ(theatre->GetIsland(0)->Owner(), c.owners[0]) << c.name;
        EXPECT_STREQ(theatre->GetIsland(0)->Name(), "Isle 0") << c.name;
        const client::MapMarker* changed = database->GetMarker(*marker);
        ASSERT_NE(changed, nullptr) << c.name;
        EXPECT_EQ(changed->type, database->GetAttitudeMarkerType(c.attitude)) << c.name;
        EXPECT_EQ(changed->flags, client::ClientDatabase::kAutoMarkerFlags) << c.name;
    }
}

// The second list changes the island's owner to an enemy, yet the marker keeps the type it got
// from the first list.
TEST_F(ObjectMessages, OnlyTheFirstListOfASquareTouchesItsMarker) {
    ASSERT_TRUE(theatre_->RequestGridSquare(1, 2));
    client::ClientDatabase* database = theatre_->Database();
    const std::int32_t marker = *database->FindAutoMarker(1, 2);
    ASSERT_TRUE(theatre_->ProcessAIL(peers::IslandListMessage({IslandIn(0, -1)})));
    ASSERT_TRUE(theatre_->ProcessAIL(peers::IslandListMessage({IslandIn(0, kEnemy)})));
    EXPECT_EQ(database->GetMarker(marker)->type, database->GetAttitudeMarkerType(1));
    EXPECT_EQ(theatre_->GetIsland(0)->Owner(), kEnemy);
    // A record with a known index updates that island instead of adding one.
    EXPECT_EQ(theatre_->IslandTotal(), 1);
}

// Island 3 is stored first and must survive each refusal. The cases share one theatre, so an
// island kept by one case would count in the next.
TEST_F(ObjectMessages, BadIslandListsAreRefusedWhole) {
    ASSERT_TRUE(theatre_->ProcessAIL(peers::IslandListMessage({IslandIn(3, -1)})));
    peers::IslandFields bad = IslandIn(5, kEnemy);
    bad.offsets[1] = kNaN;
    peers::IslandFields outside = IslandIn(6, kEnemy, 9, 9);
    const struct {
        const char* name;
        Bytes message;
        // Counts island 3 too. The last case expects 2 because island 4, which comes before the
        // one outside the grid, is kept; the other faults let nothing of their list through.
        std::int32_t islands;
    } cases[] = {
        {"over-count", peers::IslandListMessage({IslandIn(4, -1), IslandIn(5, -1)}, WireFault::OverCount), 1},
        {"short", peers::IslandListMessage({IslandIn(4, -1)}, WireFault::Short), 1},
        {"a position that is not a number", peers::IslandListMessage({IslandIn(4, -1), bad}), 1},
        {"an island outside the grid", peers::IslandListMessage({IslandIn(4, -1), outside}), 2},
    };
    for (const auto& c : cases) {
        log_.Clear();
        EXPECT_FALSE(theatre_->ProcessAIL(c.message)) << c.name;
        EXPECT_GE(log_.CountOf(client::kLogWorldIslandList), 1u) << c.name;
        EXPECT_EQ(theatre_->IslandTotal(), c.islands) << c.name;
        EXPECT_NE(theatre_->GetIsland(3), nullptr) << c.name;
    }
    Bytes negative = peers::IslandListMessage({});
    // Writes -1 into the four bytes after the first eight. The same message without the change is
    // accepted as an empty list.
    negative[8] = negative[9] = negative[10] = negative[11] = 0xFF;
    EXPECT_FALSE(theatre_->ProcessAIL(negative));
    EXPECT_TRUE(theatre_->ProcessAIL(peers::IslandListMessage({})));
}

// A removal message empties a square of own and foreign objects alike and gives up the hold on it,
// so it behaves again like a square that was not asked for.
TEST_F(ObjectMessages, AnEmptiedSquareKeepsForeignObjectsOutUntilAskedForAgain) {
    ASSERT_TRUE(theatre_->RequestGridSquare(1, 1));
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(80, kEnemy, 1, 1, 1))));
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(81, kOwn, 1, 1, 1))));
    ASSERT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(82, kOwn, 1, 0, 0))));
    EXPECT_EQ(theatre_->AgentTotal(), 3);

    log_.Clear();
    // Index 5 is square (1, 1). The object in square (0, 0) must not be touched.
    EXPECT_TRUE(theatre_->ProcessTKOMessage(peers::SquareRemovalMessage(5)));
    EXPECT_EQ(At(80), nullptr);
    EXPECT_EQ(At(81), nullptr);
    EXPECT_NE(At(82), nullptr);
    EXPECT_EQ(theatre_->SquareFlag(1, 1), 0);

    EXPECT_TRUE(theatre_->ProcessAAO(peers::ObjectMessage(Object(83, kEnemy, 1, 1, 1))));
    EXPECT_EQ(At(83), nullptr) << "a foreign object of the emptied square is not kept";
    // Earlier requests are in the list too, so the growth by one is checked and not the total.
    const std::size_t before = SquaresAsked().size();
    EXPECT_TRUE(theatre_->RequestGridSquare(1, 1));
    EXPECT_EQ(SquaresAsked().size(), before + 1) << "the square is asked for again";

    // Valid indexes end at 11, so 12 and -1 lie just outside on either side.
    EXPECT_FALSE(theatre_->ProcessTKO(12));
    EXPECT_FALSE(theatre_->ProcessTKO(-1));
    // The length field says 15 and 15 bytes are there, but the last four-byte word is a byte
    // short.
    EXPECT_FALSE(theatre_->ProcessTKOMessage(Bytes{0x66, 0x30, 15, 0, 0, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(log_.CountOf(client::kLogWorldAgentRecord), 1u);
}

// Goal, move and steer messages are accepted for an object with or without a motion controller,
// but act only where there is one. Malformed ones are refused and must leave the movement as it
// was.
TEST_F(ObjectMessages, MotionOrdersReachOnlySteeredObjects) {
    Agent* runner = theatre_->CreateLocalAgent(1, Agent::kFlagMobile, {1, 90}, kOwn, {0, 0, 0, 0, 0},
                                               client::kIdentityQuaternion, 0);
    Agent* hall =
        theatre_->CreateLocalAgent(3, 0, {1, 91}, kOwn, {0, 0, 0, 0, 0}, client::kIdentityQuaternion, 0);
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(hall, nullptr);
    client::MotionController* motion = runner->Motion();
    ASSERT_NE(motion, nullptr);

    peers::MoveGoalFields goal;
    goal.slot = 90;
    goal.goal[0] = 300.0f;
    goal.squareX = 2;
    goal.squareY = 1;
    goal.radius = 15.0f;
    goal.value = 4;
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::MoveGoalMessage(goal)));
    EXPECT_EQ(motion->goalMode, 1);
    EXPECT_FLOAT_EQ(motion->goalPosition.x, 300.0f);
    EXPECT_EQ(motion->goalPosition.squareX, 2);
    EXPECT_FLOAT_EQ(motion->arrivalRadius, 15.0f);
    EXPECT_EQ(motion->goalValue, 4);

    // 0x11 joins the start bit 0x01 with the bit that keeps the goal.
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::MoveRequestMessage(1, 90, 0x11)));
    EXPECT_TRUE(motion->IsMoving());
    EXPECT_EQ(motion->goalMode, 1) << "bit 0x10 keeps the goal";

    // Twice the unit length on purpose: the controller stores the direction, scaled to length 1.
    const float east[3] = {2.0f, 0.0f, 0.0f};
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::SteerMessage(1, 90, east, 1)));
    // A direct steering order takes the place of the goal.
    EXPECT_EQ(motion->goalMode, 0);
    EXPECT_FLOAT_EQ(motion->targetDirection.x, 1.0f);

    // The building has no controller: every motion order passes it by.
    goal.slot = 91;
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::MoveGoalMessage(goal)));
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::MoveRequestMessage(1, 91, 1)));

    // Refused records change nothing.
    const float bad[3] = {kNaN, 0.0f, 0.0f};
    peers::MoveGoalFields infinite = goal;
    // Aimed at the runner again, so the refusal must come from the infinite coordinate and not
    // from a missing controller.
    infinite.slot = 90;
    infinite.goal[1] = kInf;
    const Bytes refused[] = {
        peers::SteerMessage(1, 90, bad, 0),
        peers::MoveGoalMessage(infinite),
        peers::MoveRequestMessage(1, 90, 2, WireFault::Short),
        peers::SteerMessage(1, 90, east, 0, 0, WireFault::Short),
    };
    log_.Clear();
    for (const Bytes& message : refused) {
        EXPECT_FALSE(theatre_->ProcessAgentMessage(message));
    }
    EXPECT_EQ(log_.CountOf(client::kLogWorldAgentRecord), 4u);
    EXPECT_FLOAT_EQ(motion->targetDirection.x, 1.0f);
    // The cut move request carried bit 2, which stops the movement, so a runner that still moves
    // shows that it was not applied.
    EXPECT_TRUE(motion->IsMoving());
}

// Dock operation 0 ties an object to a host and hides it, and operation 1 lets it go. Other
// operations are accepted without effect.
TEST_F(ObjectMessages, DockingFollowsTheHostAndUndockingFreesTheObject) {
    Agent* host = theatre_->CreateLocalAgent(1, Agent::kFlagMobile, {1, 100}, kOwn, {5, 6, 0, 1, 1},
                                             client::kIdentityQuaternion, 0);
    Agent* part =
        theatre_->CreateLocalAgent(3, 0, {1, 101}, kOwn, {0, 0, 0, 1, 1}, client::kIdentityQuaternion, 0);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(part, nullptr);
    peers::DockFields dock;
    dock.slot = 101;
    dock.hostSlot = 100;
    // The y offset stays at its default, so the later record with a bad y can be told from one
    // that was applied.
    dock.offset[0] = 1.5f;
    dock.offset[2] = -2.0f;
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::DockMessage(dock)));
    EXPECT_EQ(part->Host(), (AgentId{1, 100}));
    EXPECT_TRUE(part->Hidden());
    EXPECT_FLOAT_EQ(part->DockOffset().x, 1.5f);

    peers::DockFields other = dock;
    other.operation = 7;
    // A different host is named, so an unknown operation treated as docking would show up as a
    // changed host.
    other.hostSlot = 55;
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::DockMessage(other)));
    EXPECT_EQ(part->Host(), (AgentId{1, 100})) << "an unknown operation does nothing";

    peers::DockFields nan = dock;
    nan.offset[1] = kNaN;
    EXPECT_FALSE(theatre_->ProcessAgentMessage(peers::DockMessage(nan)));
    EXPECT_FLOAT_EQ(part->DockOffset().y, 0.0f);

    dock.operation = 1;
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::DockMessage(dock)));
    EXPECT_TRUE(part->Host().IsNone());
    // A host the client never had still lets the object go.
    peers::DockFields again = dock;
    again.operation = 0;
    // No agent is in this slot. Docking to it is still accepted, and undocking must clear the link
    // without finding the host.
    again.hostSlot = 150;
    ASSERT_TRUE(theatre_->ProcessAgentMessage(peers::DockMessage(again)));
    again.operation = 1;
    EXPECT_TRUE(theatre_->ProcessAgentMessage(peers::DockMessage(again)));
    EXPECT_TRUE(part->Host().IsNone());
}

TEST_F(ObjectMessages, NamesVariablesAndAppearance) {
    Agent* person = theatre_->CreateLocalAgent(3, Agent::kFlagAppearance, {3, 110}, kOwn, {0, 0, 0, 0, 0},
                                               client::kIdentityQuaternion, 0);
    ASSERT_NE(person, nullptr);

    EXPECT_TRUE(theatre_->SetAgentName(peers::AgentNameMessage(3, 110, "Harbour Watch")));
    EXPECT_STREQ(person->GetName(), "Harbour Watch");
    EXPECT_EQ(person->NameState(), 2);
    // 48 characters are more than the agent stores, so two are cut off.
    EXPECT_TRUE(theatre_->SetAgentName(peers::AgentNameMessage(3, 110, std::string(48, 'n'))));
    EXPECT_EQ(std::string(person->StoredName()).size(), 46u) << "a full field is cut to the name's size";
    // Revision 4 doesn't match the agent in slot 110, which has revision 3, so the name must not
    // reach it.
    EXPECT_FALSE(theatre_->SetAgentName(peers::AgentNameMessage(4, 110, "Stale")));

    EXPECT_TRUE(theatre_->ProcessGSVAR(peers::GlobalVariablesMessage(3, 110, 1.5f, -2.0f)));
    float value = 0.0f;
    ASSERT_TRUE(person->GetGSVAR(1, value));
    EXPECT_FLOAT_EQ(value, -2.0f);
    EXPECT_FALSE(theatre_->ProcessGSVAR(peers::GlobalVariablesMessage(3, 111, 1.0f, 1.0f)));

    // Byte i holds i + 1, so the last of the 44 bytes is 44, and a copy that is shifted or cut
    // short would show.
    std::vector<std::uint8_t> profile(44);
    for (std::size_t i = 0; i < profile.size(); ++i) {
        profile[i] = static_cast<std::uint8_t>(i + 1);
    }
    EXPECT_TRUE(theatre_->ApplyAppearanceProfile(peers::AppearanceProfileMessage(3, 110, profile)));
    ASSERT_NE(person->Appearance(), nullptr);
    EXPECT_EQ(person->Appearance()->bytes[43], 44);
    EXPECT_EQ(person->AppearanceState(), 2);
    // Changes the state from 2 to 3 but leaves the stored bytes in place, as the last check of
    // this test confirms.
    EXPECT_TRUE(theatre_->MarkAppearanceProfileMissing(peers::AppearanceMissingMessage(3, 110)));
    EXPECT_EQ(person->AppearanceState(), 3);
    EXPECT_FALSE(theatre_->MarkAppearanceProfileMissing(peers::AppearanceMissingMessage(3, 111)));

    log_.Clear();
    // These records are cut short but carry other values than those held: 9 for the variables and
    // zeros for the profile. Applying one by mistake would show.
    const Bytes refused[] = {
        peers::AgentNameMessage(3, 110, "Cut", WireFault::Short),
        peers::GlobalVariablesMessage(3, 110, 9.0f, 9.0f, WireFault::Short),
        peers::AppearanceProfileMessage(3, 110, std::vector<std::uint8_t>(44, 0), WireFault::Short),
    };
    EXPECT_FALSE(theatre_->SetAgentName(refused[0]));
    EXPECT_FALSE(theatre_->ProcessGSVAR(refused[1]));
    EXPECT_FALSE(theatre_->ApplyAppearanceProfile(refused[2]));
    EXPECT_EQ(log_.CountOf(client::kLogWorldAgentRecord), 3u);
    EXPECT_EQ(std::string(person->StoredName()).size(), 46u);
    ASSERT_TRUE(person->GetGSVAR(0, value));
    EXPECT_FLOAT_EQ(value, 1.5f);
    EXPECT_EQ(person->Appearance()->bytes[0], 1);
}

}  // namespace

namespace {

// Little-endian words of a request, written out by hand from the layouts.
Bytes Words(std::initializer_list<std::uint32_t> words) {
    // The lowest byte goes first: 0x00203040 becomes 40 30 20 00, which is type 0x3040 followed by
    // the length 0x20, or 32 bytes.
    Bytes out;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        }
    }
    return out;
}

// Fixes the layout of outgoing requests. The first word of each joins the type in its low half
// with the length in its high half: eight words give 0x20 and ten give 0x28.
TEST_F(ObjectMessages, RequestsAreByteExact) {
    // An island has to be in slot 4, since a request for an empty slot sends nothing.
    ASSERT_TRUE(theatre_->ProcessAIL(peers::IslandListMessage({IslandIn(4, -1)})));
    ASSERT_NE(
        theatre_->CreateLocalAgent(3, 0, {6, 17}, kOwn, {0, 0, 0, 0, 0}, client::kIdentityQuaternion, 0),
        nullptr);
    // Drops whatever the set-up sent, because the whole list is compared at the end.
    world_.link.sent.clear();
    const std::uint32_t five[5] = {1, 2, 3, 4, 5};
    // The arguments travel as raw words. 0x3F800000 is the bit pattern of the float 1.0 and must
    // come out unchanged.
    ASSERT_TRUE(theatre_->SendAgentCMD({6, 17}, 57, 0x3F800000u, 0, 7));
    ASSERT_TRUE(theatre_->SendEAgentCMD({6, 17}, 44, five));
    ASSERT_TRUE(theatre_->RequestIsland(4));
    ASSERT_TRUE(theatre_->SetIslandFlag(4, 1));
    ASSERT_TRUE(theatre_->SetIslandFlag(4, 0));
    // This one call sends two messages: the request for the current name, then the rename.
    ASSERT_TRUE(theatre_->RenameAgent({6, 17}, "Sea Wolf"));
    EXPECT_FALSE(theatre_->RequestIsland(5)) << "an empty island slot sends nothing";
    // Command 57 went out above, but 58 is refused and must leave no message behind.
    EXPECT_FALSE(theatre_->SendAgentCMD({6, 17}, 58, 0, 0, 0));

    Bytes rename = Words({0x00403076u, 0, 6, 17});
    const std::string name = "Sea Wolf";
    rename.insert(rename.end(), name.begin(), name.end());
    // The 16 bytes of head and id are followed by the name, and zeros fill the record up to the 64
    // bytes its first word states.
    rename.resize(64, 0);
    const std::vector<Bytes> expected = {
        Words({0x00203040u, 0, 6, 17, 57, 0x3F800000u, 0, 7}),
        Words({0x00283044u, 0, 6, 17, 44, 1, 2, 3, 4, 5}),
        Words({0x000C3068u, 0, 4}),
        Words({0x000C3080u, 1, 4}),
        Words({0x000C3080u, 0, 4}),
        Words({0x00103074u, 0, 6, 17}),  // the rename compares with the name, asked for first
        rename,
    };
    // Comparing the full list checks the order and the number of messages too, so a refused call
    // that sent something would fail here.
    EXPECT_EQ(world_.link.sent, expected);
}

}  // namespace
