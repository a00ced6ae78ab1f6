// Cooperative level, reset, the frame, presentation, queries and the cursor
// of the GL device.

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/RecordingAdapterRules.h"

namespace platform {

namespace {

// More rectangles than any caller passes; a larger count is taken for garbage.
constexpr std::uint32_t kMaxClearRects = 4096;

}  // namespace

HRESULT GlDevice::TestCooperativeLevel() {
    auto entry = core_->Enter(CallClass::Any, "TestCooperativeLevel");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // This poll is what moves a lost device on to the state in which Reset is accepted. A caller
    // that goes straight to Reset while the device is lost keeps getting D3DERR_DEVICELOST.
    return core_->PollCooperativeLevel();
}

// Everything that can refuse is checked before the targets are touched, and the state is reset
// only once new targets exist. Apart from a refused entry and a lost device, each failure goes
// through fail, so even a device that was working must then be reset successfully before it is
// operational again.
HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS& params) {
    DeviceGuard& guard = core_->guard();
    auto entry = core_->Enter(CallClass::Any, "Reset");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Until it can be reset, a lost device refuses; polling moves it on.
    if (guard.condition() == DeviceCondition::Lost) {
        return D3DERR_DEVICELOST;
    }
    // Any failure leaves the device waiting for a good Reset.
    const auto fail = [&](HRESULT result) {
        guard.SetCondition(DeviceCondition::NotReset);
        // A scene that was open is dropped too, so the next BeginScene is not refused because of
        // it.
        guard.SetInScene(false);
        return result;
    };
    const std::size_t alive = core_->LiveDefaultPoolObjects();
    // The device itself holds one reference to the back buffer, so a count above one means that
    // somebody kept a surface from GetBackBuffer. That surface would outlive the targets it
    // belongs to.
    if (alive > 0 || backBuffer_.use_count() > 1) {
        core_->logger().Log(kGfxResetRefused, static_cast<std::uint32_t>(alive),
                            "Reset: D3DPOOL_DEFAULT objects or the back buffer are still held");
        return fail(D3DERR_INVALIDCALL);
    }
    // The check works on a copy, so a refusal leaves both the caller's structure and params_ as
    // they were.
    D3DPRESENT_PARAMETERS checked = params;
    if (const HRESULT result =
            CheckPresentParameters(core_->adapter(), core_->deviceType(), checked, core_->logger());
        FAILED(result)) {
        return fail(result);
    }
    // Kept because params_ is overwritten before MakeTargets runs; the old values are needed to go
    // back if the new targets cannot be made.
    const D3DPRESENT_PARAMETERS previous = params_;
    params_ = checked;
    std::string error;
    if (!MakeTargets(error)) {
        core_->logger().Log(kGfxNotImplemented, 0, "Reset: " + error);
        params_ = previous;
        // The old parameters are back in place by now, so this second call tries to rebuild the
        // former targets. Its outcome does not change the answer: the reset has failed either way,
        // and the device waits for another one.
        std::string again;
        MakeTargets(again);
        return fail(D3DERR_NOTAVAILABLE);
    }
    // Written back only on success, so the caller sees the parameters in force, including anything
    // the check filled in.
    params = checked;
    ResetState();
    guard.SetCondition(DeviceCondition::Operational);
    return D3D_OK;
}

HRESULT GlDevice::Present(const RECT* sourceRect, const RECT* destRect, void* destWindowOverride,
                          const RGNDATA* dirtyRegion) {
    auto entry = core_->Enter(CallClass::Present, "Present");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Partial presents, another window and dirty regions are refused outright. Ignoring them would
    // put a different picture on the screen from the one asked for.
    if (sourceRect != nullptr || destRect != nullptr || destWindowOverride != nullptr ||
        dirtyRegion != nullptr) {
        return core_->Refuse(kGfxNotImplemented, 0,
                             "Present: only the whole back buffer to the device window");
    }
    // Counted before anything is shown. When the core answers true, the call reports a lost device
    // and this frame never reaches the window.
    if (core_->CountPresent()) {
        return D3DERR_DEVICELOST;
    }
    framebuffer_->Show(core_->context());
    // Showing the frame opened the colour mask.
    raster_.Invalidate();
    // Goes with the invalidation above: the remembered raster state no longer matches GL, so the
    // render state has to be sent again before the next draw.
    MarkDirty(kGlDirtyRender);
    return D3D_OK;
}

HRESULT GlDevice::BeginScene() {
    DeviceGuard& guard = core_->guard();
    auto entry = core_->Enter(CallClass::Any, "BeginScene");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Scenes do not nest. The flag lives in the guard, where EndScene and a failed Reset clear it.
    if (guard.inScene()) {
        return core_->Refuse(kGfxSceneMisuse, 0, "BeginScene: a scene is already open");
    }
    guard.SetInScene(true);
    return D3D_OK;
}

HRESULT GlDevice::EndScene() {
    DeviceGuard& guard = core_->guard();
    auto entry = core_->Enter(CallClass::Any, "EndScene");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // The mirror of BeginScene: a second EndScene in a row is refused and leaves the flag as it
    // is.
    if (!guard.inScene()) {
        return core_->Refuse(kGfxSceneMisuse, 0, "EndScene: no scene is open");
    }
    guard.SetInScene(false);
    return D3D_OK;
}

HRESULT GlDevice::Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags, D3DCOLOR colour,
                        float z, std::uint32_t stencil) {
    auto entry = core_->Enter(CallClass::Render, "Clear");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (const std::uint32_t unknown = flags & ~kClearFlagsKnown) {
        return core_->Refuse(kGfxUnknownFlags, unknown, "Clear: unknown flags");
    }
    // Rectangles and count must come together: a count without a pointer is refused, and so is a
    // pointer with a count of 0. With neither, the whole viewport is cleared.
    if (flags == 0 || (count > 0) != (rects != nullptr) || count > kMaxClearRects) {
        return core_->Refuse(kGfxInvalidArgument, count, "Clear: no flags, or rectangles and count disagree");
    }
    // Asking for a buffer the target lacks fails the whole call, so the colour is not cleared
    // either. The caller has to leave the flag out.
    if ((flags & D3DCLEAR_ZBUFFER) && !framebuffer_->hasDepth()) {
        return core_->Refuse(kGfxInvalidArgument, flags, "Clear: no depth buffer");
    }
    if ((flags & D3DCLEAR_STENCIL) && !framebuffer_->hasStencil()) {
        return core_->Refuse(kGfxInvalidArgument, flags, "Clear: no stencil buffer");
    }
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too. The depth is looked at only when the depth buffer is to be cleared.
    if ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) {
        return core_->Refuse(kGfxInvalidArgument, FloatBits(z), "Clear: depth outside 0..1");
    }
    // Tested after the arguments, so a wrong call is refused even when the drawing is dropped,
    // while a correct one reports success without touching GL.
    if (entry.dropped) {
        return D3D_OK;
    }
    // Clears ignore the write masks and cover the viewport (or the rectangles inside it).
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFFu);
    // The colour is packed as 0xAARRGGBB and GL wants red, green, blue, alpha as fractions.
    // 0x80FF4000 becomes red 1.0, green 64/255, blue 0 and alpha 128/255.
    glClearColor(static_cast<float>((colour >> 16) & 0xFFu) / 255.0f,
                 static_cast<float>((colour >> 8) & 0xFFu) / 255.0f,
                 static_cast<float>(colour & 0xFFu) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil & 0xFFu));
    GLbitfield mask = 0;
    mask |= (flags & D3DCLEAR_TARGET) ? GL_COLOR_BUFFER_BIT : 0;
    mask |= (flags & D3DCLEAR_ZBUFFER) ? GL_DEPTH_BUFFER_BIT : 0;
    mask |= (flags & D3DCLEAR_STENCIL) ? GL_STENCIL_BUFFER_BIT : 0;
    const D3DVIEWPORT9& vp = state_.viewport;
    // The edges are computed in 64 bits, so adding a large width or height to the origin cannot
    // wrap round.
    const std::int64_t vx1 = vp.X;
    const std::int64_t vy1 = vp.Y;
    const std::int64_t vx2 = vx1 + vp.Width;
    const std::int64_t vy2 = vy1 + vp.Height;
    const auto targetHeight = static_cast<std::int64_t>(framebuffer_->height());
    // glClear ignores the viewport but respects the scissor box, so the scissor is what confines
    // each clear to its area.
    glEnable(GL_SCISSOR_TEST);
    const auto clearArea = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        // Cuts the rectangle down to the viewport. One that lies wholly outside, or is empty or
        // inverted, ends with x1 >= x2 or y1 >= y2 and is skipped, which also keeps negative sizes
        // away from glScissor.
        x1 = std::max(x1, vx1);
        y1 = std::max(y1, vy1);
        x2 = std::min(x2, vx2);
        y2 = std::min(y2, vy2);
        if (x1 < x2 && y1 < y2) {
            // Direct3D counts rows from the top and GL from the bottom, so the box starts at the
            // flipped lower edge. On a target 600 high, rows 100 to 200 give a scissor y of 400
            // and a height of 100.
            glScissor(static_cast<GLint>(x1), static_cast<GLint>(targetHeight - y2),
                      static_cast<GLsizei>(x2 - x1), static_cast<GLsizei>(y2 - y1));
            glClear(mask);
        }
    };
    if (count == 0) {
        clearArea(vx1, vy1, vx2, vy2);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        clearArea(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    glDisable(GL_SCISSOR_TEST);
    // The masks and the scissor test were changed directly in GL, behind the back of the raster
    // state. Without this and the dirty mark, later draws could run with the clear's masks.
    raster_.Invalidate();
    MarkDirty(kGlDirtyRender);
    return D3D_OK;
}

HRESULT GlDevice::GetBackBuffer(std::uint32_t swapChain, std::uint32_t backBuffer, D3DBACKBUFFER_TYPE type,
                                std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = core_->Enter(CallClass::Any, "GetBackBuffer");
    surface.reset();
    if (entry.Refused()) {
        return entry.refusal;
    }
    // The index is checked against the count in the parameters, so with two back buffers 0 and 1
    // are accepted and both give the same surface.
    if (swapChain != 0 || backBuffer >= params_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO) {
        return core_->Refuse(kGfxInvalidArgument, backBuffer, "GetBackBuffer: no such back buffer");
    }
    // One image stands for every back buffer of the chain; only the first is drawn to.
    surface = backBuffer_;
    return D3D_OK;
}

HRESULT GlDevice::GetDeviceCaps(D3DCAPS9& caps) {
    auto entry = core_->Enter(CallClass::Any, "GetDeviceCaps");
    if (!entry.Refused()) {
        // A refused call leaves the caller's structure untouched. The entry's refusal value is
        // returned in both cases.
        caps = caps_;
    }
    return entry.refusal;
}

HRESULT GlDevice::GetDisplayMode(std::uint32_t swapChain, D3DDISPLAYMODE& mode) {
    auto entry = core_->Enter(CallClass::Any, "GetDisplayMode");
    if (entry.Refused()) {
        return entry.refusal;
    }
    if (swapChain != 0) {
        return core_->Refuse(kGfxInvalidArgument, swapChain, "GetDisplayMode: no such swap chain");
    }
    // A windowed device shares the desktop, so the desktop's mode is reported. Full screen, the
    // mode is put together from the present parameters.
    if (params_.Windowed) {
        mode = core_->adapter().desktop;
    } else {
        mode = D3DDISPLAYMODE{params_.BackBufferWidth, params_.BackBufferHeight,
                              params_.FullScreen_RefreshRateInHz,
                              PresentationAdapterFormat(core_->adapter(), params_)};
    }
    return D3D_OK;
}

std::uint32_t GlDevice::GetAvailableTextureMem() {
    auto entry = core_->Enter(CallClass::Any, "GetAvailableTextureMem");
    if (entry.Refused()) {
        return 0;
    }
    constexpr std::uint64_t kMegabyte = 1u << 20;
    std::uint64_t bytes = std::uint64_t{core_->config().textureMemoryMegabytes} * kMegabyte;
    // The configured size is the fallback. It is replaced only when the driver offers the NVX
    // memory query and answers with a positive number; kilobytes starts at 0, so a query that
    // writes nothing keeps the fallback.
    if (core_->features().gpuMemoryInfo) {
        GLint kilobytes = 0;
        glGetIntegerv(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, &kilobytes);
        if (kilobytes > 0) {
            bytes = static_cast<std::uint64_t>(kilobytes) * 1024u;
        }
    }
    // Rounds to the nearest megabyte: 1,000,000 KB is about 976.56 MB and is reported as 977 MB.
    // The cap is 4095 MB, the largest whole number of megabytes that fits in 32 bits; without it,
    // 8 GB would be cut to 0.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((bytes + kMegabyte / 2) / kMegabyte * kMegabyte, 0xFFF00000u));
}

HRESULT GlDevice::EvictManagedResources() {
    auto entry = core_->Enter(CallClass::Any, "EvictManagedResources");
    // Managed textures live in GL for good; there is nothing to evict.
    return entry.refusal;
}

HRESULT GlDevice::SetSoftwareVertexProcessing(bool software) {
    auto entry = core_->Enter(CallClass::Any, "SetSoftwareVertexProcessing");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // Only a device created for mixed processing may switch; on others the setting stays as it is.
    if (!(core_->behaviorFlags() & D3DCREATE_MIXED_VERTEXPROCESSING)) {
        return core_->Refuse(kGfxInvalidArgument, software,
                             "SetSoftwareVertexProcessing: device is not mixed");
    }
    softwareVertexProcessing_ = software;
    return D3D_OK;
}

bool GlDevice::GetSoftwareVertexProcessing() {
    auto entry = core_->Enter(CallClass::Any, "GetSoftwareVertexProcessing");
    return softwareVertexProcessing_;
}

HRESULT GlDevice::SetCursorProperties(std::uint32_t hotSpotX, std::uint32_t hotSpotY,
                                      Direct3DSurface9* cursorBitmap) {
    auto entry = core_->Enter(CallClass::Any, "SetCursorProperties");
    if (entry.Refused()) {
        return entry.refusal;
    }
    // A null pointer and a surface of another class both come out of the cast as null, so one test
    // covers them together with surfaces of another device.
    auto* surface = dynamic_cast<GlSurface*>(cursorBitmap);
    if (surface == nullptr || !surface->BelongsTo(*core_)) {
        return core_->Refuse(kGfxForeignObject, cursorBitmap != nullptr ? cursorBitmap->ResourceId() : 0,
                             "SetCursorProperties: not a surface of this device");
    }
    const GlImage& image = surface->image();
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 32 & 31 is 0, but
    // 48 & 47 is 32. Zero is excluded separately because it would pass that test.
    const auto powerOfTwo = [](std::uint32_t side) { return side != 0 && (side & (side - 1)) == 0; };
    // The byte count must match the layout because SDL reads the pixels through a bare pointer and
    // the pitch. The hot spot must lie inside the image, so for a width of 32 the last allowed x
    // is 31.
    if (image.format != D3DFMT_A8R8G8B8 || image.bytes.size() != image.layout.bytes ||
        !powerOfTwo(image.width) || !powerOfTwo(image.height) || image.width > params_.BackBufferWidth ||
        image.height > params_.BackBufferHeight || hotSpotX >= image.width || hotSpotY >= image.height) {
        return core_->Refuse(kGfxInvalidArgument, image.format,
                             "SetCursorProperties: needs a power-of-two A8R8G8B8 image");
    }
    // SDL's ARGB8888 is the same 0xAARRGGBB word, so the bytes go across as they are.
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.bytes.data()), static_cast<int>(image.width),
        static_cast<int>(image.height), 32, static_cast<int>(image.layout.pitch), SDL_PIXELFORMAT_ARGB8888);
    // The SDL surface only borrows the image's bytes, which is why it is freed as soon as the
    // cursor has been made from it, whether or not that worked.
    if (pixels == nullptr) {
        return core_->Refuse(kGfxNotImplemented, 0, std::string("SetCursorProperties: ") + SDL_GetError());
    }
    SDL_Cursor* cursor =
        SDL_CreateColorCursor(pixels, static_cast<int>(hotSpotX), static_cast<int>(hotSpotY));
    SDL_FreeSurface(pixels);
    if (cursor == nullptr) {
        return core_->Refuse(kGfxNotImplemented, 0, std::string("SetCursorProperties: ") + SDL_GetError());
    }
    // The new cursor is made current before cursor_ gives up the old one, so the cursor in use is
    // never the one being released.
    SDL_SetCursor(cursor);
    cursor_.reset(cursor);
    return D3D_OK;
}

void GlDevice::SetCursorPosition(std::int32_t x, std::int32_t y, std::uint32_t flags) {
    auto entry = core_->Enter(CallClass::Any, "SetCursorPosition");
    if (entry.Refused()) {
        return;
    }
    if (const std::uint32_t unknown = flags & ~kCursorFlagsKnown) {
        core_->Refuse(kGfxUnknownFlags, unknown, "SetCursorPosition: unknown flags");
        return;
    }
    // The system draws the pointer where the mouse is; moving the mouse here
    // would fight the player's hand, so the position is only remembered.
    cursorX_ = x;
    cursorY_ = y;
}

bool GlDevice::ShowCursor(bool show) {
    auto entry = core_->Enter(CallClass::Any, "ShowCursor");
    // Read before the change, since the caller gets the earlier visibility. A refused call returns
    // it too, but changes nothing.
    const bool previous = cursorVisible_;
    if (!entry.Refused()) {
        cursorVisible_ = show;
        SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    return previous;
}

std::vector<std::uint32_t> GlDevice::ReadBackBuffer(const RECT& rect) {
    auto entry = core_->Enter(CallClass::Any, "ReadBackBuffer");
    // The signs and the order of the edges are tested first, so right and bottom are positive when
    // they are cast to unsigned. The right and bottom edges are exclusive: on a 640x480 target,
    // 640 and 480 are still accepted.
    if (entry.Refused() || rect.left < 0 || rect.top < 0 || rect.left >= rect.right ||
        rect.top >= rect.bottom || static_cast<std::uint32_t>(rect.right) > framebuffer_->width() ||
        static_cast<std::uint32_t>(rect.bottom) > framebuffer_->height()) {
        return {};
    }
    return framebuffer_->ReadArgb(rect);
}

void GlDevice::SimulateDeviceLoss(std::int32_t lostPolls) {
    auto entry = core_->Enter(CallClass::Any, "SimulateDeviceLoss");
    if (!entry.Refused()) {
        core_->ScheduleLoss(lostPolls);
    }
}

}  // namespace platform
