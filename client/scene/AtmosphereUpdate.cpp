// The sky's colours over the time of day and the light and fog it hands to
// every effect.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "client/display/EffectMaterial.h"
#include "client/display/EffectMaterialManager.h"
#include "client/scene/AtmosphereManager.h"
#include "client/scene/SkyLogCodes.h"
#include "core/ClientMessageLog.h"

namespace client {

using namespace platform;

namespace {

// Blends all four components; f = 0 gives a and f = 1 gives b. f is not clamped here, so callers
// keep it within 0 to 1.
D3DXVECTOR4 Lerp(const D3DXVECTOR4& a, const D3DXVECTOR4& b, float f) {
    return D3DXVECTOR4(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z),
                       a.w + f * (b.w - a.w));
}

// A sphere colour: red, green and blue clamped and rounded; the alpha byte
// repeats the blue byte, which the sphere effects read as their opacity.
std::uint32_t PackSphereColour(const D3DXVECTOR4& colour) {
    // Alpha goes in as 0 so that the top byte is clear for the OR below: a blue byte of 0x80
    // becomes an alpha of 0x80.
    const std::uint32_t packed = PackClampedColour(D3DXVECTOR4(colour.x, colour.y, colour.z, 0.0f));
    return packed | (packed & 0xFFu) << 24;
}

}  // namespace

// Within horizonExtents degrees of the horizon the colour is constant; beyond that it blends
// towards the above or below colour, reaching it at 90 degrees. With an extent of 10, elevation 50
// gives (50 - 10) / 80 = 0.5, an even mix.
D3DXVECTOR4 AtmosphereManager::SkyColourAt(float elevation) const {
    const float h = static_cast<float>(settings_.horizonExtents);
    const D3DXVECTOR4& horizon = current_[kSkyHorizon];
    if (elevation < -h) {
        const float s = std::min((-elevation - h) / (90.0f - h), 1.0f);
        return Lerp(horizon, current_[kSkyBelow], s);
    }
    if (elevation > h) {
        const float s = std::min((elevation - h) / (90.0f - h), 1.0f);
        return Lerp(horizon, current_[kSkyAbove], s);
    }
    return horizon;
}

bool AtmosphereManager::UpdateTimeOfDay() {
    const float t = WrapTimeOfDay(timeOfDay_);
    // Key points lie an eighth of a day apart, and the last blends back into the first. For t =
    // 0.9, t * 8 = 7.2 picks key 7 and key 0 follows, with f = (0.9 - 0.875) / 0.125 = 0.2.
    const auto from = std::min<std::size_t>(static_cast<std::size_t>(t * 8.0f), kSkyKeyPoints - 1);
    const std::size_t to = (from + 1) % kSkyKeyPoints;
    const float f = (t - static_cast<float>(from) / 8.0f) / 0.125f;
    for (std::size_t table = 0; table < kSkyTableCount; ++table) {
        current_[table] = Lerp(settings_.tables[table][from], settings_.tables[table][to], f);
    }
    fogDensity_ =
        settings_.fogDensities[from] + f * (settings_.fogDensities[to] - settings_.fogDensities[from]);

    if (EffectDefaults* defaults = TheEffectDefaults()) {
        // sunDirection_ points from the viewer to the sun, while the light travels the other way,
        // hence the signs. Render must have set it for this frame beforehand.
        defaults->lightDirection = D3DXVECTOR4(-sunDirection_.x, -sunDirection_.y, -sunDirection_.z, 1.0f);
        defaults->lightDiffuse = current_[kSkySunDiffuse];
        defaults->lightSpecular = current_[kSkySunDirect];
        defaults->lightAmbient = current_[kSkyAmbientLight];
        defaults->fromMidnight = 1.0f - t;
        defaults->fogDensity = fogDensity_;
    }
    EffectMaterialManager* materials = TheEffectMaterialManager();
    EffectMaterial* stars = materials != nullptr ? materials->GetMaterial(starMaterial_) : nullptr;
    // A missing star material does not count as failure here: light and fog have already been
    // handed over.
    if (stars == nullptr) {
        core::ClientMessageLog::Log(core::TheLog(), kLogSkyMaterial, 0, "unable to resolve star material");
        return true;
    }
    // Update reads this colour back from the material when it fills the star buffer.
    stars->SetDiffuseColour(current_[kSkyStarColour]);
    return true;
}

// Works out one colour for each ring, compares them with those last written, and rewrites the
// whole buffer if any differs.
void AtmosphereManager::RecolourSphere(SkySphere& sphere, Direct3DVertexBuffer9* buffer) {
    if (buffer == nullptr || sphere.vertices.empty()) {
        return;
    }
    // The time of day moves slowly: most frames change no colour byte and
    // send nothing.
    const std::size_t ringCount = std::min(sphere.ringLatitudes.size(), kSkyMaxRings);
    std::array<std::uint32_t, kSkyMaxRings> colours{};
    for (std::size_t r = 0; r < ringCount; ++r) {
        // Latitude runs against elevation because up is -z: the ring at latitude 30 takes the
        // colour at elevation -30.
        colours[r] = PackSphereColour(SkyColourAt(-sphere.ringLatitudes[r]));
    }
    // Before the first write ringColours is empty, so the sizes differ and the buffer is filled.
    if (sphere.ringColours.size() == ringCount &&
        std::equal(sphere.ringColours.begin(), sphere.ringColours.end(), colours.begin())) {
        return;
    }
    for (std::size_t i = 0; i < sphere.vertices.size(); ++i) {
        sphere.vertices[i].colour = colours[sphere.rings[i]];
    }
    void* data = nullptr;
    // On failure ringColours keeps its old content, so the next call sees the difference again and
    // retries.
    if (FAILED(buffer->Lock(0, 0, &data, 0)) || data == nullptr) {
        return;
    }
    std::memcpy(data, sphere.vertices.data(), sphere.vertices.size() * sizeof(SkyVertex));
    buffer->Unlock();
    // Recorded after the copy, so it describes what the buffer really holds.
    sphere.ringColours.assign(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(ringCount));
}

// Light and fog are updated first, so they are current even when this returns false for want of a
// sphere buffer.
bool AtmosphereManager::Update() {
    UpdateTimeOfDay();
    if (!outerBuffer_) {
        return false;
    }
    RecolourSphere(outer_, outerBuffer_.get());
    RecolourSphere(inner_, innerBuffer_.get());
    EffectMaterialManager* materials = TheEffectMaterialManager();
    EffectMaterial* stars = materials != nullptr ? materials->GetMaterial(starMaterial_) : nullptr;
    if (stars == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyMaterial, 0,
                                           "unable to resolve star material");
    }
    const D3DCOLORVALUE& diffuse = stars->Colours().Diffuse;
    const std::uint32_t colour = PackClampedColour(D3DXVECTOR4(diffuse.r, diffuse.g, diffuse.b, diffuse.a));
    // An empty starColour_ equals no colour, so the first call writes the buffer.
    if (starBuffer_ && starColour_ == colour) {
        return true;
    }
    void* data = nullptr;
    if (!starBuffer_ || FAILED(starBuffer_->Lock(0, 0, &data, 0)) || data == nullptr) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogSkyBuffer, 0, "bad vertex buffer: stars");
    }
    auto* vertices = static_cast<StarVertex*>(data);
    for (std::int32_t i = 0; i < kStarCount; ++i) {
        // Just the colour is written; the positions already in the buffer stay as they are.
        vertices[i].colour = colour;
    }
    starBuffer_->Unlock();
    starColour_ = colour;
    return true;
}

}  // namespace client
