/*
 * Checks matrix construction, composition, inversion and the vector transforms built on them,
 * mostly against entries derived by hand. The expectations fix the conventions the rest depends
 * on: vectors are rows multiplied from the left, translation sits in the fourth row, the left
 * factor of a product applies first, and view space looks along +z. The fixture near the end
 * combines world, view, projection and viewport into pixel coordinates and back. Failure behaviour
 * is checked as closely as results, because it differs by function: a refused perspective writes
 * the identity, while a refused inverse or unprojection leaves its output alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/Math.h"

namespace platform {
namespace {

constexpr float kTolerance = 1e-4f;

void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = kTolerance) {
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(actual(row, column), expected(row, column), tolerance)
                << "entry " << row + 1 << column + 1;
        }
    }
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXVECTOR3 TransformCoord(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

TEST(MathMatrixTest, LookAtFromMinusFiveZIsATranslationByFive) {
    D3DXVECTOR3 eye(0, 0, -5);
    D3DXVECTOR3 at(0, 0, 0);
    D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    ASSERT_EQ(D3DXMatrixLookAtLH(&view, &eye, &at, &up), &view);
    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, 0, 0, 5);
    // Moving the world by +5 along z puts the eye at the origin; the axes already line up, so no
    // rotation remains.
    ExpectNear(view, expected);
}

TEST(MathMatrixTest, LookAtAlongMinusXPutsWorldZToTheRight) {
    D3DXVECTOR3 eye(5, 0, 0);
    D3DXVECTOR3 at(0, 0, 0);
    D3DXVECTOR3 up(0, 1, 0);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // The view axes go into the columns: forward is (-1, 0, 0), right is up x forward = (0, 0, 1),
    // and up stays (0, 1, 0). The last row holds the negated dot products of these axes with the
    // eye, which gives 5 for forward.
    ExpectNear(view, D3DXMATRIX(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1));
    ExpectNear(TransformCoord(D3DXVECTOR3(0, 0, 1), view), D3DXVECTOR3(1, 0, 5));
}

TEST(MathMatrixTest, LookAtDegenerateInputsStayFinite) {
    D3DXVECTOR3 eye(1, 2, 3);
    D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 above(1, 7, 3);
    // The first target equals the eye, so there is no view direction. The second is straight above
    // it, so the direction is parallel to up and their cross product vanishes. Only finite entries
    // are required, not a particular matrix.
    for (const D3DXVECTOR3& at : {eye, above}) {
        D3DXMATRIX view;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(view(i / 4, i % 4)));
        }
    }
}

TEST(MathMatrixTest, PerspectiveFovHasTheKnownEntries) {
    D3DXMATRIX projection;
    ASSERT_EQ(D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f), &projection);
    float yScale = 2.4142136f;  // cot(pi / 8)
    // The x scale is the y scale divided by the aspect ratio, hence the factor 0.75. Depth uses zf
    // / (zf - zn) = 100 / 99 and -zn * zf / (zf - zn) = -100 / 99, and the 1 in the third row
    // copies view z into w.
    ExpectNear(projection, D3DXMATRIX(yScale * 0.75f, 0, 0, 0, 0, yScale, 0, 0, 0, 0, 100.0f / 99.0f, 1, 0, 0,
                                      -100.0f / 99.0f, 0));
    // The near plane maps to depth 0 and the far plane to depth 1.
    EXPECT_NEAR(TransformCoord(D3DXVECTOR3(0, 0, 1), projection).z, 0.0f, kTolerance);
    EXPECT_NEAR(TransformCoord(D3DXVECTOR3(0, 0, 100), projection).z, 1.0f, kTolerance);
    // Here w is 10: x = 1.8106602 / 10, y = 2.4142136 / 10, and z = (10 - 1) * 100 / 99 / 10 =
    // 0.9090909.
    ExpectNear(TransformCoord(D3DXVECTOR3(1, 1, 10), projection),
               D3DXVECTOR3(0.1810660f, 0.2414214f, 0.9090909f));
}

TEST(MathMatrixTest, DegeneratePerspectiveFailsWithTheIdentity) {
    struct Case {
        const char* name;
        float fov, aspect, zn, zf;
    };
    for (const Case& c :
         {Case{"zero aspect", 1.0f, 0.0f, 1.0f, 100.0f}, Case{"zero fov", 0.0f, 1.0f, 1.0f, 100.0f},
          Case{"near equals far", 1.0f, 1.0f, 5.0f, 5.0f},
          Case{"infinite aspect", 1.0f, INFINITY, 1.0f, 100.0f}}) {
        // Filled with twos so that the identity found afterwards must have been written by the
        // failing call.
        D3DXMATRIX projection(2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2);
        EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&projection, c.fov, c.aspect, c.zn, c.zf), nullptr) << c.name;
        EXPECT_TRUE(D3DXMatrixIsIdentity(&projection)) << c.name;
    }
}

TEST(MathMatrixTest, MultiplyAppliesTheLeftMatrixFirst) {
    D3DXMATRIX move;
    D3DXMATRIX turn;
    D3DXMatrixTranslation(&move, 1, 0, 0);
    D3DXMatrixRotationZ(&turn, D3DX_PI / 2);
    D3DXVECTOR3 origin(0, 0, 0);
    // Moving first puts the origin at (1, 0, 0), which the quarter turn carries to (0, 1, 0).
    // Turning first leaves the origin in place, so only the move shows.
    ExpectNear(TransformCoord(origin, move * turn), D3DXVECTOR3(0, 1, 0));
    ExpectNear(TransformCoord(origin, turn * move), D3DXVECTOR3(1, 0, 0));

    // The output may alias an input.
    D3DXMATRIX product = move;
    // This only works if the product is complete before the output is written; storing entries
    // early would destroy input values that later entries still need.
    D3DXMatrixMultiply(&product, &product, &turn);
    ExpectNear(product, move * turn);
}

TEST(MathMatrixTest, RotationsTurnTheAxesLeftHanded) {
    struct Case {
        const char* name;
        D3DXMATRIX (*make)(float);
        D3DXVECTOR3 in;
        D3DXVECTOR3 out;
    };
    // These lambdas capture nothing, so they convert to the plain function pointer in Case.
    // Dereferencing the returned pointer copies the matrix out before the local goes away.
    auto x = [](float a) {
        D3DXMATRIX m;
        return *D3DXMatrixRotationX(&m, a);
    };
    auto y = [](float a) {
        D3DXMATRIX m;
        return *D3DXMatrixRotationY(&m, a);
    };
    auto z = [](float a) {
        D3DXMATRIX m;
        return *D3DXMatrixRotationZ(&m, a);
    };
    // A positive quarter turn moves the axes in a cycle: about x it takes y to z, about y it takes
    // z to x, and about z it takes x to y.
    for (const Case& c : {Case{"x", x, {0, 1, 0}, {0, 0, 1}}, Case{"y", y, {0, 0, 1}, {1, 0, 0}},
                          Case{"z", z, {1, 0, 0}, {0, 1, 0}}}) {
        SCOPED_TRACE(c.name);
        ExpectNear(TransformCoord(c.in, c.make(D3DX_PI / 2)), c.out);
    }
}

TEST(MathMatrixTest, RotationAxisMatchesTheAxisRotations) {
    const float angle = 0.7f;
    D3DXMATRIX expected;
    D3DXMATRIX actual;
    D3DXVECTOR3 axisX(3, 0, 0);
    D3DXVECTOR3 axisY(0, 0.5f, 0);
    D3DXVECTOR3 axisZ(0, 0, 2);
    // The axes have lengths 3, 0.5 and 2, so the match with the plain rotations holds only if the
    // axis is normalised first.
    ExpectNear(*D3DXMatrixRotationAxis(&actual, &axisX, angle), *D3DXMatrixRotationX(&expected, angle));
    ExpectNear(*D3DXMatrixRotationAxis(&actual, &axisY, angle), *D3DXMatrixRotationY(&expected, angle));
    ExpectNear(*D3DXMatrixRotationAxis(&actual, &axisZ, angle), *D3DXMatrixRotationZ(&expected, angle));

    // A diagonal axis keeps itself and carries x to y to z in a third turn.
    D3DXVECTOR3 diagonal(1, 1, 1);
    D3DXMatrixRotationAxis(&actual, &diagonal, 2 * D3DX_PI / 3);
    ExpectNear(TransformCoord(diagonal, actual), diagonal);
    ExpectNear(TransformCoord(D3DXVECTOR3(1, 0, 0), actual), D3DXVECTOR3(0, 1, 0));

    D3DXVECTOR3 none(0, 0, 0);
    // A zero axis has no direction to turn about, so the angle of 1 is ignored and the result is
    // the identity.
    EXPECT_TRUE(D3DXMatrixIsIdentity(D3DXMatrixRotationAxis(&actual, &none, 1.0f)));
}

TEST(MathMatrixTest, YawPitchRollIsRollThenPitchThenYaw) {
    const float yaw = 0.3f;
    const float pitch = -1.1f;
    const float roll = 2.0f;
    D3DXMATRIX ry;
    D3DXMATRIX rx;
    D3DXMATRIX rz;
    D3DXMatrixRotationY(&ry, yaw);
    D3DXMatrixRotationX(&rx, pitch);
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMATRIX m;
    // With row vectors the leftmost factor acts first, so roll about z comes before pitch about x
    // and yaw about y. Note that the arguments are passed in the opposite order: yaw, pitch, roll.
    ExpectNear(*D3DXMatrixRotationYawPitchRoll(&m, yaw, pitch, roll), rz * rx * ry);
    ExpectNear(*D3DXMatrixRotationYawPitchRoll(&m, D3DX_PI / 2, 0, 0),
               *D3DXMatrixRotationY(&ry, D3DX_PI / 2));
}

TEST(MathMatrixTest, InverseOfKnownMatricesWithDeterminant) {
    D3DXMATRIX m;
    D3DXMATRIX inverse;
    float determinant = 0.0f;

    D3DXMatrixTranslation(&m, 1, 2, 3);
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &m), &inverse);
    EXPECT_FLOAT_EQ(determinant, 1.0f);
    D3DXMATRIX expected;
    ExpectNear(inverse, *D3DXMatrixTranslation(&expected, -1, -2, -3));

    D3DXMatrixScaling(&m, 2, 4, 8);
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
    // The determinant of a scaling is the product of its factors, 2 * 4 * 8 = 64, and the inverse
    // holds their reciprocals.
    EXPECT_FLOAT_EQ(determinant, 64.0f);
    ExpectNear(inverse, *D3DXMatrixScaling(&expected, 0.5f, 0.25f, 0.125f));

    // A general matrix (with a projective column) times its inverse is the identity.
    D3DXMATRIX general(2, 1, 0, 3, 1, 3, 1, 0, 0, 1, 4, 1, 5, 2, 1, 1);
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &general), nullptr);
    // The determinant is -132, and floats of that size lie about 1.5e-5 apart, so the tolerance is
    // wider than the default to absorb rounding that differs between the two calculations.
    EXPECT_NEAR(determinant, D3DXMatrixDeterminant(&general), 1e-3f);
    ExpectNear(general * inverse, Identity());
    ExpectNear(inverse * general, Identity());

    // In place.
    D3DXMATRIX same = general;
    // The determinant pointer is optional, and the source may also be the destination.
    ASSERT_NE(D3DXMatrixInverse(&same, nullptr, &same), nullptr);
    ExpectNear(same, inverse);
}

TEST(MathMatrixTest, SingularInverseFailsAndLeavesTheOutputAlone) {
    D3DXMATRIX flat;
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXMATRIX out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    D3DXMATRIX before = out;
    float determinant = 5.0f;
    EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &flat), nullptr);
    // The determinant is reported even when the inversion fails: the 5 is overwritten with 0,
    // while the matrix keeps its sevens.
    EXPECT_EQ(determinant, 0.0f);
    EXPECT_EQ(out, before);

    D3DXMATRIX broken = Identity();
    // A NaN entry makes the determinant NaN, which a test for zero alone would let through, since
    // NaN compares unequal to zero.
    broken(2, 1) = NAN;
    EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &broken), nullptr) << "a non-finite determinant is refused";
    EXPECT_EQ(out, before);
}

TEST(MathMatrixTest, TransposeSwapsRowsAndColumns) {
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    EXPECT_EQ(t, D3DXMATRIX(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    // In place, each pair of mirrored entries has to be exchanged; overwriting one before saving
    // it would lose the other half.
    D3DXMatrixTranspose(&m, &m);
    EXPECT_EQ(m, t);
}

TEST(MathMatrixTest, VectorTransformsByKind) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, 2, 2, 2);
    D3DXMATRIX move;
    // Scaling comes first and the move second, so 1 * 2 + 10 = 12. In the opposite order the
    // offset would be doubled too, giving 22.
    m *= *D3DXMatrixTranslation(&move, 10, 20, 30);
    D3DXVECTOR3 v(1, 2, 3);

    ExpectNear(TransformCoord(v, m), D3DXVECTOR3(12, 24, 36));
    D3DXVECTOR3 normal;
    // Normals ignore the translation row, as does a four-component vector with w = 0. A
    // three-component input to D3DXVec3Transform counts as w = 1 and is translated.
    ExpectNear(*D3DXVec3TransformNormal(&normal, &v, &m), D3DXVECTOR3(2, 4, 6));
    D3DXVECTOR4 four(1, 2, 3, 0);
    D3DXVECTOR4 out4;
    D3DXVec4Transform(&out4, &four, &m);
    EXPECT_EQ(out4, D3DXVECTOR4(2, 4, 6, 0));
    D3DXVec3Transform(&out4, &v, &m);
    EXPECT_EQ(out4, D3DXVECTOR4(12, 24, 36, 1));
}

TEST(MathMatrixTest, TransformCoordDividesByWExceptZero) {
    D3DXMATRIX projection;
    ASSERT_NE(D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1.0f, 1.0f, 2.0f), nullptr);
    // With this field of view both scales are 1, depth is 2z - 2 and w is z. At z = 2 that gives
    // (2, 4, 2) divided by 2.
    ExpectNear(TransformCoord(D3DXVECTOR3(2, 4, 2), projection), D3DXVECTOR3(1, 2, 1));
    // On the eye plane w is 0: the point comes back undivided, not as infinities.
    ExpectNear(TransformCoord(D3DXVECTOR3(2, 4, 0), projection), D3DXVECTOR3(2, 4, -2));
}

// Supplies a camera at z = -5 looking along +z, a 4:3 perspective and an 800x600 viewport. gtest
// builds a new fixture for each test, so tests may change the viewport and world matrix freely. A
// fatal failure in SetUp keeps the test body from running with an unusable projection.
class MathProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        D3DXVECTOR3 eye(0, 0, -5);
        D3DXVECTOR3 at(0, 0, 0);
        D3DXVECTOR3 up(0, 1, 0);
        D3DXMatrixLookAtLH(&view_, &eye, &at, &up);
        ASSERT_NE(D3DXMatrixPerspectiveFovLH(&projection_, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f), nullptr);
        D3DXMatrixIdentity(&world_);
        viewport_.X = 0;
        viewport_.Y = 0;
        viewport_.Width = 800;
        viewport_.Height = 600;
    }

    D3DXVECTOR3 Project(const D3DXVECTOR3& v) {
        D3DXVECTOR3 out;
        D3DXVec3Project(&out, &v, &viewport_, &projection_, &view_, &world_);
        return out;
    }

    D3DXMATRIX view_;
    D3DXMATRIX projection_;
    D3DXMATRIX world_;
    D3DVIEWPORT9 viewport_;
};

TEST_F(MathProjectTest, ProjectsToKnownPixels) {
    ExpectNear(Project(D3DXVECTOR3(0, 0, 5)), D3DXVECTOR3(400, 300, 0.9090909f));
    // The point is 10 units from the eye, so x = 400 + 0.1810660 * 400 and y = 300 - 0.2414214 *
    // 300: screen y grows downwards. Floats near 472 are about 3e-5 apart, which is why the
    // tolerance is wider here.
    ExpectNear(Project(D3DXVECTOR3(1, 1, 5)), D3DXVECTOR3(472.42641f, 227.57359f, 0.9090909f), 1e-3f);

    // Viewport offset and depth range.
    viewport_.X = 100;
    viewport_.Y = 50;
    viewport_.MinZ = 0.5f;
    viewport_.MaxZ = 1.0f;
    // The offset is added to the pixel position, and depth is mapped into the range: 0.5 +
    // 0.9090909 * 0.5 = 0.9545454.
    ExpectNear(Project(D3DXVECTOR3(0, 0, 5)), D3DXVECTOR3(500, 350, 0.9545454f));

    // The world matrix applies first.
    D3DXMatrixTranslation(&world_, 1, 1, 0);
    ExpectNear(Project(D3DXVECTOR3(0, 0, 5)), D3DXVECTOR3(572.42641f, 277.57359f, 0.9545454f), 1e-3f);
}

TEST_F(MathProjectTest, NullMatricesCountAsIdentity) {
    D3DXVECTOR3 v(0.5f, -0.5f, 0.25f);
    D3DXVECTOR3 out;
    D3DXVec3Project(&out, &v, &viewport_, nullptr, nullptr, nullptr);
    // With no matrices the input is already in clip space: x = 400 + 0.5 * 400 = 600, and y = 300
    // + 0.5 * 300 = 450 because of the downward axis.
    ExpectNear(out, D3DXVECTOR3(600, 450, 0.25f));
}

TEST_F(MathProjectTest, UnprojectReversesProject) {
    viewport_.X = 10;
    viewport_.Y = 20;
    viewport_.MinZ = 0.1f;
    viewport_.MaxZ = 0.9f;
    D3DXMatrixRotationY(&world_, 0.4f);
    for (const D3DXVECTOR3& point : {D3DXVECTOR3(0, 0, 5), D3DXVECTOR3(-3, 2, 20), D3DXVECTOR3(1, -1, 0)}) {
        D3DXVECTOR3 screen = Project(point);
        D3DXVECTOR3 back;
        ASSERT_NE(D3DXVec3Unproject(&back, &screen, &viewport_, &projection_, &view_, &world_), nullptr);
        // Perspective squeezes distant points into a narrow band of depth values, so rounding in
        // the screen depth is magnified on the way back and needs a looser tolerance.
        ExpectNear(back, point, 2e-3f);
    }
}

TEST_F(MathProjectTest, UnprojectRefusesDegenerateInput) {
    D3DXVECTOR3 screen(400, 300, 0.5f);
    D3DXVECTOR3 out(9, 9, 9);
    D3DVIEWPORT9 empty = viewport_;
    // Unprojecting divides by the viewport width and by the depth range, and inverts the combined
    // matrix. A zero width, an empty depth range and an all-zero projection each remove one of
    // these steps.
    empty.Width = 0;
    EXPECT_EQ(D3DXVec3Unproject(&out, &screen, &empty, &projection_, &view_, &world_), nullptr);
    D3DVIEWPORT9 flat = viewport_;
    flat.MaxZ = flat.MinZ;
    EXPECT_EQ(D3DXVec3Unproject(&out, &screen, &flat, &projection_, &view_, &world_), nullptr);
    D3DXMATRIX zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(D3DXVec3Unproject(&out, &screen, &viewport_, &zero, &view_, &world_), nullptr);
    // One check at the end covers all three refusals, since a write by any of them would have
    // replaced the nines.
    EXPECT_EQ(out, D3DXVECTOR3(9, 9, 9));
}

}  // namespace
}  // namespace platform
