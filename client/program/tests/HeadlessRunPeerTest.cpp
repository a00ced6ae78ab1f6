// The built client started as the launcher starts it, but with no display at
// all: it plays on its own headless device, enters the game against the local
// realm's game server and, ended by a quit signal, leaves it and stores what
// the program's end stores.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "client/program/tests/ClientRun.h"
#include "core/SettingsStore.h"

namespace {

using namespace std::chrono_literals;

class HeadlessRunPeerTest : public programrun::ClientRunTest {};

TEST_F(HeadlessRunPeerTest, WithoutADisplayTheProgramPlaysTheGameHeadlessAndEndsCleanly) {
    const Place place = Prepare("headless");
    ASSERT_NO_FATAL_FAILURE(StartGameServer());
    std::vector<std::string> dropped = programrun::kForeignToTheClient;
    dropped.insert(dropped.end(), {"DISPLAY", "WAYLAND_DISPLAY"});
    programrun::Child client(LauncherCommandLine(serverNumber_, true),
                             programrun::EnvironmentWith(LauncherEnvironment(place), dropped), place.install,
                             false, -1, ErrorsOf(place));
    ASSERT_TRUE(client.Started());

    ASSERT_NO_FATAL_FAILURE(WaitInTheGame(place, client));
    client.Signal(SIGTERM);
    const std::optional<int> status = client.Wait(60s);
    ASSERT_TRUE(status) << "the client did not end\n" << Said(place);
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "\n" << Said(place);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << Said(place);
    EXPECT_NE(Said(place).find("running headless"), std::string::npos) << Said(place);

    // What leaving the game stores, and the launcher's numbers for the next start.
    const testsupport::StoredValues stored = Stored(place);
    EXPECT_TRUE(stored.contains("NotepadContent"));
    EXPECT_TRUE(stored.contains("mc5CustomerIDEcho"));
    const core::SettingsStore settings = Settings(place);
    EXPECT_EQ(settings.ReadLong("mc5InteractiveTutorialEnable", 0, 1, -1), 0);
    // The chat history with its buffered lines.
    std::ifstream history(place.install / "chat_history.txt");
    std::stringstream lines;
    lines << history.rdbuf();
    EXPECT_NE(lines.str().find("Server version"), std::string::npos) << lines.str();
}

}  // namespace
