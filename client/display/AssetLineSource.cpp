/*
 * Hands out configuration lines one at a time from a file or from a text held in memory, counting
 * them as it goes. Both sources cut lines by the same rules, so a caller need not know which one
 * it reads.
 */
#include "client/display/AssetLineSource.h"

namespace client {

AssetLineSource::AssetLineSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    // The size is found by seeking to the end, so the position must go back to the start before
    // the first read.
    if (file_ && std::fseek(file_.get(), 0, SEEK_END) == 0) {
        size_ = std::ftell(file_.get());
        std::fseek(file_.get(), 0, SEEK_SET);
    }
}

AssetLineSource AssetLineSource::FromText(const std::string& text) {
    AssetLineSource source;
    source.text_ = text;
    source.fromText_ = true;
    source.size_ = static_cast<long>(text.size());
    return source;
}

bool AssetLineSource::NextLine(std::string& line) {
    line.clear();
    if (fromText_) {
        if (textPosition_ >= text_.size()) {
            return false;
        }
        // Stops where fgets would: after a line end or at 511 characters. The rest of a longer
        // line comes with the next call.
        while (textPosition_ < text_.size() && line.size() < kMaxLine) {
            const char c = text_[textPosition_++];
            line.push_back(c);
            if (c == '\n') {
                break;
            }
        }
    } else {
        if (!file_) {
            return false;
        }
        char buffer[kMaxLine + 1];
        if (std::fgets(buffer, sizeof buffer, file_.get()) == nullptr) {
            return false;
        }
        line = buffer;
    }
    // The counter starts at -1, so the first line gets number 0.
    ++lineNumber_;
    return true;
}

long AssetLineSource::Position() const {
    if (fromText_) {
        return static_cast<long>(textPosition_);
    }
    return file_ ? std::ftell(file_.get()) : 0;
}

}  // namespace client
