// Without a display the GL backend refuses to start, cleanly, so programs can
// fall back to the headless backends.

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gfx/GlBackend.h"

namespace platform {
namespace {

struct Environment {
    const char* name;
    const char* videoDriver;  // SDL_VIDEODRIVER, or null to let SDL choose
    std::uint32_t sdkVersion;
};

class GlHeadlessTest : public ::testing::TestWithParam<Environment> {};

TEST_P(GlHeadlessTest, AdapterObjectIsNotMade) {
    const Environment& e = GetParam();
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    if (e.videoDriver != nullptr) {
        ::setenv("SDL_VIDEODRIVER", e.videoDriver, 1);
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
    }
    EXPECT_EQ(nullptr, GlDirect3DCreate9(e.sdkVersion));
    EXPECT_EQ(nullptr, GlDirect3DCreator()(e.sdkVersion));
}

INSTANTIATE_TEST_SUITE_P(Environments, GlHeadlessTest,
                         ::testing::Values(Environment{"NoDisplayNamed", nullptr, 31},
                                           Environment{"OffscreenDriver", "offscreen", 31},
                                           Environment{"DummyDriver", "dummy", 31},
                                           Environment{"X11WithoutDisplay", "x11", 31},
                                           Environment{"OldSdkVersion", "dummy", 30}),
                         [](const ::testing::TestParamInfo<Environment>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platform
