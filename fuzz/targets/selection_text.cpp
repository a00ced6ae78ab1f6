// Another program's clipboard text as the X selection hands it over (the
// first byte picks UTF8_STRING or STRING, the rest is the property's bytes).
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/window/SelectionText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    using platform::SelectionCharset;
    const SelectionCharset charset = (data[0] & 1) != 0 ? SelectionCharset::Latin1 : SelectionCharset::Utf8;
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    const std::u16string text = platform::DecodeSelectionText(bytes, charset);
    fuzz::Check(text.find(u'\0') == std::u16string::npos, "the text ends at the first NUL");
    const std::string_view whole = bytes.substr(0, bytes.find('\0'));
    if (charset == SelectionCharset::Latin1) {
        fuzz::Check(platform::EncodeSelectionText(text, charset) == whole,
                    "ISO 8859-1 round-trips byte for byte");
    } else {
        const std::string again = platform::EncodeSelectionText(text, charset);
        fuzz::Check(platform::DecodeSelectionText(again, charset) == text,
                    "what we give back reads the same");
    }
    return 0;
}
