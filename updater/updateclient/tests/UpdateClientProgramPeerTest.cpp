#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "updater/updateclient/tests/ProgramRun.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A scratch installation laid out as shipped: the program runs in "Launcher".
class UpdateClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(install_ / "Assets/_build_version", "$installProductName = \"Orvandel Program Test\"\r\n");
        WriteFile(launcher_ / "Languages/_MirelLang_001.ALANG", "s1050:Update server\r\ns1051:Progress\r\n");
        std::filesystem::create_directories(served_);
    }

    std::vector<std::pair<std::string, std::string>> Environment(std::uint16_t port) const {
        return {{"HOLLOWMERE_HEADLESS", "1"},
                {"HOLLOWMERE_UPDATE_PORT", std::to_string(port)},
                {"HOLLOWMERE_HPW", "0123456789abcdef0123456789abcdef"},
                {"TMPDIR", work_.str()}};
    }

    std::string Status() const { return ReadFile(launcher_ / "kesk_update_client.status"); }

    testsupport::TempDir work_;
    std::filesystem::path install_ = work_ / "Orvandel Game";  // blanks, as players have them
    std::filesystem::path launcher_ = install_ / "Launcher";
    std::filesystem::path served_ = work_ / "served";
};

TEST_F(UpdateClientProgram, UpdatesTheInstallationWithoutADisplay) {
    WriteFile(served_ / "Assets/Maps/new.map", "a new map");
    programtest::StandalonePeer peer(served_);
    ASSERT_NE(peer.port(), 0);
    // The argument split into words by a careless caller still arrives whole;
    // the digest comes through the environment, not the process list.
    std::string argument = "127.0.0.1#" + install_.string() + "#sku#42##";
    std::string first = argument.substr(0, argument.find(' '));
    std::string rest = argument.substr(argument.find(' ') + 1);
    auto result = programtest::RunUpdateClient(launcher_, {first, rest}, Environment(peer.port()));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Status(), "1\r\n");
    EXPECT_EQ(ReadFile(install_ / "Assets/Maps/new.map"), "a new map");
    std::string log = ReadFile(launcher_ / "kesk_update_client.log");
    EXPECT_THAT(log, ::testing::HasSubstr("Install Directory: '" + install_.string() + "'"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("0123456789abcdef")));
}

// The real ten-second receive time-out against a server that never greets.
TEST_F(UpdateClientProgram, SilentServerEndsAfterTenSecondsWith10060) {
    programtest::StandalonePeer peer(served_, {"--fault", "silence"});
    ASSERT_NE(peer.port(), 0);
    auto result = programtest::RunUpdateClient(launcher_, {"127.0.0.1#" + install_.string() + "#sku#42##"},
                                               Environment(peer.port()));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Status(), "-1\r\nFAILURE: Unable to receive reply (recv() failed with error 10060)\r\n");
    EXPECT_GE(result.took, 10s);
    EXPECT_LT(result.took, 30s);
}

}  // namespace
