/*
 * Checks how a theatre loads a landscape file for a map square. A request message goes through
 * ProcessLandscapeRequest, which refuses a bad record at once or queues a read for a worker. The
 * result reaches the square's holder when the main thread steps, by Tick or by
 * FinishLandscapeLoads. The tests cover refusals, the order of competing requests for one square,
 * and teardown with reads still open. The last test drives the LandscapeLoads queue directly,
 * without a theatre.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "client/scene/LandscapeLogCodes.h"
#include "client/world/ClientTheatre.h"
#include "client/world/LandscapeLoads.h"
#include "client/world/SquareLandscape.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using worldtest::Bytes;
using worldtest::LandscapeRequest;

// Gives each test a theatre over its own folder with one good file, flat.land, and works on square
// (1, 1), which is index 5 on the grid four squares wide.
class LandscapeRequests : public ::testing::Test {
protected:
    LandscapeRequests() {
        // The good file is in place before the theatre exists, so a refusal of flat.land in a test
        // can't come from a missing file.
        worldtest::WriteFlatLandscape(world.path() / "Assets" / "Landscapes" / "flat.land");
        theatre = world.Make();
        square = theatre->SquareIndex(1, 1);
    }

    // The holder is used without a null check, so this works only for a square on the grid; an
    // index equal to the square count has no holder.
    bool Loaded() { return theatre->LandscapeForSquare(square)->Holder().IsLoaded(); }

    // Declared before the theatre and so destroyed after it: the folder must outlive the theatre
    // that reads from it.
    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
    std::int32_t square = 0;
};

// The second load of the same square must reuse the holder made by the first. Code that keeps the
// pointer across loads depends on this, so the address is compared and not just the loaded state.
TEST_F(LandscapeRequests, LoadsIntoTheSquaresOneHolder) {
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    theatre->FinishLandscapeLoads();
    client::SquareLandscape* holder = theatre->LandscapeForSquare(square);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->Holder().IsLoaded());
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_EQ(theatre->LandscapeForSquare(square), holder);
    EXPECT_EQ(theatre->Square(square)->landscape.get(), holder);
}

// Each case must make the request return false. Malformed records carry the request code, while
// well-formed records whose name leaves the landscape folder or goes into a subfolder carry the
// refusal code.
TEST_F(LandscapeRequests, BadRecordsAreDroppedWithTheirCode) {
    // The grid is 4 by 3, so valid indexes run from 0 to 11 and 12 is the first one outside.
    const std::int32_t squares = 4 * 3;
    struct Case {
        const char* name;
        Bytes message;
        // Zero means that the case checks only the false result and asks for no particular code.
        std::uint32_t code;
    };
    Bytes otherType = LandscapeRequest(0, "flat.land");
    // Only the type changes; the rest of the record stays well formed, so nothing but the type
    // check can refuse it.
    otherType[0] = 0xD1;
    Bytes noName = LandscapeRequest(0, "");
    noName.resize(40);
    const std::vector<Case> cases = {
        {"square equal to the count", LandscapeRequest(squares, "flat.land"), 0},
        {"negative square", LandscapeRequest(-1, "flat.land"), 0},
        {"name not terminated", LandscapeRequest(0, "flat.land", false), client::kLogWorldLandscapeRequest},
        {"no name at all", noName, client::kLogWorldLandscapeRequest},
        {"short header", Bytes(20, 0), client::kLogWorldLandscapeRequest},
        {"another type", otherType, client::kLogWorldLandscapeRequest},
        {"not finite", LandscapeRequest(0, "flat.land", true, std::numeric_limits<float>::infinity()),
         client::kLogWorldLandscapeRequest},
        {"a path out of the folder", LandscapeRequest(0, "../../etc/passwd"), client::kLogLandscapeRefused},
        {"a folder inside", LandscapeRequest(0, "sub\\flat.land"), client::kLogLandscapeRefused},
    };
    for (const Case& c : cases) {
        // A new capture per case keeps a code logged by an earlier case from satisfying a later
        // one.
        testsupport::LogCapture log;
        EXPECT_FALSE(theatre->ProcessLandscapeRequest(c.message)) << c.name;
        const auto codes = log.TakeCodes();
        if (c.code != 0) {
            // The code has to be among those logged; further codes beside it are accepted.
            EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end()) << c.name;
        }
    }
    EXPECT_EQ(theatre->LandscapeForSquare(squares), nullptr);
}

// The file is read off the main thread: the request queues the read, the
// theatre's step installs what has been read.
TEST_F(LandscapeRequests, TheStepInstallsWhatTheWorkerRead) {
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    // Read or not, nothing is installed before the main thread's step.
    EXPECT_FALSE(Loaded());
    // Waiting ends the worker's part only. The result then sits in the queue, which is why the
    // square is still empty on the next check.
    theatre->WaitForLandscapeReads();
    EXPECT_FALSE(Loaded());
    theatre->Tick();
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(theatre->LandscapeForSquare(square)->Holder().FileName(), "flat.land");
}

// Requests for one square are settled by their order and not by which read succeeds. Each round
// below leaves the square in the state that the later call asks for.
TEST_F(LandscapeRequests, TheLastWordOnASquareWins) {
    testsupport::LogCapture log;
    // A good file, then one that is refused: the square ends up empty.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    // A missing file isn't known when the request is made, so the request is accepted and the
    // refusal comes when the loads are finished.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "missing.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());
    // One refusal for the pair: the good file that was overtaken logs nothing under this code.
    EXPECT_EQ(log.CountOf(client::kLogLandscapeRefused), 1u);

    // And the other way round.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "missing.land")));
    // The failed read of the earlier request must not empty the square after the later one has
    // filled it.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_TRUE(Loaded());

    // A name refused at once drops what was still being read for the square.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    // The square still holds the landscape of the round before. This refusal empties it at once,
    // and finishing the loads must not bring back the read queued just before.
    EXPECT_FALSE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "../flat.land")));
    EXPECT_FALSE(Loaded());
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());

    // So does a landscape set directly.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "flat.land")));
    // This call reports the missing file in its own result, without waiting for a step, and the
    // read queued above must not land afterwards.
    EXPECT_FALSE(theatre->LoadSquareLandscape(square, "missing.land"));
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());
}

// The name and the record are good here and the file exists, but its 100 equal bytes are no
// landscape. The fault therefore shows when the load is finished, not when it is requested.
TEST_F(LandscapeRequests, EveryCheckOfTheFileStillHolds) {
    Bytes broken(100, 0x55);
    worldtest::WriteBytes(world.path() / "Assets" / "Landscapes" / "broken.land", broken);
    testsupport::LogCapture log;
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(square, "broken.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());
    // The whole list is compared, so a second code or a repeated refusal would fail the test too.
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogLandscapeRefused});
}

// There is no expectation after the reset: the test passes if the teardown copes with a read
// queued for every square, none of them waited for or installed.
TEST_F(LandscapeRequests, ATheatreGoesWithReadsUnderWay) {
    for (std::int32_t s = 0; s < theatre->SquareCount(); ++s) {
        ASSERT_TRUE(theatre->ProcessLandscapeRequest(LandscapeRequest(s, "flat.land")));
    }
    theatre.reset();
}

// The queue on its own: reads end in order and a forgotten square's reads are dropped.
TEST(LandscapeLoadsQueueTest, ReadsEndInOrderAndForgottenOnesAreDropped) {
    worldtest::WorldFolder world;
    worldtest::WriteFlatLandscape(world.path() / "Assets" / "Landscapes" / "flat.land");
    client::LandscapeReadContext context;
    context.baseFolder = world.path().string();
    client::LandscapeLoads loads;
    EXPECT_FALSE(loads.Pending());
    loads.Request(1, "flat.land", context);
    // A failed read still yields an entry, with a null mesh and the refusal code, so the owner
    // learns that the square has been answered.
    loads.Request(2, "missing.land", context);
    loads.Request(3, "flat.land", context);
    // The worker may or may not have read square 3 by now; in both cases its result must not be
    // among the finished ones.
    loads.Forget(3);
    loads.Wait();
    // Pending covers finished reads that nobody has taken, so an owner that polls it can't miss a
    // result.
    EXPECT_TRUE(loads.Pending()) << "read but not taken";
    const auto finished = loads.TakeFinished();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].square, 1);
    EXPECT_NE(finished[0].read.mesh, nullptr);
    EXPECT_EQ(finished[1].square, 2);
    EXPECT_EQ(finished[1].read.mesh, nullptr);
    EXPECT_EQ(finished[1].read.refusal, client::kLogLandscapeRefused);
    // Taking the results empties the queue, and the forgotten square doesn't keep it pending.
    EXPECT_FALSE(loads.Pending());
}

}  // namespace
