// The Help menu's web short-cut files: the address is one line of at most
// 251 characters, never holding a line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/shell/StartupChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address =
        client::ReadShortcutAddress(std::string_view(reinterpret_cast<const char*>(data), size));
    if (address.size() > 251 || address.find('\n') != std::string::npos) {
        std::abort();
    }
    return 0;
}
