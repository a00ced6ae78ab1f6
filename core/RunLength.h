#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace core {

// Run-length files: the 8-byte magic, then records up to the end of the file.
// R 0x00-0x7F: R literal bytes follow. R 0x80-0xFF: one byte V follows and
// stands for R - 0x80 copies of V. No length, checksum or end marker.
inline constexpr char kRleMagic[8] = {'M', 'R', 'L', 'E', '1', '7', 'A', 'A'};

// File names may be Windows-style and of any case; they go through the path
// resolver.

// Expands a run-length file. The output is replaced only when the whole file
// expanded; a bad or truncated input leaves an existing output untouched.
[[nodiscard]] bool RleDecompressFile(const std::string& compressedName, const std::string& outputName);

// The same expansion over a file held in memory (magic included) into out,
// which must have room for all of it; `produced` gets the bytes written. False
// for a file the expander refuses or an expansion larger than out.
[[nodiscard]] bool RleExpandBuffer(std::span<const std::uint8_t> file, std::span<std::uint8_t> out,
                                   std::size_t& produced);

// Compresses a non-empty file, replacing the output only on success. Writes
// the summary line (RleSummaryLine) to stderr once the records are written.
[[nodiscard]] bool RleCompressFile(const std::string& inputName, const std::string& outputName);

// "OK: 300 byte file compressed to 6 bytes; 2.00% of original size. 1 compressable sequences."
std::string RleSummaryLine(bool ok, std::uint64_t inputSize, std::uint64_t recordBytes, std::uint64_t runs);

// Size (low 32 bits) of a regular file; false when there is none by that name.
[[nodiscard]] bool GetFileSizeByName(const std::string& fileName, std::uint32_t& size);
// Wide name (UTF-16); false also when the name is not valid UTF-16.
[[nodiscard]] bool GetFileSizeByNameW(const std::u16string& fileName, std::uint32_t& size);

}  // namespace core
