/*
 * Checks the geometry that CWorldMesh makes from small maps filled in memory. Most tests fill an
 * SMapCacheSource, wrap it in a CMapCache, hand that to a mesh and call Build with a list of
 * provinces, then read the resulting cells by index. Others call a single step, such as
 * AppendProvinceEntries, GenerateTerrainQuads or AppendCoastRecords, to see its output before it
 * is merged into a cell. The expected sizes rest on one rule: a terrain pixel costs four vertices
 * and six indices, even when it is cut. Only the last test gives Build a device; the others pass
 * null.
 */
#include "mappresentation/worldmesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxdevice.h"
#include "gfx/gfxsystem.h"
#include "gfx/recording/recordingbackend.h"
#include "mappresentation/mapcache.h"

namespace {

// The pixels of a rectangle as offsets from a position.
std::vector<Point> Offsets(Point position, int32_t left, int32_t top, int32_t width, int32_t height) {
    // The rectangle is given in map pixels, the result relative to the position, row by row. With
    // position (10, 5), left 2 and top 2 the first offset is (-8, -3).
    std::vector<Point> pixels;
    for (int32_t y = top; y < top + height; ++y)
        for (int32_t x = left; x < left + width; ++x) pixels.push_back({x - position.x, y - position.y});
    return pixels;
}

// Only the address of the pixel list is stored, so the caller's vector must outlive each use of
// the returned province. That is why the tests keep even their empty lists in named variables.
SWorldProvince Land(int32_t id, Point position, const std::vector<Point>& pixels, int32_t boxLeft = 0, int32_t boxWidth = 0) {
    SWorldProvince province;
    province.id = id;
    province.position = position;
    province.pixels = &pixels;
    province.boxLeft = boxLeft;
    province.boxWidth = boxWidth;
    return province;
}

TEST(WorldMesh, CutsTheMapIntoCellsOfFiftyPixels) {
    const CMapCache cache(SMapCacheSource::Empty(1200, 500, 10), "", {});
    // Both counts are one more than the plain quotient: 1200 / 50 = 24 gives 25 columns, 500 / 50
    // = 10 gives 11 rows, together 275 cells.
    CWorldMesh mesh(cache, 100);
    EXPECT_EQ(mesh.GetCellColumns(), 25);
    EXPECT_EQ(mesh.GetCellRows(), 11);
    // The cells are made even when there are no provinces to put in them.
    mesh.Build({}, nullptr);
    ASSERT_EQ(mesh.GetCells().size(), 275u);
    // The cell centre of column 3, row 2.
    EXPECT_EQ(mesh.GetCells()[2 * 25 + 3].absoluteWorld.m[3][0], 175.0f);
    // Cells are stored row by row, so column 3 of row 2 is entry 53. Its centre is 3 * 50 + 25 =
    // 175 across and 2 * 50 + 25 = 125 down.
    EXPECT_EQ(mesh.GetCells()[2 * 25 + 3].absoluteWorld.m[3][2], 125.0f);
}

// A province in the middle cell of three reaching into its neighbours.
TEST(WorldMesh, AProvinceReachingMoreThanTwentyPixelsIntoANeighbourLinksIt) {
    const CMapCache cache(SMapCacheSource::Empty(150, 50, 10), "", {});
    const std::vector<Point> none;
    struct Case {
        int32_t boxLeft, boxWidth;
        std::vector<int32_t> left, right;
    };
    // The middle cell spans x 50 to 100. A box from 29 reaches 21 pixels to the left of it and
    // links, one from 30 reaches exactly 20 and does not. On the right 60 + 61 = 121 links and 60
    // + 60 = 120 does not. The last box, 29 + 92 = 121, passes both limits.
    for (const Case& c : {Case{29, 40, {1}, {}}, Case{30, 40, {}, {}}, Case{60, 61, {}, {1}}, Case{60, 60, {}, {}},
                          Case{29, 92, {1}, {1}}}) {
        CWorldMesh mesh(cache, 100);
        mesh.Build({Land(1, {75, 25}, none, c.boxLeft, c.boxWidth)}, nullptr);
        // The link is kept in the neighbour's cell and names the cell that holds the province's
        // position, here cell 1.
        EXPECT_EQ(mesh.GetCells()[0].linkedCells, c.left) << c.boxLeft << "+" << c.boxWidth;
        EXPECT_EQ(mesh.GetCells()[2].linkedCells, c.right) << c.boxLeft << "+" << c.boxWidth;
        EXPECT_EQ(mesh.GetCells()[1].provinceIds, std::vector<int32_t>{0}) << "no pixels, no quads";
    }
}

TEST(WorldMesh, AProvinceOfThreeTerrainsMakesThreeLayerLists) {
    SMapCacheSource source = SMapCacheSource::Empty(20, 10, 10);
    source.layerCount = 3;
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) source.layers[source.Index(x, y)] = static_cast<int16_t>(x < 5 ? 0 : x < 12 ? 1 : 2);
    const CMapCache cache(source, "", {});
    CWorldMesh mesh(cache, 100);
    // The rectangle covers x 2 to 17, which the terrain limits at 5 and 12 split into 3, 7 and 6
    // columns of six rows each.
    const std::vector<Point> pixels = Offsets({10, 5}, 2, 2, 16, 6);
    mesh.Build({Land(1, {10, 5}, pixels)}, nullptr);
    const SMapCell& cell = mesh.GetCells()[0];
    ASSERT_EQ(cell.layerIndices.size(), 3u);
    EXPECT_EQ(cell.layerIndices[0].size(), 3u * 6 * 6);
    EXPECT_EQ(cell.layerIndices[1].size(), 7u * 6 * 6);
    EXPECT_EQ(cell.layerIndices[2].size(), 6u * 6 * 6);
    // Vertices are shared by the layers: 16 * 6 pixels with four each. The province's own index
    // list likewise spans all three layers, with 16 * 6 * 6 entries.
    EXPECT_EQ(cell.terrainVertices.size(), 16u * 6 * 4);
    EXPECT_EQ(cell.provinceIndices[0].size(), 16u * 6 * 6);
}

// A province of 4,000 pixels needs more indices than a slot of 20,000 would hold: it is built whole.
TEST(WorldMesh, ALargeProvinceIsBuiltWhole) {
    const CMapCache cache(SMapCacheSource::Empty(100, 60, 10), "", {});
    CWorldMesh mesh(cache, 100);
    // The pixels run to x 79, past the 50 that a cell spans, yet all of them land in cell 0,
    // because the province's position (40, 25) decides the cell.
    const std::vector<Point> pixels = Offsets({40, 25}, 0, 0, 80, 50);
    mesh.Build({Land(1, {40, 25}, pixels)}, nullptr);
    const SMapCell& cell = mesh.GetCells()[0];
    EXPECT_EQ(cell.terrainVertices.size(), 16000u);
    EXPECT_EQ(cell.provinceIndices[0].size(), 24000u);
    EXPECT_EQ(cell.provinceIds, std::vector<int32_t>{1});
}

// The staircase of the map cache's test: (2, 2) of province 2 gives its upper-left triangle to 1.
TEST(WorldMesh, ACutPixelGivesHalfItsSquareToTheNeighbour) {
    SMapCacheSource source = SMapCacheSource::Empty(6, 5, 10);
    const int32_t rows[5][6] = {{1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 1, 1}, {2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}};
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) source.provinceIds[source.Index(x, y)] = rows[y][x];
    const CMapCache cache(source, "", {});
    CWorldMesh mesh(cache, 100);
    // Collects the diagonal codes of all entries that one province has at one pixel. The position
    // is (0, 0), so the offsets are the map coordinates themselves. The pixel asked for need not
    // belong to the province: province 1 does not list (2, 2) but still gets an entry there.
    auto entriesAt = [&](int32_t id, Point pixel) {
        std::vector<Point> pixels;
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x)
                if (rows[y][x] == id) pixels.push_back({x, y});
        SMapCell cell;
        std::vector<std::vector<STerrainEntry>> layers;
        mesh.AppendProvinceEntries(cell, Land(id, {0, 0}, pixels), layers);
        std::vector<uint8_t> diagonals;
        for (const STerrainEntry& entry : layers[0])
            if (entry.pixel == pixel) diagonals.push_back(entry.diagonal);
        return diagonals;
    };
    EXPECT_EQ(entriesAt(2, {2, 2}), std::vector<uint8_t>{DIAGONAL_LOWER_RIGHT});
    EXPECT_EQ(entriesAt(1, {2, 2}), std::vector<uint8_t>{DIAGONAL_UPPER_LEFT});
    EXPECT_EQ(entriesAt(2, {3, 2}), std::vector<uint8_t>{DIAGONAL_LOWER_LEFT});
    EXPECT_EQ(entriesAt(1, {3, 2}), std::vector<uint8_t>{DIAGONAL_UPPER_RIGHT});
    // A pixel that is not cut yields exactly one entry, so the vector comparison also catches
    // duplicates.
    EXPECT_EQ(entriesAt(1, {1, 2}), std::vector<uint8_t>{DIAGONAL_WHOLE});
}

// --- Terrain quads ---

class CTerrainQuadTest : public testing::Test {
protected:
    CTerrainQuadTest() : m_source(Source()), m_cache(m_source, "", {}), m_mesh(m_cache, 2000) {}

    // A 6 x 5 map: land 1 with a land neighbour 2 in its lower-right corner and sea 20 in the top row.
    static SMapCacheSource Source() {
        SMapCacheSource source = SMapCacheSource::Empty(6, 5, 10);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 6; ++x) source.provinceIds[source.Index(x, y)] = y == 0 ? 20 : (x >= 4 && y >= 3) ? 2 : 1;
        return source;
    }

    // Makes the quad of one pixel and returns its four vertices. The entry sits at (0, 0), so the
    // vertex positions are plain offsets from the pixel's centre. The border indices are left in
    // m_border, which each call overwrites.
    std::vector<STerrainVertex> Quad(Point pixel, uint8_t edgeFlags, uint8_t diagonal, int32_t id = 1) {
        SMapCell cell;
        std::vector<uint32_t> layer;
        // The mesh is kept between calls while the cell is new each time, so its province slots
        // are reset before quads are generated into that cell.
        m_mesh.ResetProvinceSlots();
        m_mesh.GenerateTerrainQuads(cell, layer, {{{0.0f, 0.0f, pixel, edgeFlags, diagonal}}, {}, id});
        EXPECT_EQ(layer, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
        m_border = cell.borderIndices;
        return cell.terrainVertices;
    }

    // Members are constructed in this order, and each of the first three feeds the next: the
    // source fills the cache, the cache the mesh. Reordering them would read an unconstructed
    // member.
    SMapCacheSource m_source;
    CMapCache m_cache;
    CWorldMesh m_mesh;
    std::vector<uint32_t> m_border;
};

TEST_F(CTerrainQuadTest, TheDiagonalCodeChoosesTheCorners) {
    // Corners by their offset from the pixel centre: C00 (-, -), C10 (+, -), C01 (-, +), C11 (+, +).
    struct Case {
        uint8_t diagonal;
        std::vector<std::pair<float, float>> corners;
    };
    const std::pair<float, float> c00{-0.5f, -0.5f}, c10{0.5f, -0.5f}, c01{-0.5f, 0.5f}, c11{0.5f, 0.5f};
    // The indices are always 0 1 2, 2 3 0, so a half square repeats its last corner. For code 1
    // the first triangle is C00, C01, C10 and the second C10, C10, C00, which has no area.
    for (const Case& c : {Case{0, {c00, c01, c11, c10}}, Case{1, {c00, c01, c10, c10}}, Case{2, {c00, c11, c10, c10}},
                          Case{3, {c00, c01, c11, c11}}, Case{4, {c01, c11, c10, c10}}}) {
        const std::vector<STerrainVertex> vertices = Quad({2, 2}, 0, c.diagonal);
        ASSERT_EQ(vertices.size(), 4u);
        std::vector<std::pair<float, float>> corners;
        for (const STerrainVertex& vertex : vertices) corners.emplace_back(vertex.position.x, vertex.position.z);
        EXPECT_EQ(corners, c.corners) << int(c.diagonal);
    }
}

TEST_F(CTerrainQuadTest, EdgeFlagsChooseTheTileAndTheIdTheLookupTexel) {
    struct Case {
        uint8_t flags;
        float u0, u1, v0, v1;
    };
    // The flags number a tile in a 4 x 4 sheet, row by row. 6 = 1 * 4 + 2 is column 2, row 1, so u
    // runs from 0.5 to 0.75 and v from 0.25 to 0.5.
    for (const Case& c : {Case{0, 0.0f, 0.25f, 0.0f, 0.25f}, Case{15, 0.75f, 1.0f, 0.75f, 1.0f}, Case{6, 0.5f, 0.75f, 0.25f, 0.5f}}) {
        const std::vector<STerrainVertex> v = Quad({2, 2}, c.flags, DIAGONAL_WHOLE);
        // C00 takes (uA, vB), C01 (uA, vA), C11 (uB, vA), C10 (uB, vB).
        EXPECT_EQ(v[0].tileU, c.u0) << int(c.flags);
        EXPECT_EQ(v[0].tileV, c.v1) << int(c.flags);
        EXPECT_EQ(v[2].tileU, c.u1) << int(c.flags);
        EXPECT_EQ(v[2].tileV, c.v0) << int(c.flags);
    }
    // The lookup texture is 256 texels wide: 300 = 1 * 256 + 44 gives column 44 of row 1. The
    // added 1/512 and 1/32 are half a texel, so the coordinates hit the texel's centre rather than
    // its edge.
    const std::vector<STerrainVertex> v = Quad({2, 2}, 0, DIAGONAL_WHOLE, 300);
    EXPECT_FLOAT_EQ(v[0].lookupU, 44.0f / 256 + 1.0f / 512);
    EXPECT_FLOAT_EQ(v[0].lookupV, 1.0f / 16 + 1.0f / 32);
}

TEST_F(CTerrainQuadTest, OnlyADifferenceOnTheSameSideMakesABorderPixel) {
    struct Case {
        Point pixel;
        bool border;
    };
    // (2, 1) touches only its own land and the sea above; (3, 2) touches land 2 diagonally; (5, 4) lies
    // in 2 at the map's corner, beside 1.
    for (const Case& c : {Case{{2, 1}, false}, Case{{3, 2}, true}, Case{{1, 2}, false}, Case{{5, 4}, true}}) {
        // The vertices are ignored here, the call is made for what it leaves in m_border. Each
        // quad is generated for province 1, the default id.
        Quad(c.pixel, 0, DIAGONAL_WHOLE);
        EXPECT_EQ(m_border.empty(), !c.border) << c.pixel.x << "," << c.pixel.y;
    }
}

TEST(WorldMeshLookup, MoreThan4096ProvincesGetMoreRows) {
    const CMapCache cache(SMapCacheSource::Empty(4, 4, 10), "", {});
    struct Case {
        int32_t maxProvinces, id;
        int32_t rows;
        float v;
    };
    // 16 rows of 256 hold 4096 ids and are the least used, even for 2300 provinces. For 5000 the
    // rows are rounded up, 5000 / 256 = 19.5 to 20, and id 4999 = 19 * 256 + 135 falls in the last
    // one. The row count also changes v for low ids: 300 stays in row 1, but that row is now a
    // twentieth of the height.
    for (const Case& c : {Case{2300, 300, 16, 1.0f / 16 + 1.0f / 32}, Case{5000, 300, 20, 1.0f / 20 + 1.0f / 40},
                          Case{5000, 4999, 20, 19.0f / 20 + 1.0f / 40}}) {
        CWorldMesh mesh(cache, c.maxProvinces);
        float u = 0, v = 0;
        mesh.GetLookupCoordinates(c.id, u, v);
        EXPECT_EQ(mesh.GetLookupRows(), c.rows) << c.maxProvinces;
        EXPECT_FLOAT_EQ(v, c.v) << c.id;
    }
}

// --- Coasts ---

TEST(WorldMeshCoast, AOnePixelIslandHasEightPiecesAndIsCoastal) {
    SMapCacheSource source = SMapCacheSource::Empty(5, 5, 10);
    std::fill(source.water.begin(), source.water.end(), 1);
    std::fill(source.provinceIds.begin(), source.provinceIds.end(), 20);
    source.water[source.Index(2, 2)] = 0;
    source.provinceIds[source.Index(2, 2)] = 1;
    source.heights[source.Index(2, 2)] = 2.0f;
    const CMapCache cache(source, "", {});
    CWorldMesh mesh(cache, 100);
    const std::vector<Point> island{{0, 0}};
    const std::vector<Point> sea;
    SWorldProvince zone = Land(20, {0, 0}, sea);
    zone.land = false;
    const std::vector<bool> coastal = mesh.Build({Land(1, {2, 2}, island), zone}, nullptr);
    // The flags come back in the order of the provinces passed in, not by id.
    EXPECT_EQ(coastal, (std::vector<bool>{true, false}));
    const SMapCell& cell = mesh.GetCells()[0];
    // The counts fit four sides of four vertices and four corners of three, 16 + 12 = 28, with 4 *
    // 6 + 4 * 3 = 36 indices.
    EXPECT_EQ(cell.beachVertices.size(), 28u);
    EXPECT_EQ(cell.beachIndices.size(), 36u);
    // The first piece is the side below: its top edge at the pixel's lower corners, its foot at -2.1,
    // three pixels below the pixel's centre, relative to the cell centre (25, 25).
    EXPECT_EQ(cell.beachVertices[0].position, (SVector3{2.5f - 25, cache.GetVertexHeight(2, 2), 2.5f - 25}));
    EXPECT_EQ(cell.beachVertices[2].position, (SVector3{1.5f - 25, -2.1f, 5.0f - 25}));
    SCoastList list;
    mesh.AppendCoastRecords(list, {2, 2}, 1);
    std::vector<int32_t> codes;
    for (const SCoastRecord& record : list.records) codes.push_back(record.code);
    // The order matters as well as the set: codes 0 to 3 come before 4 to 7.
    EXPECT_EQ(codes, (std::vector<int32_t>{2, 3, 0, 1, 7, 6, 5, 4}));
}

TEST(WorldMeshCoast, DiagonalWaterAloneMakesNoCoastAndASeaBesideLandIsCoastal) {
    SMapCacheSource source = SMapCacheSource::Empty(5, 5, 10);
    source.water[source.Index(3, 3)] = 1;
    const CMapCache cache(source, "", {});
    CWorldMesh mesh(cache, 100);
    SCoastList list;
    EXPECT_FALSE(mesh.AppendCoastRecords(list, {2, 2}, 1));
    EXPECT_TRUE(list.records.empty());
    const std::vector<Point> land{{0, 0}};
    const std::vector<Point> none;
    SWorldProvince touching = Land(20, {3, 3}, none);
    touching.land = false;
    touching.landNeighbour = true;
    // The copy is taken after land and landNeighbour are set, so the two zones differ only in id
    // and landNeighbour. That flag alone makes the first one coastal and leaves the second open.
    SWorldProvince open = touching;
    open.id = 21;
    open.landNeighbour = false;
    EXPECT_EQ(mesh.Build({Land(1, {2, 2}, land), touching, open}, nullptr), (std::vector<bool>{false, true, false}));
}

// Impassable terrain: a flat block at sea level is lifted to 1.0 and reduced to one quad.
TEST(WorldMeshImpassable, AFlatBlockIsLiftedAndReduced) {
    SMapCacheSource source = SMapCacheSource::Empty(60, 60, 10);
    for (int32_t y = 4; y < 8; ++y)
        for (int32_t x = 8; x < 12; ++x) source.impassable[source.Index(x, y)] = 1;
    const CMapCache cache(source, "", {});
    CWorldMesh mesh(cache, 100);
    mesh.Build({}, nullptr);
    const SMapCell& cell = mesh.GetCells()[0];
    // The block's 16 pixels would give 64 vertices one by one; four remain. Corner 0 is half a
    // pixel outside pixel (8, 4) and corner 2 half a pixel outside (11, 7), both relative to the
    // cell centre (25, 25).
    ASSERT_EQ(cell.impassableVertices.size(), 4u);
    EXPECT_EQ(cell.impassableVertices[0], (SVector3{8 - 25 - 0.5f, 1.0f, 4 - 25 - 0.5f}));
    EXPECT_EQ(cell.impassableVertices[2], (SVector3{11 - 25 + 0.5f, 1.0f, 7 - 25 + 0.5f}));
    EXPECT_TRUE(mesh.GetCells()[1].impassableVertices.empty());
}

// Sloped impassable quads are kept one by one; on a device they are welded, their shared corners
// merged.
TEST(WorldMeshImpassable, SlopedQuadsAreWeldedOnADevice) {
    SMapCacheSource source = SMapCacheSource::Empty(60, 60, 10);
    source.impassable[source.Index(8, 4)] = 1;
    source.impassable[source.Index(9, 4)] = 1;
    // Uneven heights keep the two neighbouring squares from being reduced to one quad as a flat
    // block is.
    source.heights[source.Index(8, 4)] = 5.0f;
    source.heights[source.Index(9, 5)] = 3.0f;
    const CMapCache cache(source, "", {});
    CWorldMesh headless(cache, 100);
    headless.Build({}, nullptr);
    EXPECT_EQ(headless.GetCells()[0].impassableVertices.size(), 8u);
    EXPECT_EQ(headless.GetCells()[0].impassableIndices.size(), 12u);

    auto backend = std::make_shared<CRecordingBackend>();
    CGfxSystem system(backend);
    SGfxPresentParameters parameters;
    parameters.backBufferFormat = EGfxFormat::A8R8G8B8;
    std::shared_ptr<CGfxDevice> device;
    // An assertion, because a null device would make the second build a headless one again.
    ASSERT_EQ(system.CreateDevice(0, EGfxDeviceType::Hal, nullptr, GfxCreateHardwareVertexProcessing, parameters, device),
              EGfxResult::Ok);
    CWorldMesh welded(cache, 100);
    welded.Build({}, device);
    const SMapCell& cell = welded.GetCells()[0];
    // The two squares share an edge, so two of the eight corners merge and six remain. The index
    // count stays at 12, since no triangle is dropped.
    EXPECT_EQ(cell.impassableVertices.size(), 6u);
    ASSERT_EQ(cell.impassableIndices.size(), 12u);
    // The same triangles, by position.
    for (size_t i = 0; i < 12; ++i) {
        // Welding renumbers the vertices, so the indices themselves cannot be compared. Each is
        // followed to its position, which also requires the triangles to keep their order.
        const SVector3& before = headless.GetCells()[0].impassableVertices[headless.GetCells()[0].impassableIndices[i]];
        const SVector3& after = cell.impassableVertices[cell.impassableIndices[i]];
        EXPECT_EQ(before, after) << i;
    }
}

}  // namespace
