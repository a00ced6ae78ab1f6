/*
 * Vector arithmetic, matrix transforms and viewport mapping as free functions that mostly write
 * through `out` and return it, so calls can be nested. Each result is computed in full before it
 * is stored, which lets `out` be one of the inputs. The transforms all end in D3DXVec4Transform
 * and differ in the w they supply and in what they do with the resulting w. Project and Unproject
 * merge their matrices into one and are opposite mappings between object space and viewport
 * pixels.
 */
#include <algorithm>
#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {

float D3DXVec3Dot(const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// Perpendicular to both inputs: (1, 0, 0) and (0, 1, 0) give (0, 0, 1). Swapping a and b flips the
// sign, and parallel inputs give the zero vector.
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

// Saves the square root, which is enough for comparing lengths as long as both sides are squared.
float D3DXVec3LengthSq(const D3DXVECTOR3* v) {
    return D3DXVec3Dot(v, v);
}

float D3DXVec3Length(const D3DXVECTOR3* v) {
    return std::sqrt(D3DXVec3LengthSq(v));
}

D3DXVECTOR3* D3DXVec3Add(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = *a + *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Subtract(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = *a - *b;
    return out;
}

D3DXVECTOR3* D3DXVec3Scale(D3DXVECTOR3* out, const D3DXVECTOR3* v, float s) {
    *out = *v * s;
    return out;
}

// s is not clamped: 0 gives a, 1 gives b up to rounding, and values outside that range
// extrapolate. From 10 to 20 with s = 0.25 the result is 12.5.
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s) {
    *out = *a + (*b - *a) * s;
    return out;
}

// Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 4) give (1, 3,
// 0). Folding points through this and D3DXVec3Maximize yields the corners of their bounding box.
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(std::min(a->x, b->x), std::min(a->y, b->y), std::min(a->z, b->z));
    return out;
}

D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b) {
    *out = D3DXVECTOR3(std::max(a->x, b->x), std::max(a->y, b->y), std::max(a->z, b->z));
    return out;
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m) {
    const auto& e = m->m;
    // Collects the result apart from `out`, which may be `v`; writing x straight away would spoil
    // the sums for y, z and w.
    D3DXVECTOR4 r;
    r.x = v->x * e[0][0] + v->y * e[1][0] + v->z * e[2][0] + v->w * e[3][0];
    r.y = v->x * e[0][1] + v->y * e[1][1] + v->z * e[2][1] + v->w * e[3][1];
    r.z = v->x * e[0][2] + v->y * e[1][2] + v->z * e[2][2] + v->w * e[3][2];
    r.w = v->x * e[0][3] + v->y * e[1][3] + v->z * e[2][3] + v->w * e[3][3];
    *out = r;
    return out;
}

// With w = 1 the matrix's last row is added in full, so translation applies. The resulting w is
// handed back undivided.
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 point(*v, 1.0f);
    return D3DXVec4Transform(out, &point, m);
}

// Transforms a point and divides by the resulting w, as a perspective matrix requires: (2, 4, 6,
// 2) becomes (1, 2, 3).
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 r;
    D3DXVec3Transform(&r, v, m);
    // A point at infinity (w == 0) is returned undivided rather than as infinities.
    float scale = r.w != 0.0f ? 1.0f / r.w : 1.0f;
    *out = D3DXVECTOR3(r.x * scale, r.y * scale, r.z * scale);
    return out;
}

// With w = 0 the translation row drops out. The result is not renormalised, and under non-uniform
// scaling a surface normal needs the inverse transpose matrix to stay perpendicular.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
    D3DXVECTOR4 direction(*v, 0.0f);
    D3DXVECTOR4 r;
    D3DXVec4Transform(&r, &direction, m);
    *out = D3DXVECTOR3(r.x, r.y, r.z);
    return out;
}

float D3DXVec4Dot(const D3DXVECTOR4* a, const D3DXVECTOR4* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

namespace {

// world * view * projection, with a null matrix standing for the identity.
D3DXMATRIX Combined(const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    // The order is essential: with row vectors the leftmost factor acts first, so a point passes
    // through world, then view, then projection.
    for (const D3DXMATRIX* part : {world, view, projection}) {
        if (part != nullptr) {
            m *= *part;
        }
    }
    return m;
}

}  // namespace

// Maps -1..1 onto the viewport, flipping y because pixel rows count downwards. In a 640 by 480
// viewport at (0, 0) with depth 0 to 1, the transformed point (0, 0, 0.5) lands on (320, 240,
// 0.5).
D3DXVECTOR3* D3DXVec3Project(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                             const D3DXMATRIX* projection, const D3DXMATRIX* view, const D3DXMATRIX* world) {
    D3DXMATRIX m = Combined(projection, view, world);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, v, &m);
    float width = static_cast<float>(viewport->Width);
    float height = static_cast<float>(viewport->Height);
    *out = D3DXVECTOR3(static_cast<float>(viewport->X) + (1.0f + p.x) * width * 0.5f,
                       static_cast<float>(viewport->Y) + (1.0f - p.y) * height * 0.5f,
                       viewport->MinZ + p.z * (viewport->MaxZ - viewport->MinZ));
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DVIEWPORT9* viewport,
                               const D3DXMATRIX* projection, const D3DXMATRIX* view,
                               const D3DXMATRIX* world) {
    float depthRange = viewport->MaxZ - viewport->MinZ;
    // These values are divisors below. A viewport without area or depth range cannot be mapped
    // back, so the caller gets null and `out` stays untouched.
    if (viewport->Width == 0 || viewport->Height == 0 || depthRange == 0.0f) {
        return nullptr;
    }
    // Inverting the combined matrix undoes projection, view and world in one step; a singular
    // product also yields null.
    D3DXMATRIX m = Combined(projection, view, world);
    D3DXMATRIX inverse;
    if (D3DXMatrixInverse(&inverse, nullptr, &m) == nullptr) {
        return nullptr;
    }
    // Reverses the viewport step of D3DXVec3Project: with X = 0 and Width = 640, x = 480 gives 480
    // * 2 / 640 - 1 = 0.5.
    D3DXVECTOR3 device(
        (v->x - static_cast<float>(viewport->X)) * 2.0f / static_cast<float>(viewport->Width) - 1.0f,
        1.0f - (v->y - static_cast<float>(viewport->Y)) * 2.0f / static_cast<float>(viewport->Height),
        (v->z - viewport->MinZ) / depthRange);
    // The division by w inside this call is needed to undo the perspective.
    return D3DXVec3TransformCoord(out, &device, &inverse);
}

}  // namespace platform
