// The world's rows of the run state's table: what each outcome means, where
// the readiness check and the refusal log happen, and that every row's size
// rule keeps its handler inside the record.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "client/world/AgentValueMsgs.h"
#include "client/world/ClientTheatre.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/WorldRecordRows.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/peers/game_server/WorldWire.h"
#include "tests/support/LogCapture.h"

namespace {

using client::WorldRecordResult;
using client::WorldRecordRow;
using peers::Bytes;

// Runs the world's row table against records built byte by byte and compares both the returned
// result and the exact log entries. Two ways lead in: RouteWorldRecord gets the whole table and
// finds the row itself, while Apply looks the row up first and hands it to ApplyWorldRow. The
// fixture's ready theatre holds one agent, {5, 20}, which the steer messages address. The log
// capture is shared by all steps of a test, so it is cleared before an action whose entries are
// compared.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The failure added for a missing type does not stop the test, so something must still be
// returned; the first row keeps the reference valid.
const WorldRecordRow& RowOf(std::uint16_t type) {
    for (const WorldRecordRow& row : client::WorldRecordRows()) {
        if (row.type == type) {
            return row;
        }
    }
    ADD_FAILURE() << "no row of " << std::hex << type;
    return client::WorldRecordRows().front();
}

// The type is stored low byte first: {0x10, 0x30} gives 0x3010. The message must hold at least two
// bytes.
std::uint16_t TypeOf(const Bytes& message) {
    return static_cast<std::uint16_t>(message[0] | (message[1] << 8));
}

class WorldRecordRows : public ::testing::Test {
protected:
    void SetUp() override {
        theatre_ = world_.Make();
        ASSERT_TRUE(theatre_->IsReady());
        // Agent {5, 20} is the target of the steer cases; slot 21 stays free for the case of the
        // unknown object.
        ASSERT_NE(theatre_->CreateLocalAgent(3, client::Agent::kFlagMobile, {5, 20}, 7, {10, 20, 0, 1, 1},
                                             client::kIdentityQuaternion, 0),
                  nullptr);
    }

    WorldRecordResult Apply(const Bytes& message, client::ClientTheatre* theatre) {
        return client::ApplyWorldRow(RowOf(TypeOf(message)), theatre, message);
    }

    testsupport::LogCapture log_;
    worldtest::WorldFolder world_;
    // Declared after the folder that makes it, so it is destroyed before that folder.
    std::unique_ptr<client::ClientTheatre> theatre_;
};

TEST_F(WorldRecordRows, EachTypeHasOneRowWhoseSizeCoversWhatItsDecoderReads) {
    std::set<std::uint16_t> types;
    for (const WorldRecordRow& row : client::WorldRecordRows()) {
        EXPECT_TRUE(types.insert(row.type).second) << std::hex << row.type << " listed twice";
        EXPECT_GE(row.size.length, 8u) << std::hex << row.type;
        EXPECT_NE(row.refusedLog, 0u) << std::hex << row.type;
        if (row.need == client::WorldNeed::ReadyWorld) {
            EXPECT_STRNE(row.tag, "") << std::hex << row.type << " needs a tag for its log";
        }
    }
    // A record one byte shorter than its row allows is refused before its
    // decoder runs, under the row's code.
    for (const WorldRecordRow& row : client::WorldRecordRows()) {
        // A row length of 8, the least allowed above, leaves 7 bytes here: room for the type, with
        // the rest zero.
        Bytes message(row.size.length - 1u, 0);
        message[0] = static_cast<std::uint8_t>(row.type);
        message[1] = static_cast<std::uint8_t>(row.type >> 8);
        log_.Clear();
        EXPECT_EQ(client::RouteWorldRecord(client::WorldRecordRows(), theatre_.get(), message),
                  WorldRecordResult::Refused)
            << std::hex << row.type;
        // One entry and no more: the row's own code, with the record's type as its value.
        EXPECT_EQ(log_.Take(), (std::vector<testsupport::LogCapture::Entry>{{row.refusedLog, row.type}}))
            << std::hex << row.type;
    }
}

TEST_F(WorldRecordRows, TheRowsNeedDecidesWithoutALogAndARefusalIsLoggedOnce) {
    const float east[3] = {1.0f, 0.0f, 0.0f};
    const float bad[3] = {kNaN, 0.0f, 0.0f};
    const client::TheatreSetup refused = [] {
        client::TheatreSetup setup = worldtest::SmallWorld();
        setup.gridWidth = 1;  // refused: the theatre stays unready
        return setup;
    }();
    const std::unique_ptr<client::ClientTheatre> unready = world_.Make(refused);
    ASSERT_FALSE(unready->IsReady());
    // Just the type is set; the other fourteen bytes stay zero.
    const Bytes wideName = [] {
        Bytes message(16, 0);
        message[0] = static_cast<std::uint8_t>(client::WideAgentNameMsg::kType);
        message[1] = static_cast<std::uint8_t>(client::WideAgentNameMsg::kType >> 8);
        return message;
    }();
    // The ready flag chooses between the two theatres and counts only when theatre is true;
    // otherwise the row gets a null pointer. The codes are compared in order, so an empty list
    // also proves that nothing was logged.
    const struct {
        const char* name;
        Bytes message;
        bool ready;
        bool theatre;
        WorldRecordResult result;
        std::vector<std::uint32_t> codes;
    } cases[] = {
        {"applied", peers::SteerMessage(5, 20, east, 0), true, true, WorldRecordResult::Applied, {}},
        {"an unknown object",
         peers::AgentNameMessage(5, 21, "Nobody"),
         true,
         true,
         WorldRecordResult::NotApplied,
         {}},
        {"a field the decoder refuses",
         peers::SteerMessage(5, 20, bad, 0),
         true,
         true,
         WorldRecordResult::Refused,
         {client::kLogWorldAgentRecord}},
        {"not served yet", wideName, true, true, WorldRecordResult::Unserved, {}},
        {"no theatre for a world row",
         peers::SteerMessage(5, 20, east, 0),
         false,
         false,
         WorldRecordResult::NotReady,
         {}},
        {"an unready theatre for a world row",
         peers::SteerMessage(5, 20, east, 0),
         false,
         true,
         WorldRecordResult::NotReady,
         {}},
        {"no theatre for a theatre row",
         peers::AppearanceMissingMessage(5, 20),
         false,
         false,
         WorldRecordResult::NoTheatre,
         {}},
    };
    for (const auto& c : cases) {
        log_.Clear();
        client::ClientTheatre* theatre = !c.theatre ? nullptr : c.ready ? theatre_.get() : unready.get();
        EXPECT_EQ(Apply(c.message, theatre), c.result) << c.name;
        EXPECT_EQ(log_.TakeCodes(), c.codes) << c.name;
    }
    // A theatre row reaches the handler of an unready theatre, whose own guard refuses it.
    log_.Clear();
    // The result is NotApplied and not NotReady, because the row's need lets the record through.
    // Two codes follow, the theatre's guard first and the failed operation second.
    EXPECT_EQ(Apply(peers::ExtendedObjectMessage({}), unready.get()), WorldRecordResult::NotApplied);
    EXPECT_EQ(log_.TakeCodes(),
              (std::vector<std::uint32_t>{client::kLogTheatreNotReady, client::kLogWorldAgentOp}));
    // These bytes make type 0x3010, which has no row, so the search through the table ends in
    // UnknownType before any handler is chosen.
    EXPECT_EQ(client::RouteWorldRecord(client::WorldRecordRows(), theatre_.get(), Bytes{0x10, 0x30, 8, 0}),
              WorldRecordResult::UnknownType);
}

}  // namespace
