#pragma once

#include <cstdint>
#include <memory>

#include "client/display/ResourceHandle.h"
#include "client/display/Vertices.h"
#include "platform/gfx/Direct3DDevice9.h"

namespace client {

class RenderStateBlock;

// Collects lines or triangles that share one state block and one texture in
// a dynamic vertex and index buffer and draws them with one call when the
// batch closes. The buffers are appended to with NOOVERWRITE and restarted
// with DISCARD when they run full, so the CPU never waits for the GPU.
template <typename Vertex>
class PrimitiveBatcher {
public:
    static constexpr std::uint32_t kDefaultCapacity = 4096;
    // A flush that leaves fewer free vertices than this restarts the buffers.
    static constexpr std::uint32_t kRestartMargin = 8;

    explicit PrimitiveBatcher(std::uint32_t capacity = kDefaultCapacity);
    ~PrimitiveBatcher();
    PrimitiveBatcher(const PrimitiveBatcher&) = delete;
    PrimitiveBatcher& operator=(const PrimitiveBatcher&) = delete;

    // Creates both buffers on the device; false when one cannot be made.
    [[nodiscard]] bool recreateAfterReset(platform::Direct3DDevice9& device);
    // Flushes what is open and lets the buffers go (before a reset, at shutdown).
    void ReleaseBuffers();

    // The open batch, if any, is drawn first. The block must outlive the batch.
    void BeginTriangles(RenderStateBlock* block, ResourceHandle texture);
    void BeginLines(RenderStateBlock* block, ResourceHandle texture);

    // Only while a batch of the same kind is open; one of the other kind is
    // drawn and the primitive dropped.
    void AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c);
    void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    void AddLine(const Vertex& a, const Vertex& b);

    void FlushTriangles();
    void FlushLines();
    // Draws the open batch; with none open, restarts the buffers.
    void Flush();

    bool TrianglesPending() const { return trianglesPending_; }
    bool LinesPending() const { return linesPending_; }
    ResourceHandle BatchTexture() const { return texture_; }
    const RenderStateBlock* BatchBlock() const { return block_; }
    std::uint32_t NextVertex() const { return nextVertex_; }
    std::uint32_t LockFlag() const { return lockFlag_; }
    std::uint32_t Capacity() const { return capacity_; }
    bool HasBuffers() const { return vertexBuffer_ != nullptr && indexBuffer_ != nullptr; }

    // Triangles drawn since the last call (the frame statistics).
    std::uint32_t TakeTrianglesDrawn();

private:
    bool OpenBatch(RenderStateBlock* block, ResourceHandle texture, bool triangles);
    bool HasRoom(std::uint32_t vertices) const { return nextVertex_ + vertices <= capacity_; }
    void RestartBuffers();
    bool PrepareTriangles(std::uint32_t vertices);
    void FlushOpenBatch();
    bool BindForDraw(bool indexed);
    void UnlockVertices();
    void FinishFlush();
    void WriteVertex(const Vertex& vertex);
    // Index number `position` of the triangle or quad being added.
    void WriteIndex(std::uint32_t position, std::uint32_t index);

    platform::Direct3DDevice9* device_ = nullptr;
    std::uint32_t capacity_;
    std::shared_ptr<platform::Direct3DVertexBuffer9> vertexBuffer_;
    std::uint32_t vertexBufferBytes_ = 0;
    std::uint32_t nextVertex_ = 0;
    std::uint32_t batchStartVertex_ = 0;
    std::uint8_t* lockedVertices_ = nullptr;
    std::uint32_t lockFlag_;
    std::shared_ptr<platform::Direct3DIndexBuffer9> indexBuffer_;
    std::uint32_t indexBufferBytes_ = 0;
    std::uint32_t trianglesWritten_ = 0;
    std::uint32_t batchStartTriangle_ = 0;
    std::uint8_t* lockedIndices_ = nullptr;
    RenderStateBlock* block_ = nullptr;
    ResourceHandle texture_;
    bool trianglesPending_ = false;
    bool linesPending_ = false;
    std::uint32_t trianglesDrawn_ = 0;
};

extern template class PrimitiveBatcher<ScreenVertex>;
extern template class PrimitiveBatcher<WorldVertex>;

using ScreenBatcher = PrimitiveBatcher<ScreenVertex>;
using WorldBatcher = PrimitiveBatcher<WorldVertex>;

}  // namespace client
