#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "client/audio/ThreeDSoundVoice.h"
#include "client/audio/WaveFile.h"
#include "platform/audio/AudioDevice.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// One source of the device that plays a voice's wave in the world.
struct ThreeDSoundBuffer {
    const WaveFile* wave = nullptr;
    SoundHandle handle = 0;
    platform::AudioId source = 0;  // 0 when it could not be made: it never sounds
    std::uint32_t sequence = 0;    // of the voice it plays, 0 when none
};

// Positional sound: any number of voices, of which each update gives the most
// audible ones in the listener's square one of a limited number of sources.
// A voice keeps running in time without a source, so it resumes where it
// would be when it becomes audible.
class ThreeDSoundManager {
public:
    static constexpr int kSlotCount = 160;
    static constexpr std::size_t kMaxVoiceEntries = 65536;
    static constexpr std::uint32_t kMaxGeneration = 65535;
    // Distance factor 10 (a unit is ten metres): sound travels 34.33 units a second.
    static constexpr float kSpeedOfSound = 34.33f;
    static constexpr float kDopplerFactor = 0.1f;
    static constexpr float kRolloff = 1.0f;

    ThreeDSoundManager(platform::AudioDevice& device, int slotCount, int voiceLimit);
    ~ThreeDSoundManager();
    ThreeDSoundManager(const ThreeDSoundManager&) = delete;
    ThreeDSoundManager& operator=(const ThreeDSoundManager&) = delete;

    bool IsReady() const { return true; }
    bool LoadSound(int slot, std::string_view fileName);
    bool IsSoundLoaded(int slot) const;
    // A new voice of the slot's wave; the empty handle when it cannot start.
    SoundHandle PlayEffect(int slot, bool looping);
    void StopVoice(SoundHandle handle);
    // The voice, or null for an ended voice's or a stale handle.
    ThreeDSoundVoice* GetVoice(SoundHandle handle);

    // Deferred like every 3D change: it takes effect with the next Update.
    void SetListener(const platform::D3DXVECTOR3& top, const platform::D3DXVECTOR3& front,
                     const platform::D3DXVECTOR3& position, const platform::D3DXVECTOR3& velocity);
    // The square shown, or -1 and -1 for none; written by the run state every tick.
    void SetListenerSquare(std::int32_t x, std::int32_t y) {
        listenerSquareX_ = x;
        listenerSquareY_ = y;
    }
    std::int32_t ListenerSquareX() const { return listenerSquareX_; }
    std::int32_t ListenerSquareY() const { return listenerSquareY_; }
    // The per-frame choice of the voices that are heard.
    void Update();

    int VoiceLimit() const { return voiceLimit_; }
    std::size_t ActiveVoiceCount() const { return activeVoices_.size(); }
    const std::vector<SoundHandle>& ActiveVoices() const { return activeVoices_; }
    std::size_t BufferCount() const { return allBuffers_.size(); }
    // The buffers now playing voices, in the order they were given.
    std::vector<const ThreeDSoundBuffer*> BuffersInUse() const;

private:
    struct Slot {
        std::unique_ptr<WaveFile> wave;
        platform::AudioId data = 0;  // the wave's samples on the device, made on first use
        bool uploadFailed = false;
    };
    struct VoiceEntry {
        std::unique_ptr<ThreeDSoundVoice> voice;
        std::uint32_t generation = 0;
    };
    struct Candidate {
        ThreeDSoundVoice* voice;
        SoundHandle handle;
    };

    SoundHandle AllocateHandle(std::unique_ptr<ThreeDSoundVoice> voice);
    void FreeHandle(SoundHandle handle);
    platform::AudioId WaveData(const WaveFile* wave);
    ThreeDSoundBuffer* CreateBuffer(const WaveFile* wave);
    bool BindBuffer(ThreeDSoundBuffer& buffer, const WaveFile* wave);
    void AttachVoice(ThreeDSoundBuffer& buffer, SoundHandle handle);
    void SetParameters(const ThreeDSoundBuffer& buffer, const ThreeDSoundVoice& voice);
    void DropFinishedVoices();

    platform::AudioDevice& device_;
    int voiceLimit_;
    std::vector<Slot> slots_;
    std::vector<SoundHandle> activeVoices_;
    std::vector<VoiceEntry> entries_;
    std::vector<std::uint32_t> freeEntries_;
    std::uint32_t generation_ = 0;
    std::vector<std::unique_ptr<ThreeDSoundBuffer>> allBuffers_;
    std::vector<ThreeDSoundBuffer*> buffersInUse_;
    std::vector<ThreeDSoundBuffer*> freeBuffers_;
    std::uint32_t voiceCounter_ = 0;
    std::int32_t listenerSquareX_ = -1;
    std::int32_t listenerSquareY_ = -1;
    platform::D3DXVECTOR3 listenerPosition_{0.0f, 0.0f, 0.0f};
    // Scratch of Update, kept to spare allocations every frame.
    std::vector<Candidate> candidates_;
    std::vector<Candidate> needBuffer_;
    std::vector<ThreeDSoundBuffer*> kept_;
    std::vector<ThreeDSoundVoice*> loudestOfSlot_;
};

// Highest audibility first.
bool CompareVoiceAudibility(const ThreeDSoundVoice* a, const ThreeDSoundVoice* b);

}  // namespace client
