#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace coretest {

// The repository's assets folder. Test programs live inside the build tree,
// whose CMakeCache.txt names the source folder; HM_SOURCE_DIR overrides it.
inline std::filesystem::path SourceAssetsFolder() {
    if (const char* source = std::getenv("HM_SOURCE_DIR"); source != nullptr && *source != '\0') {
        return std::filesystem::path(source) / "assets";
    }
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    for (auto folder = program.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        std::ifstream cache(folder / "CMakeCache.txt");
        for (std::string line; std::getline(cache, line);) {
            if (line.rfind(key, 0) == 0) {
                return std::filesystem::path(line.substr(key.size())) / "assets";
            }
        }
        if (folder == folder.parent_path()) {
            break;
        }
    }
    return {};
}

// Makes a temporary folder the working folder, with the assets folder linked
// in as "Assets", so "Assets\..." paths resolve as in an installation.
class InstalledAssets {
public:
    explicit InstalledAssets(const std::filesystem::path& folder)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directory_symlink(SourceAssetsFolder(), folder / "Assets");
        std::filesystem::current_path(folder);
    }
    ~InstalledAssets() { std::filesystem::current_path(previous_); }
    InstalledAssets(const InstalledAssets&) = delete;
    InstalledAssets& operator=(const InstalledAssets&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace coretest
