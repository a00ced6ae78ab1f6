#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testsupport {
namespace {

std::filesystem::path MakeRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hm-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        std::abort();
    }
    return made;
}

// Tests never touch the real home: every XDG folder points into a private
// temporary root for the whole process, set before any test runs. The working
// folder is in there too, so that a file a program writes where it runs (the
// chat history, the logs) never lands in the checkout or the build folder.
class XdgEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const auto& root = TestRoot();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
            auto dir = root / name;
            std::filesystem::create_directories(dir);
            std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
            ::setenv(name, dir.c_str(), 1);
        }
        const auto work = root / "work";
        std::filesystem::create_directories(work);
        std::filesystem::current_path(work);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(TestRoot(), ec);
    }
};

[[maybe_unused]] auto* const kXdgEnvironment = ::testing::AddGlobalTestEnvironment(new XdgEnvironment);

}  // namespace

const std::filesystem::path& TestRoot() {
    static const std::filesystem::path root = MakeRoot();
    return root;
}

std::filesystem::path SourceDir() {
    return HM_SOURCE_DIR;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = TestRoot() / ("tmp" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
