#pragma once

// The sky of the world view: two latitude-longitude spheres around the
// viewer, a star field, square caps above and below, the sun quad, the
// planet and its moon. Colours, light and fog follow the time of day.
// Up is -z.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/display/AtmosphereInterface.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/ResourceHandle.h"
#include "client/display/Vertices.h"
#include "client/scene/SkyDefinition.h"
#include "core/Stopwatch.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {

// A sphere vertex: position, colour, direction (position / sphere radius).
struct SkyVertex {
    static constexpr std::uint32_t kFvf = 0x10142;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f;
    float v = 0.0f;
    float w = 0.0f;
};
static_assert(sizeof(SkyVertex) == 28, "sphere vertices are read with a 28-byte stride");

struct StarVertex {
    static constexpr std::uint32_t kFvf = 0x42;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::uint32_t colour = 0xFFFFFFFFu;
};
static_assert(sizeof(StarVertex) == 16, "stars are read with a 16-byte stride");

// Latitude rows a sphere can have: one per step from -90 to 90 degrees.
inline constexpr std::size_t kSkyMaxRings = 180 / kSkyMinResolution + 1;
static_assert(kSkyMaxRings <= 256, "a vertex's ring is one byte");
// Grid points of the finest sphere: one vertex each, named by 16-bit indices.
inline constexpr std::size_t kSkyMaxPoints = kSkyMaxRings * (360 / kSkyMinResolution + 1);
static_assert(kSkyMaxPoints <= 65536, "sphere indices are 16 bits");

// One sky sphere: a vertex per latitude-longitude grid point, the latitude
// (degrees) of each, and three indices a triangle.
struct SkySphere {
    std::vector<SkyVertex> vertices;
    std::vector<float> latitudes;
    std::vector<std::uint16_t> indices;
    // A vertex's colour follows its latitude alone: each vertex's ring
    // (latitude row) and each ring's latitude.
    std::vector<std::uint8_t> rings;
    std::vector<float> ringLatitudes;
    // The ring colours the buffer holds (empty: not written yet).
    std::vector<std::uint32_t> ringColours;
    std::int32_t triangles = 0;
};

// Builds a sphere of `radius` in steps of `resolution` degrees (clamped to
// 1..180); each direction is the position divided by `directionDivisor`.
SkySphere BuildSkySphere(float radius, float directionDivisor, std::uint32_t resolution);

// The planet and moon bodies: static meshes drawn through the display.
class SkyMeshes {
public:
    virtual ~SkyMeshes() = default;
    virtual bool IsAvailable(std::int32_t meshId) = 0;
    virtual float Radius(std::int32_t meshId) = 0;
    // Queues the mesh and flushes the mesh queue, so the drawing order holds.
    virtual void Draw(std::int32_t meshId, const platform::D3DXVECTOR3& position,
                      const platform::D3DXVECTOR3& axis, float angle, float scale) = 0;
};

class AtmosphereManager final : public AtmosphereInterface {
public:
    static constexpr std::int32_t kStarCount = 1000;
    static constexpr const char* kOuterMaterial = "Atmosphere_Sphere_Env_Material";
    static constexpr const char* kOuterEffect = "Assets\\Effects\\AtmosphereSphere.fx";
    static constexpr const char* kInnerMaterial = "Atmosphere_SphereInner_Env_Material";
    static constexpr const char* kInnerEffect = "Assets\\Effects\\AtmosphereSphereInner.fx";
    static constexpr const char* kFallbackMaterial = "Atmosphere_Sphere_Super_Simple";
    static constexpr const char* kFallbackEffect = "Assets\\Effects\\AtmosphereSphereSuperSimple.fx";
    static constexpr const char* kStarMaterial = "Atmosphere_StarMaterial";
    static constexpr const char* kStarEffect = "assets\\effects\\stars.fx";

    enum class MaterialState : std::int32_t { NotMade = 0, Ready = 1, FallBack = 2, Failed = 3 };

    // `baseFolder` holds the sky file's relative path (empty: the working folder).
    explicit AtmosphereManager(std::string baseFolder = {});
    ~AtmosphereManager() override;
    AtmosphereManager(const AtmosphereManager&) = delete;
    AtmosphereManager& operator=(const AtmosphereManager&) = delete;

    // --- AtmosphereInterface
    [[nodiscard]] bool Create(std::string_view fileName, platform::Direct3DDevice9& device) override;
    void Release() override;
    bool Reload(platform::Direct3DDevice9& device) override;
    bool Render(DisplaySystem& display, float timeOfDay, const platform::D3DXVECTOR3& position) override;
    float TimeOfDay() const override { return timeOfDay_; }
    void SetTimeOfDay(float timeOfDay) override { timeOfDay_ = WrapTimeOfDay(timeOfDay); }
    float FogDensity() const override { return fogDensity_; }
    platform::D3DXVECTOR4 FogColourAt(const platform::D3DXVECTOR3& position) const override;
    platform::D3DXVECTOR4 LightColour() const override { return current_[kSkySunDiffuse]; }
    std::int32_t CloudDetail() const override { return cloudDetail_; }
    void SetCloudDetail(std::int32_t detail) override { cloudDetail_ = detail; }
    bool CloudsEnabled() const override { return cloudsEnabled_; }
    void SetCloudsEnabled(bool enabled) override { cloudsEnabled_ = enabled; }

    // Reads the sky file over the current values; true when no line was an error.
    bool DSCreate(std::string_view fileName);
    // Interpolates every key-point value for the kept time of day and hands
    // light and fog to the effect defaults.
    bool UpdateTimeOfDay();
    // UpdateTimeOfDay, then recolours the spheres and the stars.
    bool Update();
    void ReleaseResources();

    // A time of day folded into [0, 1): the day repeats.
    static float WrapTimeOfDay(float timeOfDay);
    // The sky colour at an elevation in degrees (positive is up).
    platform::D3DXVECTOR4 SkyColourAt(float elevation) const;

    // The planet and moon meshes (null: the display's mesh library).
    void SetSkyMeshes(SkyMeshes* meshes) { meshes_ = meshes; }
    // Seconds that turn the planet and moon (default: the manager's stopwatch).
    void SetClock(std::function<double()> seconds) { seconds_ = std::move(seconds); }

    const SkySettings& Settings() const { return settings_; }
    const platform::D3DXVECTOR4& Current(SkyTable table) const { return current_[table]; }
    MaterialState SphereMaterialState() const { return materialState_; }
    std::int32_t OuterTriangles() const { return outer_.triangles; }
    std::int32_t InnerTriangles() const { return inner_.triangles; }
    bool SkyBoxDisabled() const { return skyBoxDisabled_; }
    const platform::D3DXVECTOR3& SunDirection() const { return sunDirection_; }
    const platform::D3DXVECTOR3& SunPosition() const { return sunPosition_; }
    const std::array<WorldVertex, 4>& SunQuad() const { return sunQuad_; }
    const std::array<WorldVertex, 4>& TopCapQuad() const { return topCapQuad_; }
    const std::array<WorldVertex, 4>& BottomCapQuad() const { return bottomCapQuad_; }
    ResourceHandle SunTexture() const { return sunTexture_; }
    ResourceHandle TopCapTexture() const { return topCapTexture_; }
    ResourceHandle BottomCapTexture() const { return bottomCapTexture_; }

private:
    bool CreateSphere(SkySphere& sphere, std::shared_ptr<platform::Direct3DVertexBuffer9>& buffer,
                      std::shared_ptr<platform::Direct3DIndexBuffer9>& indices, float radius,
                      const char* which);
    bool CreateStars();
    void LoadTexture(const std::string& name, ResourceHandle& handle, const char* tag);
    void BuildQuads();
    void RecolourSphere(SkySphere& sphere, platform::Direct3DVertexBuffer9* buffer);
    void PrepareSphereMaterials();
    void DrawSphere(ResourceHandle material, const std::shared_ptr<platform::Direct3DVertexBuffer9>& buffer,
                    const std::shared_ptr<platform::Direct3DIndexBuffer9>& indices, const SkySphere& sphere,
                    const platform::D3DXMATRIX& world);
    void DrawStars(const platform::D3DXMATRIX& world);
    void DrawSun(DisplaySystem& display, float theta, const platform::D3DXMATRIX& world);
    void DrawBodies(SkyMeshes& meshes, const platform::D3DXVECTOR3& position);
    void DrawCap(DisplaySystem& display, ResourceHandle texture, const std::array<WorldVertex, 4>& quad,
                 const platform::D3DXMATRIX& world);

    std::string baseFolder_;
    platform::Direct3DDevice9* device_ = nullptr;
    std::shared_ptr<platform::Direct3DVertexBuffer9> outerBuffer_;
    std::shared_ptr<platform::Direct3DVertexBuffer9> innerBuffer_;
    std::shared_ptr<platform::Direct3DIndexBuffer9> outerIndices_;
    std::shared_ptr<platform::Direct3DIndexBuffer9> innerIndices_;
    std::shared_ptr<platform::Direct3DVertexBuffer9> starBuffer_;
    SkySphere outer_;
    SkySphere inner_;
    bool skyBoxDisabled_ = false;
    RenderStateBlock capBlock_;
    RenderStateBlock sunBlock_;
    ResourceHandle bottomCapTexture_;
    ResourceHandle topCapTexture_;
    ResourceHandle sunTexture_;
    float topCapSize_ = 85.0f;
    float bottomCapSize_ = 85.0f;
    float topCapDistance_ = 60.0f;
    float bottomCapDistance_ = 60.0f;
    float sunSize_ = 80.0f;
    std::array<WorldVertex, 4> bottomCapQuad_{};
    std::array<WorldVertex, 4> topCapQuad_{};
    std::array<WorldVertex, 4> sunQuad_{};
    SkySettings settings_;
    std::array<platform::D3DXVECTOR4, kSkyTableCount> current_{};
    float fogDensity_ = 0.001f;
    float timeOfDay_ = 0.0f;
    MaterialState materialState_ = MaterialState::NotMade;
    ResourceHandle outerMaterial_;
    ResourceHandle innerMaterial_;
    ResourceHandle starMaterial_;
    std::string fileName_;
    core::Stopwatch clock_;
    std::function<double()> seconds_;
    SkyMeshes* meshes_ = nullptr;
    bool meshCheckPending_ = false;
    bool planetPresent_ = false;
    bool planetAtmospherePresent_ = false;
    bool moonPresent_ = false;
    bool moonAtmospherePresent_ = false;
    std::int32_t cloudDetail_ = 2;
    bool cloudsEnabled_ = true;
    // The colour the star buffer holds (none: not known).
    std::optional<std::uint32_t> starColour_;
    platform::D3DXVECTOR3 sunPosition_{};
    platform::D3DXVECTOR3 sunDirection_{};
};

}  // namespace client
