#pragma once

// The display system on the GL device for the shell's display tests, with
// the process's screen size set to match.

#include <memory>

#include "client/display/DisplaySystem.h"
#include "client/display/GlyphSource.h"
#include "client/shell/ClientProcess.h"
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

}  // namespace shelltest
