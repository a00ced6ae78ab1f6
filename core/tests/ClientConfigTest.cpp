/*
 * Feeds small configuration texts to ClientConfig and checks three things together: whether the
 * load succeeded, what the getters return, and which codes were logged. The fixture supplies files
 * for the items to name, builds a text whose required items are complete, and empties the log just
 * before each load, so entries taken afterwards belong to that load. The cases separate lines that
 * fail the load from values that are merely corrected or read as zero. Later tests cover the
 * process-wide configuration, the separate quick reader for the product name, and the shipped
 * file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ClientConfig.h"
#include "core/tests/AssetsFolder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace core {
namespace {

using Entry = testsupport::LogCapture::Entry;

// Needs both numbers to match. The meaning of the context depends on the code: a line number for
// line errors, a count for missing items, an item id for a getter used on the wrong item.
bool Has(const std::vector<Entry>& entries, std::uint32_t code, std::uint32_t context) {
    return std::find(entries.begin(), entries.end(), Entry{code, context}) != entries.end();
}

// Ignores the context, for checks where only the presence or absence of a code matters.
bool HasCode(const std::vector<Entry>& entries, std::uint32_t code) {
    return std::any_of(entries.begin(), entries.end(), [code](const Entry& e) { return e.first == code; });
}

// Writes configuration files into a temporary folder whose files the items can name.
class ClientConfigTest : public ::testing::Test {
protected:
    ClientConfigTest() {
        // Items that name a file are checked during the load, and a missing file logs 0x1C01 and
        // fails it. A single byte of content is enough for these tests.
        for (const char* name : {"client_dm.mlf", "loading.png", "water_mark.png", "banner0.png",
                                 "banner1.png", "banner2.png", "audio.maud"}) {
            testsupport::WriteFile(dir / name, "x");
        }
    }
    // The quoted Windows-style path of a file in the folder.
    std::string Path(const std::string& name) const { return "\"" + dir.str() + "\\" + name + "\""; }
    // Every required item, then the extra lines.
    std::string Complete(const std::string& extra = {}) const {
        return "$PrimaryDMLoaderFile = " + Path("client_dm.mlf") +
               "\n"
               "$ProductName = \"Orvandel\"\n"
               "$LoadingAssetsTextureFile = " +
               Path("loading.png") + "\n$ConnectDisconnectTextureFile = " + Path("water_mark.png") +
               "\n$LoginBanner0TextureFile = " + Path("banner0.png") +
               "\n$LoginBanner1TextureFile = " + Path("banner1.png") +
               "\n$LoginBanner2TextureFile = " + Path("banner2.png") + "\n" + extra;
    }
    std::unique_ptr<ClientConfig> Load(const std::string& text) {
        testsupport::WriteFile(dir / "test.config", text);
        // Drops earlier entries so that the next Take holds only what this load logs. Loops depend
        // on this, as they load many texts with one capture.
        log.Take();
        return std::make_unique<ClientConfig>((dir / "test.config").string());
    }

    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

// Missing required items do not fail the load. They are reported in a single entry whose context
// is their number: seven required, less the product name, gives 6.
TEST_F(ClientConfigTest, OnlyTheProductNameLoadsWithDefaults) {
    auto config = Load("$ProductName = \"Orvandel\"\n");
    EXPECT_TRUE(config->loaded());
    auto entries = log.Take();
    EXPECT_TRUE(Has(entries, 0x1C05, 6));  // six required items missing
    EXPECT_FALSE(HasCode(entries, 0x1C03));
    EXPECT_EQ(config->GetString(ClientConfig::kPrimaryDMLoaderFile), "Assets\\client_dm.mlf");
    EXPECT_EQ(config->GetString(ClientConfig::kSecondaryDMLoaderFile), "");
    // Not set by the file: it is derived from the product name by appending " (CLIENT)".
    EXPECT_EQ(config->GetString(ClientConfig::kRegistryProductName), "Orvandel (CLIENT)");
    EXPECT_FLOAT_EQ(config->GetFloat(ClientConfig::kClassSequenceSeparationTime), 1.0f);
    EXPECT_FLOAT_EQ(config->GetFloat(ClientConfig::kAttractTimeOfDayStart), 0.3f);
    EXPECT_FLOAT_EQ(config->GetFloat(ClientConfig::kTimeForOneSceneRotation), 60.0f);
    EXPECT_TRUE(config->GetBool(ClientConfig::kAttractRunDayNight));
    EXPECT_EQ(config->GetLong(ClientConfig::kAttractModeMesh), -1);
    EXPECT_EQ(config->GetHorizAlign(ClientConfig::kLoginBoxHorizAlign), ClientConfig::kAlignCentre);
    EXPECT_EQ(config->GetLongArrayCount(ClientConfig::kAgentClassSequence), 0);
}

TEST_F(ClientConfigTest, CompleteFileLoadsEveryKind) {
    // Gathers the forms a line may take without harm: a leading tab, comments on their own or
    // trailing, a line without an equals sign, blanks around list values, upper-case alignment
    // words and a carriage return before the newline.
    auto config =
        Load(Complete("// a comment line\n"
                      "\t$SecondaryDMLoaderFile = \"\"\n"
                      "$SecondaryAudioLoader = " +
                      Path("audio.maud") +
                      " // trailing comment\n"
                      "a line without an equals sign\n"
                      "$InhibitPublisherLogo = true\n"
                      "$AgentClassSequence = 3, 7,12\n"
                      "$LoginBoxHorizAlign = right\n"
                      "$LoginBoxVertAlign = BOTTOM\n"
                      "$LoginBoxHorizOffset = -40\n"
                      "$LoginBoxVertOffset = 12abc\n"
                      "$AttractMeshPosition = 1.5, -2,3e1\n"
                      "$AttractMeshOrientationAngle = 0.25\r\n"));
    ASSERT_TRUE(config->loaded());
    EXPECT_FALSE(HasCode(log.Take(), 0x1C05));
    EXPECT_EQ(config->GetString(ClientConfig::kProductName), "Orvandel");
    // The path comes back with its backslash as written, although the lookup had to find the file
    // below a folder named with forward slashes.
    EXPECT_EQ(config->GetString(ClientConfig::kSecondaryAudioLoader), dir.str() + "\\audio.maud");
    EXPECT_TRUE(config->GetBool(ClientConfig::kInhibitPublisherLogo));
    EXPECT_EQ(config->GetLongArrayCount(ClientConfig::kAgentClassSequence), 3);
    std::int32_t value = 0;
    // Indexes start at 0, so index 2 is the third and last value of "3, 7,12".
    EXPECT_TRUE(config->GetLongArrayItem(ClientConfig::kAgentClassSequence, 2, value));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(config->GetHorizAlign(ClientConfig::kLoginBoxHorizAlign), ClientConfig::kAlignRight);
    EXPECT_EQ(config->GetVertAlign(ClientConfig::kLoginBoxVertAlign), ClientConfig::kAlignBottom);
    EXPECT_EQ(config->GetLong(ClientConfig::kLoginBoxHorizOffset), -40);
    // Reading stops at the first character that is not part of the number, so "12abc" gives 12 and
    // is no error.
    EXPECT_EQ(config->GetLong(ClientConfig::kLoginBoxVertOffset), 12);
    MVector position = config->GetVector(ClientConfig::kAttractMeshPosition);
    EXPECT_FLOAT_EQ(position.x, 1.5f);
    EXPECT_FLOAT_EQ(position.y, -2.0f);
    // Exponents are accepted: "3e1" is 30.
    EXPECT_FLOAT_EQ(position.z, 30.0f);
    EXPECT_FLOAT_EQ(config->GetFloat(ClientConfig::kAttractMeshOrientationAngle), 0.25f);
}

// The keyword matches in any case, while the quoted value, and the registry name derived from it,
// keep theirs.
TEST_F(ClientConfigTest, KeywordCaseIsIgnoredValueCaseKept) {
    auto config = Load("$PRODUCTNAME = \"Mixed Case\"\n");
    ASSERT_TRUE(config->loaded());
    EXPECT_EQ(config->GetString(ClientConfig::kProductName), "Mixed Case");
    EXPECT_EQ(config->GetString(ClientConfig::kRegistryProductName), "Mixed Case (CLIENT)");
}

// Each line alone (after the required items) must fail the load.
TEST_F(ClientConfigTest, LinesThatFailTheLoad) {
    struct Case {
        const char* line;
        std::uint32_t code;  // besides the failure itself
    };
    // Some cases sit just past a limit: seventeen array values where sixteen are allowed, or a
    // vector with one comma where two are needed. "1e300" is a valid number but too large for a
    // float, and it fails like "nan".
    const Case cases[] = {
        {"$ProductName= \"x\"", 0x1C02},  // no blank before '=': unknown keyword
        {"$NoSuchKeyword = 1", 0x1C02},
        {"$RotateAgent = yes", 0x1C02},
        {"$RotateAgent = \"TRUE\"", 0x1C02},  // quoted: not lowered
        {"$RotateAgent =", 0},                // empty value: counted, not logged
        {"$ProductName = \"unclosed", 0x1C02},
        {"$ProductName = unquoted", 0x1C02},
        {"$ARConfigFile = \"no_such_file.cfg\"", 0x1C01},
        {"$SecondaryAudioLoader = \"\"", 0x1C01},  // only the secondary loader may be empty
        {"$LoginBoxHorizAlign = center", 0x1C02},
        {"$AgentClassSequence = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", 0x1C02},
        {"$AgentClassSequence = -1", 0x1C02},
        {"$AgentClassSequence = 1,,2", 0x1C02},
        {"$AttractMeshPosition = 1 2 3", 0x1C02},
        {"$AttractMeshPosition = 1, 2", 0x1C02},
        {"$AttractMeshOrientationAngle = nan", 0x1C02},
        {"$AttractMeshOrientationAngle = 1e300", 0x1C02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto config = Load(Complete(std::string(c.line) + "\n"));
        EXPECT_FALSE(config->loaded());
        auto entries = log.Take();
        // Every failed load logs 0x1C03, whatever the cause. The line's own code comes in
        // addition, except for the empty value, where the else branch requires that 0x1C02 is
        // absent.
        EXPECT_TRUE(HasCode(entries, 0x1C03));
        if (c.code != 0) {
            EXPECT_TRUE(HasCode(entries, c.code));
        } else {
            EXPECT_FALSE(HasCode(entries, 0x1C02));
        }
    }
}

// A blank vector part reads as 0; a part without a number reads as 0 and is
// noted with its line (8, after the seven required items); neither fails the load.
TEST_F(ClientConfigTest, VectorPartsWithoutNumbersReadAsZero) {
    struct Case {
        const char* value;
        MVector expected;
        bool noted;
    };
    // The commas decide the shape: "1, 2," has both and passes with a blank third part, while "1,
    // 2" fails the load. "nan" and "1e300" fail a plain float item, but as a vector part they only
    // read as 0 and are noted. In "4abc, 5 ,6 7" each part keeps its leading number, giving 4, 5,
    // 6.
    const Case cases[] = {
        {"1, 2,", {1, 2, 0}, false},    {", , ", {0, 0, 0}, false},       {"1, x, 3", {1, 0, 3}, true},
        {"nan, 2, 3", {0, 2, 3}, true}, {"1e300, 2, 3", {0, 2, 3}, true}, {"4abc, 5 ,6 7", {4, 5, 6}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto config = Load(Complete(std::string("$AttractMeshPosition = ") + c.value + "\n"));
        EXPECT_TRUE(config->loaded());
        MVector v = config->GetVector(ClientConfig::kAttractMeshPosition);
        EXPECT_FLOAT_EQ(v.x, c.expected.x);
        EXPECT_FLOAT_EQ(v.y, c.expected.y);
        EXPECT_FLOAT_EQ(v.z, c.expected.z);
        // Compared with the flag in both directions, so an unexpected note fails the test just as
        // a missing one does.
        EXPECT_EQ(Has(log.Take(), 0x1C00, 8), c.noted);
    }
}

// The largest accepted count; one more value fails the load, as the table of failing lines shows.
TEST_F(ClientConfigTest, SixteenArrayValuesAreEnough) {
    auto config = Load(Complete("$AgentClassSequence = 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"));
    ASSERT_TRUE(config->loaded());
    EXPECT_EQ(config->GetLongArrayCount(ClientConfig::kAgentClassSequence), 16);
}

// A repeated keyword logs two entries for the same line, 0x1C04 for the repetition and 0x1C02 for
// the line error, and the later value is discarded.
TEST_F(ClientConfigTest, DuplicateKeepsTheFirstValueAndFails) {
    auto config = Load(Complete("$ProductName = \"Second\"\n"));
    EXPECT_FALSE(config->loaded());
    auto entries = log.Take();
    EXPECT_TRUE(Has(entries, 0x1C04, 8));
    EXPECT_TRUE(Has(entries, 0x1C02, 8));
    EXPECT_EQ(config->GetString(ClientConfig::kProductName), "Orvandel");
}

// An out-of-range number is replaced and noted with its line, and the load still succeeds. The
// replacement belongs to the item and need not be the nearest limit: 3 seconds becomes 60, not the
// accepted 4. It need not be the default either: a day start of 1.5 becomes 0, while an absent
// item gives 0.3.
TEST_F(ClientConfigTest, RangeRulesCorrectWithoutFailing) {
    struct Case {
        ClientConfig::ItemId id;
        const char* keyword;
        const char* value;
        float expected;
        bool corrected;
    };
    // Values at the edge, such as 4, 0 and 1, must pass unchanged, so the comparisons have to
    // include the limits. "+2" shows that a leading plus sign is accepted.
    const Case cases[] = {
        {ClientConfig::kTimeForOneSceneRotation, "$TimeForOneSceneRotation", "3", 60.0f, true},
        {ClientConfig::kTimeForOneSceneRotation, "$TimeForOneSceneRotation", "4", 4.0f, false},
        {ClientConfig::kTimeForOneSceneRotation, "$TimeForOneSceneRotation", "500", 500.0f, false},
        {ClientConfig::kClassSequenceSeparationTime, "$ClassSequenceSeparationTime", "20.5", 1.0f, true},
        {ClientConfig::kClassSequenceSeparationTime, "$ClassSequenceSeparationTime", "0", 0.0f, false},
        {ClientConfig::kAttractLengthOfDay, "$AttractLengthOfDay", "0.4", 2.0f, true},
        {ClientConfig::kAttractTimeOfDayStart, "$AttractTimeOfDayStart", "1.5", 0.0f, true},
        {ClientConfig::kAttractTimeOfDayStart, "$AttractTimeOfDayStart", "1", 1.0f, false},
        {ClientConfig::kAttractSceneCompassHeading, "$AttractSceneCompassHeading", "6.2831855", 6.2831855f,
         false},
        {ClientConfig::kAttractSceneCompassHeading, "$AttractSceneCompassHeading", "-0.1", 0.0f, true},
        {ClientConfig::kAttractSceneCompassHeading, "$AttractSceneCompassHeading", "+2", 2.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + " = " + c.value);
        auto config = Load(Complete(std::string(c.keyword) + " = " + c.value + "\n"));
        EXPECT_TRUE(config->loaded());
        EXPECT_FLOAT_EQ(config->GetFloat(c.id), c.expected);
        EXPECT_EQ(Has(log.Take(), 0x1C00, 8), c.corrected);
    }
}

TEST_F(ClientConfigTest, QuotedTextKeepsDoubleSlashesAndCase) {
    // The file on disk differs from the configured path in letter case and has a single separator,
    // so the lookup must tolerate both. The double slash inside quotes must not start a comment,
    // and GetString returns the text exactly as configured.
    testsupport::WriteFile(dir / "Sub" / "Sky.ru4", "x");
    auto config = Load(Complete("$ZiredSphereConfigFile = \"" + dir.str() + "\\sub//SKY.ru4\"\n"));
    ASSERT_TRUE(config->loaded());
    EXPECT_EQ(config->GetString(ClientConfig::kZiredSphereConfigFile), dir.str() + "\\sub//SKY.ru4");
}

TEST_F(ClientConfigTest, OverlongLineIsAnError) {
    auto config = Load(Complete("$ProductName2 = \"" + std::string(260, 'x') + "\"\n"));
    EXPECT_FALSE(config->loaded());
    EXPECT_TRUE(Has(log.Take(), 0x1C02, 8));
}

// A getter used on an item of another kind, or with an id that names no item (kItemCount, -1),
// returns a neutral value: false, 0, "" or centre. Each of the eight calls logs one 0x1C06 entry,
// which the count and the loop verify together.
TEST_F(ClientConfigTest, GettersRefuseOtherItems) {
    auto config = Load(Complete("$AgentClassSequence = 5\n"));
    ASSERT_TRUE(config->loaded());
    // Clears the load's own entries so that the count of eight covers only the getters.
    log.Take();
    EXPECT_FALSE(config->GetBool(ClientConfig::kProductName));
    EXPECT_EQ(config->GetFloat(ClientConfig::kRotateAgent), 0.0f);
    EXPECT_EQ(config->GetString(ClientConfig::kRotateAgent), "");
    EXPECT_EQ(config->GetLong(ClientConfig::kItemCount), 0);
    EXPECT_EQ(config->GetVector(-1).x, 0.0f);
    EXPECT_EQ(config->GetHorizAlign(ClientConfig::kLoginBoxVertAlign), ClientConfig::kAlignCentre);
    EXPECT_EQ(config->GetVertAlign(ClientConfig::kLoginBoxHorizAlign), ClientConfig::kAlignCentre);
    EXPECT_EQ(config->GetLongArrayCount(ClientConfig::kProductName), 0);
    auto entries = log.Take();
    EXPECT_EQ(entries.size(), 8u);
    for (const auto& e : entries) {
        EXPECT_EQ(e.first, 0x1C06u);
    }

    // Starts at a value the array does not hold, so the first read must really store its result. A
    // failed read overwrites it with 0, so callers cannot keep an old value by ignoring the
    // result.
    std::int32_t value = 99;
    EXPECT_TRUE(config->GetLongArrayItem(ClientConfig::kAgentClassSequence, 0, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(config->GetLongArrayItem(ClientConfig::kAgentClassSequence, 1, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(config->GetLongArrayItem(ClientConfig::kAgentClassSequence, -1, value));
    EXPECT_TRUE(Has(log.Take(), 0x1C07, 1));
    EXPECT_FALSE(config->GetLongArrayItem(ClientConfig::kRotateAgent, 0, value));
    // For a wrong kind the context is the item's id, not the index asked for.
    EXPECT_TRUE(Has(log.Take(), 0x1C06, ClientConfig::kRotateAgent));
}

// The order matters: the bad file comes first, while no configuration exists, to show that a
// failed load publishes none. The final destroy leaves no configuration behind for other tests in
// the process.
TEST_F(ClientConfigTest, ProcessWideConfig) {
    testsupport::WriteFile(dir / "bad.config", "$Nothing = 1\n");
    EXPECT_FALSE(CreateClientConfig((dir / "bad.config").string()));
    EXPECT_EQ(TheClientConfig(), nullptr);
    EXPECT_FALSE(CreateClientConfig((dir / "missing.config").string()));
    testsupport::WriteFile(dir / "good.config", Complete());
    ASSERT_TRUE(CreateClientConfig((dir / "good.config").string()));
    ASSERT_NE(TheClientConfig(), nullptr);
    EXPECT_EQ(TheClientConfig()->GetString(ClientConfig::kProductName), "Orvandel");
    // A later failed load leaves the loaded configuration in place.
    ClientConfig* loaded = TheClientConfig();
    EXPECT_FALSE(CreateClientConfig((dir / "bad.config").string()));
    // Compares pointers, so rebuilding an equal configuration would not pass; pointers obtained
    // earlier stay usable after a failed reload.
    EXPECT_EQ(TheClientConfig(), loaded);
    DestroyClientConfig();
    EXPECT_EQ(TheClientConfig(), nullptr);
}

// This reader is stricter than the full load: it wants the exact text with its letter case and one
// blank before '=', though it accepts it in the middle of a line and allows several blanks before
// the quote. The first match decides, so an unquoted value gives the fallback name even when a
// later line is well formed.
TEST(ReadProductNameFromConfigTest, QuickReader) {
    testsupport::TempDir dir;
    struct Case {
        const char* content;
        const char* name;
    };
    const Case cases[] = {
        {"// header\n$ProductName = \"Orvandel\"\n", "Orvandel"},
        {"$ProductName =    \"Spaced\" tail\n", "Spaced"},
        {"  x $ProductName = \"Inside\"\n", "Inside"},
        {"$productname = \"lower\"\n", "*Unknown Product*"},
        {"$ProductName  = \"two blanks\"\n", "*Unknown Product*"},
        {"$ProductName = unquoted\n$ProductName = \"later\"\n", "*Unknown Product*"},
        {"$ProductName = \"unclosed\n", "*Unknown Product*"},
        {"nothing here\n", "*Unknown Product*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        testsupport::WriteFile(dir / "c.config", c.content);
        EXPECT_EQ(ReadProductNameFromConfig((dir / "c.config").string()), c.name);
    }
    // A file that cannot be found gives the same fallback name as one without a usable entry.
    EXPECT_EQ(ReadProductNameFromConfig((dir / "none.config").string()), "*Unknown Product*");
}

// The configuration the installation ships, loaded from a folder where "Assets\..." resolves.
TEST(ShippedClientConfigTest, LoadsWithoutAnError) {
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    std::vector<Entry> entries;
    bool loaded = false;
    std::string product;
    std::string name;
    {
        // Changes the working folder for this block only, so both relative paths below must be
        // read inside it. Results are copied to the outer variables, and the previous folder is
        // restored while the temporary one still exists, because dir was declared first.
        coretest::InstalledAssets installed(dir.path());
        ClientConfig config("Assets\\mirel_client.config");
        entries = log.Take();
        loaded = config.loaded();
        product = config.GetString(ClientConfig::kProductName);
        name = ReadProductNameFromConfig("Assets\\mirel_client.config");
    }
    EXPECT_TRUE(loaded);
    // Reports each entry as its own failure with code and context, so a bad line in the shipped
    // file can be found from the test output alone.
    for (const auto& e : entries) {
        ADD_FAILURE() << "code 0x" << std::hex << e.first << " context " << std::dec << e.second;
    }
    EXPECT_EQ(product, "Orvandel");
    EXPECT_EQ(name, "Orvandel");
}

}  // namespace
}  // namespace core
