#pragma once

// Writers of PNG chunks for the image tests: big-endian numbers and chunks
// with their CRC-32.

#include <cstdint>
#include <vector>

namespace platform::testpng {

inline void PutBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// A chunk: length, type, body and the CRC-32 of type and body.
inline void PutChunk(std::vector<std::uint8_t>& bytes, const char* type,
                     const std::vector<std::uint8_t>& body) {
    PutBigEndian(bytes, static_cast<std::uint32_t>(body.size()));
    std::vector<std::uint8_t> covered(type, type + 4);
    covered.insert(covered.end(), body.begin(), body.end());
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t byte : covered) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
    }
    bytes.insert(bytes.end(), covered.begin(), covered.end());
    PutBigEndian(bytes, ~crc);
}

}  // namespace platform::testpng
