#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

// One reference to SDL's video subsystem; the last one shuts it down.
class GlVideo {
public:
    // Null with `error` set when SDL has no video, or only its off-screen or
    // dummy driver (no display to show anything on).
    static std::shared_ptr<GlVideo> Start(std::string& error);
    ~GlVideo();
    GlVideo(const GlVideo&) = delete;
    GlVideo& operator=(const GlVideo&) = delete;

private:
    GlVideo() = default;
};

// What the driver offers, read once from a context.
struct GlFeatures {
    std::string vendor;
    std::string renderer;
    std::string version;
    std::string shadingLanguageVersion;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    bool clipControl = false;  // depth 0..1 and a chosen origin without a shader fix-up
    bool s3tc = false;
    bool anisotropy = false;
    bool mirrorClampToEdge = false;
    bool subImageRead = false;  // glGetTextureSubImage: a part of a texture read back alone
    bool gpuMemoryInfo = false;
    float maxAnisotropy = 1.0f;
    std::int32_t maxSamples = 0;
    std::int32_t maxTextureSize = 0;
    std::int32_t maxCubeMapSize = 0;
};

// An SDL window (made here or borrowed) with an OpenGL 3.3 core context.
class GlContext {
public:
    enum class WindowSource { Own, Borrowed };

    // `window` null: a window of width x height is made (hidden when asked).
    // A borrowed window must have been made with SDL_WINDOW_OPENGL.
    static std::unique_ptr<GlContext> Create(std::shared_ptr<GlVideo> video, SDL_Window* window,
                                             std::uint32_t width, std::uint32_t height, bool hidden,
                                             std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // The context is current on the calling thread afterwards.
    void MakeCurrent();
    void Swap();
    SDL_Window* window() const { return window_; }
    const GlFeatures& features() const { return features_; }

    void DrawableSize(std::int32_t& width, std::int32_t& height) const;
    void WindowSize(std::int32_t& width, std::int32_t& height) const;
    // Full screen keeps the desktop mode; the back buffer is scaled to it.
    bool SetFullScreen(bool fullScreen);
    void SetWindowSize(std::uint32_t width, std::uint32_t height);
    // 0 immediate, 1 with the display's refresh; a driver that refuses is not an error.
    void SetSwapInterval(int interval);

private:
    GlContext() = default;
    void ReadFeatures();

    std::shared_ptr<GlVideo> video_;
    SDL_Window* window_ = nullptr;
    WindowSource source_ = WindowSource::Own;
    void* context_ = nullptr;  // SDL_GLContext
    GlFeatures features_;
};

}  // namespace platform
