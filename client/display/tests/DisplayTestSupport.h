/*
 * Supplies the surroundings a DisplaySystem needs to start without a real window or graphics card.
 * DisplayFixture fills a temporary folder with pictures, installs a manual clock and settings, and
 * owns the recording backend, the log and the dialogs. Environment() ties these together by
 * pointer, and Make() passes the result to the display's constructor, which does the whole
 * start-up; the fixture therefore has to outlive each display. StandaloneDevice gives a bare
 * device to tests that need one before any display exists.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "client/display/DisplaySystem.h"
#include "client/display/TextureManager.h"
#include "client/scene/SceneSeams.h"
#include "core/ClientMessageLog.h"
#include "core/SettingsStore.h"
#include "platform/base/Clock.h"
#include "platform/dialog/HeadlessDialogSystem.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/RecordingBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace displaytest {

using testsupport::LogCapture;

// A settings store in a temporary registry, installed process-wide.
class SettingsCapture {
public:
    // The store works on the folder, so dir_ is declared before store_: it is created first and
    // removed last.
    SettingsCapture() : store_(platform::Registry::InFolder(dir_.path())) {
        store_.SetProductName("Display Test");
        core::SetTheSettings(&store_);
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead store.
    ~SettingsCapture() { core::SetTheSettings(nullptr); }

    // The write result is dropped on purpose. Call it before Make() for settings that the start-up
    // reads.
    void Set(const char* name, std::int32_t value) { (void)store_.WriteLong(name, value); }

private:
    testsupport::TempDir dir_;
    core::SettingsStore store_;
};

// The start-up's boxes go to a headless dialog system; unanswered
// questions get No.
class RecordingPrompter {
public:
    // "caption|text" of every box shown since the last Clear.
    std::vector<std::string> Shown() const {
        // Starts at the mark left by Clear(): with one earlier box cleared_ is 1, and only boxes
        // from index 1 on are returned.
        std::vector<std::string> shown;
        const auto boxes = dialogs.MessageBoxes();
        for (std::size_t i = cleared_; i < boxes.size(); ++i) {
            shown.push_back(boxes[i].caption + "|" + boxes[i].text);
        }
        return shown;
    }
    // Only moves the mark to the current end; the dialog system keeps its boxes.
    void Clear() { cleared_ = dialogs.MessageBoxes().size(); }

    // Public so that tests can queue answers; Environment() passes its address to the display.
    platform::HeadlessDialogSystem dialogs{platform::HeadlessDialogSystem::Options{.strict = false}};

private:
    std::size_t cleared_ = 0;
};

// Fixed figures make the report the same on every machine. The letter is given as a number, so 9,
// 0 and 3 are printed as "9.0.3".
inline client::HardwareSystemInfo FixedSystemInfo() {
    client::HardwareSystemInfo info;
    info.windowsVersion = "Test Linux 1.0";
    info.directXMajor = 9;
    info.directXMinor = 0;
    info.directXLetter = 3;
    info.cpuMHz = 2000;
    info.totalMemoryMB = 4096;
    info.availableMemoryMB = 1024;
    return info;
}

// A PNG of the given size, every pixel the same colour.
inline std::string PngBytes(std::uint32_t width, std::uint32_t height, std::uint32_t argb = 0xFF336699u) {
    // The cast comes before the multiplication, so the pixel count isn't worked out in 32 bits.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
    platform::Image image;
    std::vector<std::uint8_t> bytes;
    // Encoding is skipped if the image can't be built. Either failure gives an empty string, which
    // the fixture would write as an empty file.
    if (platform::Image::FromArgb(width, height, pixels, image) != platform::ImageStatus::Ok ||
        platform::EncodePng(image, bytes) != platform::ImageStatus::Ok) {
        return {};
    }
    return std::string(bytes.begin(), bytes.end());
}

// Everything a display needs to start on the recording backend: a working
// folder with the cursor and scanner pictures, a log, settings, a prompter
// and a clock the calibration can step.
class DisplayFixture {
public:
    // The files are written in the constructor, so a test can remove or replace them before it
    // calls Make().
    DisplayFixture() : clockGuard_(clock_) {
        testsupport::WriteFile(folder_ / "assets/textures/cursor.png", PngBytes(16, 16));
        testsupport::WriteFile(folder_ / "assets/textures/scanner.png", PngBytes(64, 64));
        // The display's own shipped pictures: fonts, the ants pattern, the overlay's markers.
        CopyShippedTextures(kShippedTextures);
        // Cached device states live outside the fixture, so they are dropped before this test's
        // own devices are used.
        client::InvalidateStateCache();
    }

    // Shipped pictures (window skins and the like, named under assets/Textures)
    // copied into the working folder's texture folder.
    void CopyShippedTextures(std::span<const char* const> names) {
        for (const char* name : names) {
            // The source folder is spelt with a capital T and the target without, which matters on
            // a case-sensitive file system.
            testsupport::WriteFile(
                folder_ / "assets/textures" / name,
                testsupport::ReadFile(testsupport::SourceDir() / "assets/Textures" / name));
        }
    }
    // Lets callers pass a braced list of names. Building the span explicitly selects the other
    // overload, so this one doesn't call itself.
    void CopyShippedTextures(std::initializer_list<const char*> names) {
        CopyShippedTextures(std::span<const char* const>(names.begin(), names.size()));
    }

    // mediumfont2 has a glyph file but no picture of its own in this list.
    static constexpr const char* kShippedTextures[] = {
        "smallfont.png",    "smallfont.glyphs", "mediumfont.png",   "mediumfont.glyphs", "mediumfont2.glyphs",
        "largefont.png",    "largefont.glyphs", "ants.png",         "crosshair.png",     "2DCrosshair.png",
        "2DCrosshair2.png", "2DCrosshair3.png", "2DCrosshair4.png", "2DCrosshair5.png",
    };

    // Builds a new environment on each call, so a test can alter its copy without affecting later
    // calls to Make().
    client::DisplayEnvironment Environment() {
        client::DisplayEnvironment environment;
        environment.createDirect3D = backend.Creator();
        // A test's own seams win; without them the plain scene seams of the fixture are used.
        environment.seams = seams != nullptr ? seams : &sceneSeams_;
        environment.dialogs = &prompter.dialogs;
        environment.workingFolder = folder_.str();
        environment.clientVersion = "1.2.3";
        environment.buildDate = "Jan 1 2024";
        environment.systemInfo = FixedSystemInfo;
        // Real time doesn't move the manual clock, so each calibration wait steps it by 1 ms.
        environment.calibrationWait = [this] { clock_.AdvanceMs(1); };
        environment.makeGlyphs = client::MakeFixedGlyphSource;
        return environment;
    }

    // Returns the display even if its start-up failed, so callers check NotInitialised() first.
    // Settings, faults and adapter changes must be in place before the call.
    std::unique_ptr<client::DisplaySystem> Make(bool windowed = true, std::int32_t width = 1024,
                                                std::int32_t height = 768, std::int32_t textureDetail = 2,
                                                bool versionChanged = false) {
        return std::make_unique<client::DisplaySystem>(nullptr, windowed, width, height, textureDetail, 2,
                                                       versionChanged, false, "sky.def", Environment());
    }

    std::string Report() const { return testsupport::ReadFile(folder_ / "HardwareCaps.log"); }
    const testsupport::TempDir& folder() const { return folder_; }
    // Gives the live configuration of the first adapter; changes remain for every later Make() of
    // the same test.
    platform::RecordingAdapter& adapter() { return backend.config().adapters[0]; }

    // Declared before its guard, so the guard is destroyed while the clock still exists.
    platform::ManualClock clock_;
    platform::ScopedClock clockGuard_;
    testsupport::TempDir folder_;
    LogCapture log;
    SettingsCapture settings;
    RecordingPrompter prompter;
    platform::RecordingBackend backend;
    // Null until a derived fixture sets it. The fixture doesn't own the object, which must outlive
    // the display.
    client::DisplaySeams* seams = nullptr;
    client::SceneSeams sceneSeams_;
};

}  // namespace displaytest

namespace displaytest {

// A recording device of its own, without a display around it.
struct StandaloneDevice {
    // Creation results aren't reported: after a failure device stays null, so users must be able
    // to rely on the backend having no fault set.
    explicit StandaloneDevice(platform::RecordingBackend& backend) {
        direct3D = backend.CreateDirect3D(client::DisplaySystem::kSdkVersion);
        platform::D3DPRESENT_PARAMETERS params;
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = platform::D3DFMT_X8R8G8B8;
        params.SwapEffect = platform::D3DSWAPEFFECT_DISCARD;
        params.Windowed = true;
        params.EnableAutoDepthStencil = true;
        params.AutoDepthStencilFormat = platform::D3DFMT_D16;
        // The creation call is made only if there is a Direct3D object to make it on.
        if (direct3D) {
            (void)direct3D->CreateDevice(platform::D3DADAPTER_DEFAULT, platform::D3DDEVTYPE_HAL, nullptr,
                                         platform::D3DCREATE_HARDWARE_VERTEXPROCESSING, params, device);
        }
    }

    // Declared before device, so the device is released first and its parent afterwards.
    std::unique_ptr<platform::Direct3D9> direct3D;
    std::unique_ptr<platform::Direct3DDevice9> device;
};

}  // namespace displaytest
