#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Writes landscape files for tests: vertices, triangles with their face and
// edge planes, an octree of cells and surfaces. Every field is public so a
// test can break one thing before writing; the count overrides replace the
// header's counts without changing what follows.
class LandscapeWriter {
public:
    struct Vertex {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        float nx = 0.0f;
        float ny = 0.0f;
        float nz = -1.0f;
        std::uint32_t colour = 0xFFFFFFFFu;
        float u = 0.0f;
        float v = 0.0f;
    };
    struct Plane {
        std::array<float, 3> n{};
        double d = 0.0;
    };
    struct Triangle {
        std::array<std::uint32_t, 3> corners{};
        Plane face;
        std::array<Plane, 3> edges{};
        std::uint16_t surface = 0;
        std::uint16_t materialWord = 0;
        std::uint32_t stamp = 0;
    };
    struct Cell {
        float halfSize = 0.0f;
        std::array<float, 3> centre{};
        std::array<float, 3> boxMin{};
        std::array<float, 3> boxMax{};
        std::int32_t parent = -1;
        std::uint8_t flags = 0;
        std::array<std::int32_t, 8> children{-1, -1, -1, -1, -1, -1, -1, -1};
        std::vector<std::uint32_t> triangles;
    };
    struct Surface {
        // Diffuse, ambient, specular, emissive (r, g, b, a each), then the power.
        std::array<float, 17> material{};
        std::string textureName;
        // Written into its 64-byte field; longer names lose their end (no terminator then).
        std::string name;
        std::uint32_t triangleCount = 0;
        std::uint16_t materialId = 0xFFFF;
        std::uint8_t permeable = 0;
        std::uint8_t doubleSided = 0;
    };

    static constexpr std::uint8_t kLeaf = 0x80;

    std::uint32_t magic = 0x12345678;
    std::uint32_t version = 2;
    std::array<float, 3> rootMin{};
    std::array<float, 3> rootMax{};
    std::array<float, 3> rootCentre{};
    std::vector<Vertex> vertices;
    std::vector<Triangle> triangles;
    std::vector<Cell> cells;
    std::vector<Surface> surfaces;
    std::optional<std::uint32_t> vertexCount;
    std::optional<std::uint32_t> triangleCount;
    std::optional<std::uint32_t> cellCount;
    std::optional<std::uint16_t> surfaceCount;
    // Bytes written after the last surface.
    std::vector<std::uint8_t> trailer;

    // A surface coloured (r, g, b) named `name` (the material tag goes in the name).
    std::uint16_t AddSurface(std::string name, float r = 0.6f, float g = 0.6f, float b = 0.6f);
    std::uint32_t AddVertex(float x, float y, float z, std::uint32_t colour = 0xFFFFFFFFu);
    // A triangle A, B, C with its planes computed; its normal is (B - A) x (C - B).
    std::uint32_t AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint16_t surface);
    // Two triangles a-b-c and a-c-d.
    void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint16_t surface);
    // A height field over [x0, x1] x [y0, y1] in `steps` x `steps` squares, z = height(x, y);
    // the face normals point up (towards -z). `surfaceOf` picks each square's surface.
    void AddHeightField(float x0, float y0, float x1, float y1, std::uint32_t steps,
                        const std::function<float(float, float)>& height,
                        const std::function<std::uint16_t(std::uint32_t, std::uint32_t)>& surfaceOf);

    // Replaces the cells with an octree over every triangle: the root is a
    // cube around all vertices grown by `padding`; a cell splits while it is
    // shallower than maxDepth and lists more than leafTriangles triangles.
    void BuildOctree(std::uint32_t maxDepth = 4, std::size_t leafTriangles = 8, float padding = 1.0f);
    // A root cube from `low` with edge `size`, one leaf listing every triangle.
    void SingleLeaf(std::array<float, 3> low, float size);

    // The planes of a triangle from its corners' positions.
    static void ComputePlanes(Triangle& triangle, const std::vector<Vertex>& vertices);

    std::vector<std::uint8_t> Bytes() const;
    void Write(const std::filesystem::path& path) const;

private:
    std::int32_t BuildCell(const std::array<float, 3>& low, const std::array<float, 3>& high,
                           std::vector<std::uint32_t> listed, std::uint32_t depth, std::uint32_t maxDepth,
                           std::size_t leafTriangles, std::int32_t parent);
};

}  // namespace testsupport
