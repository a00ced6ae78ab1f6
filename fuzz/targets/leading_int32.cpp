// The number at the start of a text (command arguments, typed player numbers,
// stored figures and bookmarks, settings texts, the hunting mode's files).
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "core/LeadingInt32.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const std::optional<std::int32_t> read = core::LeadingInt32(text);
    // The C library's reading of the same text up to its first NUL, held at the 32-bit ends.
    const std::string copy(text.substr(0, text.find('\0')));
    char* end = nullptr;
    errno = 0;
    const long long reference = std::strtoll(copy.c_str(), &end, 10);
    const bool digits = end != copy.c_str();
    fuzz::Check(read.has_value() == digits, "a number exactly where the C library finds one");
    if (read && digits) {
        constexpr long long kLow = std::numeric_limits<std::int32_t>::min();
        constexpr long long kHigh = std::numeric_limits<std::int32_t>::max();
        const long long held = reference < kLow ? kLow : reference > kHigh ? kHigh : reference;
        fuzz::Check(*read == held, "the value the C library reads, held at the 32-bit ends");
    }
    return 0;
}
