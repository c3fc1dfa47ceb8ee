#include "mappresentation/provinceobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gfx/gfxmath.h"
#include "graphics/scene.h"
#include "mappresentation/mapcache.h"

namespace {

// A 6 x 6 map whose pixel (2, 2) has water to its right and below it (and so at its lower-right
// diagonal), land elsewhere.
CMapCache CoastCache() {
    SMapCacheSource source = SMapCacheSource::Empty(6, 6, 10);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x) source.water[source.Index(x, y)] = x >= 3 || y >= 3;
    return CMapCache(source, "", {});
}

TEST(ProvinceObject, ACoastalPixelsSurfaceReachesIntoTheSea) {
    const CMapCache cache = CoastCache();
    CProvinceType type;
    const std::unique_ptr<CProvinceObject> object = type.CreateProvinceObject(nullptr, {{0, 0}}, {2, 2}, cache, 7);
    EXPECT_TRUE(object->IsLand());
    EXPECT_EQ(object->GetProvinceId(), 7);
    EXPECT_EQ(object->GetMapPosition(), (Point{2, 2}));
    EXPECT_EQ(object->GetWorld().m[3][0], 2.0f);
    EXPECT_EQ(object->GetWorld().m[3][2], 2.0f);
    // Right, below, the diagonal, then the pixel itself: six vertices each.
    ASSERT_EQ(object->GetSurface().size(), 24u);
    struct Case {
        float x, z;
        bool hit;
    };
    // A ray straight down from height 10 at a point of object space: the pick squares lie half a
    // pixel right of and south of the terrain's, and the rows run north (towards +z), so the pixel's
    // own square is x 0 .. 1, z 0 .. -1, the water below it z -1 .. -2.
    for (const Case& c : {Case{0.5f, -0.5f, true}, Case{1.5f, -0.5f, true}, Case{0.5f, -1.5f, true}, Case{1.5f, -1.5f, true},
                          Case{-0.5f, -0.5f, false}, Case{0.5f, 0.5f, false}, Case{2.5f, -0.5f, false}}) {
        const float distance = object->IntersectRay({c.x, 10.0f, c.z}, {0.0f, -1.0f, 0.0f});
        if (c.hit) {
            EXPECT_FLOAT_EQ(distance, 10.0f) << c.x << "," << c.z;
        } else {
            EXPECT_EQ(distance, -1.0f) << c.x << "," << c.z;
        }
    }
    EXPECT_GT(object->GetSphereRadius(), 1.0f);
}

// The bounding sphere's test before the triangles changes no answer: over a fan of rays from outside
// and inside the sphere, grazing it, passing by and pointing away, and over the rays of cameras that
// see the province turned and stretched, the pick on a hilly coastal province answers what every
// triangle of its surface answers.
TEST(ProvinceObject, TheSpheresTestChangesNoAnswer) {
    SMapCacheSource source = SMapCacheSource::Empty(12, 12, 10);
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            source.water[source.Index(x, y)] = x >= 8;
            source.heights[source.Index(x, y)] = static_cast<float>((x * 7 + y * 3) % 5) * 0.75f;
        }
    }
    const CMapCache cache(source, "", {});
    std::vector<Point> outline;
    for (int32_t y = -3; y <= 3; ++y)
        for (int32_t x = -3; x <= 2; ++x) outline.push_back({x, y});
    CProvinceType type;
    const auto object = type.CreateProvinceObject(nullptr, outline, {5, 5}, cache, 7);
    const std::vector<SGfxVector3>& surface = object->GetSurface();
    const auto everyTriangle = [&surface](const SGfxVector3& origin, const SGfxVector3& direction) {
        float nearest = -1.0f;
        for (size_t i = 0; i + 2 < surface.size(); i += 3) {
            float distance = 0.0f;
            if (GfxIntersectTriangle(&surface[i], &surface[i + 1], &surface[i + 2], &origin, &direction, nullptr, nullptr,
                                     &distance) &&
                (nearest < 0.0f || distance < nearest))
                nearest = distance;
        }
        return nearest;
    };
    const SGfxVector3 centre = object->GetSphereCentre();
    const float radius = object->GetSphereRadius();
    int32_t hits = 0;
    int32_t rays = 0;
    for (float height : {0.5f, 30.0f}) {
        for (float x = -8.0f; x <= 8.0f; x += 0.7f) {
            for (float z = -8.0f; z <= 8.0f; z += 0.9f) {
                for (const SGfxVector3& direction : {SGfxVector3{0, -1, 0}, SGfxVector3{0.3f, -1, 0.6f}, SGfxVector3{-2, -0.5f, 1},
                                                     SGfxVector3{0, 1, 0}, SGfxVector3{1, 0, 0}}) {
                    const SGfxVector3 origin{x, height, z};
                    const float expected = everyTriangle(origin, direction);
                    EXPECT_EQ(object->IntersectRay(origin, direction), expected) << x << "," << height << "," << z;
                    hits += expected >= 0.0f;
                    ++rays;
                }
            }
        }
    }
    // Rays at the sphere's edge, passing just inside and just outside it.
    for (float slack : {-1e-4f, 0.0f, 1e-4f, 0.01f}) {
        for (const SGfxVector3& direction : {SGfxVector3{1, 0, 0}, SGfxVector3{0, 0, -1}, SGfxVector3{0.6f, -0.8f, 0}}) {
            const SGfxVector3 origin{centre.x - 50.0f * direction.x, centre.y - 50.0f * direction.y + radius + slack,
                                     centre.z - 50.0f * direction.z};
            EXPECT_EQ(object->IntersectRay(origin, direction), everyTriangle(origin, direction)) << slack;
        }
    }
    // Through the hit test: the sphere as a camera sees it (turned, moved, one view also stretched), the
    // ray from the eye.
    object->SetInViewFlag(true);
    const float turn = 0.6f;
    CMatrix turned = CMatrix::Identity();
    turned.m[1][1] = std::cos(turn);
    turned.m[1][2] = std::sin(turn);
    turned.m[2][1] = -std::sin(turn);
    turned.m[2][2] = std::cos(turn);
    CMatrix stretched = turned;
    for (int i = 0; i < 3; ++i) stretched.m[0][i] *= 2.5f;
    for (CMatrix view : {CMatrix::Identity(), turned, stretched}) {
        view.m[3][0] = -5.0f;
        view.m[3][1] = -6.0f;
        view.m[3][2] = 10.0f;
        CMatrix modelView;
        object->GetWorld().Multiply(modelView, view);
        const SGfxMatrix forward = ToGfx(modelView);
        SGfxMatrix inverse;
        ASSERT_NE(GfxMatrixInverse(&inverse, nullptr, &forward), nullptr);
        const SGfxVector3 eye{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2]};
        int32_t seen = 0;
        for (float x = -1.0f; x <= 1.0f; x += 0.05f) {
            for (float y = -1.5f; y <= 1.0f; y += 0.05f) {
                const SGfxVector3 direction{x, y, 1.0f};
                SGfxVector3 ray;
                GfxVec3TransformNormal(&ray, &direction, &inverse);
                const float expected = everyTriangle(eye, ray);
                EXPECT_EQ(object->HitTest(0, 0, view, direction, nullptr, false), expected) << x << "," << y;
                hits += expected >= 0.0f;
                seen += expected >= 0.0f;
                ++rays;
            }
        }
        EXPECT_GT(seen, 0) << "each camera sees the province";
    }
    // The fan holds hits and misses.
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, rays);
}

TEST(ProvinceObject, OutOfViewOrAMissGivesMinusOne) {
    const CMapCache cache = CoastCache();
    CProvinceType type;
    const auto object = type.CreateProvinceObject(nullptr, {{0, 0}, {-1, 0}}, {2, 2}, cache, 7);
    // From a camera 10 above the middle of the object's pixel looking down (the view matrix moves the
    // world down).
    const CMatrix view = CMatrix::Translation(-2.5f, -10.0f, -1.5f);
    EXPECT_FALSE(object->GetInViewFlag());
    EXPECT_EQ(object->HitTest(0, 0, view, {0, -1, 0}, nullptr, false), -1.0f);
    object->SetInViewFlag(true);
    EXPECT_FLOAT_EQ(object->HitTest(0, 0, view, {0, -1, 0}, nullptr, false), 10.0f);
    EXPECT_EQ(object->HitTest(0, 0, view, {0, 1, 0}, nullptr, false), -1.0f) << "looking away";
}

TEST(ProvinceObject, ASeaZoneIsNoLandAndItsQuadLiesAboveIt) {
    CProvinceWaterType type;
    const auto object = type.CreateWaterObject(nullptr, {40, 30}, 25);
    EXPECT_FALSE(object->IsLand());
    EXPECT_EQ(object->GetWorld().m[3][0], 40.0f);
    EXPECT_FLOAT_EQ(object->GetWorld().m[3][1], 0.3f);
    EXPECT_EQ(object->GetWorld().m[3][2], 30.0f);
    for (const SGfxVector3& corner : CProvinceWaterType::GetQuadVertices()) EXPECT_FLOAT_EQ(corner.y, 0.35f);
    EXPECT_EQ(CProvinceWaterType::GetQuadIndices(), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // Its view test answers the stored flag.
    CViewport viewport(64, 64);
    EXPECT_FALSE(object->IsInView(viewport));
    object->SetInViewFlag(true);
    EXPECT_TRUE(object->IsInView(viewport));
}

}  // namespace
