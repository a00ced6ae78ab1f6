// The update protocol's reply lines and file list lines: any line parses or
// is refused; a path the session would accept never leaves the installation.
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "updater/updateclient/UpdateProtocol.h"

namespace protocol = updater::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line = fuzz::AsText(data, size);
    std::uint32_t code = 0;
    std::uint32_t count = 0;
    (void)protocol::ParseReplyHeader(line, code, count);
    (void)protocol::ParseDatabaseHeader(line, count);
    std::uint32_t number = 0;
    (void)protocol::ParseNumberField(line, number);

    updater::ServerFileEntry entry;
    // Only a path that passes both the parser and the confinement test is held to the rules below;
    // a refusal is a good result.
    if (protocol::ParseServerFileData(line, entry) && protocol::IsConfinedServerPath(entry.path)) {
        const std::string& path = entry.path;
        fuzz::Check(!path.empty() && path.front() != '\\' && path.front() != '/',
                    "a listed path is relative");
        // The size test keeps path[1] from being read in a path of one character.
        fuzz::Check(path.size() < 2 || path[1] != ':', "a listed path has no drive");
        std::size_t start = 0;
        // The <= lets a closing separator be seen: "a\" gives "a", then start is 2, the size, and
        // the empty last part fails the check.
        while (start <= path.size()) {
            std::size_t end = path.find_first_of("\\/", start);
            // When no separator is left, end is npos and the length is huge; substr cuts it to the
            // end of the path.
            std::string_view part = std::string_view(path).substr(start, end - start);
            fuzz::Check(!part.empty() && part != "." && part != "..", "no empty, '.' or '..' part");
            // Must leave before end + 1, which would wrap npos to 0 and walk the path again
            // without end.
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        for (char c : path) {
            // The cast keeps bytes from 0x80 up, such as those of UTF-8, from counting as negative
            // where char is signed.
            fuzz::Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control character");
        }
    }
    return 0;
}
