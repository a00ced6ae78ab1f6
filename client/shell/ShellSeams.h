#pragma once

// The session's subsystems, one interface each: audio, speech, help, the
// hunting mode, the external-application link and the particle systems (the
// chat window's is ChatWindowSeam.h, the map objects' WorldSeams.h). One
// object implements a subsystem's shell face and its faces towards the world
// (WorldSeams.h) and the log-on showcase (ShowcaseSeams.h). Each interface
// holds only what is called today; the minimal implementations
// (ShellSeams.cpp) do the least those calls promise. The program's real
// components replace them in one place, MakeClientServices (ClientServices.cpp).

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/ingame/ChatWindowSeam.h"
#include "client/windows/frontend/ShowcaseSeams.h"
#include "client/world/WorldSeams.h"
#include "platform/gfx/MathTypes.h"

namespace platform::ipc {
class BusConnection;
struct BusRequest;
}  // namespace platform::ipc

namespace client {

class ARManager;
class ClientTheatre;
class GameSession;
class InGameHost;

// Music, 2D and 3D sound effects and the 3D voices: the client's audio
// manager in the program (ShellAudio.h), a recording double in tests.
class ThreeDSoundManager;

class AudioSeam {
public:
    static constexpr std::int32_t kDefaultLevel = 1234567;  // centre pan, full volume

    virtual ~AudioSeam() = default;
    virtual bool LoadDefinitions(const std::string& fileName) = 0;
    virtual void Update3DSound() = 0;
    virtual bool IsSoundLoaded(std::int32_t id) const = 0;
    virtual bool PlaySfx(std::int32_t id, std::int32_t pan, std::int32_t volume) = 0;
    // The 3D sound manager: exists and ready.
    virtual bool ThreeDReady() const = 0;
    virtual bool IsThreeDSoundLoaded(std::int32_t id) const = 0;
    // A looping voice's handle; 0 none.
    virtual std::uint32_t PlayEffect(std::int32_t id, bool looping) = 0;
    virtual bool VoiceAlive(std::uint32_t handle) const = 0;
    virtual void UpdateVoice(std::uint32_t handle, std::int32_t squareX, std::int32_t squareY, float x,
                             float y, float z, float nearDistance, float farDistance) = 0;
    virtual void StopVoice(std::uint32_t handle) = 0;
    // The 3D sound manager the world's objects and islands keep their voices in; null without one.
    virtual ThreeDSoundManager* ThreeDSounds() { return nullptr; }
    // Music: a numbered tune (a negative count loops), stopping a numbered
    // sound, and the streamed tune of a WAVE file.
    virtual bool PlayTune(std::int32_t, std::int32_t) { return false; }
    virtual bool StopSound(std::int32_t) { return false; }
    virtual bool PlayStream(const std::string&) { return false; }
    virtual void StopStream() {}
    // A one-shot positional sound at a place inside a grid square (3D ids 30 to 159).
    virtual bool PlayAs3D(std::int32_t, std::int32_t, std::int32_t, float, float, float) { return false; }

    bool soundEffectsEnabled = true;
    bool musicEnabled = true;
    bool threeDEnabled = true;
};

// Text to speech.
class SpeechSeam {
public:
    virtual ~SpeechSeam() = default;
    virtual bool Create() = 0;
    virtual void Release() = 0;
    virtual bool Speak(std::int32_t rate, std::string_view text) = 0;
};

// The help manager, help window, tip of the day and bubble help; towards the
// world, the holder of the theatre's class table, and towards the log-on
// showcase, the keeper of its class table, the help texts and the model view's host.
class HelpSeam : public HelpClassTableSeam, public ShowcaseServices {
public:
    virtual ~HelpSeam() = default;
    // The session the help belongs to, before anything is created.
    virtual void AttachSession(GameSession*) {}
    virtual bool CreateHelpManager() = 0;
    virtual bool CreateHelpWindow() = 0;
    virtual bool CreateTipOfTheDay(std::int32_t screenWidth, std::int32_t screenHeight) = 0;
    virtual void CreateBubbleHelp() = 0;
    // Saves the help window's placement and deletes everything.
    virtual void Destroy() = 0;
    // The display is gone: saves what Destroy saves and deletes nothing.
    virtual void SavePlacement() {}
    // F1: brings the help window forward and, with a page, shows it there.
    virtual void ShowContextHelp(std::optional<std::int32_t> page) = 0;
    // Opens the help window on a page (negative: a fixed page).
    virtual void ShowHelpPage(std::int32_t) {}
    // The bubble at (x, y) with a class's short tip and the F1 hint; nothing without a bubble.
    virtual void ShowItemTip(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*classId*/) {}
    // The run state's interface: the tutorial is made; the tip of the day, when
    // the player wants it, and the tutorial's first start wait for `StartPending`.
    virtual void EnterRun() {}
    // A run-state tick without the welcome window: what waits is shown now.
    virtual void StartPending() {}
    // Once per run-state tick: the tutorial's bubbles.
    virtual void RunTick() {}
    // Leaving the game: the bubble goes first.
    virtual void HideBubble() {}
    // What the game's help keeps when the game ends: the tutorial is done.
    virtual void SaveRun() {}
    // The run state's windows go: the tutorial is deleted, the help and the day's tip hidden.
    virtual void LeaveRun() {}
    // The help and tip windows above the in-game windows made before them.
    virtual void RaiseWindows() {}
    // A help window or the tutorial has the pointer: game input keeps out.
    virtual bool PointerInside() const { return false; }
    // "/reloadhelp", "/tipoftheday", "/resetui".
    virtual bool Reload() { return false; }
    virtual void ShowTipOfTheDay() {}
    virtual void ResetPlacement() {}
    // A text of the context-help index; nothing without a help manager.
    virtual std::optional<std::string> HelpText(std::int32_t) const { return std::nullopt; }
    // Whether the context-help index has an entry of its own for the page.
    virtual bool KnowsPage(std::int32_t) const { return false; }
};

// The stand-in help: no help manager, no texts, no class table kept, no models. A fake that
// notes some of the calls starts from it.
class NoHelp : public HelpSeam {
public:
    bool CreateHelpManager() override { return true; }
    bool CreateHelpWindow() override { return true; }
    bool CreateTipOfTheDay(std::int32_t, std::int32_t) override { return true; }
    void CreateBubbleHelp() override {}
    void Destroy() override {}
    void ShowContextHelp(std::optional<std::int32_t>) override {}
    void SetClassTable(const MalClassTable*) override {}
    void ShareClassTable(std::shared_ptr<const MalClassTable>) override {}
    std::string GetHelpText(std::int32_t) override { return {}; }
    MeshViewHost* MeshHost() override { return nullptr; }
};

// The hunting mode of view 7, while it exists.
class HuntingSeam {
public:
    virtual ~HuntingSeam() = default;
    virtual bool Exists() const = 0;
    virtual bool PointerCaptured() const = 0;
    virtual bool TextEntryTakesCharacters() const = 0;
    virtual bool OnMouseMove(std::int32_t dx, std::int32_t dy, std::int32_t wheel, std::int32_t buttons) = 0;
    virtual bool OnInputEvent(std::int32_t kind, std::int32_t code, bool control, bool shift,
                              bool firstPress) = 0;
    // The records it takes before the run state sees them (chat, player lists
    // and its own); false for all others.
    virtual bool OnServerMessage(std::uint16_t, std::span<const std::uint8_t>) { return false; }
    // Made when the server grants view 7 (a second grant keeps the one there);
    // ended when view 7 ends, the run or quit state leaves, or the session ends.
    virtual void Create(GameSession&) {}
    virtual void End() {}
    // Once per drawn frame in view 7; false: the session leaves the view.
    virtual bool Frame() { return true; }
    // Once per fixed step: before the world's step, and the camera after it.
    virtual void Update() {}
    virtual void UpdateCamera() {}
    // The manager while the mode exists, for tests; null otherwise.
    virtual const ARManager* Manager() const { return nullptr; }
    // The same, for the mode's record rows.
    virtual ARManager* RecordManager() { return nullptr; }
};

// The hunting mode's key code of a virtual key: Tab 9, Esc 27, Space 32, the
// arrows -1 to -4, digits, letters in lower case; 0 for any other key.
std::int32_t ARKeyFromVirtualKey(std::int32_t virtualKey);

class ExternalAppBus;

// The external-application link (ExternalAppLink.h) as the session, its
// console and the client's endpoint reach it; towards the world, the
// broadcast of events. Tests put their own in its place to see the lines.
class ExternalAppSeam : public ExternalAppsSeam {
public:
    virtual bool Start() = 0;
    virtual void Stop() = 0;
    virtual void AttachSession(GameSession*) {}
    // The endpoint it sends through; null when the endpoint goes.
    virtual void AttachBus(ExternalAppBus*) {}
    // A request on the endpoint from `from`; its answer (unknown: -2).
    virtual std::int32_t OnRequest(platform::ipc::BusConnection&, const platform::ipc::BusRequest&) {
        return -2;
    }
    // A console line or a sent chat line for every registered application
    // (player and destination 1 or more name a player; a value of 0 or more
    // is passed on); false when it could not be queued.
    virtual bool ForwardChatToExternal(std::string_view text, std::int32_t player, std::uint32_t kind,
                                       const AgentId* sender, std::int32_t value,
                                       std::int32_t destination) = 0;
    // The registrations as console lines ("/listexternal").
    virtual std::vector<std::string> List() const = 0;
    // Strikes every registration off; how many there were.
    virtual std::int32_t UnregisterAll() = 0;
    // One registration by its slot 0 to 9; false for a free or unknown slot.
    virtual bool UnregisterIndex(std::int32_t index) = 0;
    // The name of a slot's registration; nothing for a free or unknown slot.
    virtual std::optional<std::string> GetName(std::int32_t index) const = 0;
};

// The minimal implementations.
std::unique_ptr<AudioSeam> MakeSilentAudio();
std::unique_ptr<SpeechSeam> MakeNoSpeech();
std::unique_ptr<HelpSeam> MakeNoHelp();
std::unique_ptr<MapObjectsSeam> MakeNoMapObjects(ClientTheatre&, InGameHost&);

// Particle systems made by id and placed in the world.
class ParticleSeam {
public:
    virtual ~ParticleSeam() = default;
    // False when no system of that id could be made.
    virtual bool Create(std::int32_t systemId, std::int32_t flag, std::int32_t& instance) = 0;
    virtual void SetPosition(std::int32_t instance, const platform::D3DXVECTOR3& position) = 0;
    virtual void SetDestination(std::int32_t instance, const platform::D3DXVECTOR3& point) = 0;
};

// Through the process's display system; nothing is made without one.
std::unique_ptr<ParticleSeam> MakeDisplayParticles();

}  // namespace client
