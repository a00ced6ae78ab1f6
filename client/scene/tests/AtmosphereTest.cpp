/*
 * Checks the sky in two ways: the sphere geometry against a separately computed list of triangle
 * corners, and whole frames through the calls a recording graphics backend keeps. A drawing test
 * calls Start to build the display and find its AtmosphereManager, then Frame for one picture at a
 * time of day. Frame clears the backend's log and leaves a copy of the calls in records_, from
 * which SphereDraws picks the sphere draws, so it describes the latest frame only. A full frame is
 * four draws in a fixed order: outer sphere, stars, sun, inner sphere. Caps come just before the
 * sun.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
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

// Compares component by component with a strict limit. A NaN on either side makes the result
// false.
bool Near(const D3DXVECTOR4& a, const D3DXVECTOR4& b, float tolerance = 1e-4f) {
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance &&
           std::fabs(a.z - b.z) < tolerance && std::fabs(a.w - b.w) < tolerance;
}

// Expected counts for a step in degrees. Step 10 has 36 cells round and 18 rows: 36 polar
// triangles plus 17 * 36 * 2 = 1224 gives 1260. Steps out of range are listed with the counts of
// the nearest usable one: 0 as 1, and 100000 as 180.
struct SphereCase {
    std::uint32_t resolution;
    std::int32_t triangles;
    std::size_t vertices;
};

class SkySphereTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(SkySphereTest, BuildsRowsOfCellsWithOnePolarRow) {
    const SphereCase& c = GetParam();
    // Builds the inner sphere of a pair: its radius is 160 while directions are divided by 200,
    // hence the length of 160 / 200 = 0.8 below.
    const client::SkySphere sphere = client::BuildSkySphere(160.0f, 200.0f, c.resolution);
    EXPECT_EQ(sphere.triangles, c.triangles);
    // One vertex per grid point, three indices per triangle.
    ASSERT_EQ(sphere.vertices.size(), c.vertices);
    ASSERT_EQ(sphere.indices.size(), static_cast<std::size_t>(sphere.triangles) * 3);
    EXPECT_EQ(sphere.latitudes.size(), c.vertices);
    EXPECT_EQ(sphere.rings.size(), c.vertices);
    // An index past the end would make the device read outside the vertex buffer.
    for (const std::uint16_t index : sphere.indices) {
        ASSERT_LT(index, sphere.vertices.size());
    }
    for (const client::SkyVertex& v : sphere.vertices) {
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 160.0f, 0.01f);
        // Directions are divided by the full sphere radius: the inner sphere's are shorter than 1.
        EXPECT_NEAR(std::sqrt(v.u * v.u + v.v * v.v + v.w * v.w), 0.8f, 1e-4f);
    }
    // The first cell is the polar one at the zenith (up is -z).
    EXPECT_NEAR(sphere.vertices[sphere.indices[0]].z, -160.0f, 0.01f);
}

// Cells: one polar row of triangles, the other rows of quads. Grid points:
// (180 / step + 1) latitudes by (360 / step + 1) longitudes.
INSTANTIATE_TEST_SUITE_P(Resolutions, SkySphereTest,
                         ::testing::Values(SphereCase{10, 1260, 19 * 37}, SphereCase{30, 132, 7 * 13},
                                           SphereCase{7, 51 + 24 * 102, 26 * 52}, SphereCase{180, 2, 2 * 3},
                                           SphereCase{0, 360 + 179 * 720, 181 * 361},
                                           SphereCase{100000, 2, 2 * 3}));

// The sphere as every cell used to carry its own vertices: the triangles in
// drawing order, each corner computed from its own latitude and longitude.
struct ListedCorner {
    // Keeps the latitude beside the vertex, in degrees, so that ring tables and colours can be
    // checked without working back from z.
    client::SkyVertex vertex;
    float latitude;
};

// The reference for the indexed sphere. Cells that would pass 90 or 360 degrees are left out, not
// cut short: with step 7 the rows end at latitude 85 and the cells at longitude 357.
std::vector<ListedCorner> ListedSphere(float radius, float divisor, std::int32_t step) {
    // Degrees to radians in single precision. The results are compared bit for bit, so a more
    // exact constant or double arithmetic here would make the comparison fail.
    constexpr float kRadians = 0.017453292f;
    std::vector<ListedCorner> corners;
    auto add = [&](std::int32_t latitude, std::int32_t longitude) {
        const float l = static_cast<float>(latitude) * kRadians;
        const float a = static_cast<float>(longitude) * kRadians;
        client::SkyVertex v;
        v.x = radius * std::cos(l) * std::cos(a);
        v.y = radius * std::cos(l) * std::sin(a);
        v.z = radius * std::sin(l);
        v.u = v.x / divisor;
        v.v = v.y / divisor;
        v.w = v.z / divisor;
        corners.push_back({v, static_cast<float>(latitude)});
    };
    for (std::int32_t l = -90; l + step <= 90; l += step) {
        for (std::int32_t a = 0; a + step <= 360; a += step) {
            // At latitude -90 the lower edge of a cell shrinks to one point, so one triangle
            // covers it. The last row, which can end at +90, is still made of quads.
            if (l == -90) {
                add(l, a);
                add(l + step, a);
                add(l + step, a + step);
            } else {
                // Two triangles that share the diagonal from (l, a) to (l + step, a + step). The
                // order of the corners matters, as the test compares position by position.
                add(l, a);
                add(l + step, a + step);
                add(l, a + step);
                add(l, a);
                add(l + step, a);
                add(l + step, a + step);
            }
        }
    }
    return corners;
}

// Compares bytes, not values, so 0.0 and -0.0 count as different and the colour takes part as
// well.
bool SameBits(const client::SkyVertex& a, const client::SkyVertex& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class SkySphereCornersTest : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(SkySphereCornersTest, IndexedCornersAreTheListedOnesBitForBit) {
    const std::uint32_t step = GetParam();
    const client::SkySphere sphere = client::BuildSkySphere(160.0f, 200.0f, step);
    const std::vector<ListedCorner> listed = ListedSphere(160.0f, 200.0f, static_cast<std::int32_t>(step));
    ASSERT_EQ(sphere.indices.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        // Step 1 gives 181 * 361 = 65341 vertices, so the highest index is 65340 and still fits
        // into 16 bits.
        const std::uint16_t index = sphere.indices[i];
        ASSERT_LT(index, sphere.vertices.size());
        ASSERT_TRUE(SameBits(sphere.vertices[index], listed[i].vertex)) << "corner " << i << " step " << step;
        ASSERT_EQ(sphere.latitudes[index], listed[i].latitude) << "corner " << i;
        // rings gives the row a vertex belongs to, and ringLatitudes the latitude of that row. The
        // two together must lead to the same latitude as the one stored per vertex.
        ASSERT_EQ(sphere.ringLatitudes[sphere.rings[index]], listed[i].latitude) << "corner " << i;
    }
}

// The finest grid (its indices near the 16-bit limit), steps that do not
// divide the circle, the default and the coarsest.
INSTANTIATE_TEST_SUITE_P(Steps, SkySphereCornersTest, ::testing::Values(1u, 7u, 10u, 13u, 180u));

// A display with the real sky, drawn through its entry point.
class SkyDrawTest : public ::testing::Test {
protected:
    // Takes the text of the sky definition, so that a derived fixture can describe another sky
    // before the display is made.
    explicit SkyDrawTest(
        const std::string& skyText = "$SphereResolution = 10\n$SunTexture = Assets\\Textures\\Sky\\sun.png\n")
        : fixture_(skyText) {}

    // Seeds the generator before the display is built, so random choices made while building
    // repeat from run to run. A failed ASSERT here leaves only Start, not the test that called it.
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
        // Drops the calls of earlier frames and of the building phase. A test that wants to see
        // creation calls must read them before its first Frame.
        fixture_.backend.log().Clear();
        EXPECT_TRUE(display_->BeginScene(timeOfDay));
        EXPECT_TRUE(display_->RenderZiredSphere(eye));
        std::vector<DrawPrimitiveCall> draws;
        // Copied before EndScene, so the calls that EndScene makes are not among the records.
        records_ = fixture_.backend.log().Records();
        for (const platform::CallRecord& record : records_) {
            if (record.Is<DrawPrimitiveCall>()) {
                draws.push_back(record.As<DrawPrimitiveCall>());
            } else if (record.Is<platform::DrawIndexedPrimitiveCall>()) {
                // Indexed draws are put into the plain form, with the lowest vertex index as first
                // vertex, so that one list keeps both kinds in drawing order.
                const auto& indexed = record.As<platform::DrawIndexedPrimitiveCall>();
                draws.push_back(
                    {indexed.type, indexed.minVertexIndex, indexed.primitiveCount, indexed.drawn});
            }
        }
        display_->EndScene();
        return draws;
    }

    // The last frame's draws of sphere vertices.
    std::vector<platform::DrawIndexedPrimitiveCall> SphereDraws() const {
        std::vector<platform::DrawIndexedPrimitiveCall> draws;
        for (const platform::CallRecord& record : records_) {
            if (record.Is<platform::DrawIndexedPrimitiveCall>() &&
                record.As<platform::DrawIndexedPrimitiveCall>().drawn.fvf == client::SkyVertex::kFvf) {
                draws.push_back(record.As<platform::DrawIndexedPrimitiveCall>());
            }
        }
        return draws;
    }

    // Declared before the display, so it is destroyed after it: the backend and the settings are
    // still there while the display shuts down.
    skytest::SkyFixture fixture_;
    std::unique_ptr<client::DisplaySystem> display_;
    // Not owned; taken from the fixture's scene seams in Start and null until then.
    AtmosphereManager* sky_ = nullptr;
    // Every call of the last frame.
    std::vector<platform::CallRecord> records_;
};

// The alpha is packed as 0 and then filled with the low byte, which is blue: 0x00CCCCFF becomes
// 0xFFCCCCFF.
std::uint32_t PackedSphereColour(const D3DXVECTOR4& colour) {
    const std::uint32_t packed = client::PackClampedColour(D3DXVECTOR4(colour.x, colour.y, colour.z, 0));
    return packed | (packed & 0xFFu) << 24;
}

class SkyIndexedDrawTest : public SkyDrawTest, public ::testing::WithParamInterface<std::uint32_t> {
protected:
    // GetParam can be used this early because the framework sets the parameter before it
    // constructs the fixture.
    SkyIndexedDrawTest() : SkyDrawTest("$SphereResolution = " + std::to_string(GetParam()) + "\n") {}
};

TEST_P(SkyIndexedDrawTest, SpheresDrawTheListedTrianglesThroughSixteenBitIndices) {
    const auto step = static_cast<std::int32_t>(GetParam());
    Start();
    // Each sphere's index buffer is made beside its vertex buffer, in system memory.
    const auto made = fixture_.backend.log().Of<platform::CreateIndexBufferCall>();
    // Only the number of corners is wanted, and that depends on the step alone, so a radius of 1
    // will do.
    const std::size_t corners = ListedSphere(1.0f, 1.0f, step).size();
    std::size_t sphereIndexBuffers = 0;
    for (const auto& call : made) {
        // The pool tells the spheres' index buffers from others the display may create.
        if (call.pool == platform::D3DPOOL_SYSTEMMEM) {
            ++sphereIndexBuffers;
            EXPECT_EQ(call.format, platform::D3DFMT_INDEX16);
            // Each index takes two bytes.
            EXPECT_EQ(call.length, corners * 2);
        }
    }
    EXPECT_EQ(sphereIndexBuffers, 2u);

    (void)Frame(0.3);
    const auto draws = SphereDraws();
    ASSERT_EQ(draws.size(), 2u);
    const float radius = sky_->Settings().sphereRadius;
    // The outer sphere is drawn first, then the inner one at 0.8 of its radius. Both are divided
    // by the outer radius, which is why it is passed as the divisor for each.
    const float radii[] = {radius, 0.8f * radius};
    for (std::size_t s = 0; s < 2; ++s) {
        const platform::DrawIndexedPrimitiveCall& draw = draws[s];
        const std::vector<ListedCorner> listed = ListedSphere(radii[s], radius, step);
        EXPECT_EQ(draw.type, platform::D3DPT_TRIANGLELIST);
        EXPECT_NE(draw.drawn.indexBufferId, 0u);
        EXPECT_EQ(draw.primitiveCount * 3, listed.size());
        ASSERT_EQ(draw.drawn.indices.size(), listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            auto vertex = draw.drawn.Vertex<client::SkyVertex>(draw.drawn.indices[i]);
            ASSERT_TRUE(vertex.has_value()) << "sphere " << s << " corner " << i;
            // The sign turns round because up is -z: the corner at latitude -90 is the zenith,
            // whose colour is asked for at +90.
            ASSERT_EQ(vertex->colour, PackedSphereColour(sky_->SkyColourAt(-listed[i].latitude)))
                << "sphere " << s << " corner " << i;
            // The colour has just been checked and the listed corner has none of its own, so it is
            // evened out to let the bit comparison judge position and direction.
            vertex->colour = listed[i].vertex.colour;
            ASSERT_TRUE(SameBits(*vertex, listed[i].vertex)) << "sphere " << s << " corner " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, SkyIndexedDrawTest, ::testing::Values(1u, 7u, 10u));

TEST_F(SkyDrawTest, SphereBuffersOutliveAResetAndAreMadeAgainTogetherOnReload) {
    Start();
    (void)Frame(0.5);
    using Buffers = std::pair<std::uint32_t, std::uint32_t>;
    // Vertex and index buffer ids as pairs in drawing order, outer sphere first, so a swap between
    // the spheres would show too.
    const auto buffers = [&] {
        std::vector<Buffers> ids;
        for (const auto& draw : SphereDraws()) {
            EXPECT_FALSE(draw.drawn.dropped);
            ids.emplace_back(draw.drawn.vertexBufferId, draw.drawn.indexBufferId);
        }
        return ids;
    };
    const std::vector<Buffers> first = buffers();
    ASSERT_EQ(first.size(), 2u);

    // System-memory buffers are not lost with the device: the reset keeps them.
    fixture_.backend.LoseDevice(0, platform::LossStart::Now);
    (void)Frame(0.5);
    (void)Frame(0.5);
    // records_ holds the second of the two frames only, so exactly one reset must have taken place
    // during that frame.
    EXPECT_EQ(std::count_if(records_.begin(), records_.end(),
                            [](const platform::CallRecord& r) { return r.Is<platform::ResetCall>(); }),
              1);
    EXPECT_EQ(buffers(), first);

    // A reload lets both buffers of both spheres go and draws from new ones.
    fixture_.backend.log().Clear();
    ASSERT_TRUE(sky_->Reload(*display_->Device()));
    EXPECT_EQ(fixture_.backend.log().Count<platform::CreateIndexBufferCall>(), 2u);
    // Released ids are gathered from two places, as a buffer may go during the reload or in the
    // next frame. The first lot is read now because Frame clears the log.
    std::vector<std::uint32_t> released;
    for (const auto& call : fixture_.backend.log().Of<platform::ResourceReleasedCall>()) {
        released.push_back(call.resourceId);
    }
    (void)Frame(0.5);
    for (const platform::CallRecord& record : records_) {
        if (record.Is<platform::ResourceReleasedCall>()) {
            released.push_back(record.As<platform::ResourceReleasedCall>().resourceId);
        }
    }
    const std::vector<Buffers> second = buffers();
    ASSERT_EQ(second.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_NE(second[s].first, first[s].first);
        EXPECT_NE(second[s].second, first[s].second);
        EXPECT_THAT(released, ::testing::Contains(first[s].first));
        EXPECT_THAT(released, ::testing::Contains(first[s].second));
    }
}

// One way for a reload to fail: the kind of call, which sphere's call it hits, and how many
// spheres remain. When the outer one fails neither is drawn; when the inner one fails the outer
// remains.
struct BufferFault {
    const char* name;
    std::size_t kind;
    int skip;  // 0: the outer sphere's call fails, 1: the inner one's
    std::size_t spheresDrawn;
};

// A sphere call of the kind: system-memory buffers and their locks.
bool IsSphereCall(const platform::CallArgs& args) {
    if (const auto* vertices = std::get_if<platform::CreateVertexBufferCall>(&args)) {
        return vertices->fvf == client::SkyVertex::kFvf;
    }
    if (const auto* indices = std::get_if<platform::CreateIndexBufferCall>(&args)) {
        return indices->pool == platform::D3DPOOL_SYSTEMMEM;
    }
    // Only index buffer locks count. Letting vertex buffer locks through would shift which sphere
    // a skip of 1 reaches.
    if (const auto* lock = std::get_if<platform::LockCall>(&args)) {
        return lock->type == platform::D3DRTYPE_INDEXBUFFER;
    }
    return false;
}

class SkyBufferFaultTest : public SkyDrawTest, public ::testing::WithParamInterface<BufferFault> {};

TEST_P(SkyBufferFaultTest, ASphereWithoutBothBuffersIsLeftUndrawnAndALaterReloadMendsIt) {
    const BufferFault& c = GetParam();
    Start();
    (void)Frame(0.5);
    // Set up after Start and one good frame, so that it strikes the reload. A skip of 1 lets the
    // outer sphere's call pass and fails the inner one's.
    fixture_.backend.Fail(platform::RecordingFault{c.kind, platform::E_OUTOFMEMORY, 1, c.skip, IsSphereCall});
    EXPECT_FALSE(sky_->Reload(*display_->Device())) << c.name;
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyBuffer), 1u) << c.name;
    (void)Frame(0.5);
    EXPECT_EQ(SphereDraws().size(), c.spheresDrawn) << c.name;
    // A sphere lacking a buffer must be passed over entirely: trying to draw it anyway would show
    // up here as a failed call.
    for (const platform::CallRecord& record : records_) {
        EXPECT_EQ(record.result, platform::D3D_OK) << c.name << ": " << platform::CallName(record.args);
    }
    // The failure applied once, so the next reload builds both spheres and the sky recovers
    // without a new display.
    ASSERT_TRUE(sky_->Reload(*display_->Device())) << c.name;
    (void)Frame(0.5);
    EXPECT_EQ(SphereDraws().size(), 2u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SkyBufferFaultTest,
    ::testing::Values(
        BufferFault{"outer index buffer not made", platform::CallKindOf<platform::CreateIndexBufferCall>(), 0,
                    0},
        BufferFault{"inner index buffer not made", platform::CallKindOf<platform::CreateIndexBufferCall>(), 1,
                    1},
        BufferFault{"outer index buffer not locked", platform::CallKindOf<platform::LockCall>(), 0, 0},
        BufferFault{"inner index buffer not locked", platform::CallKindOf<platform::LockCall>(), 1, 1},
        BufferFault{"inner vertex buffer not made", platform::CallKindOf<platform::CreateVertexBufferCall>(),
                    1, 1}));

struct Shape {
    platform::D3DPRIMITIVETYPE type;
    std::uint32_t count;
};

// Reduces the draws to type and count, so that a whole frame can be compared with a short list in
// order.
std::vector<Shape> Shapes(const std::vector<DrawPrimitiveCall>& draws) {
    std::vector<Shape> shapes;
    for (const auto& d : draws) {
        shapes.push_back({d.type, d.primitiveCount});
    }
    return shapes;
}

MATCHER_P2(IsShape, type, count, "") {
    // The count arrives as a plain int from the tests, so it is converted to compare like with
    // like.
    return arg.type == type && arg.count == static_cast<std::uint32_t>(count);
}

TEST_F(SkyDrawTest, DrawsSpheresStarsAndSunInOrder) {
    Start();
    // Step 10 gives 1260 triangles for each sphere. Between them come 1000 star points and the sun
    // as a quad of two triangles.
    const auto draws = Frame(0.5);
    EXPECT_THAT(Shapes(draws), ::testing::ElementsAre(IsShape(platform::D3DPT_TRIANGLELIST, 1260),
                                                      IsShape(platform::D3DPT_POINTLIST, 1000),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 1260)));
    EXPECT_EQ(sky_->SphereMaterialState(), AtmosphereManager::MaterialState::Ready);
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyMaterial), 0u);
}

TEST_F(SkyDrawTest, FallsBackToTheSimpleMaterialForBothSpheres) {
    // Removed before Start, so the material cannot be made from it and the simpler effect has to
    // take over.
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
    // With the simple effect gone as well, the state becomes Failed and only the spheres are left
    // out of the frame.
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
    // The third draw is the sun, after the outer sphere and the stars.
    const auto vertex = draws[2].drawn.Vertex<client::WorldVertex>(draws[2].drawn.firstVertex);
    ASSERT_TRUE(vertex.has_value());
    EXPECT_EQ(vertex->colour, 0xFFFFE6FFu);
}

TEST_F(SkyDrawTest, ZenithColourIsTheSkyAboveWithBlueAsAlpha) {
    Start();
    const auto draws = Frame(0.5);
    ASSERT_FALSE(draws.empty());
    // Vertex 0 belongs to the row at latitude -90, which is the zenith.
    const auto zenith = draws[0].drawn.Vertex<client::SkyVertex>(0);
    ASSERT_TRUE(zenith.has_value());
    // Noon: $SkyAbove key point 4 is (0.8, 0.8, 1, 1).
    EXPECT_EQ(zenith->colour, 0xFFCCCCFFu);
}

TEST_F(SkyDrawTest, SpheresAndStarsAreSentOnlyWhenAColourByteChanges) {
    Start();
    // A lock size of 0 means the whole buffer. Counting only those leaves out locks that name a
    // range of bytes.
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
    // Only the latitudes are used, so the radius does not matter. The step must be the 10 of the
    // sky definition.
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
    // Starts empty, so the first step always counts as a change.
    std::vector<std::uint32_t> previous;
    for (const Step& step : steps) {
        const auto draws = Frame(step.timeOfDay);
        const std::vector<std::uint32_t> colours = ringColours();
        // Confirms the step's own assumption before the locks are judged: the expected colours
        // really did change, or really did not.
        ASSERT_EQ(colours != previous, step.coloursChange) << step.timeOfDay;
        previous = colours;
        // Three locks are the two spheres and the stars. An unchanged frame must not lock any of
        // them.
        EXPECT_EQ(lockedVertexBuffers(), step.coloursChange ? 3u : 0u) << step.timeOfDay;
        // Every sphere vertex carries its latitude's colour, blue repeated as alpha.
        ASSERT_EQ(draws.size(), 4u);
        for (const std::size_t which : {std::size_t{0}, std::size_t{3}}) {
            // 37 is the number of longitudes at step 10, 360 / 10 + 1, so 19 of the 703 vertices
            // are looked at in each sphere.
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
    // Equals 1 minus the time of day in the listed cases: 0.25 gives 0.75, and midnight itself
    // gives 1, not 0.
    float fromMidnight;
    D3DXVECTOR3 lightDirection;
};

class SkyTimeTest : public SkyDrawTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(SkyTimeTest, WritesTheFramesLightAndFog) {
    const TimeCase& c = GetParam();
    Start();
    (void)Frame(c.timeOfDay);
    // The frame's light and fog are handed on through this shared object, so it must be read after
    // Frame has filled it.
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
    // The light colour is the diffuse colour multiplied by its own w, while w itself is passed on
    // unchanged.
    EXPECT_TRUE(Near(light, D3DXVECTOR4(c.sunDiffuse.x * c.sunDiffuse.w, c.sunDiffuse.y * c.sunDiffuse.w,
                                        c.sunDiffuse.z * c.sunDiffuse.w, c.sunDiffuse.w)));
}

// There are eight key points a day, so 0.9375 * 8 = 7.5 blends the last one with the first. That
// time is 0.0625 of a day, or 22.5 degrees, before midnight: sin 22.5 = 0.382683 and cos 22.5 =
// 0.92388 give the x and z of the light.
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
    // Whole days are taken off or added until the time lies within the day: -0.75 + 1 and 3.25 - 3
    // both give 0.25.
    sky_->SetTimeOfDay(-0.75f);
    EXPECT_NEAR(sky_->TimeOfDay(), 0.25f, 1e-6f);
    sky_->SetTimeOfDay(3.25f);
    EXPECT_NEAR(sky_->TimeOfDay(), 0.25f, 1e-6f);
    // Setting the time is followed by this call to work out the colours again, which must then
    // match those of the frame drawn at 0.25.
    sky_->UpdateTimeOfDay();
    EXPECT_TRUE(Near(sky_->Current(client::kSkyAbove), dawn));
    // A NaN has no place in the day and would spread into the colours, so it becomes midnight.
    sky_->SetTimeOfDay(std::nanf(""));
    EXPECT_EQ(sky_->TimeOfDay(), 0.0f);
}

TEST_F(SkyDrawTest, HorizonBandAndPoles) {
    Start();
    (void)Frame(0.5);
    const D3DXVECTOR4 horizon = sky_->Current(client::kSkyHorizon);
    // The band reaches 15 degrees to either side of the horizon, and both of its edges still have
    // the pure horizon colour. The poles take the above and below colours unmixed.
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
    // 0.125 * 8 is key point 1. Its alpha of 0.8 becomes 204 = 0xCC, on white.
    EXPECT_EQ(star->colour, 0xCCFFFFFFu);
}

class SkyCapTest : public SkyDrawTest {
protected:
    // The top cap borrows the sun's picture, which exists, while the bottom cap names a file that
    // does not. No resolution is given, so the spheres use the default step of 10.
    SkyCapTest()
        : SkyDrawTest(
              "$TopCapTextureFilename = Assets\\Textures\\Sky\\sun.png\n$BottomCapTextureFilename = "
              "missing.png\n") {}
};

TEST_F(SkyCapTest, CapThatLoadsIsDrawnBeforeTheSunAndOneThatFailsIsLeftOut) {
    Start();
    // The missing cap texture is reported while the sky is built, before a frame is drawn.
    EXPECT_EQ(fixture_.log.CountOf(client::kLogSkyTexture), 1u);
    const auto draws = Frame(0.5);
    EXPECT_THAT(Shapes(draws), ::testing::ElementsAre(IsShape(platform::D3DPT_TRIANGLELIST, 1260),
                                                      IsShape(platform::D3DPT_POINTLIST, 1000),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 2),
                                                      IsShape(platform::D3DPT_TRIANGLELIST, 1260)));
}

TEST_F(SkyCapTest, DisabledSkyBoxDrawsNoCaps) {
    // Set before Start, so the sky finds it when it is built.
    fixture_.settings.Set("DisableSkyBox", 1);
    Start();
    EXPECT_TRUE(sky_->SkyBoxDisabled());
    // Spheres, stars and sun remain. The top cap that would load is missing from the count too.
    EXPECT_EQ(Frame(0.5).size(), 4u);
}

// The planet and moon meshes as a recording list.
class BodyRecorder final : public client::SkyMeshes {
public:
    // What one Draw call was given, apart from the rotation axis, which is not recorded.
    struct Drawn {
        std::int32_t id;
        D3DXVECTOR3 position;
        float angle;
        float scale;
    };
    bool IsAvailable(std::int32_t id) override {
        return std::find(loaded.begin(), loaded.end(), id) != loaded.end();
    }
    // Loaded bodies share a radius of 5, which the expected moon distance below is worked out
    // from.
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
    // Start has to come first, because it finds sky_. The clock returns a constant, so the orbits
    // have exact expected positions.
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
    // The small x part tilts the orbit and makes the vector slightly longer than 1, so it is
    // normalised before the distance is applied.
    D3DXVECTOR3 dir(0.1f * std::sin(a), -std::sin(a), std::cos(a));
    platform::D3DXVec3Normalize(&dir, &dir);
    // The planet stays 140 from the eye, so it moves along with the viewer, here by 10 in x.
    const D3DXVECTOR3 planet = D3DXVECTOR3(10, 0, 0) + 140.0f * dir;
    const float b = 8.0f - 6.2831855f;
    D3DXVECTOR3 moonDir(std::sin(b), std::cos(b), 0.1f * std::sin(b));
    platform::D3DXVec3Normalize(&moonDir, &moonDir);
    // The moon's distance from the planet's centre is 5 * 1.1 + 5 * 0.5 + 20 = 28, where 0.5 is
    // the moon scale from the sky definition.
    const D3DXVECTOR3 moon = planet + (5.0f * 1.1f + 5.0f * 0.5f + 20.0f) * moonDir;
    std::vector<std::int32_t> order;
    for (const auto& d : bodies_.drawn) {
        order.push_back(d.id);
        // The planet and its atmosphere, 40 and 41, share position and spin. Only the moon, 42,
        // has its own.
        const D3DXVECTOR3& expected = d.id == 42 ? moon : planet;
        EXPECT_NEAR(d.position.x, expected.x, 1e-3f) << d.id;
        EXPECT_NEAR(d.position.y, expected.y, 1e-3f) << d.id;
        EXPECT_NEAR(d.position.z, expected.z, 1e-3f) << d.id;
        EXPECT_NEAR(d.angle, d.id == 42 ? b : 3.7f, 1e-4f);
    }
    // The farther body comes first.
    const D3DXVECTOR3 toMoon = moon - D3DXVECTOR3(10, 0, 0);
    // The planet is always 140 away, so this alone decides the order. Here the moon is on the far
    // side and comes first. The atmosphere directly follows its planet in both orders.
    const bool moonFarther = platform::D3DXVec3Length(&toMoon) > 140.0f;
    EXPECT_EQ(order, moonFarther ? std::vector<std::int32_t>({42, 40, 41})
                                 : std::vector<std::int32_t>({40, 41, 42}));
}

TEST_F(SkyBodiesTest, NoPlanetMeansNoMoonEither) {
    // The moon's mesh is available, but its place is worked out from the planet's, so without mesh
    // 40 nothing is drawn.
    StartWith({42}, 10.0);
    (void)Frame(0.5);
    EXPECT_TRUE(bodies_.drawn.empty());
}

TEST_F(SkyBodiesTest, PlanetAloneAtTheStart) {
    // At 0 seconds the orbit angle is 0, so the planet is straight along +z at 140. The atmosphere
    // and the moon are not loaded and are simply passed over.
    StartWith({40}, 0.0);
    (void)Frame(0.5);
    ASSERT_EQ(bodies_.drawn.size(), 1u);
    EXPECT_NEAR(bodies_.drawn[0].position.z, 140.0f, 1e-3f);
    EXPECT_EQ(bodies_.drawn[0].scale, 1.0f);
}

TEST_F(SkyDrawTest, ReloadBuildsTheSkyAgainFromItsFile) {
    Start();
    (void)Frame(0.5);
    // Changes the definition after the sky has been built; only the console command below makes it
    // count.
    fixture_.Write("sky.def", "$SphereResolution = 30\n");
    ASSERT_TRUE(display_->HandleConsoleCommand("/dd rlds"));
    // Step 30 has 12 cells round and 6 rows: 12 + 5 * 12 * 2 = 132.
    EXPECT_EQ(sky_->OuterTriangles(), 132);
    // A reload drops the sphere material as well. It is made again when the next frame needs it,
    // so it must not read Ready yet.
    EXPECT_EQ(sky_->SphereMaterialState(), AtmosphereManager::MaterialState::NotMade);
    const auto draws = Frame(0.5);
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[0].primitiveCount, 132u);
}

}  // namespace
