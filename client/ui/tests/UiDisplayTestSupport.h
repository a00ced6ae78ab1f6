#pragma once

// What the display tests of the toolkit and of the windows built on it share:
// the display's stand-ins with the real toolkit as its interface root, and the
// colour channels of a read-back pixel, one drawn frame, and the shipped
// mesh library.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "client/display/DisplaySeams.h"
#include "client/display/DisplaySystem.h"
#include "client/scene/SceneSeams.h"
#include "client/ui/ComponentManager.h"
#include "client/ui/UiToolkit.h"
#include "tests/support/TempDir.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace uidisplaytest {

class ToolkitSeams final : public client::SceneSeams {
public:
    client::UiToolkitSeam& UiToolkit() override { return toolkit_; }

private:
    client::UiToolkit toolkit_;
};

// Red, green and blue of a pixel.
struct Rgb {
    std::int32_t r;
    std::int32_t g;
    std::int32_t b;
};
inline Rgb Channels(std::uint32_t argb) {
    return {static_cast<std::int32_t>((argb >> 16) & 0xFF), static_cast<std::int32_t>((argb >> 8) & 0xFF),
            static_cast<std::int32_t>(argb & 0xFF)};
}

// The GL display the toolkit's pictures are drawn on: the harness's device
// and the display's own bitmap fonts.
inline std::unique_ptr<client::DisplaySystem> MakeToolkitDisplay(client::DisplayEnvironment environment,
                                                                 std::int32_t width, std::int32_t height) {
    environment.createDirect3D = testsupport::DisplayTestHarness::Creator();
    environment.makeGlyphs = nullptr;
    return std::make_unique<client::DisplaySystem>(nullptr, true, width, height, 2, 2, false, false,
                                                   "sky.def", std::move(environment));
}

// Lays out and draws one frame of the interface and returns its pixels.
inline testsupport::Picture DrawUiFrame(client::DisplaySystem& display, client::ComponentManager& manager,
                                        std::int32_t width, std::int32_t height) {
    EXPECT_TRUE(display.BeginScene(0.5));
    manager.Layout(0, 0, width, height);
    manager.Draw(client::ClipRect{0, 0, width, height});
    display.Flush2D();
    testsupport::Picture picture = testsupport::DisplayTestHarness::Capture(*display.Device());
    EXPECT_TRUE(display.EndScene());
    return picture;
}

// The shipped asset tree under `folder`, into its one "assets/textures"
// folder so that no spelling has two folders, and the display's mesh library
// loaded from it; mesh files are found from the working folder, as the client
// runs in its installation. False, with the errors counted, when it fails.
inline bool LoadShippedMeshes(client::DisplaySystem& display, const std::filesystem::path& folder,
                              std::int32_t& errors) {
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::SourceDir() / "assets")) {
        const std::string name = entry.path().filename().string();
        std::filesystem::copy(
            entry.path(), folder / "assets" / (name == "Textures" ? "textures" : name),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    errors = 0;
    const bool loaded = display.LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr, nullptr);
    std::filesystem::current_path(previous);
    return loaded && errors == 0;
}

}  // namespace uidisplaytest
