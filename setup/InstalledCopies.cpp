/*
 * Keeps the list of installation folders, oldest first, and converts it to and from the text
 * stored in the registry. Read parses that text and then adds the folder the key names, so that
 * one ends up newest. Parse and Add admit only what IsUsableCopyFolder accepts, which keeps line
 * feeds, the separator of the text, out of folders_. KeepInstalled is the step that checks the
 * disk for an installation, and Read does not call it.
 */
#include "setup/InstalledCopies.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/PathResolver.h"
#include "platform/registry/Registry.h"
#include "setup/SetupNames.h"

namespace setup {
namespace {

// Without this "/opt/game/" and "/opt/game" would differ as paths, since a trailing slash survives
// normalising. The size test keeps the root "/".
std::string WithoutTrailingSlashes(std::string_view folder) {
    std::string text(folder);
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

// A missing value and one of another type both read as empty text, which Parse turns into an empty
// list and Add refuses.
std::string ReadText(const platform::RegKey& key, std::string_view name) {
    platform::RegValue value;
    if (key.QueryValue(name, value) != platform::reg::ERROR_SUCCESS || value.type != platform::reg::REG_SZ) {
        return {};
    }
    return value.text;
}

}  // namespace

bool IsUsableCopyFolder(std::string_view folder) {
    return !folder.empty() && folder.front() == '/' && folder.size() <= InstalledCopies::kMaxFolderLength &&
           std::none_of(folder.begin(), folder.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

bool SameFolder(std::string_view a, std::string_view b) {
    namespace fs = std::filesystem;
    const fs::path left = fs::path(WithoutTrailingSlashes(a)).lexically_normal();
    const fs::path right = fs::path(WithoutTrailingSlashes(b)).lexically_normal();
    if (left == right) {
        return true;
    }
    std::error_code error;
    // Links are resolved only when the spellings differ. The weak form accepts folders that no
    // longer exist, so a deleted copy can still be matched; an error counts as not the same.
    const fs::path realLeft = fs::weakly_canonical(left, error);
    if (error) {
        return false;
    }
    const fs::path realRight = fs::weakly_canonical(right, error);
    return !error && realLeft == realRight;
}

bool HoldsInstallation(std::string_view folder) {
    struct stat info {};
    const std::string file = platform::PathResolver::Resolve(kBuildVersionFile, folder);
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Stops at the limit, so a longer text keeps its first sixteen usable folders. Repeats are found
// by exact spelling alone, without asking the file system as Add does through SameFolder.
InstalledCopies InstalledCopies::Parse(std::string_view text) {
    InstalledCopies copies;
    while (!text.empty() && copies.folders_.size() < kMaxCopies) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const bool repeated = std::any_of(copies.folders_.begin(), copies.folders_.end(),
                                          [line](const std::string& known) { return known == line; });
        if (IsUsableCopyFolder(line) && !repeated) {
            copies.folders_.emplace_back(line);
        }
    }
    return copies;
}

std::string InstalledCopies::Text() const {
    std::string text;
    for (const std::string& folder : folders_) {
        if (!text.empty()) {
            text += '\n';
        }
        text += folder;
    }
    return text;
}

bool InstalledCopies::Add(std::string_view folder) {
    if (!IsUsableCopyFolder(folder)) {
        return false;
    }
    // Removing comes before the test for a full list: adding a folder already among sixteen leaves
    // fifteen, and no other entry is lost.
    Remove(folder);
    if (folders_.size() == kMaxCopies) {
        folders_.erase(folders_.begin());
    }
    folders_.emplace_back(folder);
    return true;
}

void InstalledCopies::Remove(std::string_view folder) {
    std::erase_if(folders_, [folder](const std::string& known) { return SameFolder(known, folder); });
}

void InstalledCopies::KeepInstalled() {
    std::erase_if(folders_, [](const std::string& folder) { return !HoldsInstallation(folder); });
}

InstalledCopies InstalledCopies::Read(const platform::Registry& registry, std::string_view productName) {
    platform::RegKey key;
    if (registry.OpenKey(platform::reg::HKEY_CURRENT_USER, ProductSettingsKeyPath(productName),
                         platform::reg::KEY_READ, key) != platform::reg::ERROR_SUCCESS) {
        return {};
    }
    InstalledCopies copies = Parse(ReadText(key, kInstalledCopiesValue));
    copies.Add(ReadText(key, value::kInstallationFolder));
    return copies;
}

}  // namespace setup
