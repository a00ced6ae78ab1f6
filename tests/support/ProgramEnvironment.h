// The environment of a built program a test starts: its own user folders
// under the test's root (config, data, home and runtime), so that it never
// reads or writes the machine's.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace testsupport
