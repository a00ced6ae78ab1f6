/*
 * Builds planes and tests points, lines and rays against planes and spheres. A plane holds a
 * normal (a, b, c) and an offset d, and a point lies on it when D3DXPlaneDotCoord gives 0. Values
 * from an unnormalised plane are scaled by the length of its normal.
 */
#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {

// d is chosen so that the point itself evaluates to 0: the point (0, 3, 0) with normal (0, 1, 0)
// gives d = -3.
D3DXPLANE* D3DXPlaneFromPointNormal(D3DXPLANE* out, const D3DXVECTOR3* point, const D3DXVECTOR3* normal) {
    *out = D3DXPLANE(normal->x, normal->y, normal->z, -D3DXVec3Dot(point, normal));
    return out;
}

// The order of the points decides the facing; swapping p2 and p3 flips the normal.
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                               const D3DXVECTOR3* p3) {
    D3DXVECTOR3 edge1 = *p2 - *p1;
    D3DXVECTOR3 edge2 = *p3 - *p1;
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &edge1, &edge2);
    D3DXVec3Normalize(&normal, &normal);
    return D3DXPlaneFromPointNormal(out, p1, &normal);
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, const D3DXPLANE* p) {
    float length = std::sqrt(p->a * p->a + p->b * p->b + p->c * p->c);
    if (length == 0.0f) {
        // A plane without a normal has no scale to take out.
        *out = D3DXPLANE();
        return out;
    }
    // d must shrink along with the normal or the plane would move: (0, 2, 0, -6) becomes (0, 1, 0,
    // -3), still y = 3.
    float scale = 1.0f / length;
    *out = D3DXPLANE(p->a * scale, p->b * scale, p->c * scale, p->d * scale);
    return out;
}

float D3DXPlaneDotCoord(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z + p->d;
}

float D3DXPlaneDotNormal(const D3DXPLANE* p, const D3DXVECTOR3* v) {
    return p->a * v->x + p->b * v->y + p->c * v->z;
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, const D3DXPLANE* plane, const D3DXVECTOR3* p1,
                                    const D3DXVECTOR3* p2) {
    D3DXVECTOR3 direction = *p2 - *p1;
    float along = D3DXPlaneDotNormal(plane, &direction);
    if (along == 0.0f) {
        return nullptr;
    }
    // t is 0 at p1 and 1 at p2. For y = 3 and a line from y = 1 to y = 5, it is 2 / 4 = 0.5. The
    // plane's scale cancels out, so it need not be normalised.
    float t = -D3DXPlaneDotCoord(plane, p1) / along;
    *out = *p1 + direction * t;
    return out;
}

bool D3DXSphereBoundProbe(const D3DXVECTOR3* centre, float radius, const D3DXVECTOR3* rayOrigin,
                          const D3DXVECTOR3* rayDirection) {
    // |origin + t * direction - centre| = radius, solved for t.
    D3DXVECTOR3 offset = *rayOrigin - *centre;
    float c = D3DXVec3LengthSq(&offset) - radius * radius;
    if (c <= 0.0f) {
        return true;  // starts inside or on the sphere
    }
    float a = D3DXVec3LengthSq(rayDirection);
    if (a == 0.0f) {
        return false;
    }
    // b is half the usual linear coefficient, so the discriminant below has no factor 4. The
    // direction need not have unit length, as a carries its square.
    float b = D3DXVec3Dot(rayDirection, &offset);
    if (b > 0.0f) {
        return false;  // outside and heading away
    }
    // From 5 in front of a sphere of radius 2, heading for its centre: 25 - 1 * 21 = 4, a hit.
    return b * b - a * c >= 0.0f;
}

}  // namespace platform
