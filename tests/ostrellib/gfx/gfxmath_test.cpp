// The layer's math: the engine's camera and light matrices to the float, D3D's product order, and the
// round trips of inversion, projection and slerp.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "gfx/gfxmath.h"
#include "gfx/gfxtypes.h"

namespace {
// Fills the matrix row by row in the order written, so a literal reads like the matrix itself,
// with the translation in the fourth row. Callers pass at most four rows of four values: r and c
// are not checked against the array.
SGfxMatrix Rows(std::initializer_list<std::initializer_list<float>> rows) {
    SGfxMatrix m;
    int r = 0;
    for (auto row : rows) {
        int c = 0;
        for (float value : row) m.m[r][c++] = value;
        ++r;
    }
    return m;
}

// Compares with an absolute tolerance of 1e-5 and goes on after a mismatch, so one run reports
// every cell that is off. The message gives row, then column: "m32" is the z part of the
// translation row.
void ExpectNear(const SGfxMatrix& actual, const SGfxMatrix& expected, const char* name) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(actual.m[r][c], expected.m[r][c], 1e-5f) << name << " m" << r << c;
    }
}

// The tolerance is absolute, so it has to suit the size of the coordinates. The unprojection test
// passes a wider one.
void ExpectNear(const SGfxVector3& actual, const SGfxVector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The vectors come by value so that callers can write them as braced literals and the math
// function still gets addresses to read from.
SGfxMatrix LookAt(SGfxVector3 eye, SGfxVector3 at, SGfxVector3 up) {
    SGfxMatrix m;
    GfxMatrixLookAtLH(&m, &eye, &at, &up);
    return m;
}

// The field of view is in radians and vertical; the horizontal scale is the vertical one divided
// by aspect.
SGfxMatrix Perspective(float fov, float aspect, float zNear, float zFar) {
    SGfxMatrix m;
    GfxMatrixPerspectiveFovLH(&m, fov, aspect, zNear, zFar);
    return m;
}

// The box edges go left, right, bottom, top, then near and far. All six are plain floats, so a
// swapped pair would still compile.
SGfxMatrix OffCenter(float l, float r, float b, float t, float n, float f) {
    SGfxMatrix m;
    GfxMatrixOrthoOffCenterLH(&m, l, r, b, t, n, f);
    return m;
}

SGfxMatrix Ortho(float w, float h, float n, float f) {
    SGfxMatrix m;
    GfxMatrixOrthoLH(&m, w, h, n, f);
    return m;
}
}  // namespace

// Exact to the float: the short viewport's camera (pi/4, aspect 1, 0.1 .. 1000, eye (5, 0, 5) looking at
// the origin), a light's view from (0, 30, 7) straight down -y with up (1, 0, 0) and its initial shadow
// box, and the orthographic screen projection.
TEST(GfxMath, BuildsTheEnginesMatricesExactly) {
    // The expected cells follow from the inputs. The camera is sqrt(50) = 7.0710678 from the
    // origin, which lands in m[3][2]. The projection scales by cot(pi/8) = 2.4142134, and its
    // depth terms are 1000 / 999.9 = 1.0001 and -0.1 * 1.0001 = -0.10001. The light's box is 49
    // deep, giving 1/49 and -1/49.
    struct Case { const char* name; SGfxMatrix actual; SGfxMatrix expected; };
    for (const Case& c : std::initializer_list<Case>{
             {"camera view", LookAt({5.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}),
              Rows({{-0.707106829f, 0.0f, -0.707106769f, 0.0f},
                    {0.0f, 1.0f, 0.0f, 0.0f},
                    {0.707106829f, 0.0f, -0.707106769f, 0.0f},
                    {0.0f, 0.0f, 7.07106781f, 1.0f}})},
             {"camera projection", Perspective(0.7853982f, 1.0f, 0.1f, 1000.0f),
              Rows({{2.41421342f, 0.0f, 0.0f, 0.0f},
                    {0.0f, 2.41421342f, 0.0f, 0.0f},
                    {0.0f, 0.0f, 1.00010002f, 1.0f},
                    {0.0f, 0.0f, -0.10001f, 0.0f}})},
             {"light view", LookAt({0.0f, 30.0f, 7.0f}, {0.0f, 29.0f, 7.0f}, {1.0f, 0.0f, 0.0f}),
              Rows({{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 30.0f, 1.0f}})},
             {"light projection", OffCenter(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f),
              Rows({{0.1f, 0.0f, 0.0f, 0.0f},
                    {0.0f, 0.1f, 0.0f, 0.0f},
                    {0.0f, 0.0f, 1.0f / 49.0f, 0.0f},
                    {0.0f, 0.0f, -1.0f / 49.0f, 1.0f}})},
             {"screen", Ortho(1024.0f, 768.0f, 0.0f, 1.0f),
              Rows({{2.0f / 1024.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 2.0f / 768.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}})},
         }) {
        for (int r = 0; r < 4; ++r) {
            for (int col = 0; col < 4; ++col) {
                // Equality here is deliberate and strict: the camera view holds both 0.707106829
                // and 0.707106769, which differ only by rounding. Reordering the float operations
                // in the math functions can break this test even if the algebra stays the same. A
                // negative zero still equals zero.
                EXPECT_EQ(c.actual.m[r][col], c.expected.m[r][col]) << c.name << " m" << r << col;
            }
        }
    }
}

TEST(GfxMath, LightProjectionMapsNearAndFarToTheDepthRange) {
    // Depth is z / 49 - 1 / 49, so the near plane z = 1 gives 0 and the far plane z = 50 gives 49
    // / 49 = 1. Both ends are compared exactly.
    SGfxMatrix projection = OffCenter(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f);
    struct Case { float z; float depth; };
    for (Case c : {Case{1.0f, 0.0f}, Case{50.0f, 1.0f}}) {
        SGfxVector3 point{0.0f, 0.0f, c.z}, out;
        GfxVec3TransformCoord(&out, &point, &projection);
        EXPECT_EQ(out.z, c.depth) << c.z;
    }
}

// Products read in D3D's order: a point goes through a, then b.
TEST(GfxMath, MultipliesInD3DOrder) {
    // This is twice the identity, corner included, so the product is the same in either order.
    // What it checks is that the fourth row and column take part: the translation row (1, 2, 3, 1)
    // comes out as (2, 4, 6, 2).
    SGfxMatrix scaled = Rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2}});
    SGfxMatrix translation, product;
    GfxMatrixTranslation(&translation, 1.0f, 2.0f, 3.0f);
    GfxMatrixMultiply(&product, &scaled, &translation);
    EXPECT_EQ(product, Rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {2, 4, 6, 2}}));

    SGfxMatrix scaling, rotation, world;
    GfxMatrixScaling(&scaling, 2.0f, 2.0f, 2.0f);
    GfxMatrixRotationZ(&rotation, static_cast<float>(M_PI) / 2.0f);
    // (1, 0, 0) scales to (2, 0, 0) and moves to (3, 2, 3). With the operands swapped it would
    // move first and end at (4, 4, 6), so this product does pin the order.
    GfxMatrixMultiply(&world, &scaling, &translation);  // scale, then move
    SGfxVector3 point{1.0f, 0.0f, 0.0f}, out;
    GfxVec3TransformCoord(&out, &point, &world);
    EXPECT_EQ(out, (SGfxVector3{3.0f, 2.0f, 3.0f}));
    // The quarter turn takes (1, 0, 0) to (0, 1, 0), the move takes that to (1, 3, 3), and the
    // scaling to (2, 6, 6).
    GfxMatrixMultiply(&world, &rotation, &translation);  // the product may overwrite an operand
    // world is operand and result at once, so the multiplication must not write a cell that it
    // still has to read.
    GfxMatrixMultiply(&world, &world, &scaling);
    GfxVec3TransformCoord(&out, &point, &world);
    // Not compared exactly, because the cosine of a float pi/2 is not quite zero.
    ExpectNear(out, {2.0f, 6.0f, 6.0f});
    // A normal is a direction, so the translation row must leave it alone.
    GfxVec3TransformNormal(&out, &point, &translation);
    EXPECT_EQ(out, point);
}

TEST(GfxMath, InvertsAndRefusesSingularMatrices) {
    // A view matrix is a rotation and a move without scaling, hence the determinant of 1 expected
    // below.
    SGfxMatrix view = LookAt({5.0f, 3.0f, -2.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    SGfxMatrix inverse, product;
    float determinant = 0.0f;
    ASSERT_NE(GfxMatrixInverse(&inverse, &determinant, &view), nullptr);
    EXPECT_NEAR(determinant, 1.0f, 1e-5f);
    GfxMatrixMultiply(&product, &view, &inverse);
    ExpectNear(product, GfxIdentityMatrix(), "view x inverse");

    // The second row is twice the first, so the determinant is 0 and no inverse exists.
    SGfxMatrix singular = Rows({{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    SGfxMatrix untouched = GfxIdentityMatrix();
    // Refusal is a null return with the output left as it was. The determinant pointer is optional
    // and may be null.
    EXPECT_EQ(GfxMatrixInverse(&untouched, nullptr, &singular), nullptr);
    EXPECT_EQ(untouched, GfxIdentityMatrix());
}

TEST(GfxMath, UnprojectsWhatItProjects) {
    // The viewport does not start at (0, 0), so the round trip also covers adding and removing its
    // offset.
    SGfxViewport viewport{10, 20, 640, 480, 0.0f, 1.0f};
    SGfxMatrix view = LookAt({5.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    SGfxMatrix projection = Perspective(0.7853982f, 640.0f / 480.0f, 0.1f, 1000.0f);
    SGfxMatrix world;
    GfxMatrixTranslation(&world, 0.5f, -0.25f, 1.0f);
    for (SGfxVector3 point : {SGfxVector3{0.0f, 0.0f, 0.0f}, SGfxVector3{1.0f, 2.0f, -1.0f}, SGfxVector3{-3.0f, 0.5f, 0.25f}}) {
        SGfxVector3 screen, back;
        GfxVec3Project(&screen, &point, &viewport, &projection, &view, &world);
        ASSERT_NE(GfxVec3Unproject(&back, &screen, &viewport, &projection, &view, &world), nullptr);
        // The tolerance is wider here because depth is not linear: with planes at 0.1 and 1000, a
        // point 7 units away already has a depth of about 0.986, and small rounding errors there
        // grow when they are turned back into distance.
        ExpectNear(back, point, 1e-3f);
    }
    // The target projects onto the viewport's centre.
    SGfxVector3 origin{-0.5f, 0.25f, -1.0f}, screen;
    // The world matrix moves this point by (0.5, -0.25, 1) onto the origin, where the camera
    // looks. The centre is 10 + 640 / 2 = 330 across and 20 + 480 / 2 = 260 down.
    GfxVec3Project(&screen, &origin, &viewport, &projection, &view, &world);
    EXPECT_NEAR(screen.x, 330.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 260.0f, 1e-3f);
}

TEST(GfxMath, SlerpsAlongTheShortestArc) {
    SGfxVector3 axis{0.0f, 0.0f, 1.0f};
    // A turn by angle a about z is the quaternion (0, 0, sin(a/2), cos(a/2)), so the quarter turn
    // is about (0, 0, 0.707, 0.707) and the eighth about (0, 0, 0.383, 0.924).
    SGfxQuaternion none, quarter, half, eighth, out;
    GfxQuaternionRotationAxis(&none, &axis, 0.0f);
    GfxQuaternionRotationAxis(&quarter, &axis, static_cast<float>(M_PI) / 2.0f);
    GfxQuaternionRotationAxis(&eighth, &axis, static_cast<float>(M_PI) / 4.0f);
    struct Case { float t; SGfxQuaternion expected; };
    for (Case c : {Case{0.0f, none}, Case{1.0f, quarter}, Case{0.5f, eighth}}) {
        GfxQuaternionSlerp(&out, &none, &quarter, c.t);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6f) << c.t;
        EXPECT_NEAR(out.y, c.expected.y, 1e-6f) << c.t;
        EXPECT_NEAR(out.z, c.expected.z, 1e-6f) << c.t;
        EXPECT_NEAR(out.w, c.expected.w, 1e-6f) << c.t;
    }
    // -q is the same rotation: the halfway point is still the eighth turn, not the long way round.
    SGfxQuaternion negated{-quarter.x, -quarter.y, -quarter.z, -quarter.w};
    // The dot product of the two ends is about -0.707. Slerp has to flip the sign of one end when
    // it is negative, or the path would run the long way.
    GfxQuaternionSlerp(&half, &none, &negated, 0.5f);
    // The check compares matrices because q and -q give the same one, so it holds whichever sign
    // slerp returns.
    SGfxMatrix fromSlerp, fromAngle;
    GfxMatrixRotationQuaternion(&fromSlerp, &half);
    GfxMatrixRotationZ(&fromAngle, static_cast<float>(M_PI) / 4.0f);
    ExpectNear(fromSlerp, fromAngle, "eighth turn");
}

TEST(GfxMath, FindsPlanesAndTriangleHits) {
    SGfxVector3 a{0.0f, 0.0f, 5.0f}, b{1.0f, 0.0f, 5.0f}, c{0.0f, 1.0f, 5.0f};
    SGfxPlane plane;
    // The normal is (b - a) x (c - a) = (0, 0, 1), and d = -5 makes the plane equation zero at z =
    // 5. Swapping two points would flip all the signs.
    GfxPlaneFromPoints(&plane, &a, &b, &c);
    EXPECT_EQ(plane, (SGfxPlane{0.0f, 0.0f, 1.0f, -5.0f}));

    struct Case { SGfxVector3 origin; SGfxVector3 direction; bool hit; float distance; };
    // The first two rays hit from opposite sides, so both faces count. Distance is in multiples of
    // the direction vector, not in units: from z = 10 with a step of -2 it is 5 / 2 = 2.5. The
    // misses are a point in the plane with u + v = 1.5, above 1, then a triangle behind the
    // origin, then a ray parallel to the plane.
    for (const Case& ray : std::initializer_list<Case>{{{0.25f, 0.25f, 0.0f}, {0.0f, 0.0f, 1.0f}, true, 5.0f},
                                                        {{0.25f, 0.25f, 10.0f}, {0.0f, 0.0f, -2.0f}, true, 2.5f},
                                                        {{0.75f, 0.75f, 0.0f}, {0.0f, 0.0f, 1.0f}, false, 0.0f},
                                                        {{0.25f, 0.25f, 0.0f}, {0.0f, 0.0f, -1.0f}, false, 0.0f},
                                                        {{0.25f, 0.25f, 0.0f}, {1.0f, 0.0f, 0.0f}, false, 0.0f}}) {
        float u = -1.0f, v = -1.0f, distance = -1.0f;
        EXPECT_EQ(GfxIntersectTriangle(&a, &b, &c, &ray.origin, &ray.direction, &u, &v, &distance), ray.hit);
        // On a miss only the return value is checked, not what the three outputs hold.
        if (!ray.hit) continue;
        // The hit point is a + u * (b - a) + v * (c - a), here (0.25, 0.25, 5).
        EXPECT_FLOAT_EQ(u, 0.25f);
        EXPECT_FLOAT_EQ(v, 0.25f);
        EXPECT_FLOAT_EQ(distance, ray.distance);
    }
}
