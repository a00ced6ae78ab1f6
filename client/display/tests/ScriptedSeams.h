#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/display/DisplaySeams.h"

namespace displaytest {

// Which stand-in fails, and how.
enum class SeamFault {
    None,
    // The "NotConstructed" and "NotStarted" faults make the factory return null.
    ParticlesNotConstructed,
    // Here the object is handed out, but its LoadAll reports failure; AtmosphereNotCreated does
    // the same through Create.
    ParticlesNotLoaded,
    AtmosphereNotConstructed,
    AtmosphereNotCreated,
    MeshesNotConstructed,
    AnimMeshesNotConstructed,
    TwoDeeNotStarted,
    ThreeDeeNotStarted,
    // Refuses every overlay, whereas failOverlayFrom lets the first ones succeed.
    OverlayNotCreated,
    ComponentManagerNotCreated,
    UiFactoryNotCreated,
};

// Stand-ins that fail where told and remember what the display asked of them.
class ScriptedSeams final : public client::DisplaySeams {
public:
    struct Record {
        // Stays at -1 until SetBestEffectLevel is called.
        std::int32_t meshEffectLevel = -1;
        bool autoSpecularDisabled = false;
        bool autoBumpDisabled = false;
        bool autoBumpAltDisabled = false;
        std::int32_t misses = 0;
        std::int32_t overlaysCreated = 0;
        // Mesh flushes and the toolkit's two destroy calls share this list, so their relative
        // order can be checked.
        std::vector<std::string> order;
        // A loaded mesh for picking: id, bounding sphere, and the last ray asked.
        std::int32_t loadedMesh = -1;
        platform::D3DXVECTOR3 meshCentre;
        float meshRadius = 0.0f;
        platform::D3DXVECTOR3 rayOrigin;
        platform::D3DXVECTOR3 rayDirection;
        std::int32_t intersectCalls = 0;
        std::int32_t particleCount = 0;
        // What the loader and the console asked of the scene managers.
        std::vector<std::string> calls;
        // Ids go in before the definition is read, so one that fails to load is listed as well.
        std::vector<std::int32_t> staticMeshes;
        std::vector<std::int32_t> animatedMeshes;
        std::int32_t reloadFailures = 0;  // sky reloads that fail before one works
        bool shapesFail = false;
        float timeOfDay = 0.5f;
        std::int32_t nextParticleInstance = 1;
    };

    SeamFault fault = SeamFault::None;
    // Fails the overlay from the nth creation on (0: never).
    std::int32_t failOverlayFrom = 0;
    Record record;

    std::unique_ptr<client::ThreeDee> MakeThreeDee() override {
        if (fault == SeamFault::ThreeDeeNotStarted) {
            return nullptr;
        }
        return DisplaySeams::MakeThreeDee();
    }

    std::unique_ptr<client::ParticleSystemSeam> MakeParticleSystemManager() override {
        class Particles final : public client::ParticleSystemSeam {
        public:
            Particles(Record& record, bool loads) : record_(record), loads_(loads) {}
            // The verdict was taken at construction, so repeated loads give the same answer.
            bool LoadAll(platform::Direct3DDevice9&) override { return loads_; }
            void Teardown() override {}
            // Hands over the count and zeroes it, so a second call gives 0 until the test sets a
            // new count.
            std::int32_t TakeParticleCount() override { return std::exchange(record_.particleCount, 0); }
            bool Reload(platform::Direct3DDevice9&) override {
                record_.calls.push_back("Particles::Reload");
                return true;
            }
            void ResetProfile() override { record_.calls.push_back("Particles::ResetProfile"); }
            void LogContents() override { record_.calls.push_back("Particles::LogContents"); }
            // Ids below 100 succeed. The request is logged and an instance number used up either
            // way: system 7 for owner 3 logs "Particles::CreateSystem 7 3" and gets instance 1;
            // system 100 next gets instance 2 but returns false.
            bool CreateSystem(std::int32_t systemId, std::int32_t& instanceId, std::int32_t owner) override {
                record_.calls.push_back("Particles::CreateSystem " + std::to_string(systemId) + " " +
                                        std::to_string(owner));
                instanceId = record_.nextParticleInstance++;
                return systemId < 100;
            }

        private:
            Record& record_;
            bool loads_;
        };
        if (fault == SeamFault::ParticlesNotConstructed) {
            return nullptr;
        }
        return std::make_unique<Particles>(record, fault != SeamFault::ParticlesNotLoaded);
    }

    std::unique_ptr<client::AtmosphereSeam> MakeAtmosphereManager() override {
        class Atmosphere final : public client::AtmosphereSeam {
        public:
            Atmosphere(Record& record, bool creates) : record_(record), creates_(creates) {}
            bool Create(std::string_view, platform::Direct3DDevice9&) override { return creates_; }
            void Release() override {}
            // Logs every attempt, then uses up one planned failure. With reloadFailures at 2, two
            // calls return false and the third returns true.
            bool Reload(platform::Direct3DDevice9&) override {
                record_.calls.push_back("Atmosphere::Reload");
                if (record_.reloadFailures > 0) {
                    --record_.reloadFailures;
                    return false;
                }
                return true;
            }
            // Reads and writes go through the record, so a test can set the time directly or see
            // what the display set.
            float TimeOfDay() const override { return record_.timeOfDay; }
            void SetTimeOfDay(float timeOfDay) override { record_.timeOfDay = timeOfDay; }
            float FogDensity() const override { return 0.0125f; }
            // Only the sign of x matters: x = 5 gives blue 1.0, while x = 0 or below gives 0.75.
            // That shows whether the caller's position got through.
            platform::D3DXVECTOR4 FogColourAt(const platform::D3DXVECTOR3& position) const override {
                return platform::D3DXVECTOR4(0.25f, 0.5f, position.x > 0 ? 1.0f : 0.75f, 1.0f);
            }

        private:
            Record& record_;
            bool creates_;
        };
        if (fault == SeamFault::AtmosphereNotConstructed) {
            return nullptr;
        }
        return std::make_unique<Atmosphere>(record, fault != SeamFault::AtmosphereNotCreated);
    }

    // The device and the three flags are ignored, so nothing about them can be checked through the
    // record.
    std::unique_ptr<client::MeshLibrary> MakeMeshManager(platform::Direct3DDevice9&, bool, bool,
                                                         bool) override {
        class Meshes final : public client::MeshLibrary {
        public:
            explicit Meshes(Record& record) : record_(record) {}
            void SetBestEffectLevel(std::int32_t level) override { record_.meshEffectLevel = level; }
            // The assignment doubles as the return value: the caller gets back the setting it just
            // made, as in the two methods below.
            bool DisableAutoSpecular(bool disable) override { return record_.autoSpecularDisabled = disable; }
            bool DisableAutoBump(bool disable) override { return record_.autoBumpDisabled = disable; }
            bool DisableAutoBumpAlt(bool disable) override { return record_.autoBumpAltDisabled = disable; }
            void Flush() override { record_.order.push_back("MeshManager::Flush"); }
            void Teardown() override {}
            // One id at a time counts as loaded, the one the test put in loadedMesh.
            bool IsLoaded(std::int32_t id) const override { return id == record_.loadedMesh; }
            void CountMiss(std::int32_t) override { ++record_.misses; }
            platform::D3DXVECTOR3 GetCentre(std::int32_t) override { return record_.meshCentre; }
            float GetRadius(std::int32_t) override { return record_.meshRadius; }
            // No geometry is tested: any ray hits at distance 1, whatever the mesh. The last
            // origin and direction are kept, so a test can check how the picking ray was built.
            bool Intersect(std::int32_t, const platform::D3DXVECTOR3& origin,
                           const platform::D3DXVECTOR3& direction, client::MeshHitResult& result) override {
                ++record_.intersectCalls;
                record_.rayOrigin = origin;
                record_.rayDirection = direction;
                result.distance = 1.0f;
                return true;
            }
            // Reports no such node and leaves the matrix and the other outputs untouched.
            bool FindNamedNode(std::int32_t, std::string_view, platform::D3DXMATRIX&, std::int32_t,
                               std::int32_t*) override {
                return false;
            }
            bool QueueMesh(std::int32_t, const platform::D3DXMATRIX&, float, std::uint32_t,
                           const std::uint32_t*) override {
                return true;
            }
            void TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) override {
                meshes = 0;
                triangles = 0;
            }
            // A definition is the lines up to "endmesh"; "fail" among them fails it.
            bool LoadConfig(client::AssetLineSource& source, std::int32_t id) override {
                record_.staticMeshes.push_back(id);
                return ReadBlock(source);
            }
            // Reads no lines, unlike LoadConfig; success hangs on shapesFail alone, and the
            // request is logged in both cases.
            bool LoadShapeConfig(std::int32_t shape, std::int32_t id) override {
                record_.calls.push_back("Meshes::LoadShapeConfig " + std::to_string(shape) + " " +
                                        std::to_string(id));
                return !record_.shapesFail;
            }
            std::int32_t GetLodCount(std::int32_t) const override { return 1; }
            // Depends on the id so that meshes can be told apart in a listing: mesh 4 reports 40
            // triangles.
            std::int32_t GetTriangleCount(std::int32_t id) const override { return id * 10; }
            std::int32_t PeakSubsets() const override { return 7; }
            void Snapshot() override { record_.calls.push_back("Meshes::Snapshot"); }
            // Logged as "LogContents", not under the method's own name; tests must look for that
            // text.
            void DumpLog() override { record_.calls.push_back("Meshes::LogContents"); }

        private:
            Record& record_;
        };
        if (fault == SeamFault::MeshesNotConstructed) {
            return nullptr;
        }
        return std::make_unique<Meshes>(record);
    }

    std::unique_ptr<client::AnimMeshLibrary> MakeAnimMeshManager(platform::Direct3DDevice9&) override {
        // Behaves as a library with no entries: lookups and instance requests are refused, while
        // clearing and rendering succeed. Only config loads and log dumps are recorded.
        class AnimMeshes final : public client::AnimMeshLibrary {
        public:
            explicit AnimMeshes(Record& record) : record_(record) {}
            void Destroy() override {}
            bool LoadConfig(client::AssetLineSource& source, std::int32_t slot) override {
                record_.animatedMeshes.push_back(slot);
                return ReadBlock(source);
            }
            void DumpLog() override { record_.calls.push_back("AnimMeshes::LogContents"); }
            bool HasEntry(std::int32_t) const override { return false; }
            bool EnsureInstance(std::int32_t, std::int32_t) override { return false; }
            std::int32_t SetInstanceTransform(std::int32_t, const platform::D3DXMATRIX*,
                                              const platform::D3DXVECTOR3*, std::int32_t,
                                              std::int32_t) override {
                return 1;
            }
            void SetInstanceVisible(std::int32_t, bool, std::int32_t) override {}
            float GetInstanceRadius(std::int32_t, std::int32_t) override { return 0.0f; }
            platform::D3DXVECTOR3 GetInstanceCentre(std::int32_t, std::int32_t) override { return {}; }
            bool RemoveInstance(std::int32_t, std::int32_t) override { return false; }
            bool ClearAllInstances() override { return true; }
            bool UpdateAndRender() override { return true; }

        private:
            Record& record_;
        };
        if (fault == SeamFault::AnimMeshesNotConstructed) {
            return nullptr;
        }
        return std::make_unique<AnimMeshes>(record);
    }

    // Shared by both mesh libraries. A "fail" line does not end the loop: reading goes on through
    // "endmesh", so the source stands at the next definition whatever the result. Running out of
    // lines before "endmesh" is a failure too. Both words match anywhere in a line, and "fail" is
    // looked for first, so a line holding both ends the block as failed.
    static bool ReadBlock(client::AssetLineSource& source) {
        std::string line;
        bool ok = true;
        while (source.NextLine(line)) {
            if (line.find("fail") != std::string::npos) {
                ok = false;
            }
            if (line.find("endmesh") != std::string::npos) {
                return ok;
            }
        }
        return false;
    }

    std::unique_ptr<client::TwoDee> MakeTwoDee(client::ScreenBatcher& batcher) override {
        if (fault == SeamFault::TwoDeeNotStarted) {
            return nullptr;
        }
        return DisplaySeams::MakeTwoDee(batcher);
    }

    std::unique_ptr<client::TargetOverlay> MakeTargetOverlay() override {
        // Counted before the decision, so refused attempts are included. With failOverlayFrom at 2
        // the first overlay is made and the second and later ones are refused.
        ++record.overlaysCreated;
        const bool fails = fault == SeamFault::OverlayNotCreated ||
                           (failOverlayFrom > 0 && record.overlaysCreated >= failOverlayFrom);
        if (fails) {
            return nullptr;
        }
        return DisplaySeams::MakeTargetOverlay();
    }

    client::UiToolkitSeam& UiToolkit() override {
        // Holds the whole seams object rather than the record, because it also needs the current
        // fault and mouse.
        class Toolkit final : public client::UiToolkitSeam {
        public:
            explicit Toolkit(ScriptedSeams& seams) : seams_(seams) {}
            bool CreateComponentManager(std::int32_t, std::int32_t) override {
                return seams_.fault != SeamFault::ComponentManagerNotCreated;
            }
            void DestroyComponentManager() override {
                seams_.record.order.push_back("DestroyComponentManager");
            }
            bool CreateOvlUIFactory() override { return seams_.fault != SeamFault::UiFactoryNotCreated; }
            void DestroyOvlUIFactory() override { seams_.record.order.push_back("DestroyOvlUIFactory"); }
            std::optional<platform::POINT> UpdateMouseState() override { return seams_.mouse; }
            std::optional<platform::POINT> MousePosition() const override { return seams_.mouse; }
            // Pretends the window's client area starts at (100, 50) on the screen: client (10, 20)
            // becomes (110, 70), and ScreenToClient takes the same offset off again.
            platform::POINT ClientToScreen(platform::POINT point) const override {
                return platform::POINT{point.x + 100, point.y + 50};
            }
            platform::POINT ScreenToClient(platform::POINT point) const override {
                return platform::POINT{point.x - 100, point.y - 50};
            }

        private:
            ScriptedSeams& seams_;
        };
        // Made on first use and then kept, so each caller gets the same toolkit and the reference
        // stays good as long as this object lives.
        if (!toolkit_) {
            toolkit_ = std::make_unique<Toolkit>(*this);
        }
        return *toolkit_;
    }

    // The pointer the mouse record reports; none: no mouse record.
    std::optional<platform::POINT> mouse;

private:
    std::unique_ptr<client::UiToolkitSeam> toolkit_;
};

}  // namespace displaytest
