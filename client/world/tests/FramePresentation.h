/*
 * Stands in for the display and sound system behind the WorldPresentation interface, so a test can
 * read back what the world drew, played and created. Draw calls append to public vectors, while
 * particle systems and voices sit in maps keyed by handles this class deals out. When a test
 * erases a map entry, the next place or update call for that handle returns false, as though the
 * resource had gone. Picking answers from the hits table by position alone. Meshes, markers and
 * lines pile up until Clear is called.
 */
#pragma once

// A presentation that records what the world asks of the display and the
// sound system each frame, with live particle systems and voices the test
// can drop, and pick distances it chooses.

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "client/world/WorldSeams.h"

namespace worldtest {

class FramePresentation final : public client::WorldPresentation {
public:
    // Shared by all four mesh render methods, so what the fields hold depends on the call: meshId
    // may be an object type, and drawValue an animation instance id.
    struct MeshCall {
        std::int32_t meshId = 0;
        std::uint32_t mode = 0;
        float scale = 0.0f;
        std::uint32_t drawValue = 0;
        client::Vector3 at{0.0f, 0.0f, 0.0f};
    };
    struct MarkerCall {
        client::Vector3 position;
        client::Vector3 axis;
        float angle = 0.0f;
        float scale = 0.0f;
    };
    struct LineCall {
        std::int32_t x0, y0, x1, y1, width;
        std::uint32_t colour;
    };

    // Ids 0 to 254 count as loaded; negative ids and 255 upwards do not, so a test picks either
    // case by number.
    bool IsMeshLoaded(std::int32_t id) const override { return id >= 0 && id < 255; }
    bool ThreeDSoundRunning() const override { return soundOn; }
    // Ids 30 to 159 are loaded whatever soundOn says, which keeps "running" and "loaded" as
    // separate conditions.
    bool IsThreeDSoundLoaded(std::int32_t id) const override { return id >= 30 && id < 160; }
    void RemoveAnimatedInstance(std::int32_t, std::int32_t) override {}
    void DestroyParticleSystem(std::int32_t id) override {
        // Erasing an id that is not live does nothing, but the counter still rises: destroyed
        // counts calls, not systems that ended. StopVoice counts the same way.
        live.erase(id);
        ++destroyed;
    }
    void StopVoice(std::int32_t handle) override {
        voices.erase(handle);
        ++stopped;
    }

    bool RenderMesh(std::int32_t meshId, const platform::D3DXMATRIX& world, std::uint32_t mode, float scale,
                    std::uint32_t drawValue) override {
        // A D3DX matrix keeps its translation in the fourth row, so m[3][0] to m[3][2] give the
        // world position. Rotation in the matrix is not recorded.
        meshes.push_back({meshId, mode, scale, drawValue, {world.m[3][0], world.m[3][1], world.m[3][2]}});
        return true;
    }
    bool RenderAnimatedMesh(std::int32_t meshId, const platform::D3DXMATRIX& world, const client::Vector3&,
                            float scale, std::int32_t instanceId) override {
        // The instance id takes the drawValue slot through an unsigned cast, so -1 would be
        // recorded as 4294967295. Mode is fixed at 0.
        meshes.push_back({meshId,
                          0,
                          scale,
                          static_cast<std::uint32_t>(instanceId),
                          {world.m[3][0], world.m[3][1], world.m[3][2]}});
        return true;
    }
    bool RenderMarker(const client::Vector3& position, const client::Vector3& axis, float angle,
                      float scale) override {
        markers.push_back({position, axis, angle, scale});
        return true;
    }
    bool RenderObjectTypeMesh(std::int32_t objectType, const client::Vector3& position) override {
        // Type 12 drawn here and mesh 12 drawn by RenderMeshAt leave identical records.
        meshes.push_back({objectType, 0, 1.0f, 0, position});
        return true;
    }
    bool RenderMeshAt(std::int32_t meshId, const client::Vector3& position) override {
        meshes.push_back({meshId, 0, 1.0f, 0, position});
        return true;
    }
    client::Vector3 MeshCentre(std::int32_t) override { return meshCentre; }
    float MeshRadius(std::int32_t) override { return meshRadius; }
    float ObjectTypeMeshRadius(std::int32_t) override { return meshRadius; }
    bool IntersectMesh(float, float, std::int32_t, const platform::D3DXMATRIX& world, float,
                       float& distance) override {
        return Hit({world.m[3][0], world.m[3][1], world.m[3][2]}, distance);
    }
    bool IntersectObjectTypeMesh(float, float, std::int32_t, const client::Vector3& position,
                                 float& distance) override {
        return Hit(position, distance);
    }
    bool CreateParticleSystem(std::int32_t templateId, std::int32_t& systemId) override {
        // Counted before the refusal check, so created includes refused attempts. A refusal leaves
        // systemId untouched and uses up no id.
        ++created;
        if (refusedTemplates.count(templateId) != 0) {
            return false;
        }
        systemId = nextSystem++;
        live[systemId] = {templateId, {}, false};
        return true;
    }
    bool PlaceParticleSystem(std::int32_t systemId, const client::Vector3& position,
                             const client::Vector3* direction) override {
        auto found = live.find(systemId);
        if (found == live.end()) {
            return false;
        }
        found->second.place = position;
        // Follows the latest call only: a null direction clears turned but leaves an earlier
        // direction stored, so check turned before reading it.
        found->second.turned = direction != nullptr;
        if (direction != nullptr) {
            found->second.direction = *direction;
        }
        return true;
    }
    // Drops the system just as DestroyParticleSystem does, but under its own counter, so a test
    // can tell which way the world let it go.
    void ReleaseParticleSystem(std::int32_t systemId) override {
        live.erase(systemId);
        ++released;
    }
    std::int32_t StartVoice(std::int32_t soundId) override {
        // Handles count up from 1 and are not reused, so a stopped voice's handle cannot come to
        // name a later voice. Starting works even with soundOn false.
        const std::int32_t handle = nextVoice++;
        voices[handle] = {soundId, {}};
        return handle;
    }
    bool UpdateVoice(std::int32_t handle, const client::VoiceSource& source) override {
        auto found = voices.find(handle);
        if (found == voices.end()) {
            return false;
        }
        found->second.source = source;
        return true;
    }
    void PlayOnce(std::int32_t soundId, const client::VoiceSource&) override { played.push_back(soundId); }
    bool GetCameraPosition(client::Vector3& position) const override {
        position = camera;
        return true;
    }
    // The plane z = 0 seen from above: screen x and y are world x and y; a
    // point with x below -500 lies behind the camera.
    bool ScreenPoint(const client::Vector3& point, float& x, float& y) override {
        x = point.x;
        y = point.y;
        return point.x >= -500.0f;
    }
    bool ThickLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t width,
                   std::uint32_t colour) override {
        lines.push_back({x0, y0, x1, y1, width, colour});
        return true;
    }

    // The sound id a voice plays; -1 when it does not run.
    std::int32_t VoiceSound(std::int32_t handle) const {
        auto found = voices.find(handle);
        return found == voices.end() ? -1 : found->second.soundId;
    }
    // Empties the per-frame draw records only. Played sounds, counters, live systems and voices
    // carry on, because they span frames.
    void Clear() {
        meshes.clear();
        markers.clear();
        lines.clear();
    }

    struct System {
        std::int32_t templateId = 0;
        client::Vector3 place{0.0f, 0.0f, 0.0f};
        bool turned = false;
        client::Vector3 direction{0.0f, 0.0f, 0.0f};
    };
    struct Voice {
        std::int32_t soundId = 0;
        client::VoiceSource source;
    };

    bool soundOn = true;
    client::Vector3 camera{0.0f, 0.0f, -50.0f};
    client::Vector3 meshCentre{0.0f, 0.0f, 0.0f};
    float meshRadius = 2.0f;
    // Pick distances by the x of what is tested.
    std::map<float, float> hits;
    std::set<std::int32_t> refusedTemplates;
    std::map<std::int32_t, System> live;
    std::map<std::int32_t, Voice> voices;
    std::vector<MeshCall> meshes;
    std::vector<MarkerCall> markers;
    std::vector<LineCall> lines;
    std::vector<std::int32_t> played;
    std::int32_t created = 0;
    std::int32_t released = 0;
    std::int32_t destroyed = 0;
    std::int32_t stopped = 0;

private:
    bool Hit(const client::Vector3& at, float& distance) const {
        // The key must equal x exactly as a float: an entry for 10.0 misses an object at 10.001,
        // and objects sharing an x share a distance. A miss leaves distance as it was.
        auto found = hits.find(at.x);
        if (found == hits.end()) {
            return false;
        }
        distance = found->second;
        return true;
    }

    std::int32_t nextSystem = 1;
    std::int32_t nextVoice = 1;
};

}  // namespace worldtest
