/*
 * Checks how the build-version text is turned into four values: product name, configuration file,
 * version and chat flag. A table of texts goes through the parser, comparing both its verdict and
 * the values it filled in; a second test reads the same text from disk and tries a missing file.
 */
#include "launcher/BuildVersion.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempDir.h"

namespace launcher {
namespace {

constexpr const char* kComplete =
    "Build-version file: only the keys count.\r\n"
    "$Version = \"1.4.2\"\r\n"
    "$SkuVersion = \"STANDARD\"\r\n"
    "$installProductName = \"Orvandel\"\r\n"
    "$installConfigurationFile = \"Assets\\mirel_client.config\"\r\n"
    "$LauncherConnectToChatServer = 1\r\n";

// The verdict and the values are separate expectations because a rejected text still fills in what
// was found: without $Version the count is three, yet product and configuration file are set.
struct Case {
    const char* name;
    std::string file;
    bool ok;
    BuildVersion expected;
};

// The count is of accepted assignments, not distinct keys, so a repeated product makes five and
// fails. In the chat case the line without '=' adds nothing and "yes" counts as 0, which gives
// four.
TEST(BuildVersionTest, ExactlyFourValuesMakeAGoodFile) {
    const Case cases[] = {
        {"complete", kComplete, true, {"Orvandel", "Assets\\mirel_client.config", "1.4.2", 1}},
        {"without $Version",
         "$installProductName = \"P\"\n$installConfigurationFile = \"c\"\n$LauncherConnectToChatServer = 0\n",
         false,
         {"P", "c", "", 0}},
        {"product twice: the later value stays, the count is five",
         std::string(kComplete) + "$installProductName = \"Again\"\n",
         false,
         {"Again", "Assets\\mirel_client.config", "1.4.2", 1}},
        {"product without quotes gives nothing",
         "$Version = \"1\"\n$installProductName = Orvandel\n$installConfigurationFile = \"c\"\n"
         "$LauncherConnectToChatServer = 0\n",
         false,
         {"", "c", "1", 0}},
        {"keys are found anywhere in a line, case included",
         "x $Version=\"2\" x\n#$installProductName \"Q\"\n$INSTALLCONFIGURATIONFILE = \"no\"\n"
         "$installConfigurationFile = \"c\"\n  $LauncherConnectToChatServer =  -1 trailing\n",
         true,
         {"Q", "c", "2", -1}},
        {"a chat value without digits reads 0, without '=' it counts nothing",
         "$Version = \"1\"\n$installProductName = \"P\"\n$installConfigurationFile = \"c\"\n"
         "$LauncherConnectToChatServer on\n$LauncherConnectToChatServer = yes\n",
         true,
         {"P", "c", "1", 0}},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, so a key that was not found shows as an empty string or 0
        // and not as the previous case's value.
        BuildVersion values;
        EXPECT_EQ(ParseBuildVersion(c.file, values), c.ok) << c.name;
        EXPECT_EQ(values, c.expected) << c.name;
    }
}

TEST(BuildVersionTest, ReadsTheFileAndFailsWithoutOne) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "_build_version", kComplete);
    BuildVersion values;
    ASSERT_TRUE(ReadBuildVersion((dir / "_build_version").string(), values));
    EXPECT_EQ(values.productName, "Orvandel");
    // Filled beforehand to show that a failed read leaves the caller's product name alone.
    BuildVersion untouched{"keep", "", "", 0};
    EXPECT_FALSE(ReadBuildVersion((dir / "missing").string(), untouched));
    EXPECT_EQ(untouched.productName, "keep");
}

}  // namespace
}  // namespace launcher
