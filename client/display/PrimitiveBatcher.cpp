/*
 * Turns runs of lines or triangles into single Direct3D 9 draw calls over a dynamic vertex buffer
 * and a 16-bit index buffer. Begin locks the buffers from the current write position, the Add
 * methods copy through the locked pointers, and a flush unlocks, binds, draws and closes the
 * batch. At most one batch is open, and the two pending flags say of which kind. nextVertex_ and
 * trianglesWritten_ run on across batches until a restart, while the batch start values mark where
 * the open one began. Both buffers must have been created before Begin has any effect.
 */
#include "client/display/PrimitiveBatcher.h"

#include <cstring>

#include "client/display/DebugOutput.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/TextureManager.h"

namespace client {

using namespace platform;

namespace {
// Sizes the index buffer and also serves as the index count of one triangle. A triangle uses 3
// indices for 3 vertices and a quad 6 for 4, so the vertices run out first and HasRoom need not
// look at the indices.
constexpr std::uint32_t kIndicesPerVertex = 3;
constexpr std::uint32_t kIndexBytes = 2;
}  // namespace

template <typename Vertex>
PrimitiveBatcher<Vertex>::PrimitiveBatcher(std::uint32_t capacity)
    : capacity_(capacity), lockFlag_(D3DLOCK_DISCARD) {}

template <typename Vertex>
PrimitiveBatcher<Vertex>::~PrimitiveBatcher() {
    // No drawing here: the device may be on its way out.
    if (lockedVertices_ != nullptr && vertexBuffer_) {
        vertexBuffer_->Unlock();
    }
    if (lockedIndices_ != nullptr && indexBuffer_) {
        indexBuffer_->Unlock();
    }
}

// If the index buffer fails, the vertex buffer stays but HasBuffers is false, so OpenBatch refuses
// until a later call makes both.
template <typename Vertex>
bool PrimitiveBatcher<Vertex>::recreateAfterReset(Direct3DDevice9& device) {
    device_ = &device;
    nextVertex_ = 0;
    trianglesWritten_ = 0;
    lockFlag_ = D3DLOCK_DISCARD;
    DebugOutput("PrimitiveBatcher<VertexType>::recreateAfterReset() - creating vertex buffer.\n");
    vertexBufferBytes_ = capacity_ * static_cast<std::uint32_t>(sizeof(Vertex));
    if (FAILED(device.CreateVertexBuffer(vertexBufferBytes_, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                         Vertex::kFvf, D3DPOOL_DEFAULT, vertexBuffer_)) ||
        !vertexBuffer_) {
        vertexBuffer_.reset();
        vertexBufferBytes_ = 0;
        return false;
    }
    DebugOutput("PrimitiveBatcher<VertexType>::recreateAfterReset() - creating index buffer.\n");
    // With the default capacity this is 4096 * 3 * 2 = 24576 bytes.
    indexBufferBytes_ = capacity_ * kIndicesPerVertex * kIndexBytes;
    if (FAILED(device.CreateIndexBuffer(indexBufferBytes_, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                        D3DFMT_INDEX16, D3DPOOL_DEFAULT, indexBuffer_)) ||
        !indexBuffer_) {
        indexBuffer_.reset();
        indexBufferBytes_ = 0;
        return false;
    }
    return true;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::ReleaseBuffers() {
    // Comes first because drawing still needs the device, the buffers and the state block that are
    // cleared below. Direct3D 9 cannot reset a device while default-pool buffers exist.
    Flush();
    vertexBuffer_.reset();
    indexBuffer_.reset();
    device_ = nullptr;
    vertexBufferBytes_ = 0;
    indexBufferBytes_ = 0;
    nextVertex_ = 0;
    batchStartVertex_ = 0;
    trianglesWritten_ = 0;
    batchStartTriangle_ = 0;
    lockedVertices_ = nullptr;
    lockedIndices_ = nullptr;
    trianglesPending_ = false;
    linesPending_ = false;
    texture_ = kNoResource;
    block_ = nullptr;
    lockFlag_ = D3DLOCK_DISCARD;
}

// Expects no open batch; the callers flush first. The batch fields are set only after the needed
// locks succeed, so a failure leaves both pending flags false and later Add calls return without
// writing.
template <typename Vertex>
bool PrimitiveBatcher<Vertex>::OpenBatch(RenderStateBlock* block, ResourceHandle texture, bool triangles) {
    if (device_ == nullptr || !HasBuffers()) {
        return false;
    }
    const std::uint32_t vertexSize = sizeof(Vertex);
    void* vertices = nullptr;
    // A refused lock leaves no batch open, so nothing is written through a bad pointer.
    if (FAILED(vertexBuffer_->Lock(nextVertex_ * vertexSize, (capacity_ - nextVertex_) * vertexSize,
                                   &vertices, lockFlag_)) ||
        vertices == nullptr) {
        return false;
    }
    if (triangles) {
        void* indices = nullptr;
        // Both locks start at the write position and run to the buffer's end. With 20 triangles
        // written, firstIndex is 60 and the index lock starts at byte 120.
        const std::uint32_t firstIndex = trianglesWritten_ * kIndicesPerVertex;
        if (FAILED(indexBuffer_->Lock(firstIndex * kIndexBytes, indexBufferBytes_ - firstIndex * kIndexBytes,
                                      &indices, lockFlag_)) ||
            indices == nullptr) {
            // With no batch open, no flush would come to undo this lock.
            vertexBuffer_->Unlock();
            return false;
        }
        lockedIndices_ = static_cast<std::uint8_t*>(indices);
        batchStartTriangle_ = trianglesWritten_;
    }
    lockedVertices_ = static_cast<std::uint8_t*>(vertices);
    block_ = block;
    texture_ = texture;
    batchStartVertex_ = nextVertex_;
    trianglesPending_ = triangles;
    linesPending_ = !triangles;
    return true;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::BeginTriangles(RenderStateBlock* block, ResourceHandle texture) {
    FlushOpenBatch();
    OpenBatch(block, texture, true);
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::BeginLines(RenderStateBlock* block, ResourceHandle texture) {
    FlushOpenBatch();
    OpenBatch(block, texture, false);
}

// Call only with no batch open, because the Write methods compute their offsets from these
// counters. The flag takes effect at the next lock, where DISCARD lets the driver supply fresh
// memory while the GPU still reads the old.
template <typename Vertex>
void PrimitiveBatcher<Vertex>::RestartBuffers() {
    nextVertex_ = 0;
    trianglesWritten_ = 0;
    lockFlag_ = D3DLOCK_DISCARD;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::WriteVertex(const Vertex& vertex) {
    // The locked pointer stands at the batch's first vertex, not the buffer's, hence the
    // subtraction.
    std::memcpy(lockedVertices_ + static_cast<std::size_t>(nextVertex_ - batchStartVertex_) * sizeof(Vertex),
                &vertex, sizeof(Vertex));
    ++nextVertex_;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::WriteIndex(std::uint32_t position, std::uint32_t index) {
    // Indices are absolute vertex buffer positions; at the default capacity the highest is 4095,
    // which fits in 16 bits.
    const auto value = static_cast<std::uint16_t>(index);
    // The Add methods advance trianglesWritten_ only after the whole primitive is in, so position
    // runs from 0 to 5 for a quad.
    const std::uint32_t offset =
        ((trianglesWritten_ - batchStartTriangle_) * kIndicesPerVertex + position) * kIndexBytes;
    std::memcpy(lockedIndices_ + offset, &value, sizeof(value));
}

// True means a triangle batch is open with room for the given vertices; the Add methods then write
// without further checks.
template <typename Vertex>
bool PrimitiveBatcher<Vertex>::PrepareTriangles(std::uint32_t vertices) {
    if (linesPending_) {
        FlushLines();
        return false;
    }
    if (!trianglesPending_) {
        return false;
    }
    if (!HasRoom(vertices)) {
        // Saved because FinishFlush clears both, and the continued batch must keep the same states
        // and texture.
        RenderStateBlock* block = block_;
        const ResourceHandle texture = texture_;
        FlushTriangles();
        // While kRestartMargin is at least the vertices asked for, FinishFlush has already
        // restarted; this keeps the restart certain if the margin shrinks.
        RestartBuffers();
        if (!OpenBatch(block, texture, true)) {
            return false;
        }
    }
    return true;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::AddTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    if (!PrepareTriangles(3)) {
        return;
    }
    const std::uint32_t v = nextVertex_;
    WriteIndex(0, v);
    WriteIndex(1, v + 1);
    WriteIndex(2, v + 2);
    WriteVertex(a);
    WriteVertex(b);
    WriteVertex(c);
    trianglesWritten_ += 1;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    if (!PrepareTriangles(4)) {
        return;
    }
    // The quad is split along the a-c diagonal into a, b, c and a, c, d, so both halves keep the
    // winding of the corners. With v = 100 the indices are 100, 101, 102, 100, 102, 103.
    const std::uint32_t v = nextVertex_;
    WriteIndex(0, v);
    WriteIndex(1, v + 1);
    WriteIndex(2, v + 2);
    WriteIndex(3, v);
    WriteIndex(4, v + 2);
    WriteIndex(5, v + 3);
    WriteVertex(a);
    WriteVertex(b);
    WriteVertex(c);
    WriteVertex(d);
    trianglesWritten_ += 2;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::AddLine(const Vertex& a, const Vertex& b) {
    if (trianglesPending_) {
        FlushTriangles();
        return;
    }
    if (!linesPending_) {
        return;
    }
    if (!HasRoom(2)) {
        RenderStateBlock* block = block_;
        const ResourceHandle texture = texture_;
        FlushLines();
        RestartBuffers();
        if (!OpenBatch(block, texture, false)) {
            return;
        }
    }
    WriteVertex(a);
    WriteVertex(b);
}

template <typename Vertex>
bool PrimitiveBatcher<Vertex>::BindForDraw(bool indexed) {
    device_->SetStreamSource(0, vertexBuffer_, 0, sizeof(Vertex));
    if (indexed) {
        device_->SetIndices(indexBuffer_);
    }
    // A null shader selects fixed-function vertex processing, which reads vertices by their FVF.
    device_->SetVertexShader(nullptr);
    device_->SetFVF(Vertex::kFvf);
    // A block the device refused would draw with unknown states; skip the draw.
    if (block_ != nullptr && !block_->Apply(*device_)) {
        return false;
    }
    TextureManager* textures = TheTextureManager();
    device_->SetTexture(0, textures != nullptr ? textures->GetTexture(texture_) : nullptr);
    return true;
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::UnlockVertices() {
    // The lock runs to the buffer's end; only the batch's vertices go to the device.
    vertexBuffer_->UnlockWritten((nextVertex_ - batchStartVertex_) *
                                 static_cast<std::uint32_t>(sizeof(Vertex)));
}

// Runs after the draw, which still reads block_ and texture_. Restarting early means the next lock
// is never left with an empty range: at capacity 4096, a nextVertex_ of 4088 goes on appending and
// 4089 restarts.
template <typename Vertex>
void PrimitiveBatcher<Vertex>::FinishFlush() {
    lockedVertices_ = nullptr;
    lockedIndices_ = nullptr;
    if (nextVertex_ + kRestartMargin > capacity_) {
        RestartBuffers();
    } else {
        lockFlag_ = D3DLOCK_NOOVERWRITE;
    }
    texture_ = kNoResource;
    block_ = nullptr;
    trianglesPending_ = false;
    linesPending_ = false;
}

// With no triangles open the call passes to FlushLines, which passes back in the same way. The two
// flags are never both set, so this ends after one hop.
template <typename Vertex>
void PrimitiveBatcher<Vertex>::FlushTriangles() {
    if (!trianglesPending_) {
        FlushLines();
        return;
    }
    const std::uint32_t triangles = trianglesWritten_ - batchStartTriangle_;
    // Must come before the draw, and an empty batch needs it too, since its locks are held just
    // the same.
    UnlockVertices();
    indexBuffer_->UnlockWritten(triangles * kIndicesPerVertex * kIndexBytes);
    if (triangles > 0) {
        if (BindForDraw(true)) {
            // The base vertex is 0 because the indices are already absolute. A lone quad at vertex
            // 100, after 20 triangles, passes 0, 100, 4, 60, 2.
            device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, batchStartVertex_,
                                          nextVertex_ - batchStartVertex_,
                                          batchStartTriangle_ * kIndicesPerVertex, triangles);
            trianglesDrawn_ += triangles;
        }
    }
    FinishFlush();
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::FlushLines() {
    if (!linesPending_) {
        if (trianglesPending_) {
            FlushTriangles();
        }
        return;
    }
    UnlockVertices();
    const std::uint32_t vertices = nextVertex_ - batchStartVertex_;
    // AddLine writes vertices in pairs, so the halving below is exact. If the state block is
    // refused the lines are lost, but their buffer space stays used.
    if (vertices > 0 && BindForDraw(false)) {
        device_->DrawPrimitive(D3DPT_LINELIST, batchStartVertex_, vertices / 2);
    }
    FinishFlush();
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::FlushOpenBatch() {
    // Unlike Flush, nothing open means nothing to do: the next batch appends.
    if (linesPending_) {
        FlushLines();
    } else if (trianglesPending_) {
        FlushTriangles();
    }
}

template <typename Vertex>
void PrimitiveBatcher<Vertex>::Flush() {
    if (linesPending_) {
        FlushLines();
    } else if (trianglesPending_) {
        FlushTriangles();
    } else {
        RestartBuffers();
    }
}

// ReleaseBuffers leaves this count alone, so a device reset does not lose triangles counted before
// it.
template <typename Vertex>
std::uint32_t PrimitiveBatcher<Vertex>::TakeTrianglesDrawn() {
    const std::uint32_t drawn = trianglesDrawn_;
    trianglesDrawn_ = 0;
    return drawn;
}

// The method bodies live in this source file, so another vertex type needs its own instantiation
// here and an extern declaration in the header.
template class PrimitiveBatcher<ScreenVertex>;
template class PrimitiveBatcher<WorldVertex>;

}  // namespace client
