#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Registry;
}

namespace setup {

// Every copy of the product a user installs shares one settings key (the
// player's options, the agreement, the launcher's values). The key lists the
// folders of the copies that use it, so that removing one copy keeps the
// settings the others still use.
class InstalledCopies {
public:
    static constexpr std::size_t kMaxCopies = 16;
    static constexpr std::size_t kMaxFolderLength = 259;

    // The list's text: one folder a line. Lines that are no full path (empty,
    // relative, too long, with control characters) are dropped, and so are
    // repeats and any past the sixteenth.
    static InstalledCopies Parse(std::string_view text);
    std::string Text() const;

    const std::vector<std::string>& folders() const { return folders_; }
    bool empty() const { return folders_.empty(); }

    // Adds a folder as the newest (an entry for the same folder goes first; a
    // full list forgets its oldest); false when it is no usable full path.
    bool Add(std::string_view folder);
    void Remove(std::string_view folder);
    // Forgets the folders that no longer hold an installation.
    void KeepInstalled();

    // Reads the list of the product's settings key, with the folder the key
    // names (the copy installed or pointed at last) as the newest; empty when
    // the key is missing.
    static InstalledCopies Read(const platform::Registry& registry, std::string_view productName);

private:
    std::vector<std::string> folders_;
};

// A full path the list can hold.
bool IsUsableCopyFolder(std::string_view folder);
// The same folder, spelled alike or reached through links and "..".
bool SameFolder(std::string_view a, std::string_view b);
// The folder holds an installation: its build-version file is there.
bool HoldsInstallation(std::string_view folder);

}  // namespace setup
