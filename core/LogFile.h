#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>

namespace core {

// A buffered text writer. Text collects in memory and reaches disk when the
// buffer fills, on Flush and on Close. Files are written in Windows text mode
// (every LF of the buffer becomes CR LF on disk) unless made with Unix line
// ends, which keep the LF as it is. A numbered writer writes each
// fill to a new file "<name>_<n>.log" (replacing it), counted from 0 in every
// run; a plain writer appends to its file.
class LogFile {
public:
    static constexpr std::size_t kNameSize = 260;
    static constexpr std::size_t kMaxAppend = 1024;

    enum AppendResult : std::int32_t {
        kAppended = 0,
        kWrittenOutFirst = 1,
        kNoBuffer = -2,
        kBadText = -3,
        kWriteOutFailed = -4,
    };

    enum class LineEnds { Windows, Unix };

    // fileName is cut to 258 characters; folder empty means the working folder.
    LogFile(std::uint32_t bufferSize, const char* fileName, bool numbered,
            const std::filesystem::path& folder = {}, LineEnds lineEnds = LineEnds::Windows);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Texts of 1 to 1024 characters are kept; others are dropped but may still
    // trigger the write-out. Returns an AppendResult.
    std::int32_t Append(const char* text);
    // Writes the buffer out when it holds text; true when it was empty (or
    // there is no buffer) or the write succeeded.
    bool Flush();
    // Writes the buffer out (even when empty) and frees it. Later calls find
    // no buffer.
    bool Close();

    bool HasBuffer() const;
    std::uint32_t used() const;
    std::int32_t nextFileNumber() const;
    // The path the next write-out goes to.
    std::filesystem::path NextPath() const;

private:
    bool WriteOut();  // lock held
    std::filesystem::path PathFor(std::int32_t number) const;

    std::uint32_t bufferSize_;
    std::uint32_t used_ = 0;
    std::unique_ptr<char[]> buffer_;
    char fileName_[kNameSize] = {};
    std::filesystem::path folder_;
    bool numbered_;
    LineEnds lineEnds_;
    std::int32_t nextFileNumber_ = 0;
    mutable std::mutex lock_;
};

}  // namespace core
