#pragma once

namespace client {

// Three doubles: the positions and offsets of the collision queries.
struct DoubleVector {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend DoubleVector operator+(const DoubleVector& a, const DoubleVector& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend DoubleVector operator-(const DoubleVector& a, const DoubleVector& b) {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend DoubleVector operator*(const DoubleVector& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(const DoubleVector&, const DoubleVector&) = default;

    double Dot(const DoubleVector& other) const { return x * other.x + y * other.y + z * other.z; }
    double LengthSquared() const { return Dot(*this); }
};

}  // namespace client
