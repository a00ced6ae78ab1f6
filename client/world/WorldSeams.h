#pragma once

// Narrow stand-ins for what the world model calls but other work builds: the
// network send, the session's notices, external applications, private
// messages, the help
// manager's class table, the map objects of the world views, the player
// finder, and the meshes and voices behind the display and audio. Each
// interface holds only what the world calls today; the minimal
// implementations do the least those calls promise.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"

namespace client {

class MalClassTable;
class DisplaySystem;
class ThreeDSoundManager;

// Sends one whole game message (header included), guaranteed and not urgent.
class WorldLink {
public:
    virtual ~WorldLink() = default;
    virtual bool Send(std::span<const std::uint8_t> message) = 0;
};

// Meshes, particle systems and voices, reached through the display object and
// the audio layer.
class WorldPresentation {
public:
    virtual ~WorldPresentation() = default;
    virtual bool IsMeshLoaded(std::int32_t meshId) const = 0;
    // The 3D sound system runs and the player's option is on.
    virtual bool ThreeDSoundRunning() const = 0;
    virtual bool IsThreeDSoundLoaded(std::int32_t soundId) const = 0;
    virtual void RemoveAnimatedInstance(std::int32_t meshId, std::int32_t instanceId) = 0;
    virtual void DestroyParticleSystem(std::int32_t systemId) = 0;
    virtual void StopVoice(std::int32_t handle) = 0;
};

// The display's static meshes and the 3D sound manager; either may be absent.
class DisplayAudioPresentation final : public WorldPresentation {
public:
    DisplayAudioPresentation(DisplaySystem* display, ThreeDSoundManager* sounds, const bool* threeDEnabled);
    bool IsMeshLoaded(std::int32_t meshId) const override;
    bool ThreeDSoundRunning() const override;
    bool IsThreeDSoundLoaded(std::int32_t soundId) const override;
    void RemoveAnimatedInstance(std::int32_t, std::int32_t) override {}
    void DestroyParticleSystem(std::int32_t) override {}
    void StopVoice(std::int32_t handle) override;

private:
    DisplaySystem* display_;
    ThreeDSoundManager* sounds_;
    const bool* threeDEnabled_;
};

// What the game session hears of the world: the messages button flashes for
// every reported event, some events are spoken, and the marker editor opens
// the player finder.
class SessionNoticesSeam {
public:
    virtual ~SessionNoticesSeam() = default;
    virtual void FlashMessagesButton(std::int32_t eventType) = 0;
    virtual void SpeakLine(std::string_view text) = 0;
    virtual void TogglePlayerFinder() = 0;
};

// A recent event as offered to the registered external applications.
struct ExternalEventInfo {
    static constexpr std::int32_t kKind = 3;
    static constexpr std::uint32_t kFlagBase = 0x09;
    static constexpr std::uint32_t kFlagAgent = 0x02;
    static constexpr std::uint32_t kFlagSubject = 0x04;
    static constexpr std::uint32_t kFlagPlayer = 0x10;

    std::int32_t kind = kKind;
    std::uint32_t flags = kFlagBase;
    std::string text;
    TheatrePosition position;
    std::int32_t subject = -1;
    AgentId agent;
    std::int32_t player = -1;
};

// The external-application link's broadcast.
class ExternalAppsSeam {
public:
    virtual ~ExternalAppsSeam() = default;
    virtual void BroadcastToExternalApps(const ExternalEventInfo& info) = 0;
};

// Private messages to another player; false when the send is refused.
class PrivateMessageSeam {
public:
    virtual ~PrivateMessageSeam() = default;
    virtual bool SendPrivateMessage(std::int32_t player, std::uint32_t flags, std::string_view text) = 0;
};

// The help manager's pointer to the class table of its object texts.
class HelpClassTableSeam {
public:
    virtual ~HelpClassTableSeam() = default;
    virtual void SetClassTable(const MalClassTable* table) = 0;
};

// The empire compass, scanner and island pop-up controller of the world views.
class MapObjectsSeam {
public:
    virtual ~MapObjectsSeam() = default;
    virtual bool CreateCompass() = 0;
    // False when the controller cannot be made (the theatre is then not ready).
    virtual bool CreatePopupController() = 0;
    virtual void Tick() = 0;
    virtual void SaveAndClose() = 0;
    // The island details pop-up shows the island's new values when it shows that island.
    virtual void RefreshIsland(std::int32_t index) = 0;
};

// The least map objects: nothing to draw, a controller that exists.
class NoMapObjects final : public MapObjectsSeam {
public:
    bool CreateCompass() override { return true; }
    bool CreatePopupController() override { return true; }
    void Tick() override {}
    void SaveAndClose() override {}
    void RefreshIsland(std::int32_t) override {}
};

// The game session's player finder, told about every newly named player.
class PlayerFinderSeam {
public:
    virtual ~PlayerFinderSeam() = default;
    virtual void UpdatePlayerFinderName(std::int32_t player, std::string_view name) = 0;
};

}  // namespace client
