#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Replaces a file so that readers see either the whole old content or the
// whole new one: the bytes go to a fresh temporary file in the same folder,
// which is synced and renamed over the target, and the folder is synced.
// On any failure the temporary file is removed and the old file is untouched.
// A replaced file keeps its permission bits and a new file gets newFileMode,
// unless the mode is forced: a file of secrets stays private whatever made
// the old one.
//
// The temporary file is ".<target name>.XXXXXX" and its writer holds an
// advisory lock on it for as long as it exists, so that a program starting
// later can tell the leftovers of a killed writer from a write in progress.
class AtomicFileWriter {
public:
    static constexpr mode_t kDefaultMode = 0644;
    enum class Mode { KeepExisting, Force };
    enum class Depth { Folder, Tree };
    // Whether a target name is one of the caller's files.
    using TargetFilter = std::function<bool(std::string_view targetName)>;

    explicit AtomicFileWriter(std::string target, mode_t newFileMode = kDefaultMode,
                              Mode rule = Mode::KeepExisting);
    // Discards the temporary file unless Commit() succeeded.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // The first failure so far (opening included); later writes do nothing.
    std::error_code error() const { return error_; }
    bool ok() const { return !error_; }

    bool Write(std::string_view bytes);
    bool Write(std::span<const std::uint8_t> bytes);

    // Puts the written bytes in place of the target. Once only.
    [[nodiscard]] std::error_code Commit();
    // Drops what was written; the target stays as it was.
    void Discard();

    // Replaces target with exactly these bytes.
    [[nodiscard]] static std::error_code Replace(const std::string& target, std::string_view bytes,
                                                 mode_t newFileMode = kDefaultMode,
                                                 Mode rule = Mode::KeepExisting);

    // Removes the temporary files that killed writers left in `folder` (and,
    // with Depth::Tree, the folders below it, links not followed): regular
    // files of the writer's name pattern whose target name `ours` accepts and
    // that no running process holds. Everything else stays. How many went.
    static std::int32_t RemoveLeftovers(const std::string& folder, const TargetFilter& ours,
                                        Depth depth = Depth::Folder);

private:
    void Fail(int error);

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool finished_ = false;
    std::error_code error_;
};

}  // namespace platform
