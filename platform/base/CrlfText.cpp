/*
 * Turns each LF into CR LF in memory and writes the result through a buffered C stream that the
 * writer owns. Write, Flush and Close return false until Open has succeeded, and a write error may
 * show only at Flush or Close.
 */
#include "platform/base/CrlfText.h"

#include <cerrno>

namespace platform {

std::string ToCrlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::error_code CrlfWriter::Open(const std::string& path, OpenMode mode) {
    // Closes the earlier file first, so a failed Open leaves the writer closed.
    file_.reset();
    // "e": the descriptor never leaks into programs we start.
    std::FILE* file = std::fopen(path.c_str(), mode == OpenMode::Append ? "abe" : "wbe");
    if (file == nullptr) {
        return {errno, std::generic_category()};
    }
    file_.reset(file);
    return {};
}

bool CrlfWriter::Write(std::string_view text) {
    if (!file_) {
        return false;
    }
    std::string converted = ToCrlf(text);
    return std::fwrite(converted.data(), 1, converted.size(), file_.get()) == converted.size();
}

bool CrlfWriter::Flush() {
    return file_ && std::fflush(file_.get()) == 0;
}

bool CrlfWriter::Close() {
    if (!file_) {
        return false;
    }
    // Ownership is given up first, so the deleter cannot close the stream again.
    std::FILE* file = file_.release();
    return std::fclose(file) == 0;
}

}  // namespace platform
