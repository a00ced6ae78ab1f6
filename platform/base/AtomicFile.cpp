#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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
    std::string pattern = TemporaryPattern(target_);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        Fail(errno);
        return;
    }
    temporary_ = std::move(pattern);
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
    if (!error_) {
        int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            Fail(errno);
        }
    }
    if (!error_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
    }
    if (error_) {
        Discard();
        return error_;
    }
    temporary_.clear();
    finished_ = true;
    // The new content is in place; a folder that will not sync is still reported.
    if (int error = SyncFolder(FolderOf(target_)); error != 0) {
        Fail(error);
    }
    return error_;
}

void AtomicFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    finished_ = true;
}

std::error_code AtomicFileWriter::Replace(const std::string& target, std::string_view bytes,
                                          mode_t newFileMode, Mode rule) {
    AtomicFileWriter writer(target, newFileMode, rule);
    writer.Write(bytes);
    return writer.Commit();
}

}  // namespace platform
