// Helpers the benchmark programs share: scratch folders, seeded bytes and
// running a command as a whole process.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace benchsupport {

// A new private folder under $TMPDIR (or /tmp), removed with everything in
// it when this object goes; path() is empty when it could not be made.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* stem) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/" + stem + ".XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The process's resident size in bytes (0 when /proc cannot be read).
inline double ResidentBytes() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// Bytes of a 64-bit xorshift generator with a fixed seed.
inline std::vector<std::uint8_t> XorShiftBytes(std::size_t size,
                                               std::uint64_t state = 0x9E3779B97F4A7C15ull) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// Runs the program (found on PATH) with its arguments and waits; standard
// output goes to /dev/null. True when it exited with 0.
inline bool RunQuiet(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& arg : copy) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first word a command prints (popen: the command is our own fixed text).
inline std::string FirstWordOf(const std::string& command) {
    std::string word;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        int c = 0;
        while ((c = std::fgetc(pipe)) != EOF && c != ' ' && c != '\n') {
            word.push_back(static_cast<char>(c));
        }
        ::pclose(pipe);
    }
    return word;
}

// A copy of the shipped Assets folder of `sourceDir` as an installation in a
// private folder, which is the working folder while this object lives.
class ShippedInstallation {
public:
    ShippedInstallation(const char* stem, const char* sourceDir)
        : scratch_(stem), previous_(std::filesystem::current_path()) {
        std::filesystem::copy(std::filesystem::path(sourceDir) / "assets", path() / "Assets",
                              std::filesystem::copy_options::recursive);
        std::filesystem::current_path(scratch_.path());
    }
    ~ShippedInstallation() { std::filesystem::current_path(previous_); }
    ShippedInstallation(const ShippedInstallation&) = delete;
    ShippedInstallation& operator=(const ShippedInstallation&) = delete;

    std::filesystem::path path() const { return scratch_.path(); }

private:
    ScratchFolder scratch_;
    std::filesystem::path previous_;
};

}  // namespace benchsupport
