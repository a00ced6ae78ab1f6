/*
 * Feeds addresses and paths to a DocumentOpener and reads back what it asked a
 * RecordingProcessLauncher to start, so no browser opens while the tests run. An accepted address
 * ends as one detached xdg-open request, and a refused one leaves no request at all. The opener
 * answers with a std::error_code, which converts to false on success, hence EXPECT_FALSE for the
 * good cases.
 */
#include "platform/process/DocumentOpener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/process/RecordingProcessLauncher.h"

namespace platform {
namespace {

TEST(DocumentOpenerTest, OpensWebAndFileAddressesWithXdgOpen) {
    const std::string addresses[] = {
        "http://example.com/news?a=1&b=2",
        "HTTPS://Example.com/$(reboot);x",  // no shell ever sees it
        "file:///opt/orvandel/Assets/Manual.html",
    };
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        RecordingProcessLauncher launcher;
        DocumentOpener opener(launcher);
        EXPECT_FALSE(opener.OpenAddress(address));
        auto requests = launcher.requests();
        ASSERT_EQ(requests.size(), 1U);
        EXPECT_EQ(requests[0].program, "xdg-open");
        // The address has to arrive as one argument, byte for byte: neither the & nor the
        // upper-case scheme may be altered or split.
        EXPECT_EQ(requests[0].arguments, std::vector<std::string>{address});
        EXPECT_EQ(requests[0].mode, SpawnMode::Detached);
    }
}

TEST(DocumentOpenerTest, RefusesOtherAddresses) {
    // The explicit length 24 keeps the embedded NUL: 19 characters of address, the NUL and 4 of
    // "tail". Without it the string would end at the NUL and be a plain good address. The last
    // entry is 19 characters longer than kMaxAddressLength.
    const std::string addresses[] = {
        "",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com/file",
        "smb://host/share",
        "-h",
        "--help http://example.com",
        "/etc/passwd",
        "http:/example.com",
        "http://",
        "xhttp://example.com",
        "http://example.com/\nsecond line",
        std::string("http://example.com/\0tail", 24),
        "http://example.com/\x7f",
        "http://example.com/" + std::string(DocumentOpener::kMaxAddressLength, 'a'),
    };
    RecordingProcessLauncher launcher;
    DocumentOpener opener(launcher);
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        EXPECT_EQ(opener.OpenAddress(address), std::errc::invalid_argument);
    }
    // One launcher serves the whole loop, so a single request from any of the addresses fails
    // here.
    EXPECT_TRUE(launcher.requests().empty());
}

TEST(DocumentOpenerTest, DocumentsBecomeFileAddresses) {
    RecordingProcessLauncher launcher;
    DocumentOpener opener(launcher);
    EXPECT_FALSE(opener.OpenDocument("/opt/My Game/Tutorial #1.avi"));
    EXPECT_FALSE(opener.OpenDocument("Assets/intro.avi"));
    EXPECT_EQ(opener.OpenDocument(""), std::errc::invalid_argument);
    auto requests = launcher.requests();
    ASSERT_EQ(requests.size(), 2U);
    // A # left as it is would start a fragment and cut the path short, so it becomes %23; the 1
    // after it belongs to the name.
    EXPECT_EQ(requests[0].arguments[0], "file:///opt/My%20Game/Tutorial%20%231.avi");
    EXPECT_EQ(requests[1].arguments[0],
              "file://" + std::filesystem::current_path().string() + "/Assets/intro.avi");
}

TEST(DocumentOpenerTest, ReportsWhenTheOpenerCannotStart) {
    RecordingProcessLauncher launcher;
    launcher.SetOutcome({std::make_error_code(std::errc::no_such_file_or_directory)});
    DocumentOpener opener(launcher);
    EXPECT_EQ(opener.OpenAddress("https://example.com"), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace platform
