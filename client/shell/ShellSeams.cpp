/*
 * Supplies the least the session needs from its subsystems when a real one is absent: audio that
 * plays nothing, speech that cannot be created, and makers for the empty help and map objects. The
 * particle implementation does real work, passing requests to the process's display system, which
 * it looks up on every call so that a display made or removed later is noticed. A separate
 * function turns virtual keys into the hunting mode's key codes.
 */
#include "client/shell/ShellSeams.h"

#include <fstream>

#include "client/display/DisplaySystem.h"
#include "platform/base/PathResolver.h"
#include "platform/window/WindowMessages.h"

namespace client {
namespace {

// Resolves the Windows-style path for the platform and tries to open the file for reading; nothing
// is read, and the stream closes on return.
bool FileOpens(const std::string& windowsPath, const std::string& base) {
    std::ifstream file(platform::PathResolver::Resolve(windowsPath, base), std::ios::binary);
    return file.good();
}

// No sound is loaded, so nothing plays; the switches are kept for the console.
class SilentAudio final : public AudioSeam {
public:
    // Still fails for a definitions file that cannot be opened, so a missing file shows up even
    // without sound. The contents are not looked at.
    bool LoadDefinitions(const std::string& fileName) override { return FileOpens(fileName, {}); }
    void Update3DSound() override {}
    bool IsSoundLoaded(std::int32_t) const override { return false; }
    bool PlaySfx(std::int32_t, std::int32_t, std::int32_t) override { return false; }
    bool ThreeDReady() const override { return false; }
    bool IsThreeDSoundLoaded(std::int32_t) const override { return false; }
    // 0 is the interface's "no voice" handle, which matches VoiceAlive answering false for every
    // handle.
    std::uint32_t PlayEffect(std::int32_t, bool) override { return 0; }
    bool VoiceAlive(std::uint32_t) const override { return false; }
    void UpdateVoice(std::uint32_t, std::int32_t, std::int32_t, float, float, float, float, float) override {}
    void StopVoice(std::uint32_t) override {}
};

class NoSpeech final : public SpeechSeam {
public:
    bool Create() override { return false; }
    void Release() override {}
    bool Speak(std::int32_t, std::string_view) override { return false; }
};

// No finder window to name players in or to open.

class DisplayParticles final : public ParticleSeam {
public:
    // The display takes the instance before the flag, the reverse of this interface. Without a
    // display the result is false and the instance is left untouched.
    bool Create(std::int32_t systemId, std::int32_t flag, std::int32_t& instance) override {
        DisplaySystem* display = TheDisplay();
        return display != nullptr && display->CreateParticleSystem(systemId, instance, flag);
    }
    void SetPosition(std::int32_t instance, const platform::D3DXVECTOR3& position) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetParticleSystemPosition(instance, position);
        }
    }
    void SetDestination(std::int32_t instance, const platform::D3DXVECTOR3& point) override {
        if (DisplaySystem* display = TheDisplay()) {
            display->SetParticleSystemDestination(instance, point);
        }
    }
};

}  // namespace

// Letter and digit virtual keys have the values of their upper-case ASCII characters, which is
// what the range tests rely on. The arrows get negative codes so that they cannot collide with a
// character, and 0 is left to mean "no code".
std::int32_t ARKeyFromVirtualKey(std::int32_t key) {
    switch (key) {
        case platform::VK_TAB:
            return 9;
        case platform::VK_ESCAPE:
            return 27;
        case platform::VK_SPACE:
            return 32;
        case platform::VK_UP:
            return -1;
        case platform::VK_DOWN:
            return -2;
        case platform::VK_LEFT:
            return -3;
        case platform::VK_RIGHT:
            return -4;
        default:
            break;
    }
    if (key >= '0' && key <= '9') {
        return key;
    }
    if (key >= 'A' && key <= 'Z') {
        // Shifts to lower case whatever the Shift state: the A key, 65, becomes 97.
        return key - 'A' + 'a';
    }
    return 0;
}

std::unique_ptr<AudioSeam> MakeSilentAudio() {
    return std::make_unique<SilentAudio>();
}
std::unique_ptr<SpeechSeam> MakeNoSpeech() {
    return std::make_unique<NoSpeech>();
}
std::unique_ptr<HelpSeam> MakeNoHelp() {
    return std::make_unique<NoHelp>();
}
// The theatre and host are there only to match the signature of a maker that needs them; neither
// is kept.
std::unique_ptr<MapObjectsSeam> MakeNoMapObjects(ClientTheatre&, InGameHost&) {
    return std::make_unique<NoMapObjects>();
}

std::unique_ptr<ParticleSeam> MakeDisplayParticles() {
    return std::make_unique<DisplayParticles>();
}

}  // namespace client
