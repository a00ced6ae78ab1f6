// Run-length files: the expander over any bytes (an existing output must
// survive a bad input), and the compressor's round trip over the same bytes.
#include <cstdint>

#include "core/RunLength.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto folder = fuzz::FreshFolder("run_length");
    std::string_view input = fuzz::AsText(data, size);
    fuzz::WriteFile(folder / "input.rle", input);
    fuzz::WriteFile(folder / "output", "kept");
    if (!core::RleDecompressFile((folder / "input.rle").string(), (folder / "output").string())) {
        fuzz::Check(fuzz::ReadFile(folder / "output") == "kept", "a failed expansion leaves the output");
    }

    if (size > 0) {
        fuzz::WriteFile(folder / "plain", input);
        fuzz::Check(core::RleCompressFile((folder / "plain").string(), (folder / "packed").string()),
                    "any non-empty file compresses");
        fuzz::Check(core::RleDecompressFile((folder / "packed").string(), (folder / "unpacked").string()),
                    "a compressed file expands");
        fuzz::Check(fuzz::ReadFile(folder / "unpacked") == input, "compression round trip");
    }
    return 0;
}
