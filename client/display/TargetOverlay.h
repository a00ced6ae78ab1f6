#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/display/RenderStateBlock.h"
#include "client/display/ResourceHandle.h"
#include "client/display/Vertices.h"
#include "platform/gfx/Direct3DDevice9.h"
#include "platform/gfx/MathTypes.h"

namespace client {

class DisplaySystem;

// One object the world view shows over the 3D view, filled by the caller.
struct OverlayTarget {
    static constexpr std::size_t kTextSize = 64;

    // 1: draw the name label.
    std::int32_t showLabel = 0;
    // 0 islands, 1 ordinary agents, 2 and 3 two agent kinds, 4 agents with an orientation.
    std::int32_t markerStyle = 0;
    // 0 own, 1 and 2 other owners, 3 no owner.
    std::int32_t colourKind = 0;
    std::int32_t unused = 0;
    platform::D3DXVECTOR3 position;
    platform::D3DXQUATERNION orientation;
    bool bar1Shown = false;
    std::uint32_t bar1Colour = 0;
    float bar1Fraction = 0.0f;
    bool bar2Shown = false;
    std::uint32_t bar2Colour = 0;
    float bar2Fraction = 0.0f;
    bool selected = false;
    std::int32_t count = 0;
    bool showDistance = false;
    bool hasOwner = false;
    bool isAgent = false;
    // The caller's own identifiers, read back from the hovered record.
    std::int32_t callerId[2] = {0, 0};
    char name[kTextSize] = {};
    char owner[kTextSize] = {};
};

// Markers, labels, status bars and the pointer's tooltip for the objects of
// the 3D view, drawn in one call per frame. Made anew with every device.
class TargetOverlay {
public:
    static constexpr std::size_t kVertexCapacity = 3072;
    static constexpr std::size_t kMarkerKinds = 5;
    static constexpr std::size_t kTextSize = 256;

    TargetOverlay();
    ~TargetOverlay();
    TargetOverlay(const TargetOverlay&) = delete;
    TargetOverlay& operator=(const TargetOverlay&) = delete;

    // The textures that do not load stay invalid and their markers draw untextured.
    bool CreateResources(platform::Direct3DDevice9& device);
    void ReleaseResources();

    // Draws `count` records; `hovered` is -1 or the index of the record under
    // the pointer. A negative pointer x switches the hover test off.
    void Draw(DisplaySystem& display, const OverlayTarget* targets, std::int32_t count, std::int32_t pointerX,
              std::int32_t pointerY, std::int32_t& hovered);

    // Each of red, green and blue to two thirds, in steps of three; alpha kept.
    static void DimColour(std::uint32_t& colour);

    const RenderStateBlock* StateBlock() const { return stateBlock_.get(); }
    ResourceHandle CrosshairTexture() const { return crosshairTexture_; }
    ResourceHandle MarkerTexture(std::size_t kind) const { return markerTextures_[kind]; }
    const char* Tooltip() const { return tooltip_.data(); }

private:
    struct OverlayTriangle {
        const ScreenVertex* corners[3];
        float depth;
    };
    struct OverlayRect {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
        std::uint32_t colour;
    };

    bool DrawFlatMarker(DisplaySystem& display, const platform::D3DXVECTOR3& position, std::uint32_t colour,
                        std::size_t kind, std::int32_t yOffset);
    bool DrawCrossMarker(DisplaySystem& display, const platform::D3DXVECTOR3& position,
                         const platform::D3DXQUATERNION& orientation, std::uint32_t colour);
    void AddTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                     std::uint32_t colour);
    void DrawBars(const OverlayTarget& target, std::int32_t x, std::int32_t y);
    void DrawRecord(DisplaySystem& display, const OverlayTarget& target, std::int32_t index, bool hoverTest,
                    const platform::D3DXVECTOR3& camera, std::int32_t pointerX, std::int32_t pointerY,
                    std::int32_t& hovered);
    void DrawTriangles(DisplaySystem& display);

    platform::Direct3DDevice9* device_ = nullptr;
    std::array<ScreenVertex, kVertexCapacity> vertices_{};
    std::int32_t vertexCount_ = 0;
    std::int32_t triangleCount_ = 0;
    std::unique_ptr<RenderStateBlock> stateBlock_;
    ResourceHandle crosshairTexture_;
    std::array<ResourceHandle, kMarkerKinds> markerTextures_{};
    std::vector<OverlayTriangle> triangles_;
    std::vector<OverlayRect> rects_;
    std::array<ScreenVertex, 6> crossTemplate_{};
    std::array<char, kTextSize> tooltip_{};
    std::array<char, kTextSize> label_{};
    std::int32_t tooltipX_ = 0;
    std::int32_t tooltipY_ = 0;
};

}  // namespace client
