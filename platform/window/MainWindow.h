#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/CursorWindow.h"
#include "platform/window/ScriptedEventQueue.h"
#include "platform/window/WindowMessages.h"

namespace platform {

// A program's main window as its window procedure sees it: a source of
// Windows-style messages, a place to post its own, and the few operations the
// client asks of its window. The real backend is an SDL2 window made for
// OpenGL; the headless one is a scripted event queue.
class MainWindow : public CursorWindow {
public:
    // The next message: the posted ones first, then the window's events.
    virtual bool Poll(WindowMessage& message) = 0;
    void Post(const WindowMessage& message) { posted_.push_back(message); }
    // The window the graphics device draws into (an SDL_Window*); null headless.
    virtual void* NativeHandle() const = 0;
    // The window system's id of the window (an X window), by which the
    // program's dialogs name it their owner; 0 when it has none.
    virtual std::uint64_t SystemId() const = 0;
    virtual void SetTitle(std::string_view utf8) = 0;
    virtual void Show() = 0;
    // Restores a minimised window and brings it to the front.
    virtual void Raise() = 0;
    // Destroys the window; WM_DESTROY follows.
    virtual void Destroy() = 0;
    // Moves the system pointer to a client-area point.
    virtual void WarpPointer(std::int32_t x, std::int32_t y) = 0;
    // GetKeyState's "down" for a virtual key.
    virtual bool IsKeyDown(std::int32_t virtualKey) const = 0;
    // Full screen keeps the screen saver away.
    virtual void InhibitScreenSaver(bool inhibit) = 0;
    virtual bool IsHeadless() const = 0;
    // Whether the window manager frames the window (a caption and borders);
    // a frameless window is Windows' pop-up window. A full-screen window keeps
    // the style it had: set it before going full screen or after leaving.
    virtual bool Framed() const = 0;
    virtual void SetFramed(bool framed) = 0;
    // Once the window is no longer full screen: its client area width x
    // height, frameless at the desktop's top-left, or framed with the frame's
    // top-left at the usable area's top-left (scaled down where it would not
    // fit); and shown.
    virtual void PlaceWindowed(std::int32_t width, std::int32_t height) = 0;

protected:
    bool TakePosted(WindowMessage& message) {
        if (posted_.empty()) {
            return false;
        }
        message = posted_.front();
        posted_.pop_front();
        return true;
    }

private:
    std::deque<WindowMessage> posted_;
};

// The headless main window: a script of messages (ScriptedEventQueue).
class ScriptedMainWindow final : public MainWindow {
public:
    // A change of the window's style, as the program asked for it.
    struct StyleStep {
        enum class Kind { Framed, Frameless, Placed };
        Kind kind = Kind::Framed;
        std::int32_t width = 0;  // Placed: the client area
        std::int32_t height = 0;

        bool operator==(const StyleStep&) const = default;
    };

    ScriptedEventQueue& Script() { return script_; }

    bool Poll(WindowMessage& message) override;
    void* NativeHandle() const override { return nullptr; }
    std::uint64_t SystemId() const override { return 0; }
    void SetTitle(std::string_view utf8) override { title_ = utf8; }
    void Show() override { shown_ = true; }
    void Raise() override { ++raised_; }
    void Destroy() override;
    void WarpPointer(std::int32_t x, std::int32_t y) override;
    bool IsKeyDown(std::int32_t virtualKey) const override;
    void InhibitScreenSaver(bool inhibit) override { screenSaverInhibited_ = inhibit; }
    bool IsHeadless() const override { return true; }
    bool Framed() const override { return framed_; }
    void SetFramed(bool framed) override;
    void PlaceWindowed(std::int32_t width, std::int32_t height) override;

    bool GetCursorScreenPos(std::int32_t& x, std::int32_t& y) override {
        return script_.GetCursorScreenPos(x, y);
    }
    bool GetClientArea(ClientArea& area) override { return !destroyed_ && script_.GetClientArea(area); }
    bool IsActive() override { return script_.IsActive(); }

    const std::string& Title() const { return title_; }
    bool Shown() const { return shown_; }
    bool Destroyed() const { return destroyed_; }
    std::int32_t RaisedCount() const { return raised_; }
    bool ScreenSaverInhibited() const { return screenSaverInhibited_; }
    const std::vector<StyleStep>& StyleSteps() const { return styleSteps_; }

private:
    ScriptedEventQueue script_;
    std::string title_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::int32_t raised_ = 0;
    bool screenSaverInhibited_ = false;
    bool framed_ = true;
    std::vector<StyleStep> styleSteps_;
    bool keys_[256] = {};
};

// The real main window: SDL2, made with SDL_WINDOW_OPENGL so that the GL
// device can draw into it. Null (with `error`) when SDL has no display.
struct SdlWindowOptions {
    std::string title;
    std::int32_t width = 1024;
    std::int32_t height = 768;
    bool fullScreen = false;
    bool borderless = false;
};
std::unique_ptr<MainWindow> CreateSdlMainWindow(const SdlWindowOptions& options, std::string& error);

// The desktop's size; left unchanged when SDL cannot tell.
void DesktopSize(std::int32_t& width, std::int32_t& height);

// Keeps SDL's video started while it lives, so that the desktop query and
// the window that follows share one start: each start connects to the
// display server and loads its libraries again. Holds nothing when SDL finds
// no display (a later start may still find one).
class SdlVideoHold {
public:
    SdlVideoHold();
    ~SdlVideoHold();
    SdlVideoHold(const SdlVideoHold&) = delete;
    SdlVideoHold& operator=(const SdlVideoHold&) = delete;

    bool held() const { return held_; }

private:
    bool held_ = false;
};

// The SDL key code's virtual key; 0 for keys the client has no number for.
std::int32_t VirtualKeyFromSdl(std::int32_t sdlKey);

}  // namespace platform
