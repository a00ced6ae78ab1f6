/*
 * Builds the triangle tables of six small shapes in code. The shape functions fill a static vector
 * on their first call, and Finish closes it with a default record and gives out the bare pointer,
 * so that record is what tells a reader where the table ends. Later calls return the same pointer,
 * which stays valid because the vectors are not changed again. The solids come from Pointed and
 * Frustum; the ring and the open box build their own triangles.
 */
#include "client/world/MapShapes.h"

#include <cmath>
#include <vector>

namespace client {
namespace {

using platform::D3DXVECTOR3;
using Shape = std::vector<ThreeDeeShapeRecord>;

ThreeDeeShapeRecord Tinted(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, float brightness) {
    ThreeDeeShapeRecord record;
    record.corners[0] = a;
    record.corners[1] = b;
    record.corners[2] = c;
    record.flags = ThreeDeeShapeRecord::kTinted;
    record.tint = brightness;
    return record;
}

ThreeDeeShapeRecord Tinted25(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, float red, float green,
                             float blue) {
    // Starts from a plain tinted record, then replaces its flags instead of adding to them; the
    // brightness stays at 1.
    ThreeDeeShapeRecord record = Tinted(a, b, c, 1.0f);
    record.flags = ThreeDeeShapeRecord::kTranslucent;
    record.red = red;
    record.green = green;
    record.blue = blue;
    return record;
}

// The split runs along the diagonal from a to c, so the corners must go round the outline in
// order; both triangles then wind the same way.
void Quad(Shape& shape, D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c, D3DXVECTOR3 d, float brightness) {
    shape.push_back(Tinted(a, b, c, brightness));
    shape.push_back(Tinted(a, c, d, brightness));
}

// Must come last, since a later push_back could move the records and leave the returned pointer
// dangling.
const ThreeDeeShapeRecord* Finish(Shape& shape) {
    shape.push_back(ThreeDeeShapeRecord{});
    return shape.data();
}

// A square base with four faces meeting at an apex.
Shape Pointed(float baseZ, float apexZ, const float (&faces)[4], float base) {
    const float h = 0.5f;
    const D3DXVECTOR3 corners[4] = {{-h, -h, baseZ}, {h, -h, baseZ}, {h, h, baseZ}, {-h, h, baseZ}};
    const D3DXVECTOR3 apex(0.0f, 0.0f, apexZ);
    Shape shape;
    Quad(shape, corners[0], corners[1], corners[2], corners[3], base);
    // Face i stands on the edge from corner i to the next: y = -0.5, x = 0.5, y = 0.5, x = -0.5.
    // The modulo joins corner 3 back to 0.
    for (int i = 0; i < 4; ++i) {
        shape.push_back(Tinted(corners[i], corners[(i + 1) % 4], apex, faces[i]));
    }
    return shape;
}

// A square frustum from a base to a smaller top.
Shape Frustum(float baseHalf, float baseZ, float topHalf, float topZ, const float (&sides)[4], float top) {
    const D3DXVECTOR3 low[4] = {{-baseHalf, -baseHalf, baseZ},
                                {baseHalf, -baseHalf, baseZ},
                                {baseHalf, baseHalf, baseZ},
                                {-baseHalf, baseHalf, baseZ}};
    const D3DXVECTOR3 high[4] = {{-topHalf, -topHalf, topZ},
                                 {topHalf, -topHalf, topZ},
                                 {topHalf, topHalf, topZ},
                                 {-topHalf, topHalf, topZ}};
    Shape shape;
    // The same side order as in Pointed. Four sides and a top make 10 triangles; there is no face
    // at the base.
    for (int i = 0; i < 4; ++i) {
        Quad(shape, low[i], low[(i + 1) % 4], high[(i + 1) % 4], high[i], sides[i]);
    }
    Quad(shape, high[0], high[1], high[2], high[3], top);
    return shape;
}

}  // namespace

const ThreeDeeShapeRecord* IslandShape() {
    static Shape shape = Pointed(0.0f, 1.0f, {0.6f, 0.4f, 0.6f, 0.6f}, 0.8f);
    // Being static, this runs Finish once; a second run would append another closing record.
    static const ThreeDeeShapeRecord* table = Finish(shape);
    return table;
}

const ThreeDeeShapeRecord* TowerShape() {
    static Shape shape = Frustum(0.4f, 0.0f, 0.2f, -0.8f, {0.7f, 0.8f, 0.6f, 0.85f}, 0.95f);
    static const ThreeDeeShapeRecord* table = Finish(shape);
    return table;
}

const ThreeDeeShapeRecord* BlockShape() {
    static Shape shape = Frustum(0.6f, -0.01f, 0.4f, -0.7f, {0.65f, 0.75f, 0.55f, 0.8f}, 0.9f);
    static const ThreeDeeShapeRecord* table = Finish(shape);
    return table;
}

const ThreeDeeShapeRecord* PyramidShape() {
    static Shape shape = Pointed(-0.01f, -0.5f, {0.65f, 0.85f, 0.75f, 0.55f}, 0.8f);
    static const ThreeDeeShapeRecord* table = Finish(shape);
    return table;
}

const ThreeDeeShapeRecord* MarkerShape() {
    static Shape shape = [] {
        Shape ring;
        constexpr int kSides = 8;
        constexpr float kOuter = 0.5f;
        constexpr float kInner = 0.3f;
        // Sine goes to x and cosine to y, so the ring starts at (0, 0.5) and turns towards +x: at
        // i = 2 the angle is a quarter turn and o0 is about (0.5, 0).
        for (int i = 0; i < kSides; ++i) {
            const float a0 = 6.2831853f * static_cast<float>(i) / kSides;
            const float a1 = 6.2831853f * static_cast<float>(i + 1) / kSides;
            const D3DXVECTOR3 o0(kOuter * std::sin(a0), kOuter * std::cos(a0), 0.0f);
            const D3DXVECTOR3 o1(kOuter * std::sin(a1), kOuter * std::cos(a1), 0.0f);
            const D3DXVECTOR3 i0(kInner * std::sin(a0), kInner * std::cos(a0), 0.0f);
            const D3DXVECTOR3 i1(kInner * std::sin(a1), kInner * std::cos(a1), 0.0f);
            Quad(ring, o0, o1, i1, i0, 0.9f);
        }
        return ring;
    }();
    static const ThreeDeeShapeRecord* table = Finish(shape);
    return table;
}

const ThreeDeeShapeRecord* SquareBoxShape() {
    static Shape shape = [] {
        const float h = 0.5f;
        Shape box;
        const D3DXVECTOR3 b[4] = {{-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}};
        const D3DXVECTOR3 t[4] = {{-h, -h, -1.0f}, {h, -h, -1.0f}, {h, h, -1.0f}, {-h, h, -1.0f}};
        // Walls across y are dark blue; the two across x differ.
        const float colours[4][3] = {
            {0.0f, 0.0f, 0.55f}, {0.0f, 0.0f, 0.8f}, {0.0f, 0.0f, 0.55f}, {0.0f, 0.1f, 0.3f}};
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            // Quad's split written out, because Quad makes tinted records without a colour. Wall 1
            // is the one at x = 0.5 and wall 3 the one at x = -0.5; no top or bottom is added.
            box.push_back(Tinted25(b[i], b[j], t[j], colours[i][0], colours[i][1], colours[i][2]));
            box.push_back(Tinted25(b[i], t[j], t[i], colours[i][0], colours[i][1], colours[i][2]));
        }
        return box;
    }();
    static const ThreeDeeShapeRecord* table = Finish(shape);
    return table;
}

}  // namespace client
