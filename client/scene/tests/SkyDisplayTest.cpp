// The sky and particles through the GL backend: whole frames at night, dawn,
// noon and dusk, and a particle scene over the evening sky, saved as pictures
// under the build folder and checked by their colours.

#include <gtest/gtest.h>

#include <functional>

#include "client/scene/tests/SkyTestSupport.h"
#include "platform/base/RandomGenerator.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using client::DisplaySystem;
using platform::D3DXVECTOR3;
using testsupport::DisplayTestHarness;
using testsupport::Picture;

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;

// Holds the mean of each colour channel on the 0 to 255 scale. Brightness is the strongest channel
// and not the mean of the three, so (10, 20, 60) counts as 60 and a deep blue sky is not taken for
// a dark one.
struct Average {
    double r = 0;
    double g = 0;
    double b = 0;
    double Brightness() const { return std::max({r, g, b}); }
};

// Averages whole rows from top up to but not including bottom, which must be greater than top or
// the division is 0 by 0. Red sits in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: the
// pixel 0xFF336699 adds 51, 102 and 153, and its top byte is ignored.
Average AverageOf(const Picture& picture, std::uint32_t top, std::uint32_t bottom) {
    Average a;
    double n = 0;
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t p = picture.At(x, y);
            a.r += (p >> 16) & 0xFF;
            a.g += (p >> 8) & 0xFF;
            a.b += p & 0xFF;
            n += 1;
        }
    }
    a.r /= n;
    a.g /= n;
    a.b /= n;
    return a;
}

class SkyDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeding comes before the display is built, so whatever draws from this generator starts
        // from the same state on each run.
        platform::SeedRand(5);
        // Replaces the sky file that the fixture's constructor wrote. It has to be in place before
        // the display is constructed with that file name.
        fixture_.Write("sky.def",
                       testsupport::ReadFile(testsupport::SourceDir() / "assets/zired_config.ru4"));
        for (const char* name : {"vessels.zps", "structures.zps", "islands.zps", "events.zps"}) {
            fixture_.CopyAsset(std::string("ParticleSystems/") + name,
                               std::string("assets/ParticleSystems/") + name);
        }
        client::DisplayEnvironment environment = fixture_.Environment();
        // The environment's Direct3D maker is swapped for the harness's own, so that frames can be
        // captured as pictures.
        environment.createDirect3D = DisplayTestHarness::Creator();
        display_ = std::make_unique<DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                   "sky.def", std::move(environment));
        // A fatal failure here makes GoogleTest skip the test body, so Frame can use display_
        // without a check of its own.
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureCode() << " " << display_->FailureText();
        display_->SetCameraPosition(D3DXVECTOR3(0, 0, 0));
    }

    // Draws one complete frame and returns its pixels. The optional scene callback runs after the
    // sky and before EndScene, so what it draws lands on top of the sky. An empty name means that
    // the picture is returned but not saved.
    Picture Frame(double timeOfDay, const D3DXVECTOR3& lookAt, const std::string& name,
                  const std::function<void(DisplaySystem&)>& scene = {}) {
        display_->FaceCameraTowards(lookAt, false);
        // Time moves only by this step: 20 ms a frame, so 120 frames cover 2.4 seconds however
        // fast the machine is.
        fixture_.clock_.AdvanceMs(20);
        EXPECT_TRUE(display_->BeginScene(timeOfDay));
        D3DXVECTOR3 eye;
        display_->GetCameraPosition(eye);
        EXPECT_TRUE(display_->RenderZiredSphere(eye));
        if (scene) {
            scene(*display_);
        }
        EXPECT_TRUE(display_->EndScene());
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        if (!name.empty()) {
            DisplayTestHarness::SaveTestPng(picture, name);
        }
        return picture;
    }

    // Declared before display_ so that it is destroyed after it: the display uses the folder and
    // seams that live in the fixture.
    skytest::SkyFixture fixture_{""};
    std::unique_ptr<DisplaySystem> display_;
};

TEST_F(SkyDisplayTest, SkyOverTheDay) {
    // Looking north and a little up (up is -z): the upper half is sky, the lower the horizon band.
    const D3DXVECTOR3 north(0, 10, -2.5f);
    const Picture night = Frame(0.0, north, "night");
    const Picture noon = Frame(0.5, north, "noon");
    // Dawn and dusk face the sun on the horizon: east (-x) in the morning, west (+x) in the evening.
    const Picture dawn = Frame(0.25, D3DXVECTOR3(-10, 0, -1.5f), "dawn");
    const Picture dusk = Frame(0.75, D3DXVECTOR3(10, 0, -1.5f), "dusk");

    const Average nightSky = AverageOf(night, 0, kHeight / 2);
    const Average noonSky = AverageOf(noon, 0, kHeight / 2);
    // As Brightness is the largest channel mean, this bounds red, green and blue alike.
    EXPECT_LT(nightSky.Brightness(), 50.0);
    EXPECT_GT(noonSky.b, 150.0);
    EXPECT_GT(noonSky.b, noonSky.r);
    // The sun sits in the middle of the dawn and dusk pictures, brighter than the sky around it.
    const std::uint32_t middle = dawn.At(kWidth / 2, kHeight / 2);
    EXPECT_GT((middle >> 16) & 0xFF, 200u);
    // A band of 20 rows, 110 to 129, around the middle of the 240-row picture.
    const Average duskHorizon = AverageOf(dusk, kHeight / 2 - 10, kHeight / 2 + 10);
    EXPECT_GT(duskHorizon.r, duskHorizon.b) << "a warm horizon at dusk";
    EXPECT_GT(AverageOf(dawn, 0, kHeight / 2).Brightness(), nightSky.Brightness());
}

TEST_F(SkyDisplayTest, ParticleScene) {
    const D3DXVECTOR3 target(0, 18, -3);
    // The baseline has the same time of day and camera target as the particle frames, so neither
    // can account for the pixels that differ later.
    const Picture empty = Frame(0.74, target, "");
    struct Placed {
        std::int32_t templateId;
        D3DXVECTOR3 position;
    };
    const Placed placed[] = {{1012, D3DXVECTOR3(-5, 18, 1)},  {1013, D3DXVECTOR3(-5, 18, -1)},
                             {1009, D3DXVECTOR3(0, 18, 1)},   {1003, D3DXVECTOR3(5, 18, 1)},
                             {1001, D3DXVECTOR3(-2, 16, -7)}, {1036, D3DXVECTOR3(6, 20, -6)}};
    for (const Placed& p : placed) {
        // CreateParticleSystem fills in the id, which the next call needs to place that same
        // system.
        std::int32_t id = -1;
        ASSERT_TRUE(display_->CreateParticleSystem(p.templateId, id, -1)) << p.templateId;
        ASSERT_TRUE(display_->SetParticleSystemPosition(id, p.position));
    }
    const auto particles = [](DisplaySystem& display) { EXPECT_TRUE(display.RenderParticleSystems(-1)); };
    Picture scene;
    // The systems need time to emit, so the scene runs for 120 frames. Each pass overwrites the
    // picture, and just the last one, frame 119, is saved and compared.
    for (int frame = 0; frame < 120; ++frame) {
        scene = Frame(0.74, target, frame == 119 ? "particles" : "", particles);
    }
    std::int32_t changed = 0;
    for (std::uint32_t y = 0; y < scene.height; ++y) {
        for (std::uint32_t x = 0; x < scene.width; ++x) {
            // The comparison adds 1 for a differing pixel and 0 for an equal one. The limit of
            // 2000 below is about 2.6 percent of the 76800 pixels.
            changed += scene.At(x, y) != empty.At(x, y);
        }
    }
    EXPECT_GT(changed, 2000);
    EXPECT_GT(display_->ParticlesPerSecond() + 1, 0);
}

}  // namespace
