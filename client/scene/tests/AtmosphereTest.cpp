#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "client/display/EffectMaterial.h"
#include "client/scene/SkyLogCodes.h"
#include "client/scene/tests/SkyTestSupport.h"
#include "platform/base/RandomGenerator.h"
#include "platform/gfx/Math.h"

namespace {

using client::AtmosphereManager;
using platform::D3DXVECTOR3;
using platform::D3DXVECTOR4;
using platform::DrawPrimitiveCall;

bool Near(const D3DXVECTOR4& a, const D3DXVECTOR4& b, float tolerance = 1e-4f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance && std::fabs(a.w - b.w) < tolerance;
}

struct SphereCase {
    std::uint32_t resolution;
    std::int32_t triangles;
    std::size_t vertices;
};

class SkySphereTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SkySphereTest, BuildsRowsOfCellsWithOnePolarRow) {
    const SphereCase& c = GetParam();
    const client::SkySphere sphere = client::BuildSkySphere(160.0f, 200.0f, c.resolution);
    EXPECT_EQ(sphere.triangles, c.triangles);
    ASSERT_EQ(sphere.vertices.size(), c.vertices);
    EXPECT_EQ(static_cast<std::size_t>(sphere.triangles) * 3, sphere.vertices.size());
    for (const client::SkyVertex& v : sphere.vertices) {
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 160.0f, 0.01f);
        // Directions are divided by the full sphere radius: the inner sphere's are shorter than 1.
        EXPECT_NEAR(std::sqrt(v.u * v.u + v.v * v.v + v.w * v.w), 0.8f, 1e-4f);
    }
    // The first cell is the polar one at the zenith (up is -z).
    EXPECT_NEAR(sphere.vertices[0].z, -160.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, SkySphereTest,
                         ::testing::Values(SphereCase{10, 1260, 3780}, SphereCase{30, 132, 396},
                                           SphereCase{7, 51 + 24 * 102, 3 * (51 + 24 * 102)},
                                           SphereCase{180, 2, 6},
                                           SphereCase{0, 360 + 179 * 720, 3 * (360 + 179 * 720)},
                                           SphereCase{100000, 2, 6}));

// A display with the real sky, drawn through its entry point.
class SkyDrawTest : public ::testing::Test {
protected:
    explicit SkyDrawTest(
        const std::string& skyText = "$SphereResolution = 10\n$SunTexture = Assets\\Textures\\Sky\\sun.png\n")
        : fixture_(skyText) {}

    void Start() {
        platform::SeedRand(1);
        display_ = fixture_.Make();
        ASSERT_FALSE(display_->NotInitialised()) << display_->FailureText();
        sky_ = fixture_.sceneSeams.atmosphere;
        ASSERT_NE(sky_, nullptr);
    }

    // Draws one frame at the time of day; returns the draws of the sky
    // (its own and those of the display's world batch).
    std::vector<DrawPrimitiveCall> Frame(double timeOfDay, const D3DXVECTOR3& eye = D3DXVECTOR3(0, 0, 0)) {
        fixture_.backend.log().Clear();
        EXPECT_TRUE(display_->BeginScene(timeOfDay));
        EXPECT_TRUE(display_->RenderZiredSphere(eye));
        std::vector<DrawPrimitiveCall> draws;
        for (const platform::CallRecord& record : fixture_.backend.log().Records()) {
            if (record.Is<DrawPrimitiveCall>()) {
                draws.push_back(record.As<DrawPrimitiveCall>());
            } else if (record.Is<platform::DrawIndexedPrimitiveCall>()) {
                const auto& indexed = record.As<platform::DrawIndexedPrimitiveCall>();
                draws.push_back(
                    {indexed.type, indexed.minVertexIndex, indexed.primitiveCount, indexed.drawn});
            }
        }
        display_->EndScene();
        return draws;
    }

    skytest::SkyFixture fixture_;
    std::unique_ptr<client::DisplaySystem> display_;
    AtmosphereManager* sky_ = nullptr;
};

struct Shape {
    platform::D3DPRIMITIVETYPE type;
    std::uint32_t count;
};

std::vector<Shape> Shapes(const std::vector<DrawPrimitiveCall>& draws) {
    std::vector<Shape> shapes;
    for (const auto& d : draws) {
        shapes.push_back({d.type, d.primitiveCount});
    }
    return shapes;
}

MATCHER_P2(IsShape, type, count, "") {
    return arg.type == type && arg.count == static_cast<std::uint32_t>(count);
}

TEST_F(SkyDrawTest, DrawsSpheresStarsAndSunInOrder) {
    Start();
    const auto draws = Frame(0.5);
    EXPECT_THAT(Shapes(draws), ::testing::ElementsAre(IsShape(platform::D3DPT_TRIANGLELIST, 1260),
                                                      IsShape(platform::D3DPT_POINTLIST, 1000),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 1260)));
    EXPECT_EQ(sky_->SphereMaterialState(), AtmosphereManager::MaterialState::Ready);
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyMaterial), 0u);
}

TEST_F(SkyDrawTest, FallsBackToTheSimpleMaterialForBothSpheres) {
    fixture_.Remove("assets/Effects/AtmosphereSphere.fx");
    Start();
    const auto draws = Frame(0.25);
    EXPECT_EQ(sky_->SphereMaterialState(), AtmosphereManager::MaterialState::Ready);
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyMaterial), 1u);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].drawn.vertexBufferId != 0, true);
    // Both spheres are drawn, with the same (fall-back) material.
    EXPECT_EQ(draws[0].primitiveCount, 1260u);
    EXPECT_EQ(draws[3].primitiveCount, 1260u);
    (void)Frame(0.3);
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyMaterial), 1u) << "the fall-back is chosen once";
}

TEST_F(SkyDrawTest, WithoutAnySphereMaterialStarsAndSunStillDraw) {
    fixture_.Remove("assets/Effects/AtmosphereSphere.fx");
    fixture_.Remove("assets/Effects/AtmosphereSphereSuperSimple.fx");
    Start();
    const auto draws = Frame(0.5);
    EXPECT_EQ(sky_->SphereMaterialState(), AtmosphereManager::MaterialState::Failed);
    EXPECT_THAT(Shapes(draws), ::testing::ElementsAre(IsShape(platform::D3DPT_POINTLIST, 1000),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2)));
}

TEST_F(SkyDrawTest, SunColourIsClampedWhenPacked) {
    Start();
    // Key point 5 has blue 4.0: packed it must be full blue, not a wrapped dark byte.
    const auto draws = Frame(5.0 / 8.0);
    ASSERT_EQ(draws.size(), 4u);
    const auto vertex = draws[2].drawn.Vertex<client::WorldVertex>(draws[2].drawn.firstVertex);
    ASSERT_TRUE(vertex.has_value());
    EXPECT_EQ(vertex->colour, 0xFFFFE6FFu);
}

TEST_F(SkyDrawTest, ZenithColourIsTheSkyAboveWithBlueAsAlpha) {
    Start();
    const auto draws = Frame(0.5);
    ASSERT_FALSE(draws.empty());
    const auto zenith = draws[0].drawn.Vertex<client::SkyVertex>(0);
    ASSERT_TRUE(zenith.has_value());
    // Noon: $SkyAbove key point 4 is (0.8, 0.8, 1, 1).
    EXPECT_EQ(zenith->colour, 0xFFCCCCFFu);
}

TEST_F(SkyDrawTest, SpheresAndStarsAreSentOnlyWhenAColourByteChanges) {
    Start();
    const auto lockedVertexBuffers = [&] {
        std::size_t locks = 0;
        for (const platform::LockCall& lock : fixture_.backend.log().Of<platform::LockCall>()) {
            locks += lock.type == platform::D3DRTYPE_VERTEXBUFFER && lock.size == 0 ? 1 : 0;
        }
        return locks;
    };
    const auto pack = [](const D3DXVECTOR4& colour) {
        const std::uint32_t packed = client::PackClampedColour(D3DXVECTOR4(colour.x, colour.y, colour.z, 0));
        return packed | (packed & 0xFFu) << 24;
    };
    const client::SkySphere sphere = client::BuildSkySphere(1.0f, 1.0f, 10);
    const auto ringColours = [&] {
        std::vector<std::uint32_t> colours;
        for (const float latitude : sphere.ringLatitudes) {
            colours.push_back(pack(sky_->SkyColourAt(-latitude)));
        }
        return colours;
    };
    struct Step {
        double timeOfDay;
        bool coloursChange;
    };
    // The first frame writes both spheres and the stars; the same time, or the
    // next time a float holds (no byte moves), sends nothing; dusk sends all three.
    const Step steps[] = {
        {0.5371, true}, {0.5371, false}, {std::nextafter(0.5371f, 1.0f), false}, {0.8, true}, {0.8, false}};
    std::vector<std::uint32_t> previous;
    for (const Step& step : steps) {
        const auto draws = Frame(step.timeOfDay);
        const std::vector<std::uint32_t> colours = ringColours();
        ASSERT_EQ(colours != previous, step.coloursChange) << step.timeOfDay;
        previous = colours;
        EXPECT_EQ(lockedVertexBuffers(), step.coloursChange ? 3u : 0u) << step.timeOfDay;
        // Every sphere vertex carries its latitude's colour, blue repeated as alpha.
        ASSERT_EQ(draws.size(), 4u);
        for (const std::size_t which : {std::size_t{0}, std::size_t{3}}) {
            for (std::size_t i = 0; i < sphere.latitudes.size(); i += 37) {
                const auto vertex =
                    draws[which].drawn.Vertex<client::SkyVertex>(static_cast<std::uint32_t>(i));
                ASSERT_TRUE(vertex.has_value());
                EXPECT_EQ(vertex->colour, pack(sky_->SkyColourAt(-sphere.latitudes[i])))
                    << step.timeOfDay << " vertex " << i;
            }
        }
    }
}

struct TimeCase {
    double timeOfDay;
    D3DXVECTOR4 sunDiffuse;
    float fromMidnight;
    D3DXVECTOR3 lightDirection;
};

class SkyTimeTest : public SkyDrawTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(SkyTimeTest, WritesTheFramesLightAndFog) {
    const TimeCase& c = GetParam();
    Start();
    (void)Frame(c.timeOfDay);
    const client::EffectDefaults* defaults = client::TheEffectDefaults();
    ASSERT_NE(defaults, nullptr);
    EXPECT_TRUE(Near(defaults->lightDiffuse, c.sunDiffuse)) << c.timeOfDay;
    EXPECT_TRUE(Near(defaults->lightSpecular, sky_->Current(client::kSkySunDirect)));
    EXPECT_TRUE(Near(defaults->lightAmbient, sky_->Current(client::kSkyAmbientLight)));
    EXPECT_NEAR(defaults->fromMidnight, c.fromMidnight, 1e-5f);
    EXPECT_NEAR(defaults->fogDensity, 0.001f, 1e-7f);
    EXPECT_NEAR(defaults->lightDirection.x, c.lightDirection.x, 1e-4f);
    EXPECT_NEAR(defaults->lightDirection.y, c.lightDirection.y, 1e-4f);
    EXPECT_NEAR(defaults->lightDirection.z, c.lightDirection.z, 1e-4f);
    EXPECT_EQ(defaults->lightDirection.w, 1.0f);
    D3DXVECTOR4 light;
    display_->GetSkyLightColour(light, D3DXVECTOR3(5, 5, 5));
    EXPECT_TRUE(Near(light, D3DXVECTOR4(c.sunDiffuse.x * c.sunDiffuse.w, c.sunDiffuse.y * c.sunDiffuse.w,
                                        c.sunDiffuse.z * c.sunDiffuse.w, c.sunDiffuse.w)));
}

INSTANTIATE_TEST_SUITE_P(Times, SkyTimeTest,
                         ::testing::Values(
                             // Noon: the sun straight up, the light straight down (+z).
                             TimeCase{0.5, D3DXVECTOR4(1, 1, 1, 1), 0.5f, D3DXVECTOR3(0, 0, 1)},
                             // Midnight.
                             TimeCase{0.0, D3DXVECTOR4(0.1f, 0.1f, 0.1f, 1), 1.0f, D3DXVECTOR3(0, 0, -1)},
                             // Dawn, on the horizon: the light comes from -x.
                             TimeCase{0.25, D3DXVECTOR4(0.6f, 0.4f, 0, 1), 0.75f,
                                      D3DXVECTOR3(0.99995f, -0.0099995f, 0)},
                             // Halfway between key points 7 and 0.
                             TimeCase{0.9375, D3DXVECTOR4(0.2f, 0.1f, 0.1f, 1), 0.0625f,
                                      D3DXVECTOR3(-0.382683f, 0.00382683f, -0.92388f)}));

TEST_F(SkyDrawTest, TimeOutsideTheDayWraps) {
    Start();
    (void)Frame(0.25);
    const D3DXVECTOR4 dawn = sky_->Current(client::kSkyAbove);
    sky_->SetTimeOfDay(-0.75f);
    EXPECT_NEAR(sky_->TimeOfDay(), 0.25f, 1e-6f);
    sky_->SetTimeOfDay(3.25f);
    EXPECT_NEAR(sky_->TimeOfDay(), 0.25f, 1e-6f);
    sky_->UpdateTimeOfDay();
    EXPECT_TRUE(Near(sky_->Current(client::kSkyAbove), dawn));
    sky_->SetTimeOfDay(std::nanf(""));
    EXPECT_EQ(sky_->TimeOfDay(), 0.0f);
}

TEST_F(SkyDrawTest, HorizonBandAndPoles) {
    Start();
    (void)Frame(0.5);
    const D3DXVECTOR4 horizon = sky_->Current(client::kSkyHorizon);
    EXPECT_TRUE(Near(sky_->SkyColourAt(15.0f), horizon));
    EXPECT_TRUE(Near(sky_->SkyColourAt(-15.0f), horizon));
    EXPECT_TRUE(Near(sky_->SkyColourAt(90.0f), sky_->Current(client::kSkyAbove)));
    EXPECT_TRUE(Near(sky_->SkyColourAt(-90.0f), sky_->Current(client::kSkyBelow)));
}

TEST_F(SkyDrawTest, StarMaterialCarriesTheStarColour) {
    Start();
    (void)Frame(0.125);
    client::EffectMaterialManager* materials = client::TheEffectMaterialManager();
    ASSERT_NE(materials, nullptr);
    // Key point 1: alpha 0.8; every star vertex takes it.
    const auto draws = Frame(0.125);
    ASSERT_EQ(draws.size(), 4u);
    const auto star = draws[1].drawn.Vertex<client::StarVertex>(0);
    ASSERT_TRUE(star.has_value());
    EXPECT_EQ(star->colour, 0xCCFFFFFFu);
}

class SkyCapTest : public SkyDrawTest {
protected:
    SkyCapTest()
        : SkyDrawTest(
              "$TopCapTextureFilename = Assets\\Textures\\Sky\\sun.png\n$BottomCapTextureFilename = "
              "missing.png\n") {}
};

TEST_F(SkyCapTest, CapThatLoadsIsDrawnBeforeTheSunAndOneThatFailsIsLeftOut) {
    Start();
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyTexture), 1u);
    const auto draws = Frame(0.5);
    EXPECT_THAT(Shapes(draws), ::testing::ElementsAre(IsShape(platform::D3DPT_TRIANGLELIST, 1260),
                                                      IsShape(platform::D3DPT_POINTLIST, 1000),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 1260)));
}

TEST_F(SkyCapTest, DisabledSkyBoxDrawsNoCaps) {
    fixture_.settings.Set("DisableSkyBox", 1);
    Start();
    EXPECT_TRUE(sky_->SkyBoxDisabled());
    EXPECT_EQ(Frame(0.5).size(), 4u);
}

// The planet and moon meshes as a recording list.
class BodyRecorder final : public client::SkyMeshes {
public:
    struct Drawn {
        std::int32_t id;
        D3DXVECTOR3 position;
        float angle;
        float scale;
    };
    bool IsAvailable(std::int32_t id) override {
        return std::find(loaded.begin(), loaded.end(), id) != loaded.end();
    }
    float Radius(std::int32_t id) override { return IsAvailable(id) ? 5.0f : 0.0f; }
    void Draw(std::int32_t id, const D3DXVECTOR3& position, const D3DXVECTOR3&, float angle,
              float scale) override {
        drawn.push_back({id, position, angle, scale});
    }
    std::vector<std::int32_t> loaded;
    std::vector<Drawn> drawn;
};

class SkyBodiesTest : public SkyDrawTest {
protected:
    SkyBodiesTest()
        : SkyDrawTest(
              "$PlanetMeshID = 40\n$PlanetAtmosphereMeshID = 41\n$MoonMeshID = 42\n$MoonScaleFactor = "
              "0.5\n") {}
    void StartWith(std::vector<std::int32_t> loaded, double seconds) {
        Start();
        bodies_.loaded = std::move(loaded);
        sky_->SetSkyMeshes(&bodies_);
        sky_->SetClock([seconds] { return seconds; });
    }
    BodyRecorder bodies_;
};

TEST_F(SkyBodiesTest, PlanetAndMoonMoveWithTheClock) {
    StartWith({40, 41, 42}, 100.0);
    (void)Frame(0.5, D3DXVECTOR3(10, 0, 0));
    ASSERT_EQ(bodies_.drawn.size(), 3u);
    // After 100 s: orbit 1.2 rad, spin 3.7 rad; the moon has orbited 8 - 2 pi.
    const float a = 1.2f;
    D3DXVECTOR3 dir(0.1f * std::sin(a), -std::sin(a), std::cos(a));
    platform::D3DXVec3Normalize(&dir, &dir);
    const D3DXVECTOR3 planet = D3DXVECTOR3(10, 0, 0) + 140.0f * dir;
    const float b = 8.0f - 6.2831855f;
    D3DXVECTOR3 moonDir(std::sin(b), std::cos(b), 0.1f * std::sin(b));
    platform::D3DXVec3Normalize(&moonDir, &moonDir);
    const D3DXVECTOR3 moon = planet + (5.0f * 1.1f + 5.0f * 0.5f + 20.0f) * moonDir;
    std::vector<std::int32_t> order;
    for (const auto& d : bodies_.drawn) {
        order.push_back(d.id);
        const D3DXVECTOR3& expected = d.id == 42 ? moon : planet;
        EXPECT_NEAR(d.position.x, expected.x, 1e-3f) << d.id;
        EXPECT_NEAR(d.position.y, expected.y, 1e-3f) << d.id;
        EXPECT_NEAR(d.position.z, expected.z, 1e-3f) << d.id;
        EXPECT_NEAR(d.angle, d.id == 42 ? b : 3.7f, 1e-4f);
    }
    // The farther body comes first.
    const D3DXVECTOR3 toMoon = moon - D3DXVECTOR3(10, 0, 0);
    const bool moonFarther = platform::D3DXVec3Length(&toMoon) > 140.0f;
    EXPECT_EQ(order, moonFarther ? std::vector<std::int32_t>({42, 40, 41})
                                 : std::vector<std::int32_t>({40, 41, 42}));
}

TEST_F(SkyBodiesTest, NoPlanetMeansNoMoonEither) {
    StartWith({42}, 10.0);
    (void)Frame(0.5);
    EXPECT_TRUE(bodies_.drawn.empty());
}

TEST_F(SkyBodiesTest, PlanetAloneAtTheStart) {
    StartWith({40}, 0.0);
    (void)Frame(0.5);
    ASSERT_EQ(bodies_.drawn.size(), 1u);
    EXPECT_NEAR(bodies_.drawn[0].position.z, 140.0f, 1e-3f);
    EXPECT_EQ(bodies_.drawn[0].scale, 1.0f);
}

TEST_F(SkyDrawTest, ReloadBuildsTheSkyAgainFromItsFile) {
    Start();
    (void)Frame(0.5);
    fixture_.Write("sky.def", "$SphereResolution = 30\n");
    ASSERT_TRUE(display_->HandleConsoleCommand("/dd rlds"));
    EXPECT_EQ(sky_->OuterTriangles(), 132);
    EXPECT_EQ(sky_->SphereMaterialState(), AtmosphereManager::MaterialState::NotMade);
    const auto draws = Frame(0.5);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].primitiveCount, 132u);
}

}  // namespace
