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
    EffectsNotCreated,
    ParticlesNotConstructed,
    ParticlesNotLoaded,
    AtmosphereNotConstructed,
    AtmosphereNotCreated,
    MeshesNotConstructed,
    AnimMeshesNotConstructed,
    TwoDeeNotStarted,
    ThreeDeeNotStarted,
    OverlayNotCreated,
    ComponentManagerNotCreated,
    UiFactoryNotCreated,
};

// Stand-ins that fail where told and remember what the display asked of them.
class ScriptedSeams final : public client::DisplaySeams {
public:
    struct Record {
        std::int32_t techniqueMode = -1;
        std::string techniqueName;
        std::int32_t meshEffectLevel = -1;
        bool autoSpecularDisabled = false;
        bool autoBumpDisabled = false;
        bool autoBumpAltDisabled = false;
        std::int32_t misses = 0;
        std::int32_t overlaysCreated = 0;
        std::int32_t lostDevice = 0;
        std::int32_t resetDevice = 0;
        std::vector<std::string> order;
        // A loaded mesh for picking: id, bounding sphere, and the last ray asked.
        std::int32_t loadedMesh = -1;
        platform::D3DXVECTOR3 meshCentre;
        float meshRadius = 0.0f;
        platform::D3DXVECTOR3 rayOrigin;
        platform::D3DXVECTOR3 rayDirection;
        std::int32_t intersectCalls = 0;
        std::int32_t particleCount = 0;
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

    std::unique_ptr<client::EffectMaterialSeam> CreateEffectMaterialManager(
        platform::Direct3DDevice9&) override {
        class Effects final : public client::EffectMaterialSeam {
        public:
            explicit Effects(Record& record) : record_(record) {}
            void SetTechniqueOverride(std::int32_t mode, std::string_view name) override {
                record_.techniqueMode = mode;
                record_.techniqueName = name;
            }
            bool Release(client::ResourceHandle) override { return false; }
            void OnLostDevice() override { ++record_.lostDevice; }
            void OnResetDevice() override { ++record_.resetDevice; }
            void ResetEffectDefaults() override {}
            void LogContents() override {}
            void Destroy() override { record_.order.push_back("Effects::Destroy"); }

        private:
            Record& record_;
        };
        if (fault == SeamFault::EffectsNotCreated) {
            return nullptr;
        }
        return std::make_unique<Effects>(record);
    }

    std::unique_ptr<client::ParticleSystemSeam> MakeParticleSystemManager() override {
        class Particles final : public client::ParticleSystemSeam {
        public:
            Particles(Record& record, bool loads) : record_(record), loads_(loads) {}
            bool LoadAll(platform::Direct3DDevice9&) override { return loads_; }
            void Teardown() override {}
            std::int32_t TakeParticleCount() override { return std::exchange(record_.particleCount, 0); }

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
            explicit Atmosphere(bool creates) : creates_(creates) {}
            bool Create(std::string_view, platform::Direct3DDevice9&) override { return creates_; }
            void Release() override {}

        private:
            bool creates_;
        };
        if (fault == SeamFault::AtmosphereNotConstructed) {
            return nullptr;
        }
        return std::make_unique<Atmosphere>(fault != SeamFault::AtmosphereNotCreated);
    }

    std::unique_ptr<client::MeshManagerSeam> MakeMeshManager(platform::Direct3DDevice9&, bool, bool,
                                                             bool) override {
        class Meshes final : public client::MeshManagerSeam {
        public:
            explicit Meshes(Record& record) : record_(record) {}
            void SetBestEffectLevel(std::int32_t level) override { record_.meshEffectLevel = level; }
            void DisableAutoSpecular(bool disable) override { record_.autoSpecularDisabled = disable; }
            void DisableAutoBump(bool disable) override { record_.autoBumpDisabled = disable; }
            void DisableAutoBumpAlt(bool disable) override { record_.autoBumpAltDisabled = disable; }
            void Flush() override { record_.order.push_back("MeshManager::Flush"); }
            void Teardown() override {}
            bool IsLoaded(std::int32_t id) const override { return id == record_.loadedMesh; }
            void CountMiss(std::int32_t) override { ++record_.misses; }
            platform::D3DXVECTOR3 GetCentre(std::int32_t) const override { return record_.meshCentre; }
            float GetRadius(std::int32_t) const override { return record_.meshRadius; }
            bool Intersect(std::int32_t, const platform::D3DXVECTOR3& origin,
                           const platform::D3DXVECTOR3& direction, client::MeshHitResult& result) override {
                ++record_.intersectCalls;
                record_.rayOrigin = origin;
                record_.rayDirection = direction;
                result.distance = 1.0f;
                return true;
            }
            void TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) override {
                meshes = 0;
                triangles = 0;
            }

        private:
            Record& record_;
        };
        if (fault == SeamFault::MeshesNotConstructed) {
            return nullptr;
        }
        return std::make_unique<Meshes>(record);
    }

    std::unique_ptr<client::AnimMeshManagerSeam> MakeAnimMeshManager(
        platform::Direct3DDevice9& device) override {
        if (fault == SeamFault::AnimMeshesNotConstructed) {
            return nullptr;
        }
        return DisplaySeams::MakeAnimMeshManager(device);
    }

    std::unique_ptr<client::TwoDee> MakeTwoDee(client::ScreenBatcher& batcher) override {
        if (fault == SeamFault::TwoDeeNotStarted) {
            return nullptr;
        }
        return DisplaySeams::MakeTwoDee(batcher);
    }

    std::unique_ptr<client::TargetOverlay> MakeTargetOverlay() override {
        ++record.overlaysCreated;
        const bool fails = fault == SeamFault::OverlayNotCreated ||
                           (failOverlayFrom > 0 && record.overlaysCreated >= failOverlayFrom);
        if (fails) {
            return nullptr;
        }
        return DisplaySeams::MakeTargetOverlay();
    }

    client::UiToolkitSeam& UiToolkit() override {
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
            platform::POINT ClientToScreen(platform::POINT point) const override {
                return platform::POINT{point.x + 100, point.y + 50};
            }
            platform::POINT ScreenToClient(platform::POINT point) const override {
                return platform::POINT{point.x - 100, point.y - 50};
            }

        private:
            ScriptedSeams& seams_;
        };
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
