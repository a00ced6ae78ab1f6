/*
 * Writes status files in the update client's format and reads them back with ReadUpdateStatus: a
 * number on the first line, then text whose lines are joined with "\n" while blank ones are
 * dropped. An empty file counts as status 0, and only a missing file makes the call fail.
 */
#include "launcher/UpdateCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "launcher/AccountRecords.h"
#include "tests/support/TempDir.h"

namespace launcher {
namespace {

TEST(UpdateCheckTest, StatusFileGivesTheNumberAndTheJoinedText) {
    struct Case {
        const char* name;
        std::string file;
        std::int32_t status;
        std::string text;
    };
    const Case cases[] = {
        {"updated", "1\r\n", 1, ""},
        {"failure with a text of several lines", "-1\r\nFAILURE: refused\nline two\r\n\r\nthird\r\n", -1,
         "FAILURE: refused\nline two\nthird"},
        {"in use with its list", "3\r\n1\r\n/opt/x/a.bin\r\n", 3, "1\n/opt/x/a.bin"},
        {"empty file", "", 0, ""},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        testsupport::WriteFile(dir / "kesk_update_client.status", c.file);
        // Values that no case expects show that both outputs are overwritten, even by the empty
        // file.
        std::int32_t status = 77;
        std::string text = "stale";
        ASSERT_TRUE(ReadUpdateStatus((dir / "kesk_update_client.status").string(), status, text)) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::int32_t status = 0;
    std::string text;
    EXPECT_FALSE(ReadUpdateStatus((dir / "missing").string(), status, text));
}

TEST(UpdateCheckTest, AHugeFailureTextIsCut) {
    testsupport::TempDir dir;
    std::string file = "-1\r\n";
    // 5000 lines of 31 bytes make about 155,000 bytes. The number must survive while the text
    // stays within kMaxStatusText.
    for (int i = 0; i < 5000; ++i) {
        file += "a failure line of some length\r\n";
    }
    testsupport::WriteFile(dir / "status", file);
    std::int32_t status = 0;
    std::string text;
    ASSERT_TRUE(ReadUpdateStatus((dir / "status").string(), status, text));
    EXPECT_EQ(status, -1);
    EXPECT_LE(text.size(), UpdateCheck::kMaxStatusText);
}

}  // namespace
}  // namespace launcher
