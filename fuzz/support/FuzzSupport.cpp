/*
 * Gives fuzz targets a throwaway directory tree, file helpers, path containment tests and an
 * aborting check. The tree is made on the first call of PrivateRoot, which also redirects the
 * environment, and is removed when statics are destroyed at normal exit; an abort skips that and
 * leaves it on disk. Both containment tests rest on RealRelative, whose empty result on failure
 * makes them answer false.
 */
#include "fuzz/support/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace fuzz {
namespace {

std::filesystem::path MakeRoot() {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
    // holds the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "hm-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    std::filesystem::path root = pattern;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
        auto dir = root / name;
        std::filesystem::create_directories(dir);
        // Directory creation is subject to the umask, so the mode is set explicitly; the XDG rules
        // want the runtime directory open to its owner alone.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
        ::setenv(name, dir.c_str(), 1);
    }
    return root;
}

struct RootRemover {
    ~RootRemover() {
        std::error_code ec;
        std::filesystem::remove_all(PrivateRoot(), ec);
    }
};

}  // namespace

const std::filesystem::path& PrivateRoot() {
    static const std::filesystem::path root = MakeRoot();
    // Built after root and so destroyed before it, which keeps the path valid while the destructor
    // calls PrivateRoot again.
    static const RootRemover remover;
    return root;
}

std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = PrivateRoot() / "scratch" / name;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    // The containment tests compare resolved paths name by name, so a temporary directory reached
    // through a link would not match unless it is resolved here too.
    auto real = std::filesystem::canonical(folder, ec);
    return ec ? folder : real;
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// The path relative to folder once made real; empty when it cannot be made real.
std::filesystem::path RealRelative(const std::filesystem::path& path, const std::filesystem::path& folder) {
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (error) {
        return {};
    }
    auto real = std::filesystem::weakly_canonical(absolute, error);
    // With folder /t/f, the path /t/f/a gives "a", /t/f itself gives "." and /t/g gives "../g".
    return error ? std::filesystem::path() : real.lexically_relative(folder);
}

}  // namespace

bool IsBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto relative = RealRelative(path, folder);
    // Compares the whole first component, so a file named "..a" inside the folder still counts as
    // below it.
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto relative = RealRelative(path, folder);
    return !relative.empty() && *relative.begin() != "..";
}

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "fuzz property broken: %s\n", what);
        std::abort();
    }
}

}  // namespace fuzz
