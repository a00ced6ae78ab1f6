#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Names that come from outside (a server, another player, a file) become paths
// only through here: a plain file name, kept inside the folder it belongs in.
class ConfinedPath {
public:
    // The longest name a Linux file system takes.
    static constexpr std::size_t kMaxNameLength = 255;

    // True for a plain file name: not empty, not "." or "..", no '/' or '\\',
    // no NUL, no drive prefix such as "C:", at most kMaxNameLength bytes.
    static bool IsPlainFileName(std::string_view name);

    // folder/name, or nothing when name is not a plain file name.
    static std::optional<std::string> Inside(std::string_view folder, std::string_view name);
};

}  // namespace platform
