#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/shell/LogonRecord.h"
#include "client/shell/MirelUI.h"
#include "client/shell/StartupChecks.h"
#include "platform/dialog/DialogSystem.h"
#include "platform/gfx/Direct3D9.h"
#include "platform/registry/Registry.h"
#include "platform/window/MainWindow.h"

namespace platform {
class ProcessLauncher;
class RecordingBackend;
}  // namespace platform

namespace client {

// The main window's first title; the start-up replaces it with the product's.
inline constexpr const char* kInitialTitle = "Orvandel client";
inline constexpr const char* kTitleNotice = " - game client";
inline constexpr const char* kExitConditionFile = "_m3c_exit_condition.txt";

// Log codes of the start-up.
inline constexpr std::uint32_t kLogNoDefaultLanguage = 0x100;
inline constexpr std::uint32_t kLogNoLanguageDatabase = 0x101;
inline constexpr std::uint32_t kLogNoDisplay = 0x102;
inline constexpr std::uint32_t kLogAssetsFailed = 0x103;
inline constexpr std::uint32_t kLogNoApplication = 0x104;
inline constexpr std::uint32_t kLogAudioFailed = 0x105;
inline constexpr std::uint32_t kLogDisplayLost = 0x106;
// Settings that leaving the game or ending the program could not store
// (context: the registry's error code, 112 for a full disk).
inline constexpr std::uint32_t kLogSettingsNotStored = 0x107;
// The exit code of a client whose display went away (what it holds is stored first).
inline constexpr std::int32_t kExitDisplayLost = 1;

// Everything the client program is built on, so that tests can run it whole
// in-process on the headless backends.
struct ClientEnvironment {
    std::vector<std::string> arguments;
    platform::DialogSystem* dialogs = nullptr;
    // The settings registry (real or a test's folder).
    platform::Registry registry;
    // Where the sealed digest's key lives (empty: the user's folder).
    std::string secretsFolder;
    TakeEnvironment takeEnvironment = TakeFromEnvironment;
    // Null: the scripted window (headless); else the real window.
    std::function<std::unique_ptr<platform::MainWindow>(const platform::SdlWindowOptions&,
                                                        std::string& error)>
        makeWindow;
    // The desktop's size (the real window's display, or the headless screen).
    std::int32_t desktopWidth = 1280;
    std::int32_t desktopHeight = 1024;
    platform::Direct3DCreator createDirect3D;
    platform::ProcessLauncher* launcher = nullptr;
    // Null: measured.
    std::optional<SystemFigures> systemFigures;
    // Closes the main window after this long (headless runs end on their own).
    std::optional<std::chrono::milliseconds> closeAfter;
    // Tests: sees the scripted window once it exists.
    std::function<void(platform::ScriptedMainWindow&)> onScriptedWindow;
    // Tests: runs once per main-loop pass.
    std::function<void(MirelUI&)> onPass;
    // Tests and the start-up bench: runs after each frame the display presented.
    std::function<void(MirelUI&)> onFrame;
};

// The program's own run without a display draws on the recording device,
// whose records nobody reads there: it keeps none of them, nor copies of what
// was drawn, so that however long the run plays its memory stays flat.
void UseHeadlessDevice(ClientEnvironment& environment, platform::RecordingBackend& device);

// A forced quit asked from outside the main loop (tests and benches); a quit
// signal (platform::InstallQuitSignalHandlers) asks the same.
extern volatile std::sig_atomic_t gForcedQuitSignal;

// The client program: command line, echo values, single instance, agreement,
// start-up, main loop, teardown. Its exit code.
std::int32_t ClientWinMain(ClientEnvironment& environment);

}  // namespace client
