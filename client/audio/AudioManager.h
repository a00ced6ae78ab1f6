#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/audio/StreamingSoundBuffer.h"
#include "client/audio/ThreeDSoundManager.h"
#include "client/audio/WaveFile.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/LineReader.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// The client's audio: music and 2D effects in 30 numbered slots loaded from
// the audio definition file, positional effects through the 3D sound manager
// (ids 30 to 159), the streamed log-on tune, and the switches that silence
// each kind without unloading anything.
//
// The application object makes it at start-up with the device it opened
// (CreateAudioDevice) and keeps it for the whole run:
//   LoadDefinitions("Assets\\Audio\\client_am.maud") and the secondary file,
//   the switches from NormalSFX and MusicEnabled, Update3DSound() on every
//   second fixed step, playsfx for the interface sounds.
// The session plays and stops the tune (PlayStream, playtune, stopsfx,
// StopStream), writes the listener square through ThreeD(), and hands
// Device() to its SpeechVoice.
class AudioManager {
public:
    static constexpr int kPerformanceSlots = 30;
    static constexpr int kFirstThreeDee = 30;
    static constexpr int kLastThreeDee = 159;
    // Passed for pan or volume: not given.
    static constexpr std::int32_t kDefaultValue = 1234567;
    static constexpr std::int32_t kMinVolume = -9600;
    static constexpr std::int32_t kMaxPan = 9600;
    static constexpr std::size_t kMaxLineLength = 254;
    // A tune repeated more often than this is played this often.
    static constexpr std::int32_t kMaxQueuedRepeats = 255;

    // device null (no sound output): not ready, every play call fails.
    // Max3DSounds (0 to 64, default 8) comes from the settings store.
    explicit AudioManager(
        std::unique_ptr<platform::AudioDevice> device,
        StreamingSoundBuffer::Threading streaming = StreamingSoundBuffer::Threading::Thread);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    bool IsReady() const { return ready_; }
    // True when the file was read without any error line.
    bool LoadDefinitions(std::string_view fileName);
    // The same over a text in memory; `name` stands for the file in the log.
    bool LoadDefinitionsText(std::string_view name, std::string_view text);

    bool playtune(std::int32_t id, std::int32_t repeats);
    bool stopsfx(std::int32_t id);
    bool playsfx(std::int32_t id, std::int32_t pan, std::int32_t volume);
    bool IsSoundLoaded(std::int32_t id) const;
    bool PlayStream(std::string_view fileName);
    void StopStream();
    bool PlayAs3D(std::int32_t id, std::int32_t squareX, std::int32_t squareY,
                  const platform::D3DXVECTOR3& position);
    // Listener from the display's camera, then the 3D update.
    void Update3DSound();
    // The same with the camera given.
    void Update3DSound(const platform::D3DXVECTOR3& up, const platform::D3DXVECTOR3& front,
                       const platform::D3DXVECTOR3& position);
    bool IsThreeDeeIdBad(const char* operation, std::int32_t id) const;

    void SetSoundEffectsEnabled(bool on) { soundEffects_ = on; }
    bool IsSoundEffectsEnabled() const { return soundEffects_; }
    void SetMusicEnabled(bool on) { music_ = on; }
    bool IsMusicEnabled() const { return music_; }
    void SetThreeDSoundEnabled(bool on) { threeDSound_ = on; }
    bool IsThreeDSoundEnabled() const { return threeDSound_; }

    // Null when Max3DSounds is 0 or the manager is not ready.
    ThreeDSoundManager* ThreeD() { return threeD_.get(); }
    platform::AudioDevice* Device() { return device_.get(); }
    StreamingSoundBuffer* Stream() { return stream_.get(); }
    const std::string& FriendlyName(std::int32_t id) const;
    std::uint32_t PerformanceCount() const { return performanceCount_; }
    std::uint32_t ThreeDeeCount() const { return threeDeeCount_; }

private:
    struct PerformanceSlot {
        bool loaded = false;
        std::unique_ptr<WaveFile> segment;
        platform::AudioId data = 0;
        std::string friendly;
    };
    struct PlayingEffect {
        platform::AudioId source;
        std::int32_t id;
    };

    bool LoadDefinitionLines(platform::LineReader& reader, const std::string& name);
    bool LoadLine(const std::string& line, std::int32_t& id);
    bool LoadPerformance(std::int32_t id, const std::string& entry);
    bool LoadThreeDee(std::int32_t id, const std::string& entry);
    // Refuses play calls before start-up, with bad ids and on empty slots.
    bool CheckSlot(const char* operation, std::int32_t id, const char* notLoadedFormat) const;
    // Releases the sources of effects that have finished.
    void ReapEffects();

    std::unique_ptr<platform::AudioDevice> device_;
    bool ready_ = false;
    std::uint32_t performanceCount_ = 0;
    std::uint32_t threeDeeCount_ = 0;
    std::array<PerformanceSlot, kPerformanceSlots> slots_;
    std::string searchFolder_;  // where segment names are found; set by "performancepath"
    std::unique_ptr<ThreeDSoundManager> threeD_;
    std::unique_ptr<StreamingSoundBuffer> stream_;
    platform::AudioId musicSource_ = 0;
    std::int32_t musicId_ = -1;
    std::vector<PlayingEffect> effects_;
    bool soundEffects_ = true;
    bool music_ = true;
    bool threeDSound_ = true;
};

// The sound card through OpenAL Soft; null when none opens.
std::unique_ptr<platform::AudioDevice> CreateAudioDevice();

// The value of `key` in an entry text: the first place the key's name occurs
// anywhere, then the next colon, then the text between the next two double
// quotes. Empty when any part is missing.
std::string FindEntryValue(std::string_view entry, std::string_view key);

}  // namespace client
