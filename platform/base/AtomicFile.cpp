#include "platform/base/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Room for the ".<name>." prefix and the six unique characters in a 255-byte name.
constexpr std::size_t kMaxPrefixedName = 240;

std::string FolderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string TemporaryPattern(const std::string& target) {
    std::size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.size() > kMaxPrefixedName) {
        name = "hm";
    }
    return folder + "." + name + ".XXXXXX";
}

// The temporary's unique part: what mkostemp puts in place of "XXXXXX".
constexpr std::size_t kUniqueLength = 6;
// A sweep that removed a fresh temporary before its writer could lock it makes
// the writer start again; more than this in a row is not a race but a fault.
constexpr int kCreateAttempts = 4;

bool IsUniqueCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The target name of a temporary file's name ".<target>.XXXXXX"; empty when it is none.
std::string_view TargetOfTemporary(std::string_view name) {
    if (name.size() < 1 + 1 + 1 + kUniqueLength || name.front() != '.' ||
        name[name.size() - kUniqueLength - 1] != '.') {
        return {};
    }
    for (char c : name.substr(name.size() - kUniqueLength)) {
        if (!IsUniqueCharacter(c)) {
            return {};
        }
    }
    return name.substr(1, name.size() - kUniqueLength - 2);
}

// Locks the file for as long as the descriptor lives; false when it was
// removed before the lock was taken.
bool LockFresh(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            return true;  // a file system without locks: nothing can sweep it either
        }
    }
    struct stat info {};
    return ::fstat(fd, &info) != 0 || info.st_nlink > 0;
}

// Removes the file when it is a regular file that no process holds; the lock
// taken here keeps a writer from taking it meanwhile.
bool RemoveIfUnheld(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat held {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        removed = ::unlink(path.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

int SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    // Some file systems cannot sync a folder; that is no reason to fail.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != ENOTSUP) {
        error = errno;
    }
    ::close(fd);
    return error;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(std::string target, mode_t newFileMode, Mode rule)
    : target_(std::move(target)) {
    if (target_.empty() || target_.back() == '/') {
        Fail(EINVAL);
        return;
    }
    for (int attempt = 0; attempt < kCreateAttempts && fd_ < 0; ++attempt) {
        std::string pattern = TemporaryPattern(target_);
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ < 0) {
            Fail(errno);
            return;
        }
        if (!LockFresh(fd_)) {
            ::close(fd_);
            fd_ = -1;
            continue;
        }
        temporary_ = std::move(pattern);
    }
    if (fd_ < 0) {
        Fail(EAGAIN);
        return;
    }
    struct stat existing {};
    mode_t mode = newFileMode;
    if (rule == Mode::KeepExisting && ::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        mode = existing.st_mode & 07777;
    }
    if (::fchmod(fd_, mode) != 0) {
        Fail(errno);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    Discard();
}

void AtomicFileWriter::Fail(int error) {
    if (!error_) {
        error_ = std::error_code(error, std::generic_category());
    }
}

bool AtomicFileWriter::Write(std::string_view bytes) {
    if (error_ || finished_) {
        if (!error_) {
            Fail(EBADF);
        }
        return false;
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno);
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool AtomicFileWriter::Write(std::span<const std::uint8_t> bytes) {
    return Write(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::error_code AtomicFileWriter::Commit() {
    if (finished_) {
        return error_ ? error_ : std::make_error_code(std::errc::bad_file_descriptor);
    }
    if (!error_ && ::fsync(fd_) != 0) {
        Fail(errno);
    }
    // Renamed while still open: its lock keeps a sweep off it until it has its name.
    if (!error_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
    }
    if (error_) {
        Discard();
        return error_;
    }
    temporary_.clear();
    finished_ = true;
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        Fail(errno);  // the new content is in place all the same
    }
    // The new content is in place; a folder that will not sync is still reported.
    if (int error = SyncFolder(FolderOf(target_)); error != 0) {
        Fail(error);
    }
    return error_;
}

void AtomicFileWriter::Discard() {
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    finished_ = true;
}

std::error_code AtomicFileWriter::Replace(const std::string& target, std::string_view bytes,
                                          mode_t newFileMode, Mode rule) {
    AtomicFileWriter writer(target, newFileMode, rule);
    writer.Write(bytes);
    return writer.Commit();
}

std::int32_t AtomicFileWriter::RemoveLeftovers(const std::string& folder, const TargetFilter& ours,
                                               Depth depth) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        return 0;
    }
    std::vector<std::string> leftovers;
    std::vector<std::string> below;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = folder + "/" + std::string(name);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            if (depth == Depth::Tree) {
                below.push_back(path);
            }
            continue;
        }
        const std::string_view target = TargetOfTemporary(name);
        if (S_ISREG(info.st_mode) && !target.empty() && ours(target)) {
            leftovers.push_back(path);
        }
    }
    dir.reset();
    std::int32_t removed = 0;
    for (const std::string& path : leftovers) {
        removed += RemoveIfUnheld(path) ? 1 : 0;
    }
    for (const std::string& path : below) {
        removed += RemoveLeftovers(path, ours, depth);
    }
    return removed;
}

}  // namespace platform
