#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// What the uninstall sequence file lists: the files the installer copied
// ("-OK" lines), newest first, and the distinct folders that hold them or
// hold folders that do, up to the installation folder.
struct UninstallList {
    // Lines are at most this long; a longer line is dropped whole, since a
    // piece of it would name another path.
    static constexpr std::size_t kMaxLine = 258;

    std::vector<std::string> files;    // newest (last line) first
    std::vector<std::string> folders;  // in the order first seen
    // Lines that named a path outside the installation folder; never touched.
    std::int32_t refused = 0;

    // The "-OK" lines of the file's text whose paths lie inside the folder.
    static UninstallList Parse(std::string_view text, std::string_view installFolder);

    // A full path, without "." or ".." parts, inside the installation folder,
    // and whose folder really lies there (links followed).
    static bool IsInsideFolder(std::string_view path, std::string_view installFolder);
};

// FolderListContains: compared without regard to case.
bool FolderListContains(const std::vector<std::string>& folders, std::string_view folder);
// PopDeepestFolder: takes out the entry with the most separators (the first
// such on a tie); false when no entry has one.
bool PopDeepestFolder(std::vector<std::string>& folders, std::string& folder);
// DeleteFilesByExtension: deletes the folder's files (not sub-folders) whose
// extension matches without regard to case; one added to the counter for
// each. True when the folder listing ended normally.
bool DeleteFilesByExtension(const std::string& folder, std::string_view extension, std::int32_t& counter);

}  // namespace setup
