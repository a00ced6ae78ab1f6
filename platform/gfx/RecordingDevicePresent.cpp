// Construction, cooperative level, reset, the frame, presentation, queries and
// the cursor of the recording device.

#include <algorithm>
#include <cstring>

#include "platform/gfx/D3DFormatInfo.h"
#include "platform/gfx/D3DValidation.h"
#include "platform/gfx/RecordingAdapterRules.h"
#include "platform/gfx/RecordingDevice.h"

namespace platform {

namespace {

// More rectangles than any caller passes; a larger count is taken for garbage.
constexpr std::uint32_t kMaxClearRects = 4096;

// A colour in the layout of a back-buffer format; false for formats the
// recording device cannot fill.
bool PackColour(D3DFORMAT format, D3DCOLOR colour, std::uint8_t* out) {
    // The channels are split out once so that the 16-bit cases can keep the top bits of each. The
    // caller supplies room for four bytes, and out is left untouched when the result is false.
    const std::uint32_t a = colour >> 24;
    const std::uint32_t r = (colour >> 16) & 0xFF;
    const std::uint32_t g = (colour >> 8) & 0xFF;
    const std::uint32_t b = colour & 0xFF;
    std::uint32_t packed = 0;
    // The 16-bit cases rely on this default; only the 24- and 32-bit cases change it.
    std::size_t bytes = 2;
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            packed = colour;
            bytes = 4;
            break;
        case D3DFMT_R8G8B8:
            packed = colour & 0x00FFFFFFu;
            bytes = 3;
            break;
        case D3DFMT_R5G6B5:
            // Green keeps six bits and the others five. For 0xFFFF8040 the channels become 31, 32
            // and 8, which pack to 0xFC08.
            packed = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            break;
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
            // Alpha survives as its top bit, so 0x80 gives 1 and 0x7F gives 0. The X format gets
            // the same bit in its unused position.
            packed = ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            packed = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
            break;
        default:
            return false;
    }
    // The low byte goes first whatever the host's byte order, so 0xFC08 is stored as 08 FC.
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(packed >> (8 * i));
    }
    return true;
}

}  // namespace

// The order of the body matters: ResetState reads caps_ for the stream count, and both helpers
// read params_. The parameters are not checked here, so they must arrive complete, as they do when
// Reset has run CheckPresentParameters on them.
RecordingDevice::RecordingDevice(std::shared_ptr<RecordingDeviceCore> core,
                                 const D3DPRESENT_PARAMETERS& params)
    : core_(std::move(core)), params_(params) {
    caps_ = core_->adapter().caps;
    // The adapter's caps are shared by its devices, so the two fields that describe this device
    // are overwritten in the device's own copy.
    caps_.DeviceType = core_->deviceType();
    caps_.AdapterOrdinal = core_->adapterNumber();
    softwareVertexProcessing_ = (core_->behaviorFlags() & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
    MakeTargets();
    ResetState();
}

RecordingDevice::~RecordingDevice() {
    // Bound objects go first so their release records precede the device's.
    streams_.clear();
    indices_.reset();
    for (auto& binding : textures_) {
        binding = TextureBinding{};
    }
    backBuffer_.reset();
    core_->Record(D3D_OK, DeviceReleasedCall{});
    // The core is held by shared pointer and can outlive the device, so the release is marked in
    // the core's guard and not in this object.
    core_->guard().SetReleased();
}

// Builds the back buffer, depth and stencil from params_, which must already hold the new values.
// Depth and stencil are plain arrays with one entry per pixel, not surfaces. An empty array means
// the buffer does not exist, and Clear tests for exactly that.
void RecordingDevice::MakeTargets() {
    const bool lockable = (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    backBuffer_ = std::make_shared<RecordingSurface>(
        core_,
        ImageStorage::Make(params_.BackBufferFormat, params_.BackBufferWidth, params_.BackBufferHeight),
        D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, ImageLockRules{lockable, false}, nullptr,
        params_.MultiSampleType);
    // The cast comes before the multiplication so that the product is formed in std::size_t and
    // not in 32 bits.
    const std::size_t pixels = static_cast<std::size_t>(params_.BackBufferWidth) * params_.BackBufferHeight;
    // 1.0 is the far end of the depth range that Clear accepts.
    depth_.assign(params_.EnableAutoDepthStencil ? pixels : 0, 1.0f);
    const D3DFormatInfo* depthInfo = FindFormatInfo(params_.AutoDepthStencilFormat);
    // The format alone is not enough: without EnableAutoDepthStencil its value is ignored, and a
    // format not found in the table counts as having no stencil.
    const bool stencil = params_.EnableAutoDepthStencil && depthInfo != nullptr && depthInfo->hasStencil;
    stencil_.assign(stencil ? pixels : 0, 0);
}

// Puts the recorded state back to its defaults for both a new device and a successful Reset. The
// software vertex processing switch and the cursor's image, position and visibility are not
// touched, so they carry over a Reset.
void RecordingDevice::ResetState() {
    for (std::uint32_t state = 0; state < kRenderStateLimit; ++state) {
        // The tables are indexed directly by the state's number, and numbers that name no state
        // hold 0. The default is asked for only after the number is known to be valid, because the
        // cast to the enum would otherwise make a value that does not exist. The stage and sampler
        // tables below follow the same rule.
        renderStates_[state] =
            IsRenderState(state)
                ? DefaultRenderState(static_cast<D3DRENDERSTATETYPE>(state), params_.EnableAutoDepthStencil)
                : 0;
    }
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        for (std::uint32_t type = 0; type < kTextureStageStateLimit; ++type) {
            stageStates_[stage][type] =
                IsTextureStageState(type)
                    ? DefaultTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type))
                    : 0;
        }
    }
    for (auto& sampler : samplerStates_) {
        for (std::uint32_t type = 0; type < kSamplerStateLimit; ++type) {
            sampler[type] =
                IsSamplerState(type) ? DefaultSamplerState(static_cast<D3DSAMPLERSTATETYPE>(type)) : 0;
        }
    }
    for (auto& binding : textures_) {
        binding = TextureBinding{};
    }
    transforms_.clear();
    // The viewport covers the whole back buffer. ClearRegions clips to it, so a stale one from
    // before a Reset could reach outside a smaller buffer.
    viewport_ = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    material_ = D3DMATERIAL9{};
    lights_.clear();
    fvf_ = 0;
    // At least one stream slot exists even when the caps report none.
    streams_.assign(std::max<std::uint32_t>(caps_.MaxStreams, 1), StreamBinding{});
    indices_.reset();
    indexObject_ = nullptr;
    core_->guard().SetInScene(false);
}

// Runs guard, injected fault and poll in that order. A refused call uses up no fault, and a call
// that fails by a fault does not poll, so it brings a lost device no closer to being resettable.
HRESULT RecordingDevice::TestCooperativeLevel() {
    auto entry = core_->guard().Enter(CallClass::Any, "TestCooperativeLevel");
    if (entry.Refused()) {
        return core_->Record(entry.refusal, TestCooperativeLevelCall{});
    }
    if (const HRESULT fault = core_->backend().TakeFault(TestCooperativeLevelCall{}); FAILED(fault)) {
        return core_->Record(fault, TestCooperativeLevelCall{});
    }
    return core_->Record(core_->PollCooperativeLevel(), TestCooperativeLevelCall{});
}

// Checks everything before changing the targets. The two early returns leave the device's
// condition as it was, while later failures go through fail. The old targets and state stay in
// place until every check has passed.
HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS& params) {
    DeviceGuard& guard = core_->guard();
    auto entry = guard.Enter(CallClass::Any, "Reset");
    ResetCall call{params};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Until it can be reset, a lost device refuses; polling moves it on.
    if (!core_->Resettable()) {
        return core_->Record(D3DERR_DEVICELOST, call);
    }
    // Any failure leaves the device waiting for a good Reset.
    const auto fail = [&](HRESULT result) {
        guard.SetCondition(DeviceCondition::NotReset);
        guard.SetInScene(false);
        return core_->Record(result, call);
    };
    const std::size_t alive = core_->LiveDefaultPoolObjects();
    // The device itself holds one reference to the back buffer. A higher count means that a
    // pointer handed out by GetBackBuffer, or a copy of one, is still held.
    if (alive > 0 || backBuffer_.use_count() > 1) {
        core_->logger().Log(kGfxResetRefused, static_cast<std::uint32_t>(alive),
                            "Reset: D3DPOOL_DEFAULT objects or the back buffer are still held");
        return fail(D3DERR_INVALIDCALL);
    }
    // The check works on a copy it may alter, so a failed Reset leaves the caller's structure as
    // it was. On success the altered values are handed back through params.
    D3DPRESENT_PARAMETERS checked = params;
    if (const HRESULT result =
            CheckPresentParameters(core_->adapter(), core_->deviceType(), checked, core_->logger());
        FAILED(result)) {
        return fail(result);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return fail(fault);
    }
    params = checked;
    // This must come before MakeTargets and ResetState, which take sizes, formats and flags from
    // params_.
    params_ = checked;
    MakeTargets();
    ResetState();
    guard.SetCondition(DeviceCondition::Operational);
    return core_->Record(D3D_OK, call);
}

// No pixels move here, and the back buffer keeps its contents. The record says which arguments
// were given, not what they held.
HRESULT RecordingDevice::Present(const RECT* sourceRect, const RECT* destRect, void* destWindowOverride,
                                 const RGNDATA* dirtyRegion) {
    DeviceGuard& guard = core_->guard();
    auto entry = guard.Enter(CallClass::Present, "Present");
    PresentCall call{sourceRect != nullptr, destRect != nullptr, destWindowOverride != nullptr,
                     dirtyRegion != nullptr};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // A scheduled loss is looked at before the injected fault, so a frame that has both ends with
    // the loss and the fault is not taken. The schedule fills in polls, which is passed on to
    // Lose.
    if (int polls = 0; core_->TakeScheduledLoss(polls)) {
        core_->Lose(polls);
        return core_->Record(D3DERR_DEVICELOST, call);
    }
    // This value is also the result of a successful frame. A failure other than the two handled
    // below is recorded and returned without changing the device's condition.
    const HRESULT fault = core_->backend().TakeFault(call);
    if (fault == D3DERR_DEVICELOST) {
        core_->Lose(0);
    } else if (fault == D3DERR_DRIVERINTERNALERROR) {
        // The driver gave up: the device must be reset before it draws again.
        core_->Lose(0);
        // Set after Lose so that NotReset is the condition that stands.
        guard.SetCondition(DeviceCondition::NotReset);
    }
    return core_->Record(fault, call);
}

// The open scene is a flag in the core's guard, set only after the injected fault has been ruled
// out. A failed BeginScene therefore leaves the scene closed, and the caller must not pair it with
// EndScene.
HRESULT RecordingDevice::BeginScene() {
    DeviceGuard& guard = core_->guard();
    auto entry = guard.Enter(CallClass::Any, "BeginScene");
    if (entry.Refused()) {
        return core_->Record(entry.refusal, BeginSceneCall{});
    }
    if (guard.inScene()) {
        return core_->Record(core_->Refuse(kGfxSceneMisuse, 0, "BeginScene: a scene is already open"),
                             BeginSceneCall{});
    }
    if (const HRESULT fault = core_->backend().TakeFault(BeginSceneCall{}); FAILED(fault)) {
        return core_->Record(fault, BeginSceneCall{});
    }
    guard.SetInScene(true);
    return core_->Record(D3D_OK, BeginSceneCall{});
}

// The mirror of BeginScene: a fault here leaves the scene open, so EndScene can be tried again. A
// failed or successful Reset also closes the scene.
HRESULT RecordingDevice::EndScene() {
    DeviceGuard& guard = core_->guard();
    auto entry = guard.Enter(CallClass::Any, "EndScene");
    if (entry.Refused()) {
        return core_->Record(entry.refusal, EndSceneCall{});
    }
    if (!guard.inScene()) {
        return core_->Record(core_->Refuse(kGfxSceneMisuse, 0, "EndScene: no scene is open"), EndSceneCall{});
    }
    if (const HRESULT fault = core_->backend().TakeFault(EndSceneCall{}); FAILED(fault)) {
        return core_->Record(fault, EndSceneCall{});
    }
    guard.SetInScene(false);
    return core_->Record(D3D_OK, EndSceneCall{});
}

// Clips the rectangles to the viewport and drops those with nothing left, including ones with
// reversed corners. ClearTarget and ClearDepth index straight into their buffers with the result,
// so the viewport has to lie inside the back buffer. Overlapping rectangles are kept as they are,
// since filling a pixel twice with one value does no harm.
std::vector<D3DRECT> RecordingDevice::ClearRegions(std::uint32_t count, const D3DRECT* rects) const {
    const auto vx1 = static_cast<std::int64_t>(viewport_.X);
    const auto vy1 = static_cast<std::int64_t>(viewport_.Y);
    // Sums are taken in 64 bits, since X plus Width can exceed 32.
    const std::int64_t vx2 = vx1 + viewport_.Width;
    const std::int64_t vy2 = vy1 + viewport_.Height;
    std::vector<D3DRECT> regions;
    const auto add = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        x1 = std::max(x1, vx1);
        y1 = std::max(y1, vy1);
        x2 = std::min(x2, vx2);
        y2 = std::min(y2, vy2);
        // With a 640 by 480 viewport at the origin, a rectangle (-10, 20, 100, 500) becomes (0,
        // 20, 100, 480). One that starts at x 700 ends with x1 above x2 and is dropped.
        if (x1 < x2 && y1 < y2) {
            regions.push_back(D3DRECT{static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                                      static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)});
        }
    };
    // No rectangles means the whole viewport, not nothing.
    if (count == 0) {
        add(vx1, vy1, vx2, vy2);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        add(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
    }
    return regions;
}

// Fills the regions with one packed colour. The format is settled before the first write, so a
// refusal leaves the image unchanged.
HRESULT RecordingDevice::ClearTarget(const std::vector<D3DRECT>& regions, D3DCOLOR colour) {
    ImageStorage& image = backBuffer_->image();
    const D3DFormatInfo* info = FindFormatInfo(image.format);
    std::uint8_t packed[4] = {};
    if (info == nullptr || !PackColour(image.format, colour, packed)) {
        return core_->Refuse(kGfxNotImplemented, image.format, "Clear: cannot fill this back-buffer format");
    }
    // Each region (never empty) has its first row filled pixel by pixel and
    // copied to the rows below: a frame's clear is the whole screen.
    for (const D3DRECT& region : regions) {
        // Offsets are in bytes: at four bytes a pixel, x from 10 to 50 gives a left of 40 and a
        // span of 160. Rows are stepped by the pitch, which need not equal the width times the
        // pixel size.
        const std::size_t left = static_cast<std::size_t>(region.x1) * info->blockBytes;
        const std::size_t span = static_cast<std::size_t>(region.x2 - region.x1) * info->blockBytes;
        std::uint8_t* first =
            image.bytes.data() + static_cast<std::size_t>(region.y1) * image.layout.pitch + left;
        for (std::size_t at = 0; at < span; at += info->blockBytes) {
            std::memcpy(first + at, packed, info->blockBytes);
        }
        for (std::int32_t y = region.y1 + 1; y < region.y2; ++y) {
            std::memcpy(image.bytes.data() + static_cast<std::size_t>(y) * image.layout.pitch + left, first,
                        span);
        }
    }
    return D3D_OK;
}

// Fills whichever of the two buffers the flags name and does nothing when neither is named, so
// Clear can call it every time. A named buffer must exist; Clear has refused the call otherwise.
void RecordingDevice::ClearDepth(const std::vector<D3DRECT>& regions, std::uint32_t flags, float z,
                                 std::uint32_t stencil) {
    const std::size_t width = params_.BackBufferWidth;
    for (const D3DRECT& region : regions) {
        for (std::int32_t y = region.y1; y < region.y2; ++y) {
            // The arrays have no pitch. In a buffer 640 wide, row 2 with x from 10 to 50 covers
            // entries 1290 up to, but not including, 1330.
            const std::size_t begin =
                static_cast<std::size_t>(y) * width + static_cast<std::size_t>(region.x1);
            const std::size_t end = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(region.x2);
            if (flags & D3DCLEAR_ZBUFFER) {
                std::fill(depth_.begin() + static_cast<std::ptrdiff_t>(begin),
                          depth_.begin() + static_cast<std::ptrdiff_t>(end), z);
            }
            if (flags & D3DCLEAR_STENCIL) {
                std::fill(stencil_.begin() + static_cast<std::ptrdiff_t>(begin),
                          stencil_.begin() + static_cast<std::ptrdiff_t>(end),
                          static_cast<std::uint8_t>(stencil));
            }
        }
    }
}

// Goes from guard to argument checks, injected fault and finally pixels. Each exit records the
// call, so refused clears also appear in the recording.
HRESULT RecordingDevice::Clear(std::uint32_t count, const D3DRECT* rects, std::uint32_t flags,
                               D3DCOLOR colour, float z, std::uint32_t stencil) {
    auto entry = core_->guard().Enter(CallClass::Render, "Clear");
    ClearCall call{{}, flags, colour, z, stencil};
    // The rectangles are copied before the guard's answer is used, so that a refused call is
    // recorded with them. A count above the limit is never used to read memory.
    if (rects != nullptr && count <= kMaxClearRects) {
        call.rects.assign(rects, rects + count);
    }
    if (entry.Refused()) {
        return core_->Record(entry.refusal, std::move(call));
    }
    // This moves the call away, so every use has to return at once.
    const auto refuse = [&](std::uint32_t code, std::uint32_t context, const char* message) {
        return core_->Record(core_->Refuse(code, context, message), std::move(call));
    };
    if (const std::uint32_t unknown = flags & ~kClearFlagsKnown) {
        return refuse(kGfxUnknownFlags, unknown, "Clear: unknown flags");
    }
    // Count and pointer must agree: zero with null is a full clear, while three with null or zero
    // with a pointer is refused.
    if (flags == 0 || (count > 0) != (rects != nullptr) || count > kMaxClearRects) {
        return refuse(kGfxInvalidArgument, count, "Clear: no flags, or rectangles and count disagree");
    }
    if ((flags & D3DCLEAR_ZBUFFER) && depth_.empty()) {
        return refuse(kGfxInvalidArgument, flags, "Clear: no depth buffer");
    }
    if ((flags & D3DCLEAR_STENCIL) && stencil_.empty()) {
        return refuse(kGfxInvalidArgument, flags, "Clear: no stencil buffer");
    }
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) {
        return refuse(kGfxInvalidArgument, FloatBits(z), "Clear: depth outside 0..1");
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, std::move(call));
    }
    // A dropped call reports success without touching a pixel. It is tested this late so that bad
    // arguments and injected faults still show as they would for a call that draws.
    if (entry.dropped) {
        return core_->Record(D3D_OK, std::move(call));
    }
    const std::vector<D3DRECT> regions = ClearRegions(count, rects);
    // Colour goes first because it alone can still fail, on a format that cannot be filled. Depth
    // and stencil are then left as they were.
    if (flags & D3DCLEAR_TARGET) {
        if (const HRESULT result = ClearTarget(regions, colour); FAILED(result)) {
            return core_->Record(result, std::move(call));
        }
    }
    ClearDepth(regions, flags, z, stencil);
    return core_->Record(D3D_OK, std::move(call));
}

// Hands out shared ownership of the device's own surface. While the caller keeps it, Reset is
// refused.
HRESULT RecordingDevice::GetBackBuffer(std::uint32_t swapChain, std::uint32_t backBuffer,
                                       D3DBACKBUFFER_TYPE type, std::shared_ptr<Direct3DSurface9>& surface) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetBackBuffer");
    QueryCall call{"GetBackBuffer", swapChain, backBuffer};
    // Cleared first, so a failed call leaves the caller with null and not an old surface.
    surface.reset();
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // The index is checked against the requested count even though the image is shared: with two
    // back buffers, 0 and 1 give the same surface and 2 is refused.
    if (swapChain != 0 || backBuffer >= params_.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, backBuffer, "GetBackBuffer: no such back buffer"), call);
    }
    // Every back buffer of the chain shares one image here; only the first is ever drawn to.
    surface = backBuffer_;
    return core_->Record(D3D_OK, call);
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS9& caps) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetDeviceCaps");
    if (!entry.Refused()) {
        caps = caps_;
    }
    // The guard's refusal serves as the result on both paths; when the call is refused, caps is
    // left as the caller had it.
    return core_->Record(entry.refusal, QueryCall{"GetDeviceCaps", 0, 0});
}

HRESULT RecordingDevice::GetDisplayMode(std::uint32_t swapChain, D3DDISPLAYMODE& mode) {
    auto entry = core_->guard().Enter(CallClass::Any, "GetDisplayMode");
    QueryCall call{"GetDisplayMode", swapChain, 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    if (swapChain != 0) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, swapChain, "GetDisplayMode: no such swap chain"), call);
    }
    // A windowed device runs in the desktop's mode, so its back-buffer size says nothing about the
    // display. In full screen the present parameters define the mode.
    if (params_.Windowed) {
        mode = core_->adapter().desktop;
    } else {
        mode = D3DDISPLAYMODE{params_.BackBufferWidth, params_.BackBufferHeight,
                              params_.FullScreen_RefreshRateInHz,
                              PresentationAdapterFormat(core_->adapter(), params_)};
    }
    return core_->Record(D3D_OK, call);
}

// The return type has no room for an error, so a refusal shows up only in the recording and as 0.
std::uint32_t RecordingDevice::GetAvailableTextureMem() {
    auto entry = core_->guard().Enter(CallClass::Any, "GetAvailableTextureMem");
    core_->Record(entry.refusal, QueryCall{"GetAvailableTextureMem", 0, 0});
    if (entry.Refused()) {
        return 0;
    }
    constexpr std::uint64_t kMegabyte = 1u << 20;
    const std::uint64_t bytes = core_->adapter().textureMemory;
    // Rounds to the nearest megabyte, so 1.5 MB gives 2 MB and 1.4 MB gives 1 MB. The sum is done
    // in 64 bits and capped at 4095 MB, the largest whole megabyte count that fits the 32-bit
    // result.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((bytes + kMegabyte / 2) / kMegabyte * kMegabyte, 0xFFF00000u));
}

HRESULT RecordingDevice::EvictManagedResources() {
    auto entry = core_->guard().Enter(CallClass::Any, "EvictManagedResources");
    if (entry.Refused()) {
        return core_->Record(entry.refusal, EvictManagedResourcesCall{});
    }
    // Nothing is evicted; the injected fault, or its absence, is the whole result.
    return core_->Record(core_->backend().TakeFault(EvictManagedResourcesCall{}),
                         EvictManagedResourcesCall{});
}

HRESULT RecordingDevice::SetSoftwareVertexProcessing(bool software) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetSoftwareVertexProcessing");
    SetSoftwareVertexProcessingCall call{software};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // Only a device created for mixed processing can switch. The others keep what the constructor
    // took from the behaviour flags.
    if (!(core_->behaviorFlags() & D3DCREATE_MIXED_VERTEXPROCESSING)) {
        return core_->Record(
            core_->Refuse(kGfxInvalidArgument, software, "SetSoftwareVertexProcessing: device is not mixed"),
            call);
    }
    softwareVertexProcessing_ = software;
    return core_->Record(D3D_OK, call);
}

bool RecordingDevice::GetSoftwareVertexProcessing() {
    auto entry = core_->guard().Enter(CallClass::Any, "GetSoftwareVertexProcessing");
    core_->Record(entry.refusal, QueryCall{"GetSoftwareVertexProcessing", 0, 0});
    // The stored switch is returned even when the guard refuses; only the recording shows the
    // refusal.
    return softwareVertexProcessing_;
}

HRESULT RecordingDevice::SetCursorProperties(std::uint32_t hotSpotX, std::uint32_t hotSpotY,
                                             Direct3DSurface9* cursorBitmap) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetCursorProperties");
    SetCursorPropertiesCall call{hotSpotX, hotSpotY,
                                 cursorBitmap != nullptr ? cursorBitmap->ResourceId() : 0};
    if (entry.Refused()) {
        return core_->Record(entry.refusal, call);
    }
    // A null pointer stays null through the cast, so it is refused together with surfaces of
    // another type or another device.
    auto* surface = dynamic_cast<RecordingSurface*>(cursorBitmap);
    if (surface == nullptr || !surface->BelongsTo(*core_)) {
        return core_->Record(core_->Refuse(kGfxForeignObject, call.surfaceId,
                                           "SetCursorProperties: not a surface of this device"),
                             call);
    }
    const ImageStorage& image = surface->image();
    // A power of two has a single bit set: 32 & 31 is 0, while 48 & 47 is 32. Zero would pass that
    // test, hence the separate check.
    const auto powerOfTwo = [](std::uint32_t side) { return side != 0 && (side & (side - 1)) == 0; };
    // The image must also fit in the back buffer, and the hot spot must lie on it: for a 32-pixel
    // width, 31 is the last valid x.
    if (image.format != D3DFMT_A8R8G8B8 || !powerOfTwo(image.width) || !powerOfTwo(image.height) ||
        image.width > params_.BackBufferWidth || image.height > params_.BackBufferHeight ||
        hotSpotX >= image.width || hotSpotY >= image.height) {
        return core_->Record(core_->Refuse(kGfxInvalidArgument, image.format,
                                           "SetCursorProperties: needs a power-of-two A8R8G8B8 image"),
                             call);
    }
    if (const HRESULT fault = core_->backend().TakeFault(call); FAILED(fault)) {
        return core_->Record(fault, call);
    }
    // Stored only after all checks and the injected fault, so a failed call keeps the earlier
    // cursor image.
    cursorImage_ = image.bytes;
    return core_->Record(D3D_OK, call);
}

// There is no return value, so refusals and unknown flags can be seen only in the recording. In
// both cases the old position stays.
void RecordingDevice::SetCursorPosition(std::int32_t x, std::int32_t y, std::uint32_t flags) {
    auto entry = core_->guard().Enter(CallClass::Any, "SetCursorPosition");
    SetCursorPositionCall call{x, y, flags};
    if (entry.Refused()) {
        core_->Record(entry.refusal, call);
        return;
    }
    if (const std::uint32_t unknown = flags & ~kCursorFlagsKnown) {
        core_->Record(core_->Refuse(kGfxUnknownFlags, unknown, "SetCursorPosition: unknown flags"), call);
        return;
    }
    cursorX_ = x;
    cursorY_ = y;
    core_->Record(D3D_OK, call);
}

bool RecordingDevice::ShowCursor(bool show) {
    auto entry = core_->guard().Enter(CallClass::Any, "ShowCursor");
    // Read before the change, because the caller gets the earlier visibility. On a refusal that is
    // also the current one, since nothing is changed.
    const bool previous = cursorVisible_;
    if (!entry.Refused()) {
        cursorVisible_ = show;
    }
    core_->Record(entry.refusal, ShowCursorCall{show});
    return previous;
}

}  // namespace platform
