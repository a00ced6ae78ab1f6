#pragma once

// The particle-system templates read from "Assets\ParticleSystems\*.zps"
// and the live systems game code creates from them by system id.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/display/ParticleSystemInterface.h"
#include "client/scene/ParticleSystem.h"

namespace client {

class ParticleSystemManager final : public ParticleSystemInterface {
public:
    static constexpr std::int32_t kTemplateCount = 128;
    static constexpr const char* kFolder = "Assets\\ParticleSystems";
    static constexpr const char* kPattern = "*.zps";
    static constexpr float kCullRadius = 150.0f;
    // A definition file is text of a few kilobytes; anything far larger is not one.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;

    // `baseFolder` holds the Assets folder (empty: the working folder).
    explicit ParticleSystemManager(std::string baseFolder = {});
    ~ParticleSystemManager() override;
    ParticleSystemManager(const ParticleSystemManager&) = delete;
    ParticleSystemManager& operator=(const ParticleSystemManager&) = delete;

    // --- ParticleSystemInterface
    [[nodiscard]] bool LoadAll(platform::Direct3DDevice9& device) override;
    void Teardown() override;
    std::int32_t TakeParticleCount() override;
    bool Reload(platform::Direct3DDevice9& device) override;
    void ResetProfile() override {}
    void DumpLog() override {}
    bool CreateSystem(std::int32_t systemId, std::int32_t& instanceId, std::int32_t owner) override;
    bool DestroySystem(std::int32_t instanceId) override;
    bool DestroyAllSystems() override;
    bool SetEmitterPosition(std::int32_t instanceId, const platform::D3DXVECTOR3& position) override;
    bool SetEmitterDirection(std::int32_t instanceId, const platform::D3DXVECTOR3& direction) override;
    bool SetDestination(std::int32_t instanceId, const platform::D3DXVECTOR3& point) override;
    bool SetOneShot(std::int32_t instanceId, bool oneShot) override;
    void Render(DisplaySystem& display, std::int32_t ownerFilter) override;

    // Reads the text of one definition file (`path` names it in messages).
    void ParseZpsText(std::string_view text, const std::string& path);
    // Advances every live system by the time since the previous step and
    // removes the finished ones; the first step only reads the counter.
    void Step();
    // Sorts the live systems farthest first from `camera`.
    void SortByDistance(const platform::D3DXVECTOR3& camera);
    // Steps, sorts, culls and draws with explicit camera axes (the display's
    // draw reads them from the device).
    void RenderWith(const platform::D3DXVECTOR3& camera, const platform::D3DXVECTOR3& up,
                    const platform::D3DXVECTOR3& right, const platform::D3DXMATRIX& world,
                    std::int32_t ownerFilter, bool (*inView)(const platform::D3DXVECTOR3& centre, void* data),
                    void* viewData);

    // For a device-less start (tests): definitions are read, no resources are made.
    bool LoadAllWithoutDevice();
    void SetDetailLevel(std::int32_t level) { detailLevel_ = level; }
    std::int32_t DetailLevel() const { return detailLevel_; }
    bool Initialised() const { return initialised_; }
    std::int32_t LoadedTemplates() const { return current_; }
    const ParticleSystem& Template(std::int32_t slot) const {
        return *templates_[static_cast<std::size_t>(slot)];
    }
    const std::vector<std::unique_ptr<ParticleSystem>>& LiveSystems() const { return live_; }
    ParticleSystem* FindLive(std::int32_t instanceId);
    bool InProgress() const { return inProgress_; }
    bool Failed() const { return failed_; }

    // One command line's handler: false when the line failed.
    struct Command;

private:
    bool LoadFiles(platform::Direct3DDevice9* device);
    void ResetTemplate(std::size_t slot);
    bool HandleLine(const std::string& line);
    bool Begin(const std::string& arguments);
    bool End();
    bool EffectFile(const std::string& arguments);
    bool CheckOpen(const std::string& arguments);

    std::string baseFolder_;
    std::array<std::unique_ptr<ParticleSystem>, kTemplateCount> templates_;
    std::vector<std::unique_ptr<ParticleSystem>> live_;
    bool inProgress_ = false;
    bool failed_ = false;
    std::int32_t current_ = 0;
    bool initialised_ = false;
    platform::Direct3DDevice9* device_ = nullptr;
    bool firstStep_ = true;
    std::int64_t lastCounter_ = 0;
    std::int64_t frequency_ = 1;
    std::int32_t detailLevel_ = 2;
    platform::D3DXVECTOR3 lastSortPosition_{};
    std::string currentFile_;
    std::int32_t buildNameCounter_ = 0;
    std::int32_t resetNameCounter_ = 0;
    std::int32_t particlesDrawn_ = 0;
    // Instance ids start after 1 and are never reused, across reloads too.
    std::int32_t lastInstanceId_ = 1;
};

}  // namespace client
