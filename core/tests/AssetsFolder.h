#pragma once

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace coretest {

// The repository's assets folder.
inline std::filesystem::path SourceAssetsFolder() {
    return testsupport::SourceDir() / "assets";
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
