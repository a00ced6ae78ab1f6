/*
 * Connects the shell's audio and speech interfaces to the client's audio manager. The on/off
 * switches are public fields of the interface that anyone may change, so the calls that depend on
 * one copy it into the manager just before acting. 3D voices are known to callers only by handle
 * and looked up again on each call, so no voice pointer is kept. Audio owns the manager, while
 * speech only borrows it for its device.
 */
#include "client/shell/ShellAudio.h"

#include <string>

#include "client/audio/AudioManager.h"
#include "client/audio/SpeechVoice.h"

namespace client {
namespace {

class ManagedAudio final : public AudioSeam {
public:
    // Takes over the manager, which must not be null: the methods below use it without a test. The
    // 3D manager inside it may be missing, and that is tested wherever it is used.
    explicit ManagedAudio(std::unique_ptr<AudioManager> manager) : manager_(std::move(manager)) {}

    bool LoadDefinitions(const std::string& fileName) override { return manager_->LoadDefinitions(fileName); }
    // The switch goes first so that this update already runs under the current setting; a change
    // made since the last call takes effect here.
    void Update3DSound() override {
        manager_->SetThreeDSoundEnabled(threeDEnabled);
        manager_->Update3DSound();
    }
    bool IsSoundLoaded(std::int32_t id) const override { return manager_->IsSoundLoaded(id); }
    bool PlaySfx(std::int32_t id, std::int32_t pan, std::int32_t volume) override {
        manager_->SetSoundEffectsEnabled(soundEffectsEnabled);
        return manager_->playsfx(id, pan, volume);
    }
    bool ThreeDReady() const override { return manager_->ThreeD() != nullptr; }
    ThreeDSoundManager* ThreeDSounds() override { return manager_->ThreeD(); }
    // The range test, inclusive at both ends, comes before the look-up so that the 3D manager is
    // asked only about ids in its own range; 2D and music ids answer false.
    bool IsThreeDSoundLoaded(std::int32_t id) const override {
        const ThreeDSoundManager* threeD = manager_->ThreeD();
        return threeD != nullptr && id >= AudioManager::kFirstThreeDee && id <= AudioManager::kLastThreeDee &&
               threeD->IsSoundLoaded(id);
    }
    // An id that is out of range or not loaded gives the null handle instead of reaching the 3D
    // manager. Callers keep the handle for VoiceAlive, UpdateVoice and StopVoice.
    std::uint32_t PlayEffect(std::int32_t id, bool looping) override {
        ThreeDSoundManager* threeD = manager_->ThreeD();
        if (threeD == nullptr || !IsThreeDSoundLoaded(id)) {
            return NullSoundHandle();
        }
        return threeD->PlayEffect(id, looping);
    }
    bool VoiceAlive(std::uint32_t handle) const override {
        ThreeDSoundManager* threeD = manager_->ThreeD();
        return threeD != nullptr && threeD->GetVoice(handle) != nullptr;
    }
    // Moves a playing voice and sets the distances of its fall-off. A handle that no longer finds
    // a voice is ignored, so callers need not ask VoiceAlive first.
    void UpdateVoice(std::uint32_t handle, std::int32_t squareX, std::int32_t squareY, float x, float y,
                     float z, float nearDistance, float farDistance) override {
        ThreeDSoundManager* threeD = manager_->ThreeD();
        ThreeDSoundVoice* voice = threeD != nullptr ? threeD->GetVoice(handle) : nullptr;
        if (voice == nullptr) {
            return;
        }
        voice->SetSource(squareX, squareY, {x, y, z});
        voice->minDistance = nearDistance;
        voice->maxDistance = farDistance;
    }
    void StopVoice(std::uint32_t handle) override {
        if (ThreeDSoundManager* threeD = manager_->ThreeD()) {
            threeD->StopVoice(handle);
        }
    }
    bool PlayAs3D(std::int32_t id, std::int32_t squareX, std::int32_t squareY, float x, float y,
                  float z) override {
        manager_->SetThreeDSoundEnabled(threeDEnabled);
        return manager_->PlayAs3D(id, squareX, squareY, {x, y, z});
    }
    bool PlayTune(std::int32_t id, std::int32_t repeats) override {
        manager_->SetMusicEnabled(musicEnabled);
        return manager_->playtune(id, repeats);
    }
    bool StopSound(std::int32_t id) override { return manager_->stopsfx(id); }
    bool PlayStream(const std::string& fileName) override {
        manager_->SetMusicEnabled(musicEnabled);
        return manager_->PlayStream(fileName);
    }
    void StopStream() override { manager_->StopStream(); }

private:
    std::unique_ptr<AudioManager> manager_;
};

// The manager pointer is borrowed and may be null; Create then fails. The device is asked for only
// in Create, not when the object is built.
class ManagedSpeech final : public SpeechSeam {
public:
    explicit ManagedSpeech(AudioManager* manager) : manager_(manager) {}

    bool Create() override { return manager_ != nullptr && voice_.Create(manager_->Device()); }
    void Release() override { voice_.Release(); }
    // A string_view need not end in a NUL, but the voice takes a C string, so the text is copied
    // into a string that lives through the call.
    bool Speak(std::int32_t rate, std::string_view text) override {
        const std::string line(text);
        return voice_.Speak(rate, line.c_str());
    }

private:
    AudioManager* manager_;
    SpeechVoice voice_;
};

}  // namespace

std::unique_ptr<AudioSeam> MakeManagedAudio(std::unique_ptr<AudioManager> manager) {
    return std::make_unique<ManagedAudio>(std::move(manager));
}

std::unique_ptr<SpeechSeam> MakeManagedSpeech(AudioManager* manager) {
    return std::make_unique<ManagedSpeech>(manager);
}

}  // namespace client
