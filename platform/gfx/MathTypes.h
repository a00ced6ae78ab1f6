/*
 * Small value types for 3D maths, with most arithmetic written as inline constexpr operators that
 * work component by component. Plain operators return a new value, while compound ones change the
 * left operand and return it. The matrix product and comparison and the quaternion product are
 * only declared here, because they are more than a componentwise step. The inline comparisons are
 * exact float comparisons, so results that differ by rounding are unequal and a NaN equals
 * nothing. The size checks at the end pin the memory layout that the device and stored records
 * depend on.
 */
#pragma once

// The vector, matrix, quaternion and plane types of the maths module. They
// extend the plain device records (D3DVECTOR, D3DMATRIX) without adding data,
// so a D3DXMATRIX can be passed wherever the device takes a D3DMATRIX.

#include <cstddef>

#include "platform/gfx/D3DTypes.h"

namespace platform {

constexpr float D3DX_PI = 3.141592654f;

// The bracketed ratio is a constant, so a call costs one multiplication: 90 degrees gives about
// 1.5708.
constexpr float D3DXToRadian(float degrees) {
    return degrees * (D3DX_PI / 180.0f);
}
// Inverse of D3DXToRadian up to float rounding, so a round trip need not return exactly the same
// value.
constexpr float D3DXToDegree(float radians) {
    return radians * (180.0f / D3DX_PI);
}

struct D3DXVECTOR2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr D3DXVECTOR2() = default;
    constexpr D3DXVECTOR2(float vx, float vy) : x(vx), y(vy) {}

    constexpr D3DXVECTOR2 operator+(const D3DXVECTOR2& v) const { return {x + v.x, y + v.y}; }
    constexpr D3DXVECTOR2 operator-(const D3DXVECTOR2& v) const { return {x - v.x, y - v.y}; }
    constexpr D3DXVECTOR2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const D3DXVECTOR2& v) const { return x == v.x && y == v.y; }
};

struct D3DXVECTOR3 : D3DVECTOR {
    constexpr D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float vx, float vy, float vz) : D3DVECTOR{vx, vy, vz} {}
    // Deliberately not explicit: a plain D3DVECTOR converts by itself wherever a D3DXVECTOR3 is
    // expected, including as the right operand of these operators.
    constexpr D3DXVECTOR3(const D3DVECTOR& v) : D3DVECTOR(v) {}

    constexpr D3DXVECTOR3& operator+=(const D3DXVECTOR3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr D3DXVECTOR3& operator-=(const D3DXVECTOR3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // The factor is taken by value, so v *= v.x scales all three components by the old x even
    // though x is changed first.
    constexpr D3DXVECTOR3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    constexpr D3DXVECTOR3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Division by zero gives the zero vector rather than infinities.
    constexpr D3DXVECTOR3 operator/(float s) const {
        // Only an exact zero (of either sign) is caught; a very small s still divides and can
        // overflow to infinity.
        return s == 0.0f ? D3DXVECTOR3{} : D3DXVECTOR3{x / s, y / s, z / s};
    }
    constexpr bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
};

constexpr D3DXVECTOR3 operator*(float s, const D3DXVECTOR3& v) {
    return v * s;
}

struct D3DXVECTOR4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr D3DXVECTOR4() = default;
    constexpr D3DXVECTOR4(float vx, float vy, float vz, float vw) : x(vx), y(vy), z(vz), w(vw) {}
    // Extends a three-part vector to homogeneous form. A vw of 1 makes it a point that a matrix
    // can translate, a vw of 0 a direction that ignores translation.
    constexpr D3DXVECTOR4(const D3DVECTOR& v, float vw) : x(v.x), y(v.y), z(v.z), w(vw) {}

    constexpr D3DXVECTOR4 operator+(const D3DXVECTOR4& v) const {
        return {x + v.x, y + v.y, z + v.z, w + v.w};
    }
    constexpr D3DXVECTOR4 operator-(const D3DXVECTOR4& v) const {
        return {x - v.x, y - v.y, z - v.z, w - v.w};
    }
    constexpr D3DXVECTOR4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const D3DXVECTOR4& v) const {
        return x == v.x && y == v.y && z == v.z && w == v.w;
    }
};

// Row-major, row vectors: v' = v * M, and A * B applies A first, then B.
struct D3DXMATRIX : D3DMATRIX {
    constexpr D3DXMATRIX() = default;
    constexpr D3DXMATRIX(const D3DMATRIX& other) : D3DMATRIX(other) {}
    // Arguments run row by row and are numbered from one, unlike operator(): m41 is element (3,
    // 0). With row vectors the translation sits in m41, m42 and m43.
    constexpr D3DXMATRIX(float m11, float m12, float m13, float m14, float m21, float m22, float m23,
                         float m24, float m31, float m32, float m33, float m34, float m41, float m42,
                         float m43, float m44)
        : D3DMATRIX{
              {{m11, m12, m13, m14}, {m21, m22, m23, m24}, {m31, m32, m33, m34}, {m41, m42, m43, m44}}} {}

    // Zero-based row and column.
    constexpr float& operator()(std::size_t row, std::size_t column) { return m[row][column]; }
    // Neither overload checks its indices; both must be 0 to 3.
    constexpr float operator()(std::size_t row, std::size_t column) const { return m[row][column]; }

    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
    // The product is complete before it is assigned, so m *= m is valid. The transform already
    // held is applied first, then the other one.
    D3DXMATRIX& operator*=(const D3DXMATRIX& other) { return *this = *this * other; }
    bool operator==(const D3DXMATRIX& other) const;
};

// Components x, y, z, w; identity (0, 0, 0, 1). q1 * q2 is the rotation q1
// followed by q2, the order of D3DXQuaternionMultiply.
struct D3DXQUATERNION {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // The default of 1 makes a default-constructed quaternion the identity rotation instead of an
    // all-zero value that is no rotation.
    float w = 1.0f;

    constexpr D3DXQUATERNION() = default;
    constexpr D3DXQUATERNION(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}

    constexpr D3DXQUATERNION operator+(const D3DXQUATERNION& q) const {
        return {x + q.x, y + q.y, z + q.z, w + q.w};
    }
    constexpr D3DXQUATERNION operator-(const D3DXQUATERNION& q) const {
        return {x - q.x, y - q.y, z - q.z, w - q.w};
    }
    // Negating all four components gives the same rotation, not the opposite one; the inverse of a
    // unit quaternion negates x, y and z only.
    constexpr D3DXQUATERNION operator-() const { return {-x, -y, -z, -w}; }
    // Scaling, like adding and subtracting, does not keep unit length, so a blended result has to
    // be normalised before it is used as a rotation.
    constexpr D3DXQUATERNION operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    D3DXQUATERNION operator*(const D3DXQUATERNION& q) const;
    constexpr bool operator==(const D3DXQUATERNION& q) const {
        return x == q.x && y == q.y && z == q.z && w == q.w;
    }
};

// a*x + b*y + c*z + d = 0; (a, b, c) is the normal.
struct D3DXPLANE {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr D3DXPLANE() = default;
    // Coefficients are stored as given. Putting a point into the equation yields its signed
    // distance only if (a, b, c) has length 1.
    constexpr D3DXPLANE(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}
    // Compares coefficients, not geometry: (1, 0, 0, -2) and (2, 0, 0, -4) describe the same plane
    // but are unequal.
    constexpr bool operator==(const D3DXPLANE& p) const {
        return a == p.a && b == p.b && c == p.c && d == p.d;
    }
};

// Fails to compile if a member or a virtual function is added here or in the base record.
static_assert(sizeof(D3DXVECTOR3) == 12, "passed to the device and stored in records as three floats");
static_assert(sizeof(D3DXMATRIX) == 64, "passed to the device as a D3DMATRIX");
// Only the size is checked. Reordering the members would still compile but would change the
// meaning of stored orientations.
static_assert(sizeof(D3DXQUATERNION) == 16, "orientations are stored as four floats x, y, z, w");
static_assert(sizeof(D3DXPLANE) == 16, "frustum planes are kept as four floats");

}  // namespace platform
