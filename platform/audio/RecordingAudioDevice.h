#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace platform {

// The headless audio device: every call is logged as one line of text
// ("Play 3", "SetSampleOffset 3 22050"), sources and buffers keep what they
// were given, and tests script what the hardware would decide: a source's
// state, how many queued buffers have played, and which calls fail.
class RecordingAudioDevice final : public AudioDevice {
public:
    struct Buffer {
        PcmFormat format;
        std::vector<std::uint8_t> data;
    };
    struct Source {
        SourceState state = SourceState::Initial;
        AudioId buffer = 0;
        std::vector<AudioId> queue;  // head first
        int processed = 0;           // from the head of the queue
        bool looping = false;
        std::int32_t sampleOffset = 0;
        float gain = 1.0f;
        SourceSpatial spatial;
    };

    // The calls made so far; the log starts empty again.
    std::vector<std::string> TakeCalls();
    std::vector<std::string> Calls() const;
    // Lines of the log that begin with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

    // Calls of that name ("Play", "CreateSource", ...) fail from now on, or
    // only the next `times` of them.
    void FailCall(const std::string& name, int times = -1);
    void ClearFailures();

    // Script the hardware: the source's state, or `count` more queued buffers played.
    void SetSourceState(AudioId source, SourceState state);
    void MarkProcessed(AudioId source, int count);

    std::optional<Source> GetSource(AudioId source) const;
    std::optional<Buffer> GetBuffer(AudioId buffer) const;
    std::size_t LiveSources() const;
    std::size_t LiveBuffers() const;
    std::optional<ListenerPose> Listener() const;
    float SpeedOfSound() const;
    float DopplerFactor() const;
    bool IsDeferring() const;

    AudioId CreateSource() override;
    void DeleteSource(AudioId source) override;
    AudioId CreateBuffer() override;
    void DeleteBuffer(AudioId buffer) override;
    bool BufferData(AudioId buffer, const PcmFormat& format, std::span<const std::uint8_t> data) override;
    bool SetBuffer(AudioId source, AudioId buffer) override;
    bool QueueBuffers(AudioId source, std::span<const AudioId> buffers) override;
    int ProcessedBuffers(AudioId source) override;
    bool UnqueueBuffers(AudioId source, std::span<AudioId> out) override;
    bool Play(AudioId source) override;
    bool Stop(AudioId source) override;
    SourceState GetState(AudioId source) override;
    bool SetLooping(AudioId source, bool looping) override;
    bool SetSampleOffset(AudioId source, std::int32_t frames) override;
    bool SetGain(AudioId source, float gain) override;
    bool SetSpatial(AudioId source, const SourceSpatial& spatial) override;
    bool SetListener(const ListenerPose& pose) override;
    bool SetWorld(float speedOfSound, float dopplerFactor) override;
    void DeferUpdates() override;
    void ProcessUpdates() override;

private:
    // Logs the call; false when it is scripted to fail.
    bool Enter(const std::string& name, const std::string& arguments);
    Source* FindSource(AudioId source);
    // Logs the call and applies `change` to the source; false when the call
    // fails or the source does not exist.
    template <typename Change>
    bool OnSource(const std::string& name, AudioId source, const std::string& arguments, Change&& change);

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::map<std::string, int> failures_;  // remaining count, -1 for ever
    std::map<AudioId, Source> sources_;
    std::map<AudioId, Buffer> buffers_;
    AudioId nextId_ = 1;
    std::optional<ListenerPose> listener_;
    float speedOfSound_ = 343.3f;
    float dopplerFactor_ = 1.0f;
    bool deferring_ = false;
};

}  // namespace platform
