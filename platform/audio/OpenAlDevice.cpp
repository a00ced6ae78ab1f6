/*
 * Carries the audio device's calls to OpenAL Soft. Open and OpenLoopback each obtain a device and
 * pass it to Finish, which makes a context current and only then constructs the object, since the
 * constructor already makes AL calls. Later calls share one pattern: take the lock, drop stale
 * errors, call AL, then read the error state to decide the answer. AL keeps that state per context
 * rather than per call, so the lock has to span the whole sequence, or one thread could read
 * another's error.
 */
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

namespace platform {

namespace {

// Clears the error state before a call so the check after it sees only that call.
void ClearError() {
    while (alGetError() != AL_NO_ERROR) {
    }
}

bool Succeeded() {
    return alGetError() == AL_NO_ERROR;
}

std::uint32_t ToUint(ALuint id) {
    return static_cast<std::uint32_t>(id);
}

}  // namespace

// The lock is not recursive, so the callable may make AL calls but must not use another method of
// this class that takes the lock. BufferData and the calls that fill a vector or read a value back
// spell out the same steps themselves.
template <typename Call>
bool OpenAlDevice::Checked(Call&& call) {
    std::lock_guard lock(mutex_);
    ClearError();
    call();
    return Succeeded();
}

// Entry points looked up at run time. A null pointer means the feature is absent, and the methods
// using it test for that before calling.
struct OpenAlDevice::Extensions {
    LPALDEFERUPDATESSOFT deferUpdates = nullptr;
    LPALPROCESSUPDATESSOFT processUpdates = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};

// Needs the new context to be current already, because alIsExtensionPresent, alGetProcAddress and
// alDistanceModel all act on the current context.
OpenAlDevice::OpenAlDevice(ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback), extensions_(std::make_unique<Extensions>()) {
    if (alIsExtensionPresent("AL_SOFT_deferred_updates")) {
        extensions_->deferUpdates =
            reinterpret_cast<LPALDEFERUPDATESSOFT>(alGetProcAddress("alDeferUpdatesSOFT"));
        extensions_->processUpdates =
            reinterpret_cast<LPALPROCESSUPDATESSOFT>(alGetProcAddress("alProcessUpdatesSOFT"));
    }
    if (loopback_) {
        // This is an ALC function belonging to the device, so it is looked up with
        // alcGetProcAddress and the device, not through the context as above.
        extensions_->renderSamples =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    }
    // Gives SetSpatial's distances their meaning: with reference distance 1 and rolloff 1, a
    // source 4 units away plays at 1 / (1 + 1 * (4 - 1)) = 0.25 of its gain.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

// Takes ownership of the device: it ends up either in the returned object or closed here, so
// callers must not close it after a null answer. Null attributes ask for the library's defaults.
std::unique_ptr<OpenAlDevice> OpenAlDevice::Finish(ALCdevice* device, const int* attributes, bool loopback) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            // The context goes before its device; it may exist here when only making it current
            // failed.
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(device, context, loopback));
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    return Finish(device, nullptr, false);
}

std::unique_ptr<OpenAlDevice> OpenAlDevice::OpenLoopback(std::uint32_t samplesPerSecond) {
    // The query passes a null device because no device exists yet; the extension is a property of
    // the library.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        return nullptr;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (openLoopback == nullptr) {
        return nullptr;
    }
    ALCdevice* device = openLoopback(nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    // Key and value pairs closed by a 0. Stereo and short must match what RenderSamples assumes:
    // 16-bit values, two to a frame.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_SHORT_SOFT,
                              ALC_FREQUENCY,
                              static_cast<int>(samplesPerSecond),
                              0};
    return Finish(device, attributes, true);
}

OpenAlDevice::~OpenAlDevice() {
    // Order matters: the context is released as current before it is destroyed, and destroyed
    // before the device it belongs to is closed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

bool OpenAlDevice::RenderSamples(std::span<std::int16_t> out) {
    std::lock_guard lock(mutex_);
    if (!loopback_ || extensions_->renderSamples == nullptr) {
        return false;
    }
    // The library counts frames, not values: a span of 960 values asks for 480 stereo frames. With
    // an odd size the last value is not written.
    extensions_->renderSamples(device_, out.data(), static_cast<ALCsizei>(out.size() / 2));
    return true;
}

AudioId OpenAlDevice::CreateSource() {
    ALuint id = 0;
    // The id is read only after Checked has run the call, so a failed generation answers 0
    // whatever the library left in it.
    return Checked([&] { alGenSources(1, &id); }) ? ToUint(id) : 0;
}

void OpenAlDevice::DeleteSource(AudioId source) {
    std::lock_guard lock(mutex_);
    ALuint id = source;
    alSourceStop(id);
    alDeleteSources(1, &id);
    // There is no result to report an error through, so any error from an unknown id is discarded
    // here.
    ClearError();
}

AudioId OpenAlDevice::CreateBuffer() {
    ALuint id = 0;
    return Checked([&] { alGenBuffers(1, &id); }) ? ToUint(id) : 0;
}

void OpenAlDevice::DeleteBuffer(AudioId buffer) {
    std::lock_guard lock(mutex_);
    ALuint id = buffer;
    alDeleteBuffers(1, &id);
    ClearError();
}

bool OpenAlDevice::BufferData(AudioId buffer, const PcmFormat& format, std::span<const std::uint8_t> data) {
    // 0 stands for an unsupported layout. Two channels at 16 bits choose AL_FORMAT_STEREO16, while
    // 24 bits or three channels leave 0 and are refused below.
    ALenum alFormat = 0;
    if (format.channels == 1) {
        alFormat = format.bitsPerSample == 8    ? AL_FORMAT_MONO8
                   : format.bitsPerSample == 16 ? AL_FORMAT_MONO16
                                                : 0;
    } else if (format.channels == 2) {
        alFormat = format.bitsPerSample == 8    ? AL_FORMAT_STEREO8
                   : format.bitsPerSample == 16 ? AL_FORMAT_STEREO16
                                                : 0;
    }
    // Refused before the library is touched. The size limit is the largest value a signed 32-bit
    // ALsizei holds, so the cast below cannot turn negative.
    if (alFormat == 0 || format.samplesPerSecond == 0 || data.size() > 0x7FFFFFFF) {
        return false;
    }
    std::lock_guard lock(mutex_);
    ClearError();
    alBufferData(buffer, alFormat, data.data(), static_cast<ALsizei>(data.size()),
                 static_cast<ALsizei>(format.samplesPerSecond));
    return Succeeded();
}

bool OpenAlDevice::SetBuffer(AudioId source, AudioId buffer) {
    return Checked([&] { alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer)); });
}

bool OpenAlDevice::QueueBuffers(AudioId source, std::span<const AudioId> buffers) {
    // Copied into the library's id type before the lock is taken, which keeps the allocation out
    // of the locked section.
    std::vector<ALuint> ids(buffers.begin(), buffers.end());
    std::lock_guard lock(mutex_);
    ClearError();
    alSourceQueueBuffers(source, static_cast<ALsizei>(ids.size()), ids.data());
    return Succeeded();
}

int OpenAlDevice::ProcessedBuffers(AudioId source) {
    std::lock_guard lock(mutex_);
    ClearError();
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // A failed query counts as nothing processed, so a caller that unqueues by this number takes
    // nothing.
    return Succeeded() ? processed : 0;
}

bool OpenAlDevice::UnqueueBuffers(AudioId source, std::span<AudioId> out) {
    // The library writes into this temporary, and out is filled only after success, so a refused
    // request, such as more buffers than have been processed, leaves out as it was.
    std::vector<ALuint> ids(out.size());
    std::lock_guard lock(mutex_);
    ClearError();
    alSourceUnqueueBuffers(source, static_cast<ALsizei>(ids.size()), ids.data());
    if (!Succeeded()) {
        return false;
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        out[i] = ToUint(ids[i]);
    }
    return true;
}

bool OpenAlDevice::Play(AudioId source) {
    return Checked([&] { alSourcePlay(source); });
}

bool OpenAlDevice::Stop(AudioId source) {
    return Checked([&] { alSourceStop(source); });
}

SourceState OpenAlDevice::GetState(AudioId source) {
    std::lock_guard lock(mutex_);
    ClearError();
    // A source that cannot be queried is reported as stopped, the same answer the default case
    // below gives.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (!Succeeded()) {
        return SourceState::Stopped;
    }
    switch (state) {
        case AL_INITIAL:
            return SourceState::Initial;
        case AL_PLAYING:
            return SourceState::Playing;
        case AL_PAUSED:
            return SourceState::Paused;
        default:
            return SourceState::Stopped;
    }
}

bool OpenAlDevice::SetLooping(AudioId source, bool looping) {
    return Checked([&] { alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE); });
}

bool OpenAlDevice::SetSampleOffset(AudioId source, std::int32_t frames) {
    return Checked([&] { alSourcei(source, AL_SAMPLE_OFFSET, frames); });
}

bool OpenAlDevice::SetGain(AudioId source, float gain) {
    return Checked([&] { alSourcef(source, AL_GAIN, gain); });
}

bool OpenAlDevice::SetSpatial(AudioId source, const SourceSpatial& spatial) {
    // One lock covers all six settings, so no other call of this object comes between them. AL
    // holds the first error until it is read, so the single check at the end covers them all.
    std::lock_guard lock(mutex_);
    ClearError();
    alSourcei(source, AL_SOURCE_RELATIVE, spatial.relative ? AL_TRUE : AL_FALSE);
    alSource3f(source, AL_POSITION, spatial.position.x, spatial.position.y, spatial.position.z);
    alSource3f(source, AL_VELOCITY, spatial.velocity.x, spatial.velocity.y, spatial.velocity.z);
    alSourcef(source, AL_REFERENCE_DISTANCE, spatial.referenceDistance);
    alSourcef(source, AL_MAX_DISTANCE, spatial.maxDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, spatial.rolloff);
    return Succeeded();
}

bool OpenAlDevice::SetListener(const ListenerPose& pose) {
    std::lock_guard lock(mutex_);
    ClearError();
    alListener3f(AL_POSITION, pose.position.x, pose.position.y, pose.position.z);
    alListener3f(AL_VELOCITY, pose.velocity.x, pose.velocity.y, pose.velocity.z);
    // AL_ORIENTATION takes six floats in this order: the direction faced, then the up direction.
    const ALfloat orientation[6] = {pose.at.x, pose.at.y, pose.at.z, pose.up.x, pose.up.y, pose.up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    return Succeeded();
}

bool OpenAlDevice::SetWorld(float speedOfSound, float dopplerFactor) {
    return Checked([&] {
        alSpeedOfSound(speedOfSound);
        alDopplerFactor(dopplerFactor);
    });
}

void OpenAlDevice::DeferUpdates() {
    std::lock_guard lock(mutex_);
    // Without the extension both this and ProcessUpdates do nothing, and changes are not held back
    // as a group.
    if (extensions_->deferUpdates != nullptr) {
        extensions_->deferUpdates();
    }
}

void OpenAlDevice::ProcessUpdates() {
    std::lock_guard lock(mutex_);
    if (extensions_->processUpdates != nullptr) {
        extensions_->processUpdates();
    }
}

}  // namespace platform
