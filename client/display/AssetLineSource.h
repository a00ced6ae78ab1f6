#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace client {

// The open asset configuration file and its one line counter. The loader
// reads its command lines through it and hands it to the mesh libraries for
// the lines of a mesh definition, so a reported line number is the
// zero-based number of the line in the file.
class AssetLineSource {
public:
    static constexpr std::size_t kMaxLine = 511;

    // Opens the (real) path for reading; Open() tells whether that worked.
    explicit AssetLineSource(const std::string& path);
    // Reads text given whole (tests, the fuzz target).
    static AssetLineSource FromText(const std::string& text);

    bool Open() const { return file_ != nullptr; }
    // The next line as read (at most kMaxLine characters, the line end kept),
    // with the counter moved on; false at the end of the file.
    bool NextLine(std::string& line);
    std::int32_t LineNumber() const { return lineNumber_; }
    // Bytes read so far and the file's size.
    long Position() const;
    long Size() const { return size_; }

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    AssetLineSource() = default;

    std::unique_ptr<std::FILE, Closer> file_;
    std::string text_;
    std::size_t textPosition_ = 0;
    bool fromText_ = false;
    long size_ = 0;
    std::int32_t lineNumber_ = -1;
};

}  // namespace client
