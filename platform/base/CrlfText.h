#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Text written in Windows text mode: every "\n" reaches the file as "\r\n"
// (a "\r" already in front of it stays, as that mode writes it).
std::string ToCrlf(std::string_view text);

// A file written in Windows text mode, truncated or appended to.
class CrlfWriter {
public:
    enum class OpenMode { Truncate, Append };

    CrlfWriter() = default;
    ~CrlfWriter() = default;
    CrlfWriter(CrlfWriter&&) = default;
    CrlfWriter& operator=(CrlfWriter&&) = default;

    [[nodiscard]] std::error_code Open(const std::string& path, OpenMode mode);
    bool IsOpen() const { return file_ != nullptr; }

    bool Write(std::string_view text);
    bool Flush();
    // Flushes and closes; false when a buffered write failed.
    bool Close();

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace platform
