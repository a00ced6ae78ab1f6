#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "client/audio/WaveFile.h"
#include "platform/audio/AudioDevice.h"

namespace client {

// Plays one long wave file (the log-on tune) without holding it in memory:
// one source with 16 queued segments of 5/16 second, refilled by a thread as
// each segment is played, looping or once.
class StreamingSoundBuffer {
public:
    static constexpr int kSegments = 16;
    static constexpr std::uint32_t kSegmentSixteenths = 5;
    static constexpr std::size_t kMaxFileName = 259;
    // The refill thread checks at least this often.
    static constexpr std::chrono::milliseconds kWakeInterval{50};

    // Tests drive the refill step by hand with Threading::Manual.
    enum class Threading { Thread, Manual };

    // device null: the buffer never plays.
    explicit StreamingSoundBuffer(platform::AudioDevice* device, Threading threading = Threading::Thread);
    ~StreamingSoundBuffer();
    StreamingSoundBuffer(const StreamingSoundBuffer&) = delete;
    StreamingSoundBuffer& operator=(const StreamingSoundBuffer&) = delete;

    bool Play(std::string_view fileName, bool looping);
    // Stops the sound and the thread and releases the source and its buffers.
    void StopAndRelease();
    // Everything ends.
    void Close();

    // One wake of the refill thread: every played segment is refilled and
    // queued again, and a source that ran dry is restarted. False ends the thread.
    bool Service();

    bool IsThreadRunning() const { return thread_.joinable(); }
    bool HasEnded() const { return ended_.load(); }
    bool HasFinished() const { return finished_.load(); }
    std::uint64_t BytesPlayed() const { return bytesPlayed_.load(); }
    std::uint32_t SegmentSize() const { return segmentSize_; }
    platform::AudioId Source() const { return source_; }
    const std::array<platform::AudioId, kSegments>& Buffers() const { return buffers_; }

private:
    bool FillFromStart();
    // Fills `segment` from the stream: looping reads wrap to the start; a file
    // that has run out gives silence and sets the ended flag.
    void FillSegment(std::vector<std::uint8_t>& segment, bool setEnded);
    bool Refill(platform::AudioId buffer);
    bool StartThread();
    void StopThread();
    void ThreadProc();
    void ReleaseSource();
    std::uint8_t SilenceByte() const { return format_.bitsPerSample == 8 ? 0x80 : 0x00; }

    platform::AudioDevice* device_;
    Threading threading_;
    std::string fileName_;
    bool looping_ = false;
    WaveFormat format_;
    std::unique_ptr<WaveFile> stream_;
    platform::AudioId source_ = 0;
    std::array<platform::AudioId, kSegments> buffers_{};
    std::uint32_t segmentSize_ = 0;
    std::vector<std::uint8_t> scratch_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> finished_{false};  // stopped once the whole file had played
    std::atomic<std::uint64_t> bytesPlayed_{0};

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
};

}  // namespace client
