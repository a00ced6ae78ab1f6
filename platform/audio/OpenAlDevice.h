#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

#include "platform/audio/AudioDevice.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace platform {

// The audio device on OpenAL Soft. Its context is made current for the whole
// process, so only one OpenAlDevice exists at a time. With ALSOFT_DRIVERS=null
// it opens a device that plays into nothing; the loopback form renders into
// memory instead of a sound card (tests keep what they hear in a file).
class OpenAlDevice final : public AudioDevice {
public:
    // The default output device; null when none opens.
    static std::unique_ptr<OpenAlDevice> Open();
    // A loopback device rendering 16-bit stereo at that rate; null when the
    // library has no loopback extension.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(std::uint32_t samplesPerSecond);

    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // Loopback only: renders frames of interleaved 16-bit stereo into out
    // (out.size() / 2 frames); false on a device that is not loopback.
    bool RenderSamples(std::span<std::int16_t> out);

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
    struct Extensions;

    OpenAlDevice(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback);
    // Runs the AL calls under the lock; true when they raised no error.
    template <typename Call>
    bool Checked(Call&& call);
    static std::unique_ptr<OpenAlDevice> Finish(ALCdevice_struct* device, const int* attributes,
                                                bool loopback);

    std::mutex mutex_;  // one call and its error check at a time
    ALCdevice_struct* device_;
    ALCcontext_struct* context_;
    bool loopback_;
    std::unique_ptr<Extensions> extensions_;
};

}  // namespace platform
