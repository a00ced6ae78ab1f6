#pragma once

// Effect materials: an effect from Assets\Effects with its technique chosen
// for the machine, up to eight textures, material colours and an optional
// environment cube map. Parameters are found by their semantics.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/display/ResourceHandle.h"
#include "platform/gfx/D3DXEffect.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// Log codes of the effect materials.
inline constexpr std::uint32_t kLogEffectManagerExists = 0x14000;
inline constexpr std::uint32_t kLogEffectManagerFailed = 0x14001;
inline constexpr std::uint32_t kLogEffectNoFreeSlot = 0x14002;
inline constexpr std::uint32_t kLogEffectMaterialLoad = 0x14004;
inline constexpr std::uint32_t kLogEffectBadRelease = 0x14006;
inline constexpr std::uint32_t kLogEffectNotPreloaded = 0x14007;
inline constexpr std::uint32_t kLogEffectBuiltInRange = 0x14008;
inline constexpr std::uint32_t kLogEffectBuiltInReload = 0x14009;
inline constexpr std::uint32_t kLogEffectPassFailed = 0x1400a;
inline constexpr std::uint32_t kLogEffectCreate = 0x14101;
inline constexpr std::uint32_t kLogEffectClass = 0x14102;
inline constexpr std::uint32_t kLogEffectDuplicate = 0x14103;
inline constexpr std::uint32_t kLogEffectNotEnoughData = 0x14104;
inline constexpr std::uint32_t kLogEffectNoTechnique = 0x14105;
inline constexpr std::uint32_t kLogEffectMaterialInvalid = 0x14106;
inline constexpr std::uint32_t kLogEffectTextures = 0x14107;
inline constexpr std::uint32_t kLogEffectNoFile = 0x14108;
inline constexpr std::uint32_t kLogEffectEnvironmentMap = 0x14109;

// A D3DMATERIAL9: diffuse, ambient, specular, emissive, power.
using MaterialColours = platform::D3DMATERIAL9;
MaterialColours DefaultMaterialColours();

// The description of one asset file (a material request).
struct NamedFileRecord {
    static constexpr std::size_t kTextureCount = 8;

    NamedFileRecord();
    ~NamedFileRecord();

    std::string name = "Un-named";
    std::string fileName = "$BAD_FILE$";
    // The colours; none: the defaults.
    std::optional<MaterialColours> colours;
    std::int32_t tag = 0;
    std::array<ResourceHandle, kTextureCount> textures{};
};

// Light and fog values every material reads; the sky writes them each frame.
class EffectDefaults {
public:
    EffectDefaults() { Reset(); }
    void Reset();

    std::int32_t useCount = 0;
    platform::D3DXVECTOR4 lightDirection;
    platform::D3DXVECTOR4 lightDiffuse;
    platform::D3DXVECTOR4 lightSpecular;
    platform::D3DXVECTOR4 lightAmbient;
    float fromMidnight = 0.4f;
    float fogDensity = 0.0f;
};
EffectDefaults* TheEffectDefaults();

// The effect files: the folder is listed once, and a file is read into
// memory when a material first asks for it, then kept.
class EffectFileCache {
public:
    static constexpr std::size_t kMaxEntries = 96;

    struct Entry {
        std::vector<char> data;
        std::string name;
        bool read = false;  // tried: `data` empty when the read failed
    };

    // Where "Assets\Effects" is found (the working folder; empty: the current one).
    static void SetBaseFolder(const std::string& folder);

    void Preload();
    // Null when the file is not listed or cannot be read.
    const std::vector<char>* FindData(const std::string& path);
    std::size_t FindSize(const std::string& path);
    const std::vector<Entry>& Entries() const { return entries_; }

    std::int32_t useCount = 0;

private:
    std::vector<Entry> entries_;
    std::string folder_;
    bool preloaded_ = false;
};
EffectFileCache* TheEffectFileCache();

// The semantics a material fills, in the order of its parameter table.
enum EffectSemantic : std::size_t {
    kSemWorld,
    kSemView,
    kSemProjection,
    kSemWorldView,
    kSemWorldViewProjection,
    kSemMaterialAmbient,
    kSemMaterialDiffuse,
    kSemMaterialSpecular,
    kSemMaterialPower,
    kSemMaterialEmissive,
    kSemLightDirection,
    kSemLightDirectionTransformed,
    kSemLightDiffuse,
    kSemLightAmbient,
    kSemLightSpecular,
    kSemFogColour,
    kSemFogDensity,
    kSemHighlightColour,
    kSemFromMidnight,
    kSemDistFromCam,
    kSemEffectTexture0,
    kSemEffectTexture1,
    kSemLoadTexture0,
    kSemFriendly = kSemLoadTexture0 + 8,
    kSemTime,
    kSemEnvMapId,
    kSemEnvMapTex,
    kSemRandom,
    kSemCameraPos,
    kSemanticCount,
};
static_assert(kSemanticCount == 36);

const char* SemanticName(std::size_t index);

// Called once per pass while a material renders.
using EffectDrawCallback = void (*)(void* data);

// One of a series of draws that share an effect's textures, colours and light.
struct EffectSeriesItem {
    const platform::D3DXMATRIX* world = nullptr;
    void* data = nullptr;
};

class EffectMaterial {
public:
    EffectMaterial(platform::Direct3DDevice9* device, const NamedFileRecord& record,
                   const std::string& technique);
    ~EffectMaterial();
    EffectMaterial(const EffectMaterial&) = delete;
    EffectMaterial& operator=(const EffectMaterial&) = delete;

    bool Matches(const NamedFileRecord& record) const;
    void SetAutoParameters(const platform::D3DXMATRIX& world);
    bool BindTextures();
    bool Render(const platform::D3DXMATRIX& world, ResourceHandle effectTexture0,
                ResourceHandle effectTexture1, const MaterialColours& colours, std::int32_t lightMode,
                const std::uint32_t* highlight, EffectDrawCallback callback, void* data);
    // Draws the items in order as Render would, one after the other. With a
    // single pass they share one Begin and pass: each item's own parameters
    // (world, fog, random) are committed before its draw, which spares the
    // state saves, restores and pass set-up between them.
    bool RenderSeries(std::span<const EffectSeriesItem> items, ResourceHandle effectTexture0,
                      ResourceHandle effectTexture1, const MaterialColours& colours, std::int32_t lightMode,
                      const std::uint32_t* highlight, EffectDrawCallback callback);

    bool Valid() const { return valid_; }
    const std::string& Name() const { return name_; }
    const std::string& EffectFile() const { return effectFile_; }
    const std::string& TechniqueName() const { return techniqueName_; }
    const std::array<ResourceHandle, NamedFileRecord::kTextureCount>& Textures() const { return textures_; }
    const MaterialColours& Colours() const { return colours_; }
    // The diffuse material colour; the sky keeps its star colour here.
    void SetDiffuseColour(const platform::D3DXVECTOR4& colour);
    platform::D3DXEffect* Effect() { return effect_.get(); }
    platform::D3DXHANDLE Parameter(std::size_t semantic) const { return parameters_[semantic]; }
    bool Used(std::size_t semantic) const { return used_[semantic]; }
    std::int32_t LoadTextureCount() const { return loadTextureCount_; }
    std::int32_t EnvMapTextureCount() const { return envMapTextureCount_; }
    std::int32_t EffectTextureCount() const { return effectTextureCount_; }
    // A colour parameter (highlight) the scene code may set itself.
    platform::D3DXVECTOR4 colour{1.0f, 1.0f, 1.0f, 1.0f};

private:
    bool ReadSemantics();
    // What Render sets before Begin: textures, colours, fog, tint, light,
    // random and matrices.
    void SetDrawParameters(const platform::D3DXMATRIX& world, ResourceHandle effectTexture0,
                           ResourceHandle effectTexture1, const MaterialColours& colours,
                           std::int32_t lightMode, const std::uint32_t* highlight);
    bool RenderFailed(platform::HRESULT result);
    bool ResolveTextures();
    void SetColourParameters(const MaterialColours& colours);
    void SetVector(std::size_t semantic, const platform::D3DXVECTOR4& value);
    void SetFloat(std::size_t semantic, float value);
    void SetMatrix(std::size_t semantic, const platform::D3DXMATRIX& value);
    void SetMatrices(const platform::D3DXMATRIX& world);
    void SetLight(const platform::D3DXVECTOR4& direction, const platform::D3DXVECTOR4& diffuse,
                  const platform::D3DXVECTOR4& ambient, const platform::D3DXVECTOR4& specular);
    void SetFog(const platform::D3DXMATRIX& world);

    bool valid_ = false;
    std::string name_;
    std::array<ResourceHandle, NamedFileRecord::kTextureCount> textures_{};
    MaterialColours colours_;
    std::string effectFile_;
    std::string techniqueName_;
    std::unique_ptr<platform::D3DXEffect> effect_;
    std::int32_t loadTextureCount_ = 0;
    std::int32_t envMapTextureCount_ = 0;
    std::int32_t effectTextureCount_ = 0;
    std::array<platform::D3DXHANDLE, kSemanticCount> parameters_{};
    std::array<bool, kSemanticCount> used_{};
};

}  // namespace client
