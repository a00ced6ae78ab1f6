#include "updater/updateclient/RunFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace updater {

namespace {

// mkdtemp's six characters after the prefix and its full stop.
constexpr std::size_t kUniquePart = 6;
// A folder taken from under us (below) is made again this often before the run gives up.
constexpr int kCreateAttempts = 8;

std::string JoinPath(const std::string& root, std::string_view name) {
    std::string path = root;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

platform::UniqueFd OpenFolder(const std::string& path) {
    return platform::UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// 0, or the errno value (EWOULDBLOCK: another holds it).
int TryHold(int fd) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

}  // namespace

int RunFolder::Create(const std::string& root, std::string_view prefix) {
    Remove();
    const std::string pattern = JoinPath(root, std::string(prefix) + "." + std::string(kUniquePart, 'X'));
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string name = pattern;
        if (::mkdtemp(name.data()) == nullptr) {
            return errno;
        }
        platform::UniqueFd folder = OpenFolder(name);
        if (!folder) {
            if (errno == ENOENT) {
                continue;  // removed already by another run's sweep
            }
            const int error = errno;
            ::rmdir(name.c_str());
            return error;
        }
        if (const int error = TryHold(folder.get()); error != 0) {
            if (error == EWOULDBLOCK) {
                continue;  // another run's sweep holds it and is removing it
            }
            ::rmdir(name.c_str());
            return error;
        }
        // Another run's sweep may have held and removed it between mkdtemp
        // and our lock: only a folder still there under its name is ours.
        struct stat held {};
        struct stat named {};
        if (::fstat(folder.get(), &held) != 0 || ::lstat(name.c_str(), &named) != 0 ||
            !SameFile(held, named)) {
            continue;
        }
        path_ = std::move(name);
        held_ = std::move(folder);
        return 0;
    }
    return EAGAIN;
}

void RunFolder::Remove() {
    if (!path_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }
    held_.Reset();  // let go only once it is gone
}

std::vector<std::string> RunFolder::RemoveAbandoned(const std::string& root, std::string_view prefix) {
    std::vector<std::string> removed;
    const std::string start = std::string(prefix) + ".";
    std::error_code error;
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() != start.size() + kUniquePart || name.compare(0, start.size(), start) != 0) {
            continue;
        }
        const std::string path = JoinPath(root, name);
        // Only real folders of this user: never a link, never another user's folder.
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISDIR(named.st_mode) || named.st_uid != ::geteuid()) {
            continue;
        }
        platform::UniqueFd folder = OpenFolder(path);
        struct stat held {};
        if (!folder || ::fstat(folder.get(), &held) != 0 || !SameFile(held, named)) {
            continue;
        }
        if (TryHold(folder.get()) != 0) {
            continue;  // a running update client holds it (our own folder too)
        }
        std::error_code failed;
        std::filesystem::remove_all(path, failed);
        if (!failed) {
            removed.push_back(path);
        }
    }
    return removed;
}

}  // namespace updater
