#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the test's private temporary root, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Writes bytes to a file, creating its folders.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The whole file, or an empty text when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

// The checkout the test program was built from (for shipped assets and scripts).
std::filesystem::path SourceDir();

// The per-process root that XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR
// point into for the whole test run.
const std::filesystem::path& TestRoot();

}  // namespace testsupport
