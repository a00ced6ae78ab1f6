// A landscape of two materials drawn by the display on the GL device: grass
// in the valleys, rock on the hills, through the shared triangle buffer.

#include <gtest/gtest.h>

#include <cmath>

#include "client/display/DisplaySystem.h"
#include "client/display/tests/DisplayTestSupport.h"
#include "client/display/tests/ScriptedSeams.h"
#include "client/scene/LandscapeCollision.h"
#include "client/scene/tests/LandscapeTestSupport.h"
#include "tests/support/display/DisplayTestHarness.h"

namespace {

using client::DisplaySystem;
using platform::D3DXVECTOR3;
using testsupport::DisplayTestHarness;
using testsupport::Picture;

constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;

// Sorts pixels into rough colour classes. A pixel that fits none of them is not counted, so the
// three need not add up to the picture's size.
struct Tally {
    int green = 0;  // grass: green clearly above red and blue
    int grey = 0;   // rock: the channels close together, not dark
    int black = 0;
};

// Counts the rows from top up to but not including bottom, over the full width.
Tally Count(const Picture& picture, std::uint32_t top, std::uint32_t bottom) {
    Tally tally;
    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y);
            const int r = static_cast<int>((c >> 16) & 0xFF);
            const int g = static_cast<int>((c >> 8) & 0xFF);
            const int b = static_cast<int>(c & 0xFF);
            // The order of the tests matters, since the classes overlap slightly: (100, 122, 100)
            // passes both the green and the grey limits and counts as green. A pixel such as (20,
            // 20, 20) is too bright for black and too dark for grey, so it is left out.
            if (r + g + b < 24) {
                ++tally.black;
            } else if (g > r + 20 && g > b + 20) {
                ++tally.green;
            } else if (std::abs(r - g) < 24 && std::abs(g - b) < 24 && r > 30) {
                ++tally.grey;
            }
        }
    }
    return tally;
}

class LandscapeDisplayTest : public testing::Test, public displaytest::DisplayFixture {
protected:
    void SetUp() override {
        // The seams are put in place before the environment is made and the display is built from
        // it.
        seams = &scripted_;
        const auto source = testsupport::SourceDir() / "assets";
        // The effects and textures are copied into lower-case folders, while the configuration
        // below names them with capitals and backslashes, so loading also depends on paths being
        // resolved across both.
        for (const char* effect : {"LandscapeSimple.fx", "LandscapeOne.fx"}) {
            testsupport::WriteFile(folder() / "assets/effects" / effect,
                                   testsupport::ReadFile(source / "Effects" / effect));
        }
        for (const char* texture : {"grass.png", "rock.png"}) {
            testsupport::WriteFile(folder() / "assets/textures/landscape" / texture,
                                   testsupport::ReadFile(source / "Textures/Landscape" / texture));
        }
        // The mid values 0 and 1 are the ids given to grass and rock in the material table below.
        // The two share an effect and differ in their texture, which is what makes them tell apart
        // in the picture; changing one side needs the other changed too.
        testsupport::WriteFile(folder() / "assets/land.mlf",
                               "landscape mid: -1 effect: \"Assets\\Effects\\LandscapeSimple.fx\"\n"
                               "landscape mid: 0 effect: \"Assets\\Effects\\LandscapeOne.fx\" texturepath: "
                               "\"Assets\\Textures\\Landscape\" t0: \"grass.png\"\n"
                               "landscape mid: 1 effect: \"Assets\\Effects\\LandscapeOne.fx\" texturepath: "
                               "\"Assets\\Textures\\Landscape\" t0: \"rock.png\"\n");

        client::DisplayEnvironment environment = Environment();
        environment.createDirect3D = DisplayTestHarness::Creator();
        display_ = std::make_unique<DisplaySystem>(nullptr, true, kWidth, kHeight, 2, 2, false, false,
                                                   "sky.def", std::move(environment));
        // A constructor cannot return a failure, so the display is asked for its state before
        // anything else uses it.
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureCode() << " " << display_->FailureText();
        std::int32_t errors = 0;
        ASSERT_TRUE(display_->LoadAssetConfig("Assets\\land.mlf", errors, false, nullptr, nullptr));
        ASSERT_EQ(errors, 0);
        materials_.Add(0, "grass");
        materials_.Add(1, "rock");
    }

    // Rolling ground with two round hills; up is -z.
    void WriteHills() {
        landscapetest::LandscapeWriter writer;
        const std::uint16_t grass = writer.AddSurface("valley__mt_grass__", 0.3f, 0.6f, 0.2f);
        const std::uint16_t rock = writer.AddSurface("hill__mt_rock__", 0.5f, 0.5f, 0.5f);
        // The larger hill peaks near 14 at (12, 10), the smaller near 10 at (-16, 22), with a
        // ripple of at most 0.8 on top. The result is a positive height, negated below when it
        // becomes z.
        const auto height = [](float x, float y) {
            return 14.0f * std::exp(-((x - 12) * (x - 12) + (y - 10) * (y - 10)) / 160.0f) +
                   10.0f * std::exp(-((x + 16) * (x + 16) + (y - 22) * (y - 22)) / 120.0f) +
                   0.8f * std::sin(x * 0.3f) * std::cos(y * 0.25f);
        };
        // The width of one cell, about 1.67. It has to agree with the extent of 80 and the 48
        // cells passed below, or the surfaces would be picked at the wrong places.
        const float step = 80.0f / 48.0f;
        writer.AddHeightField(
            -40.0f, -40.0f, 40.0f, 40.0f, 48, [&](float x, float y) { return -height(x, y); },
            [&](std::uint32_t i, std::uint32_t j) {
                // The surface is chosen by the height at the cell's centre, so cell 0 is sampled
                // at about -39.17. Leaving the ripple aside, rock covers a circle of radius 12.8
                // or so on the larger hill and 9.1 on the smaller.
                const float x = -40.0f + (static_cast<float>(i) + 0.5f) * step;
                const float y = -40.0f + (static_cast<float>(j) + 0.5f) * step;
                return height(x, y) > 5.0f ? rock : grass;
            });
        writer.BuildOctree(5, 24);
        writer.Write(folder() / "assets/landscapes/hills.land");
    }

    // Draws one frame and returns it, saving it as a picture too. The checks are EXPECT because
    // ASSERT needs a function that returns void.
    Picture Frame(client::LandscapeCollision& landscape, const std::string& name) {
        EXPECT_TRUE(display_->BeginScene(0.5));
        landscape.Draw();
        EXPECT_TRUE(display_->EndScene());
        Picture picture = DisplayTestHarness::Capture(*display_->Device());
        DisplayTestHarness::SaveTestPng(picture, name);
        return picture;
    }

    // Declared before the display, so it is destroyed after it.
    displaytest::ScriptedSeams scripted_;
    std::unique_ptr<DisplaySystem> display_;
    landscapetest::MaterialTable materials_;
};

TEST_F(LandscapeDisplayTest, GrassValleysAndRockHillsAreDrawnFromAbove) {
    WriteHills();
    client::LandscapeEnvironment environment;
    // Drawing goes through this display, while loading and queries work without one.
    environment.display = display_.get();
    environment.materials = &materials_;
    environment.baseFolder = folder().str();
    client::LandscapeCollision landscape(environment);
    ASSERT_TRUE(landscape.Load("hills.land"));
    EXPECT_TRUE(log.Codes().empty());

    // With -z up, the camera stands 22 above the zero level, higher than either hill, and looks
    // down across the ground.
    display_->SetCameraPosition(D3DXVECTOR3(0, -36, -22));
    display_->FaceCameraTowards(D3DXVECTOR3(0, 10, 0), false);
    const Picture above = Frame(landscape, "above");
    const Tally seen = Count(above, 0, kHeight);
    // At least a tenth of the 76800 pixels must be grass and a fiftieth, 1536, rock. The limits
    // are loose, so small rendering differences do not fail the test.
    EXPECT_GT(seen.green, kWidth * kHeight / 10);
    EXPECT_GT(seen.grey, kWidth * kHeight / 50);
    // The ground fills the lower half of the view.
    EXPECT_LT(Count(above, kHeight / 2, kHeight).black, kWidth * 4);

    // From below the ground every face looks away: nothing is drawn.
    display_->SetCameraPosition(D3DXVECTOR3(0, -10, 30));
    display_->FaceCameraTowards(D3DXVECTOR3(0, 10, 0), false);
    const Picture below = Frame(landscape, "below");
    // Every pixel must be black, so a single face drawn from behind in a visible colour would fail
    // this.
    EXPECT_EQ(Count(below, 0, kHeight).black, kWidth * kHeight);
}

}  // namespace
