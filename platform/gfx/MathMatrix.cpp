/*
 * Builds, combines and inverts 4x4 matrices for row vectors: the translation sits in the fourth
 * row, and in a product the left matrix acts first. Functions that read a matrix finish reading it
 * before they write out, so out may be one of the inputs. Determinant and inverse share one
 * cofactor routine in double precision. The rotation builders take radians and agree with each
 * other in sign and order.
 */
#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const {
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, this, &other);
    return product;
}

// Compares exactly, without a tolerance. A matrix holding a NaN is unequal even to itself, while 0
// and -0 count as equal.
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (m[row][column] != other.m[row][column]) {
                return false;
            }
        }
    }
    return true;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

// The test is exact, so a product that should cancel out but is off by rounding does not pass.
bool D3DXMatrixIsIdentity(const D3DXMATRIX* m) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return *m == identity;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
    // Collected in a local because out may be a or b, whose elements are still needed for later
    // rows. Order matters: a translation by 1 along x times a scaling by 2 moves by 2, the reverse
    // product by 1.
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            r.m[row][column] = a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                               a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m) {
    // Writing straight into out would, when out is m, overwrite elements before their mirror
    // images were read.
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            r.m[row][column] = m->m[column][row];
        }
    }
    *out = r;
    return out;
}

namespace {

// Cofactor inverse in double precision. adjugate receives the transposed
// cofactors; the determinant is returned.
double Adjugate(const D3DXMATRIX& in, double adjugate[4][4]) {
    double a[16];
    for (int i = 0; i < 16; ++i) {
        a[i] = in.m[i / 4][i % 4];
    }
    // s0 to s5 are the 2x2 determinants of the upper two rows, c0 to c5 those of the lower two.
    // The same index means the same pair of columns: 01, 02, 03, 12, 13, 23.
    double s0 = a[0] * a[5] - a[4] * a[1];
    double s1 = a[0] * a[6] - a[4] * a[2];
    double s2 = a[0] * a[7] - a[4] * a[3];
    double s3 = a[1] * a[6] - a[5] * a[2];
    double s4 = a[1] * a[7] - a[5] * a[3];
    double s5 = a[2] * a[7] - a[6] * a[3];
    double c5 = a[10] * a[15] - a[14] * a[11];
    double c4 = a[9] * a[15] - a[13] * a[11];
    double c3 = a[9] * a[14] - a[13] * a[10];
    double c2 = a[8] * a[15] - a[12] * a[11];
    double c1 = a[8] * a[14] - a[12] * a[10];
    double c0 = a[8] * a[13] - a[12] * a[9];

    // The result is already transposed: element [0][3] is the cofactor of in[3][0]. The left two
    // columns are built from the c values, the right two from the s values.
    adjugate[0][0] = a[5] * c5 - a[6] * c4 + a[7] * c3;
    adjugate[0][1] = -a[1] * c5 + a[2] * c4 - a[3] * c3;
    adjugate[0][2] = a[13] * s5 - a[14] * s4 + a[15] * s3;
    adjugate[0][3] = -a[9] * s5 + a[10] * s4 - a[11] * s3;
    adjugate[1][0] = -a[4] * c5 + a[6] * c2 - a[7] * c1;
    adjugate[1][1] = a[0] * c5 - a[2] * c2 + a[3] * c1;
    adjugate[1][2] = -a[12] * s5 + a[14] * s2 - a[15] * s1;
    adjugate[1][3] = a[8] * s5 - a[10] * s2 + a[11] * s1;
    adjugate[2][0] = a[4] * c4 - a[5] * c2 + a[7] * c0;
    adjugate[2][1] = -a[0] * c4 + a[1] * c2 - a[3] * c0;
    adjugate[2][2] = a[12] * s4 - a[13] * s2 + a[15] * s0;
    adjugate[2][3] = -a[8] * s4 + a[9] * s2 - a[11] * s0;
    adjugate[3][0] = -a[4] * c3 + a[5] * c1 - a[6] * c0;
    adjugate[3][1] = a[0] * c3 - a[1] * c1 + a[2] * c0;
    adjugate[3][2] = -a[12] * s3 + a[13] * s1 - a[14] * s0;
    adjugate[3][3] = a[8] * s3 - a[9] * s1 + a[10] * s0;

    // Each s is paired with the c of the two other columns, so the indices add up to 5. A scaling
    // by 2, 3, 4 has s0 = 6 and c5 = 4 as its only non-zero product, giving 24.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

}  // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m) {
    double adjugate[4][4];
    return static_cast<float>(Adjugate(*m, adjugate));
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
    double adjugate[4][4];
    double det = Adjugate(*m, adjugate);
    // Stored before the test below, so the caller gets the determinant even when the inversion
    // fails.
    if (determinant != nullptr) {
        *determinant = static_cast<float>(det);
    }
    // Tested in double: a scaling by 1e-16 on all three axes has determinant 1e-48, which becomes
    // 0 as a float but can still be inverted. Only an exact zero is refused, so a nearly singular
    // matrix gives very large elements.
    if (det == 0.0 || !std::isfinite(det)) {
        return nullptr;
    }
    double scale = 1.0 / det;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out->m[row][column] = static_cast<float>(adjugate[row][column] * scale);
        }
    }
    return out;
}

// With the offsets in the fourth row, a vector is moved in proportion to its w: points with w = 1
// shift, directions with w = 0 do not.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz) {
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +y towards +z, as row 1 shows: (0, c, s).
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +z towards +x, which is why the minus sign sits in row 0 here.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

// A positive angle turns +x towards +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle) {
    float c = std::cos(angle);
    float s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle) {
    D3DXVECTOR3 n;
    D3DXVec3Normalize(&n, axis);
    if (n == D3DXVECTOR3{}) {
        // No axis, no rotation.
        return D3DXMatrixIdentity(out);
    }
    float c = std::cos(angle);
    float s = std::sin(angle);
    // t weights the part of a vector that lies along the axis and must survive the turn. For the
    // axis (0, 0, 1) the last diagonal element is t + c = 1 and the rest equals
    // D3DXMatrixRotationZ.
    float t = 1.0f - c;
    *out = D3DXMATRIX(t * n.x * n.x + c, t * n.x * n.y + s * n.z, t * n.x * n.z - s * n.y, 0,  //
                      t * n.x * n.y - s * n.z, t * n.y * n.y + c, t * n.y * n.z + s * n.x, 0,  //
                      t * n.x * n.z + s * n.y, t * n.y * n.z - s * n.x, t * n.z * n.z + c, 0,  //
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll) {
    D3DXMATRIX rollM;
    D3DXMATRIX pitchM;
    D3DXMATRIX yawM;
    D3DXMatrixRotationZ(&rollM, roll);
    D3DXMatrixRotationX(&pitchM, pitch);
    D3DXMatrixRotationY(&yawM, yaw);
    *out = rollM * pitchM * yawM;
    return out;
}

// Expects a unit quaternion and does not normalise it; another length distorts the result, though
// all zeros give the identity. A quarter turn about z has z = w = 0.7071, so row 0 becomes (0, 1,
// 0), as in D3DXMatrixRotationZ.
D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q) {
    float x = q->x;
    float y = q->y;
    float z = q->z;
    float w = q->w;
    *out = D3DXMATRIX(1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0,  //
                      2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0,  //
                      2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0,  //
                      0, 0, 0, 1);
    return out;
}

// The camera's axes go into the columns, which undoes its rotation, and the last row brings the
// eye to the origin. With the eye at (0, 0, -5) looking at the origin and up along y, that row is
// (0, 0, 5, 1): the origin lies 5 ahead.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up) {
    D3DXVECTOR3 forward = *at - *eye;
    D3DXVec3Normalize(&forward, &forward);
    D3DXVECTOR3 right;
    // The order up x forward makes right point to +x when up is +y and forward is +z; swapping it
    // would mirror the picture.
    D3DXVec3Cross(&right, up, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVECTOR3 upward;
    // Needs no normalising, since forward and right are perpendicular unit vectors.
    D3DXVec3Cross(&upward, &forward, &right);
    *out = D3DXMATRIX(right.x, upward.x, forward.x, 0,  //
                      right.y, upward.y, forward.y, 0,  //
                      right.z, upward.z, forward.z, 0,  //
                      -D3DXVec3Dot(&right, eye), -D3DXVec3Dot(&upward, eye), -D3DXVec3Dot(&forward, eye), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar) {
    float tangent = std::tan(fovY * 0.5f);
    // These cases would divide by zero or spread infinities and NaN; a NaN field of view is caught
    // through its tangent.
    if (aspect == 0.0f || tangent == 0.0f || zNear == zFar || !std::isfinite(tangent) ||
        !std::isfinite(aspect)) {
        D3DXMatrixIdentity(out);
        return nullptr;
    }
    float yScale = 1.0f / tangent;
    float xScale = yScale / aspect;
    // The 1 in the third row copies z into w. With near 1 and far 101, depth is 1.01: z = 1 gives
    // 0, and z = 101 gives 102.01 - 1.01 = 101, which divided by w is 1.
    float depth = zFar / (zFar - zNear);
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, depth, 1, 0, 0, -zNear * depth, 0);
    return out;
}

}  // namespace platform
