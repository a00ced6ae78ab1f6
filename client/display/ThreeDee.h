#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/display/PrimitiveBatcher.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/Vertices.h"
#include "platform/gfx/MathTypes.h"

namespace client {

// One triangle of a shape table; a table ends with a record whose flags are -1.
struct ThreeDeeShapeRecord {
    // Tint the call's colour by `tint` instead of using the record's own colour.
    static constexpr std::int32_t kTinted = 1;
    static constexpr std::int32_t kTranslucent = 2;
    static constexpr std::int32_t kEndOfTable = -1;

    platform::D3DXVECTOR3 corners[3];
    std::int32_t flags = kEndOfTable;
    float tint = 1.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// The display's queue of untextured world-space lines, triangles and small
// shapes, copied into the world batcher when flushed (at the end of every
// frame, on request, and whenever a queue runs full).
class ThreeDee {
public:
    static constexpr std::uint32_t kSlots = 8192;
    // A full queue is drawn before the next add: at most 4094 lines or 2730 triangles a batch.
    static constexpr std::uint32_t kLineLimit = 8188;
    static constexpr std::uint32_t kTriangleLimit = 8189;
    // A shape flushes before a record when more than this many vertices are queued.
    static constexpr std::uint32_t kShapeLimit = 8188;

    ThreeDee() = default;
    ThreeDee(const ThreeDee&) = delete;
    ThreeDee& operator=(const ThreeDee&) = delete;

    // Not started, no blocks.
    void Clear();
    // Creates the three blocks and empties both queues; always succeeds.
    [[nodiscard]] bool Start(platform::Direct3DDevice9& device, WorldBatcher& batcher);
    void Release();

    bool Started() const { return started_; }

    bool AddLine(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1, std::uint32_t colour);
    bool AddTwoColorLine(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                         std::uint32_t colour0, std::uint32_t colour1);
    bool AddTriangle(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                     const platform::D3DXVECTOR3& p2, std::uint32_t colour);
    bool AddThreeColorTriangle(const platform::D3DXVECTOR3& p0, const platform::D3DXVECTOR3& p1,
                               const platform::D3DXVECTOR3& p2, std::uint32_t colour0, std::uint32_t colour1,
                               std::uint32_t colour2);
    // Queues every record of the table, placed at `position` and scaled.
    bool AddShape(const ThreeDeeShapeRecord* table, const platform::D3DXVECTOR3& position, float scale,
                  std::uint32_t colour);

    // Opaque when not blended; blended: mode 1 alpha-blended, any other mode additive.
    bool Flush(bool blended, std::int32_t mode);

    std::uint32_t QueuedTriangleVertices() const { return triangleCount_; }
    std::uint32_t QueuedLineVertices() const { return lineCount_; }
    const WorldVertex* TriangleVertices() const { return triangles_.data(); }
    const WorldVertex* LineVertices() const { return lines_.data(); }
    const RenderStateBlock* OpaqueBlock() const { return opaqueBlock_.get(); }
    const RenderStateBlock* AdditiveBlock() const { return additiveBlock_.get(); }
    const RenderStateBlock* BlendedBlock() const { return blendedBlock_.get(); }

private:
    bool QueueLine(const char* name, const WorldVertex& a, const WorldVertex& b);
    bool MakeRoomForLine();
    bool MakeRoomForTriangle(const char* name);
    void QueueTriangle(const WorldVertex& a, const WorldVertex& b, const WorldVertex& c);

    bool started_ = false;
    std::uint32_t triangleCount_ = 0;
    std::array<WorldVertex, kSlots> triangles_{};
    std::uint32_t lineCount_ = 0;
    std::array<WorldVertex, kSlots> lines_{};
    std::unique_ptr<RenderStateBlock> opaqueBlock_;
    std::unique_ptr<RenderStateBlock> additiveBlock_;
    std::unique_ptr<RenderStateBlock> blendedBlock_;
    platform::Direct3DDevice9* device_ = nullptr;
    WorldBatcher* batcher_ = nullptr;
};

}  // namespace client
