// A stand-in for KeskLauncher in the starter's and the demon's tests: notes
// where and how it was started in "stub_launcher.ran" in its current folder,
// then lingers for STUB_LAUNCHER_LINGER_MS milliseconds (at most a minute).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char**) {
    char folder[4096] = {};
    if (::getcwd(folder, sizeof folder - 1) == nullptr) {
        return 1;
    }
    {
        std::ofstream out("stub_launcher.ran.tmp", std::ios::binary);
        out << "folder=" << folder << "\n";
        out << "arguments=" << argc - 1 << "\n";
        out << "pid=" << ::getpid() << "\n";
    }
    // Renamed into place so a waiting test never reads half a file.
    std::rename("stub_launcher.ran.tmp", "stub_launcher.ran");
    if (const char* linger = std::getenv("STUB_LAUNCHER_LINGER_MS")) {
        long ms = std::strtol(linger, nullptr, 10);
        if (ms > 0 && ms <= 60000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    std::ofstream("stub_launcher.done") << "done\n";
    return 0;
}
