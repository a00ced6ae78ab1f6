#pragma once

#include <cstdint>
#include <string>

namespace updater {

// Windows system error numbers: the update logs and failure texts carry them,
// and the demon retries exactly on a sharing violation.
namespace winerror {
inline constexpr std::uint32_t kFileNotFound = 2;
inline constexpr std::uint32_t kPathNotFound = 3;
inline constexpr std::uint32_t kTooManyOpenFiles = 4;
inline constexpr std::uint32_t kAccessDenied = 5;
inline constexpr std::uint32_t kNotEnoughMemory = 8;
inline constexpr std::uint32_t kWriteProtect = 19;
inline constexpr std::uint32_t kGenFailure = 31;
inline constexpr std::uint32_t kSharingViolation = 32;
inline constexpr std::uint32_t kDiskFull = 112;
inline constexpr std::uint32_t kInsufficientBuffer = 122;
inline constexpr std::uint32_t kAlreadyExists = 183;
inline constexpr std::uint32_t kFilenameTooLong = 206;
}  // namespace winerror

// errno → Windows system error number (kGenFailure when there is no twin, so a
// stray errno can never pass for a sharing violation).
std::uint32_t SystemErrorFromErrno(int errnoValue);

// The file operations that put fetched files in place. A file is "in use"
// while another program holds a lock on it (flock); replacing it then fails
// with a sharing violation, which is what sends a file to its ".inuse" name
// and makes the demon wait. Tests put their own layer here to stage faults.
class FileLayer {
public:
    virtual ~FileLayer() = default;

    // Moves source over target, replacing it, copying when they lie on
    // different file systems; durable when it returns. A replaced target
    // keeps its permission bits. Returns 0 or a Windows system error number.
    [[nodiscard]] virtual std::uint32_t MoveReplace(const std::string& source, const std::string& target) = 0;
    // Copies source over target; the source stays. Same rules otherwise.
    [[nodiscard]] virtual std::uint32_t CopyReplace(const std::string& source, const std::string& target) = 0;
};

class SystemFileLayer final : public FileLayer {
public:
    [[nodiscard]] std::uint32_t MoveReplace(const std::string& source, const std::string& target) override;
    [[nodiscard]] std::uint32_t CopyReplace(const std::string& source, const std::string& target) override;

    // True while another open file holds a lock on the path.
    static bool IsBusy(const std::string& path);
};

// The layer the programs use.
FileLayer& TheFileLayer();

}  // namespace updater
