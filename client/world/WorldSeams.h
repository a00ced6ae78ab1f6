#pragma once

// The world model's faces of the components around it: the link to the
// server, the session's notices, external applications, private messages,
// the help manager's class table, the map objects of the world views, the
// player finder, and the meshes and voices behind the display and audio.
// Each interface holds only what the world calls today. The session's
// subsystems implement them (one object each, built where the program
// assembles its services); the world only calls them.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/world/WorldTypes.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class MalClassTable;
class DisplaySystem;
class ThreeDSoundManager;

// The one way to the game server: sends one whole game message (header
// included), guaranteed; an urgent one goes ahead of those waiting. The
// session and its world share one link.
class ServerLink {
public:
    virtual ~ServerLink() = default;
    virtual bool Send(std::span<const std::uint8_t> message, bool urgent) = 0;
};

// Where a voice sounds: square, place in it, velocity and distances.
struct VoiceSource {
    std::int32_t squareX = -1;
    std::int32_t squareY = -1;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 velocity{0.0f, 0.0f, 0.0f};
    float minDistance = 10.0f;
    float maxDistance = 1000.0f;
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

    // --- Per frame. Without a display or sound system each answers false (or
    // nothing) and draws or plays nothing.
    // A static mesh at a world matrix; mode and draw value go to the mesh queue.
    virtual bool RenderMesh(std::int32_t, const platform::D3DXMATRIX&, std::uint32_t, float, std::uint32_t) {
        return false;
    }
    // An animated-mesh instance (mesh id below -1).
    virtual bool RenderAnimatedMesh(std::int32_t, const platform::D3DXMATRIX&, const Vector3&, float,
                                    std::int32_t) {
        return false;
    }
    // The selection marker turned by `angle` about `axis`.
    virtual bool RenderMarker(const Vector3&, const Vector3&, float, float) { return false; }
    virtual bool RenderObjectTypeMesh(std::int32_t, const Vector3&) { return false; }
    // A static mesh at a place, unrotated, scale 1.
    virtual bool RenderMeshAt(std::int32_t, const Vector3&) { return false; }
    // The bounding sphere of a static mesh in its own coordinates.
    virtual Vector3 MeshCentre(std::int32_t) { return Vector3(0.0f, 0.0f, 0.0f); }
    virtual float MeshRadius(std::int32_t) { return 0.0f; }
    // The bounding radius of the mesh an object type (an island's) is drawn with.
    virtual float ObjectTypeMeshRadius(std::int32_t) { return 0.0f; }
    // Pick-ray tests under a screen point; the distance along the ray comes back.
    virtual bool IntersectMesh(float, float, std::int32_t, const platform::D3DXMATRIX&, float, float&) {
        return false;
    }
    virtual bool IntersectObjectTypeMesh(float, float, std::int32_t, const Vector3&, float&) { return false; }
    // A live system of a template; false when the template does not exist.
    virtual bool CreateParticleSystem(std::int32_t, std::int32_t&) { return false; }
    // Moves (and with a direction turns) a live system; false when it no longer exists.
    virtual bool PlaceParticleSystem(std::int32_t, const Vector3&, const Vector3*) { return false; }
    // Switches a system's continuous emission off so that it dies out.
    virtual void ReleaseParticleSystem(std::int32_t) {}
    // A looping voice of a loaded 3D sound; 0 when it cannot start.
    virtual std::int32_t StartVoice(std::int32_t) { return 0; }
    // Writes a voice's source; false when the voice has ended.
    virtual bool UpdateVoice(std::int32_t, const VoiceSource&) { return false; }
    // Plays a 3D sound once.
    virtual void PlayOnce(std::int32_t, const VoiceSource&) {}
    virtual bool GetCameraPosition(Vector3&) const { return false; }
    // False when the point lies behind the camera; else its screen point.
    virtual bool ScreenPoint(const Vector3&, float&, float&) { return false; }
    virtual bool ThickLine(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                           std::uint32_t) {
        return false;
    }
};

// The display's static meshes and the 3D sound manager; either may be absent.
class DisplayAudioPresentation final : public WorldPresentation {
public:
    DisplayAudioPresentation(DisplaySystem* display, ThreeDSoundManager* sounds, const bool* threeDEnabled);
    bool IsMeshLoaded(std::int32_t meshId) const override;
    bool ThreeDSoundRunning() const override;
    bool IsThreeDSoundLoaded(std::int32_t soundId) const override;
    void RemoveAnimatedInstance(std::int32_t meshId, std::int32_t instanceId) override;
    void DestroyParticleSystem(std::int32_t systemId) override;
    void StopVoice(std::int32_t handle) override;

    bool RenderMesh(std::int32_t meshId, const platform::D3DXMATRIX& world, std::uint32_t mode, float scale,
                    std::uint32_t drawValue) override;
    bool RenderAnimatedMesh(std::int32_t meshId, const platform::D3DXMATRIX& world, const Vector3& velocity,
                            float scale, std::int32_t instanceId) override;
    bool RenderMarker(const Vector3& position, const Vector3& axis, float angle, float scale) override;
    bool RenderObjectTypeMesh(std::int32_t objectType, const Vector3& position) override;
    bool RenderMeshAt(std::int32_t meshId, const Vector3& position) override;
    Vector3 MeshCentre(std::int32_t meshId) override;
    float MeshRadius(std::int32_t meshId) override;
    float ObjectTypeMeshRadius(std::int32_t objectType) override;
    bool IntersectMesh(float screenX, float screenY, std::int32_t meshId, const platform::D3DXMATRIX& world,
                       float scale, float& distance) override;
    bool IntersectObjectTypeMesh(float screenX, float screenY, std::int32_t objectType,
                                 const Vector3& position, float& distance) override;
    bool CreateParticleSystem(std::int32_t templateId, std::int32_t& systemId) override;
    bool PlaceParticleSystem(std::int32_t systemId, const Vector3& position,
                             const Vector3* direction) override;
    void ReleaseParticleSystem(std::int32_t systemId) override;
    std::int32_t StartVoice(std::int32_t soundId) override;
    bool UpdateVoice(std::int32_t handle, const VoiceSource& source) override;
    void PlayOnce(std::int32_t soundId, const VoiceSource& source) override;
    bool GetCameraPosition(Vector3& position) const override;
    bool ScreenPoint(const Vector3& point, float& x, float& y) override;
    bool ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width,
                   std::uint32_t colour) override;

private:
    DisplaySystem* display_;
    ThreeDSoundManager* sounds_;
    const bool* threeDEnabled_;
};

// What the game session hears of the world: the messages button flashes for
// every reported event, and some events are spoken.
class SessionNoticesSeam {
public:
    virtual ~SessionNoticesSeam() = default;
    virtual void FlashMessagesButton(std::int32_t eventType) = 0;
    virtual void SpeakLine(std::string_view text) = 0;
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

// The help manager's pointer to the class table of its object texts: the
// theatre's own table while the theatre lives, null when it goes.
class HelpClassTableSeam {
public:
    virtual ~HelpClassTableSeam() = default;
    virtual void SetClassTable(const MalClassTable* table) = 0;
};

// The island pop-up controller of the world views.
class MapObjectsSeam {
public:
    virtual ~MapObjectsSeam() = default;
    // The island pop-up follows the status map's hovered island: its index and
    // the point beside it, or -1 for all three.
    virtual void HoverIsland(std::int32_t, std::int32_t, std::int32_t) {}
    virtual bool IsShowingIsland(std::int32_t) const { return false; }
    // True while a shown pop-up or details window is under the pointer: the click is theirs.
    virtual bool HoldsPointer() const { return false; }
    // False when the controller cannot be made (the theatre is then not ready).
    virtual bool CreatePopupController() = 0;
    virtual void Tick() = 0;
    virtual void SaveAndClose() = 0;
    // Stores the windows' places and options and leaves them open.
    virtual void SavePlaces() {}
    // Closes both island windows as their close buttons do: the details
    // window's typed notes reach its island first.
    virtual void CloseIslandPanels() {}
    // Hides the hover pop-up alone; the pinned details window stays.
    virtual void CloseIslandPanel() {}
    // The island details pop-up shows the island's new values when it shows that island.
    virtual void RefreshIsland(std::int32_t index) = 0;
    // Pins the island into the details window; false when there is none to fill.
    virtual bool ShowIslandDetails(std::int32_t) { return false; }
    // The island the shown details window holds; -1 when none is shown.
    virtual std::int32_t PinnedIsland() const { return -1; }
};

// The least map objects: nothing to draw, a controller that exists.
class NoMapObjects final : public MapObjectsSeam {
public:
    bool CreatePopupController() override { return true; }
    void Tick() override {}
    void SaveAndClose() override {}
    void RefreshIsland(std::int32_t) override {}
};

// The detail view's drag box: the pointer's left button and the mouse
// capture, and the pie menu that the box closes and selects through (mode 0
// toggles the player's own objects).
class BoxSelectionSeam {
public:
    virtual ~BoxSelectionSeam() = default;
    virtual bool LeftButtonDown() const = 0;
    // A widget holds the mouse capture: no new box starts.
    virtual bool PointerCaptured() const = 0;
    virtual void ClosePieMenu() = 0;
    virtual void SelectObject(AgentId id, std::int32_t mode) = 0;
};

}  // namespace client
