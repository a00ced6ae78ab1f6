/*
 * Builds FLTK label text from Windows-1252 bytes; doubling '@' after the UTF-8 conversion can go
 * bytewise, since multi-byte sequences never contain it.
 */
#include "platform/dialog/FltkLabels.h"

#include "platform/base/TextEncoding.h"

namespace platform {

std::string LabelText(std::string_view text) {
    std::string utf8 = Cp1252ToUtf8(text);
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        out.push_back(c);
        if (c == '@') {
            out.push_back('@');
        }
    }
    return out;
}

}  // namespace platform
