/*
 * Tests the reading of sky definition text into a settings object. Most cases feed a line or two
 * straight to the reader and look at three things: the error count, the messages logged and the
 * settings that result. The settings start at their defaults and the reader overwrites only what
 * it can parse, so a bad line shows as an unchanged value. The later tests go through the
 * atmosphere manager, which finds the file in its folder and keeps its settings from one read to
 * the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/scene/AtmosphereManager.h"
#include "client/scene/SkyDefinition.h"
#include "client/scene/SkyLogCodes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using client::SkySettings;
using platform::D3DXVECTOR4;

// The two counts are separate. `errors` comes from the reader's result, for lines it cannot use at
// all. `valueFailures` counts logged messages about a known key whose value does not parse, and
// these do not add to the errors. The name becomes part of the test's name, so it must be unique
// and made of letters and digits.
struct LineCase {
    const char* name;
    std::string text;
    std::int32_t errors;
    std::size_t valueFailures;
    std::function<bool(const SkySettings&)> check;
};

class SkyLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(SkyLineTest, ReadsOneLine) {
    const LineCase& c = GetParam();
    testsupport::LogCapture log;
    // New settings for every case, so a check can compare against the defaults.
    SkySettings settings;
    const client::SkyReadResult result = client::ReadSkyDefinition(c.text, "sky.ru4", settings);
    EXPECT_EQ(result.errors, c.errors);
    EXPECT_EQ(log.CountOf(client::kLogSkyValue), c.valueFailures);
    // Unknown keys are errors with a message; an empty value is one without.
    const bool silent = std::string(c.name) == "EmptyValue";
    EXPECT_EQ(log.CountOf(client::kLogSkyFile), static_cast<std::size_t>(silent ? 0 : c.errors));
    EXPECT_TRUE(c.check(settings)) << c.text;
}

// Stands at namespace scope so that the checks below can use it without a capture.
const SkySettings kDefaults;

// Numbers outside a key's range are mostly pulled to the nearest limit, not refused: a resolution
// of 0 becomes 1 and 720 becomes 180. Text, infinity and an id too large for its type are refused,
// and the default stays.
INSTANTIATE_TEST_SUITE_P(
    Keys, SkyLineTest,
    ::testing::Values(
        LineCase{"Radius", "$SphereRadius = 350.5\n", 0, 0,
                 [](const SkySettings& s) { return s.sphereRadius == 350.5f; }},
        LineCase{"ResolutionWithComment", "$SphereResolution = 10 // ten degrees\n", 0, 0,
                 [](const SkySettings& s) { return s.sphereResolution == 10u; }},
        LineCase{"ResolutionZeroClamped", "$SphereResolution = 0\n", 0, 0,
                 [](const SkySettings& s) { return s.sphereResolution == 1u; }},
        LineCase{"ResolutionHugeClamped", "$SphereResolution = 720\n", 0, 0,
                 [](const SkySettings& s) { return s.sphereResolution == 180u; }},
        LineCase{"KeyPointColour", "$SkyAbove = 3, 0.1, 0.2, 0.3, 0.4\n", 0, 0,
                 [](const SkySettings& s) {
                     // The first number picks the key point and the other four are its red, green,
                     // blue and alpha.
                     return s.tables[client::kSkyAbove][3] == D3DXVECTOR4(0.1f, 0.2f, 0.3f, 0.4f);
                 }},
        LineCase{
            "KeyPointAboveSevenIsSeven", "$SkyAbove = 9, 1, 0, 0, 1\n", 0, 0,
            [](const SkySettings& s) { return s.tables[client::kSkyAbove][7] == D3DXVECTOR4(1, 0, 0, 1); }},
        LineCase{"SpacesAroundCommasOptional", "$SunColor=x\n$SunColor = 2,0.5 ,0.25,  0.125,1\n", 1, 0,
                 [](const SkySettings& s) {
                     // The one error comes from the first line, where nothing separates the key
                     // from the equals sign. The second line is read in full despite its uneven
                     // blanks.
                     return s.tables[client::kSkySunColour][2] == D3DXVECTOR4(0.5f, 0.25f, 0.125f, 1);
                 }},
        LineCase{"KeyAgainstEqualsIsUnknown", "$SkyAbove= 0, 1, 1, 1, 1\n", 1, 0,
                 [](const SkySettings& s) {
                     // The equals sign is taken as part of the key, which then matches nothing, so
                     // the default colour remains.
                     return s.tables[client::kSkyAbove][0] == kDefaults.tables[client::kSkyAbove][0];
                 }},
        LineCase{"UnknownKey", "$CloudCover = 3\n", 1, 0, [](const SkySettings&) { return true; }},
        LineCase{"EmptyValue", "$FogDensity =   \n", 1, 0,
                 [](const SkySettings& s) { return s.fogDensities == kDefaults.fogDensities; }},
        LineCase{
            "FogKeyPoint", "$FogDensity = 2, 0.004\n", 0, 0,
            [](const SkySettings& s) { return s.fogDensities[2] == 0.004f && s.fogDensities[1] == 0.001f; }},
        LineCase{"MissingCommaLeavesColour", "$HorizonAM = 1 0.5 0.5 0.5 1\n", 0, 1,
                 [](const SkySettings& s) {
                     // Without the commas the whole value is dropped, including the key point
                     // number that could be read. It is logged as a value failure and not counted
                     // as an error.
                     return s.tables[client::kSkyHorizon][1] == kDefaults.tables[client::kSkyHorizon][1];
                 }},
        LineCase{"NotANumber", "$MoonOrbitRadius = far\n", 0, 1,
                 [](const SkySettings& s) { return s.moonOrbitRadius == 20.0f; }},
        LineCase{"InfinityRefused", "$SphereRadius = inf\n", 0, 1,
                 [](const SkySettings& s) { return s.sphereRadius == 200.0f; }},
        LineCase{"MeshIdOutOfRange", "$PlanetMeshID = 99999999999\n", 0, 1,
                 [](const SkySettings& s) { return s.planetMeshId == -1; }},
        LineCase{"MeshIds", "$PlanetMeshID = 40\n$MoonAtmosphereMeshID = 43\n", 0, 0,
                 [](const SkySettings& s) { return s.planetMeshId == 40 && s.moonAtmosphereMeshId == 43; }},
        LineCase{"TextureLowerCased", "$SunTexture = Assets\\Textures\\SUN.png extra\n", 0, 0,
                 [](const SkySettings& s) { return s.sunTexture == "assets\\textures\\sun.png"; }},
        LineCase{"NoEqualsIgnored", "just words here\n\n   \n", 0, 0,
                 [](const SkySettings&) { return true; }},
        LineCase{"HorizonBandKeepsSkyColour", "$HorizonExtents = 90\n", 0, 0,
                 [](const SkySettings& s) { return s.horizonExtents == 89; }},
        LineCase{"LongLineComesInPieces", "$SphereRadius = 300" + std::string(300, ' ') + "\n", 0, 0,
                 [](const SkySettings& s) { return s.sphereRadius == 300.0f; }}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

// The comment line counts as a line but not as an error, which gives 3 and 1. The first line also
// shows that a carriage return at the end does no harm to the number.
TEST(SkyDefinitionTest, LinesAreCountedAndTabsAreBlanks) {
    testsupport::LogCapture log;
    SkySettings settings;
    const auto result =
        client::ReadSkyDefinition("$SphereRadius\t=\t250\r\n// note\n$Nope = 1\n", "a", settings);
    EXPECT_EQ(result.lines, 3);
    EXPECT_EQ(result.errors, 1);
    EXPECT_EQ(settings.sphereRadius, 250.0f);
}

TEST(SkyDefinitionTest, PackingClampsEveryChannel) {
    // Channels are limited to 0 to 1 and packed as alpha, red, green, blue: 1.2 gives FF, 0.5
    // gives 80 and -0.3 gives 00. Without the limit, a value above 1 could spill into the next
    // channel.
    EXPECT_EQ(client::PackClampedColour(D3DXVECTOR4(1.2f, 0.5f, -0.3f, 1.0f)), 0xFFFF8000u);
    EXPECT_EQ(client::PackClampedColour(D3DXVECTOR4(0.0f, 1.0f, 4.0f, 0.0f)), 0x0000FFFFu);
}

class SkyFileTest : public ::testing::Test {
protected:
    // Always the same file name, so a second call replaces the text and the next DSCreate reads
    // the new content.
    void Write(const std::string& text) { testsupport::WriteFile(dir_ / "sky.ru4", text); }

    testsupport::TempDir dir_;
    testsupport::LogCapture log_;
};

// A missing file fails with a single message and leaves the defaults in place, so the manager
// still has usable settings.
TEST_F(SkyFileTest, MissingFileKeepsEveryValue) {
    client::AtmosphereManager sky(dir_.str());
    EXPECT_FALSE(sky.DSCreate("nothere.ru4"));
    EXPECT_EQ(log_.CountOf(client::kLogSkyFile), 1u);
    EXPECT_EQ(sky.Settings().sphereRadius, 200.0f);
}

TEST_F(SkyFileTest, RereadKeepsColoursButDropsCapsNotNamedAgain) {
    client::AtmosphereManager sky(dir_.str());
    Write("$SkyAbove = 0, 0.5, 0.5, 0.5, 1\n$TopCapTextureFilename = top.png\n");
    EXPECT_TRUE(sky.DSCreate("sky.ru4"));
    EXPECT_EQ(sky.Settings().topCapTexture, "top.png");
    // The second text names neither the colour nor the cap texture. The colour survives from the
    // first read, while the cap is cleared and would have to be named again.
    Write("$SphereRadius = 120\n");
    // The upper-case name still finds sky.ru4, so the lookup does not depend on case.
    EXPECT_TRUE(sky.DSCreate("SKY.RU4"));
    EXPECT_EQ(sky.Settings().tables[client::kSkyAbove][0], D3DXVECTOR4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(sky.Settings().topCapTexture, "");
    EXPECT_EQ(sky.Settings().sphereRadius, 120.0f);
}

TEST_F(SkyFileTest, ErrorLineMakesTheReadFail) {
    client::AtmosphereManager sky(dir_.str());
    Write("$SphereRadius = 120\n$Wobble = 1\n");
    // The read reports failure because of the unknown key, but the line before it has already
    // taken effect. A false result therefore does not mean that the settings are unchanged.
    EXPECT_FALSE(sky.DSCreate("sky.ru4"));
    EXPECT_EQ(sky.Settings().sphereRadius, 120.0f);
}

// Guards the shipped definition against keys or values the reader does not accept. Both counts are
// needed, because a value that fails to parse is logged without raising the error count.
TEST(SkyShippedFileTest, ReadsWithoutErrors) {
    testsupport::LogCapture log;
    SkySettings settings;
    const auto result =
        client::ReadSkyDefinition(testsupport::ReadFile(testsupport::SourceDir() / "assets/zired_config.ru4"),
                                  "zired_config.ru4", settings);
    EXPECT_EQ(result.errors, 0);
    EXPECT_EQ(log.CountOf(client::kLogSkyValue), 0u);
    EXPECT_EQ(settings.sunTexture, "assets\\textures\\sky\\sun.png");
}

}  // namespace
