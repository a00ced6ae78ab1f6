#include "launcher/UnsentMark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/base/AtomicFile.h"

namespace launcher {

UnsentMark::UnsentMark(std::string folder, std::string_view name)
    : folder_(std::move(folder)), path_(folder_ + "/" + std::string(name)) {}

bool UnsentMark::Stands() const {
    // Whatever is in it, and whatever is there in its place: on a doubt the
    // local files are kept, never overwritten by the server's copy.
    return !IsSurelyAbsent(path_);
}

bool UnsentMark::Set() const {
    std::error_code ignored;  // a folder that cannot be made fails the write
    std::filesystem::create_directories(folder_, ignored);
    return !platform::AtomicFileWriter::Replace(path_, {});
}

bool UnsentMark::Clear() const {
    return ::unlink(path_.c_str()) == 0 || errno == ENOENT;
}

bool IsSurelyAbsent(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

}  // namespace launcher
