/*
 * Checks that a name is a single path component and only then joins it to a folder.
 */
#include "platform/base/ConfinedPath.h"

namespace platform {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

bool ConfinedPath::IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name == "." || name == "..") {
        return false;
    }
    // The explicit length of 3 keeps the NUL in the set; a plain literal would end before it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        return false;
    }
    return !(name.size() >= 2 && IsAsciiLetter(name[0]) && name[1] == ':');
}

std::optional<std::string> ConfinedPath::Inside(std::string_view folder, std::string_view name) {
    if (!IsPlainFileName(name)) {
        return std::nullopt;
    }
    std::string path(folder);
    // An empty folder adds no slash, since "/name" would mean the root.
    if (!path.empty() && path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

}  // namespace platform
