/*
 * Plays the start-up pictures on one quad in front of the camera, then asks the session for
 * kStateLogon. Enter chooses the first phase and builds the quad and its render states. Tick then
 * loads a picture in phases 0 and 2 and shows it in phases 1 and 3, with the stopwatch setting the
 * fade. Input ends a picture early by stopping that stopwatch, which Tick reads as time up. Leave
 * gives back the textures.
 */
#include <array>
#include <fstream>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/TextureManager.h"
#include "client/display/Vertices.h"
#include "client/shell/FrontEnd.h"
#include "client/shell/FrontEndStates.h"
#include "client/shell/GameSession.h"
#include "client/shell/SessionStates.h"
#include "client/ui/UiTexts.h"
#include "client/windows/frontend/TitleWindow.h"
#include "core/ClientConfig.h"
#include "core/Stopwatch.h"
#include "core/TextEdit.h"
#include "platform/base/PathResolver.h"

namespace client {

namespace frontend {

// Ramps up during the first second, holds full until 4 and ramps down to 5. At t = 0.5 the result
// is 127, at 4.25 it is 191. At 5.2 the ramp gives -0.2, which the clamp turns into 0 before the
// unsigned cast.
std::uint32_t LogoGrey(double t) {
    double c = t < 1.0 ? t : (t > 4.0 ? 1.0 - (t - 4.0) : 1.0);
    c = c < 0.0 ? 0.0 : (c > 1.0 ? 1.0 : c);
    return static_cast<std::uint32_t>(c * 255.0);
}

}  // namespace frontend

namespace {

constexpr const char* kLogoFiles[] = {
    "Assets\\Textures\\Logos\\Publisher startup logo.png",
    "Assets\\Textures\\Logos\\Kesk startup logo.png",
};
constexpr double kLogoSeconds = 5.0;
constexpr double kClickAfter = 0.5;

// Tests only that the file opens; nothing is read or decoded. Without a front end the path
// resolves against an empty base.
bool Readable(GameSession& session, const char* path) {
    const FrontEnd* front = frontend::Front(session);
    const std::string base = front != nullptr ? front->Settings().workingFolder : std::string();
    std::ifstream in(platform::PathResolver::Resolve(path, base), std::ios::binary);
    return in.good();
}

// State 6: the two start-up logos, each faded in and out over five seconds,
// behind a notice when the asset configuration had failures.
class LogosState final : public SessionState {
public:
    LogosState() : SessionState("logos") {}

    bool Enter(GameSession& session) override {
        const core::ClientConfig* config = core::TheClientConfig();
        const bool inhibit = config != nullptr && config->GetBool(core::ClientConfig::kInhibitPublisherLogo);
        // Phase 2 skips the first logo. The file is not probed when the setting already inhibits
        // it.
        phase_ = inhibit || !Readable(session, kLogoFiles[0]) ? 2 : 0;
        // Without the second logo the state moves on at once, even if the first one is readable.
        leaving_ = !Readable(session, kLogoFiles[1]);
        if (leaving_) {
            session.RequestState(kStateLogon);
        }
        DisplaySystem* display = TheDisplay();
        if (display != nullptr) {
            // The camera sits at the origin looking along +y, so the quad at y = 65 lies straight
            // ahead, centred and 40 units on a side.
            display->SetCameraPosition({0.0f, 0.0f, 0.0f});
            display->FaceCameraTowards({0.0f, 1.0f, 0.0f}, false);
        }
        logos_ = {kNoResource, kNoResource};
        drawn_ = kNoResource;
        quad_ = {WorldVertex{-20.0f, 65.0f, -20.0f, 0xFFFFFFFFu, 0.0f, 0.0f},
                 WorldVertex{20.0f, 65.0f, -20.0f, 0xFFFFFFFFu, 1.0f, 0.0f},
                 WorldVertex{20.0f, 65.0f, 20.0f, 0xFFFFFFFFu, 1.0f, 1.0f},
                 WorldVertex{-20.0f, 65.0f, 20.0f, 0xFFFFFFFFu, 0.0f, 1.0f}};
        block_ = std::make_unique<RenderStateBlock>();
        block_->SetAlphaBlendEnable(1);
        block_->SetSrcBlend(platform::D3DBLEND_SRCALPHA);
        block_->SetDestBlend(platform::D3DBLEND_INVSRCALPHA);
        // With depth testing and writing off, the quad neither depends on the depth buffer nor
        // changes it.
        block_->WriteRenderState(platform::D3DRS_ZENABLE, 0);
        block_->SetZWriteEnable(0);
        block_->SetLighting(0);
        block_->Stage(0).magFilter = platform::D3DTEXF_LINEAR;
        block_->Stage(0).minFilter = platform::D3DTEXF_LINEAR;
        // Our GL backend always filters between mip levels.
        block_->Stage(0).mipFilter = platform::D3DTEXF_LINEAR;

        noticeShowing_ = false;
        TitleWindow* title = frontend::Title(session);
        const FrontEnd* front = frontend::Front(session);
        const std::int32_t failures = front != nullptr ? front->AssetFailureCount() : 0;
        // The notice needs the title window; without one the logos start straight away.
        if (failures != 0 && title != nullptr) {
            title->ShowStage(UiText(65), UiText(5), 'c');
            title->SetIndicator(TitleWindow::Indicator::Failed);
            title->SetLine(0, frontend::StarText(73, failures), frontend::kStatusColour);
            title->SetLine(1, UiText(74), frontend::kStatusColour);
            noticeShowing_ = true;
        }
        return true;
    }

    bool Tick(GameSession& session) override {
        // The stopwatch starts only after the notice is dismissed, so reading it takes no time
        // from the first logo.
        if (noticeShowing_) {
            TitleWindow* title = frontend::Title(session);
            if (title == nullptr || !title->TakeActionPressed()) {
                return true;
            }
            title->SetShown(false);
            noticeShowing_ = false;
        }
        if (leaving_) {
            // No logo follows: its quad would start fully transparent, so nothing is drawn.
            return true;
        }
        // Adding 1 makes the phase odd, so each logo is loaded once, and the same Tick goes on to
        // draw it.
        if (phase_ == 0 || phase_ == 2) {
            const std::size_t which = phase_ == 0 ? 0 : 1;
            if (TextureManager* textures = TheTextureManager()) {
                if (!textures->LoadTexture(logos_[which], kLogoFiles[which], true, false, false, 1, 0)) {
                    // A failed load leaves no handle for Leave to release; the phase still runs
                    // its time.
                    logos_[which] = kNoResource;
                }
            }
            drawn_ = logos_[which];
            phase_ += 1;
            // Restarted after the load, so a slow load does not eat into the fade.
            stopwatch_.Restart();
        }
        const double t = stopwatch_.Seconds();
        const std::uint32_t grey = frontend::LogoGrey(t);
        lastGrey_ = grey;
        for (WorldVertex& vertex : quad_) {
            // Copies the grey into all four bytes, so alpha fades with the colour: 127 (0x7F)
            // becomes 0x7F7F7F7F. A grey of at most 255 cannot carry into the next byte.
            vertex.colour = grey * 0x01010101u;
        }
        if (DisplaySystem* display = TheDisplay()) {
            display->BeginWorldTriangles(block_.get(), drawn_);
            display->AddWorldQuad(quad_[0], quad_[1], quad_[2], quad_[3]);
            display->FlushWorldTriangles();
        }
        // Reached by time or by a click. Phase 1 goes to 2 and the next Tick loads the second
        // logo; phase 3 is the last.
        if (t > kLogoSeconds || !stopwatch_.IsRunning()) {
            if (phase_ == 3) {
                session.RequestState(kStateLogon);
            } else {
                phase_ = 2;
            }
        }
        return true;
    }

    bool Leave(GameSession&) override {
        if (TextureManager* textures = TheTextureManager()) {
            for (const ResourceHandle logo : logos_) {
                textures->ReleaseIfLoaded(logo);
            }
        }
        // Cleared so that a handle already given back is not released again.
        logos_ = {kNoResource, kNoResource};
        block_.reset();
        return true;
    }

    bool Input(GameSession&, std::int32_t button) override {
        // A click counts only after half a second of the current logo. The second logo restarts
        // the stopwatch, so one quick double click cannot skip both.
        if (button == 0 && !noticeShowing_ && stopwatch_.IsRunning() && stopwatch_.Seconds() > kClickAfter) {
            stopwatch_.Stop();
        }
        return true;
    }

    std::int32_t Phase() const { return phase_; }
    std::uint32_t LastGrey() const { return lastGrey_; }

private:
    std::int32_t phase_ = 0;
    bool noticeShowing_ = false;
    bool leaving_ = false;
    std::array<ResourceHandle, 2> logos_{kNoResource, kNoResource};
    // Copy of the current entry in logos_; Leave releases through logos_, not through this.
    ResourceHandle drawn_ = kNoResource;
    std::array<WorldVertex, 4> quad_{};
    std::unique_ptr<RenderStateBlock> block_;
    core::Stopwatch stopwatch_;
    std::uint32_t lastGrey_ = 0;
};

}  // namespace

std::unique_ptr<SessionState> MakeLogosState() {
    return std::make_unique<LogosState>();
}

}  // namespace client
