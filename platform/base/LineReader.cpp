/*
 * Cuts lines out of one buffer, which holds either the whole given text or the part of a file read
 * so far. Next searches from pos_ and calls Fill when it finds neither a line end nor enough bytes
 * for a full piece; Fill drops the consumed front and appends a chunk. Once ended_ is set, Fill no
 * longer touches file_, which is null for text in memory.
 */
#include "platform/base/LineReader.h"

#include <cerrno>

namespace platform {
namespace {

constexpr std::size_t kChunk = 16 * 1024;

}  // namespace

LineReader::LineReader(std::string_view text, std::size_t maxLine) : LineReader(maxLine) {
    buffer_.assign(text);
    ended_ = true;
}

LineReader LineReader::FromFile(const std::string& path, std::size_t maxLine) {
    LineReader reader(maxLine);
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        reader.error_ = std::error_code(errno, std::generic_category());
        reader.ended_ = true;
    } else {
        reader.file_.reset(file);
    }
    return reader;
}

bool LineReader::Fill() {
    if (ended_) {
        return false;
    }
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    std::size_t old = buffer_.size();
    buffer_.resize(old + kChunk);
    std::size_t got = std::fread(buffer_.data() + old, 1, kChunk, file_.get());
    buffer_.resize(old + got);
    if (got == 0) {
        if (std::ferror(file_.get())) {
            error_ = std::make_error_code(std::errc::io_error);
        }
        ended_ = true;
        file_.reset();
        return false;
    }
    return true;
}

bool LineReader::Next(std::string& line) {
    // A full line is at most maxLine bytes of text plus CR LF.
    const std::size_t window = maxLine_ + 2;
    for (;;) {
        std::string_view rest = std::string_view(buffer_).substr(pos_);
        std::size_t lf = rest.substr(0, window).find('\n');
        if (lf != std::string_view::npos) {
            std::size_t length = (lf > 0 && rest[lf - 1] == '\r') ? lf - 1 : lf;
            if (length <= maxLine_) {
                line.assign(rest.substr(0, length));
                pos_ += lf + 1;
                return true;
            }
        }
        // An LF gets here only when the text before it is too long. With maxLine_ 4, "abcd\r\n"
        // was already returned whole above, while "abcde\n" gives "abcd" now and "e" next time.
        if (rest.size() >= window || (lf != std::string_view::npos)) {
            line.assign(rest.substr(0, maxLine_));
            pos_ += maxLine_;
            return true;
        }
        if (!Fill()) {
            // Fill may have shifted the buffer even though it returned false, so the old view is
            // stale.
            rest = std::string_view(buffer_).substr(pos_);
            // After a read error the unfinished tail is held back, not returned as a whole line.
            if (rest.empty() || error_) {
                return false;
            }
            // The last line has no line end.
            if (rest.size() > maxLine_) {
                // Just one byte stays behind for the next call, because a longer rest was cut
                // above.
                line.assign(rest.substr(0, maxLine_));
                pos_ += maxLine_;
            } else {
                line.assign(rest);
                pos_ = buffer_.size();
            }
            return true;
        }
    }
}

}  // namespace platform
