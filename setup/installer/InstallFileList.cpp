/*
 * Turns the installation source's list into the files to copy and counts the lines that could not
 * be used. Read takes each line through the path check, the resolver and a look at the disk, and
 * only then asks whether it names the installer's own file.
 */
#include "setup/installer/InstallFileList.h"

#include <sys/stat.h>

#include "platform/base/LineReader.h"
#include "platform/base/PathResolver.h"

namespace setup {
namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string_view LastComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool InstallFileList::IsInstallerOwnFile(std::string_view line) {
    if (line.find("Setup.exe") != std::string_view::npos || line.find("ShFolder") != std::string_view::npos) {
        return true;
    }
    // Our installer carries no ".exe".
    return LastComponent(line) == "Setup";
}

bool InstallFileList::IsConfinedRelativePath(std::string_view line) {
    const std::string path = platform::PathResolver::ToSlashes(line);
    if (path.empty() || path.front() == '/' || path.find(':') != std::string::npos) {
        return false;
    }
    std::size_t start = 0;
    // The <= brings a trailing slash to light: for "a/" start reaches 2, the path's size, and the
    // empty last part is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view part = std::string_view(path).substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    for (const char c : path) {
        // The cast keeps UTF-8 bytes from 0x80 up from looking negative where char is signed.
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

InstallFileList InstallFileList::Read(std::string_view sourceFolder) {
    InstallFileList list;
    const std::string listPath = platform::PathResolver::Resolve(kInstallListFile, sourceFolder);
    platform::LineReader reader = platform::LineReader::FromFile(listPath, kMaxLine);
    if (listPath.empty() || reader.error()) {
        return list;
    }
    list.opened = true;
    std::string line;
    while (reader.Next(line)) {
        std::string source;
        if (IsConfinedRelativePath(line)) {
            source = platform::PathResolver::Resolve(line, sourceFolder);
        }
        // source stays empty for a refused line, a blank one included, which makes it count as
        // missing. An installer file is skipped only if it exists; otherwise it is missing too.
        if (!IsRegularFile(source)) {
            ++list.missing;
        } else if (IsInstallerOwnFile(line)) {
            continue;
        } else {
            list.files.insert(list.files.begin(), InstallFile{line, source});
        }
        ++list.total;
    }
    return list;
}

}  // namespace setup
