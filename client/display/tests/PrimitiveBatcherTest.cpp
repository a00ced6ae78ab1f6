/*
 * Checks how the vertex batchers and the quad blitter turn many small drawing requests into few
 * device draws. A fixture sets up a device over a recording backend, a texture manager and two
 * batchers, one of them shared with the blitter. The tests issue blits, triangles or lines, flush
 * them, then read the backend's log for the locks, unlocks, state changes and draws that resulted.
 * Vertices gather in a locked buffer until a flush or an incompatible request closes the batch,
 * and the write position then moves on or returns to the start.
 */
#include "client/display/PrimitiveBatcher.h"

#include <gtest/gtest.h>

#include "client/display/QuadBlitter.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/TextureManager.h"
#include "client/display/tests/DisplayTestSupport.h"

namespace {

using namespace platform;
using client::QuadBlitter;
using client::RenderStateBlock;
using client::ResourceHandle;
using client::ScreenBatcher;
using client::ScreenVertex;
using client::TextureManager;
using client::WorldBatcher;
using client::WorldVertex;

// Setup order matters: the blitter is created over screen_, so the batcher gets its buffers first.
// BeginScene comes before the tests because Direct3D 9 expects draws inside a scene.
class BatcherTest : public testing::Test {
protected:
    BatcherTest() : device_(backend_) {
        // The call names no device, so the cache is not tied to this fixture's one. Resetting it
        // keeps states set during an earlier test from counting as already set here.
        client::InvalidateStateCache();
        client::TextureManagerSetup setup;
        setup.baseFolder = folder_.str();
        EXPECT_TRUE(TextureManager::Create(device(), setup));
        EXPECT_TRUE(screen_.recreateAfterReset(device()));
        EXPECT_TRUE(world_.recreateAfterReset(device()));
        EXPECT_TRUE(QuadBlitter::Create(device(), screen_));
        device().BeginScene();
        // Creating the buffers and managers may leave records too; the tests must count only their
        // own calls.
        backend_.log().Clear();
    }
    // Teardown runs in reverse of setup, the blitter going before the batcher it was created over.
    // The device is a member, so it is still alive while this body runs.
    ~BatcherTest() override {
        QuadBlitter::Release();
        screen_.ReleaseBuffers();
        world_.ReleaseBuffers();
        TextureManager::Destroy();
    }

    Direct3DDevice9& device() { return *device_.device; }
    QuadBlitter& blitter() { return *client::TheQuadBlitter(); }

    // Writes a PNG of the given size into the folder the texture manager uses as its base, so the
    // bare name is enough to find it. A failed load marks the test as failed but still returns the
    // handle. Tests that count locks or draws clear the log after calling this.
    ResourceHandle LoadTexture(const std::string& name, std::uint32_t width, std::uint32_t height) {
        testsupport::WriteFile(folder_ / name, displaytest::PngBytes(width, height));
        ResourceHandle handle;
        EXPECT_TRUE(
            client::TheTextureManager()->LoadTexture(handle, name.c_str(), false, false, false, 0, 0));
        return handle;
    }

    std::vector<DrawIndexedPrimitiveCall> IndexedDraws() {
        return backend_.log().Of<DrawIndexedPrimitiveCall>();
    }
    // Keeps only vertex buffer locks, since index buffers are locked through the same call and
    // would upset the counts.
    std::vector<LockCall> VertexLocks() {
        std::vector<LockCall> locks;
        for (const LockCall& lock : backend_.log().Of<LockCall>()) {
            if (lock.type == D3DRTYPE_VERTEXBUFFER) {
                locks.push_back(lock);
            }
        }
        return locks;
    }

    static ScreenVertex Corner(float x, float y) {
        return ScreenVertex{x, y, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    static WorldVertex Point(float x) { return WorldVertex{x, 0.0f, 0.0f, 0xFF00FF00u, 0.0f, 0.0f}; }

    testsupport::TempDir folder_;
    displaytest::LogCapture log_;
    // Must stay declared before device_, which is constructed from it. Members are destroyed in
    // reverse, so the batchers go first, then the device, then the backend.
    RecordingBackend backend_;
    displaytest::StandaloneDevice device_;
    ScreenBatcher screen_;
    WorldBatcher world_;
    RenderStateBlock block_;
};

TEST_F(BatcherTest, ConsecutiveBlitsOfOneTextureAreOneDraw) {
    const ResourceHandle texture = LoadTexture("a.png", 64, 64);
    backend_.log().Clear();
    blitter().Blit(0, 0, 32, 32, 0xFFFFFFFFu, texture, 0, 0, false, false);
    blitter().Blit(40, 0, 72, 32, 0xFFFFFFFFu, texture, 32, 0, false, false);
    // Blitting only fills the buffer; nothing reaches the device until the flush.
    EXPECT_TRUE(IndexedDraws().empty());
    blitter().Flush();

    const auto draws = IndexedDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(draws[0].numVertices, 8u);
    EXPECT_EQ(draws[0].drawn.fvf, 0x144u);
    // Seven four-byte fields: four position floats, the colour and two texture coordinates.
    EXPECT_EQ(draws[0].drawn.stride, 28u);
    EXPECT_EQ(draws[0].drawn.textureIds[0], client::TheTextureManager()->GetTexture(texture)->ResourceId());
    // Each quad has four vertices and six indices. The second quad repeats the pattern 0, 1, 2, 0,
    // 2, 3 with 4 added.
    EXPECT_EQ(draws[0].drawn.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(blitter().TakeBlitCount(), 2);
}

TEST_F(BatcherTest, AnotherTextureClosesTheOpenBatch) {
    const ResourceHandle first = LoadTexture("a.png", 64, 64);
    const ResourceHandle second = LoadTexture("b.png", 32, 32);
    backend_.log().Clear();
    blitter().Blit(0, 0, 10, 10, 0xFFFFFFFFu, first, 0, 0, false, false);
    blitter().Blit(0, 0, 10, 10, 0xFFFFFFFFu, second, 0, 0, false, false);
    // The first quad was drawn by the second Blit itself, before any flush, because one draw can
    // use only one texture here.
    ASSERT_EQ(IndexedDraws().size(), 1u);
    EXPECT_EQ(IndexedDraws()[0].primitiveCount, 2u);
    blitter().Flush();
    const auto draws = IndexedDraws();
    ASSERT_EQ(draws.size(), 2u);
    // The second batch appends behind the first.
    EXPECT_EQ(draws[1].minVertexIndex, 4u);
    EXPECT_EQ(draws[1].startIndex, 6u);
    const auto locks = VertexLocks();
    ASSERT_EQ(locks.size(), 2u);
    // The first batch starts the buffer with a discard. The second must not disturb vertices the
    // device may still be reading, so it promises no overwrite and locks from byte 4 * 28 = 112,
    // just behind the first quad.
    EXPECT_EQ(locks[0].flags, D3DLOCK_DISCARD);
    EXPECT_EQ(locks[1].flags, D3DLOCK_NOOVERWRITE);
    EXPECT_EQ(locks[1].offset, 4u * 28u);
}

TEST_F(BatcherTest, EachUnlockNamesOnlyWhatTheBatchWrote) {
    const ResourceHandle first = LoadTexture("a.png", 64, 64);
    const ResourceHandle second = LoadTexture("b.png", 32, 32);
    backend_.log().Clear();
    blitter().Blit(0, 0, 10, 10, 0xFFFFFFFFu, first, 0, 0, false, false);
    blitter().Blit(20, 0, 30, 10, 0xFFFFFFFFu, first, 0, 0, false, false);
    blitter().Blit(0, 0, 10, 10, 0xFFFFFFFFu, second, 0, 0, false, false);
    blitter().Flush();
    world_.BeginLines(&block_, client::kNoResource);
    world_.AddLine(Point(0), Point(1));
    world_.AddLine(Point(1), Point(2));
    world_.FlushLines();
    // Each lock runs to the buffer's end; the device is told what was written.
    std::vector<std::pair<D3DRESOURCETYPE, std::uint32_t>> unlocks;
    for (const UnlockCall& unlock : backend_.log().Of<UnlockCall>()) {
        unlocks.emplace_back(unlock.type, unlock.written);
    }
    // Two quads share the first texture: 8 vertices and 12 two-byte indices. The third quad gives
    // 4 and 6. The two lines are drawn without indices, so their batch unlocks a vertex buffer
    // only, with 4 vertices.
    const std::vector<std::pair<D3DRESOURCETYPE, std::uint32_t>> expected = {
        {D3DRTYPE_VERTEXBUFFER, 8 * 28},
        {D3DRTYPE_INDEXBUFFER, 12 * 2},
        {D3DRTYPE_VERTEXBUFFER, 4 * 28},
        {D3DRTYPE_INDEXBUFFER, 6 * 2},
        {D3DRTYPE_VERTEXBUFFER, 4 * sizeof(WorldVertex)},
    };
    EXPECT_EQ(unlocks, expected);
    const auto locks = VertexLocks();
    ASSERT_EQ(locks.size(), 3u);
    // The buffer holds 4096 vertices and the first batch used 8, so the second lock covers the
    // remaining 4088.
    EXPECT_EQ(locks[1].size, (4096u - 8u) * 28u);
}

TEST_F(BatcherTest, BlitOfA64TextureHasTheseVertices) {
    const ResourceHandle texture = LoadTexture("a.png", 64, 64);
    backend_.log().Clear();
    blitter().Blit(10, 20, 74, 84, 0x80FF0000u, texture, 0, 0, false, false);
    blitter().Flush();
    const auto draws = IndexedDraws();
    ASSERT_EQ(draws.size(), 1u);
    // Positions move up and left by 0.4725 of a pixel, so x = 10 becomes 9.5275. Texture
    // coordinates are not shifted.
    const float left = 10.0f - 0.4725f;
    const float top = 20.0f - 0.4725f;
    const float right = 74.0f - 0.4725f;
    const float bottom = 84.0f - 0.4725f;
    // Corners run bottom left, top left, top right, bottom right. Other tests rely on this order
    // when they read vertex 1 as the top left and vertex 3 as the bottom right.
    const ScreenVertex expected[4] = {
        {left, bottom, 0.0f, 1.0f, 0x80FF0000u, 0.0f, 1.0f},
        {left, top, 0.0f, 1.0f, 0x80FF0000u, 0.0f, 0.0f},
        {right, top, 0.0f, 1.0f, 0x80FF0000u, 1.0f, 0.0f},
        {right, bottom, 0.0f, 1.0f, 0x80FF0000u, 1.0f, 1.0f},
    };
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto vertex = draws[0].drawn.Vertex<ScreenVertex>(i);
        ASSERT_TRUE(vertex.has_value()) << i;
        EXPECT_EQ(*vertex, expected[i]) << "corner " << i;
    }
}

TEST_F(BatcherTest, SourceOffsetsSelectTexelsOfTheTexture) {
    const ResourceHandle texture = LoadTexture("a.png", 64, 64);
    backend_.log().Clear();
    blitter().Blit(0, 0, 16, 8, 0xFFFFFFFFu, texture, 32, 16, false, false);
    blitter().Flush();
    const auto topLeft = IndexedDraws().at(0).drawn.Vertex<ScreenVertex>(1);
    const auto bottomRight = IndexedDraws().at(0).drawn.Vertex<ScreenVertex>(3);
    ASSERT_TRUE(topLeft && bottomRight);
    // Source offset over texture size gives the start: 32 / 64 and 16 / 64. The far corner adds
    // the blit's size: (32 + 16) / 64 = 0.75 and (16 + 8) / 64 = 0.375.
    EXPECT_FLOAT_EQ(topLeft->u, 0.5f);
    EXPECT_FLOAT_EQ(topLeft->v, 0.25f);
    EXPECT_FLOAT_EQ(bottomRight->u, 0.75f);
    EXPECT_FLOAT_EQ(bottomRight->v, 0.375f);
}

TEST_F(BatcherTest, ClippedBlits) {
    const ResourceHandle texture = LoadTexture("a.png", 64, 64);
    // The last six fields are the expected top left position, before the 0.4725 shift, and the
    // texture coordinates of two opposite corners. They are unused when drawn is false.
    struct Case {
        const char* name;
        std::int32_t x0, y0, x1, y1;
        bool wholeTexture;
        bool drawn;
        float left, top, u0, v0, u1, v1;
    };
    // Clip rectangle (20, 20) - (100, 100).
    const Case cases[] = {
        {"wholly left", 0, 30, 10, 40, false, false, 0, 0, 0, 0, 0, 0},
        {"wholly below", 30, 120, 40, 130, false, false, 0, 0, 0, 0, 0, 0},
        {"straddles the left edge", 10, 30, 42, 62, false, true, 20, 30, 10.0f / 64, 0, 32.0f / 64,
         32.0f / 64},
        {"straddles the top edge", 30, 4, 62, 36, false, true, 30, 20, 0, 16.0f / 64, 32.0f / 64, 32.0f / 64},
        {"whole texture stays 0..1", 10, 10, 42, 42, true, true, 20, 20, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        backend_.log().Clear();
        blitter().TakeBlitCount();
        // The far corner is passed first; the resulting rectangle is still (20, 20) to (100, 100).
        blitter().SetClipRect(100, 100, 20, 20);
        blitter().Blit(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFFu, texture, 0, 0, true, c.wholeTexture);
        blitter().Flush();
        const auto draws = IndexedDraws();
        // A blit that lies wholly outside the rectangle is not counted either.
        EXPECT_EQ(blitter().TakeBlitCount(), c.drawn ? 1 : 0) << c.name;
        ASSERT_EQ(draws.size(), c.drawn ? 1u : 0u) << c.name;
        if (!c.drawn) {
            continue;
        }
        // Earlier cases may have moved the write position on, so the corners are found relative to
        // the batch's first vertex.
        const auto topLeft = draws[0].drawn.Vertex<ScreenVertex>(draws[0].minVertexIndex + 1);
        const auto bottomRight = draws[0].drawn.Vertex<ScreenVertex>(draws[0].minVertexIndex + 3);
        ASSERT_TRUE(topLeft && bottomRight) << c.name;
        EXPECT_FLOAT_EQ(topLeft->x, c.left - 0.4725f) << c.name;
        EXPECT_FLOAT_EQ(topLeft->y, c.top - 0.4725f) << c.name;
        EXPECT_FLOAT_EQ(topLeft->u, c.u0) << c.name;
        EXPECT_FLOAT_EQ(topLeft->v, c.v0) << c.name;
        EXPECT_FLOAT_EQ(bottomRight->u, c.u1) << c.name;
        EXPECT_FLOAT_EQ(bottomRight->v, c.v1) << c.name;
    }
}

TEST_F(BatcherTest, InvalidTextureDrawsUntexturedWithA256Grid) {
    blitter().Blit(0, 0, 128, 64, 0xFFFFFFFFu, client::kNoResource, 64, 0, false, false);
    blitter().Flush();
    const auto draws = IndexedDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].drawn.textureIds[0], 0u);
    const auto bottomRight = draws[0].drawn.Vertex<ScreenVertex>(3);
    ASSERT_TRUE(bottomRight);
    // With no texture to give a size, coordinates are divided by 256: (64 + 128) / 256 across and
    // 64 / 256 down.
    EXPECT_FLOAT_EQ(bottomRight->u, 192.0f / 256.0f);
    EXPECT_FLOAT_EQ(bottomRight->v, 64.0f / 256.0f);
}

TEST_F(BatcherTest, FullBufferRestartsWithDiscardAndKeepsBlockAndTexture) {
    const ResourceHandle texture = LoadTexture("a.png", 64, 64);
    backend_.log().Clear();
    screen_.BeginTriangles(&block_, texture);
    // 1365 triangles take 4095 of the 4096 vertices. The one left cannot hold another triangle, so
    // the next AddTriangle draws the batch and reopens it at the start of the buffer.
    for (int i = 0; i < 1365; ++i) {
        screen_.AddTriangle(Corner(0, 0), Corner(1, 0), Corner(0, 1));
    }
    EXPECT_EQ(screen_.NextVertex(), 4095u);
    EXPECT_TRUE(IndexedDraws().empty());
    screen_.AddTriangle(Corner(0, 0), Corner(1, 0), Corner(0, 1));
    screen_.Flush();

    const auto draws = IndexedDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].primitiveCount, 1365u);
    EXPECT_EQ(draws[1].primitiveCount, 1u);
    EXPECT_EQ(draws[1].minVertexIndex, 0u);
    EXPECT_EQ(draws[1].startIndex, 0u);
    // The caller does not begin again after the restart, so the reopened batch has to carry the
    // texture over.
    EXPECT_EQ(draws[1].drawn.textureIds[0], draws[0].drawn.textureIds[0]);
    const auto locks = VertexLocks();
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[1].flags, D3DLOCK_DISCARD);
    EXPECT_EQ(locks[1].offset, 0u);
}

TEST_F(BatcherTest, AFlushLeavingLessThanEightVerticesRestarts) {
    struct Case {
        std::uint32_t lines;
        std::uint32_t expectedNext;
        std::uint32_t expectedFlag;
    };
    // 2044 lines use 4088 vertices (8 left: append), 2045 use 4090 (6 left: restart).
    for (const Case c : {Case{2044, 4088, D3DLOCK_NOOVERWRITE}, Case{2045, 0, D3DLOCK_DISCARD}}) {
        // With nothing open this returns the write position to zero. Without it the second case
        // would start at 4088, where the first one ended.
        world_.Flush();
        world_.BeginLines(&block_, client::kNoResource);
        for (std::uint32_t i = 0; i < c.lines; ++i) {
            world_.AddLine(Point(0), Point(1));
        }
        world_.FlushLines();
        EXPECT_EQ(world_.NextVertex(), c.expectedNext) << c.lines;
        EXPECT_EQ(world_.LockFlag(), c.expectedFlag) << c.lines;
        const auto lineDraw = backend_.log().Last<DrawPrimitiveCall>();
        ASSERT_TRUE(lineDraw);
        EXPECT_EQ(lineDraw->type, D3DPT_LINELIST);
        EXPECT_EQ(lineDraw->primitiveCount, c.lines);
    }
}

TEST_F(BatcherTest, APrimitiveOfTheOtherKindClosesTheBatchAndIsLost) {
    world_.BeginLines(&block_, client::kNoResource);
    world_.AddLine(Point(0), Point(1));
    // A triangle does not fit a line batch: the waiting line is drawn, the triangle is dropped and
    // no batch stays open. The position therefore stays at 2, and the caller must begin a triangle
    // batch before adding more.
    world_.AddTriangle(Point(0), Point(1), Point(2));
    EXPECT_FALSE(world_.LinesPending());
    EXPECT_FALSE(world_.TrianglesPending());
    EXPECT_EQ(backend_.log().Count<DrawPrimitiveCall>(), 1u);
    EXPECT_EQ(world_.NextVertex(), 2u);

    world_.BeginTriangles(&block_, client::kNoResource);
    world_.AddTriangle(Point(0), Point(1), Point(2));
    world_.AddLine(Point(0), Point(1));
    EXPECT_EQ(IndexedDraws().size(), 1u);
    // The triangle added 3 vertices to the earlier 2; the dropped line added none.
    EXPECT_EQ(world_.NextVertex(), 5u);

    // Nothing open: the call does nothing.
    world_.AddTriangle(Point(0), Point(1), Point(2));
    EXPECT_EQ(world_.NextVertex(), 5u);
}

TEST_F(BatcherTest, FlushWithNothingOpenStartsTheFrameAfresh) {
    world_.BeginLines(&block_, client::kNoResource);
    world_.AddLine(Point(0), Point(1));
    // The first flush draws the open batch and keeps the position so later batches append. Only
    // the second, finding nothing open, rewinds the buffer and goes back to discarding.
    world_.Flush();
    EXPECT_EQ(world_.NextVertex(), 2u);
    EXPECT_EQ(world_.LockFlag(), D3DLOCK_NOOVERWRITE);
    world_.Flush();
    EXPECT_EQ(world_.NextVertex(), 0u);
    EXPECT_EQ(world_.LockFlag(), D3DLOCK_DISCARD);
}

TEST_F(BatcherTest, BatchDrawsAfterApplyingItsStateBlock) {
    block_.SetCullMode(D3DCULL_NONE);
    screen_.BeginTriangles(&block_, client::kNoResource);
    screen_.AddQuad(Corner(0, 0), Corner(1, 0), Corner(1, 1), Corner(0, 1));
    screen_.FlushTriangles();
    const auto records = backend_.log().Records();
    std::size_t cullState = 0;
    std::size_t draw = 0;
    // Keeps the last position of each kind of record. Zero also stands for not found, so the check
    // that cullState is above zero proves the state call was logged.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].Is<SetRenderStateCall>() &&
            records[i].As<SetRenderStateCall>().state == D3DRS_CULLMODE) {
            cullState = i;
        }
        if (records[i].Is<DrawIndexedPrimitiveCall>()) {
            draw = i;
        }
    }
    EXPECT_GT(cullState, 0u);
    EXPECT_LT(cullState, draw);
    EXPECT_EQ(screen_.TakeTrianglesDrawn(), 2u);
    // Taking the count also resets it; the quad counted as two triangles.
    EXPECT_EQ(screen_.TakeTrianglesDrawn(), 0u);
}

TEST_F(BatcherTest, RefusedLockOpensNoBatch) {
    // Makes the next lock fail, so there is no memory to write vertices to. The batch must stay
    // closed, and the AddTriangle and Flush that follow must do nothing.
    backend_.FailNext<LockCall>(D3DERR_INVALIDCALL);
    screen_.BeginTriangles(&block_, client::kNoResource);
    EXPECT_FALSE(screen_.TrianglesPending());
    screen_.AddTriangle(Corner(0, 0), Corner(1, 0), Corner(0, 1));
    screen_.Flush();
    EXPECT_TRUE(IndexedDraws().empty());
}

TEST_F(BatcherTest, ReleasedBuffersDrawNothing) {
    screen_.BeginTriangles(&block_, client::kNoResource);
    screen_.AddTriangle(Corner(0, 0), Corner(1, 0), Corner(0, 1));
    // Releasing draws the waiting triangle before the buffers go, so it is not lost. The fixture's
    // destructor releases again, so the call must also work on a batcher without buffers.
    screen_.ReleaseBuffers();
    EXPECT_EQ(IndexedDraws().size(), 1u);
    EXPECT_FALSE(screen_.HasBuffers());
    screen_.BeginTriangles(&block_, client::kNoResource);
    EXPECT_FALSE(screen_.TrianglesPending());
}

}  // namespace
