#include <algorithm>
#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const {
    D3DXQUATERNION product;
    D3DXQuaternionMultiply(&product, this, &q);
    return product;
}

D3DXQUATERNION* D3DXQuaternionIdentity(D3DXQUATERNION* out) {
    *out = D3DXQUATERNION(0, 0, 0, 1);
    return out;
}

float D3DXQuaternionDot(const D3DXQUATERNION* a, const D3DXQUATERNION* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z + a->w * b->w;
}

float D3DXQuaternionLength(const D3DXQUATERNION* q) {
    return std::sqrt(D3DXQuaternionDot(q, q));
}

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    float length = D3DXQuaternionLength(q);
    // The zero quaternion stays zero instead of becoming NaN.
    *out = length > 0.0f ? *q * (1.0f / length) : D3DXQUATERNION(0, 0, 0, 0);
    return out;
}

D3DXQUATERNION* D3DXQuaternionConjugate(D3DXQUATERNION* out, const D3DXQUATERNION* q) {
    *out = D3DXQUATERNION(-q->x, -q->y, -q->z, q->w);
    return out;
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* a,
                                       const D3DXQUATERNION* b) {
    // The Hamilton product b a: rotating by a first, then by b.
    D3DXQUATERNION r(b->w * a->x + b->x * a->w + b->y * a->z - b->z * a->y,
                     b->w * a->y - b->x * a->z + b->y * a->w + b->z * a->x,
                     b->w * a->z + b->x * a->y - b->y * a->x + b->z * a->w,
                     b->w * a->w - b->x * a->x - b->y * a->y - b->z * a->z);
    *out = r;
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch, float roll) {
    // Roll about z, then pitch about x, then yaw about y, as the matrix form.
    float sy = std::sin(yaw * 0.5f);
    float cy = std::cos(yaw * 0.5f);
    float sp = std::sin(pitch * 0.5f);
    float cp = std::cos(pitch * 0.5f);
    float sr = std::sin(roll * 0.5f);
    float cr = std::cos(roll * 0.5f);
    *out = D3DXQUATERNION(cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr,
                          cy * cp * sr - sy * sp * cr, cy * cp * cr + sy * sp * sr);
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* matrix) {
    const auto& m = matrix->m;
    float trace = m[0][0] + m[1][1] + m[2][2];
    D3DXQUATERNION q;
    // Divide by the largest of the four candidate components so the square
    // root never comes near zero.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = D3DXQUATERNION((m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s,
                           0.25f * s);
    } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
        float s = std::sqrt(std::max(0.0f, 1.0f + m[0][0] - m[1][1] - m[2][2])) * 2.0f;
        if (s == 0.0f) {
            return D3DXQuaternionIdentity(out);
        }
        q = D3DXQUATERNION(0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s,
                           (m[1][2] - m[2][1]) / s);
    } else if (m[1][1] >= m[2][2]) {
        float s = std::sqrt(std::max(0.0f, 1.0f + m[1][1] - m[0][0] - m[2][2])) * 2.0f;
        if (s == 0.0f) {
            return D3DXQuaternionIdentity(out);
        }
        q = D3DXQUATERNION((m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s,
                           (m[2][0] - m[0][2]) / s);
    } else {
        float s = std::sqrt(std::max(0.0f, 1.0f + m[2][2] - m[0][0] - m[1][1])) * 2.0f;
        if (s == 0.0f) {
            return D3DXQuaternionIdentity(out);
        }
        q = D3DXQUATERNION((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s,
                           (m[0][1] - m[1][0]) / s);
    }
    *out = q;
    return out;
}

void D3DXQuaternionToAxisAngle(const D3DXQUATERNION* q, D3DXVECTOR3* axis, float* angle) {
    if (axis != nullptr) {
        *axis = D3DXVECTOR3(q->x, q->y, q->z);
    }
    if (angle != nullptr) {
        // A slightly unnormalised w must not leave acos's domain.
        *angle = 2.0f * std::acos(std::clamp(q->w, -1.0f, 1.0f));
    }
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* a, const D3DXQUATERNION* b,
                                    float t) {
    float cosine = D3DXQuaternionDot(a, b);
    // q and -q are the same rotation; go the short way round.
    float sign = 1.0f;
    if (cosine < 0.0f) {
        sign = -1.0f;
        cosine = -cosine;
    }
    float weightA = 1.0f - t;
    float weightB = t;
    // Nearly equal rotations: sin(theta) is too small to divide by, and the
    // straight blend is as good.
    if (1.0f - cosine > 0.001f) {
        float theta = std::acos(std::min(cosine, 1.0f));
        float sine = std::sin(theta);
        weightA = std::sin((1.0f - t) * theta) / sine;
        weightB = std::sin(t * theta) / sine;
    }
    *out = *a * weightA + *b * (weightB * sign);
    return out;
}

}  // namespace platform
