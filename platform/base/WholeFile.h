#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// What a file larger than the limit gives.
enum class WhenLarger { Refuse, KeepPrefix };
// Whether a symbolic link in the last place of the path is followed.
enum class Links { Follow, Refuse };

enum class ReadFileStatus {
    Ok,          // the whole file
    Truncated,   // KeepPrefix: the first `limit` bytes of a larger file
    NotFound,    // nothing by that name (or a folder on the way is missing)
    CannotOpen,  // it is there but cannot be opened (error holds errno)
    NotAFile,    // a folder, a device or a pipe
    TooLarge,    // Refuse: more than `limit` bytes, or more than memory holds
    ReadFailed,  // a read failed part way (error holds errno)
};

struct ReadFileResult {
    ReadFileStatus status = ReadFileStatus::NotFound;
    int error = 0;

    // The bytes are there to use: the whole file, or the prefix asked for.
    bool ok() const { return status == ReadFileStatus::Ok || status == ReadFileStatus::Truncated; }
};

// Reads a whole file into out (emptied first; empty again on any failure but
// Truncated). The size the folder reports is checked against `limit` before
// any memory is reserved; the reads then decide, so a file that grows, or one
// of /proc that reports no size, is held to the same limit. Never blocks on a
// pipe: only regular files are read.
[[nodiscard]] ReadFileResult ReadWholeFile(const std::string& path, std::size_t limit,
                                           std::vector<std::uint8_t>& out,
                                           WhenLarger rule = WhenLarger::Refuse, Links links = Links::Follow);
[[nodiscard]] ReadFileResult ReadWholeFile(const std::string& path, std::size_t limit, std::string& out,
                                           WhenLarger rule = WhenLarger::Refuse, Links links = Links::Follow);
[[nodiscard]] ReadFileResult ReadWholeFile(const std::string& path, std::size_t limit, std::vector<char>& out,
                                           WhenLarger rule = WhenLarger::Refuse, Links links = Links::Follow);

}  // namespace platform
