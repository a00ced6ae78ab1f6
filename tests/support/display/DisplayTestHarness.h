#pragma once

// What display tests share: a GL device in a small hidden window, the pixels
// it drew read back, compared with a tolerance, and saved as PNG files under
// the build folder for a person to look at.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Direct3D9.h"
#include "platform/gfx/GfxLog.h"
#include "platform/gfx/GlBackend.h"
#include "platform/gfx/GlDevice.h"

namespace testsupport {

// Pixels as 0xAARRGGBB, top row first.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels;

    // 0 outside the picture.
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const;
};

// Every channel (alpha too) within `tolerance` of the expected one.
bool ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance);
::testing::AssertionResult PixelIs(const Picture& picture, std::uint32_t x, std::uint32_t y,
                                   std::uint32_t expected, int tolerance = 2);
// Every pixel of [left, right) x [top, bottom); the message names the first few that differ.
::testing::AssertionResult RegionIs(const Picture& picture, const platform::RECT& region,
                                    std::uint32_t expected, int tolerance = 2);

// Pixels of [left, right) x [top, bottom) that are not the black background.
std::int32_t DrawnPixels(const Picture& picture, std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom);
// Pixels of [left, right) x [top, bottom) whose colour (alpha left aside) differs
// between two pictures by more than `tolerance` in some channel.
std::int32_t ChangedPixels(const Picture& a, const Picture& b, std::int32_t left, std::int32_t top,
                           std::int32_t right, std::int32_t bottom, int tolerance = 0);
// Pixels of [left, right) x [top, bottom) within `tolerance` of a colour (ColourNear).
std::int32_t PixelsNear(const Picture& picture, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, std::uint32_t colour, int tolerance);

struct DisplayOptions {
    std::uint32_t width = 128;
    std::uint32_t height = 128;
    platform::D3DFORMAT backBufferFormat = platform::D3DFMT_X8R8G8B8;
    // D3DFMT_UNKNOWN: no depth buffer.
    platform::D3DFORMAT depthFormat = platform::D3DFMT_D24S8;
    platform::D3DMULTISAMPLE_TYPE multiSample = platform::D3DMULTISAMPLE_NONE;
    std::uint32_t presentFlags = 0;
};

class DisplayTestHarness {
public:
    DisplayTestHarness() = default;
    ~DisplayTestHarness();
    DisplayTestHarness(const DisplayTestHarness&) = delete;
    DisplayTestHarness& operator=(const DisplayTestHarness&) = delete;

    // The GL adapter object and a windowed device of the asked size; false
    // with failure() telling why (no display, no GL 3.3, refused parameters).
    bool Start(const DisplayOptions& options = {}, platform::GlBackendConfig config = HiddenConfig());
    const std::string& failure() const { return failure_; }

    platform::Direct3D9& direct3D() { return *direct3D_; }
    platform::Direct3DDevice9& device() { return *device_; }
    platform::GlDevice& gl() { return *gl_; }
    platform::D3DPRESENT_PARAMETERS& presentParameters() { return params_; }
    // What the backend logged since Start.
    const std::vector<platform::GfxLogEntry>& logEntries() const { return *log_; }
    bool Logged(std::uint32_t code) const;

    // The whole back buffer as drawn so far.
    Picture Capture();
    // The same for any GL device, such as one a display engine made itself.
    static Picture Capture(platform::Direct3DDevice9& device);

    // A backend configuration whose own windows stay hidden.
    static platform::GlBackendConfig HiddenConfig();
    // A creator for code that makes its own adapter object.
    static platform::Direct3DCreator Creator();

    // Writes <build folder>/display-test-output/<name>.png and returns its path (empty on failure).
    static std::filesystem::path SavePng(const Picture& picture, const std::string& name);
    // Named after the running test: Suite.Test[-suffix].png.
    static std::filesystem::path SaveTestPng(const Picture& picture, const std::string& suffix = "");

private:
    std::unique_ptr<platform::Direct3D9> direct3D_;
    std::unique_ptr<platform::Direct3DDevice9> device_;
    platform::GlDevice* gl_ = nullptr;
    platform::D3DPRESENT_PARAMETERS params_;
    std::shared_ptr<std::vector<platform::GfxLogEntry>> log_ =
        std::make_shared<std::vector<platform::GfxLogEntry>>();
    std::string failure_;
};

}  // namespace testsupport
