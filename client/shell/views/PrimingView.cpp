/*
 * Fills the screen with a picture until the world has loaded, then asks for the player choice.
 * LoadPicture has to run before anything shows. Reset only forgets the handle, so ReleasePicture
 * must come first if the texture is to be given back.
 */
#include "client/shell/views/PrimingView.h"

#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "client/ingame/ScreenSize.h"
#include "client/shell/views/SessionViews.h"

namespace client {
namespace {

constexpr SessionView::Traits kTraits{.type = kViewPriming};
constexpr const char* kPrimingPicture = "assets\\brackenfell\\ClientBaseUITextures\\t_priming.jpg";
// The player choice is asked for without a value.
constexpr std::int32_t kNoChoice = -1;

}  // namespace

PrimingView::PrimingView(SessionViews& views) : SessionView(views, kTraits) {}

void PrimingView::Tick(const ViewTick& tick) {
    if (QuadBlitter* blitter = TheQuadBlitter(); blitter != nullptr && !picture_.IsNone()) {
        const ScreenSize screen = CurrentScreen();
        // The far corner is the last pixel, not the size: a 1920 by 1080 screen gives 1919 and
        // 1079.
        blitter->Blit(0, 0, screen.width - 1, screen.height - 1, 0xFFFFFFFFu, picture_, 0, 0, false, true);
        blitter->Flush();
    }
    if (tick.worldLoaded) {
        // This runs on each tick after loading, but RequestViewChange refuses while a change is
        // pending, so a request already under way is not repeated.
        Views().RequestViewChange(kViewPlayerChoice, kNoChoice);
    }
}

void PrimingView::Reset() {
    picture_ = kNoResource;
}

void PrimingView::LoadPicture() {
    TextureManager* textures = TheTextureManager();
    if (textures == nullptr || !textures->LoadTexture(picture_, kPrimingPicture, true, true, true,
                                                      TextureManager::kTypeTexture, 0)) {
        picture_ = kNoResource;
    }
}

void PrimingView::ReleasePicture() {
    if (TextureManager* textures = TheTextureManager()) {
        textures->ReleaseIfLoaded(picture_);
    }
}

std::unique_ptr<SessionView> MakePrimingView(SessionViews& views) {
    return std::make_unique<PrimingView>(views);
}

}  // namespace client
