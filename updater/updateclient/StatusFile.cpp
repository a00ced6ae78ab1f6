/*
 * Turns an update's outcome into CR LF text and puts it on disk in two steps. Create makes or
 * empties the file and remembers its path; Write later replaces the whole file under that path,
 * and fails when no Create came first.
 */
#include "updater/updateclient/StatusFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/AtomicFile.h"

namespace updater {

std::string FormatStatusFile(const UpdateStatus& status) {
    std::string text = std::to_string(status.status) + "\r\n";
    if (status.status < 0) {
        text += status.failureText + "\r\n";
    } else if (status.status == status::kUpdatedSomeInUse) {
        // Two busy files give "3", "2" and then the two paths, each on its own line.
        text += std::to_string(status.inUsePaths.size()) + "\r\n";
        for (const auto& path : status.inUsePaths) {
            text += path + "\r\n";
        }
    }
    return text;
}

std::error_code StatusFile::Create(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {errno, std::generic_category()};
    }
    ::close(fd);
    path_ = path;
    return {};
}

std::error_code StatusFile::Write(const UpdateStatus& status) {
    if (path_.empty()) {
        return std::make_error_code(std::errc::bad_file_descriptor);
    }
    return platform::AtomicFileWriter::Replace(path_, FormatStatusFile(status));
}

}  // namespace updater
