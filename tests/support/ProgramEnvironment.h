// The environment of a built program a test starts: its own user folders
// under the test's root (config, data, home and runtime), so that it never
// reads or writes the machine's, and our environment with the test's
// variables in it, as posix_spawn takes it.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

// The runtime folder is the owner's alone, as XDG_RUNTIME_DIR must be.
inline void MakeUserFolders(const std::filesystem::path& root) {
    for (const char* folder : {"config", "data", "home", "runtime"}) {
        std::filesystem::create_directories(root / folder);
    }
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
}

inline std::vector<std::pair<std::string, std::string>> UserFolderEnvironment(
    const std::filesystem::path& root) {
    return {
        {"XDG_CONFIG_HOME", (root / "config").string()},
        {"XDG_DATA_HOME", (root / "data").string()},
        {"XDG_RUNTIME_DIR", (root / "runtime").string()},
        {"HOME", (root / "home").string()},
    };
}

// Our environment with `added` added or replacing, as "NAME=value" lines.
inline std::vector<std::string> EnvironmentWith(
    const std::vector<std::pair<std::string, std::string>>& added) {
    std::vector<std::string> lines;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        bool replaced = false;
        for (const auto& variable : added) {
            replaced = replaced || variable.first == name;
        }
        if (!replaced) {
            lines.push_back(line);
        }
    }
    for (const auto& [name, value] : added) {
        lines.push_back(name + "=" + value);
    }
    return lines;
}

// The texts' pointers and a null after them, as posix_spawn takes its
// arguments and environment; valid while `texts` is unchanged.
inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace testsupport
