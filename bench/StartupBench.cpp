// The client's start to the log-on screen beside a bare SDL2 + GL 3.3 program
// that opens its window, clears it and presents one frame. Run under
// xvfb-run (the GL device on Mesa llvmpipe).
//
// The exec rows start both as programs of their own, so each pays for exec,
// the dynamic loader and its libraries: the real MirelClient over a copy of
// the shipped assets (the start-up logos left out), timed to the byte it
// writes after the log-on screen's first frame, and the bare program timed to
// the byte it writes after its frame. The in-process rows run the client's
// entry in this process to its first presented frame, and the bare window
// likewise, so neither pays for exec.
//
//   xvfb-run -a out/build/release/bench/bench_StartupBench
//
// HM_STARTUP_CLIENT names another MirelClient to time (an older build, say).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchClientStart.h"
#include "platform/window/MainWindow.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFrameTimeoutMs = 60'000;

// The start-up logos fade for ten seconds before the log-on screen; the
// installation leaves their pictures out, so the client goes straight on.
void LeaveOutLogos(const fs::path& install) {
    for (const char* name : {"Publisher startup logo.png", "Kesk startup logo.png"}) {
        std::error_code ignored;
        fs::remove(install / "Assets" / "Textures" / "Logos" / name, ignored);
    }
}

// This process's environment, "NAME=value" lines of `own` replacing theirs.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& own) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string prefix = text.substr(0, text.find('=') + 1);
        bool replaced = prefix == "HOLLOWMERE_HEADLESS=";
        for (const std::string& line : own) {
            replaced = replaced || line.compare(0, prefix.size(), prefix) == 0;
        }
        if (!replaced) {
            result.push_back(text);
        }
    }
    result.insert(result.end(), own.begin(), own.end());
    return result;
}

// The folders and settings of a user who accepted this version's agreement,
// for a client started as its own program in `install`.
class ExecUser {
public:
    explicit ExecUser(const fs::path& install) : home_(install.parent_path() / "user") {
        fs::create_directories(home_ / "config");
        fs::create_directories(home_ / "data");
        fs::create_directories(home_ / "runtime");
        fs::permissions(home_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        fs::copy(fs::path(HM_SOURCE_DIR) / "client" / "program" / "installation", install,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        core::SettingsStore settings(platform::Registry(home_ / "config" / "hollowmere" / "registry",
                                                        home_ / "data" / "hollowmere" / "registry"));
        settings.SetProductName("Orvandel (CLIENT)");
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
    }

    // This process's environment with the user's folders, the digest and `extra`.
    std::vector<std::string> Environment(std::vector<std::string> extra) const {
        extra.insert(extra.end(), {"XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                   "XDG_DATA_HOME=" + (home_ / "data").string(),
                                   "XDG_RUNTIME_DIR=" + (home_ / "runtime").string(),
                                   "HOLLOWMERE_HPW=0123456789abcdef0123456789abcdef"});
        return EnvironmentWith(extra);
    }

private:
    fs::path home_;
};

// Starts `program` in `folder` and times it up to the first byte it writes
// to the pipe: on `pipeFd` (named in `environment` by the caller) or, when
// `pipeFd` is 1, on its standard output. Ends the program (SIGTERM) and
// waits for it. Negative seconds: it never wrote.
double TimeToFirstByte(const std::string& program, const std::vector<std::string>& arguments,
                       const fs::path& folder, std::vector<std::string> environment, int pipeFd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return -1.0;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], pipeFd);  // dup2 clears close-on-exec
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (pipeFd != STDOUT_FILENO) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& line : environment) {
        envp.push_back(line.data());
    }
    envp.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    double seconds = -1.0;
    if (spawned == 0) {
        pollfd wait{fds[0], POLLIN, 0};
        char byte = 0;
        if (::poll(&wait, 1, kFrameTimeoutMs) == 1 && ::read(fds[0], &byte, 1) == 1) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    ::close(fds[0]);
    return seconds;
}

// Each iteration's time is what `start` measured; a start that never got
// there ends the benchmark with `failure`.
template <typename Start>
void TimeEachStart(benchmark::State& state, const char* failure, Start start) {
    for (auto _ : state) {
        const double seconds = start();
        if (seconds < 0) {
            state.SkipWithError(failure);
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ClientExecToLogonFrame(benchmark::State& state) {
    benchsupport::ClientInstallation installation("startup-exec-bench");
    if (!installation.Error().empty()) {
        state.SkipWithError(installation.Error().c_str());
        return;
    }
    const fs::path install = fs::current_path();
    LeaveOutLogos(install);
    const ExecUser user(install);
    constexpr int kPipe = 3;
    const std::vector<std::string> arguments = {"-cid", "1000001", "-pid",      "89",   "-sid",
                                                "2",    "-ip",     "127.0.0.9", "-hpw", ""};
    const char* other = std::getenv("HM_STARTUP_CLIENT");
    const std::string program = other != nullptr ? other : HM_CLIENT_PROGRAM;
    TimeEachStart(state, "the client did not reach the log-on screen (run under xvfb-run)", [&] {
        return TimeToFirstByte(program, arguments, install,
                               user.Environment({"HOLLOWMERE_FIRST_FRAME_FD=" + std::to_string(kPipe)}),
                               kPipe);
    });
}
// A few runs: each costs a second or so, and the machine's load varies.
BENCHMARK(BM_ClientExecToLogonFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_BareGlExecToFirstFrame(benchmark::State& state) {
    TimeEachStart(state, "the bare program did not present its frame (run under xvfb-run)", [] {
        return TimeToFirstByte(HM_BARE_GL_PROGRAM, {}, fs::current_path(), EnvironmentWith({}),
                               STDOUT_FILENO);
    });
}
BENCHMARK(BM_BareGlExecToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

void BM_ClientStartToFirstFrame(benchmark::State& state) {
    benchsupport::ClientInstallation installation("startup-bench");
    if (!installation.Error().empty()) {
        state.SkipWithError(installation.Error().c_str());
        return;
    }
    LeaveOutLogos(fs::current_path());
    platform::RecordingProcessLauncher launcher;
    for (auto _ : state) {
        platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};
        client::ProcessValues() = client::ClientProcessValues{};
        client::ClientEnvironment environment =
            benchsupport::ClientStartEnvironment(installation, dialogs, launcher);
        platform::ScriptedMainWindow* window = nullptr;
        environment.onScriptedWindow = [&window](platform::ScriptedMainWindow& made) { window = &made; };
        bool closed = false;
        environment.onFrame = [&](client::MirelUI&) {
            // The first frame is presented: the start is over.
            if (!closed && window != nullptr) {
                state.PauseTiming();
                window->Post({platform::WM_CLOSE, 0, 0});
                closed = true;
            }
        };
        const std::int32_t code = client::ClientWinMain(environment);
        state.ResumeTiming();
        if (code != 0 || !closed) {
            state.SkipWithError("the client did not reach its first frame");
            return;
        }
    }
}
BENCHMARK(BM_ClientStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareGlFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        {
            const benchsupport::BareGlWindow bare;
            if (!bare.ok()) {
                state.SkipWithError(bare.error().c_str());
                return;
            }
            glClearColor(0.0f, 0.0f, 0.2f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(bare.window());
            glFinish();
            // The window's teardown is not part of the start.
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareGlFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
