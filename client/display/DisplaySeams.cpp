#include "client/display/DisplaySeams.h"

#include <array>
#include <utility>

namespace client {

using namespace platform;

namespace {

// A display without scene content (tools and toolkit tests): no templates.
class NoParticles final : public ParticleSystemInterface {
public:
    bool LoadAll(Direct3DDevice9&) override { return true; }
    void Teardown() override {}
    std::int32_t TakeParticleCount() override { return 0; }
    bool Reload(Direct3DDevice9&) override { return true; }
    void ResetProfile() override {}
    void DumpLog() override {}
    bool CreateSystem(std::int32_t, std::int32_t&, std::int32_t) override { return false; }
    bool DestroySystem(std::int32_t) override { return false; }
    bool DestroyAllSystems() override { return true; }
    bool SetEmitterPosition(std::int32_t, const D3DXVECTOR3&) override { return false; }
    bool SetEmitterDirection(std::int32_t, const D3DXVECTOR3&) override { return false; }
    bool SetDestination(std::int32_t, const D3DXVECTOR3&) override { return false; }
    bool SetOneShot(std::int32_t, bool) override { return false; }
    void Render(DisplaySystem&, std::int32_t) override {}
};

// A display without scene content: no sky is drawn, the light stays at the frame's defaults.
class NoSky final : public AtmosphereInterface {
public:
    bool Create(std::string_view, Direct3DDevice9&) override { return true; }
    void Release() override {}
    bool Reload(Direct3DDevice9&) override { return true; }
    bool Render(DisplaySystem&, float timeOfDay, const D3DXVECTOR3&) override {
        timeOfDay_ = timeOfDay;
        return true;
    }
    float TimeOfDay() const override { return timeOfDay_; }
    void SetTimeOfDay(float timeOfDay) override { timeOfDay_ = timeOfDay; }
    float FogDensity() const override { return 0.0f; }
    D3DXVECTOR4 FogColourAt(const D3DXVECTOR3&) const override {
        return D3DXVECTOR4(0.6f, 0.65f, 0.75f, 1.0f);
    }
    D3DXVECTOR4 LightColour() const override { return D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f); }
    std::int32_t CloudDetail() const override { return cloudDetail_; }
    void SetCloudDetail(std::int32_t detail) override { cloudDetail_ = detail; }
    bool CloudsEnabled() const override { return cloudsEnabled_; }
    void SetCloudsEnabled(bool enabled) override { cloudsEnabled_ = enabled; }

private:
    float timeOfDay_ = 0.5f;
    std::int32_t cloudDetail_ = 2;
    bool cloudsEnabled_ = true;
};

// Skips a mesh definition up to its `endmesh` line.
bool SkipMeshBlock(AssetLineSource& source) {
    std::string line;
    while (source.NextLine(line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.size() - start >= 7) {
            std::string word = line.substr(start, 7);
            for (char& c : word) {
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            }
            if (word == "endmesh") {
                break;
            }
        }
    }
    return false;
}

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
    bool LoadConfig(AssetLineSource& source, std::int32_t) override { return SkipMeshBlock(source); }
    bool LoadShapeConfig(std::int32_t, std::int32_t) override { return false; }
    std::int32_t GetLodCount(std::int32_t) const override { return 0; }
    std::int32_t GetTriangleCount(std::int32_t) const override { return 0; }
    std::int32_t PeakSubsets() const override { return 0; }
    void Snapshot() override {}
    void LogContents() override {}

private:
    std::int32_t effectLevel_ = 3;
    std::int32_t totalMisses_ = 0;
    std::array<std::int32_t, kMeshIdCount> misses_{};
};

class MinimalAnimMeshes final : public AnimMeshManagerSeam {
public:
    void Destroy() override {}
    bool LoadConfig(AssetLineSource& source, std::int32_t) override { return SkipMeshBlock(source); }
    void LogContents() override {}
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

std::unique_ptr<ParticleSystemInterface> DisplaySeams::MakeParticleSystemManager() {
    return std::make_unique<NoParticles>();
}

std::unique_ptr<AtmosphereInterface> DisplaySeams::MakeAtmosphereManager() {
    return std::make_unique<NoSky>();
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
