#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/CrlfText.h"
#include "platform/dialog/PostQueue.h"
#include "setup/installer/InstallFileList.h"

namespace setup {

// Messages of the wizard (the Windows WM_APP range).
namespace message {
inline constexpr std::uint32_t kEnableNext = 0x8000;      // WM_APP
inline constexpr std::uint32_t kProgress = 0x8001;        // WM_APP+1, wParam: percentage
inline constexpr std::uint32_t kNext = 0x8002;            // WM_APP+2, a press of Next
inline constexpr std::uint32_t kStatusText = 0x8003;      // the copy's status line (text)
inline constexpr std::uint32_t kCopyFailed = 0x8004;      // the copy asks Abort/Retry/Ignore (text)
inline constexpr std::uint32_t kLanguageButton = 0x8005;  // a press of a language button (wParam: its id)
}  // namespace message

// The longest destination the copy writes (Windows' MAX_PATH).
inline constexpr std::size_t kMaxDestinationLength = 260;
inline constexpr std::string_view kCopyLogName = "_ovl_INSTALL_LOG.log";

// CreateFolderIfMissing: every missing folder of the path up to its last '/'.
[[nodiscard]] std::error_code CreateFolderIfMissing(const std::string& path);

// The installation copy on its own thread. It reaches the wizard only by
// posting: progress, status texts, the question after a failure (whose
// answer comes back through Answer) and the end.
class FileCopier {
public:
    FileCopier(std::vector<InstallFile> files, std::int32_t total, std::string installFolder,
               std::string logPath, platform::DialogPoster poster);
    // Stops and joins the thread.
    ~FileCopier();
    FileCopier(const FileCopier&) = delete;
    FileCopier& operator=(const FileCopier&) = delete;

    // StartCopyThread; false when the thread cannot be started.
    bool Start();
    // StopCopyThread: sets the stop flag and waits for the thread's end.
    void Stop();
    bool Started() const { return thread_.joinable(); }

    // The wizard's answer to a kCopyFailed question (IDABORT, IDRETRY or IDIGNORE).
    void Answer(std::int32_t answer);

    std::int32_t ErrorCount() const { return errors_.load(); }
    std::int32_t CopiedCount() const { return copied_.load(); }

    // One attempt at one file; the error's text when it failed, and whether
    // the failure came from the copy itself (it is logged) or before it.
    struct Attempt {
        bool ok = false;
        bool logged = false;
        std::string message;
    };
    static Attempt CopyOne(const std::string& source, const std::string& destination);

private:
    void Run();
    // Asks the wizard what to do after a failure; Abort when stopped.
    std::int32_t AskAfterFailure(const std::string& text);
    void Log(const std::string& line);

    const std::vector<InstallFile> files_;
    const std::int32_t total_;
    const std::string installFolder_;
    const std::string logPath_;
    platform::DialogPoster poster_;

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::int32_t> errors_{0};
    std::atomic<std::int32_t> copied_{0};

    std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<std::int32_t> answer_;

    platform::CrlfWriter log_;  // the copy thread's own
};

}  // namespace setup
