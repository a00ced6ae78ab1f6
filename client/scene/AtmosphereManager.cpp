/*
 * Builds and releases what a sky is drawn from: two spheres, three textured quads for the caps and
 * the sun, a star field and the star material. Create reads the sky definition into settings_
 * first, because the texture names, sphere radius and resolution are taken from there. An
 * unreadable definition or a missing texture does not stop it, but a failed buffer or star
 * material does. ReleaseResources drops the device objects and keeps the file name, which lets
 * Reload build the sky again on another device.
 */
#include "client/scene/AtmosphereManager.h"

#include <cmath>
#include <cstring>
#include <sstream>

#include "client/display/EffectMaterialManager.h"
#include "client/display/TextureManager.h"
#include "client/scene/SkyLogCodes.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"
#include "core/SettingsStore.h"
#include "platform/base/PathResolver.h"
#include "platform/base/RandomGenerator.h"
#include "platform/base/WholeFile.h"

namespace client {

using namespace platform;

namespace {

// Radians in one degree; 90 degrees becomes about 1.5708.
constexpr float kDegrees = 0.017453292f;
// A sky file is a few dozen lines; anything far larger is not one.
constexpr std::size_t kMaxSkyFileBytes = 1u << 20;

WorldVertex QuadVertex(float x, float y, float z, float u, float v) {
    WorldVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    // Opaque white is neutral wherever the texture is modulated by the vertex colour.
    vertex.colour = 0xFFFFFFFFu;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}

// Stores the position and, as a three-part texture coordinate, the same vector over the divisor.
// Latitude 0 and longitude 90 with radius and divisor both 100 give a position near (0, 100, 0)
// and a direction near (0, 1, 0).
SkyVertex SphereVertex(float radius, float divisor, float latitude, float longitude) {
    const float l = latitude * kDegrees;
    const float a = longitude * kDegrees;
    SkyVertex vertex;
    vertex.x = radius * std::cos(l) * std::cos(a);
    vertex.y = radius * std::cos(l) * std::sin(a);
    vertex.z = radius * std::sin(l);
    vertex.u = vertex.x / divisor;
    vertex.v = vertex.y / divisor;
    vertex.w = vertex.z / divisor;
    return vertex;
}

void SetupBlock(RenderStateBlock& block, std::uint32_t destBlend, bool capStage, std::uint32_t mipFilter) {
    block.SetAlphaBlendEnable(1);
    block.SetSrcBlend(D3DBLEND_SRCALPHA);
    block.SetDestBlend(destBlend);
    // Depth testing and depth writing are both off, so the sky leaves nothing in the depth buffer
    // that could hide what is drawn after it.
    block.WriteRenderState(D3DRS_ZENABLE, 0);
    block.SetZWriteEnable(0);
    block.SetLighting(0);
    TextureStageValues& stage = block.Stage(0);
    // The caps' texture coordinates run exactly from 0 to 1. Clamping stops linear filtering from
    // blending the opposite edge of the texture into the border, as wrapping would.
    if (capStage) {
        stage.alphaOp = D3DTOP_MODULATE;
        stage.addressU = D3DTADDRESS_CLAMP;
        stage.addressV = D3DTADDRESS_CLAMP;
    }
    stage.magFilter = D3DTEXF_LINEAR;
    stage.minFilter = D3DTEXF_LINEAR;
    stage.mipFilter = mipFilter;
}

}  // namespace

// Lays out a latitude and longitude grid of shared vertices, then indexes its cells. The
// resolution is the step in degrees, so a smaller value gives a finer sphere. A step of 30 gives 7
// rows of 13 points, 91 vertices.
SkySphere BuildSkySphere(float radius, float directionDivisor, std::uint32_t resolution) {
    SkySphere sphere;
    const std::int32_t d =
        static_cast<std::int32_t>(std::clamp(resolution, kSkyMinResolution, kSkyMaxResolution));
    // The grid the cells' corners lie on. A step that does not divide 180 or
    // 360 stops short of the last row or column, as the cells do.
    const std::int32_t rows = 180 / d + 1;
    // One more column than there are cells, for the closing edge. A step of 50 gives 8 columns,
    // the last at 350 degrees, and 4 rows at -90, -40, 10 and 60.
    const std::int32_t columns = 360 / d + 1;
    const auto points = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    sphere.vertices.reserve(points);
    sphere.latitudes.reserve(points);
    sphere.rings.reserve(points);
    for (std::int32_t row = 0; row < rows; ++row) {
        const std::int32_t l = -90 + row * d;
        sphere.ringLatitudes.push_back(static_cast<float>(l));
        for (std::int32_t column = 0; column < columns; ++column) {
            // Longitude 360 is computed from 360, not shared with 0: every
            // vertex keeps the bits it had when each cell had its own.
            sphere.vertices.push_back(SphereVertex(radius, directionDivisor, static_cast<float>(l),
                                                   static_cast<float>(column * d)));
            sphere.latitudes.push_back(static_cast<float>(l));
            // Eight bits are enough: even a one-degree step ends at row 180.
            sphere.rings.push_back(static_cast<std::uint8_t>(row));
        }
    }
    // Vertices were pushed row by row, so this must match that order. A one-degree step makes 181
    // * 361 = 65341 points, which still fits a 16-bit index.
    const auto at = [columns](std::int32_t row, std::int32_t column) {
        return static_cast<std::uint16_t>(row * columns + column);
    };
    // The cells in their drawing order: a triangle at the pole (up is -z), a
    // quad of two triangles elsewhere.
    for (std::int32_t row = 0; row + 1 < rows; ++row) {
        for (std::int32_t column = 0; column + 1 < columns; ++column) {
            // Row 0 lies wholly on the pole, so a second triangle there would have no area. For a
            // step of 30 the total is 12 triangles in this row and 5 * 12 * 2 in the others, 132
            // together.
            if (row == 0) {
                sphere.indices.insert(sphere.indices.end(),
                                      {at(row, column), at(row + 1, column), at(row + 1, column + 1)});
                sphere.triangles += 1;
            } else {
                sphere.indices.insert(sphere.indices.end(),
                                      {at(row, column), at(row + 1, column + 1), at(row, column + 1),
                                       at(row, column), at(row + 1, column), at(row + 1, column + 1)});
                sphere.triangles += 2;
            }
        }
    }
    return sphere;
}

AtmosphereManager::AtmosphereManager(std::string baseFolder) : baseFolder_(std::move(baseFolder)) {
    SetupBlock(capBlock_, D3DBLEND_INVSRCALPHA, true, D3DTEXF_POINT);
    SetupBlock(sunBlock_, D3DBLEND_ONE, false, D3DTEXF_POINT);
    // Starts each current colour from the first entry of its table, so FogColourAt has a value to
    // return before a sky file is loaded.
    for (std::size_t t = 0; t < kSkyTableCount; ++t) {
        current_[t] = settings_.tables[t][0];
    }
    clock_.Start();
}

AtmosphereManager::~AtmosphereManager() {
    Release();
}

// Puts the cap textures, sizes and distances back to their starting values before reading, so
// those of a previous sky do not carry over. The result is true only when the file was read and
// parsed without errors.
bool AtmosphereManager::DSCreate(std::string_view fileName) {
    settings_.topCapTexture.clear();
    settings_.bottomCapTexture.clear();
    topCapSize_ = 85.0f;
    bottomCapSize_ = 85.0f;
    topCapDistance_ = 60.0f;
    bottomCapDistance_ = 60.0f;
    sunSize_ = 80.0f;
    const core::SettingsStore* store = core::TheSettings();
    // Without a settings store the sky box stays enabled.
    skyBoxDisabled_ = store != nullptr && store->ReadLong(core::setting::kDisableSkyBox, 0, 1, 0) == 1;

    const std::string name(fileName);
    std::string text;
    const platform::ReadFileResult read =
        platform::ReadWholeFile(PathResolver::Resolve(name, baseFolder_), kMaxSkyFileBytes, text);
    if (read.status == platform::ReadFileStatus::TooLarge) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyFile, 0, "%s is too large", name.c_str());
    }
    if (!read.ok()) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyFile, 0, "%s not found", name.c_str());
    }
    return ReadSkyDefinition(text, name, settings_).errors == 0;
}

void AtmosphereManager::LoadTexture(const std::string& name, ResourceHandle& handle, const char* tag) {
    // Clears the handle without releasing it, so whatever it held has to be released beforehand,
    // as Reload does. An empty name simply leaves it empty, while a failed load is logged and not
    // reported to the caller.
    handle = ResourceHandle{};
    if (name.empty()) {
        return;
    }
    TextureManager* textures = TheTextureManager();
    if (textures == nullptr || !textures->LoadTexture(handle, name.c_str(), true, false, true, 0, 0)) {
        handle = ResourceHandle{};
        core::ClientMessageLog::Log(core::TheLog(), kLogSkyTexture, 0, "%s [%s] not found", tag,
                                    name.c_str());
    }
}

// Sizes are half-widths: 85 makes a cap 170 across. Up is -z, so the top cap sits at minus its
// distance and the bottom cap at plus, with their corners listed in opposite y order. Runs after
// DSCreate, which sets the cap and sun sizes.
void AtmosphereManager::BuildQuads() {
    const float b = bottomCapSize_;
    const float db = bottomCapDistance_;
    bottomCapQuad_ = {QuadVertex(-b, b, db, 0, 0), QuadVertex(b, b, db, 1, 0), QuadVertex(b, -b, db, 1, 1),
                      QuadVertex(-b, -b, db, 0, 1)};
    const float t = topCapSize_;
    const float dt = topCapDistance_;
    topCapQuad_ = {QuadVertex(-t, -t, -dt, 0, 0), QuadVertex(t, -t, -dt, 1, 0), QuadVertex(t, t, -dt, 1, 1),
                   QuadVertex(-t, t, -dt, 0, 1)};
    // The sun quad stands in the plane x = 0, centred on the origin, so its place in the sky has
    // to come from a transform.
    const float s = sunSize_;
    sunQuad_ = {QuadVertex(0, -s, -s, 0, 0), QuadVertex(0, s, -s, 1, 0), QuadVertex(0, s, s, 1, 1),
                QuadVertex(0, -s, s, 0, 1)};
}

bool AtmosphereManager::CreateSphere(SkySphere& sphere, std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                                     std::shared_ptr<Direct3DIndexBuffer9>& indices, float radius,
                                     const char* which) {
    // The divisor is the outer radius for both spheres. The inner one, built at 0.8 of that
    // radius, therefore gets direction vectors 0.8 long, not unit ones.
    sphere = BuildSkySphere(radius, settings_.sphereRadius, settings_.sphereResolution);
    // A sphere is drawn with both buffers or not at all.
    const auto fail = [&](const char* step, const char* kind) {
        // Drops both, so a vertex buffer already filled goes too when the index buffer fails.
        buffer.reset();
        indices.reset();
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyBuffer, 0,
                                           "could not %s %s sphere %s buffer", step, which, kind);
    };
    const auto bytes = static_cast<std::uint32_t>(sphere.vertices.size() * sizeof(SkyVertex));
    if (FAILED(device_->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, SkyVertex::kFvf, D3DPOOL_SYSTEMMEM,
                                           buffer)) ||
        !buffer) {
        return fail("create", "vertex");
    }
    void* data = nullptr;
    // Offset and size of zero lock the whole buffer.
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return fail("lock", "vertex");
    }
    std::memcpy(data, sphere.vertices.data(), bytes);
    buffer->Unlock();

    const auto indexBytes = static_cast<std::uint32_t>(sphere.indices.size() * sizeof(std::uint16_t));
    if (FAILED(device_->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM,
                                          indices)) ||
        !indices) {
        return fail("create", "index");
    }
    // Cleared so that the null check below tests this lock and not the pointer left from the
    // vertex buffer.
    data = nullptr;
    if (FAILED(indices->Lock(0, 0, &data, 0)) || data == nullptr) {
        return fail("lock", "index");
    }
    std::memcpy(data, sphere.indices.data(), indexBytes);
    indices->Unlock();
    return true;
}

// Scatters the stars over a sphere by two random angles and writes them straight into the locked
// buffer. A failed creation or lock leaves no star buffer behind.
bool AtmosphereManager::CreateStars() {
    constexpr std::uint32_t kBytes = kStarCount * sizeof(StarVertex);
    if (FAILED(device_->CreateVertexBuffer(kBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_POINTS, StarVertex::kFvf,
                                           D3DPOOL_MANAGED, starBuffer_)) ||
        !starBuffer_) {
        starBuffer_.reset();
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyBuffer, 0, "bad vertex buffer: stars");
    }
    void* data = nullptr;
    if (FAILED(starBuffer_->Lock(0, 0, &data, 0)) || data == nullptr) {
        starBuffer_.reset();
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyBuffer, 0, "bad vertex buffer lock: stars");
    }
    auto* stars = static_cast<StarVertex*>(data);
    // Keeps the stars 10 units inside the outer sphere; a radius of 100 puts them at 90.
    const float r = settings_.sphereRadius - 10.0f;
    for (std::int32_t i = 0; i < kStarCount; ++i) {
        const float a = static_cast<float>(Rand()) * 0.00019165625f;
        // The factor is half the one above: a goes round the z axis, while b is measured from the
        // axis and needs only half the span. The order of the two draws decides which angle each
        // random number feeds.
        const float b = static_cast<float>(Rand()) * 0.000095828125f;
        stars[i].x = r * std::sin(b) * std::cos(a);
        stars[i].y = r * std::sin(b) * std::sin(a);
        stars[i].z = r * std::cos(b);
        stars[i].colour = 0xFFFFFFFFu;
    }
    starBuffer_->Unlock();
    // Records the colour just written to the vertices, so the two have to change together.
    starColour_ = 0xFFFFFFFFu;
    return true;
}

bool AtmosphereManager::Create(std::string_view fileName, Direct3DDevice9& device) {
    // On Reload the view points into fileName_ itself. Building a separate string first finishes
    // the copy before the old characters are replaced.
    fileName_ = std::string(fileName);
    device_ = &device;
    D3DCAPS9 caps;
    // Linear filtering between mip levels is used only when the device reports it; a failed
    // capability query falls back to point.
    const std::uint32_t mip =
        SUCCEEDED(device.GetDeviceCaps(caps)) && (caps.TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) != 0
            ? D3DTEXF_LINEAR
            : D3DTEXF_POINT;
    capBlock_.Stage(0).mipFilter = mip;
    sunBlock_.Stage(0).mipFilter = mip;
    (void)DSCreate(fileName_);
    meshCheckPending_ = true;

    LoadTexture(settings_.bottomCapTexture, bottomCapTexture_, "<core>");
    LoadTexture(settings_.topCapTexture, topCapTexture_, "<sky>");
    LoadTexture(settings_.sunTexture, sunTexture_, "<sun>");
    BuildQuads();

    // Stops at the first failure. Parts built before it stay in place until ReleaseResources runs.
    if (!CreateSphere(outer_, outerBuffer_, outerIndices_, settings_.sphereRadius, "outer") ||
        !CreateSphere(inner_, innerBuffer_, innerIndices_, 0.8f * settings_.sphereRadius, "inner") ||
        !CreateStars()) {
        return false;
    }
    NamedFileRecord stars;
    stars.name = kStarMaterial;
    stars.fileName = kStarEffect;
    MaterialColours colours = DefaultMaterialColours();
    colours.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    colours.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    stars.colours = colours;
    EffectMaterialManager* materials = TheEffectMaterialManager();
    // A missing manager counts as a failed load, and the handle is left empty either way so that
    // release skips it.
    if (materials == nullptr || !materials->LoadMaterial(starMaterial_, stars)) {
        starMaterial_ = ResourceHandle{};
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyMaterial, 0, "stars bad @ Mat-Load");
    }
    return true;
}

void AtmosphereManager::ReleaseResources() {
    if (EffectMaterialManager* materials = TheEffectMaterialManager()) {
        for (ResourceHandle* handle : {&outerMaterial_, &innerMaterial_, &starMaterial_}) {
            if (!handle->IsNone()) {
                materials->Release(*handle);
            }
        }
    }
    // Cleared even when there is no manager to release through, so a second call finds nothing
    // left to release.
    outerMaterial_ = innerMaterial_ = starMaterial_ = ResourceHandle{};
    // Create does not load the outer and inner materials, so this state has to say that they must
    // be made anew.
    materialState_ = MaterialState::NotMade;
    if (TextureManager* textures = TheTextureManager()) {
        for (ResourceHandle* handle : {&bottomCapTexture_, &topCapTexture_, &sunTexture_}) {
            textures->ReleaseIfLoaded(*handle);
        }
    }
    bottomCapTexture_ = topCapTexture_ = sunTexture_ = ResourceHandle{};
    outerBuffer_.reset();
    innerBuffer_.reset();
    outerIndices_.reset();
    innerIndices_.reset();
    starBuffer_.reset();
    starColour_.reset();
    outer_ = SkySphere{};
    inner_ = SkySphere{};
    device_ = nullptr;
}

void AtmosphereManager::Release() {
    ReleaseResources();
}

// Releases first because Create overwrites the handles and buffers. The file is read again, so
// edits to it take effect.
bool AtmosphereManager::Reload(Direct3DDevice9& device) {
    ReleaseResources();
    return Create(fileName_, device);
}

// Maps a time onto the range from 0 up to but not including 1: 1.25 gives 0.25, and -0.25 gives
// 0.75 because floor rounds down to -1. NaN and infinities become 0.
float AtmosphereManager::WrapTimeOfDay(float timeOfDay) {
    if (!std::isfinite(timeOfDay)) {
        return 0.0f;
    }
    float wrapped = timeOfDay - std::floor(timeOfDay);
    // A value just below a whole number can round up to 1.
    return wrapped >= 1.0f ? 0.0f : wrapped;
}

// The direction is ignored; the fog takes the current horizon colour whichever way one looks.
D3DXVECTOR4 AtmosphereManager::FogColourAt(const D3DXVECTOR3&) const {
    return current_[kSkyHorizon];
}

}  // namespace client
