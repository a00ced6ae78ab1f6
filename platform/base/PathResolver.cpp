/*
 * Maps a Windows-style path to an existing one on a case-sensitive file system, as far as it can.
 * Resolve normalises the separators and tries the exact path; only when that misses does it walk
 * the components, growing folder part by part and searching a directory listing for each part that
 * is absent as spelled. ResolveProgram cuts a known program's extension before the same lookup.
 * Nothing is cached, so each call reads the file system afresh.
 */
#include "platform/base/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kExe = ".exe";

// Folds ASCII letters only, so the locale has no say and other bytes must match exactly.
char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// lstat does not follow a final symbolic link, so a dangling link still counts as present.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '/') {
        joined += '/';
    }
    joined += name;
    return joined;
}

// The first entry of folder (in byte order) equal to name without regard to case.
std::optional<std::string> FindCaseVariant(const std::string& folder, std::string_view name) {
    // An empty folder stands for the current one, which opendir needs spelled out.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
    if (!dir) {
        return std::nullopt;
    }
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string_view candidate = entry->d_name;
        // readdir promises no order, so taking the smallest name makes the choice repeatable:
        // "UI.png" wins over "ui.png", as 'U' sorts before 'u'.
        if (PathResolver::EqualsIgnoreCase(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    return best;
}

// The parts are views into path, which must outlive them. Empty parts vanish: "/a//b/" gives "a"
// and "b".
std::vector<std::string_view> Components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

bool PathResolver::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

bool PathResolver::IsProgramName(std::string_view name) {
    for (std::string_view program : kProgramNames) {
        if (EqualsIgnoreCase(name, program)) {
            return true;
        }
    }
    return false;
}

std::string PathResolver::ToSlashes(std::string_view windowsPath) {
    std::string out;
    out.reserve(windowsPath.size());
    for (char c : windowsPath) {
        char s = c == '\\' ? '/' : c;
        // Looks at the output, not the input, so a mixed run such as "\/" also becomes one slash.
        if (s == '/' && !out.empty() && out.back() == '/') {
            continue;
        }
        out += s;
    }
    return out;
}

std::string PathResolver::StripProgramExe(std::string_view path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (last.size() > kExe.size() && EqualsIgnoreCase(last.substr(last.size() - kExe.size()), kExe) &&
        IsProgramName(last.substr(0, last.size() - kExe.size()))) {
        return std::string(path.substr(0, path.size() - kExe.size()));
    }
    return std::string(path);
}

std::string PathResolver::Resolve(std::string_view windowsPath, std::string_view base) {
    if (windowsPath.empty() || windowsPath.find('\0') != std::string_view::npos) {
        return {};
    }
    std::string path = ToSlashes(windowsPath);
    // A non-empty input leaves at least one character, so front() here and back() below are valid.
    bool absolute = path.front() == '/';
    std::string folder = absolute ? std::string("/") : std::string(base);

    std::string exact = absolute ? path : Join(folder, path);
    if (Exists(exact)) {
        return exact;
    }

    bool matching = true;
    for (std::string_view part : Components(path)) {
        // Dot parts are joined as given and left to the file system, as cutting them out of the
        // text could change the meaning across symbolic links.
        if (matching && part != "." && part != "..") {
            std::string candidate = Join(folder, part);
            if (!Exists(candidate)) {
                std::optional<std::string> variant = FindCaseVariant(folder, part);
                if (variant) {
                    candidate = Join(folder, *variant);
                } else {
                    // Nothing can exist below a missing part, so the rest is appended without
                    // lookups. With only "assets" on disk, "Assets\New\A.txt" gives
                    // "assets/New/A.txt".
                    matching = false;
                }
            }
            folder = std::move(candidate);
            continue;
        }
        folder = Join(folder, part);
    }
    // Components drops a trailing slash, so it is put back here.
    if (path.back() == '/' && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string PathResolver::ResolveProgram(std::string_view windowsPath, std::string_view base) {
    return Resolve(StripProgramExe(windowsPath), base);
}

}  // namespace platform
