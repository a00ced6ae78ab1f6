// The installer's reading of the build-version file.
#include "setup/installer/BuildVersionInfo.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace setup {
namespace {

// The first line has no dollar sign and must be passed over. The lines end in CR LF, some keys
// begin in lower case, and one value follows several blanks, so the full parse covers these
// variations as well. The doubled backslash is a single one in the parsed text.
constexpr const char* kFullFile =
    "Build-version file: only lines with a dollar sign count.\r\n"
    "$Version = \"2.5.7\"\r\n"
    "$Beta = \"beta\"\r\n"
    "$SkuProductName = \"ORVANDEL\"\r\n"
    "$SkuPublisherName = \"HOLLOWMERE\"\r\n"
    "$SkuVersion = \"STANDARD\"\r\n"
    "$installProductName = \"Orvandel\"\r\n"
    "$installConfigurationFile = \"Assets\\mirel_client.config\"\r\n"
    "$InstallPublisherName = \"Hollowmere\"\r\n"
    "$LauncherConnectToChatServer = 1\r\n"
    "$LauncherChatServerAddress = \"http://chat.example/__empirename__\"\r\n"
    "$LauncherRegistrationLink = \"http://reg.example/\"\r\n"
    "$UpdateServerAddress = \"127.0.0.1\"\r\n"
    "$GameServerAddress = \"127.0.0.2\"\r\n"
    "$PublisherWebLink = \"http://www.example/\"\r\n"
    "$SkuAffiliateCode = \"AFF\"\r\n"
    "$LauncherHideAutoSpecular =    1\r\n"
    "$SkuSubscribeLink = \"http://sub.example/\"\r\n"
    "$FeedbackWebAddress = \"http://feedback.example/\"\r\n";

TEST(BuildVersionInfoTest, AFullFileFillsEveryValue) {
    const BuildVersionInfo info = BuildVersionInfo::Parse(kFullFile);
    EXPECT_TRUE(info.valid());
    EXPECT_EQ(info.versionMajor(), 2);
    EXPECT_EQ(info.versionMinor(), 5);
    EXPECT_EQ(info.issue(), 7);
    EXPECT_EQ(info.BuildTypeName(), "Beta");
    EXPECT_EQ(info.skuProductName(), "ORVANDEL");
    EXPECT_EQ(info.skuPublisherName(), "HOLLOWMERE");
    EXPECT_EQ(info.skuVersion(), "STANDARD");
    EXPECT_EQ(info.installProductName(), "Orvandel") << "keys compare without regard to case";
    EXPECT_EQ(info.installConfigurationFile(), "Assets\\mirel_client.config");
    EXPECT_EQ(info.installPublisherName(), "Hollowmere");
    EXPECT_EQ(info.launcherRegistrationLink(), "http://reg.example/");
    EXPECT_EQ(info.updateServerAddress(), "127.0.0.1");
    EXPECT_EQ(info.gameServerAddress(), "127.0.0.2");
    EXPECT_EQ(info.publisherWebLink(), "http://www.example/");
    EXPECT_EQ(info.skuAffiliateCode(), "AFF");
    EXPECT_EQ(info.skuSubscribeLink(), "http://sub.example/");
    EXPECT_EQ(info.feedbackWebAddress(), "http://feedback.example/");
    EXPECT_TRUE(info.hideAutoSpecular());
    // The address comes out only because the fixture also sets $LauncherConnectToChatServer to 1;
    // the test on flags below covers the refusal.
    std::string chat;
    ASSERT_TRUE(info.GetChatServerAddress(chat));
    EXPECT_EQ(chat, "http://chat.example/__empirename__");
}

// Checks validity apart from the numbers, since an invalid record can still carry a version: the
// unknown key in the first case spoils the record but 1.2.3 stays read. Without a version, major
// and minor are -1 and the issue is 0.
TEST(BuildVersionInfoTest, ErrorsAndDefaultsFollowTheInstallersRules) {
    struct Case {
        const char* name;
        const char* text;
        bool valid;
        int major, minor, issue;
    };
    // In the unquoted case the second line sets major to 0, while minor 1 and issue 2 remain from
    // "4.1.2", and the record stays valid. The last case has a dollar sign behind a blank and
    // slashes; $Colour there must not count as an unknown key, as it does at the start of a line
    // in the first case.
    const Case cases[] = {
        {"unknown key", "$Version = \"1.2.3\"\n$Colour = \"red\"\n", false, 1, 2, 3},
        {"no blank after the key", "$Version=\"1.2.3\"\n", false, -1, -1, 0},
        {"no equals sign", "$Version \"1.2.3\"\n", false, -1, -1, 0},
        {"no version", "$installProductName = \"Orvandel\"\n", true, -1, -1, 0},
        {"two parts", "$Version = \"4.1\"\n", true, 4, 1, 0},
        {"one part", "$Version = \"4\"\n", true, 4, -1, 0},
        {"unquoted version", "$Version = \"4.1.2\"\n$Version = 7.7\n", true, 0, 1, 2},
        {"the later value wins", "$Version = \"1.0.0\"\n$Version = \"3.2.1\"\n", true, 3, 2, 1},
        {"lines without a dollar count for nothing", "Version = 9\n // $Colour\n", true, -1, -1, 0},
    };
    for (const Case& c : cases) {
        const BuildVersionInfo info = BuildVersionInfo::Parse(c.text);
        EXPECT_EQ(info.valid(), c.valid) << c.name;
        EXPECT_EQ(info.versionMajor(), c.major) << c.name;
        EXPECT_EQ(info.versionMinor(), c.minor) << c.name;
        EXPECT_EQ(info.issue(), c.issue) << c.name;
    }
}

TEST(BuildVersionInfoTest, BuildTypesFlagsAndUnquotedTexts) {
    struct Case {
        const char* text;
        const char* typeName;
    };
    // Type names are matched with regard to case, unlike keys: "beta" gives "Beta", but "Beta"
    // gives no name. The last entry shows that an unquoted value leaves the earlier type standing.
    const Case types[] = {{"$Beta = \"alpha\"", "Alpha"},
                          {"$Beta = \"prototype\"", "Prototype"},
                          {"$Beta = \"Beta\"", ""},
                          {"$Beta = \"beta\"\n$Beta = beta", "Beta"}};
    for (const Case& c : types) {
        EXPECT_EQ(BuildVersionInfo::Parse(c.text).BuildTypeName(), c.typeName) << c.text;
    }
    // A value other than empty shows that a refused call leaves the caller's string as it was.
    std::string chat = "untouched";
    // The flag is 2, which does not count as on, so the address is withheld although the file
    // gives one.
    const BuildVersionInfo off =
        BuildVersionInfo::Parse("$LauncherConnectToChatServer = 2\n$LauncherChatServerAddress = \"x\"\n");
    EXPECT_FALSE(off.GetChatServerAddress(chat));
    EXPECT_EQ(chat, "untouched");
    // The later line wins for flags too, so a 0 switches off an earlier 1.
    EXPECT_FALSE(
        BuildVersionInfo::Parse("$LauncherConnectToChatServer = 1\n$LauncherConnectToChatServer = 0\n")
            .connectToChatServer());
    // An unquoted text is ignored and "A" stays, whereas an unquoted $Version does change the
    // major number.
    EXPECT_EQ(BuildVersionInfo::Parse("$SkuVersion = \"A\"\n$SkuVersion = B\n").skuVersion(), "A");
}

TEST(BuildVersionInfoTest, TheVersionTextIsCutToItsBuffer) {
    // The version is 84 characters long, 4 for "1.2." and 80 digits. The kept 61 characters are
    // "1.2." and 57 threes, still far too large a number for 32 bits.
    const std::string longVersion = "1.2." + std::string(80, '3');
    const BuildVersionInfo info = BuildVersionInfo::Parse("$Version = \"" + longVersion + "\"\n");
    EXPECT_EQ(info.versionText(), longVersion.substr(0, 61));
    EXPECT_EQ(info.issue(), 2147483647) << "a number too large for 32 bits is held at the limit";
}

// A missing file is no error: the record is valid with its defaults, and opened() is what tells it
// apart from a file that was read.
TEST(BuildVersionInfoTest, AFolderWithoutTheFileGivesAValidEmptyRecord) {
    testsupport::TempDir folder;
    const BuildVersionInfo missing = BuildVersionInfo::Read(folder.str());
    EXPECT_TRUE(missing.valid());
    EXPECT_FALSE(missing.opened());
    EXPECT_EQ(missing.versionMajor(), -1);

    // Both the folder and the file name are written here in a case of their own, so that reading
    // them depends on the lookup ignoring case.
    testsupport::WriteFile(folder / "assets" / "_BUILD_VERSION", "$Version = \"5.0.1\"\n");
    const BuildVersionInfo found = BuildVersionInfo::Read(folder.str());
    EXPECT_TRUE(found.opened()) << "the path is matched without regard to case";
    EXPECT_EQ(found.versionMajor(), 5);
}

TEST(BuildVersionInfoTest, QuotedValuesNeedTwoQuotes) {
    std::string out = "old";
    // A single quote mark is not enough, and the failed call must leave the old value in place.
    EXPECT_FALSE(ReadQuotedValue("= \"open", 0, out));
    EXPECT_EQ(out, "old");
    // The search starts at the equals sign, index 4, so the quoted key before it is passed over.
    // The first pair from there gives "b c", and the "d" after it is ignored.
    EXPECT_TRUE(ReadQuotedValue("\"a\" = \"b c\" \"d\"", 4, out));
    EXPECT_EQ(out, "b c");
    // The start lies beyond the three characters of the text, which must give false and not an
    // access outside it.
    EXPECT_FALSE(ReadQuotedValue("\"a\"", 10, out));
}

}  // namespace
}  // namespace setup
