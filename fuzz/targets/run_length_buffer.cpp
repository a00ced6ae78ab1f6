// Run-length records from a file the server sent, expanded in memory. Checks
// that an expansion never claims more than its room, and that it needs
// exactly the room it reports: the same bytes again with that room, a
// refusal with one byte less.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "core/RunLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::uint8_t> file(core::kRleMagic, core::kRleMagic + sizeof core::kRleMagic);
    // Mostly well-formed: the magic, then the fuzzer's records; an input that
    // starts with 'X' is taken whole, so bad magics are tried too.
    if (size > 0 && data[0] == 'X') {
        file.assign(data + 1, data + size);
    } else {
        file.insert(file.end(), data, data + size);
    }
    std::vector<std::uint8_t> out(1 << 16);
    std::size_t produced = 0;
    if (!core::RleExpandBuffer(file, out, produced)) {
        return 0;
    }
    if (produced > out.size()) {
        std::abort();
    }
    std::vector<std::uint8_t> again(produced);
    std::size_t second = 0;
    if (!core::RleExpandBuffer(file, again, second) || second != produced ||
        (produced != 0 && std::memcmp(again.data(), out.data(), produced) != 0)) {
        std::abort();
    }
    if (produced > 0) {
        std::vector<std::uint8_t> shorter(produced - 1);
        if (core::RleExpandBuffer(file, shorter, second)) {
            std::abort();
        }
    }
    return 0;
}
