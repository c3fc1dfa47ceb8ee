/*
 * Checks the map cache both as a file, which is written, read back and built again when damaged or
 * stale, and as the heights, normals, cut flags and water computed from a source. The file tests
 * share a fixture with one small source and its file list; each start constructs a fresh cache,
 * and WasLoaded tells whether its data came from the file. Staleness depends on file times, so the
 * tests set these themselves, once a first start has created the cache file. The build tests
 * compare generated sources with values worked out by hand.
 */
#include "mappresentation/mapcache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "file/pathresolver.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "map/map.h"
#include "testsupport.h"

namespace {

// A map drawn as rows of province ids; heights 0, no water, no river.
SMapCacheSource Drawn(const std::vector<std::vector<int32_t>>& rows, int32_t seaStart) {
    // The width comes from the first row, so the other rows must be at least as long. Ids from
    // seaStart up are sea: with 10, provinces 11 and 12 are sea, 1 and 2 land.
    SMapCacheSource source =
        SMapCacheSource::Empty(static_cast<int32_t>(rows.front().size()), static_cast<int32_t>(rows.size()), seaStart);
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x) source.provinceIds[source.Index(x, y)] = rows[y][x];
    return source;
}

std::vector<uint8_t> FileBytes(const std::string& path) {
    // A plain char may be signed; as uint8_t the bytes compare directly with those of Serialise
    // and widen to int without a sign.
    const std::string text = ReadTestFile(path);
    return {text.begin(), text.end()};
}

void SetTime(const std::string& path, std::filesystem::file_time_type time) {
    std::filesystem::last_write_time(path, time);
}

class CMapCacheFileTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes first because the paths used below are relative and should land in the temporary
        // folder.
        m_folder.Enter();
        // A 4 x 3 map with one river source at (1, 2) and a raised pixel.
        m_source = SMapCacheSource::Empty(4, 3, 10);
        m_source.rivers[m_source.Index(1, 2)] = 0;
        m_source.heights[m_source.Index(2, 1)] = 3.0f;
        // The contents do not matter: the map data comes from m_source, and these files count
        // through their existence and their times.
        for (const char* name : {"map/rivers.bmp", "map/topology.bmp"}) WriteTestFile(name, "x");
        m_sources = {"map/rivers.bmp", "map/topology.bmp"};
    }

    std::unique_ptr<CMapCache> Start() { return std::make_unique<CMapCache>(m_source, Path, m_sources); }
    // Every source file a second older than the cache file.
    void AgeSources() {
        // The cache file must exist by now, as last_write_time throws when it does not. After a
        // rebuild the sources have to be aged again, because the new file has a new time.
        const auto cacheTime = std::filesystem::last_write_time(Path);
        for (const std::string& file : m_sources) SetTime(file, cacheTime - std::chrono::seconds(1));
    }

    static constexpr const char* Path = "map/cache/map.bin";
    CTempFolder m_folder;
    SMapCacheSource m_source;
    std::vector<std::string> m_sources;
};

TEST_F(CMapCacheFileTest, WritesTheLayoutAndReadsItOnTheNextStart) {
    const std::vector<uint8_t> built = Start()->Serialise();
    const std::vector<uint8_t> bytes = FileBytes(Path);
    // A 4 x 3 map has 5 x 4 = 20 vertices. The size adds up from 20 bytes of signature, 4 + 80 for
    // the heights (a float each), 4 + 240 for the normals (three floats each), 4 + 8 for the count
    // and the one river source, and 20 for the cut flags, a byte a vertex.
    ASSERT_EQ(bytes.size(), 380u);
    EXPECT_EQ(bytes, built);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 12), std::string("MAP_CACHE\0\0\0", 12));
    auto intAt = [&bytes](size_t offset) {
        return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | bytes[offset + 3] << 24);
    };
    EXPECT_EQ(intAt(12), 2);
    EXPECT_EQ(intAt(16), 3);
    EXPECT_EQ(intAt(20), 80);
    EXPECT_EQ(intAt(104), 240);
    EXPECT_EQ(intAt(348), 1);
    EXPECT_EQ(intAt(352), 1);
    EXPECT_EQ(intAt(356), 2);
    AgeSources();
    const auto second = Start();
    EXPECT_TRUE(second->WasLoaded());
    EXPECT_EQ(second->Serialise(), built);
    EXPECT_EQ(second->GetRiverSources(), (std::vector<Point>{{1, 2}}));
    EXPECT_EQ(second->GetVertexHeight(2, 1), Start()->GetVertexHeight(2, 1));
}

// Every damaged file is built again and written whole.
TEST_F(CMapCacheFileTest, ADamagedFileIsBuiltAgain) {
    const std::vector<uint8_t> good = Start()->Serialise();
    // Changes a copy, so that each case differs from the good file in one value. The bytes go out
    // lowest first, the order in which intAt reads them in the layout test.
    auto withInt = [&good](size_t offset, int32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        return bytes;
    };
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Covers the 12 text bytes and the two integers after them. Flipping one bit is sure to change
    // the byte, whatever its value.
    for (size_t offset = 0; offset < 20; ++offset) {
        std::vector<uint8_t> bytes = good;
        bytes[offset] ^= 0x40;
        cases.push_back({"signature byte " + std::to_string(offset), bytes});
    }
    // Lengths 0 to 379: the empty file, and a cut inside or right behind each section.
    for (size_t length = 0; length < good.size(); ++length)
        cases.push_back({"cut at " + std::to_string(length), {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)}});
    cases.push_back({"height size off by one", withInt(20, 81)});
    cases.push_back({"normal size off by one", withInt(104, 239)});
    // At 8 bytes a source this count would need about 17 GB, in a file of 380 bytes.
    cases.push_back({"huge source count", withInt(348, 0x7FFFFFFF)});
    cases.push_back({"negative source count", withInt(348, -1)});
    // Offset 352 holds the source's x; on a map 4 wide the columns are 0 to 3, so 4 is the first
    // one outside.
    cases.push_back({"source outside the map", withInt(352, 4)});
    cases.push_back({"not a number for a height", withInt(24, 0x7FC00000)});
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    cases.push_back({"a byte too many", longer});
    for (const Case& c : cases) {
        WriteTestFile(Path, std::string(c.bytes.begin(), c.bytes.end()));
        // With the sources older than the cache file, its time gives no ground for a rebuild, so a
        // rebuild must come from the contents.
        AgeSources();
        const auto cache = Start();
        EXPECT_FALSE(cache->WasLoaded()) << c.what;
        EXPECT_EQ(FileBytes(Path), good) << c.what;
    }
}

TEST_F(CMapCacheFileTest, ANewerSourceFileMakesItBuildAgainAndAnEqualTimeDoesNot) {
    Start();
    struct Case {
        const char* what;
        int seconds;  // the source's time relative to the cache file's
        bool loaded;
    };
    for (const std::string& changed : m_sources) {
        for (const Case& c : {Case{"newer", 1, false}, Case{"equal", 0, true}, Case{"older", -1, true}}) {
            // The "newer" case before has rewritten the cache file, so the times are set afresh
            // from the current one. This also takes back the change made to the other source,
            // which could otherwise decide the result.
            AgeSources();
            SetTime(changed, std::filesystem::last_write_time(Path) + std::chrono::seconds(c.seconds));
            EXPECT_EQ(Start()->WasLoaded(), c.loaded) << changed << " " << c.what;
        }
    }
    std::filesystem::remove(m_sources.front());
    EXPECT_FALSE(Start()->WasLoaded()) << "a missing source";
}

TEST_F(CMapCacheFileTest, AFolderThatCannotBeWrittenIsLoggedAndTheBuiltDataUsed) {
    WriteTestFile("blocked", "a file where the folder should be");
    // Must exist before the cache, since the constructor is what tries to write and logs the
    // failure. The folder blocked/cache cannot be created because "blocked" is an ordinary file.
    CLogRecorder log;
    CMapCache cache(m_source, "blocked/cache/map.bin", m_sources);
    EXPECT_FALSE(cache.WasLoaded());
    EXPECT_EQ(cache.GetRiverSources(), (std::vector<Point>{{1, 2}}));
    ASSERT_EQ(log.Lines(LOG_ERROR).size(), 1u);
    EXPECT_NE(log.Lines(LOG_ERROR).front().find("blocked/cache/map.bin"), std::string::npos);
    EXPECT_EQ(GetMapCache(), &cache);
}

// The sample map's cache lists the heightmap and default.map beside the stamp files, and a second
// start reads what the first wrote.
TEST(MapCacheSampleMap, ListsTheHeightmapAndReadsItsOwnFile) {
    CTempFolder folder;
    folder.Enter();
    // Without options, copy takes the files directly in the folder but no nested folders, so
    // nothing arrives under map/cache and the first start has to build.
    std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map");
    CMap* map = CreateMap(nullptr);
    ASSERT_NE(map, nullptr);
    const std::vector<std::string> files = CMapCache::GetSourceFiles(*map);
    EXPECT_NE(std::find(files.begin(), files.end(), map->GetTopologyFile()), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), CMap::GetMapFileName()), files.end());
    EXPECT_EQ(CMapCache::GetDefaultPath(), "map/cache/map.bin");
    std::vector<uint8_t> first;
    {
        // The block ends this cache's life before the second start, which can then take its data
        // from the file but not from a living object.
        const auto cache = LoadOrBuildMapCache(*map);
        EXPECT_FALSE(cache->WasLoaded());
        first = cache->Serialise();
    }
    for (const std::string& file : files)
        SetTime(ResolveWorkingPath(file), std::filesystem::last_write_time("map/cache/map.bin") - std::chrono::seconds(1));
    const auto second = LoadOrBuildMapCache(*map);
    EXPECT_TRUE(second->WasLoaded());
    EXPECT_EQ(second->Serialise(), first);
    // Touching the heightmap makes it stale.
    SetTime(ResolveWorkingPath(map->GetTopologyFile()), std::filesystem::last_write_time("map/cache/map.bin") + std::chrono::seconds(1));
    EXPECT_FALSE(LoadOrBuildMapCache(*map)->WasLoaded());
    DestroyMap();
}

// --- Building ---

TEST(MapCacheBuild, ALoneRaisedPixelKeepsItsHeightAtItsLowerRightVertex) {
    SMapCacheSource source = SMapCacheSource::Empty(6, 5, 10);
    // An inner vertex (x, y) averages pixels x to x + 1 and y to y + 1, so this pixel touches
    // vertices (1, 1) to (2, 2). A plain mean would give 5 / 4 = 1.25 at (2, 2) too; there the
    // full 5 is expected instead.
    source.heights[source.Index(2, 2)] = 5.0f;
    CMapCache cache(source, "", {});
    EXPECT_FLOAT_EQ(cache.GetVertexHeight(2, 2), 5.0f);
    // Its other corners share it with three zero pixels.
    for (const Point& corner : {Point{1, 1}, Point{2, 1}, Point{1, 2}})
        EXPECT_FLOAT_EQ(cache.GetVertexHeight(corner.x, corner.y), 1.25f) << corner.x << "," << corner.y;
}

TEST(MapCacheBuild, ImpassableTerrainIsLeftOutOfTheInnerHeights) {
    SMapCacheSource source = SMapCacheSource::Empty(6, 5, 10);
    std::fill(source.heights.begin(), source.heights.end(), 4.0f);
    // Were this pixel counted, a plain mean at the vertices around it would be (4 + 4 + 4 + 100) /
    // 4 = 28 instead of 4.
    source.heights[source.Index(3, 2)] = 100.0f;
    source.excluded[source.Index(3, 2)] = 1;
    CMapCache cache(source, "", {});
    for (const Point& vertex : {Point{2, 1}, Point{3, 1}, Point{2, 2}, Point{3, 2}})
        EXPECT_FLOAT_EQ(cache.GetVertexHeight(vertex.x, vertex.y), 4.0f) << vertex.x << "," << vertex.y;
}

TEST(MapCacheBuild, TheRightColumnCopiesTheLeftAndTheCornersFollowTheirOwnRules) {
    SMapCacheSource source = SMapCacheSource::Empty(6, 5, 10);
    // The value names its pixel: 45 can only be column 5 of row 4, so each expectation below shows
    // which pixels a vertex was made from.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) source.heights[source.Index(x, y)] = static_cast<float>(x + 10 * y);
    CMapCache cache(source, "", {});
    for (int32_t y = 1; y <= 4; ++y) EXPECT_EQ(cache.GetVertexHeight(6, y), cache.GetVertexHeight(0, y)) << y;
    EXPECT_EQ(cache.GetVertexHeight(0, 1), 10.0f);
    EXPECT_EQ(cache.GetVertexHeight(0, 0), 0.0f);
    // The corners do not wrap as the rows between them do: each takes the map's own corner pixel,
    // here (5, 0) and not (0, 0). Elsewhere on the top and bottom edges a vertex averages two
    // pixels of the edge row, as vertex (3, 0) does with 2 and 3.
    EXPECT_EQ(cache.GetVertexHeight(6, 0), 5.0f);
    EXPECT_EQ(cache.GetVertexHeight(0, 5), 40.0f);
    EXPECT_EQ(cache.GetVertexHeight(6, 5), 45.0f);
    EXPECT_EQ(cache.GetVertexHeight(3, 0), 2.5f);
    EXPECT_EQ(cache.GetVertexHeight(3, 5), 42.5f);
}

TEST(MapCacheBuild, AFlatMapHasUpNormals) {
    // At sea level every normal is up; pixels beyond the map count height 0.
    SMapCacheSource source = SMapCacheSource::Empty(6, 5, 10);
    CMapCache cache(source, "", {});
    for (int32_t y = 0; y <= 5; ++y)
        for (int32_t x = 0; x <= 6; ++x) EXPECT_EQ(cache.GetNormal(x, y), (SVector3{0, 1, 0})) << x << "," << y;
    // A raised flat map is flat but for the vertices of its last column and row, which average the
    // zero pixels beyond it.
    std::fill(source.heights.begin(), source.heights.end(), 7.0f);
    CMapCache raised(source, "", {});
    // The lowered vertices are those of column 5 and row 4, for instance (7 + 0 + 7 + 0) / 4 = 3.5
    // at (5, 2). The loop also stays clear of column 4 and row 3 next to them, whose normals would
    // see the drop.
    for (int32_t y = 1; y <= 2; ++y)
        for (int32_t x = 1; x <= 3; ++x) EXPECT_EQ(raised.GetNormal(x, y), (SVector3{0, 1, 0})) << x << "," << y;
    EXPECT_NE(raised.GetNormal(5, 2), (SVector3{0, 1, 0}));
    // A slope tilts the inner normals away from the rise.
    source.heights[source.Index(3, 2)] = 20.0f;
    CMapCache sloped(source, "", {});
    // The raised pixel (3, 2) lifts vertex columns 2 and 3, so column 1 has the rise on its right
    // and column 4 on its left.
    EXPECT_LT(sloped.GetNormal(1, 2).x, 0.0f);
    EXPECT_GT(sloped.GetNormal(4, 2).x, 0.0f);
}

// A staircase of two land provinces: (2, 2) gives its upper-left corner to 1 (code 2, the pixel to
// its left marked 0x20), (3, 2) its upper-right corner (code 8, the pixel to its right marked 0x10);
// the lower corners beside them are left alone, as their neighbours already carry upper codes.
TEST(MapCacheBuild, CutFlagsOfADiagonalStaircase) {
    const SMapCacheSource source = Drawn({{1, 1, 1, 1, 1, 1},
                                          {1, 1, 1, 1, 1, 1},
                                          {1, 1, 2, 2, 1, 1},
                                          {2, 2, 2, 2, 2, 2},
                                          {2, 2, 2, 2, 2, 2}},
                                         10);
    CMapCache cache(source, "", {});
    // Flags have one column and one row more than the 6 x 5 map, hence the stride of 7: pixel (2,
    // 2) is byte 16. Comparing the whole array also proves that no other pixel is flagged.
    std::vector<uint8_t> expected(7 * 6, 0);
    expected[2 * 7 + 2] = CUT_UPPER_LEFT;
    expected[2 * 7 + 1] = CUT_FROM_RIGHT;
    expected[2 * 7 + 3] = CUT_UPPER_RIGHT;
    expected[2 * 7 + 4] = CUT_FROM_LEFT;
    EXPECT_EQ(cache.GetCutFlagBytes(), expected);
}

TEST(MapCacheBuild, CutCodesOfTheLowerCornersAndTheSides) {
    struct Case {
        const char* what;
        std::vector<std::vector<int32_t>> rows;
        // The pixel that may give up a corner, and the code expected in its low bits; 0 where no
        // corner may be cut.
        Point pixel;
        uint8_t code;
        // The neighbour beside the cut and the mark expected in its remaining bits. A pixel can
        // carry a code of its own and marks from its neighbours, so the two parts are masked and
        // compared apart.
        Point marked;
        uint8_t mark;
    };
    // In the first case pixel (1, 1) is province 1 while its left and lower neighbours are both 2,
    // so its lower-left corner goes to 2. The third case has the same shape with sea in place of
    // 2, and there nothing is cut.
    for (const Case& c : std::initializer_list<Case>{
             {"lower-left to land", {{1, 1, 1, 1}, {2, 1, 1, 1}, {2, 2, 2, 1}, {2, 2, 2, 2}}, {1, 1}, CUT_LOWER_LEFT, {0, 1}, CUT_FROM_RIGHT},
             {"lower-right to land", {{1, 1, 1, 1}, {1, 1, 1, 2}, {1, 2, 2, 2}, {2, 2, 2, 2}}, {2, 1}, CUT_LOWER_RIGHT, {3, 1}, CUT_FROM_LEFT},
             {"no lower corner to the sea", {{1, 1, 1, 1}, {12, 1, 1, 1}, {12, 12, 12, 1}, {12, 12, 12, 12}}, {1, 1}, 0, {0, 1}, 0},
             {"no upper corner across the coast", {{1, 1, 1, 1}, {1, 12, 12, 12}, {1, 12, 12, 12}, {1, 1, 1, 1}}, {1, 1}, 0, {0, 1}, 0},
             {"sea to sea", {{11, 11, 11, 11}, {11, 12, 12, 12}, {11, 12, 12, 12}, {11, 11, 11, 11}}, {1, 1}, CUT_UPPER_LEFT, {0, 1}, CUT_FROM_RIGHT},
         }) {
        CMapCache cache(Drawn(c.rows, 10), "", {});
        EXPECT_EQ(cache.GetCutFlags(c.pixel.x, c.pixel.y) & CUT_CODE_MASK, c.code) << c.what;
        EXPECT_EQ(cache.GetCutFlags(c.marked.x, c.marked.y) & ~CUT_CODE_MASK, c.mark) << c.what;
        // The outer ring gets no code (only the marks of its inner neighbours); the extra column and
        // row stay 0.
        for (int32_t i = 0; i <= 4; ++i) {
            for (const Point& p : {Point{i, 0}, Point{0, i}, Point{i, 3}, Point{3, i}})
                EXPECT_EQ(cache.GetCutFlags(p.x, p.y) & CUT_CODE_MASK, 0) << c.what << " " << p.x << "," << p.y;
            EXPECT_EQ(cache.GetCutFlags(i, 4), 0) << c.what;
            EXPECT_EQ(cache.GetCutFlags(4, i), 0) << c.what;
        }
    }
}

TEST(MapCacheBuild, WaterIsSizedByTheMapAndHeightInterpolates) {
    // Wider than the 2000 columns a fixed grid would hold: no pixel aliases another.
    SMapCacheSource source = SMapCacheSource::Empty(2048, 2, 10);
    source.water[source.Index(2047, 0)] = 1;
    CMapCache cache(source, "", {});
    EXPECT_TRUE(cache.IsWater(2047, 0));
    // With rows of 2000 columns, pixel (2047, 0) would share index 2047 with (47, 1), as 2000 + 47
    // = 2047.
    EXPECT_FALSE(cache.IsWater(47, 1));
    EXPECT_FALSE(cache.IsWater(2048, 0));
    EXPECT_FALSE(cache.IsWater(-1, 0));

    SMapCacheSource small = SMapCacheSource::Empty(4, 4, 10);
    small.heights[small.Index(1, 1)] = 8.0f;
    CMapCache heights(small, "", {});
    // i = trunc(x + 1.5): x = 1.0 lies halfway between vertices 1 and 2.
    EXPECT_FLOAT_EQ(heights.GetHeight(0.5f, 0.5f), heights.GetVertexHeight(1, 1));
    // Here x + 1.5 = 2.5 gives i = 2 and a fraction of 0.5, an even blend of vertices 1 and 2. For
    // y = 0.5 the sum is exactly 2, with no fraction, so vertex row 1 counts alone.
    EXPECT_FLOAT_EQ(heights.GetHeight(1.0f, 0.5f), 0.5f * (heights.GetVertexHeight(1, 1) + heights.GetVertexHeight(2, 1)));
    // Off the map it answers a height of the nearest cell, never a read past the grid.
    EXPECT_TRUE(std::isfinite(heights.GetHeight(-100.0f, 1e9f)));
}

}  // namespace
