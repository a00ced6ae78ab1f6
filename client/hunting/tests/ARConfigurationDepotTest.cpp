// The hunting mode's configuration file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/hunting/ARConfigurationDepot.h"
#include "client/hunting/HuntingLogCodes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace client {
namespace {

using Depot = ARConfigurationDepot;

// Checks how the depot turns a small text file into typed settings. A test writes the text into a
// temporary folder, or names a path with no file, and reads the values back through the getters by
// id. The log capture shows which problem codes a load raised, while the depot's own warning count
// covers only some of them. The depot remembers its path, so a test can overwrite the file and
// load again.
class DepotFixture : public ::testing::Test {
protected:
    Depot Load(const std::string& text) {
        testsupport::WriteFile(folder_ / "hunting_mode.config", text);
        return Depot((folder_ / "hunting_mode.config").string());
    }

    testsupport::LogCapture log_;
    testsupport::TempDir folder_;
};

TEST_F(DepotFixture, MissingFileKeepsTheDefaults) {
    const Depot depot((folder_ / "none.config").string());
    EXPECT_FALSE(depot.IsLoaded());
    EXPECT_EQ(depot.GetVector(Depot::kMeCameraOffset), (Depot::Vector{0, 0, 0}));
    EXPECT_TRUE(depot.GetBool(Depot::kEnableUI));
    EXPECT_FALSE(depot.GetBool(Depot::kShowCrossHairAlways));
    EXPECT_EQ(depot.GetString(Depot::kStandByTexture), "");
    EXPECT_EQ(depot.GetInt(Depot::kCameraOperationMode), 0);
    EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{kLogConfigMissing});
    // The codes were taken on the line before, so this checks only that an empty path loads
    // nothing, not what it logs.
    EXPECT_FALSE(Depot("").IsLoaded());
}

TEST_F(DepotFixture, EveryKeyAndTheGettersOfOtherIds) {
    // The text mixes forms the reader accepts without a warning: a comment line, a leading tab, a
    // key in another case, text after the closing quote, and a word before "true".
    const Depot depot = Load(
        "// the hunting mode\n"
        "\t$MeCameraOffset = 0,0,1.5\n"
        "$enableui=false\n"
        "$StandByTexture = \"Assets\\Standby.png\" rest\n"
        "$CrossHairTexture = \"cross.png\"\n"
        "$ShowCrossHairAlways = always true\n"
        "$CameraOperationMode = 2\n");
    EXPECT_TRUE(depot.IsLoaded());
    EXPECT_EQ(depot.GetVector(Depot::kMeCameraOffset), (Depot::Vector{0, 0, 1.5f}));
    EXPECT_FALSE(depot.GetBool(Depot::kEnableUI));
    EXPECT_EQ(depot.GetString(Depot::kStandByTexture), "Assets\\Standby.png");
    EXPECT_EQ(depot.GetString(Depot::kCrossHairTexture), "cross.png");
    EXPECT_TRUE(depot.GetBool(Depot::kShowCrossHairAlways));
    EXPECT_EQ(depot.GetInt(Depot::kCameraOperationMode), 2);
    EXPECT_EQ(depot.Warnings(), 0);
    // The file gave the vector, the strings and the integer values other than zero or empty, so
    // these answers come from the id not fitting the getter, not from an unset key.
    EXPECT_EQ(depot.GetVector(1), (Depot::Vector{0, 0, 0}));
    EXPECT_FALSE(depot.GetBool(0));
    EXPECT_EQ(depot.GetString(5), "");
    EXPECT_EQ(depot.GetInt(0), 0);
    EXPECT_TRUE(log_.TakeCodes().empty());
}

TEST_F(DepotFixture, ValuesThatFailKeepWhatWasThere) {
    struct Case {
        const char* text;
        Depot::Vector offset;
        bool enableUI;
        std::uint32_t code;
    };
    // Numbers are stored as they are read: "1,2" sets two parts and leaves the third at 0. 1e99 is
    // beyond a float, so reading stops there and the 3 after it is not stored. "FALSE" fails
    // because the case of a value counts, though that of a key does not.
    const Case cases[] = {
        {"$MeCameraOffset = 1.5", {1.5f, 0, 0}, true, kLogConfigBadValue},
        {"$MeCameraOffset = 1,2", {1, 2, 0}, true, kLogConfigBadValue},
        {"$MeCameraOffset = 1,1e99,3", {1, 0, 0}, true, kLogConfigBadValue},
        {"$EnableUI = FALSE", {0, 0, 0}, true, kLogConfigBadValue},
        {"$StandByTexture = \"open", {0, 0, 0}, true, kLogConfigBadValue},
        {"$EnableUI", {0, 0, 0}, true, kLogConfigNoValue},
        {"$EnableUI =   ", {0, 0, 0}, true, kLogConfigNoValue},
        {"$Nothing = 1", {0, 0, 0}, true, kLogConfigUnknownKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Depot depot = Load(c.text);
        EXPECT_TRUE(depot.IsLoaded());
        EXPECT_EQ(depot.GetVector(Depot::kMeCameraOffset), c.offset);
        EXPECT_EQ(depot.GetBool(Depot::kEnableUI), c.enableUI);
        // A bad value is logged but not counted; a missing value or an unknown key is both logged
        // and counted.
        EXPECT_EQ(depot.Warnings(), c.code == kLogConfigBadValue ? 0 : 1);
        EXPECT_EQ(log_.TakeCodes(), std::vector<std::uint32_t>{c.code});
    }
}

TEST_F(DepotFixture, ALaterLoadStartsFromTheDefaults) {
    // Both keys differ from their defaults here and are absent from the second file, so values
    // left over from the first load would show.
    Depot depot = Load("$EnableUI = false\n$CameraOperationMode = 1\n");
    testsupport::WriteFile(folder_ / "hunting_mode.config", "$ShowCrossHairAlways = true\n");
    EXPECT_TRUE(depot.Load());
    EXPECT_TRUE(depot.GetBool(Depot::kEnableUI));
    EXPECT_EQ(depot.GetInt(Depot::kCameraOperationMode), 0);
    EXPECT_TRUE(depot.GetBool(Depot::kShowCrossHairAlways));
}

}  // namespace
}  // namespace client
