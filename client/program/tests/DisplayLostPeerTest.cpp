// The real client on an X server of its own, in the game against the local
// realm's game server: the X server ends (the player logged out), and the
// client stores what it holds before it ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Md5.h"
#include "core/SettingsStore.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A program of the test's, its standard output readable line by line when asked.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
          const fs::path& folder, bool readOutput, int extraFd = -1, const fs::path& errors = {}) {
        int fds[2] = {-1, -1};
        if (readOutput && ::pipe2(fds, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (readOutput) {
            posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        }
        if (!errors.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        if (extraFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, extraFd, extraFd);  // kept open across exec
        }
        if (!folder.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        }
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        std::vector<std::string> lines = environment;
        std::vector<char*> envp;
        for (std::string& line : lines) {
            envp.push_back(line.data());
        }
        envp.push_back(nullptr);
        if (::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (readOutput) {
            ::close(fds[1]);
            output_ = fds[0];
        }
    }
    ~Child() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            ::close(output_);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }

    // Reads output until a line holds `text`; that line, or nothing by the deadline.
    std::optional<std::string> WaitForLine(const std::string& text, std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                if (line.find(text) != std::string::npos) {
                    return line;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd wait{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) != 1) {
                return std::nullopt;
            }
            char buffer[4096];
            const ssize_t n = ::read(output_, buffer, sizeof buffer);
            if (n <= 0) {
                return std::nullopt;
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }

    void Signal(int signal) const { ::kill(pid_, signal); }

    // The wait status once it ended by the deadline.
    std::optional<int> Wait(std::chrono::seconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

// This process's environment with `own` ("NAME=value") in place of its own
// values of those names, and without those named in `dropped`.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& own,
                                         const std::vector<std::string>& dropped) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = std::find(dropped.begin(), dropped.end(), name) != dropped.end();
        for (const std::string& line : own) {
            replaced = replaced || line.compare(0, name.size() + 1, name + "=") == 0;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), own.begin(), own.end());
    return result;
}

class DisplayLostPeerTest : public testing::Test {
protected:
    void SetUp() override {
        install_ = root_.path() / "install";
        home_ = root_.path() / "home";
        // The launcher makes the folder of the game's databases.
        fs::create_directories(install_ / "LDB");
        fs::copy(HM_CLIENT_ASSETS, install_ / "Assets", fs::copy_options::recursive);
        fs::copy(HM_CLIENT_INSTALLATION, install_, fs::copy_options::recursive);
        // The start-up logos would fade for ten seconds.
        for (const char* logo : {"Publisher startup logo.png", "Kesk startup logo.png"}) {
            fs::remove(install_ / "Assets" / "Textures" / "Logos" / logo);
        }
        for (const char* folder : {"config", "data", "runtime"}) {
            fs::create_directories(home_ / folder);
        }
        fs::permissions(home_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        core::SettingsStore settings = Settings();
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
        settings.WriteString("LogChatToFile", "1");
    }

    core::SettingsStore Settings() const {
        core::SettingsStore settings(platform::Registry(home_ / "config" / "hollowmere" / "registry",
                                                        home_ / "data" / "hollowmere" / "registry"));
        settings.SetProductName("Orvandel (CLIENT)");
        return settings;
    }

    // An X server of the test's own; its display number, or nothing.
    std::optional<std::string> StartXServer() {
        int fds[2];
        if (::pipe(fds) != 0) {
            return std::nullopt;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        xServer_.emplace(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                                  "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                         EnvironmentWith({}, {}), fs::path{}, false, fds[1]);
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&wait, 1, 30000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (!xServer_->Started() || number.empty()) {
            return std::nullopt;
        }
        return ":" + number;
    }

    testsupport::TempDir root_;
    fs::path install_;
    fs::path home_;
    std::optional<Child> xServer_;
};

TEST_F(DisplayLostPeerTest, TheClientStoresWhatItHoldsWhenItsDisplayGoesAway) {
    const std::optional<std::string> display = StartXServer();
    ASSERT_TRUE(display) << "no X server of the test's own";

    // The local realm's game server, on a game port of its own.
    std::optional<Child> server;
    int serverNumber = 0;
    for (int attempt = 0; attempt < 20 && serverNumber == 0; ++attempt) {
        const int number = 50 + (static_cast<int>(::getpid()) + attempt * 37) % 900;
        server.emplace(std::vector<std::string>{HM_GAME_SERVER_PEER, "--server", std::to_string(number),
                                                "--player", "7"},
                       EnvironmentWith({}, {}), fs::path{}, true);
        if (server->WaitForLine("listening on", 30s)) {
            serverNumber = number;
        }
    }
    ASSERT_NE(serverNumber, 0) << "no game port free";

    char digest[33] = {};
    ASSERT_TRUE(core::MD5HexString(digest, "orvandel", sizeof digest));
    Child client({HM_MIREL_CLIENT, "-cid", "1000001", "-pid", "7", "-sid", std::to_string(serverNumber),
                  "-ip", "127.0.0.1", "-hpw", "", "-autologin"},
                 EnvironmentWith({"DISPLAY=" + *display, "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                  "XDG_DATA_HOME=" + (home_ / "data").string(),
                                  "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(),
                                  "HOLLOWMERE_HPW=" + std::string(digest), "ALSOFT_DRIVERS=null"},
                                 {"HOLLOWMERE_HEADLESS", "HOLLOWMERE_CLIENT_CLOSE_AFTER_MS", "XAUTHORITY"}),
                 install_, false, -1, root_.path() / "client-errors.txt");
    ASSERT_TRUE(client.Started());
    // What the client said, for a failure below.
    const auto said = [this] {
        std::ifstream errors(root_.path() / "client-errors.txt");
        std::stringstream text;
        text << errors.rdbuf();
        return text.str();
    };
    // The run state asks for the figures as it enters the game: the in-game
    // windows are made, the world is loaded and the first console lines are written.
    ASSERT_TRUE(server->WaitForLine("message 0x3029", 120s)) << "the client never entered the game";

    xServer_->Signal(SIGTERM);
    ASSERT_TRUE(xServer_->Wait(30s));
    const std::optional<int> status = client.Wait(60s);
    ASSERT_TRUE(status) << "the client did not end without its display";
    ASSERT_TRUE(WIFEXITED(*status)) << said();

    // The chat history with its buffered lines.
    std::ifstream history(install_ / "chat_history.txt");
    ASSERT_TRUE(history.good()) << said();
    std::stringstream lines;
    lines << history.rdbuf();
    EXPECT_NE(lines.str().find("Server version"), std::string::npos) << lines.str();
    // The game's databases.
    bool clientDatabase = false;
    bool islandDatabase = false;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(install_ / "LDB", error)) {
        clientDatabase = clientDatabase || entry.path().extension() == ".mcdb";
        islandDatabase = islandDatabase || entry.path().extension() == ".midb";
    }
    EXPECT_TRUE(clientDatabase);
    EXPECT_TRUE(islandDatabase);
    // What leaving the game stores: the windows' states, the tutorial done.
    const core::SettingsStore settings = Settings();
    EXPECT_EQ(settings.ReadLong("mc5InteractiveTutorialEnable", 0, 1, -1), 0);
    EXPECT_EQ(settings.ReadLong("NotepadWindowVisible", 0, 1, -1), 0);
}

}  // namespace
