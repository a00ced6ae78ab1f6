/*
 * A plain value type with the usual vector arithmetic in double precision. Most operations return
 * a new vector; the compound assignments and Normalise change the object itself. Length,
 * Normalised and Reflect are built on the simpler operations, so a change to Dot reaches them all.
 */
#pragma once

#include <cmath>

namespace client {

// Three doubles: positions, offsets and velocities of the collision queries
// and the object dynamics.
struct DoubleVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr DoubleVector() = default;
    constexpr DoubleVector(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    constexpr DoubleVector operator+(const DoubleVector& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr DoubleVector operator-(const DoubleVector& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr DoubleVector operator-() const { return {-x, -y, -z}; }
    constexpr DoubleVector operator*(double s) const { return {x * s, y * s, z * s}; }
    // The divisor is not tested: zero gives infinities or NaN, which IsFinite can detect.
    constexpr DoubleVector operator/(double s) const { return {x / s, y / s, z / s}; }
    constexpr DoubleVector& operator+=(const DoubleVector& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr DoubleVector& operator-=(const DoubleVector& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    // Compares exactly, with no tolerance; a vector holding a NaN is not equal even to itself.
    constexpr bool operator==(const DoubleVector&) const = default;

    constexpr double Dot(const DoubleVector& v) const { return x * v.x + y * v.y + z * v.z; }
    // The order of operands sets the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
    constexpr DoubleVector Cross(const DoubleVector& v) const {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }
    constexpr double LengthSquared() const { return Dot(*this); }
    double Length() const { return std::sqrt(LengthSquared()); }
    // A zero vector stays zero; answers the former length.
    double Normalise() {
        const double length = Length();
        // A NaN length fails this test too, leaving the components unchanged.
        if (length > 0.0) {
            x /= length;
            y /= length;
            z /= length;
        }
        return length;
    }
    DoubleVector Normalised() const {
        DoubleVector v = *this;
        v.Normalise();
        return v;
    }
    // v - 2 (v . n) n about a unit normal.
    constexpr DoubleVector Reflect(const DoubleVector& n) const { return *this - n * (2.0 * Dot(n)); }
    bool IsFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }
};

}  // namespace client
