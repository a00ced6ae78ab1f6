/*
 * Supplies the default parts that DisplaySystem asks for while it starts and, for the widget
 * toolkit, again when it is destroyed. The particle, sky and toolkit classes are private to this
 * file and reached through their interfaces, so callers depend on no more than the seam. The
 * makers hand over ownership, while UiToolkit keeps its object and lends a reference. The two mesh
 * makers answer null, which the start-up takes as a failed step.
 */
#include "client/display/DisplaySeams.h"

#include <array>
#include <utility>

namespace client {

using namespace platform;

namespace {

// Loading and reloading succeed with no work done, so the start-up passes its particle step.
class MinimalParticles final : public ParticleSystemSeam {
public:
    bool LoadAll(Direct3DDevice9&) override { return true; }
    void Teardown() override {}
    std::int32_t TakeParticleCount() override { return 0; }
    bool Reload(Direct3DDevice9&) override { return true; }
    void ResetProfile() override {}
    void LogContents() override {}
    // No templates: nothing can be created.
    bool CreateSystem(std::int32_t, std::int32_t& instanceId, std::int32_t) override {
        // The id is set even on failure, so a caller that ignores the result doesn't read a stale
        // value.
        instanceId = -1;
        return false;
    }
};

// Remembers the time of day and answers the rest with constants; the device is never touched.
class MinimalAtmosphere final : public AtmosphereSeam {
public:
    bool Create(std::string_view skyFile, Direct3DDevice9&) override {
        skyFile_ = skyFile;
        return true;
    }
    void Release() override {}
    bool Reload(Direct3DDevice9&) override { return true; }
    float TimeOfDay() const override { return timeOfDay_; }
    void SetTimeOfDay(float timeOfDay) override { timeOfDay_ = timeOfDay; }
    float FogDensity() const override { return 0.0f; }
    D3DXVECTOR4 FogColourAt(const D3DXVECTOR3&) const override {
        // The same opaque grey-blue at any position.
        return D3DXVECTOR4(0.6f, 0.65f, 0.75f, 1.0f);
    }

private:
    std::string skyFile_;
    float timeOfDay_ = 0.5f;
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
    // std::exchange returns the previous state, so the first call gives true and a second gives
    // false until DestroyOvlUIFactory clears the flag.
    bool CreateOvlUIFactory() override { return !std::exchange(factoryExists_, true); }
    void DestroyOvlUIFactory() override { factoryExists_ = false; }
    std::optional<POINT> UpdateMouseState() override { return std::nullopt; }
    std::optional<POINT> MousePosition() const override { return std::nullopt; }
    // Client and screen coordinates are treated as the same, so both conversions return the point
    // unchanged.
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

std::unique_ptr<ParticleSystemSeam> DisplaySeams::MakeParticleSystemManager() {
    return std::make_unique<MinimalParticles>();
}

std::unique_ptr<AtmosphereSeam> DisplaySeams::MakeAtmosphereManager() {
    return std::make_unique<MinimalAtmosphere>();
}

// StartManagers stops at step 13 on this null, so a display that is to start fully needs seams
// that override this maker and the next one, whose null stops it at step 15.
std::unique_ptr<MeshLibrary> DisplaySeams::MakeMeshManager(Direct3DDevice9&, bool, bool, bool) {
    return nullptr;
}

std::unique_ptr<AnimMeshLibrary> DisplaySeams::MakeAnimMeshManager(Direct3DDevice9&) {
    return nullptr;
}

std::unique_ptr<TwoDee> DisplaySeams::MakeTwoDee(ScreenBatcher& batcher) {
    return std::make_unique<TwoDee>(batcher);
}

std::unique_ptr<TargetOverlay> DisplaySeams::MakeTargetOverlay() {
    return std::make_unique<TargetOverlay>();
}

// Built on the first call and kept, so that creation and destruction during the display's life
// reach the same object. The reference is valid as long as this DisplaySeams exists.
UiToolkitSeam& DisplaySeams::UiToolkit() {
    if (!uiToolkit_) {
        uiToolkit_ = std::make_unique<MinimalUiToolkit>();
    }
    return *uiToolkit_;
}

}  // namespace client
