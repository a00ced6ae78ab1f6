#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "client/display/LandscapeTypes.h"
#include "client/scene/DoubleVector.h"
#include "platform/gfx/MathTypes.h"

namespace platform {
class Direct3DDevice9;
}

namespace client {

struct LandscapeTriangle {
    static constexpr std::uint16_t kMaterialMask = 0x3FFF;
    static constexpr std::uint16_t kDoubleSided = 0x4000;
    static constexpr std::uint16_t kPermeable = 0x8000;

    std::array<std::uint32_t, 3> corners{};
    LandscapePlane face;
    // The planes of the edges A-B, B-C and C-A; their normals point away from the triangle.
    std::array<LandscapePlane, 3> edges{};
    std::uint16_t surface = 0;
    std::uint16_t materialWord = 0;
    std::uint32_t stamp = 0;
};

struct LandscapeCell {
    static constexpr std::uint8_t kLeaf = 0x80;

    float halfSize = 0.0f;
    std::array<float, 3> centre{};
    std::array<float, 3> boxMin{};
    std::array<float, 3> boxMax{};
    std::int32_t parent = -1;
    std::uint8_t flags = 0;
    // Octant k: bit 2 upper x, bit 1 upper y, bit 0 upper z; -1 for none.
    std::array<std::int32_t, 8> children{};
    // The cell's slice of the mesh's triangle index list.
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;

    bool IsLeaf() const { return (flags & kLeaf) != 0; }
};

// Why the last load refused its file.
enum class LandscapeLoadError {
    None,
    Unreadable,     // no such file, or larger than kMaxFileSize
    Header,         // short header, or magic or version wrong
    Counts,         // a record section does not fit in what the file holds
    VertexIndex,    // a triangle corner names no vertex
    SurfaceIndex,   // a triangle names no surface
    NoCells,        // the tree has no root
    TriangleIndex,  // a cell lists a triangle that does not exist
    ChildIndex,     // a child index is out of range or names the root
    SharedChild,    // a cell is the child of two cells (or twice of one)
    ChildBox,       // a cell's box is not its parent's octant, or the root's not the header's
    TooDeep,        // the tree is deeper than the query's path holds
};

// The in-memory form of one landscape file: answers segment queries against
// its triangles and hands the triangles the camera sees to a draw callback,
// batched per surface.
class LandscapeMesh {
public:
    static constexpr std::uint32_t kMagic = 0x12345678;
    static constexpr std::uint32_t kVersion = 2;
    static constexpr std::size_t kHeaderSize = 58;
    static constexpr std::size_t kVertexSize = 36;
    static constexpr std::size_t kTriangleSize = 120;
    // A cell on disk is this much plus four bytes per listed triangle.
    static constexpr std::size_t kCellFixedSize = 81;
    static constexpr std::size_t kSurfaceSize = 204;
    // The query's path holds one frame per level: root plus 48.
    static constexpr std::uint32_t kMaxDepth = 48;
    static constexpr std::size_t kQueryStackSize = kMaxDepth + 1;
    static constexpr std::uintmax_t kMaxFileSize = 256u * 1024u * 1024u;
    // Triangles whose face normal is shorter than this are degenerate and skipped.
    static constexpr double kMinNormalLength = 0.99;

    LandscapeMesh(platform::Direct3DDevice9* device, LandscapeDrawCallback drawCallback, void* user);
    ~LandscapeMesh() = default;
    LandscapeMesh(const LandscapeMesh&) = delete;
    LandscapeMesh& operator=(const LandscapeMesh&) = delete;

    // Replaces the contents with the file at `path` (a real path). A file
    // that fails any check leaves the mesh empty.
    [[nodiscard]] bool Load(std::string_view path);
    // The same from bytes in memory.
    [[nodiscard]] bool LoadBytes(std::span<const std::uint8_t> bytes);
    LandscapeLoadError LastLoadError() const { return lastError_; }

    void Clear();

    // Batch storage for `capacity` triangles per surface.
    bool AllocateBatches(std::uint32_t capacity);
    // False for an index not below the surface count or an id wider than 14 bits.
    bool SetSurfaceMaterial(std::uint16_t surface, std::uint16_t materialId, bool permeable,
                            bool doubleSided);

    // Where the segment start..end first meets the landscape: 0 nothing, 1 it
    // crosses or reaches a triangle, 2 it only touches one (both ends within
    // 0.001 of its plane). The outputs are written only on 1 or 2.
    int Query(const DoubleVector& start, const DoubleVector& end, DoubleVector& hit, DoubleVector& offset,
              double& distanceSquared, LandscapeTriangle& triangle, std::uint32_t& triangleIndex) const;

    // Hands every triangle inside the planes (normals pointing out of the
    // visible volume) once to the draw callback, batched per surface. The box
    // encloses the visible volume.
    void DrawVisible(const platform::D3DXVECTOR3& camera, const platform::D3DXVECTOR3& boxMin,
                     const platform::D3DXVECTOR3& boxMax, const LandscapePlane* planes,
                     std::uint32_t planeCount);

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices_.size()); }
    std::uint32_t TriangleCount() const { return static_cast<std::uint32_t>(triangles_.size()); }
    std::uint32_t CellCount() const { return static_cast<std::uint32_t>(cells_.size()); }
    std::uint16_t SurfaceCount() const { return static_cast<std::uint16_t>(surfaces_.size()); }
    // Levels below the root of the deepest cell.
    std::uint32_t Depth() const { return depth_; }
    std::span<const LandscapeVertex> Vertices() const { return vertices_; }
    std::span<const LandscapeTriangle> Triangles() const { return triangles_; }
    std::span<const LandscapeCell> Cells() const { return cells_; }
    std::span<const LandscapeSurface> Surfaces() const { return surfaces_; }
    std::span<const std::uint32_t> CellTriangles(const LandscapeCell& cell) const {
        return std::span(cellTriangles_).subspan(cell.firstIndex, cell.indexCount);
    }
    const platform::D3DXVECTOR3& RootMin() const { return rootMin_; }
    const platform::D3DXVECTOR3& RootMax() const { return rootMax_; }
    const platform::D3DXVECTOR3& RootCentre() const { return rootCentre_; }
    std::uint32_t BatchCapacity() const { return batchCapacity_; }
    // Changes whenever what a visible walk hands over may change: a load or
    // clear, new batch storage, a surface's material.
    std::uint32_t Revision() const { return revision_; }
    // Counts walks; a triangle whose stamp equals it was taken in this walk.
    std::uint32_t DrawCounter() const { return drawCounter_; }
    void SetDrawCounter(std::uint32_t value) { drawCounter_ = value; }

private:
    struct SegmentHit {
        int result = 0;
        bool inside = false;
        DoubleVector point;
    };
    struct Batch {
        std::size_t start = 0;
        std::size_t write = 0;
        std::size_t end = 0;
    };

    bool Refuse(LandscapeLoadError error);
    bool ReadSections(std::span<const std::uint8_t> bytes);
    bool CheckTree();
    void SizeWalkStacks();

    static bool IsDegenerate(const LandscapeTriangle& triangle);
    static SegmentHit SegmentTriangleHit(const DoubleVector& start, const DoubleVector& end,
                                         const DoubleVector& direction, const LandscapeTriangle& triangle,
                                         const std::vector<LandscapeVertex>& vertices);
    int SegmentCellHits(const LandscapeCell& cell, const DoubleVector& start, const DoubleVector& end,
                        const DoubleVector& direction, DoubleVector& hit, DoubleVector& offset,
                        double& distanceSquared, std::uint32_t& triangleIndex) const;

    bool ChildOutside(const LandscapeCell& cell, const LandscapePlane* planes, std::uint32_t planeCount,
                      bool& whollyInside) const;
    void CollectSubtree(std::int32_t root);
    void CollectCellTriangles(const LandscapeCell& cell);
    void FlushBatches();
    void DrawBatch(std::size_t surface);

    platform::Direct3DDevice9* device_;
    LandscapeDrawCallback drawCallback_;
    void* user_;
    LandscapeLoadError lastError_ = LandscapeLoadError::None;

    platform::D3DXVECTOR3 rootMin_;
    platform::D3DXVECTOR3 rootMax_;
    platform::D3DXVECTOR3 rootCentre_;
    std::vector<LandscapeVertex> vertices_;
    std::vector<LandscapeTriangle> triangles_;
    std::vector<LandscapeCell> cells_;
    std::vector<std::uint32_t> cellTriangles_;
    std::vector<LandscapeSurface> surfaces_;
    std::uint32_t depth_ = 0;

    std::uint32_t batchCapacity_ = 0;
    std::vector<LandscapeVertex> batchStore_;
    std::vector<Batch> batches_;
    platform::D3DXVECTOR3 camera_;
    std::uint32_t drawCounter_ = 0;
    std::uint32_t revision_ = 0;
    // The visible walk's stacks, sized at load for the tree's depth so that a
    // walk never allocates and never overruns.
    std::vector<std::int32_t> walkStack_;
    std::vector<std::int32_t> subtreeStack_;
    // Per plane, which axes take the box maximum as the near corner (bit 0 x, 1 y, 2 z).
    std::array<std::uint8_t, 8> nearMaxAxes_{};
};

}  // namespace client
