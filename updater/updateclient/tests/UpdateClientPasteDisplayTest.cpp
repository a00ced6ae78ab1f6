// The built update client on an X server of the test's own, its window up
// while a peer stalls half-way through a file. The window shows no text a
// player can select or copy (the server, the file, the counts and a progress
// bar; its boxes are plain texts), so it never owns a selection. A request
// for either from a program that is gone before the answer, and a drag over
// its window from one, end nothing: it answers the next drag, and a quit
// signal still ends the run with its cancelled status.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/TempDir.h"
#include "tests/support/display/PrivateXServer.h"
#include "updater/updateclient/tests/ProgramRun.h"

// Xlib last: its macros (None, True, Bool) would reach the headers above.
// clang-format off
#include "tests/support/display/XTestInput.h"
#include "tests/support/display/GonePeers.h"
// clang-format on

namespace {

using namespace std::chrono_literals;
using testsupport::ReadFile;
using testsupport::WriteFile;

constexpr auto kGuard = 30s;

TEST(UpdateClientPasteDisplayTest, APasteOrADragFromAProgramThatWentEndsNothingMidFile) {
    testsupport::TempDir work;
    const std::filesystem::path install = work / "Orvandel Game";
    const std::filesystem::path launcher = install / "Launcher";
    programtest::MakeInstallation(install, "Orvandel Paste Test");
    WriteFile(work / "served/Assets/Maps/z.map", std::string(programtest::kStalledSize, 'z'));
    std::filesystem::create_directories(work / "runtime");
    std::filesystem::permissions(work / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    testsupport::PrivateXServer server;
    ASSERT_FALSE(server.Name().empty()) << "no X server of the test's own";

    programtest::StandalonePeer peer(work / "served", {"--fault", "stall-mid-file"});
    ASSERT_NE(peer.port(), 0);
    programtest::RunningClient client(launcher, {"127.0.0.1#" + install.string() + "#sku#42##"},
                                      {{"DISPLAY", server.Name()},
                                       {"HOLLOWMERE_HEADLESS", "0"},
                                       {"HOLLOWMERE_UPDATE_PORT", std::to_string(peer.port())},
                                       {"HOLLOWMERE_HPW", "0123456789abcdef0123456789abcdef"},
                                       {"XDG_RUNTIME_DIR", (work / "runtime").string()},
                                       {"TMPDIR", work.str()}},
                                      work / "errors.txt");
    ASSERT_TRUE(client.Started());
    ASSERT_FALSE(programtest::PartialDownload(work.path(), {}, kGuard).empty())
        << "the file never arrived in part";
    const testsupport::XConnection x(XOpenDisplay(server.Name().c_str()), &XCloseDisplay);
    ASSERT_NE(x, nullptr);
    const std::optional<testsupport::TopLevel> window =
        testsupport::AwaitFramedWindow(x.get(), "Kesk Update Client", kGuard);
    ASSERT_TRUE(window) << "the update client's window did not show";

    ASSERT_NO_FATAL_FAILURE(testsupport::ExpectGonePeersEndNothing(
        server.Name(), *window, "the update client", [&]() -> std::optional<std::string> {
            return client.Wait(0ms) ? std::optional<std::string>("ended") : std::nullopt;
        }));

    ASSERT_TRUE(client.Signal(SIGTERM));
    const std::optional<int> ended = client.Wait(kGuard);
    ASSERT_TRUE(ended) << "the update client did not end on the signal";
    ASSERT_TRUE(WIFEXITED(*ended)) << "the signal's default action ended it";
    EXPECT_EQ(WEXITSTATUS(*ended), 0);
    EXPECT_EQ(ReadFile(launcher / "kesk_update_client.status"), "-2\r\nFAILURE: User cancellation\r\n");
    EXPECT_THAT(ReadFile(launcher / "kesk_update_client.log"), ::testing::HasSubstr("Dialogs: fltk"));
    EXPECT_THAT(ReadFile(work / "errors.txt"), ::testing::HasSubstr("X error BadWindow"));
}

}  // namespace
