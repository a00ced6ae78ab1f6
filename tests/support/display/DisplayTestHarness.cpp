/*
 * Starts a Direct3D device on an OpenGL backend in a hidden window, copies its back buffer into a
 * Picture, and checks or saves that copy. Start must succeed before the one-argument-less Capture
 * or the device accessors are used, since they dereference the pointers it fills. The pixel checks
 * read through Picture::At and need no device. Backend messages collect in one shared vector, from
 * which Start builds its failure text and which Logged searches.
 */
#include "tests/support/display/DisplayTestHarness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageFile.h"

namespace testsupport {

namespace {

// The result is a signed int so that subtracting two channels can go below zero; in unsigned
// arithmetic 0x10 - 0x12 would wrap to a huge value. Channel(0x00FF8000, 8) gives 0x80, that is
// 128.
int Channel(std::uint32_t colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFFu);
}

std::string Hex(std::uint32_t value) {
    // Ten characters, "0x" and eight digits, plus the terminating null.
    char text[11];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

}  // namespace

std::uint32_t Picture::At(std::uint32_t x, std::uint32_t y) const {
    // The region counters cast signed coordinates before calling, so -1 arrives as 4294967295 and
    // is caught here too. An empty picture, with width and height 0, answers 0 everywhere.
    if (x >= width || y >= height) {
        return 0;
    }
    // Rows lie end to end without padding: at width 128, (3, 2) is element 2 * 128 + 3 = 259. The
    // product is formed in size_t, not in 32 bits.
    return pixels[std::size_t{y} * width + x];
}

bool ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    // Blue, green, red, then alpha. Each channel is judged alone and differences do not add up:
    // 0xFF102030 and 0xFF122232 differ by 2 in three channels and still match at tolerance 2, but
    // not at 1.
    for (const int shift : {0, 8, 16, 24}) {
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance) {
            return false;
        }
    }
    return true;
}

::testing::AssertionResult PixelIs(const Picture& picture, std::uint32_t x, std::uint32_t y,
                                   std::uint32_t expected, int tolerance) {
    // Checked before At, whose 0 for outside positions would otherwise pass as a match for an
    // expected 0.
    if (x >= picture.width || y >= picture.height) {
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the "
                                             << picture.width << "x" << picture.height << " picture";
    }
    const std::uint32_t actual = picture.At(x, y);
    if (ColourNear(actual, expected, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Hex(actual)
                                         << ", expected " << Hex(expected) << " within " << tolerance;
}

std::int32_t DrawnPixels(const Picture& picture, std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) {
    std::int32_t drawn = 0;
    // The mask drops alpha, so 0xFF000000 counts as background and 0x00000001 as drawn. Positions
    // outside the picture read 0 and add nothing; an empty or reversed rectangle gives 0.
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
            drawn +=
                (picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) & 0xFFFFFFu) != 0;
        }
    }
    return drawn;
}

std::int32_t ChangedPixels(const Picture& a, const Picture& b, std::int32_t left, std::int32_t top,
                           std::int32_t right, std::int32_t bottom, int tolerance) {
    std::int32_t changed = 0;
    // Where only one picture covers a position, its colour is compared with black, the 0 that the
    // other returns.
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
            const auto px = static_cast<std::uint32_t>(x);
            const auto py = static_cast<std::uint32_t>(y);
            // Alpha left aside: blending leaves it differing where the colour is the same.
            changed += ColourNear(a.At(px, py) | 0xFF000000u, b.At(px, py) | 0xFF000000u, tolerance) ? 0 : 1;
        }
    }
    return changed;
}

std::int32_t PixelsNear(const Picture& picture, std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, std::uint32_t colour, int tolerance) {
    std::int32_t near = 0;
    for (std::int32_t y = top; y < bottom; ++y) {
        for (std::int32_t x = left; x < right; ++x) {
            // Alpha counts here, unlike in ChangedPixels, so `colour` needs the alpha the picture
            // holds.
            near += ColourNear(picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                               colour, tolerance)
                        ? 1
                        : 0;
        }
    }
    return near;
}

::testing::AssertionResult RegionIs(const Picture& picture, const platform::RECT& region,
                                    std::uint32_t expected, int tolerance) {
    // The signs are tested before the casts: once left is at least 0 and less than right, right is
    // positive and converts unchanged. An empty region is refused, as it would otherwise pass with
    // no pixel compared.
    if (region.left < 0 || region.top < 0 || region.left >= region.right || region.top >= region.bottom ||
        static_cast<std::uint32_t>(region.right) > picture.width ||
        static_cast<std::uint32_t>(region.bottom) > picture.height) {
        return ::testing::AssertionFailure() << "the region does not lie inside the picture";
    }
    std::ostringstream wrong;
    int mismatches = 0;
    for (std::int32_t y = region.top; y < region.bottom; ++y) {
        for (std::int32_t x = region.left; x < region.right; ++x) {
            const std::uint32_t actual =
                picture.At(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            if (!ColourNear(actual, expected, tolerance)) {
                // Only the first four are spelled out, while the count goes on over the whole
                // region.
                if (mismatches < 4) {
                    wrong << " (" << x << ", " << y << ")=" << Hex(actual);
                }
                ++mismatches;
            }
        }
    }
    if (mismatches == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << mismatches << " pixels differ from " << Hex(expected)
                                         << " within " << tolerance << ":" << wrong.str();
}

// Resetting a null pointer does nothing, so this also holds when Start failed or never ran. gl_ is
// a plain pointer taken from the device and is not deleted here.
DisplayTestHarness::~DisplayTestHarness() {
    // The device before its adapter object, as a program releases them.
    device_.reset();
    direct3D_.reset();
}

platform::GlBackendConfig DisplayTestHarness::HiddenConfig() {
    platform::GlBackendConfig config;
    config.hiddenWindow = true;
    return config;
}

platform::Direct3DCreator DisplayTestHarness::Creator() {
    return platform::GlDirect3DCreator(HiddenConfig());
}

bool DisplayTestHarness::Start(const DisplayOptions& options, platform::GlBackendConfig config) {
    using namespace platform;
    direct3D_ = GlDirect3DCreate9(31, config);
    if (direct3D_ == nullptr) {
        failure_ = "no OpenGL backend (is DISPLAY set? run under xvfb-run)";
        return false;
    }
    // Set before CreateDevice so that messages about a refused device reach the failure text
    // below. The lambda holds its own shared_ptr, which keeps the vector alive for as long as the
    // sink exists, even past the harness.
    direct3D_->SetLogSink([log = log_](const GfxLogEntry& entry) { log->push_back(entry); });
    params_ = D3DPRESENT_PARAMETERS{};
    params_.BackBufferWidth = options.width;
    params_.BackBufferHeight = options.height;
    params_.BackBufferFormat = options.backBufferFormat;
    params_.MultiSampleType = options.multiSample;
    params_.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params_.Windowed = true;
    params_.EnableAutoDepthStencil = options.depthFormat != D3DFMT_UNKNOWN;
    params_.AutoDepthStencilFormat = options.depthFormat;
    params_.Flags = options.presentFlags;
    params_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    const HRESULT result = direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                                   D3DCREATE_HARDWARE_VERTEXPROCESSING, params_, device_);
    if (FAILED(result) || device_ == nullptr) {
        failure_ = "CreateDevice answered " + Hex(static_cast<std::uint32_t>(result));
        for (const GfxLogEntry& entry : *log_) {
            failure_ += "; " + entry.message;
        }
        return false;
    }
    gl_ = GlDevice::From(*device_);
    return true;
}

bool DisplayTestHarness::Logged(std::uint32_t code) const {
    return std::any_of(log_->begin(), log_->end(),
                       [code](const platform::GfxLogEntry& e) { return e.code == code; });
}

Picture DisplayTestHarness::Capture() {
    return Capture(*device_);
}

Picture DisplayTestHarness::Capture(platform::Direct3DDevice9& device) {
    Picture picture;
    platform::GlDevice* gl = platform::GlDevice::From(device);
    if (gl == nullptr) {
        return picture;
    }
    // The size comes from the device itself, not from params_, because this overload also serves
    // devices the harness did not create.
    const platform::D3DPRESENT_PARAMETERS& params = gl->presentParameters();
    picture.pixels =
        gl->ReadBackBuffer(platform::RECT{0, 0, static_cast<std::int32_t>(params.BackBufferWidth),
                                          static_cast<std::int32_t>(params.BackBufferHeight)});
    // The size is filled in only when pixels came back, so a failed read leaves a 0x0 picture, for
    // which PixelIs and RegionIs fail.
    if (!picture.pixels.empty()) {
        picture.width = params.BackBufferWidth;
        picture.height = params.BackBufferHeight;
    }
    return picture;
}

std::filesystem::path DisplayTestHarness::SavePng(const Picture& picture, const std::string& name) {
    const std::filesystem::path folder = HM_DISPLAY_OUTPUT_DIR;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    platform::Image image;
    // The error_code overload reports a folder failure here without throwing; a folder that
    // already exists is no error.
    if (error || platform::Image::FromArgb(picture.width, picture.height, picture.pixels, image) !=
                     platform::ImageStatus::Ok) {
        return {};
    }
    const std::filesystem::path path = folder / (name + ".png");
    if (platform::WritePngFile(path.string(), image) != platform::ImageStatus::Ok) {
        return {};
    }
    return path;
}

std::filesystem::path DisplayTestHarness::SaveTestPng(const Picture& picture, const std::string& suffix) {
    // Null when no test is running, in which case the name falls back to "picture".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "picture";
    // Added before the slashes are replaced, so those in the suffix go too: "Sizes/Scene.Draws/0"
    // becomes "Sizes_Scene.Draws_0". A slash left in would name a subfolder that SavePng does not
    // create.
    if (!suffix.empty()) {
        name += "-" + suffix;
    }
    // Parameterised names carry slashes.
    std::replace(name.begin(), name.end(), '/', '_');
    return SavePng(picture, name);
}

}  // namespace testsupport
