/*
 * Draws one alpha-blended textured square at a world position. The constructor loads the texture
 * and builds the render states once. Draw then reuses them, rebuilding the four vertices only for
 * a new size and moving the square by the world matrix alone. failed_ gates drawing: it is cleared
 * at the end of a complete construction and set again by Destroy.
 */
#include "client/world/EmpireCompass.h"

#include "client/display/DisplaySystem.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/TextureManager.h"
#include "client/world/WorldLogCodes.h"
#include "core/ClientMessageLog.h"
#include "platform/gfx/Math.h"

namespace client {
using namespace platform;

EmpireCompass::EmpireCompass(DisplaySystem* display) : display_(display) {
    TextureManager* textures = TheTextureManager();
    if (display_ == nullptr || textures == nullptr) {
        return;
    }
    if (!textures->LoadTexture(texture_, kTexturePath, true, false, false, TextureManager::kTypeTexture, 1)) {
        core::ClientMessageLog::Log(core::TheLog(), kLogViewCompassTexture, 0, "compass texture failed");
        return;
    }
    // halfSize_ starts at -1, so this first call differs from it and builds the vertices.
    SetSize(kStartHalfSize);
    stateBlock_ = std::make_unique<RenderStateBlock>();
    stateBlock_->SetAlphaBlendEnable(1);
    stateBlock_->SetSrcBlend(D3DBLEND_SRCALPHA);
    stateBlock_->SetDestBlend(D3DBLEND_INVSRCALPHA);
    // With depth testing and writing off, the square covers what is already drawn at its place and
    // leaves no depth to hide later drawing.
    stateBlock_->WriteRenderState(D3DRS_ZENABLE, 0);
    stateBlock_->SetZWriteEnable(0);
    stateBlock_->SetLighting(0);
    TextureStageValues& stage = stateBlock_->Stage(0);
    stage.magFilter = D3DTEXF_LINEAR;
    stage.minFilter = D3DTEXF_LINEAR;
    stage.mipFilter = (display_->Caps().TextureFilterCaps & D3DPTFILTERCAPS_MIPFLINEAR) != 0 ? D3DTEXF_LINEAR
                                                                                             : D3DTEXF_POINT;
    failed_ = false;
}

EmpireCompass::~EmpireCompass() {
    Destroy();
}

// The square is centred on its own origin: s = 60 puts corners at -60 and 60, 120 units a side.
void EmpireCompass::SetSize(float s) {
    if (s == halfSize_) {
        return;
    }
    const float corners[4][4] = {
        {-s, s, 0.0f, 0.0f}, {s, s, 1.0f, 0.0f}, {s, -s, 1.0f, 1.0f}, {-s, -s, 0.0f, 1.0f}};
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        vertices_[i].x = corners[i][0];
        vertices_[i].y = corners[i][1];
        vertices_[i].z = 0.0f;
        vertices_[i].colour = 0xffffffffu;
        vertices_[i].u = corners[i][2];
        vertices_[i].v = corners[i][3];
    }
    halfSize_ = s;
    ++builds_;
}

void EmpireCompass::Draw(const Vector3& position, float halfSize) {
    if (failed_ || display_ == nullptr) {
        return;
    }
    SetSize(halfSize);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, position.x, position.y, position.z);
    display_->SetWorldTransform(world);
    display_->BeginWorldTriangles(stateBlock_.get(), texture_);
    display_->AddWorldQuad(vertices_[0], vertices_[1], vertices_[2], vertices_[3]);
    // The flush comes before the world matrix returns to identity, or the quad could go out at the
    // world origin.
    display_->FlushWorldTriangles();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    display_->SetWorldTransform(identity);
}

void EmpireCompass::Destroy() {
    stateBlock_.reset();
    if (!texture_.IsNone()) {
        if (TextureManager* textures = TheTextureManager()) {
            textures->ReleaseIfLoaded(texture_);
        }
        // Clearing the handle lets Destroy run again from the destructor without a second release.
        texture_ = kNoResource;
    }
    failed_ = true;
}

}  // namespace client
