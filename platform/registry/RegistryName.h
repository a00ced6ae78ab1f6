#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Names of keys and values: Windows-1252 byte strings compared without regard
// to case, and their safe forms as folder names and as tokens in a key file.
class RegistryName {
public:
    // Lower-case fold of the Windows-1252 letters (ASCII, Latin-1 and the few
    // pairs in 0x80-0x9F); two names are the same name when their folds match.
    static std::string Fold(std::string_view name);
    static bool Equal(std::string_view a, std::string_view b);

    // Splits "A\B\C" into its components; an empty path gives none. Empty,
    // over-long or otherwise unusable components give nothing.
    static std::optional<std::vector<std::string>> SplitKeyPath(std::string_view path);

    // The folder that holds a key: the folded name with every byte outside a
    // small safe set written %XX, and a leading '.' escaped, so no name can be
    // "." or ".." or reach outside its parent. Names whose escaped form is too
    // long for a file name end in '~' and a hash of the whole folded name.
    // Escaped names never begin with '@', which marks our own files.
    static std::string FolderName(std::string_view component);
    // True when the folder name came from FolderName's hash form; such keys
    // must be confirmed against the name kept inside their file.
    static bool IsHashedFolder(std::string_view folder);
    // The folded key name back from a folder name; nothing for our own files,
    // hashed names and names that no key would produce.
    static std::optional<std::string> FromFolderName(std::string_view folder);

    // Text inside a quoted token of a key file: control bytes, bytes 0x7F and
    // above, '"' and '%' become %XX, so any byte string fits on one line.
    static std::string EscapeText(std::string_view text);
    // Undoes EscapeText; nothing when a '%' is not followed by two hex digits.
    static std::optional<std::string> UnescapeText(std::string_view token);
};

}  // namespace platform
