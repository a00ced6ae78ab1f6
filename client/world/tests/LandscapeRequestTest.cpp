#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "client/scene/LandscapeLogCodes.h"
#include "client/world/ClientTheatre.h"
#include "client/world/SquareLandscape.h"
#include "client/world/WorldLogCodes.h"
#include "client/world/tests/WorldFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using worldtest::Bytes;

// 0x30D0 as the server lays it out: header, square, 16 unread bytes,
// placement, then the name and its terminator.
Bytes Request(std::int32_t square, const std::string& name, bool terminated = true, float x = 1.0f) {
    Bytes m(40, 0);
    m[0] = 0xD0;
    m[1] = 0x30;
    worldtest::PutI32(m, 8, square);
    float placement[3] = {x, 2.0f, 3.0f};
    std::memcpy(m.data() + 28, placement, sizeof placement);
    m.insert(m.end(), name.begin(), name.end());
    if (terminated) {
        m.push_back(0);
    }
    return m;
}

class LandscapeRequests : public ::testing::Test {
protected:
    LandscapeRequests() {
        worldtest::WriteFlatLandscape(world.path() / "Assets" / "Landscapes" / "flat.land");
        theatre = world.Make();
    }

    worldtest::WorldFolder world;
    std::unique_ptr<client::ClientTheatre> theatre;
};

TEST_F(LandscapeRequests, LoadsIntoTheSquaresOneHolder) {
    const std::int32_t square = theatre->SquareIndex(1, 1);
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    theatre->FinishLandscapeLoads();
    client::SquareLandscape* holder = theatre->LandscapeForSquare(square);
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->Holder().IsLoaded());
    ASSERT_TRUE(theatre->ProcessLandscapeRequest(Request(square, "flat.land")));
    theatre->FinishLandscapeLoads();
    EXPECT_EQ(theatre->LandscapeForSquare(square), holder);
    EXPECT_EQ(theatre->Square(square)->landscape.get(), holder);
}

TEST_F(LandscapeRequests, BadRecordsAreDroppedWithTheirCode) {
    const std::int32_t squares = 4 * 3;
    struct Case {
        const char* name;
        Bytes message;
        std::uint32_t code;
    };
    Bytes otherType = Request(0, "flat.land");
    otherType[0] = 0xD1;
    Bytes noName = Request(0, "");
    noName.resize(40);
    const std::vector<Case> cases = {
        {"square equal to the count", Request(squares, "flat.land"), 0},
        {"negative square", Request(-1, "flat.land"), 0},
        {"name not terminated", Request(0, "flat.land", false), client::kLogWorldLandscapeRequest},
        {"no name at all", noName, client::kLogWorldLandscapeRequest},
        {"short header", Bytes(20, 0), client::kLogWorldLandscapeRequest},
        {"another type", otherType, client::kLogWorldLandscapeRequest},
        {"not finite", Request(0, "flat.land", true, std::numeric_limits<float>::infinity()),
         client::kLogWorldLandscapeRequest},
        {"a path out of the folder", Request(0, "../../etc/passwd"), client::kLogLandscapeRefused},
        {"a folder inside", Request(0, "sub\\flat.land"), client::kLogLandscapeRefused},
    };
    for (const Case& c : cases) {
        testsupport::LogCapture log;
        EXPECT_FALSE(theatre->ProcessLandscapeRequest(c.message)) << c.name;
        const auto codes = log.TakeCodes();
        if (c.code != 0) {
            EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end()) << c.name;
        }
    }
    EXPECT_EQ(theatre->LandscapeForSquare(squares), nullptr);
}

}  // namespace
