/*
 * Brings up SDL video, then an SDL window with an OpenGL context on it, and reads from that
 * context what the driver offers. GlVideo::Start has to succeed first: the object it returns goes
 * into GlContext::Create, which keeps it so that video outlives the window. Both report failure as
 * a null pointer with the reason in the caller's error string. Afterwards the context object
 * swaps, sizes and switches its window; whether that window is its own or borrowed decides if it
 * is destroyed here and how it is resized.
 */
#include "platform/gfx/GlContext.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "platform/window/WindowFit.h"

namespace platform {

namespace {

// glGetString gives null on failure, and a std::string must not be built from null, so that case
// becomes an empty string.
std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? std::string(text) : std::string();
}

// SDL picks these when no display server answers; nothing drawn there can be shown.
bool IsDisplaylessDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// An empty variable counts as unset: DISPLAY=":0" gives true, DISPLAY="" without WAYLAND_DISPLAY
// gives false.
bool DisplayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

std::shared_ptr<GlVideo> GlVideo::Start(std::string& error) {
    // An X server resets when its last client leaves and refuses connections
    // meanwhile; a display that is named but refuses is asked again.
    constexpr int kAttempts = 5;
    // The wait falls between tries only, so five failed tries sleep four times, 400 ms in all.
    constexpr Uint32 kRetryMilliseconds = 100;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return nullptr;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!IsDisplaylessDriver(driver)) {
            break;
        }
        error = std::string("no display (video driver ") + (driver != nullptr ? driver : "none") + ")";
        // Gives back this try's reference, so that the next SDL_InitSubSystem can start video
        // afresh and choose a driver again instead of just counting up.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (attempt == kAttempts || !DisplayNamed()) {
            return nullptr;
        }
        SDL_Delay(kRetryMilliseconds);
    }
    // Once up, the connection stays for the life of the process, so devices
    // made one after another never leave the server without clients.
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    (void)kept;
    // The reference from the successful try passes to this object, whose destructor gives it back.
    // The private constructor rules out std::make_shared.
    return std::shared_ptr<GlVideo>(new GlVideo());
}

GlVideo::~GlVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GlContext> GlContext::Create(std::shared_ptr<GlVideo> video, SDL_Window* window,
                                             std::uint32_t width, std::uint32_t height, bool hidden,
                                             std::string& error) {
    std::unique_ptr<GlContext> context(new GlContext());
    context->video_ = std::move(video);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Depth and multisampling live in our own framebuffer object.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    if (window != nullptr) {
        // Checked before window_ is set, so the destructor never sees a refused window.
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
            error = "the window was not made for OpenGL";
            return nullptr;
        }
        context->window_ = window;
        context->source_ = WindowSource::Borrowed;
    } else {
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        flags |= hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        context->window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                            static_cast<int>(width), static_cast<int>(height), flags);
        if (context->window_ == nullptr) {
            error = std::string("no window: ") + SDL_GetError();
            return nullptr;
        }
    }
    // From here on a null return destroys the context object, and with it the window if source_
    // still has its default, Own.
    context->context_ = SDL_GL_CreateContext(context->window_);
    if (context->context_ == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    context->MakeCurrent();
    context->ReadFeatures();
    // The minor number counts only for major 3: 3.2 is refused, 3.3 and 4.0 pass.
    if (context->features_.major < 3 || (context->features_.major == 3 && context->features_.minor < 3)) {
        error = "OpenGL " + context->features_.version + " is older than 3.3";
        return nullptr;
    }
    return context;
}

GlContext::~GlContext() {
    if (context_ != nullptr) {
        // Unbinds only its own context, so another one current on this thread stays in use. The
        // context goes before its window, and video_ is released after this body, when both are
        // gone.
        if (SDL_GL_GetCurrentContext() == context_) {
            SDL_GL_MakeCurrent(window_, nullptr);
        }
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr && source_ == WindowSource::Own) {
        SDL_DestroyWindow(window_);
    }
}

void GlContext::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

void GlContext::Swap() {
    SDL_GL_SwapWindow(window_);
}

void GlContext::ReadFeatures() {
    features_.vendor = GlString(GL_VENDOR);
    features_.renderer = GlString(GL_RENDERER);
    features_.version = GlString(GL_VERSION);
    features_.shadingLanguageVersion = GlString(GL_SHADING_LANGUAGE_VERSION);
    // epoxy gives ten times the major number plus the minor: 46 splits into 4 and 6, and the tests
    // below compare the packed form.
    const int version = epoxy_gl_version();
    features_.major = version / 10;
    features_.minor = version % 10;
    features_.clipControl = version >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control");
    features_.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    features_.anisotropy = version >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                           epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    features_.mirrorClampToEdge =
        version >= 44 || epoxy_has_gl_extension("GL_ARB_texture_mirror_clamp_to_edge");
    features_.subImageRead = version >= 45 || epoxy_has_gl_extension("GL_ARB_get_texture_sub_image");
    features_.gpuMemoryInfo = epoxy_has_gl_extension("GL_NVX_gpu_memory_info");
    // The limit can be queried only where the feature exists; otherwise maxAnisotropy keeps its
    // default of 1.
    if (features_.anisotropy) {
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &features_.maxAnisotropy);
    }
    GLint value = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &value);
    features_.maxSamples = value;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
    features_.maxTextureSize = value;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &value);
    features_.maxCubeMapSize = value;
}

void GlContext::DrawableSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0;
    int h = 0;
    // Counts pixels, where WindowSize counts SDL's window units; on a high-DPI display an 800x600
    // window may have 1600x1200 pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    width = w;
    height = h;
}

void GlContext::WindowSize(std::int32_t& width, std::int32_t& height) const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    width = w;
    height = h;
}

bool GlContext::SetFullScreen(bool fullScreen) {
    // The desktop flag includes the plain full-screen bit, so a window in exclusive full screen
    // equals neither wanted value and is still switched.
    const Uint32 current = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    const Uint32 wanted = fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    if (current == wanted) {
        return true;
    }
    return SDL_SetWindowFullscreen(window_, wanted) == 0;
}

void GlContext::SetWindowSize(std::uint32_t width, std::uint32_t height) {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS)) == 0 && source_ == WindowSource::Borrowed) {
        // The program's framed main window: it and its frame stay on the desktop,
        // smaller than the back buffer if need be (the frame is scaled when shown).
        FitSdlWindow(window_, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
        return;
    }
    // Windows made by Create, and borrowed ones that are full screen or borderless, are asked for
    // the exact size, and only when it differs.
    std::int32_t w = 0;
    std::int32_t h = 0;
    WindowSize(w, h);
    if (static_cast<std::uint32_t>(w) != width || static_cast<std::uint32_t>(h) != height) {
        SDL_SetWindowSize(window_, static_cast<int>(width), static_cast<int>(height));
    }
}

void GlContext::SetSwapInterval(int interval) {
    // SDL applies the swap interval to the current context, so this one has to be current first.
    MakeCurrent();
    SDL_GL_SetSwapInterval(interval);
}

}  // namespace platform
