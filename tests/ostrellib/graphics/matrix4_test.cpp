// The engine's matrices and vectors, the power of two, the angle tables and the light's shadow camera.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/light.h"
#include "graphics/matrix4.h"

namespace {

// The depth a projection gives a point at z on the axis.
float ProjectedDepth(const CMatrix& projection, float z) {
    CVector4 point{0.0f, 0.0f, z, 1.0f};
    point.TransformInPlace(projection);
    return point.z / point.w;
}
}  // namespace

TEST(Matrix4, ScaledIdentityTimesATranslationScalesTheTranslationRow) {
    CMatrix scaled;
    scaled.SetScaledIdentity(2.0f);
    CMatrix product;
    scaled.Multiply(product, CMatrix::Translation(3.0f, -4.0f, 5.0f));
    CMatrix expected;
    expected.SetScaledIdentity(2.0f);
    expected.m[3][0] = 6.0f;
    expected.m[3][1] = -8.0f;
    expected.m[3][2] = 10.0f;
    EXPECT_EQ(product, expected);
    // Into one of its own operands.
    scaled.Multiply(scaled, CMatrix::Translation(3.0f, -4.0f, 5.0f));
    EXPECT_EQ(scaled, expected);
}

TEST(Matrix4, TransformsRowVectors) {
    struct Case { CVector4 in, out; };
    for (auto c : std::initializer_list<Case>{{{1, 2, 3, 1}, {11, 22, 33, 1}}, {{1, 2, 3, 0}, {1, 2, 3, 0}}}) {
        CVector4 vector = c.in;
        vector.TransformInPlace(CMatrix::Translation(10.0f, 20.0f, 30.0f));
        EXPECT_EQ(vector, c.out) << c.in.w;
    }
}

TEST(Matrix4, NextPowerOfTwo) {
    struct Case { uint32_t in, out; };
    for (auto c : std::initializer_list<Case>{{0, 1}, {1, 1}, {5, 8}, {8, 8}, {0x80000001u, 0x80000000u}}) {
        EXPECT_EQ(NextPowerOfTwo(c.in), c.out) << c.in;
    }
}

TEST(Matrix4, AngleTables) {
    InitAngleTables();
    const float* sine = GetSineTable();
    const float* arcSine = GetArcSineTable();
    EXPECT_EQ(sine[0], 0.0f);
    EXPECT_FLOAT_EQ(sine[90], 1.0f);
    EXPECT_FLOAT_EQ(sine[SineTableSize - 1], std::sin(449.0f * 3.1415927f / 180.0f));  // the sine of 449°
    EXPECT_FLOAT_EQ(arcSine[0], -1.5707964f);
    EXPECT_EQ(arcSine[512], 0.0f);
    EXPECT_FLOAT_EQ(arcSine[ArcSineTableSize - 1], std::asin(511.0f / 512.0f));
}

TEST(Light, StartsAsABlackSpotLookingDown) {
    CLight light;
    SGfxLight record;
    light.GetD3DLight(record);
    EXPECT_EQ(record.type, EGfxLightType::Spot);
    EXPECT_EQ(record.diffuse, SGfxColorValue{});
    EXPECT_EQ(record.ambient, SGfxColorValue{});
    EXPECT_EQ(record.specular, SGfxColorValue{});
    EXPECT_NEAR(ProjectedDepth(*light.GetLightProjection(), 1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ProjectedDepth(*light.GetLightProjection(), 50.0f), 1.0f, 1e-6f);
    // From the origin straight down: a point below the light is in front of it.
    CVector4 below{0.0f, -10.0f, 0.0f, 1.0f};
    below.TransformInPlace(*light.GetLightView());
    EXPECT_FLOAT_EQ(below.z, 10.0f);
}

// At t = 0: near 10, far 80, 50·cos(a) high and 42·cos(b) wide, the eye 60 back along the direction.
TEST(Light, FitsTheShadowCameraAtZoomZero) {
    CLight light;
    light.SetDirection(0.0f, -1.0f, 0.0f);
    light.UpdateShadowMatrices(SGfxVector3{1.0f, 2.0f, 3.0f}, 0.0f);
    const CMatrix& projection = *light.GetLightProjection();
    // a = b = 0 for a light straight down: cos 0 = 1.
    EXPECT_FLOAT_EQ(projection.m[0][0], 2.0f / 42.0f);
    EXPECT_FLOAT_EQ(projection.m[1][1], 2.0f / 50.0f);
    EXPECT_NEAR(ProjectedDepth(projection, 10.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ProjectedDepth(projection, 80.0f), 1.0f, 1e-6f);
    CVector4 target{1.0f, 2.0f, 3.0f, 1.0f};
    target.TransformInPlace(*light.GetLightView());
    EXPECT_NEAR(target.z, 60.0f, 1e-4f);
    // A slanted light: a = the x of unit (x, y), taken as radians.
    light.SetDirection(0.6f, -0.8f, 0.0f);
    light.UpdateShadowMatrices(SGfxVector3{}, 0.0f);
    EXPECT_FLOAT_EQ(light.GetLightProjection()->m[1][1], 2.0f / (50.0f * std::cos(0.6f)));
}
