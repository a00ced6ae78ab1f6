#pragma once

// The display system on the GL device for the shell's display tests, with
// the process's screen size set to match.

#include <filesystem>
#include <memory>
#include <string>

#include "client/display/DisplaySystem.h"
#include "client/display/GlyphSource.h"
#include "client/shell/ClientProcess.h"
#include "client/shell/tests/ShellTestSupport.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace shelltest {

inline std::unique_ptr<client::DisplaySystem> MakeGlDisplay(client::DisplayEnvironment environment,
                                                            std::int32_t width, std::int32_t height) {
    environment.createDirect3D = testsupport::DisplayTestHarness::Creator();
    environment.makeGlyphs = client::MakeFreeTypeGlyphSource;
    auto display = std::make_unique<client::DisplaySystem>(nullptr, true, width, height, 2, 2, false, false,
                                                           "sky.def", std::move(environment));
    client::ProcessValues() = client::ClientProcessValues{};
    client::ProcessValues().screenWidth = width;
    client::ProcessValues().screenHeight = height;
    return display;
}

// The shipped Assets, as an installation holds them, copied into the
// fixture's folder, which is the working folder while this lives; the
// fixture's display becomes the GL display drawing their meshes under their sky.
class ShippedAssetsOnGl {
public:
    ShippedAssetsOnGl(ShellFixture& fixture, std::int32_t width, std::int32_t height)
        : previous_(std::filesystem::current_path()) {
        fixture.display.reset();
        // The shipped files replace the display fixture's stand-ins in "assets":
        // with both spellings of the folder present, the path resolver keeps to
        // the one it meets first and never finds most of the shipped files.
        std::filesystem::remove_all(fixture.folder() / "assets");
        std::filesystem::copy(
            testsupport::SourceDir() / "assets", fixture.folder() / "Assets",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::current_path(fixture.folder().str());
        fixture.toolkitSeams_.skyFolder = fixture.folder().str();
        fixture.display = MakeGlDisplay(fixture.Environment(), width, height);
        client::ProcessValues().productName = "Orvandel";
        std::int32_t errors = 0;
        if (fixture.display->NotInitialised()) {
            failure_ = fixture.display->FailureText();
        } else if (!fixture.display->LoadAssetConfig("Assets\\client_dm.mlf", errors, false, nullptr,
                                                     nullptr)) {
            failure_ = "the shipped meshes did not load";
        }
    }
    ~ShippedAssetsOnGl() { std::filesystem::current_path(previous_); }
    ShippedAssetsOnGl(const ShippedAssetsOnGl&) = delete;
    ShippedAssetsOnGl& operator=(const ShippedAssetsOnGl&) = delete;

    // Empty when the display draws.
    const std::string& Failure() const { return failure_; }

private:
    std::filesystem::path previous_;
    std::string failure_;
};

}  // namespace shelltest
