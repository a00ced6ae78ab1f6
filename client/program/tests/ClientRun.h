// What the tests that run the built client program share: its child process,
// the environment it is started with, an installation and home of its own, and
// the local realm's game server it plays against.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/registry/Registry.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/display/PrivateXServer.h"

extern char** environ;

namespace programrun {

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
        while (!Ended() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
        return status_;
    }

    // Whether it ended already; its status is kept for Wait.
    bool Ended() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = status;
        }
        return status_.has_value();
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

// This process's environment with `own` ("NAME=value") in place of its own
// values of those names, and without those named in `dropped`.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& own,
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

// What the environment must not hand the client: a headless switch, a timed close, another X
// server's key, a first-frame pipe of the test runner's.
inline const std::vector<std::string> kForeignToTheClient{
    "HOLLOWMERE_HEADLESS", "HOLLOWMERE_CLIENT_CLOSE_AFTER_MS", "XAUTHORITY", "HOLLOWMERE_FIRST_FRAME_FD"};

// Runs of the client program, each in an installation and home folder of its own, and the
// local realm's game server that runs in the game connect to.
class ClientRunTest : public testing::Test {
protected:
    // One run's installation and home folders.
    struct Place {
        fs::path install;
        fs::path home;
    };

    Place Prepare(const std::string& name) const {
        Place place{root_.path() / name / "install", root_.path() / name / "home"};
        // The launcher makes the folder of the game's databases.
        fs::create_directories(place.install / "LDB");
        fs::copy(HM_CLIENT_ASSETS, place.install / "Assets", fs::copy_options::recursive);
        fs::copy(HM_CLIENT_INSTALLATION, place.install, fs::copy_options::recursive);
        // The start-up logos would fade for ten seconds.
        for (const char* logo : {"Publisher startup logo.png", "Kesk startup logo.png"}) {
            fs::remove(place.install / "Assets" / "Textures" / "Logos" / logo);
        }
        for (const char* folder : {"config", "data", "runtime"}) {
            fs::create_directories(place.home / folder);
        }
        fs::permissions(place.home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        core::SettingsStore settings = Settings(place);
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
        settings.WriteString("LogChatToFile", "1");
        return place;
    }

    static platform::Registry RegistryOf(const Place& place) {
        return platform::Registry(place.home / "config" / "hollowmere" / "registry",
                                  place.home / "data" / "hollowmere" / "registry");
    }

    static core::SettingsStore Settings(const Place& place) {
        core::SettingsStore settings(RegistryOf(place));
        settings.SetProductName("Orvandel (CLIENT)");
        return settings;
    }

    // Every value of the client's settings key.
    static testsupport::StoredValues Stored(const Place& place) {
        return testsupport::StoredSettings(RegistryOf(place), Settings(place));
    }

    // Where the client's error output goes.
    static fs::path ErrorsOf(const Place& place) { return place.install.parent_path() / "client-errors.txt"; }

    // What the client said on its error output.
    static std::string Said(const Place& place) {
        std::ifstream errors(ErrorsOf(place));
        std::stringstream text;
        text << errors.rdbuf();
        return text.str();
    }

    // The launcher's command line for player 7 on game server `server`, logging on by itself
    // when asked.
    static std::vector<std::string> LauncherCommandLine(int server, bool autoLogon) {
        std::vector<std::string> arguments{HM_MIREL_CLIENT,        "-cid", "1000001",   "-pid", "7", "-sid",
                                           std::to_string(server), "-ip",  "127.0.0.1", "-hpw", ""};
        if (autoLogon) {
            arguments.push_back("-autologin");
        }
        return arguments;
    }

    // What the launcher hands the client besides the display: its home folders and the
    // password's digest; and no sound.
    static std::vector<std::string> LauncherEnvironment(const Place& place) {
        char digest[33] = {};
        EXPECT_TRUE(core::MD5HexString(digest, "orvandel", sizeof digest));
        return {"XDG_CONFIG_HOME=" + (place.home / "config").string(),
                "XDG_DATA_HOME=" + (place.home / "data").string(),
                "XDG_RUNTIME_DIR=" + (place.home / "runtime").string(),
                "HOLLOWMERE_HPW=" + std::string(digest), "ALSOFT_DRIVERS=null"};
    }

    // The local realm's game server, on a game port of its own; every run of a test connects to it.
    void StartGameServer() {
        for (int attempt = 0; attempt < 20 && serverNumber_ == 0; ++attempt) {
            const int number = 50 + (static_cast<int>(::getpid()) + attempt * 37) % 900;
            server_.emplace(std::vector<std::string>{HM_GAME_SERVER_PEER, "--server", std::to_string(number),
                                                     "--player", "7"},
                            EnvironmentWith({}, {}), fs::path{}, true);
            if (server_->WaitForLine("listening on", 30s)) {
                serverNumber_ = number;
            }
        }
        ASSERT_NE(serverNumber_, 0) << "no game port free";
    }

    // The client of the next connection to the game server is in the game: the run state asks for
    // the figures as it enters the game (the in-game windows are made, the world is loaded and
    // the first console lines are written), and the score deltas store their first snapshot as
    // the figures come. A client that ends first never gets there.
    void WaitInTheGame(const Place& place, Child& client) {
        ++connections_;
        const std::string asked = "connection " + std::to_string(connections_) + ": message 0x3029";
        bool entered = false;
        for (const auto until = std::chrono::steady_clock::now() + 120s;
             !entered && !client.Ended() && std::chrono::steady_clock::now() < until;) {
            entered = server_->WaitForLine(asked, 1s).has_value();
        }
        ASSERT_TRUE(entered) << "the client never entered the game" << (client.Ended() ? "; it ended" : "")
                             << "\n"
                             << Said(place);
        const auto taken = [&place] {
            for (const auto& [name, value] : Stored(place)) {
                if (name.starts_with("LDELTA00")) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(testsupport::WaitUntil(taken, 60s)) << "the game's first figures never came\n"
                                                        << Said(place);
    }

    // An X server of the test's own, one screen of `geometry`; its display name, or nothing.
    std::optional<std::string> StartXServer(const std::string& geometry = "1024x768x24") {
        xServer_.emplace(geometry);
        if (xServer_->Name().empty()) {
            return std::nullopt;
        }
        return xServer_->Name();
    }

    testsupport::TempDir root_;
    std::optional<testsupport::PrivateXServer> xServer_;
    std::optional<Child> server_;
    int serverNumber_ = 0;
    int connections_ = 0;
};

}  // namespace programrun
