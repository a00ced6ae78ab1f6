// Server-named landscapes read off the main thread: a request queues the
// read, the theatre's step installs what has been read, and the last word on
// a square wins.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/scene/LandscapeLogCodes.h"
#include "client/world/ClientTheatre.h"
#include "client/world/LandscapeLoads.h"
#include "client/world/SquareLandscape.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using worldtest::Bytes;

Bytes Request(std::int32_t square, const std::string& name) {
    Bytes m(40, 0);
    m[0] = 0xD0;
    m[1] = 0x30;
    worldtest::PutI32(m, 8, square);
    m.insert(m.end(), name.begin(), name.end());
    m.push_back(0);
    return m;
}

class LandscapeLoadsTest : public ::testing::Test {
protected:
    LandscapeLoadsTest() {
        worldtest::WriteFlatLandscape(world.path() / "Assets" / "Landscapes" / "flat.land");
        theatre = world.Make();
        square = theatre->SquareIndex(1, 1);
    }
    bool Loaded() { return theatre->LandscapeForSquare(square)->Holder().IsLoaded(); }

    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
    std::int32_t square = 0;
};

TEST_F(LandscapeLoadsTest, TheStepInstallsWhatTheWorkerRead) {
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    // Read or not, nothing is installed before the main thread's step.
    EXPECT_FALSE(Loaded());
    theatre->WaitForLandscapeReads();
    EXPECT_FALSE(Loaded());
    theatre->Tick();
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(theatre->LandscapeForSquare(square)->Holder().FileName(), "flat.land");
}

TEST_F(LandscapeLoadsTest, TheLastWordOnASquareWins) {
    testsupport::LogCapture log;
    // A good file, then one that is refused: the square ends up empty.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "missing.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(log.CountOf(client::kLogLandscapeRefused), 1u);

    // And the other way round.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "missing.land")));
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_TRUE(Loaded());

    // A name refused at once drops what was still being read for the square.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    EXPECT_FALSE(theatre->ProcessLandscapeRequest(Request(square, "../flat.land")));
    EXPECT_FALSE(Loaded());
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());

    // So does a landscape set directly.
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    EXPECT_FALSE(theatre->LoadSquareLandscape(square, "missing.land"));
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());
}

TEST_F(LandscapeLoadsTest, EveryCheckOfTheFileStillHolds) {
    Bytes broken(100, 0x55);
    worldtest::WriteBytes(world.path() / "Assets" / "Landscapes" / "broken.land", broken);
    testsupport::LogCapture log;
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "broken.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(log.TakeCodes(), std::vector<std::uint32_t>{client::kLogLandscapeRefused});
}

TEST_F(LandscapeLoadsTest, ATheatreGoesWithReadsUnderWay) {
    for (std::int32_t s = 0; s < theatre->SquareCount(); ++s) {
        ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(s, "flat.land")));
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
    loads.Request(2, "missing.land", context);
    loads.Request(3, "flat.land", context);
    loads.Forget(3);
    loads.Wait();
    EXPECT_TRUE(loads.Pending()) << "read but not taken";
    const auto finished = loads.TakeFinished();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0].square, 1);
    EXPECT_NE(finished[0].read.mesh, nullptr);
    EXPECT_EQ(finished[1].square, 2);
    EXPECT_EQ(finished[1].read.mesh, nullptr);
    EXPECT_EQ(finished[1].read.refusal, client::kLogLandscapeRefused);
    EXPECT_FALSE(loads.Pending());
}

}  // namespace
