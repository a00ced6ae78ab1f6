// Construction, state reset and teardown of the GL device.

#include "platform/gfx/GlDevice.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

namespace platform {

// SDL allocates cursors, so they go back through SDL_FreeCursor and not through delete.
void GlDevice::CursorDeleter::operator()(SDL_Cursor* cursor) const {
    SDL_FreeCursor(cursor);
}

// Makes no GL calls; Create does that work, where a failure can still be returned. The
// capabilities are the adapter's, with the device type replaced by the one asked for.
GlDevice::GlDevice(std::shared_ptr<GlDeviceCore> core, const D3DPRESENT_PARAMETERS& params)
    : core_(std::move(core)), params_(params) {
    caps_ = core_->adapter().caps;
    caps_.DeviceType = core_->deviceType();
    softwareVertexProcessing_ = (core_->behaviorFlags() & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
}

// The context is made current before any object is created. When MakeTargets fails, the device
// built so far is destroyed on return, and its destructor frees the textures made here.
std::unique_ptr<GlDevice> GlDevice::Create(std::shared_ptr<GlDeviceCore> core,
                                           const D3DPRESENT_PARAMETERS& params, std::string& error) {
    std::unique_ptr<GlDevice> device(new GlDevice(std::move(core), params));
    GlContext& context = device->core_->context();
    context.MakeCurrent();
    device->input_.Create();
    device->samplers_.Create();

    // What a stage without a texture samples: white, as the batchers expect.
    const std::uint32_t white = 0xFFFFFFFFu;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &device->whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, device->whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenTextures(1, &device->whiteCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, device->whiteCube_);
    // The six face targets have consecutive values from positive X on, and a cube map can be
    // sampled only when every face has an image.
    for (GLenum face = 0; face < 6; ++face) {
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     &white);
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, 0);
    // The binding cache starts at "nothing bound", and both targets of unit 0 are unbound to agree
    // with it, since the uploads above went round the cache.
    device->boundNames_.fill(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);

    // Direct3D's conventions: clockwise front faces, flat shading from the
    // first vertex, depth 0..1 where the driver can do it without the shader.
    glFrontFace(GL_CW);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_DITHER);
    if (context.features().clipControl) {
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    }
    if (!device->MakeTargets(error)) {
        return nullptr;
    }
    // Takes the current count as the starting point, so names deleted earlier do not count as new
    // to this device.
    device->namesDeletedSeen_ = device->core_->namesDeleted();
    device->ResetState();
    return device;
}

// core_ is the first data member and so the last destroyed: the programs, samplers and vertex
// input freed after this body still find it alive.
GlDevice::~GlDevice() {
    core_->context().MakeCurrent();
    // Bound objects go first, while the context is still current.
    streams_.clear();
    indices_.reset();
    for (auto& binding : textures_) {
        binding = TextureBinding{};
    }
    backBuffer_.reset();
    framebuffer_.reset();
    const GLuint names[] = {whiteTexture_, whiteCube_};
    glDeleteTextures(2, names);
    for (const auto& [key, entry] : effectPrograms_) {
        if (entry.program != 0) {
            glDeleteProgram(entry.program);
        }
    }
    // The core is shared and may outlive the device, so the release is recorded there, after the
    // teardown above.
    core_->guard().SetReleased();
}

// The pointer form of dynamic_cast gives null for a foreign device instead of throwing.
GlDevice* GlDevice::From(Direct3DDevice9& device) {
    return dynamic_cast<GlDevice*>(&device);
}

// Puts the window in its mode first, then builds the framebuffer and the surface that stands for
// it. After a failure past the window step, backBuffer_ is null, so the device cannot be drawn
// with.
bool GlDevice::MakeTargets(std::string& error) {
    GlContext& context = core_->context();
    if (params_.Windowed) {
        context.SetFullScreen(false);
        context.SetWindowSize(params_.BackBufferWidth, params_.BackBufferHeight);
    } else if (!context.SetFullScreen(true)) {
        error = std::string("full screen refused: ") + SDL_GetError();
        return false;
    }
    // Every interval other than immediate becomes 1.
    context.SetSwapInterval(params_.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // The old pair is let go before the new one is requested, so the device itself does not hold
    // two sets of targets at once.
    backBuffer_.reset();
    framebuffer_.reset();
    // From two samples up the enum value is the sample count, so 4 gives 4; none (0) and
    // non-maskable (1) both give 0.
    const std::uint32_t samples =
        params_.MultiSampleType >= D3DMULTISAMPLE_2_SAMPLES ? std::uint32_t{params_.MultiSampleType} : 0u;
    framebuffer_ = GlFramebuffer::Create(
        context, params_.BackBufferWidth, params_.BackBufferHeight, params_.BackBufferFormat,
        params_.EnableAutoDepthStencil ? params_.AutoDepthStencilFormat : D3DFMT_UNKNOWN, samples);
    if (framebuffer_ == nullptr) {
        error = "the framebuffer object was refused";
        return false;
    }
    // The back buffer's pixels live in the framebuffer; a lock copies them out for its length.
    auto image =
        GlImage::Make(params_.BackBufferFormat, params_.BackBufferWidth, params_.BackBufferHeight, false);
    if (image == nullptr) {
        error = "no memory layout for the back buffer";
        return false;
    }
    const bool lockable = (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0;
    // The surface gets only a weak pointer to the framebuffer, so a caller who keeps an old back
    // buffer does not keep its framebuffer alive.
    backBuffer_ = std::make_shared<GlSurface>(
        core_, std::move(image), D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, GlImageLockRules{lockable, false},
        nullptr, std::weak_ptr<GlImageHooks>(framebuffer_), 0, 0, params_.MultiSampleType);
    return true;
}

void GlDevice::ResetState() {
    auto& st = state_;
    // Walks the whole table, so numbers that name no render state hold 0 rather than a stale
    // value; the stage and sampler tables below are filled the same way.
    for (std::uint32_t s = 0; s < kRenderStateLimit; ++s) {
        st.render[s] = IsRenderState(s) ? DefaultRenderState(static_cast<D3DRENDERSTATETYPE>(s),
                                                             params_.EnableAutoDepthStencil)
                                        : 0;
    }
    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        for (std::uint32_t type = 0; type < kTextureStageStateLimit; ++type) {
            st.stage[stage][type] =
                IsTextureStageState(type)
                    ? DefaultTextureStageState(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(type))
                    : 0;
        }
    }
    for (auto& sampler : st.sampler) {
        for (std::uint32_t type = 0; type < kSamplerStateLimit; ++type) {
            sampler[type] =
                IsSamplerState(type) ? DefaultSamplerState(static_cast<D3DSAMPLERSTATETYPE>(type)) : 0;
        }
    }
    for (auto& binding : textures_) {
        binding = TextureBinding{};
    }
    st.transforms.clear();
    // Covers the whole back buffer with the full depth range, so it depends on the current
    // presentation parameters.
    st.viewport = D3DVIEWPORT9{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
    st.material = D3DMATERIAL9{};
    st.lights.clear();
    st.fvf = 0;
    layout_ = GlVertexLayout{};
    // Keeps at least one slot, even when the capabilities report 0 streams.
    streams_.assign(std::max<std::uint32_t>(caps_.MaxStreams, 1), StreamBinding{});
    indices_.reset();
    // A plain pointer beside the owning indices_, so the two are cleared together.
    indexObject_ = nullptr;
    core_->guard().SetInScene(false);
    // Forgets what was last sent to GL. With every dirty group and all eight stage bits (0xFF) set
    // as well, the next draw sends everything again.
    raster_.Invalidate();
    input_.Invalidate();
    dirty_ = kGlDirtyAll;
    samplersDirty_ = 0xFFu;
}

}  // namespace platform
