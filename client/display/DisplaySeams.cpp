#include "client/display/DisplaySeams.h"

#include <array>
#include <utility>

namespace client {

using namespace platform;

namespace {

class MinimalEffectMaterials final : public EffectMaterialSeam {
public:
    void SetTechniqueOverride(std::int32_t mode, std::string_view techniqueName) override {
        mode_ = mode;
        techniqueName_ = techniqueName;
    }
    // No material is ever loaded, so no handle names one.
    bool Release(ResourceHandle) override { return false; }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    void ResetEffectDefaults() override {}
    void LogContents() override {}
    void Destroy() override {}

private:
    std::int32_t mode_ = 0;
    std::string techniqueName_;
};

class MinimalParticles final : public ParticleSystemSeam {
public:
    bool LoadAll(Direct3DDevice9&) override { return true; }
    void Teardown() override {}
    std::int32_t TakeParticleCount() override { return 0; }
};

class MinimalAtmosphere final : public AtmosphereSeam {
public:
    bool Create(std::string_view skyFile, Direct3DDevice9&) override {
        skyFile_ = skyFile;
        return true;
    }
    void Release() override {}

private:
    std::string skyFile_;
};

// A library with no mesh loaded: every request for a valid id is a miss.
class MinimalMeshes final : public MeshManagerSeam {
public:
    void SetBestEffectLevel(std::int32_t level) override { effectLevel_ = level; }
    void DisableAutoSpecular(bool) override {}
    void DisableAutoBump(bool) override {}
    void DisableAutoBumpAlt(bool) override {}
    void Flush() override {}
    void Teardown() override {}
    bool IsLoaded(std::int32_t) const override { return false; }
    void CountMiss(std::int32_t id) override {
        if (id >= 0 && id < kMeshIdCount) {
            ++totalMisses_;
            ++misses_[static_cast<std::size_t>(id)];
        }
    }
    D3DXVECTOR3 GetCentre(std::int32_t) const override { return {}; }
    float GetRadius(std::int32_t) const override { return 0.0f; }
    bool Intersect(std::int32_t, const D3DXVECTOR3&, const D3DXVECTOR3&, MeshHitResult&) override {
        return false;
    }
    void TakeFrameCounters(std::int32_t& meshes, std::int32_t& triangles) override {
        meshes = 0;
        triangles = 0;
    }

private:
    std::int32_t effectLevel_ = 3;
    std::int32_t totalMisses_ = 0;
    std::array<std::int32_t, kMeshIdCount> misses_{};
};

class MinimalAnimMeshes final : public AnimMeshManagerSeam {
public:
    void Destroy() override {}
};

// No mouse record: the hardware cursor is left alone.
class MinimalUiToolkit final : public UiToolkitSeam {
public:
    bool CreateComponentManager(std::int32_t width, std::int32_t height) override {
        rootWidth_ = width;
        rootHeight_ = height;
        rootExists_ = true;
        return true;
    }
    void DestroyComponentManager() override { rootExists_ = false; }
    bool CreateOvlUIFactory() override { return !std::exchange(factoryExists_, true); }
    void DestroyOvlUIFactory() override { factoryExists_ = false; }
    std::optional<POINT> UpdateMouseState() override { return std::nullopt; }
    std::optional<POINT> MousePosition() const override { return std::nullopt; }
    POINT ClientToScreen(POINT point) const override { return point; }
    POINT ScreenToClient(POINT point) const override { return point; }

private:
    std::int32_t rootWidth_ = 0;
    std::int32_t rootHeight_ = 0;
    bool rootExists_ = false;
    bool factoryExists_ = false;
};

}  // namespace

std::unique_ptr<ThreeDee> DisplaySeams::MakeThreeDee() {
    return std::make_unique<ThreeDee>();
}

std::unique_ptr<EffectMaterialSeam> DisplaySeams::CreateEffectMaterialManager(Direct3DDevice9&) {
    return std::make_unique<MinimalEffectMaterials>();
}

std::unique_ptr<ParticleSystemSeam> DisplaySeams::MakeParticleSystemManager() {
    return std::make_unique<MinimalParticles>();
}

std::unique_ptr<AtmosphereSeam> DisplaySeams::MakeAtmosphereManager() {
    return std::make_unique<MinimalAtmosphere>();
}

std::unique_ptr<MeshManagerSeam> DisplaySeams::MakeMeshManager(Direct3DDevice9&, bool, bool, bool) {
    return std::make_unique<MinimalMeshes>();
}

std::unique_ptr<AnimMeshManagerSeam> DisplaySeams::MakeAnimMeshManager(Direct3DDevice9&) {
    return std::make_unique<MinimalAnimMeshes>();
}

std::unique_ptr<TwoDee> DisplaySeams::MakeTwoDee(ScreenBatcher& batcher) {
    return std::make_unique<TwoDee>(batcher);
}

std::unique_ptr<TargetOverlay> DisplaySeams::MakeTargetOverlay() {
    return std::make_unique<TargetOverlay>();
}

UiToolkitSeam& DisplaySeams::UiToolkit() {
    if (!uiToolkit_) {
        uiToolkit_ = std::make_unique<MinimalUiToolkit>();
    }
    return *uiToolkit_;
}

}  // namespace client
