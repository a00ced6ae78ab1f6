/*
 * Runs the life of a frame and of the device behind it. Tick advances the counters, camera and
 * zoom; BeginScene brings back a lost device and opens the scene; EndScene empties the queues in a
 * fixed order and presents. A loss seen there clears deviceReady_, which the next BeginScene acts
 * on. ReleaseDeviceResources and RecreateAfterReset form a pair that must enclose every
 * ResetDevice, and inScene_ decides through NotReady whether drawing calls are accepted. The
 * cursor is either the device's own or a quad drawn at the end of the frame.
 */
#include <cmath>
#include <string>

#include "client/display/DisplayLogCodes.h"
#include "client/display/DisplaySystem.h"
#include "client/display/QuadBlitter.h"
#include "client/display/TextureManager.h"
#include "core/ClientMessageLog.h"
#include "core/SettingNames.h"

namespace client {

using namespace platform;

namespace {
constexpr const char* kCursorImage = "assets\\textures\\cursor.png";
constexpr std::int32_t kSoftwareCursorSide = 16;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

// One step of the display's clock, separate from drawing: EndScene counts frames and this method
// publishes the count.
bool DisplaySystem::Tick() {
    if (notInitialised_) {
        return false;
    }
    core::SampleCurrentTick();
    // The figures cover kStatisticsPeriod calls of Tick, so they are per-second values only if
    // that many calls take one second.
    if (++stepsInPeriod_ == kStatisticsPeriod) {
        framesPerSecond_ = framesInPeriod_;
        stepsInPeriod_ = 0;
        framesInPeriod_ = 0;
        particlesPerSecond_ = particles_ ? particles_->TakeParticleCount() : 0;
    }
    camera_.Update();
    if (zoomCurrent_ != zoomTarget_) {
        // The last step snaps to the target; otherwise the zoom would overshoot and swing around
        // it. From 0 to 1 with step 0.4 the values are 0.4, 0.8 and then 1, because the remaining
        // 0.2 is no more than a step. The step must be positive for the zoom to arrive.
        if (std::fabs(zoomTarget_ - zoomCurrent_) <= zoomStep_) {
            zoomCurrent_ = zoomTarget_;
        } else {
            zoomCurrent_ += zoomCurrent_ < zoomTarget_ ? zoomStep_ : -zoomStep_;
        }
    }
    return true;
}

// Equal target and current values set the zoom at once; different ones start a glide that Tick
// carries out.
void DisplaySystem::SetZoom(float target, float current, float step) {
    zoomTarget_ = target;
    zoomCurrent_ = current;
    zoomStep_ = step;
}

bool DisplaySystem::ResetDevice(const D3DPRESENT_PARAMETERS& params) {
    // Reset fills in defaults; the stored records stay as chosen.
    D3DPRESENT_PARAMETERS copy = params;
    return SUCCEEDED(device_->Reset(copy));
}

// Returns true only when a scene is open and must be closed by EndScene. While the device is lost
// it returns false, and the caller simply tries again next frame.
bool DisplaySystem::BeginScene(double timeOfDay) {
    if (inScene_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogBeginSceneInScene, 0, "%s", "");
    }
    // A display whose start-up stopped never draws.
    if (notInitialised_ || !device_) {
        return false;
    }
    // Keeps only the fraction of the day: 2.75 becomes 0.75.
    timeOfDay_ = static_cast<float>(std::fmod(timeOfDay, 1.0));
    if (!deviceReady_) {
        const HRESULT level = device_->TestCooperativeLevel();
        // The device can be reset now. While it is still lost, TestCooperativeLevel gives another
        // code, neither branch runs and the frame is skipped.
        if (level == D3DERR_DEVICENOTRESET) {
            ReleaseDeviceResources();
            // Reset fails while default-pool resources are still held, so the release has to come
            // first. It also clears deviceReady_, which is therefore set only after both steps
            // succeed.
            if (ResetDevice(CurrentParams()) && RecreateAfterReset()) {
                deviceReady_ = true;
            }
        } else if (level == D3D_OK) {
            // The device is fine but its objects are not: a re-creation that
            // failed outside a reset is tried again, or no frame would ever follow.
            ReleaseDeviceResources();
            if (RecreateAfterReset()) {
                deviceReady_ = true;
            }
        }
        if (!deviceReady_) {
            return false;
        }
    }
    HRESULT result = device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0);
    if (FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogStartSceneFailed,
                                           static_cast<std::uint32_t>(result), "<STARTSCENE");
    }
    // Sent only when marked pending, as ToggleFullScreen does, because the other mode's parameters
    // may have a different multisample type.
    if (antiAliasAvailable_ && antiAliasPending_) {
        device_->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS,
                                CurrentParams().MultiSampleType != D3DMULTISAMPLE_NONE ? 1u : 0u);
        antiAliasPending_ = false;
    }
    result = device_->BeginScene();
    if (FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogStartSceneFailed,
                                           static_cast<std::uint32_t>(result), "<STARTSCENE");
    }
    ApplyCameraTransforms();
    if (EffectDefaults* defaults = TheEffectDefaults()) {
        defaults->Reset();
    }
    // A selection the size of the whole window gives the view frustum; CullLandscape later takes
    // its planes from it.
    BuildSelectionFrustum(viewFrustum_, 0, 0, width_, height_);
    // Both clip rectangles return to the full window, so a clip set during the last frame does not
    // carry over.
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        blitter->SetClipRect(0, 0, width_, height_);
    }
    ScreenClipRect() = RECT{0, 0, width_, height_};
    // Set last, so any failure above leaves the drawing calls refused.
    inScene_ = true;
    return true;
}

// EndScene calls this before the FPS line, the statistics and the last batcher flushes, so
// triangles drawn by those are not in this frame's figures.
void DisplaySystem::ReadFrameCounters() {
    FrameCounters counters;
    if (QuadBlitter* blitter = TheQuadBlitter()) {
        counters.blits = blitter->TakeBlitCount();
    }
    counters.screenTriangles = screenBatcher_->TakeTrianglesDrawn();
    counters.worldTriangles = worldBatcher_->TakeTrianglesDrawn();
    counters.extraTriangles = extraTriangles_;
    extraTriangles_ = 0;
    if (meshes_) {
        meshes_->TakeFrameCounters(counters.meshes, counters.meshTriangles);
    }
    lastFrameCounters_ = counters;
}

// Empties the queues from back to front: meshes, figures, 3D shapes, 2D and text, hover box,
// statistics, cursor. Changing the order changes what covers what.
bool DisplaySystem::EndScene() {
    if (!inScene_ || !deviceReady_) {
        // A frame the device lost in its middle still ends here, so the next
        // BeginScene is not refused for ever.
        if (inScene_) {
            inScene_ = false;
            if (device_) {
                device_->EndScene();
            }
        }
        return core::ClientMessageLog::Log(core::TheLog(), kLogEndSceneRefused, 0, "%s", "");
    }
    if (meshes_) {
        meshes_->Flush();
    }
    // Figures after the static meshes they stand among.
    UpdateAnimatedMeshes();
    if (threeDee_) {
        threeDee_->Flush(false, 0);
    }
    Flush2D();
    if (hoverPending_) {
        DrawHoverText();
        // The hover box was only queued, so it needs a flush of its own.
        Flush2D();
    }
    ReadFrameCounters();
    DrawFpsLine();
    DrawStatistics();
    QuadBlitter* blitter = TheQuadBlitter();
    // Blitted after the other quads so that the cursor lies on top of them.
    if (softwareCursor_ && cursorVisible_ && blitter != nullptr) {
        blitter->Blit(softwareCursorX_, softwareCursorY_, softwareCursorX_ + kSoftwareCursorSide,
                      softwareCursorY_ + kSoftwareCursorSide, kWhite, cursorTexture_, 0, 0, false, true);
    }
    if (blitter != nullptr) {
        blitter->Flush();
    }
    // Callbacks run newest first. Each is taken off the list before its call, so it may queue
    // others, which run in this same loop; one that always queued itself again would keep the loop
    // from ending.
    while (!endOfFrameCallbacks_.empty()) {
        EndOfFrameCallback* callback = endOfFrameCallbacks_.back();
        endOfFrameCallbacks_.pop_back();
        callback->OnEndOfFrame();
    }
    // After the callbacks, so that anything they batched still belongs to this scene.
    screenBatcher_->Flush();
    worldBatcher_->Flush();

    // Cleared before the device call, so a failure there does not make the next BeginScene refuse.
    inScene_ = false;
    const HRESULT result = device_->EndScene();
    if (FAILED(result)) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogEndSceneFailed,
                                           static_cast<std::uint32_t>(result), "with %08x",
                                           static_cast<std::uint32_t>(result));
    }
    const HRESULT presented = device_->Present(nullptr, nullptr, nullptr, nullptr);
    // Only noted here; the repair waits for the next BeginScene. The frame still counts and the
    // result is still true.
    if (presented == D3DERR_DEVICELOST || presented == D3DERR_DRIVERINTERNALERROR) {
        deviceReady_ = false;
    }
    ++framesInPeriod_;
    return true;
}

// True means the caller must not draw. The caller's name goes to the log to show which call came
// outside a frame.
bool DisplaySystem::NotReady(const char* caller) {
    if (!notInitialised_ && inScene_) {
        return false;
    }
    core::ClientMessageLog::Log(core::TheLog(), kLogNotReady, 0, "(%s)", caller != nullptr ? caller : "");
    return true;
}

// Lets go of everything a device reset would trip over. It leaves deviceReady_ false, and the
// caller sets it again once RecreateAfterReset succeeds.
void DisplaySystem::ReleaseDeviceResources() {
    deviceReady_ = false;
    ReleaseSharedTriangleBuffer();
    screenBatcher_->ReleaseBuffers();
    worldBatcher_->ReleaseBuffers();
    if (device_) {
        // The device holds references to bound buffers, so they are unbound to let those buffers
        // really go.
        device_->SetStreamSource(0, nullptr, 0, 0);
        device_->SetIndices(nullptr);
    }
    QuadBlitter::Release();
    if (effectManagerCreated_) {
        TheEffectMaterialManager()->OnLostDevice();
    }
    if (fonts_) {
        fonts_->OnLostDevice();
    }
    if (overlay_) {
        overlay_->ReleaseResources();
        overlay_.reset();
    }
}

// Carries on after a failure so that one log entry names every part that failed: a missing blitter
// and overlay give 2 and "<TDRM><TARG>". Any failure releases everything again, and BeginScene
// retries later.
bool DisplaySystem::RecreateAfterReset() {
    std::string tags;
    std::int32_t failures = 0;
    device_->EvictManagedResources();
    RecreateSharedTriangleBuffer();
    if (!screenBatcher_->recreateAfterReset(*device_)) {
        tags += "<TLB>";
        ++failures;
    }
    if (!worldBatcher_->recreateAfterReset(*device_)) {
        tags += "<LB>";
        ++failures;
    }
    // Built on the screen batcher, so it comes after the batcher's own re-creation.
    if (!QuadBlitter::Create(*device_, *screenBatcher_)) {
        tags += "<TDRM>";
        ++failures;
    }
    overlay_ = seams_->MakeTargetOverlay();
    if (!overlay_ || !overlay_->CreateResources(*device_)) {
        ++failures;
        tags += "<TARG>";
    }
    if (effectManagerCreated_) {
        TheEffectMaterialManager()->OnResetDevice();
    }
    if (fonts_) {
        fonts_->OnResetDevice();
    }
    softwareCursor_ = ReadSetting(core::setting::kUseSoftwareCursor, 0, 1, 0) == 1;
    SetupCursor();
    cursorVisible_ = true;
    ApplyCursorVisibility();
    // A reset puts device states back to their defaults, so remembered values would no longer
    // match.
    InvalidateStateCache();
    lastRecreateTags_ = tags;
    if (failures == 0) {
        core::ClientMessageLog::Log(core::TheLog(), 0, 0, "DEVICE RESET OK");
        return true;
    }
    core::ClientMessageLog::Log(core::TheLog(), 0, 0, "DEVICE RESET - %d THINGS DIDN'T FLY (%s)", failures,
                                tags.c_str());
    ReleaseDeviceResources();
    return false;
}

// Switches between window and full screen, falling back to the present mode if the other is
// refused; that fallback also returns true. If both resets fail, the resources stay released and
// BeginScene takes up the recovery.
bool DisplaySystem::ToggleFullScreen() {
    if (windowed_ && forcedWindowed_) {
        return core::ClientMessageLog::Log(core::TheLog(), kLogFullScreenDisallowed, 0,
                                           "devcaps disallows change to fullscreen");
    }
    if (!device_ || device_->TestCooperativeLevel() != D3D_OK) {
        return false;
    }
    D3DPRESENT_PARAMETERS other = windowed_ ? fullScreenParams_ : windowedParams_;
    D3DPRESENT_PARAMETERS current = CurrentParams();
    if (other.BackBufferFormat == D3DFMT_UNKNOWN) {
        other = D3DPRESENT_PARAMETERS{};
        current = D3DPRESENT_PARAMETERS{};
    }
    ReleaseDeviceResources();
    bool switched = false;
    if (ResetDevice(other)) {
        switched = true;
    } else if (!ResetDevice(current)) {
        return false;
    }
    if (RecreateAfterReset()) {
        deviceReady_ = true;
    }
    // Flipped only if the new mode took, so after a fallback it still names the old one.
    if (switched) {
        windowed_ = !windowed_;
    }
    // Hiding and then showing sends the device both states, whatever it held before the switch.
    cursorVisible_ = false;
    ApplyCursorVisibility();
    cursorVisible_ = true;
    ApplyCursorVisibility();
    antiAliasPending_ = true;
    return true;
}

// Inside a scene only the level is stored, since device objects cannot be released in mid-frame.
// Otherwise they are rebuilt without a reset; if that fails, BeginScene tries again.
void DisplaySystem::SetEffectsDetail(std::int32_t level) {
    effectsDetail_ = level;
    if (inScene_ || !device_) {
        return;
    }
    ReleaseDeviceResources();
    if (RecreateAfterReset()) {
        deviceReady_ = true;
    }
}

void DisplaySystem::SetTextureDetail(std::int32_t level) {
    textureDetail_ = level;
    if (TextureManager* textures = TheTextureManager()) {
        textures->SetQuality(level);
    }
}

// The pointer is kept, not owned: the object must live until EndScene calls it. Queued twice, it
// is called twice.
void DisplaySystem::QueueEndOfFrame(EndOfFrameCallback* callback) {
    if (callback != nullptr) {
        endOfFrameCallbacks_.push_back(callback);
    }
}

void DisplaySystem::SetupCursor() {
    if (softwareCursor_) {
        TextureManager* textures = TheTextureManager();
        if (textures == nullptr) {
            return;
        }
        // Every re-creation loads the cursor again; the use of the last load is given back first.
        textures->ReleaseIfLoaded(cursorTexture_);
        cursorTexture_ = kNoResource;
        if (!textures->LoadTexture(cursorTexture_, kCursorImage, false, false, false,
                                   TextureManager::kTypeTexture, 0)) {
            cursorTexture_ = kNoResource;
        }
        return;
    }
    if (device_ && cursorSurface_) {
        device_->SetCursorProperties(0, 0, cursorSurface_.get());
    }
}

// Takes client coordinates. The software cursor just stores them for EndScene; a windowed device
// cursor needs them turned into screen coordinates first.
void DisplaySystem::SetCursorPosition(std::int32_t x, std::int32_t y) {
    if (softwareCursor_) {
        softwareCursorX_ = x;
        softwareCursorY_ = y;
        return;
    }
    if (!deviceReady_ || !device_) {
        return;
    }
    if (windowed_) {
        const POINT screen = seams_->UiToolkit().ClientToScreen(POINT{x, y});
        device_->SetCursorPosition(screen.x, screen.y, 0);
    } else {
        device_->SetCursorPosition(x, y, D3DCURSOR_IMMEDIATE_UPDATE);
    }
}

void DisplaySystem::UpdateCursorPosition() {
    const std::optional<POINT> mouse = seams_->UiToolkit().UpdateMouseState();
    if (!mouse) {
        return;
    }
    POINT position = *mouse;
    if (!windowed_) {
        position = seams_->UiToolkit().ScreenToClient(position);
    }
    SetCursorPosition(position.x, position.y);
}

// In a window the device cursor is left alone while the mouse is outside the client area; at width
// 800, x from 0 to 799 is inside. The wish stays in cursorVisible_, which EndScene reads for the
// software cursor.
void DisplaySystem::ApplyCursorVisibility() {
    const std::optional<POINT> mouse = seams_->UiToolkit().MousePosition();
    if (!mouse || !device_ || softwareCursor_) {
        return;
    }
    if (windowed_ && (mouse->x < 0 || mouse->x >= width_ || mouse->y < 0 || mouse->y >= height_)) {
        return;
    }
    device_->ShowCursor(cursorVisible_);
}

void DisplaySystem::ShowCursor(bool visible) {
    cursorVisible_ = visible;
    ApplyCursorVisibility();
}

}  // namespace client
