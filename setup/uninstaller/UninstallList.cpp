/*
 * Turns the text of the uninstall sequence file into files to delete and folders to remove, and
 * holds the helpers that empty and order those folders. Each line goes through a length check, the
 * "-OK" test and the inside-the-folder test before its path enters the lists. Parsing itself
 * deletes nothing. The caller deletes the files first and then takes folders out deepest first,
 * because rmdir only removes empty ones.
 */
#include "setup/uninstaller/UninstallList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"

namespace setup {
namespace {

constexpr std::string_view kOk = "-OK";
// Longer than any line we accept, so an over-long line arrives whole.
constexpr std::size_t kReadPiece = 64 * 1024;

// Keeps a lone "/", so the root stays a full path: "/opt/game//" gives "/opt/game" and "/" stays
// "/".
std::string WithoutTrailingSlashes(std::string_view path) {
    std::string out(path);
    while (out.size() > 1 && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

// Starts behind the leading slash, which the caller must have checked. Empty parts fail, so
// "/a//b", "/a/" and "/" are all refused.
bool HasOnlyPlainParts(std::string_view path) {
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view part = path.substr(start, end - start);
        // A NUL would end the path early when it reaches the system.
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The character after the prefix must be a slash: with folder "/opt/game", "/opt/game/a" passes
// but "/opt/game2/a" does not. The folder itself does not count as inside.
bool StartsWithFolder(std::string_view path, std::string_view folder) {
    return path.size() > folder.size() + 1 && path.substr(0, folder.size()) == folder &&
           (folder == "/" || path[folder.size()] == '/');
}

// unique_ptr does not call its deleter for null, so a failed opendir never reaches closedir.
struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

}  // namespace

bool UninstallList::IsInsideFolder(std::string_view path, std::string_view installFolder) {
    const std::string folder = WithoutTrailingSlashes(installFolder);
    // The test on the text comes first, as it needs no disk access and refuses ".." before
    // anything is resolved.
    if (path.empty() || path.front() != '/' || folder.empty() || folder.front() != '/' ||
        !HasOnlyPlainParts(path) || !StartsWithFolder(path, folder)) {
        return false;
    }
    // A linked folder inside the installation could lead anywhere.
    std::error_code error;
    const std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, error);
    if (error) {
        return false;
    }
    // Only the parent is resolved, not the last part: unlink removes a link itself and not its
    // target, so a listed file may be a link leading elsewhere.
    const std::filesystem::path parent = std::filesystem::path(std::string(path)).parent_path();
    const std::filesystem::path realParent = std::filesystem::weakly_canonical(parent, error);
    if (error) {
        return false;
    }
    const std::string real = realParent.string();
    const std::string base = realFolder.string();
    // Equal means the file lies directly in the installation folder, which StartsWithFolder alone
    // would refuse.
    return real == base || StartsWithFolder(real, base);
}

UninstallList UninstallList::Parse(std::string_view text, std::string_view installFolder) {
    UninstallList list;
    platform::LineReader reader(text, kReadPiece);
    std::string line;
    bool continuation = false;
    while (reader.Next(line)) {
        // A full piece is only the start of a longer line; its rest comes next.
        const bool partOfLonger = continuation;
        continuation = line.size() == kReadPiece;
        if (partOfLonger || line.size() > kMaxLine) {
            continue;
        }
        // Only a line whose first "-OK" ends it; "-FAIL" lines and paths holding "-OK" do not count.
        const std::size_t ok = line.find(kOk);
        // "/opt/game/a.txt-OK" has its mark at 15, and 15 + 3 is the line's length of 18, so it
        // counts. "/opt/x-OK/a-OK" has its first mark at 6 and is dropped.
        if (ok == std::string::npos || ok + kOk.size() != line.size()) {
            continue;
        }
        std::string path = line.substr(0, ok);
        if (!IsInsideFolder(path, installFolder)) {
            ++list.refused;
            continue;
        }
        // The file's folder and every folder between it and the installation
        // folder, so that folders holding only folders go once they are empty.
        const std::string root = WithoutTrailingSlashes(installFolder);
        std::string folder = path.substr(0, path.find_last_of('/'));
        // For "/opt/game/data/x/a.png" under "/opt/game" this adds "/opt/game/data/x",
        // "/opt/game/data" and "/opt/game". A folder already listed ends the climb, since its
        // parents were added along with it.
        while (!FolderListContains(list.folders, folder)) {
            list.folders.push_back(folder);
            if (folder.size() <= root.size()) {
                break;
            }
            const std::size_t slash = folder.find_last_of('/');
            // The parent of "/opt" is "/", not an empty string.
            folder.resize(slash == 0 ? 1 : slash);
        }
        list.files.insert(list.files.begin(), std::move(path));
    }
    return list;
}

bool FolderListContains(const std::vector<std::string>& folders, std::string_view folder) {
    return std::any_of(folders.begin(), folders.end(), [folder](const std::string& entry) {
        return platform::PathResolver::EqualsIgnoreCase(entry, folder);
    });
}

// The count starts at zero and must be beaten, so an entry without a slash is never taken and
// stays in the list for the caller to notice.
bool PopDeepestFolder(std::vector<std::string>& folders, std::string& folder) {
    auto deepest = folders.end();
    std::ptrdiff_t most = 0;
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        const std::ptrdiff_t separators = std::count(it->begin(), it->end(), '/');
        if (separators > most) {
            most = separators;
            deepest = it;
        }
    }
    if (deepest == folders.end()) {
        return false;
    }
    folder = std::move(*deepest);
    folders.erase(deepest);
    return true;
}

// Adds to the counter without resetting it, so several calls can share one total. A folder that
// cannot be opened gives false and leaves the counter alone.
bool DeleteFilesByExtension(const std::string& folder, std::string_view extension, std::int32_t& counter) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        return false;
    }
    // Names are collected before anything is deleted, so the listing does not change while it is
    // being read.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        // The name must be longer than the extension: a file called just ".log" does not match
        // ".log".
        if (name.size() <= extension.size() || !platform::PathResolver::EqualsIgnoreCase(
                                                   name.substr(name.size() - extension.size()), extension)) {
            continue;
        }
        names.emplace_back(name);
    }
    for (const std::string& name : names) {
        const std::string path = folder + "/" + name;
        struct stat info {};
        // Files and links only: a folder that happens to match is left alone.
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::unlink(path.c_str()) == 0) {
            ++counter;
        }
    }
    return true;
}

}  // namespace setup
