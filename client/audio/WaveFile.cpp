/*
 * Parses RIFF WAVE data from a file or a block of memory and hands out its samples. Both ways of
 * opening meet in Attach, which takes the stream, reads the format, then finds the data chunk and
 * leaves the stream at its first sample byte. Chunk lookups seek to absolute offsets and so move
 * the shared stream position, which is why Rewind must come before Read. Close gives up the stream
 * but leaves the format, the data size and the loaded samples, so durations and play offsets still
 * work afterwards.
 */
#include "client/audio/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "client/audio/AudioLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/base/ByteReader.h"
#include "platform/base/PathResolver.h"

namespace client {

namespace {

constexpr long kRiffHeaderSize = 12;  // "RIFF", size, "WAVE"
constexpr std::uint32_t kFixedFormatSize = 16;

bool ReadAt(std::FILE* file, long offset, void* out, std::size_t count) {
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(out, 1, count, file) == count;
}

}  // namespace

bool WaveFormat::IsPlayablePcm() const {
    // The block size must agree with the other fields: 16-bit stereo needs 2 * 2 = 4 bytes, 8-bit
    // mono 1.
    return formatTag == kPcm && (bitsPerSample == 8 || bitsPerSample == 16) && channels != 0 &&
           blockAlign == channels * (bitsPerSample / 8);
}

WaveFile::WaveFile() = default;
WaveFile::~WaveFile() = default;

WaveResult WaveFile::Open(std::string_view fileName) {
    if (fileName.empty()) {
        return kWaveInvalidArg;
    }
    // An empty name has returned by now and leaves an open wave as it was. From here on the former
    // stream is gone, even if the new file is not found.
    Close();
    const std::string path = platform::PathResolver::Resolve(fileName);
    std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return kWaveFail;
    }
    return Attach(file);
}

WaveResult WaveFile::OpenMemory(std::span<const std::uint8_t> bytes) {
    Close();
    memory_.assign(bytes.begin(), bytes.end());
    if (memory_.empty()) {
        return kWaveFail;
    }
    // The stream reads straight from memory_, so the vector must stay unchanged until Close.
    std::FILE* file = fmemopen(memory_.data(), memory_.size(), "rb");
    if (file == nullptr) {
        return kWaveFail;
    }
    return Attach(file);
}

WaveResult WaveFile::Attach(std::FILE* file) {
    // Ownership passes first, so that Close on the failing paths below also closes this stream.
    file_.reset(file);
    if (std::fseek(file, 0, SEEK_END) != 0 || (fileSize_ = std::ftell(file)) < 0) {
        Close();
        return kWaveFail;
    }
    WaveResult result = ReadFormat();
    if (result != kWaveOk) {
        Close();
        return result;
    }
    result = Rewind();
    // Durations and play offsets divide by the block size and the sample count.
    if (result == kWaveOk && dataSize_ / format_.blockAlign == 0) {
        // With a block size of 4, a data chunk of 3 bytes holds 3 / 4 = 0 whole samples and is
        // refused.
        result = kWaveFail;
    }
    if (result != kWaveOk) {
        Close();
    }
    return result;
}

// Walks from chunk to chunk by their sizes. A 5-byte chunk at offset 12 has its data at 20, and
// the next header is looked for at 20 + 5 + 1 = 26.
std::optional<WaveFile::Chunk> WaveFile::FindChunk(const char (&id)[5], long from) {
    long position = from;
    // The 8 header bytes must fit too, which keeps riffEnd_ - chunk.start below from going
    // negative before its unsigned cast.
    while (position + 8 <= riffEnd_) {
        std::uint8_t header[8];
        if (!ReadAt(file_.get(), position, header, sizeof header)) {
            return std::nullopt;
        }
        platform::ByteReader reader(header, sizeof header);
        Chunk chunk;
        reader.bytes(chunk.id, 4);
        chunk.size = reader.u32();
        chunk.start = position + 8;
        if (chunk.size > static_cast<std::uint64_t>(riffEnd_ - chunk.start)) {
            return std::nullopt;  // larger than what its parent holds
        }
        if (std::memcmp(chunk.id, id, 4) == 0) {
            return chunk;
        }
        // Odd-sized chunks are followed by one pad byte.
        position = chunk.start + static_cast<long>(chunk.size) + static_cast<long>(chunk.size & 1U);
    }
    return std::nullopt;
}

WaveResult WaveFile::ReadFormat() {
    hasFormat_ = false;
    format_ = WaveFormat{};
    if (!file_) {
        return kWaveNotOpen;
    }
    std::uint8_t header[kRiffHeaderSize];
    if (!ReadAt(file_.get(), 0, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return kWaveFail;
    }
    platform::ByteReader riff(header + 4, 4);
    const std::uint32_t riffSize = riff.u32();
    // The stored size leaves out the first 8 bytes but counts the 4 of "WAVE". A file of 844 bytes
    // may state at most 836, which puts riffEnd_ at 844; a longer file just has its tail ignored.
    if (riffSize < 4 || static_cast<std::uint64_t>(riffSize) + 8 > static_cast<std::uint64_t>(fileSize_)) {
        return kWaveFail;
    }
    riffEnd_ = 8 + static_cast<long>(riffSize);

    const std::optional<Chunk> fmt = FindChunk("fmt ", kRiffHeaderSize);
    if (!fmt || fmt->size < kFixedFormatSize) {
        return kWaveFail;
    }
    std::vector<std::uint8_t> bytes(fmt->size);
    if (!ReadAt(file_.get(), fmt->start, bytes.data(), bytes.size())) {
        return kWaveFail;
    }
    platform::ByteReader reader(bytes.data(), bytes.size());
    WaveFormat format;
    format.formatTag = reader.u16();
    format.channels = reader.u16();
    format.samplesPerSecond = reader.u32();
    format.avgBytesPerSecond = reader.u32();
    format.blockAlign = reader.u16();
    format.bitsPerSample = reader.u16();
    if (format.formatTag != WaveFormat::kPcm) {
        const std::uint16_t extraCount = reader.u16();
        auto extra = reader.view(extraCount);
        if (!reader.ok()) {
            return kWaveFail;
        }
        format.extra.assign(extra.begin(), extra.end());
    }
    if (format.channels == 0 || format.samplesPerSecond == 0 || format.blockAlign == 0) {
        return kWaveFail;
    }
    // Stored once the checks have passed, so a failure leaves the empty format and hasFormat_
    // false.
    format_ = std::move(format);
    hasFormat_ = true;
    return kWaveOk;
}

WaveResult WaveFile::Rewind() {
    if (!file_) {
        return kWaveNotOpen;
    }
    // Starting again at the first chunk lets the data stand before or after "fmt ". riffEnd_ must
    // already be set by ReadFormat.
    const std::optional<Chunk> data = FindChunk("data", kRiffHeaderSize);
    if (!data || std::fseek(file_.get(), data->start, SEEK_SET) != 0) {
        return kWaveFail;
    }
    dataSize_ = data->size;
    dataLeft_ = data->size;
    return kWaveOk;
}

WaveResult WaveFile::Read(std::uint8_t* buffer, std::uint32_t size, std::uint32_t* bytesRead) {
    if (!file_) {
        return kWaveNotOpen;
    }
    if (buffer == nullptr || bytesRead == nullptr) {
        return kWaveInvalidArg;
    }
    // Stops at the end of the data, so later chunks are not read as samples. Of 800 bytes, reads
    // of 300 give 300, 300, 200 and then 0, the last still with kWaveOk.
    const std::uint32_t count = std::min(size, dataLeft_);
    const std::size_t got = count == 0 ? 0 : std::fread(buffer, 1, count, file_.get());
    *bytesRead = static_cast<std::uint32_t>(got);
    dataLeft_ -= static_cast<std::uint32_t>(got);
    return got == count ? kWaveOk : kWaveFail;
}

void WaveFile::Close() {
    // The stream goes before the bytes it may be reading from.
    file_.reset();
    memory_.clear();
    fileSize_ = 0;
    riffEnd_ = 0;
    dataLeft_ = 0;
}

void WaveFile::OpenForThreeDee(std::string_view fileName, bool warnIfNotMono) {
    loaded_ = false;
    const WaveResult result = Open(fileName);
    if (result != kWaveOk) {
        return;
    }
    if (warnIfNotMono && format_.channels > 1) {
        core::ClientMessageLog::Log(core::TheLog(), kAudioEntryNotLoaded, static_cast<std::uint32_t>(result),
                                    "files for 3D sound effects should be mono");
    }
    data_.assign(dataSize_, 0);
    std::uint32_t got = 0;
    if (Read(data_.data(), dataSize_, &got) == kWaveOk && got == dataSize_) {
        loaded_ = true;
    } else {
        data_.clear();
    }
    Close();
}

std::optional<WaveFormat> WaveFile::OpenForStream(std::string_view fileName) {
    if (Open(fileName) != kWaveOk) {
        return std::nullopt;
    }
    Close();
    if (dataSize_ == 0) {
        return std::nullopt;
    }
    return format_;
}

double WaveFile::DurationSeconds() const {
    if (!hasFormat_ || format_.blockAlign == 0 || format_.samplesPerSecond == 0) {
        return 0.0;
    }
    // The integer division drops an incomplete last block: 803 bytes in blocks of 4 are 200
    // samples, 0.025 seconds at 8000 a second.
    return static_cast<double>(dataSize_ / format_.blockAlign) / format_.samplesPerSecond;
}

std::int32_t WaveFile::PlayOffset(double seconds) const {
    // Written as a negation so that NaN also starts at 0.
    if (!hasFormat_ || format_.blockAlign == 0 || !(seconds > 0.0)) {
        return 0;
    }
    const std::uint32_t frames = dataSize_ / format_.blockAlign;
    const double wanted = std::floor(seconds * format_.samplesPerSecond);
    const double last = frames == 0 ? 0.0 : frames - 1.0;
    // The limits apply while the value is still a double, because converting one too large for the
    // integer is undefined. With 800 frames at 8000 a second, 0.05 seconds gives 400 and a full
    // second gives 799.
    return static_cast<std::int32_t>(std::min({wanted, last, 2147483647.0}));
}

}  // namespace client
