// Started by the process tests as a second program.
//   hold <lock> <readyFile> <stopFile> take the lock, write "created" or "exists", keep it
//                                      until stopFile appears (a minute at most)
//   try <lock>                         exit 0 when the lock was free, 1 when held, 2 on failure
//   report <outFile> <exitCode> args…  write what we were started with, then exit with exitCode
//   sleep <ms>                         sleep, exit 0
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "platform/process/InstanceLock.h"

namespace {

void SleepMs(const char* ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(ms)));
}

int Hold(char** argv) {
    platform::InstanceLock lock = platform::InstanceLock::Create(argv[2]);
    const char* state = lock.held()                                                      ? "created"
                        : lock.status() == platform::InstanceLock::Status::AlreadyExists ? "exists"
                                                                                         : "failed";
    if (platform::AtomicFileWriter::Replace(argv[3], state)) {
        return 3;
    }
    if (!lock.held()) {
        return 1;
    }
    for (int i = 0; i < 6000 && ::access(argv[4], F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;  // the lock ends with the process
}

int Try(char** argv) {
    platform::InstanceLock lock = platform::InstanceLock::Create(argv[2]);
    return lock.held() ? 0 : lock.status() == platform::InstanceLock::Status::AlreadyExists ? 1 : 2;
}

// NUL-separated: current folder, HM_HELPER_VALUE, whether the descriptor named
// by HM_HELPER_FD is open here, then every argument after the exit code.
int Report(int argc, char** argv) {
    std::string out;
    char cwd[4096] = {};
    out += ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
    out += '\0';
    const char* value = std::getenv("HM_HELPER_VALUE");
    out += value != nullptr ? value : "<unset>";
    out += '\0';
    const char* fd = std::getenv("HM_HELPER_FD");
    out += (fd != nullptr && ::fcntl(std::atoi(fd), F_GETFD) != -1) ? "open" : "closed";
    for (int i = 4; i < argc; ++i) {
        out += '\0';
        out += argv[i];
    }
    if (platform::AtomicFileWriter::Replace(argv[2], out)) {
        return 99;
    }
    return std::atoi(argv[3]);
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "hold" && argc == 5) {
        return Hold(argv);
    }
    if (command == "try" && argc == 3) {
        return Try(argv);
    }
    if (command == "report" && argc >= 4) {
        return Report(argc, argv);
    }
    if (command == "sleep" && argc == 3) {
        SleepMs(argv[2]);
        return 0;
    }
    return 64;
}
