/*
 * Collects text in a fixed buffer and writes it out as one block when the next text would not fit,
 * on Flush or on Close. Public methods take the lock, while WriteOut and PathFor expect it held.
 * The mutex is not recursive, so a locked method must not call another public one.
 */
#include "core/LogFile.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/BoundedString.h"

namespace core {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Windows text mode: LF is written as CR LF.
std::string ToTextMode(const char* text, std::size_t length) {
    std::string block;
    block.reserve(length + length / 16 + 1);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\n') {
            block.push_back('\r');
        }
        block.push_back(text[i]);
    }
    return block;
}

}  // namespace

LogFile::LogFile(std::uint32_t bufferSize, const char* fileName, bool numbered,
                 const std::filesystem::path& folder, LineEnds lineEnds)
    : bufferSize_(bufferSize), folder_(folder), numbered_(numbered), lineEnds_(lineEnds) {
    zcpy(fileName_, fileName, static_cast<std::int32_t>(kNameSize));
    if (bufferSize_ > 0) {
        // A failed allocation leaves no buffer, as size 0 does, and Append then returns kNoBuffer.
        buffer_.reset(new (std::nothrow) char[bufferSize_]);
        if (buffer_) {
            buffer_[0] = '\0';
        }
    }
}

LogFile::~LogFile() {
    Close();
}

std::int32_t LogFile::Append(const char* text) {
    std::lock_guard guard(lock_);
    if (!buffer_) {
        return kNoBuffer;
    }
    if (text == nullptr) {
        return kBadText;
    }
    const std::size_t length = std::strlen(text);
    const bool keep = length >= 1 && length <= kMaxAppend;
    std::int32_t result = kAppended;
    // With a buffer of 100 and 90 used, a text of 8 makes 100 and forces a write-out first; one of
    // 7 does not. The 64-bit sum cannot wrap.
    if (std::uint64_t{used_} + length + 2 >= bufferSize_) {
        result = WriteOut() ? kWrittenOutFirst : kWriteOutFailed;
    }
    // After a failed write-out the buffer still holds its text; what does not
    // fit then is dropped.
    if (keep && std::uint64_t{used_} + length < bufferSize_) {
        std::memcpy(buffer_.get() + used_, text, length);
        used_ += static_cast<std::uint32_t>(length);
        buffer_[used_] = '\0';
    }
    return result;
}

bool LogFile::Flush() {
    std::lock_guard guard(lock_);
    if (!buffer_ || used_ == 0) {
        return true;
    }
    return WriteOut();
}

bool LogFile::Close() {
    std::lock_guard guard(lock_);
    if (!buffer_) {
        return false;
    }
    const bool written = WriteOut();
    // Freed even when the write failed; the destructor's own Close then finds nothing to do.
    buffer_.reset();
    used_ = 0;
    return written;
}

bool LogFile::HasBuffer() const {
    std::lock_guard guard(lock_);
    return buffer_ != nullptr;
}

std::uint32_t LogFile::used() const {
    std::lock_guard guard(lock_);
    return used_;
}

std::int32_t LogFile::nextFileNumber() const {
    std::lock_guard guard(lock_);
    return nextFileNumber_;
}

std::filesystem::path LogFile::NextPath() const {
    std::lock_guard guard(lock_);
    return PathFor(nextFileNumber_);
}

std::filesystem::path LogFile::PathFor(std::int32_t number) const {
    std::string name = fileName_;
    if (numbered_) {
        name += '_';
        name += std::to_string(number);
        name += ".log";
    }
    return folder_.empty() ? std::filesystem::path(name) : folder_ / name;
}

bool LogFile::WriteOut() {
    std::filesystem::path path = PathFor(nextFileNumber_);
    if (numbered_) {
        // Counted even when the open fails, so one bad file is not retried.
        ++nextFileNumber_;
    }
    // Binary modes, so the line ends are those chosen below. A failed open returns before the
    // buffer is cleared and keeps its text.
    FilePtr file(std::fopen(path.c_str(), numbered_ ? "wb" : "ab"));
    if (!file) {
        return false;
    }
    const std::string block =
        lineEnds_ == LineEnds::Windows ? ToTextMode(buffer_.get(), used_) : std::string(buffer_.get(), used_);
    // Cleared once the block holds a copy, so a failed write does not bring the text back.
    used_ = 0;
    buffer_[0] = '\0';
    bool written = block.empty() || std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
    // fclose stands first so that it runs even after a short write; it flushes, so its failure
    // counts too.
    written = std::fclose(file.release()) == 0 && written;
    return written;
}

}  // namespace core
