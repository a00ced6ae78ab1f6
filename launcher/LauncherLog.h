#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

namespace launcher {

// The launcher's log "launcher.dat", created empty at every start. Each
// entry is one line: the UTC time in the 24-character ctime form, " UTC  ",
// the text and CR LF, every byte XORed with kKey, flushed at once. The web
// service client writes it, and settings that could not be stored are told
// there by name; nothing secret reaches it.
class LauncherLog {
public:
    static constexpr std::string_view kFileName = "launcher.dat";
    // Obscures the file from a casual look; it is not a secret.
    static constexpr std::uint8_t kKey = 0x5A;

    LauncherLog() = default;
    LauncherLog(const LauncherLog&) = delete;
    LauncherLog& operator=(const LauncherLog&) = delete;

    // Creates the file anew; false (and the log stays closed) when it cannot.
    bool Create(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    void Close() { file_.reset(); }

    // Appends one entry; nothing happens while the log is closed.
    void LogLine(std::string_view text);
    void LogStreamText(const std::ostringstream& stream) { LogLine(stream.str()); }

    // "Mon Jan 05 09:07:03 2004": English names, two-digit fields, in UTC.
    static std::string CtimeUtc(std::chrono::system_clock::time_point when);
    // XORs every byte with the key (both ways).
    static std::string Scramble(std::string_view bytes);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace launcher
