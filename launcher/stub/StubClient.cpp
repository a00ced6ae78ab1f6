// A stand-in for the game client in the launcher's tests: notes in
// "stub_client.ran" in its current folder (the installation) how it was
// started — folder, arguments, the digest variable and the database files it
// found in LDB — then, as a game would, may change things before it ends:
//   STUB_CLIENT_TOUCH_LDB=1       appends "played" to every file in LDB
//   STUB_CLIENT_REGISTRY=<folder> with STUB_CLIENT_KEY=<key path> and
//   STUB_CLIENT_WINDOWED=<n>      stores Windowed = "<n>" in that key
//   STUB_CLIENT_EXIT=<n>          its exit code
//   STUB_CLIENT_HOLD=<file>       when all that is done, writes
//                                 "stub_client.holding" and keeps running
//                                 until <file> exists (a minute at most)
//   STUB_CLIENT_NOTE_QUIT=1       a quit signal (SIGTERM, SIGINT, SIGHUP) only
//                                 adds a line to "stub_client.signals": a
//                                 program that does not end when asked
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingNames.h"
#include "platform/registry/Registry.h"

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

void StoreWindowed() {
    const std::string folder = Environment("STUB_CLIENT_REGISTRY");
    const std::string key = Environment("STUB_CLIENT_KEY");
    const std::string windowed = Environment("STUB_CLIENT_WINDOWED");
    if (folder.empty() || key.empty() || windowed.empty()) {
        return;
    }
    platform::Registry registry = platform::Registry::InFolder(folder);
    platform::RegKey opened;
    if (registry.OpenKey(platform::reg::HKEY_CURRENT_USER, key, platform::reg::KEY_ALL_ACCESS, opened) ==
        platform::reg::ERROR_SUCCESS) {
        (void)opened.SetString(core::setting::kWindowed, windowed);
    }
}

// A game still running while the test does something to the launcher.
void Hold() {
    const std::string release = Environment("STUB_CLIENT_HOLD");
    if (release.empty()) {
        return;
    }
    std::ofstream("stub_client.holding") << "holding\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::error_code error;
    while (!fs::exists(release, error) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

extern "C" void NoteQuitSignal(int) {
    const int saved = errno;
    const int fd = ::open("stub_client.signals", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)!::write(fd, "quit\n", 5);
        ::close(fd);
    }
    errno = saved;
}

void NoteQuitSignals() {
    if (Environment("STUB_CLIENT_NOTE_QUIT").empty()) {
        return;
    }
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(number, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    NoteQuitSignals();
    char folder[4096] = {};
    if (::getcwd(folder, sizeof folder - 1) == nullptr) {
        return 1;
    }
    std::string record = "folder=" + std::string(folder) + "\n";
    for (int i = 1; i < argc; ++i) {
        record += "arg=" + std::string(argv[i]) + "\n";
    }
    const char* digest = std::getenv("HOLLOWMERE_HPW");
    record += digest == nullptr ? std::string("hpw unset\n") : "hpw=" + std::string(digest) + "\n";
    std::vector<fs::path> databases;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("LDB", error)) {
        if (entry.is_regular_file()) {
            databases.push_back(entry.path());
        }
    }
    std::sort(databases.begin(), databases.end());
    for (const fs::path& path : databases) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        record += "ldb=" + path.filename().string() + ":" + bytes + "\n";
    }
    {
        std::ofstream out("stub_client.ran.tmp", std::ios::binary);
        out << record;
    }
    // Renamed into place so a waiting test never reads half a file.
    std::rename("stub_client.ran.tmp", "stub_client.ran");

    if (!Environment("STUB_CLIENT_TOUCH_LDB").empty()) {
        for (const fs::path& path : databases) {
            std::ofstream(path, std::ios::binary | std::ios::app) << "played\n";
        }
    }
    StoreWindowed();
    Hold();
    const std::string exitCode = Environment("STUB_CLIENT_EXIT");
    return exitCode.empty() ? 0 : std::atoi(exitCode.c_str());
}
