/*
 * Checks the vector, plane and sphere helpers against values that can be worked out by hand.
 * Results that may carry rounding go through the ExpectNear overloads, while simple integer
 * results and degenerate cases are compared exactly. Much of the weight is on degenerate input:
 * zero vectors, collinear points, parallel lines and rays without a direction must give a defined
 * result rather than NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-5f;

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

void ExpectNear(const D3DXPLANE& actual, const D3DXPLANE& expected) {
    EXPECT_NEAR(actual.a, expected.a, kTolerance);
    EXPECT_NEAR(actual.b, expected.b, kTolerance);
    EXPECT_NEAR(actual.c, expected.c, kTolerance);
    EXPECT_NEAR(actual.d, expected.d, kTolerance);
}

TEST(MathGeometryTest, VectorBasics) {
    D3DXVECTOR3 x(1, 0, 0);
    D3DXVECTOR3 y(0, 1, 0);
    D3DXVECTOR3 out;
    // The functions return their output pointer, which is why calls can be dereferenced inside an
    // expectation. Swapping the operands of a cross product flips its sign, as the next check
    // shows.
    EXPECT_EQ(*D3DXVec3Cross(&out, &x, &y), D3DXVECTOR3(0, 0, 1));
    D3DXVec3Cross(&out, &y, &x);
    EXPECT_EQ(out, D3DXVECTOR3(0, 0, -1));

    D3DXVECTOR3 v(3, 4, 0);
    EXPECT_FLOAT_EQ(D3DXVec3Length(&v), 5.0f);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&v, &x), 3.0f);
    ExpectNear(*D3DXVec3Normalize(&out, &v), D3DXVECTOR3(0.6f, 0.8f, 0));

    D3DXVECTOR3 zero;
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(out, zero) << "the zero vector normalises to zero, not NaN";
    // Dividing a vector by zero is expected to give the zero vector, not infinities.
    EXPECT_EQ(v / 0.0f, zero);

    D3DXVECTOR3 a(0, 10, -2);
    // A quarter of the way from a to v: x = 0.25 * 3 = 0.75, y = 10 - 0.25 * 6 = 8.5, z = -2 +
    // 0.25 * 2 = -1.5.
    ExpectNear(*D3DXVec3Lerp(&out, &a, &v, 0.25f), D3DXVECTOR3(0.75f, 8.5f, -1.5f));
    EXPECT_EQ(*D3DXVec3Minimize(&out, &a, &v), D3DXVECTOR3(0, 4, -2));
    EXPECT_EQ(*D3DXVec3Maximize(&out, &a, &v), D3DXVECTOR3(3, 10, 0));
}

TEST(MathGeometryTest, PlanesFromPointsAndNormals) {
    D3DXVECTOR3 p1(0, 0, 5);
    D3DXVECTOR3 p2(1, 0, 5);
    D3DXVECTOR3 p3(0, 1, 5);
    D3DXPLANE plane;
    // The normal is (p2 - p1) x (p3 - p1), here x cross y = +z, and d = -5 makes points with z = 5
    // evaluate to zero. Exchanging two points reverses the winding and negates all four values.
    ExpectNear(*D3DXPlaneFromPoints(&plane, &p1, &p2, &p3), D3DXPLANE(0, 0, 1, -5));
    ExpectNear(*D3DXPlaneFromPoints(&plane, &p1, &p3, &p2), D3DXPLANE(0, 0, -1, 5));
    D3DXVECTOR3 above(7, -3, 8);
    // The plane still holds the flipped result, so the distance is -8 + 5 = -3: the point lies on
    // the side the normal points away from.
    EXPECT_FLOAT_EQ(D3DXPlaneDotCoord(&plane, &above), -3.0f);

    D3DXVECTOR3 onLine(2, 0, 5);
    EXPECT_EQ(*D3DXPlaneFromPoints(&plane, &p1, &p2, &onLine), D3DXPLANE(0, 0, 0, 0))
        << "collinear points give the zero plane";

    D3DXVECTOR3 point(0, 2, 0);
    D3DXVECTOR3 normal(0, 3, 0);
    // The normal is taken as given, without normalising: d = -(3 * 2) = -6. Normalising then
    // divides d by the length 3 as well, giving -2, and works in place.
    EXPECT_EQ(*D3DXPlaneFromPointNormal(&plane, &point, &normal), D3DXPLANE(0, 3, 0, -6));
    ExpectNear(*D3DXPlaneNormalize(&plane, &plane), D3DXPLANE(0, 1, 0, -2));

    D3DXPLANE empty(0, 0, 0, 4);
    // A plane without a normal loses its d of 4 too; all four values become zero.
    EXPECT_EQ(*D3DXPlaneNormalize(&plane, &empty), D3DXPLANE(0, 0, 0, 0));
}

TEST(MathGeometryTest, PlaneIntersectLine) {
    D3DXPLANE plane(0, 0, 1, -5);  // z = 5
    D3DXVECTOR3 out;

    D3DXVECTOR3 a(0, 0, 0);
    D3DXVECTOR3 b(0, 0, 1);
    ASSERT_EQ(D3DXPlaneIntersectLine(&out, &plane, &a, &b), &out);
    ExpectNear(out, D3DXVECTOR3(0, 0, 5));  // the whole line counts, not only the segment

    D3DXVECTOR3 c(1, 1, 0);
    D3DXVECTOR3 d(2, 1, 10);
    ASSERT_NE(D3DXPlaneIntersectLine(&out, &plane, &c, &d), nullptr);
    // The line climbs from z = 0 to z = 10, so it meets z = 5 halfway, at x = 1.5.
    ExpectNear(out, D3DXVECTOR3(1.5f, 1, 5));

    D3DXVECTOR3 untouched(9, 9, 9);
    // Both refused calls must leave the output as it was, so a caller has to test the returned
    // pointer before using the point.
    out = untouched;
    D3DXVECTOR3 e(5, 0, 0);
    EXPECT_EQ(D3DXPlaneIntersectLine(&out, &plane, &c, &e), nullptr) << "parallel";
    EXPECT_EQ(D3DXPlaneIntersectLine(&out, &plane, &c, &c), nullptr) << "no direction";
    EXPECT_EQ(out, untouched);
}

TEST(MathGeometryTest, SphereBoundProbe) {
    struct Case {
        const char* name;
        D3DXVECTOR3 origin;
        D3DXVECTOR3 direction;
        bool hit;
    };
    const D3DXVECTOR3 centre(0, 0, 10);
    const float radius = 2.0f;
    for (const Case& c : {
             // The probe treats the direction as a ray of unlimited length. Direction (1, 0, 1)
             // comes closest at (5, 0, 5), about 7.07 from the centre, and misses; the ray at x =
             // 2 is exactly one radius away and counts as a hit. An origin inside the sphere hits
             // whatever the direction, even a zero one.
             Case{"straight ahead", {0, 0, 0}, {0, 0, 1}, true},
             Case{"direction length does not matter", {0, 0, 0}, {0, 0, 1000}, true},
             Case{"passes beside", {0, 0, 0}, {1, 0, 1}, false},
             Case{"grazes the edge", {2, 0, 0}, {0, 0, 1}, true},
             Case{"sphere behind the origin", {0, 0, 20}, {0, 0, 1}, false},
             Case{"starts inside, points away", {0, 0, 11}, {0, 0, 1}, true},
             Case{"no direction, outside", {0, 0, 0}, {0, 0, 0}, false},
             Case{"no direction, inside", {0, 1, 10}, {0, 0, 0}, true},
         }) {
        EXPECT_EQ(D3DXSphereBoundProbe(&centre, radius, &c.origin, &c.direction), c.hit) << c.name;
    }
}

}  // namespace
}  // namespace platform
