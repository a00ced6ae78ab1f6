// What the benchmarks that start the real client share: an installation with
// the shipped assets, its settings and secrets, entered as the current
// folder while it lives; the client's environment for a headless start on
// the GL device; and the bare SDL2 + GL 3.3 window they compare with.
#pragma once

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "client/shell/ClientApp.h"
#include "client/shell/ClientProcess.h"
#include "core/SettingsStore.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/GlBackend.h"
#include "platform/process/RecordingProcessLauncher.h"

namespace benchsupport {

class ClientInstallation {
public:
    explicit ClientInstallation(const char* stem)
        : root_(std::filesystem::temp_directory_path() /
                (std::string(stem) + "-" + std::to_string(::getpid()))) {
        namespace fs = std::filesystem;
        fs::remove_all(root_);
        fs::create_directories(root_ / "install");
        fs::create_directories(root_ / "registry");
        fs::create_directories(root_ / "secrets");
        fs::copy(fs::path(HM_SOURCE_DIR) / "assets", root_ / "install" / "Assets",
                 fs::copy_options::recursive);
        char folder[4096] = {};
        if (::getcwd(folder, sizeof folder - 1) != nullptr) {
            previous_ = folder;
        }
        if (::chdir((root_ / "install").c_str()) != 0) {
            error_ = "cannot enter the installation";
        }
        core::SettingsStore settings(Registry());
        settings.SetProductName("Orvandel (CLIENT)");
        settings.WriteString("Version Major", "4");
        settings.WriteString("Version Minor", "818");
    }
    ~ClientInstallation() {
        if (!previous_.empty()) {
            (void)::chdir(previous_.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ClientInstallation(const ClientInstallation&) = delete;
    ClientInstallation& operator=(const ClientInstallation&) = delete;

    platform::Registry Registry() const { return platform::Registry::InFolder(root_ / "registry"); }
    std::string Secrets() const { return (root_ / "secrets").string(); }
    const std::string& Error() const { return error_; }

private:
    std::filesystem::path root_;
    std::string previous_;
    std::string error_;
};

// A start from the launcher's command line on the GL device; the caller adds
// its window and pass hooks. `dialogs` and `launcher` outlive the run.
inline client::ClientEnvironment ClientStartEnvironment(const ClientInstallation& installation,
                                                        platform::HeadlessDialogSystem& dialogs,
                                                        platform::RecordingProcessLauncher& launcher) {
    client::ClientEnvironment environment;
    environment.arguments = {"-cid", "1000001", "-pid", "89", "-sid", "2", "-ip", "127.0.0.9", "-hpw", ""};
    environment.dialogs = &dialogs;
    environment.registry = installation.Registry();
    environment.secretsFolder = installation.Secrets();
    environment.takeEnvironment = [](const char*) -> std::optional<std::string> {
        return std::string("0123456789abcdef0123456789abcdef");
    };
    environment.createDirect3D = platform::GlDirect3DCreator();
    environment.launcher = &launcher;
    return environment;
}

// The bare program's hidden 1024 x 768 window with a GL 3.3 core context;
// ok() is false (and error() says why) when either could not be made.
class BareGlWindow {
public:
    BareGlWindow() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = SDL_GetError();
            return;
        }
        video_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1024, 768,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ != nullptr ? SDL_GL_CreateContext(window_) : nullptr;
        if (context_ == nullptr) {
            error_ = SDL_GetError();
        }
    }
    ~BareGlWindow() {
        if (context_ != nullptr) {
            SDL_GL_DeleteContext(context_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        if (video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    BareGlWindow(const BareGlWindow&) = delete;
    BareGlWindow& operator=(const BareGlWindow&) = delete;

    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    SDL_Window* window() const { return window_; }

private:
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string error_;
};

}  // namespace benchsupport
