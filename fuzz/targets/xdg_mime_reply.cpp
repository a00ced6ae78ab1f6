// The replies of xdg-mime: a file's media type and the desktop id of the
// default program for a type.
#include <cstdint>

#include "fuzz/support/FuzzSupport.h"
#include "platform/process/WebBrowser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply = fuzz::AsText(data, size);
    if (const auto type = platform::ParseMimeTypeReply(reply)) {
        fuzz::Check(type->size() <= 255 && type->find('/') != std::string::npos, "a short type/subtype");
        fuzz::Check(type->find_first_of(" \t\r\n;") == std::string::npos, "one token");
    }
    if (const auto id = platform::ParseDesktopIdReply(reply)) {
        fuzz::Check(id->size() <= 255 && id->find('/') == std::string::npos && id->front() != '.',
                    "a plain file name");
        fuzz::Check(id->ends_with(".desktop"), "a desktop file id");
    }
    return 0;
}
