/*
 * Works out per-user folders from environment variables and creates the ones the suite keeps for
 * itself. ConfigHome and DataHome only build path strings, while ConfigFolder and RuntimeFolder
 * hand a parent to PrivateFolder, which makes or checks the last folder. A failure comes back as
 * an error code with an empty path, so callers test the Folder before using its path.
 */
#include "platform/base/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails here too, since its first character is the terminating zero.
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

std::string UnderHome(const char* relative) {
    std::string home = AbsoluteVariable("HOME");
    return home.empty() ? std::string() : home + "/" + relative;
}

// Must run straight after the failing call, before anything else can change errno.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

}  // namespace

std::string UserFolders::ConfigHome() {
    std::string path = AbsoluteVariable("XDG_CONFIG_HOME");
    return path.empty() ? UnderHome(".config") : path;
}

std::string UserFolders::DataHome() {
    std::string path = AbsoluteVariable("XDG_DATA_HOME");
    return path.empty() ? UnderHome(".local/share") : path;
}

UserFolders::Folder UserFolders::ConfigFolder() {
    std::string home = ConfigHome();
    if (home.empty()) {
        return {{}, std::make_error_code(std::errc::no_such_file_or_directory)};
    }
    std::error_code error;
    // PrivateFolder makes one level only, so the parents must exist first. Folders already there
    // are no error.
    std::filesystem::create_directories(home, error);
    if (error) {
        return {{}, error};
    }
    return PrivateFolder(home, kAppFolder);
}

UserFolders::Folder UserFolders::RuntimeFolder() {
    std::string runtime = AbsoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        return PrivateFolder(runtime, kAppFolder);
    }
    // Without a runtime folder a shared /tmp is all there is; the uid in the
    // name keeps users apart and PrivateFolder refuses one planted by another.
    return PrivateFolder("/tmp", std::string(kAppFolder) + "-" + std::to_string(::geteuid()));
}

UserFolders::Folder UserFolders::PrivateFolder(const std::string& parent, std::string_view name) {
    std::string path = parent;
    // Avoids a double slash when the parent ends in one.
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    // Whatever already has this name passes for now, even a file or a link; the open and the
    // checks after it decide.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return {{}, LastError()};
    }
    // Checked through a descriptor opened without following links, so what we
    // check is what we use.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return {{}, LastError()};
    }
    struct stat info {};
    std::error_code error;
    if (::fstat(fd, &info) != 0) {
        // The error is stored before close, which may set errno itself.
        error = LastError();
    } else if (info.st_uid != ::geteuid()) {
        error = std::make_error_code(std::errc::permission_denied);
    } else if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        error = LastError();
    }
    ::close(fd);
    if (error) {
        return {{}, error};
    }
    return {path, {}};
}

}  // namespace platform
