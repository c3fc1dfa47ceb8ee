// The map loaded from the test map: pixel tables, lookups, adjacencies, ports, climate, continents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/exception.h"
#include "file/discfile.h"
#include "graphics/bitmap.h"
#include "logrecorder.h"
#include "map/continent.h"
#include "map/mapprovince.h"
#include "map/port.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "application/zamidler.h"
#include "mapfixture.h"
#include "mappresentation/mapview.h"

namespace {

// Keeps the order in which the template stores its adjacencies, so comparing the result checks
// order as well as membership. The id needs a template: the pointer is used unchecked, and
// GetTemplate gives null for an id such as -1.
std::vector<int32_t> NeighboursOf(const CMap& map, int32_t id) {
    std::vector<int32_t> neighbours;
    for (const SAdjacency& adjacency : map.GetTemplate(id)->GetAdjacencies()) neighbours.push_back(adjacency.neighbour);
    return neighbours;
}

}  // namespace

TEST_F(CMapTest, BuildsPixelTablesAndBoundingBoxes) {
    CMap& map = LoadMap();
    EXPECT_EQ(map.GetWidth(), 16);
    EXPECT_EQ(map.GetHeight(), 8);
    EXPECT_EQ(map.GetProvinceCount(), 8);
    struct Case {
        int32_t id;
        SBoundingBox box;
        size_t pixels;
    };
    // A box is x, y, width, height, and the pixel counts show what lies inside it. Box 2 covers 5
    // x 5 = 25 pixels, less the 4 of province 7, which leaves 21. Box 3 covers 15, less the black
    // pixel at (7, 3). Box 4 covers 10, less the pixel of province 0 at (13, 4). Box 1 does not
    // wrap: with pixels at both edges it takes the whole width, though its 20 pixels fill only a
    // quarter of it.
    for (const Case& c : std::initializer_list<Case>{{1, {0, 1, 16, 5}, 20},
                                                     {2, {2, 1, 5, 5}, 21},
                                                     {3, {7, 1, 3, 5}, 14},
                                                     {4, {12, 1, 2, 5}, 9},
                                                     {7, {3, 2, 2, 2}, 4},
                                                     {0, {13, 4, 1, 1}, 1}}) {
        EXPECT_EQ(map.GetTemplate(c.id)->GetBoundingBox(), c.box) << c.id;
        EXPECT_EQ(map.GetTemplate(c.id)->GetPixels().size(), c.pixels) << c.id;
    }
    EXPECT_EQ(map.GetTemplateAt(7, 3), nullptr);  // black
    EXPECT_EQ(map.GetTemplateAt(7, 7), nullptr);  // white
    // Column 16 is one past the last. A pixel lookup does not wrap round the edge, unlike the
    // centres and distances tested below.
    EXPECT_EQ(map.GetTemplateAt(16, 0), nullptr);
    EXPECT_EQ(map.GetTemplateAt(15, 2)->GetId(), 1);
}

TEST_F(CMapTest, LooksUpProvincesByPixel) {
    CMap& map = LoadMap();
    struct Case {
        int32_t x, y, id;
    };
    // Two answers must be kept apart: 0 is a real template, given to the pixel of an undefined
    // colour at (13, 4), while -1 means no province at all, as for black, white and coordinates
    // outside the 16 x 8 pixels.
    for (const Case& c : std::initializer_list<Case>{
             {0, 0, 5}, {3, 2, 7}, {7, 3, -1}, {7, 7, -1}, {13, 4, 0}, {10, 3, 6}, {-1, 0, -1}, {0, 8, -1}}) {
        EXPECT_EQ(map.GetProvinceIdAt(c.x, c.y), c.id) << c.x << "," << c.y;
    }
}

TEST_F(CMapTest, FindsNeighboursInOrderOfFirstContactAcrossTheEdge) {
    CMap& map = LoadMap();
    EXPECT_EQ(NeighboursOf(map, 1), (std::vector<int32_t>{5, 2, 4}));
    // A province lists first the neighbours that found it while they were scanned.
    EXPECT_EQ(NeighboursOf(map, 2), (std::vector<int32_t>{1, 5, 7, 3}));
    // Provinces 3 and 4 do not touch, since columns 10 and 11 lie between their boxes. The
    // adjacencies file links them after the pixels were scanned, so each stands last in the
    // other's list.
    EXPECT_EQ(NeighboursOf(map, 3), (std::vector<int32_t>{2, 5, 6, 4}));
    EXPECT_EQ(NeighboursOf(map, 5), (std::vector<int32_t>{1, 2, 3, 4, 6}));
    EXPECT_EQ(NeighboursOf(map, 7), (std::vector<int32_t>{2}));
    // The pixel of an undefined colour (template 0) is nobody's neighbour.
    EXPECT_EQ(NeighboursOf(map, 4), (std::vector<int32_t>{1, 6, 5, 3}));
    EXPECT_TRUE(NeighboursOf(map, 0).empty());
    // Whatever type a link has, both sides must list it. Province 0 is left out because its list
    // was found empty just above.
    for (int32_t id = 1; id < map.GetTemplateCount(); ++id) {
        for (const SAdjacency& adjacency : map.GetTemplate(id)->GetAdjacencies())
            EXPECT_TRUE(map.GetTemplate(adjacency.neighbour)->IsNeighbour(id)) << id << " - " << adjacency.neighbour;
    }
}

TEST_F(CMapTest, AppliesTheAdjacenciesFile) {
    CMap& map = LoadMap();
    const CProvinceTemplate& three = *map.GetTemplate(3);
    // GetAdjacency takes a place in the neighbour list, not a province id, so the id goes through
    // IndexOfNeighbour first. The last member, 6, is the sea province the crossing leads through,
    // which is why 6 counts as a crossing zone below.
    EXPECT_EQ(three.GetAdjacency(three.IndexOfNeighbour(4)), (SAdjacency{ADJACENCY_SEA, 4, 6}));
    const CProvinceTemplate& four = *map.GetTemplate(4);
    EXPECT_EQ(four.GetAdjacency(four.IndexOfNeighbour(3)), (SAdjacency{ADJACENCY_SEA, 3, 6}));
    EXPECT_TRUE(map.GetTemplate(6)->IsCrossingZone());
    // An impassable link is not removed: 2 is still listed among the neighbours of 1. Code that
    // walks the neighbours has to ask about passability separately.
    EXPECT_FALSE(map.GetTemplate(1)->HasPassableAdjacencyTo(2));
    EXPECT_FALSE(map.GetTemplate(2)->HasPassableAdjacencyTo(1));
    EXPECT_TRUE(map.GetTemplate(2)->HasPassableAdjacencyTo(5));
}

TEST_F(CMapTest, RiverOnTheNeighboursSideMakesARiverCrossingOneWay) {
    CMap& map = LoadMap();
    const CProvinceTemplate& two = *map.GetTemplate(2);
    const CProvinceTemplate& three = *map.GetTemplate(3);
    // The river pixel (7, 2) belongs to province 3. Going from 2 into 3 therefore crosses the
    // river, while going from 3 into 2 meets no river pixel on the far side and stays a plain
    // border.
    EXPECT_EQ(two.GetAdjacency(two.IndexOfNeighbour(3)).type, ADJACENCY_RIVER);
    EXPECT_EQ(three.GetAdjacency(three.IndexOfNeighbour(2)).type, ADJACENCY_BORDER);
    // Impassable and sea crossings stay what they are.
    EXPECT_EQ(two.GetAdjacency(two.IndexOfNeighbour(1)).type, ADJACENCY_IMPASSABLE);
}

TEST_F(CMapTest, PlacesPortsAndNavalIndices) {
    CMap& map = LoadMap();
    struct Case {
        int32_t id, seaZone, navalIndex;
    };
    // Sea zone 0 stands for no port. Provinces with a port take the naval indices 0 to 3 and the
    // sea provinces 5 and 6 follow with 4 and 5, so the indices run without a gap up to the naval
    // count of 6. The lake, 7, has neither and gets -1.
    for (const Case& c : std::initializer_list<Case>{
             {3, 6, 0}, {4, 6, 1}, {2, 5, 2}, {1, 5, 3}, {5, 0, 4}, {6, 0, 5}, {7, 0, -1}}) {
        EXPECT_EQ(map.GetTemplate(c.id)->GetPortSeaZone(), c.seaZone) << c.id;
        EXPECT_EQ(map.GetTemplate(c.id)->GetNavalIndex(), c.navalIndex) << c.id;
        CPort* port = map.GetProvince(c.id)->GetPort();
        EXPECT_EQ(port ? port->GetSeaZone() : 0, c.seaZone) << c.id;
    }
    EXPECT_EQ(map.GetNavalCount(), 6);
    // The port's terrain is that of the water: the land pixel (12, 2) of the same province is
    // forest.
    EXPECT_EQ(map.GetTemplate(4)->GetPortTerrain()->GetName(), "ocean");
    EXPECT_EQ(map.GetTemplate(4)->GetUnitPosition(), (Point{13, 2}));
}

TEST_F(CMapTest, ComputesCentresAcrossTheEdge) {
    CMap& map = LoadMap();
    // Province 1 lies on both sides of the seam: its centre is near the right edge, not mid-map.
    EXPECT_EQ(map.GetTemplate(1)->GetCentroid(), (Point{15, 3}));
    EXPECT_EQ(map.GetTemplate(1)->GetCentre(), (Point{15, 3}));
    // The centroid of 2 lies in its lake: the centre is its own pixel nearest to it, the first of
    // equally near ones.
    EXPECT_EQ(map.GetTemplate(2)->GetCentroid(), (Point{4, 3}));
    // The pixels (5, 3) and (4, 4) are both one step from the centroid, and (5, 3) comes first in
    // row order.
    EXPECT_EQ(map.GetTemplate(2)->GetCentre(), (Point{5, 3}));
    // Raw values count thousandths, so 5 pixels read as 5000. The width of 16 less 11 columns
    // gives the 5.
    EXPECT_EQ(map.GetDistance(1, 2).GetRaw(), 5000);  // 11 columns apart inside the map, 5 across the edge
    EXPECT_EQ(map.GetDistance(2, 3).GetRaw(), 4000);
    EXPECT_EQ(map.GetDistance(2, 99).GetRaw(), 0);
    // A row of the distances from one province holds what asking each gives, across the edge and
    // from an id without a province too.
    for (const int32_t from : {0, 1, 2, 3}) {
        const std::vector<CFixedPoint>& row = map.GetDistancesFrom(from);
        // Asserted before the loop, which uses province ids directly as places in the row.
        ASSERT_EQ(static_cast<int32_t>(row.size()), map.GetTemplateCount()) << from;
        for (int32_t to = 0; to < map.GetTemplateCount(); ++to)
            EXPECT_EQ(row[static_cast<size_t>(to)], map.GetDistance(from, to)) << from << " to " << to;
    }
}

TEST_F(CMapTest, ReadsClimateContinentsAndTerrain) {
    CMap& map = LoadMap();
    EXPECT_TRUE(map.GetTemplate(4)->IsTropical());
    EXPECT_EQ(map.GetTemplate(1)->GetWinter(), 1);  // the later list wins
    EXPECT_EQ(map.GetTemplate(2)->GetWinter(), 1);
    EXPECT_EQ(map.GetProvince(2)->GetContinent()->GetName(), "west");
    EXPECT_EQ(map.GetProvince(5)->GetContinent(), nullptr);
    EXPECT_TRUE(map.GetTemplate(7)->IsLake());
    EXPECT_FALSE(map.GetTemplate(5)->IsLake());
    EXPECT_EQ(map.GetContinentByName("east")->GetCount(), 1);
    EXPECT_EQ(map.GetTerrainAt(12, 2)->GetName(), "forest");
    EXPECT_EQ(map.GetTerrainByName("forest")->GetMovementCost().GetRaw(), 1500);
    EXPECT_EQ(map.CountTerrains(), 4);
    // Exact comparison is sound here because 0.5 and 1.0 have exact float values.
    EXPECT_EQ(map.GetTreeByName("leafy")->GetDensity(), 0.5f);
    EXPECT_EQ(map.GetTreeByName("pine")->GetDensity(), 1.0f);
    EXPECT_EQ(map.GetRiverAt(7, 2), 3);
    // Values from NoRiver upwards mean that the pixel has no river, so a river is tested with
    // "less than", not with "unequal to zero".
    EXPECT_GE(map.GetRiverAt(6, 2), CMap::NoRiver);
    EXPECT_EQ(map.GetHeight(0, 0), 0.0f);
    EXPECT_GT(map.GetHeight(7, 3), map.GetHeight(8, 3));
    EXPECT_EQ(map.GetHeight(-1, 0), 0.0f);
}

TEST_F(CMapTest, AnswersOutOfRangeIdsWithProvinceZero) {
    CMap& map = LoadMap();
    CLogRecorder log;
    // With 8 provinces the ids run from 0 to 7, so 8 is the first one past the end. GetProvince
    // logs an error and still returns an object, whereas GetTemplate returns null and leaves the
    // check to its caller.
    EXPECT_EQ(map.GetProvince(8)->GetId(), 0);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Province 8 referenced but does nor exist"));
    EXPECT_EQ(map.GetTemplate(-1), nullptr);
}

TEST_F(CMapTest, ComputesPixelPathsAndCrossingCosts) {
    CMap& map = LoadMap();
    const CProvinceTemplate& three = *map.GetTemplate(3);
    // From land into its port's sea zone: from the port position, 0.01 per sea pixel.
    const SPixelPath& toSea = three.GetPathRecord(three.IndexOfNeighbour(6));
    // Must stop the test here if it fails, since front() on an empty vector is undefined.
    ASSERT_FALSE(toSea.pixels.empty());
    EXPECT_EQ(toSea.pixels.front(), (Point{9, 2}));
    const SPixelPath& toTwo = three.GetPathRecord(three.IndexOfNeighbour(2));
    // Between two land provinces the path runs from centre to centre. The path to the sea above
    // starts at the port position instead.
    EXPECT_EQ(toTwo.pixels.front(), three.GetCentre());
    EXPECT_EQ(toTwo.pixels.back(), map.GetTemplate(2)->GetCentre());
    EXPECT_GT(toTwo.crossingCost.GetRaw(), 0);
    // Path records are looked up by the same index as the neighbours, so a differing count would
    // pair a path with the wrong neighbour.
    for (int32_t id = 1; id < map.GetTemplateCount(); ++id)
        EXPECT_EQ(map.GetTemplate(id)->GetPathRecordCount(), map.GetTemplate(id)->GetNeighbourCount()) << id;
}

TEST_F(CMapTest, ReportsTheLoadingScreenWhileCalculating) {
    LoadMap();
    EXPECT_EQ(m_graphics.GetLoadingScreenTexts().size(), 1u);
}

TEST_F(CMapTest, AMissingFileEndsTheLoad) {
    // The file has to go before LoadMap reads it. The failed load must also leave no half-built
    // map behind for GetMap to return.
    std::filesystem::remove(MapPath("climate.txt"));
    EXPECT_THROW(LoadMap(), CFileException);
    EXPECT_EQ(GetMap(), nullptr);
}

namespace {

// A screen with a 3D map view whose ray under every screen point is given.
class CViewIdler final : public CScreenlessIdler, public TMapView {
public:
    void Update() override {}
    void Init() override {}
    void Exit() override {}
    // Ignores the screen coordinates and always succeeds, so the result of a lookup depends only
    // on the ray and the target set in the members.
    bool UnprojectScreenPoint(float, float, SVector3& nearPoint, SVector3& farPoint) const override {
        nearPoint = m_near;
        farPoint = m_far;
        return true;
    }
    CMapPoint GetCameraTarget() const override { return m_target; }

    SVector3 m_near;
    SVector3 m_far;
    CMapPoint m_target;
};

}  // namespace

TEST_F(CMapTest, FindsTheMapPixelUnderTheMouse) {
    CMap& map = LoadMap();
    EXPECT_EQ(map.ScreenToMapPixel(10, 10), (Point{0, 0}));  // no screen
    CViewIdler idler;
    map.SetIdler(&idler);
    // Setting the idler on the map also makes it the listener of the provinces.
    EXPECT_EQ(map.GetProvince(3)->GetListener(), &idler);
    struct Case {
        SVector3 nearPoint, farPoint;
        CMapPoint target;
        Point pixel;
    };
    // The ray is cut with the ground at height 0 and the camera target added. In the first case
    // the cut is halfway, at x 1 and z 2; adding (3, 4) gives pixel (4, 6). In the third, x is
    // -0.5, which wraps to 15.5 and so to column 15. A parallel ray never meets the ground and
    // gives (0, 0).
    for (const Case& c : std::initializer_list<Case>{
             {{1.0f, 1.0f, 2.0f}, {1.0f, -1.0f, 2.0f}, {3.0f, 4.0f}, {4, 6}},
             {{0.0f, 2.0f, 0.0f}, {2.0f, -2.0f, 2.0f}, {0.0f, 0.0f}, {1, 1}},
             {{-0.5f, 1.0f, 2.0f}, {-0.5f, -1.0f, 2.0f}, {0.0f, 0.0f}, {15, 2}},  // just left of the edge
             {{1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 5.0f}, {0.0f, 0.0f}, {0, 0}}}) {    // parallel to the ground
        idler.m_near = c.nearPoint;
        idler.m_far = c.farPoint;
        idler.m_target = c.target;
        EXPECT_EQ(map.ScreenToMapPixel(0, 0), c.pixel) << c.pixel.x << "," << c.pixel.y;
    }
    idler.m_near = {-0.5f, 1.0f, 2.0f};
    idler.m_far = {-0.5f, -1.0f, 2.0f};
    EXPECT_EQ(map.ScreenToMapPosition(0, 0), (SVector3{15.5f, 0.0f, 2.0f}));
    // The idler is local to this test while the map belongs to the fixture, so the map must let go
    // of it before it is destroyed.
    map.SetIdler(nullptr);
}

TEST_F(CMapTest, InterpolatesHeightsAndNamesTerrainVariants) {
    CMap& map = LoadMap();
    // A pixel's height holds at its middle, half a unit in from its corner. At x 7.0 the point
    // lies midway between the middles 6.5 and 7.5, hence the average of the two pixels.
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(0.5f, 1.5f), map.GetHeight(0, 1));
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(7.0f, 3.5f), (map.GetHeight(6, 3) + map.GetHeight(7, 3)) / 2);
    EXPECT_EQ(map.GetTerrainVariantAt(12, 2), 4);  // the first colour of its terrain
    EXPECT_EQ(map.FindTerrainIndexPixels(0, 0, 16, 8).size(), 0u);
}

// A tall map (within the largest image accepted): province 4 moved to its foot, 49000 rows below
// province 1. The distance between their centroids is too long for its square in 32 bits, yet it is
// the plain distance, never negative.
TEST_F(CMapTest, TheDistanceOfCentroidsFarApartIsTheirPlainDistance) {
    constexpr int32_t height = 50'000;
    for (const char* name : {"provinces.bmp", "terrain.bmp", "rivers.bmp", "topology.bmp"}) {
        CBitmap original;
        {
            // The inner block ends the reading file before the same path is opened for writing
            // below.
            CDiscFile file(MapPath(name), CFile::MODE_BINARY, false, "");
            ASSERT_TRUE(original.Load(file)) << name;
        }
        const int32_t width = original.GetWidth();
        const int32_t bytes = original.GetBytesPerPixel();
        CBitmap tall(width, height, original.GetBitsPerPixel());
        ASSERT_TRUE(tall.IsValid()) << name;
        // Added rows repeat row 0, which holds no pixel of provinces 1 to 4, so province 1 keeps
        // its centroid near the top.
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                std::memcpy(tall.PixelAddress(x, y), original.PixelAddress(x, y < original.GetHeight() ? y : 0),
                            static_cast<size_t>(bytes));
        // The provinces' foot: province 4 (blue, green, red as the bitmap holds them).
        if (std::string(name) == "provinces.bmp")
            for (int32_t y = height - 1'000; y < height; ++y)
                for (int32_t x = 0; x < width; ++x) {
                    uint8_t* pixel = tall.PixelAddress(x, y);
                    pixel[0] = 166, pixel[1] = 195, pixel[2] = 41;
                }
        CDiscFile file(MapPath(name), CFile::MODE_BINARY, true, "");
        ASSERT_TRUE(tall.Save(file)) << name;
    }
    // Created only once all four images are saved, because creating the map reads them.
    CMap& map = *CreateMap(nullptr);
    ASSERT_EQ(map.GetHeight(), height);
    const Point a = map.GetTemplate(1)->GetCentroid();
    const Point b = map.GetTemplate(4)->GetCentroid();
    const double dy = b.y - a.y;
    // Guards the premise of the test: if the centroids were less than about 46341 rows apart, the
    // square would fit in 32 bits and nothing would be proved.
    ASSERT_GT(dy * dy, 2'147'483'647.0);
    int32_t dx = std::abs(a.x - b.x);
    // Only columns wrap, so the shorter way round is taken for x and never for y.
    if (map.GetWidth() / 2 < dx) dx = map.GetWidth() - dx;
    const double plain = std::sqrt(static_cast<double>(dx) * dx + dy * dy);
    for (const auto& [from, to] : {std::pair{1, 4}, std::pair{4, 1}})
        EXPECT_NEAR(map.GetDistance(from, to).GetRaw() / 1000.0, plain, 1.0) << from << " to " << to;
}

