/*
 * Checks quaternion construction, composition, interpolation and conversion, largely by turning
 * results into matrices and comparing them with the matrix functions. That route matters because q
 * and -q describe the same rotation: where the sign is open, matrices agree even if the components
 * do not. AxisAngle and ToMatrix carry most tests, so a fault in either shows up widely. One test
 * is stricter than the rest and compares float bits, so even a harmless-looking regrouping of the
 * axis-angle arithmetic would break it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/gfx/Math.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-5f;

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual(row, column), expected(row, column), kTolerance)
                << "entry " << row + 1 << column + 1;
        }
    }
}

void ExpectNear(const D3DXQUATERNION& actual, const D3DXQUATERNION& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
    EXPECT_NEAR(actual.w, expected.w, kTolerance);
}

D3DXQUATERNION AxisAngle(float x, float y, float z, float angle) {
    D3DXVECTOR3 axis(x, y, z);
    D3DXQUATERNION q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

D3DXMATRIX ToMatrix(const D3DXQUATERNION& q) {
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

TEST(MathQuaternionTest, NinetyDegreesAboutYIsRotationY) {
    D3DXQUATERNION q = AxisAngle(0, 1, 0, D3DX_PI / 2);
    const float half = std::sqrt(0.5f);
    // Quaternions store the half angle: for 90 degrees both sin(45) and cos(45) equal sqrt(0.5),
    // about 0.7071.
    ExpectNear(q, D3DXQUATERNION(0, half, 0, half));
    D3DXMATRIX expected;
    ExpectNear(ToMatrix(q), *D3DXMatrixRotationY(&expected, D3DX_PI / 2));

    // The axis is normalised first; a zero axis is no rotation.
    ExpectNear(AxisAngle(0, 5, 0, D3DX_PI / 2), q);
    ExpectNear(AxisAngle(0, 0, 0, 1.0f), D3DXQUATERNION(0, 0, 0, 1));
}

// The rotation is exactly the normalised axis (x * (1 / |x|)) times the
// sine of the half angle, bit for bit, whether or not the axis has unit length:
// stored orientations and peers compare these bits.
TEST(MathQuaternionTest, AxisAngleKeepsTheBitsOfTheNormalisedFormula) {
    const float wire = 1.0f / 32767.0f;  // how object messages scale a 16-bit axis
    // Besides clear cases such as length 5, the list has lengths just off 1, such as 32768 / 32767
    // and one float step above 1. A shortcut that skips normalising for nearly unit axes would
    // change their bits. The negative zero must keep its sign.
    const D3DXVECTOR3 axes[] = {
        {0, 0, 32767 * wire},
        {0, -32767 * wire, 0},
        {32767 * wire, 0, 0},
        {0, 0, -32768 * wire},
        {0.6f, 0.8f, 0},
        {1, 1, 1},
        {3, 4, 0},
        {1e-3f, 0, 0},
        {0, 1.0000001f, 0},
        {-0.0f, 0, 1},
    };
    for (const D3DXVECTOR3& axis : axes) {
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        const float scale = 1.0f / length;
        const float angle = 0.6f;
        const float s = std::sin(angle * 0.5f);
        // The grouping matters: (axis * scale) * s rounds after each product, and axis * (scale *
        // s) could end in a different last bit.
        const D3DXQUATERNION expected(axis.x * scale * s, axis.y * scale * s, axis.z * scale * s,
                                      std::cos(angle * 0.5f));
        const D3DXQUATERNION q = AxisAngle(axis.x, axis.y, axis.z, angle);
        const float got[] = {q.x, q.y, q.z, q.w};
        const float want[] = {expected.x, expected.y, expected.z, expected.w};
        for (int i = 0; i < 4; ++i) {
            // Comparing bit patterns is stricter than comparing floats, which would accept -0.0 as
            // equal to 0.0.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(want[i]))
                << "axis " << axis.x << ", " << axis.y << ", " << axis.z << " component " << i;
        }
    }
}

TEST(MathQuaternionTest, MultiplyAppliesTheFirstRotationFirst) {
    D3DXQUATERNION aboutX = AxisAngle(1, 0, 0, D3DX_PI / 2);
    D3DXQUATERNION aboutY = AxisAngle(0, 1, 0, D3DX_PI / 2);
    D3DXQUATERNION product;
    D3DXQuaternionMultiply(&product, &aboutX, &aboutY);
    // The product follows the matrix order, so the left operand acts first. This is the reverse of
    // the usual mathematical notation for quaternion products.
    ExpectNear(ToMatrix(product), ToMatrix(aboutX) * ToMatrix(aboutY));
    ExpectNear(aboutX * aboutY, product);

    // y turns to z under the x rotation, then z turns to x under the y rotation.
    D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 turned;
    D3DXMATRIX m = ToMatrix(product);
    D3DXVec3TransformCoord(&turned, &up, &m);
    EXPECT_NEAR(turned.x, 1.0f, kTolerance);
    EXPECT_NEAR(turned.y, 0.0f, kTolerance);
    EXPECT_NEAR(turned.z, 0.0f, kTolerance);

    // The other order is a different rotation.
    D3DXQUATERNION reversed = aboutY * aboutX;
    // The product is (0.5, 0.5, -0.5, 0.5), while the reversed one has z = +0.5, so the sum is
    // about 1 and well clear of the threshold.
    EXPECT_GT(std::fabs(reversed.x - product.x) + std::fabs(reversed.z - product.z), 0.5f);

    // Output aliasing an input.
    D3DXQUATERNION inPlace = aboutX;
    D3DXQuaternionMultiply(&inPlace, &inPlace, &aboutY);
    ExpectNear(inPlace, product);
}

TEST(MathQuaternionTest, YawPitchRollMatchesTheMatrixForm) {
    struct Angles {
        float yaw, pitch, roll;
    };
    // The first three cases isolate yaw, pitch and roll, so a mixed-up axis is easy to identify;
    // the last two combine them and depend on the order.
    for (const Angles& a : {Angles{0.3f, 0, 0}, Angles{0, 0.3f, 0}, Angles{0, 0, 0.3f},
                            Angles{0.5f, -1.2f, 2.5f}, Angles{3.0f, 1.5f, -0.7f}}) {
        SCOPED_TRACE(::testing::Message() << a.yaw << " " << a.pitch << " " << a.roll);
        D3DXQUATERNION q;
        D3DXQuaternionRotationYawPitchRoll(&q, a.yaw, a.pitch, a.roll);
        D3DXMATRIX expected;
        D3DXMatrixRotationYawPitchRoll(&expected, a.yaw, a.pitch, a.roll);
        ExpectNear(ToMatrix(q), expected);
        // Unit length is checked separately from the matrix, because the other operations rely on
        // rotations staying normalised.
        EXPECT_NEAR(D3DXQuaternionLength(&q), 1.0f, kTolerance);
    }
}

TEST(MathQuaternionTest, RotationMatrixRoundTripsThroughEveryBranch) {
    // Identity and small turns take the positive-trace branch; half turns
    // about each axis take the branch of that axis.
    for (const D3DXQUATERNION& q :
         {D3DXQUATERNION(0, 0, 0, 1), AxisAngle(1, 2, 3, 0.8f), AxisAngle(1, 0, 0, D3DX_PI),
          AxisAngle(0, 1, 0, D3DX_PI), AxisAngle(0, 0, 1, D3DX_PI), AxisAngle(1, 1, 0, 3.0f),
          AxisAngle(0, -1, 2, 2.9f)}) {
        D3DXMATRIX m = ToMatrix(q);
        D3DXQUATERNION back;
        D3DXQuaternionRotationMatrix(&back, &m);
        EXPECT_NEAR(D3DXQuaternionLength(&back), 1.0f, kTolerance);
        // Compared as matrices, since the quaternion that comes back may be the negative of the
        // one that went in.
        ExpectNear(ToMatrix(back), m);
    }

    // The translation row does not matter.
    D3DXMATRIX m = ToMatrix(AxisAngle(0, 0, 1, 0.5f));
    m(3, 0) = 100;
    m(3, 2) = -4;
    D3DXQUATERNION back;
    D3DXQuaternionRotationMatrix(&back, &m);
    ExpectNear(back, AxisAngle(0, 0, 1, 0.5f));
}

TEST(MathQuaternionTest, SlerpFollowsTheShortArc) {
    D3DXQUATERNION identity;
    D3DXQUATERNION quarter = AxisAngle(0, 0, 1, D3DX_PI / 2);
    D3DXQUATERNION out;

    // The angle advances evenly with the parameter: half of a 90 degree turn is 45 degrees, and a
    // parameter of 0.25 gives 22.5. The default-constructed quaternion serves as the identity
    // here.
    ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarter, 0.5f), AxisAngle(0, 0, 1, D3DX_PI / 4));
    ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarter, 0.0f), identity);
    ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarter, 1.0f), quarter);
    ExpectNear(*D3DXQuaternionSlerp(&out, &identity, &quarter, 0.25f), AxisAngle(0, 0, 1, D3DX_PI / 8));

    // -quarter is the same rotation; the halfway point is still the eighth turn.
    D3DXQUATERNION negated = -quarter;
    // The dot product of the inputs is about -0.707. Without flipping one sign, the interpolation
    // would take the long way round.
    D3DXQuaternionSlerp(&out, &identity, &negated, 0.5f);
    ExpectNear(ToMatrix(out), ToMatrix(AxisAngle(0, 0, 1, D3DX_PI / 4)));

    // Nearly equal inputs blend without dividing by a vanishing sine.
    D3DXQUATERNION close = AxisAngle(0, 0, 1, 1e-4f);
    // The dot product, cos(5e-5), differs from 1 by about 1.25e-9, less than a float can resolve.
    // The angle between them can thus come out as 0, and the usual division by its sine would be 0
    // / 0.
    D3DXQuaternionSlerp(&out, &identity, &close, 0.5f);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.w));
    ExpectNear(out, AxisAngle(0, 0, 1, 5e-5f));
}

TEST(MathQuaternionTest, NormalizeConjugateAndAxisAngle) {
    D3DXQUATERNION q(0, 0, 0, 2);
    D3DXQuaternionNormalize(&q, &q);
    ExpectNear(q, D3DXQUATERNION(0, 0, 0, 1));

    D3DXQUATERNION zero(0, 0, 0, 0);
    D3DXQuaternionNormalize(&q, &zero);
    EXPECT_EQ(q, zero) << "a zero quaternion stays zero rather than NaN";

    D3DXQUATERNION turn = AxisAngle(1, 2, 2, 1.2f);
    D3DXQUATERNION conjugate;
    D3DXQuaternionConjugate(&conjugate, &turn);
    // For a unit quaternion the conjugate is the inverse, so the product is the identity.
    ExpectNear(turn * conjugate, D3DXQUATERNION(0, 0, 0, 1));

    D3DXVECTOR3 axis;
    float angle = 0;
    D3DXQuaternionToAxisAngle(&turn, &axis, &angle);
    EXPECT_NEAR(angle, 1.2f, kTolerance);
    const float s = std::sin(0.6f);
    // The axis comes back as the stored vector part, not normalised: the unit axis (1, 2, 2) / 3
    // is still multiplied by sin(0.6).
    EXPECT_NEAR(axis.x, s / 3, kTolerance);
    EXPECT_NEAR(axis.y, 2 * s / 3, kTolerance);

    // A w drifted just above 1 gives angle 0, not NaN.
    D3DXQUATERNION drifted(0, 0, 0, 1.0000002f);
    // The arc cosine is undefined above 1, so w has to be limited first. The axis pointer may be
    // null, and angle still held 1.2 from the previous call, so the 0 is newly written.
    D3DXQuaternionToAxisAngle(&drifted, nullptr, &angle);
    EXPECT_EQ(angle, 0.0f);
}

}  // namespace
}  // namespace platform
