#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

// Ids of sources and buffers on an audio device; 0 is none.
using AudioId = std::uint32_t;

// Interleaved PCM samples: 8-bit unsigned or 16-bit signed little-endian.
struct PcmFormat {
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint16_t bitsPerSample = 0;
};

struct AudioVector {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

enum class SourceState { Initial, Playing, Paused, Stopped };

// Where a source sounds. Relative sources are placed around the listener
// (2D effects); the others in the world, attenuated by inverse distance
// clamped between the reference and the maximum distance.
struct SourceSpatial {
    AudioVector position;
    AudioVector velocity;
    bool relative = false;
    float referenceDistance = 1.0f;
    float maxDistance = 1.0e30f;
    float rolloff = 1.0f;
};

struct ListenerPose {
    AudioVector position;
    AudioVector velocity;
    AudioVector at;
    AudioVector up;
};

// The sound output the client's audio plays through: sources that play one
// buffer (once or looping) or a queue of buffers, and one listener. Calls may
// come from the main thread and the streaming thread at once. Every fallible
// call answers false (or id 0) and changes nothing.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual AudioId CreateSource() = 0;
    virtual void DeleteSource(AudioId source) = 0;
    virtual AudioId CreateBuffer() = 0;
    virtual void DeleteBuffer(AudioId buffer) = 0;
    // Copies the samples into the buffer; 8- and 16-bit mono or stereo only.
    [[nodiscard]] virtual bool BufferData(AudioId buffer, const PcmFormat& format,
                                          std::span<const std::uint8_t> data) = 0;

    // The one buffer a source plays (0 detaches); the source must not be playing.
    [[nodiscard]] virtual bool SetBuffer(AudioId source, AudioId buffer) = 0;
    [[nodiscard]] virtual bool QueueBuffers(AudioId source, std::span<const AudioId> buffers) = 0;
    // Buffers of the queue that have played (all of them once the source stopped).
    virtual int ProcessedBuffers(AudioId source) = 0;
    // Takes out.size() processed buffers off the head of the queue.
    [[nodiscard]] virtual bool UnqueueBuffers(AudioId source, std::span<AudioId> out) = 0;

    // Play restarts a stopped source from its queue's start (or its sample offset).
    [[nodiscard]] virtual bool Play(AudioId source) = 0;
    [[nodiscard]] virtual bool Stop(AudioId source) = 0;
    virtual SourceState GetState(AudioId source) = 0;
    [[nodiscard]] virtual bool SetLooping(AudioId source, bool looping) = 0;
    // Where the next Play starts, in sample frames.
    [[nodiscard]] virtual bool SetSampleOffset(AudioId source, std::int32_t frames) = 0;
    [[nodiscard]] virtual bool SetGain(AudioId source, float gain) = 0;
    [[nodiscard]] virtual bool SetSpatial(AudioId source, const SourceSpatial& spatial) = 0;

    [[nodiscard]] virtual bool SetListener(const ListenerPose& pose) = 0;
    // Speed of sound in world units a second and the Doppler factor.
    [[nodiscard]] virtual bool SetWorld(float speedOfSound, float dopplerFactor) = 0;

    // Changes between these two take effect together.
    virtual void DeferUpdates() = 0;
    virtual void ProcessUpdates() = 0;
};

}  // namespace platform
