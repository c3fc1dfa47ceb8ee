#include "mappresentation/provinceobject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
