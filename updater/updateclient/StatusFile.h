#pragma once

#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace updater {

inline constexpr const char* kStatusFileName = "kesk_update_client.status";
inline constexpr const char* kLogFileName = "kesk_update_client.log";

// Outcomes of an update; the launcher and the demon act on these numbers.
namespace status {
inline constexpr std::int32_t kFailed = -1;
inline constexpr std::int32_t kCancelled = -2;
inline constexpr std::int32_t kLogonRefused = -3;
inline constexpr std::int32_t kConnectionRefused = -4;
inline constexpr std::int32_t kUpdated = 1;
inline constexpr std::int32_t kNothingToDo = 2;
inline constexpr std::int32_t kUpdatedSomeInUse = 3;
}  // namespace status

struct UpdateStatus {
    std::int32_t status = status::kFailed;
    std::string failureText;              // written for a negative status
    std::vector<std::string> inUsePaths;  // written for status 3
};

// The file's bytes: the status line; the failure text for a negative status;
// the in-use count and paths for status 3. Lines end with CR LF.
std::string FormatStatusFile(const UpdateStatus& status);

// "kesk_update_client.status": created empty when the program starts and
// written once at the end (atomically, so a reader never sees half of it).
class StatusFile {
public:
    [[nodiscard]] std::error_code Create(const std::string& path);
    bool IsOpen() const { return !path_.empty(); }
    [[nodiscard]] std::error_code Write(const UpdateStatus& status);
    void Close() { path_.clear(); }

private:
    std::string path_;
};

}  // namespace updater
