#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace client {

// Results in the COM style the audio code passes around.
using WaveResult = std::int32_t;
inline constexpr WaveResult kWaveOk = 0;
inline constexpr WaveResult kWaveFail = static_cast<WaveResult>(0x80004005);
inline constexpr WaveResult kWaveInvalidArg = static_cast<WaveResult>(0x80070057);
inline constexpr WaveResult kWaveNotOpen = static_cast<WaveResult>(0x800401F0);

// The "fmt " chunk: the 16 fixed bytes and, for formats other than PCM, the
// extra bytes that follow their count.
struct WaveFormat {
    static constexpr std::uint16_t kPcm = 1;

    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t avgBytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<std::uint8_t> extra;

    // 8- or 16-bit integer PCM, the only samples the device plays.
    bool IsPlayablePcm() const;
    platform::PcmFormat Pcm() const { return {channels, samplesPerSecond, bitsPerSample}; }
};

// A RIFF WAVE file: its format, and its data read piece by piece (streams) or
// whole into memory (3D effects and music). Every chunk's size is checked
// against the chunk that holds it and the file's size before anything is read.
class WaveFile {
public:
    WaveFile();
    ~WaveFile();
    WaveFile(const WaveFile&) = delete;
    WaveFile& operator=(const WaveFile&) = delete;

    // The file is named Windows-style and resolved like every data path.
    WaveResult Open(std::string_view fileName);
    // The same on bytes in memory (kept by the object).
    WaveResult OpenMemory(std::span<const std::uint8_t> bytes);
    WaveResult ReadFormat();
    // Back to the start of the data chunk.
    WaveResult Rewind();
    WaveResult Read(std::uint8_t* buffer, std::uint32_t size, std::uint32_t* bytesRead);
    void Close();

    // The whole data into memory; IsLoaded() tells whether that worked. With
    // warnIfNotMono a multi-channel wave loads with log code 0x13006.
    void OpenForThreeDee(std::string_view fileName, bool warnIfNotMono = true);
    // Only the format; nothing when the file cannot be opened or holds no samples.
    std::optional<WaveFormat> OpenForStream(std::string_view fileName);

    bool IsLoaded() const { return loaded_; }
    bool HasFormat() const { return hasFormat_; }
    const WaveFormat& Format() const { return format_; }
    std::uint32_t DataSize() const { return dataSize_; }
    std::span<const std::uint8_t> Data() const { return data_; }
    int Slot() const { return slot_; }
    void SetSlot(int slot) { slot_ = slot; }

    // Whole samples over the sample rate; 0 without a format.
    double DurationSeconds() const;
    // The sample frame to start at after `seconds`, at most the last frame.
    std::int32_t PlayOffset(double seconds) const;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    struct Chunk {
        char id[4] = {};
        std::uint32_t size = 0;
        long start = 0;  // first byte of the chunk's data
    };

    WaveResult Attach(std::FILE* file);
    // The first chunk with this id between `from` and the RIFF chunk's end.
    std::optional<Chunk> FindChunk(const char (&id)[5], long from);

    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<std::uint8_t> memory_;  // backing bytes of OpenMemory
    long fileSize_ = 0;
    long riffEnd_ = 0;
    bool loaded_ = false;
    bool hasFormat_ = false;
    WaveFormat format_;
    std::uint32_t dataSize_ = 0;
    std::uint32_t dataLeft_ = 0;
    std::vector<std::uint8_t> data_;
    int slot_ = -1;
};

}  // namespace client
