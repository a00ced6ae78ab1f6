/*
 * Finds out whether an OpenGL 3.3 core context can be made here and reads what the driver says
 * about itself. It starts SDL's video part, opens a hidden window, creates the context and queries
 * its strings; a step that fails gives nullopt. The guards are declared in the order video,
 * window, context, so they are released in reverse on every return.
 */
#include <SDL.h>

#include <memory>

#include "setup/installer/SystemCheck.h"

namespace setup {
namespace {

// GL enums, to need no GL header here.
constexpr unsigned kGlVendor = 0x1F00;
constexpr unsigned kGlRenderer = 0x1F01;
constexpr unsigned kGlVersion = 0x1F02;
constexpr unsigned kGlShadingLanguageVersion = 0x8B8C;
using GetStringFunction = const unsigned char* (*)(unsigned);

class VideoSubsystem {
public:
    VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoSubsystem() {
        // SDL counts the inits of a subsystem, so only a successful one may be paired with a quit.
        if (ok_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct ContextDeleter {
    void operator()(void* context) const { SDL_GL_DeleteContext(context); }
};

std::string Read(GetStringFunction getString, unsigned name) {
    const unsigned char* text = getString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

}  // namespace

std::optional<platform::GraphicsInfo> ProbeOpenGl33() {
    VideoSubsystem video;
    if (!video.ok()) {
        return std::nullopt;
    }
    // SDL uses these attributes when it creates the window and the context, so they are set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    std::unique_ptr<SDL_Window, WindowDeleter> window(SDL_CreateWindow(
        "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!window) {
        return std::nullopt;
    }
    std::unique_ptr<void, ContextDeleter> context(SDL_GL_CreateContext(window.get()));
    if (!context) {
        return std::nullopt;
    }
    // glGetString needs a current context, and SDL_GL_CreateContext has just made this one
    // current.
    auto getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) {
        return std::nullopt;
    }
    platform::GraphicsInfo info;
    info.vendor = Read(getString, kGlVendor);
    info.renderer = Read(getString, kGlRenderer);
    info.version = Read(getString, kGlVersion);
    info.shadingLanguageVersion = Read(getString, kGlShadingLanguageVersion);
    // Read turns a null string into an empty one, so this also catches a failed query.
    if (info.version.empty()) {
        return std::nullopt;
    }
    return info;
}

}  // namespace setup
