// Drawing the sky around the viewer, once a frame: outer sphere, stars, top
// cap, sun, planet and moon, bottom cap, inner sphere.

#include <cmath>

#include "client/display/DisplaySystem.h"
#include "client/display/EffectMaterial.h"
#include "client/display/EffectMaterialManager.h"
#include "client/scene/AtmosphereManager.h"
#include "client/scene/SkyLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {

using namespace platform;

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// The planet and moon are meshes of the display's library, queued and
// flushed at once so they land between the sky's layers.
class DisplaySkyMeshes final : public SkyMeshes {
public:
    // Holds the display by reference, so the adapter must not outlive it; Render makes one on the
    // stack for each frame.
    explicit DisplaySkyMeshes(DisplaySystem& display) : display_(display) {}
    // The range test comes before IsLoaded, so a negative or too large id counts as an absent mesh
    // and is not passed on to the library. A display with no mesh library has no bodies at all.
    bool IsAvailable(std::int32_t meshId) override {
        MeshLibrary* meshes = display_.Meshes();
        return meshes != nullptr && meshId >= 0 && meshId < MeshLibrary::kMeshIdCount &&
               meshes->IsLoaded(meshId);
    }
    // An absent mesh has radius 0, so it adds nothing to the planet-to-moon distance that
    // DrawBodies sums up.
    float Radius(std::int32_t meshId) override {
        return IsAvailable(meshId) ? display_.Meshes()->GetRadius(meshId) : 0.0f;
    }
    void Draw(std::int32_t meshId, const D3DXVECTOR3& position, const D3DXVECTOR3& axis, float angle,
              float scale) override {
        if (!IsAvailable(meshId)) {
            return;
        }
        if (display_.RenderMesh(meshId, position, axis, angle, scale, 0)) {
            display_.FlushMeshQueue();
        }
    }

private:
    DisplaySystem& display_;
};

D3DXVECTOR3 Unit(const D3DXVECTOR3& v) {
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

}  // namespace

// Steps through MaterialState. NotMade tries the pair of environment materials; if either fails,
// the state becomes FallBack and the second block handles it in the same call. The outcome is
// Ready, with both handles set, or Failed, which Render does not bring here again.
void AtmosphereManager::PrepareSphereMaterials() {
    EffectMaterialManager* materials = TheEffectMaterialManager();
    if (materials == nullptr) {
        materialState_ = MaterialState::Failed;
        return;
    }
    if (materialState_ == MaterialState::NotMade) {
        NamedFileRecord outer;
        outer.name = kOuterMaterial;
        outer.fileName = kOuterEffect;
        if (materials->LoadMaterial(outerMaterial_, outer)) {
            materialState_ = MaterialState::Ready;
            NamedFileRecord inner;
            inner.name = kInnerMaterial;
            inner.fileName = kInnerEffect;
            // The two materials are used as a pair: when the inner one fails, the outer one is
            // given back too, so the spheres do not mix an environment material with the simple
            // one.
            if (!materials->LoadMaterial(innerMaterial_, inner)) {
                innerMaterial_ = ResourceHandle{};
                materialState_ = MaterialState::FallBack;
                // Released before the handle is cleared, since the handle is what names the
                // reference to give back.
                materials->Release(outerMaterial_);
                outerMaterial_ = ResourceHandle{};
            }
        } else {
            outerMaterial_ = ResourceHandle{};
            materialState_ = MaterialState::FallBack;
            core::ClientMessageLog::Log(core::TheLog(), kLogSkyMaterial, 0, "env-mapping material failed");
        }
    }
    if (materialState_ == MaterialState::FallBack) {
        // A failed draw may leave the earlier materials behind.
        for (ResourceHandle* handle : {&outerMaterial_, &innerMaterial_}) {
            // Covers a draw that failed under either kind of material. With the fallback, both
            // handles name the same material but each holds its own reference, so releasing both
            // is balanced.
            if (!handle->IsNone()) {
                materials->Release(*handle);
                *handle = ResourceHandle{};
            }
        }
        NamedFileRecord simple;
        simple.name = kFallbackMaterial;
        simple.fileName = kFallbackEffect;
        if (materials->LoadMaterial(outerMaterial_, simple)) {
            innerMaterial_ = outerMaterial_;
            // Both spheres now share one material. The second reference lets each handle be
            // released on its own.
            materials->AddRef(innerMaterial_);
            materialState_ = MaterialState::Ready;
            core::ClientMessageLog::Log(core::TheLog(), 0, 0, "FYI: Using FALLBACK MATERIAL for spheres");
        } else {
            outerMaterial_ = ResourceHandle{};
            // In this state DrawSphere returns at once, so the spheres are left out while the
            // other sky layers are still drawn.
            materialState_ = MaterialState::Failed;
            core::ClientMessageLog::Log(core::TheLog(), kLogSkyMaterial, 0,
                                        "FYI: Using FALLBACK MATERIAL for spheres");
        }
    }
}

// Draws one sphere if the materials are Ready. A failing Begin or End sets FallBack, and the next
// Render then swaps the materials through PrepareSphereMaterials. If the outer sphere fails, the
// inner one is skipped in the same frame, because it tests the same state.
void AtmosphereManager::DrawSphere(ResourceHandle material,
                                   const std::shared_ptr<Direct3DVertexBuffer9>& buffer,
                                   const std::shared_ptr<Direct3DIndexBuffer9>& indices,
                                   const SkySphere& sphere, const D3DXMATRIX& world) {
    if (materialState_ != MaterialState::Ready || buffer == nullptr || indices == nullptr) {
        return;
    }
    EffectMaterialManager* materials = TheEffectMaterialManager();
    EffectMaterial* effectMaterial = materials != nullptr ? materials->GetMaterial(material) : nullptr;
    D3DXEffect* effect = effectMaterial != nullptr ? effectMaterial->Effect() : nullptr;
    // An unresolved material skips the draw but leaves the state as it is, so no fallback is
    // started from here.
    if (effect == nullptr) {
        return;
    }
    device_->SetFVF(SkyVertex::kFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(SkyVertex));
    device_->SetIndices(indices);
    // Set before Begin: a D3DX effect needs CommitChanges for parameters altered inside an active
    // pass.
    effectMaterial->SetAutoParameters(world);
    std::uint32_t passes = 0;
    if (FAILED(effect->Begin(passes, 0))) {
        core::ClientMessageLog::Log(core::TheLog(), kLogSkyEffect, 0, "failed rendering sphere");
        materialState_ = MaterialState::FallBack;
        return;
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        // Breaks out instead of returning, so the End below still pairs with the Begin that
        // succeeded.
        if (FAILED(effect->BeginPass(pass))) {
            break;
        }
        // Each grid point is shaded once, not once for each cell that shares it.
        device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0,
                                      static_cast<std::uint32_t>(sphere.vertices.size()), 0,
                                      static_cast<std::uint32_t>(sphere.triangles));
        effect->EndPass();
    }
    if (FAILED(effect->End())) {
        core::ClientMessageLog::Log(core::TheLog(), kLogSkyEffect, 0, "failed rendering sphere");
        materialState_ = MaterialState::FallBack;
    }
}

// Same effect sequence as DrawSphere, but a failure is just logged: the stars have no fallback and
// are tried again next frame.
void AtmosphereManager::DrawStars(const D3DXMATRIX& world) {
    EffectMaterialManager* materials = TheEffectMaterialManager();
    EffectMaterial* stars = materials != nullptr ? materials->GetMaterial(starMaterial_) : nullptr;
    D3DXEffect* effect = stars != nullptr ? stars->Effect() : nullptr;
    if (effect == nullptr || !starBuffer_) {
        return;
    }
    device_->SetFVF(StarVertex::kFvf);
    device_->SetStreamSource(0, starBuffer_, 0, sizeof(StarVertex));
    stars->SetAutoParameters(world);
    std::uint32_t passes = 0;
    if (FAILED(effect->Begin(passes, 0))) {
        core::ClientMessageLog::Log(core::TheLog(), kLogSkyEffect, 0, "failed rendering stars");
        return;
    }
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        if (FAILED(effect->BeginPass(pass))) {
            break;
        }
        // A point list uses one vertex for each primitive, so the count is the number of stars and
        // the buffer must hold at least kStarCount vertices.
        device_->DrawPrimitive(D3DPT_POINTLIST, 0, kStarCount);
        effect->EndPass();
    }
    if (FAILED(effect->End())) {
        core::ClientMessageLog::Log(core::TheLog(), kLogSkyEffect, 0, "failed rendering stars");
    }
}

// The world matrix shifts the quad by the viewer's position. Begin, add and flush happen together
// here, so the cap is drawn before the next sky layer.
void AtmosphereManager::DrawCap(DisplaySystem& display, ResourceHandle texture,
                                const std::array<WorldVertex, 4>& quad, const D3DXMATRIX& world) {
    device_->SetTransform(D3DTS_WORLD, world);
    display.BeginWorldTriangles(&capBlock_, texture);
    display.AddWorldQuad(quad[0], quad[1], quad[2], quad[3]);
    display.FlushWorldTriangles();
}

// Draws the sun with a world matrix of its own. It relies on Render having set sunPosition_ from
// the same theta, so that place and rotation agree.
void AtmosphereManager::DrawSun(DisplaySystem& display, float theta, const D3DXMATRIX& world) {
    const std::uint32_t colour = PackClampedColour(current_[kSkySunColour]);
    for (WorldVertex& vertex : sunQuad_) {
        vertex.colour = colour;
    }
    D3DXMATRIX rotation;
    D3DXMATRIX translation;
    // The angle turns the quad's local +x axis to (sin theta, 0, -cos theta), which is the sun's
    // direction reversed, apart from its small y part. At theta 0 the sun lies along +z and that
    // axis points along -z, back to the viewer.
    D3DXMatrixRotationY(&rotation, kTwoPi - theta + kHalfPi);
    D3DXMatrixTranslation(&translation, sunPosition_.x, sunPosition_.y, sunPosition_.z);
    // With row vectors the left matrix acts first: the quad turns about its own origin and is then
    // moved to the sun. The other order would swing it around the world origin.
    device_->SetTransform(D3DTS_WORLD, rotation * translation);
    display.BeginWorldTriangles(&sunBlock_, sunTexture_);
    display.AddWorldQuad(sunQuad_[0], sunQuad_[1], sunQuad_[2], sunQuad_[3]);
    display.FlushWorldTriangles();
    // Puts the viewer's matrix back, so the sun's rotation does not stay on the device for later
    // draws.
    device_->SetTransform(D3DTS_WORLD, world);
}

// Places planet and moon from the elapsed seconds and draws the farther one first. Render calls it
// when the planet is present, so a moon without a planet is not drawn.
void AtmosphereManager::DrawBodies(SkyMeshes& meshes, const D3DXVECTOR3& position) {
    const SkySettings& s = settings_;
    const double seconds = seconds_ ? seconds_() : clock_.Seconds();
    // 0.012 radians a second makes one orbit in about 524 seconds. The remainder by a full turn
    // keeps the angle small for the sine and cosine.
    const float a = std::fmod(static_cast<float>(0.012 * seconds), kTwoPi);
    // Normalising keeps the planet at a constant distance, sphere radius less 60, whatever the
    // angle. At a = 0 the direction is (0, 0, 1), straight below the viewer, since up is -z.
    const D3DXVECTOR3 planetOffset =
        (s.sphereRadius - 60.0f) * Unit(D3DXVECTOR3(0.1f * std::sin(a), -std::sin(a), std::cos(a)));
    const D3DXVECTOR3 planetPosition = position + planetOffset;
    const float spin = std::fmod(static_cast<float>(0.037 * seconds), kTwoPi);
    const D3DXVECTOR3 axis(0.0f, 1.0f, 0.0f);
    auto drawPlanet = [&] {
        meshes.Draw(s.planetMeshId, planetPosition, axis, spin, s.planetScale);
        if (planetAtmospherePresent_) {
            meshes.Draw(s.planetAtmosphereMeshId, planetPosition, axis, spin, s.planetAtmosphereScale);
        }
    };
    if (!moonPresent_) {
        drawPlanet();
        return;
    }
    // Where an atmosphere is shown, its scale replaces the body's own, so the distance is reckoned
    // from the outer shell. The sum below therefore leaves moonOrbitRadius between the two
    // surfaces.
    const float planetSize =
        meshes.Radius(s.planetMeshId) * (planetAtmospherePresent_ ? s.planetAtmosphereScale : s.planetScale);
    const float moonSize =
        meshes.Radius(s.moonMeshId) * (moonAtmospherePresent_ ? s.moonAtmosphereScale : s.moonScale);
    const float distance = planetSize + moonSize + s.moonOrbitRadius;
    // Serves both as orbit angle and as the moon's spin, so the moon turns once on its axis in
    // each orbit, about 79 seconds.
    const float b = std::fmod(static_cast<float>(0.08 * seconds), kTwoPi);
    const D3DXVECTOR3 moonPosition =
        planetPosition + distance * Unit(D3DXVECTOR3(std::sin(b), std::cos(b), 0.1f * std::sin(b)));
    auto drawMoon = [&] {
        meshes.Draw(s.moonMeshId, moonPosition, axis, b, s.moonScale);
        if (moonAtmospherePresent_) {
            meshes.Draw(s.moonAtmosphereMeshId, moonPosition, axis, b, s.moonAtmosphereScale);
        }
    };
    const D3DXVECTOR3 toMoon = moonPosition - position;
    // Squared lengths order the same way as lengths and save the roots. The farther body goes
    // first so that the nearer covers it; at equal distance the moon is drawn last.
    if (D3DXVec3LengthSq(&planetOffset) < D3DXVec3LengthSq(&toMoon)) {
        drawMoon();
        drawPlanet();
    } else {
        drawPlanet();
        drawMoon();
    }
}

// Sets the time and the sun first, because Update passes sunDirection_ on to the effect defaults,
// and then draws the layers from back to front.
bool AtmosphereManager::Render(DisplaySystem& display, float timeOfDay, const D3DXVECTOR3& position) {
    timeOfDay_ = WrapTimeOfDay(timeOfDay);
    const float theta = timeOfDay_ * kTwoPi;
    // Time 0 gives (0, 0, 1), the sun straight below; 0.25 gives about (-1, 0.01, 0), on the
    // horizon; 0.5 gives (0, 0, -1), straight overhead.
    sunDirection_ = Unit(D3DXVECTOR3(-std::sin(theta), 0.01f * std::sin(theta), std::cos(theta)));
    // 40 inside the sphere radius, which is 20 farther out than the planet, so the planet can pass
    // in front of the sun.
    sunPosition_ = position + (settings_.sphereRadius - 40.0f) * sunDirection_;
    // Comes before the device test, so light and fog follow the time of day even when nothing can
    // be drawn.
    Update();
    if (device_ == nullptr) {
        return true;
    }
    DisplaySkyMeshes displayMeshes(display);
    SkyMeshes& meshes = meshes_ != nullptr ? *meshes_ : displayMeshes;
    // Availability is asked once while the flag is up; later frames use the stored answers.
    if (meshCheckPending_) {
        planetPresent_ = meshes.IsAvailable(settings_.planetMeshId);
        planetAtmospherePresent_ = meshes.IsAvailable(settings_.planetAtmosphereMeshId);
        moonPresent_ = meshes.IsAvailable(settings_.moonMeshId);
        moonAtmospherePresent_ = meshes.IsAvailable(settings_.moonAtmosphereMeshId);
        meshCheckPending_ = false;
    }
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, position.x, position.y, position.z);
    // Failed is left out on purpose of this test: retrying would load and log again on every
    // frame.
    if (materialState_ == MaterialState::NotMade || materialState_ == MaterialState::FallBack) {
        PrepareSphereMaterials();
    }
    DrawSphere(outerMaterial_, outerBuffer_, outerIndices_, outer_, world);
    DrawStars(world);
    if (!skyBoxDisabled_ && !topCapTexture_.IsNone()) {
        DrawCap(display, topCapTexture_, topCapQuad_, world);
    }
    device_->SetTransform(D3DTS_WORLD, world);
    DrawSun(display, theta, world);
    if (planetPresent_) {
        DrawBodies(meshes, position);
    }
    if (!skyBoxDisabled_) {
        device_->SetTransform(D3DTS_WORLD, world);
        if (!bottomCapTexture_.IsNone()) {
            display.UpdateViewFrustum();
            display.BeginWorldTriangles(&capBlock_, bottomCapTexture_);
            display.AddWorldQuad(bottomCapQuad_[0], bottomCapQuad_[1], bottomCapQuad_[2], bottomCapQuad_[3]);
            display.FlushWorldTriangles();
        }
        // Puts the display's default states back after the caps, before the inner sphere is drawn.
        if (RenderStateBlock* block = display.DefaultStateBlock()) {
            (void)block->Apply(*device_);
        }
    }
    // Last, so that it lies over the sun, the planet and the moon.
    DrawSphere(innerMaterial_, innerBuffer_, innerIndices_, inner_, world);
    return true;
}

}  // namespace client
