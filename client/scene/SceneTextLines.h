#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace client {

// Lines of a text read the way a fixed line buffer reads them: each piece
// holds at most `maxChars` characters and keeps its line feed when the
// buffer reached it; a longer line comes out as several pieces. In text
// mode a CR directly before the LF is dropped.
class SceneTextLines {
public:
    SceneTextLines(std::string_view text, std::size_t maxChars, bool textMode)
        : text_(text), maxChars_(maxChars == 0 ? 1 : maxChars), textMode_(textMode) {}

    bool Next(std::string& piece) {
        piece.clear();
        while (pos_ < text_.size() && piece.size() < maxChars_) {
            char c = text_[pos_++];
            if (textMode_ && c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') {
                continue;
            }
            piece.push_back(c);
            if (c == '\n') {
                break;
            }
        }
        return !piece.empty();
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t maxChars_;
    bool textMode_;
};

}  // namespace client
