#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

namespace updater {

// The update client's log "kesk_update_client.log": every line starts with the
// UTC time in the 24-character ctime form and " UTC  ", ends with CR LF and is
// flushed at once. Safe to call from the session thread and the main thread.
class UpdateLog {
public:
    UpdateLog() = default;
    ~UpdateLog() = default;
    UpdateLog(const UpdateLog&) = delete;
    UpdateLog& operator=(const UpdateLog&) = delete;

    // Creates the file anew (binary writing).
    [[nodiscard]] std::error_code Create(const std::string& path);
    void Close();
    bool IsOpen() const;

    // Writes one line; nothing happens while the log is closed.
    void Line(std::string_view text);

    // "Sun Dec 13 15:57:54 2026": English names, two-digit fields, in UTC.
    static std::string CtimeUtc(std::chrono::system_clock::time_point when);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    mutable std::mutex mutex_;
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace updater
