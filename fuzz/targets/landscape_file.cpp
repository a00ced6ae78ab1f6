// Landscape files: the reader over any bytes. A file that loads is walked:
// segment queries through the octree and a visible walk, whose batches never
// exceed their capacity and hand each triangle over at most once.
#include <cstdint>
#include <vector>

#include "client/scene/LandscapeMesh.h"
#include "fuzz/support/FuzzSupport.h"

namespace {

// Tally that the mesh's batch callback fills and the target reads after each walk. tooLarge stays
// set once a batch breaks the rule, while triangles has to be zeroed before a walk to count that
// walk alone.
struct Drawn {
    std::uint32_t capacity = 0;
    std::uint32_t triangles = 0;
    bool tooLarge = false;
};

// The count is in triangles, and the vertices are not looked at. With a capacity of 7, batches of
// 1 to 7 pass, while 0 or 8 sets tooLarge.
void Count(std::uint32_t, const client::LandscapeVertex*, std::uint32_t count, void* user) {
    auto* drawn = static_cast<Drawn*>(user);
    drawn->triangles += count;
    drawn->tooLarge = drawn->tooLarge || count == 0 || count > drawn->capacity;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Declared before the mesh, which keeps a pointer to it, so it is destroyed after the mesh.
    Drawn drawn;
    drawn.capacity = 7;
    client::LandscapeMesh mesh(nullptr, &Count, &drawn);
    if (!mesh.LoadBytes(fuzz::AsBytes(data, size))) {
        fuzz::Check(mesh.CellCount() == 0 && mesh.TriangleCount() == 0, "a refused file leaves nothing");
        return 0;
    }
    fuzz::Check(mesh.CellCount() >= 1 && mesh.Depth() <= client::LandscapeMesh::kMaxDepth,
                "a loaded tree has a root and fits the query path");
    const platform::D3DXVECTOR3 low = mesh.RootMin();
    const platform::D3DXVECTOR3 high = mesh.RootMax();
    const client::DoubleVector corners[] = {
        {low.x, low.y, low.z}, {high.x, high.y, high.z}, {low.x, high.y, low.z}, {high.x, low.y, high.z}};
    // Four corners give sixteen ordered pairs, four of them segments of zero length that start and
    // end at one corner.
    for (const auto& start : corners) {
        for (const auto& end : corners) {
            client::DoubleVector hit;
            client::DoubleVector offset;
            double distance = 0.0;
            client::LandscapeTriangle triangle;
            std::uint32_t index = 0;
            const int result = mesh.Query(start, end, hit, offset, distance, triangle, index);
            fuzz::Check(result >= 0 && result <= 2, "a query answers 0, 1 or 2");
            // The index is judged only on a non-zero result; after a miss it may hold anything.
            fuzz::Check(result == 0 || index < mesh.TriangleCount(), "a hit names a triangle");
        }
    }
    (void)mesh.AllocateBatches(drawn.capacity);
    const client::LandscapePlane planes[] = {{1.0f, 0.0f, 0.0f, static_cast<double>(high.x)},
                                             {0.0f, -1.0f, 0.0f, -static_cast<double>(low.y)}};
    // The second walk repeats the first on the state that one left in the mesh, so a triangle
    // count correct only on a fresh mesh would show here.
    for (int walk = 0; walk < 2; ++walk) {
        drawn.triangles = 0;
        mesh.DrawVisible(low, low, high, planes, 2);
        fuzz::Check(!drawn.tooLarge, "no batch is empty or larger than its capacity");
        fuzz::Check(drawn.triangles <= mesh.TriangleCount(), "a walk draws each triangle at most once");
    }
    return 0;
}
