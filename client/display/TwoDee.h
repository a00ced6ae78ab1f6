#pragma once

#include <array>
#include <cstdint>

#include "client/display/PrimitiveBatcher.h"
#include "client/display/RenderStateBlock.h"
#include "client/display/ResourceHandle.h"
#include "client/display/Vertices.h"
#include "core/Stopwatch.h"

namespace client {

// The display's queue of untextured screen primitives (rectangles, lines,
// triangles) and of thick arrow lines with a marching-ants body. Everything
// queued is copied into the screen batcher when the queue is flushed, or at
// once when a queue runs full.
class TwoDee {
public:
    static constexpr std::uint32_t kTriangleSlots = 2100;
    static constexpr std::uint32_t kAntSlots = 225;
    static constexpr std::uint32_t kLineSlots = 900;
    static constexpr const char* kAntsTexture = "Assets\\Textures\\ants.png";

    explicit TwoDee(ScreenBatcher& batcher);
    ~TwoDee();
    TwoDee(const TwoDee&) = delete;
    TwoDee& operator=(const TwoDee&) = delete;

    bool Started() const { return started_; }

    // The left corners take `colour`, the right ones `rightColour` (0: the same colour).
    bool AddRectangle(float left, float top, float right, float bottom, std::uint32_t colour,
                      std::uint32_t rightColour = 0);
    // The right border lies one pixel inside the right edge, the bottom one on the bottom edge.
    bool AddBorderedRectangle(float left, float top, float right, float bottom, std::uint32_t fill,
                              std::uint32_t border);
    bool AddLine(float x0, float y0, float x1, float y1, std::uint32_t colour);
    bool AddTwoColorLine(float x0, float y0, float x1, float y1, std::uint32_t colour0,
                         std::uint32_t colour1);
    bool AddTriangle(float x0, float y0, float x1, float y1, float x2, float y2, std::uint32_t colour);
    bool AddThreeColorTriangle(float x0, float y0, float x1, float y1, float x2, float y2,
                               std::uint32_t colour0, std::uint32_t colour1, std::uint32_t colour2);
    // An arrow from (x0, y0) to the tip (x1, y1); false (nothing queued) when
    // the two points coincide, as there is no direction to draw in.
    bool AddThickLine(float x0, float y0, float x1, float y1, float width, float headWidth, float headLength,
                      std::uint32_t colour);

    // Draws and empties all three queues.
    bool Flush();

    std::uint32_t QueuedTriangleVertices() const { return triangleCount_; }
    std::uint32_t QueuedLineVertices() const { return lineCount_; }
    std::uint32_t QueuedAntVertices() const { return antCount_; }
    const ScreenVertex* TriangleVertices() const { return triangles_.data(); }
    const ScreenVertex* LineVertices() const { return lines_.data(); }
    const ScreenVertex* AntVertices() const { return ants_.data(); }
    ResourceHandle AntsTexture() const { return antsTexture_; }
    const RenderStateBlock& PlainBlock() const { return plainBlock_; }
    const RenderStateBlock& AntsBlock() const { return antsBlock_; }

private:
    // Queues one triangle, flushing first when the queue holds `limit` vertices or more.
    void QueueTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
    void QueueLine(const ScreenVertex& a, const ScreenVertex& b, std::uint32_t limit);
    void FlushTriangles();
    void FlushLines();
    void FlushAnts();
    bool NotStarted(const char* name) const;

    bool started_ = false;
    ScreenBatcher& batcher_;
    std::uint32_t triangleCount_ = 0;
    std::array<ScreenVertex, kTriangleSlots> triangles_{};
    std::uint32_t antCount_ = 0;
    std::array<ScreenVertex, kAntSlots> ants_{};
    ResourceHandle antsTexture_;
    core::Stopwatch antsClock_;
    std::uint32_t lineCount_ = 0;
    std::array<ScreenVertex, kLineSlots> lines_{};
    RenderStateBlock plainBlock_;
    RenderStateBlock antsBlock_;
};

}  // namespace client
