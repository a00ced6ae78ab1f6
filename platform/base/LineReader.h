#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// Reads text lines ending in LF or CR LF (Windows text files and our own);
// the line end is cut off. A lone CR stays in the text. A line longer than
// maxLine comes out in pieces of maxLine bytes, so no line grows without bound.
class LineReader {
public:
    static constexpr std::size_t kDefaultMaxLine = 64 * 1024;

    // Lines of a text already in memory.
    explicit LineReader(std::string_view text, std::size_t maxLine = kDefaultMaxLine);
    // Lines of a file; see error() after construction.
    static LineReader FromFile(const std::string& path, std::size_t maxLine = kDefaultMaxLine);

    std::error_code error() const { return error_; }

    // The next line; false at the end (or after a read error).
    bool Next(std::string& line);

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    explicit LineReader(std::size_t maxLine) : maxLine_(maxLine == 0 ? 1 : maxLine) {}
    // Reads more of the file into the buffer; false when nothing more came.
    bool Fill();

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t maxLine_;
    bool ended_ = false;
    std::error_code error_;
};

}  // namespace platform
