// RIFF WAVE reader: any bytes open or fail cleanly; an opened wave's data lies
// inside the input and reads back exactly its size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "client/audio/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    client::WaveFile wave;
    if (wave.OpenMemory({data, size}) != client::kWaveOk) {
        return 0;
    }
    const client::WaveFormat& format = wave.Format();
    if (wave.DataSize() > size || format.channels == 0 || format.samplesPerSecond == 0 ||
        format.blockAlign == 0) {
        std::abort();
    }
    std::vector<std::uint8_t> buffer(4096);
    std::uint64_t total = 0;
    std::uint32_t got = 0;
    while (wave.Read(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &got) == client::kWaveOk &&
           got > 0) {
        total += got;
    }
    if (total != wave.DataSize()) {
        std::abort();
    }
    const std::int32_t offset = wave.PlayOffset(1.0e9);
    if (offset < 0 || static_cast<std::uint32_t>(offset) >= wave.DataSize() / format.blockAlign) {
        std::abort();
    }
    return 0;
}
