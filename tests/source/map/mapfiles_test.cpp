// The map files' edge cases: each test changes one file of the test map and loads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "file/discfile.h"
#include "graphics/bitmap.h"
#include "logrecorder.h"
#include "map/continent.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "mapfixture.h"
#include "mappresentation/graphicalmap.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"

namespace {

// The test map's "default.map" with one more line.
std::string DefaultMapWith(const std::string& line) {
    return ReadTestFile(std::string(OSTREL_FIXTURES) + "/map/default.map") + line + "\n";
}

// What the scans of the bitmaps build: the pixel table (by template id), and each template's pixels,
// bounding box, centroid, centre, coast flags and adjacencies.
struct SMapTables {
    std::vector<int32_t> pixelTable;
    std::vector<std::vector<Point>> pixels;
    std::vector<SBoundingBox> boxes;
    std::vector<Point> centroids;
    std::vector<Point> centres;
    std::vector<int32_t> flags;
    std::vector<std::vector<SAdjacency>> adjacencies;

    bool operator==(const SMapTables&) const = default;
};

SMapTables TablesOf(const CMap& map) {
    SMapTables tables;
    for (const CProvinceTemplate* pixel : map.GetPixelTable()) tables.pixelTable.push_back(pixel ? pixel->GetId() : -1);
    for (int32_t id = 0; id < map.GetTemplateCount(); ++id) {
        const CProvinceTemplate& provinceTemplate = *map.GetTemplate(id);
        tables.pixels.push_back(provinceTemplate.GetPixels());
        tables.boxes.push_back(provinceTemplate.GetBoundingBox());
        tables.centroids.push_back(provinceTemplate.GetCentroid());
        tables.centres.push_back(provinceTemplate.GetCentre());
        tables.flags.push_back(int32_t{provinceTemplate.IsCoastalDisplay()} * 2 + int32_t{provinceTemplate.IsSeaDisplay()});
        tables.adjacencies.push_back(provinceTemplate.GetAdjacencies());
    }
    return tables;
}

// The neighbours that pixel contact gives each template, by one scan along all the rows: each template
// lists the templates it meets in the order its pixels first meet them (sides right, left, below,
// above, x wrapping around), and the pairs are joined in template order.
std::vector<std::vector<int32_t>> ContactNeighboursOf(const CMap& map) {
    const std::vector<CProvinceTemplate*>& table = map.GetPixelTable();
    const auto width = static_cast<size_t>(map.GetWidth());
    const auto height = static_cast<size_t>(map.GetHeight());
    const auto count = static_cast<size_t>(map.GetTemplateCount());
    std::vector<std::vector<int32_t>> met(count);
    const auto idAt = [&](size_t x, size_t y) {
        const CProvinceTemplate* pixel = table[y * width + x];
        return pixel && pixel->GetId() != 0 ? pixel->GetId() : -1;
    };
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const int32_t here = idAt(x, y);
            if (here < 0) continue;
            std::vector<int32_t> sides = {idAt((x + 1) % width, y), idAt((x + width - 1) % width, y)};
            if (y + 1 < height) sides.push_back(idAt(x, y + 1));
            if (y > 0) sides.push_back(idAt(x, y - 1));
            std::vector<int32_t>& list = met[static_cast<size_t>(here)];
            for (const int32_t other : sides)
                if (other >= 0 && other != here && std::find(list.begin(), list.end(), other) == list.end())
                    list.push_back(other);
        }
    }
    std::vector<std::vector<int32_t>> joined(count);
    for (size_t index = 0; index < count; ++index) {
        for (const int32_t other : met[index]) {
            std::vector<int32_t>& theirs = joined[static_cast<size_t>(other)];
            if (std::find(theirs.begin(), theirs.end(), static_cast<int32_t>(index)) != theirs.end()) continue;
            theirs.push_back(static_cast<int32_t>(index));
            joined[index].push_back(other);
        }
    }
    return joined;
}

// Draws the map's four bitmaps anew at the size: each pixel's province colour (blue, green, red) and
// terrain from the drawing, no river and a height of 0; the positions file is emptied (the test map's
// positions may lie outside a drawn map).
template <class Draw>
void WriteDrawnMap(int32_t width, int32_t height, Draw draw) {
    CBitmap provinces(width, height, 24);
    CBitmap terrain(width, height, 8), rivers(width, height, 8), topology(width, height, 8);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto [colour, terrainIndex] = draw(x, y);
            std::copy_n(colour, 3, provinces.PixelAddress(x, y));
            *terrain.PixelAddress(x, y) = static_cast<uint8_t>(terrainIndex);
            *rivers.PixelAddress(x, y) = 255;
            *topology.PixelAddress(x, y) = 0;
        }
    for (const auto& [name, bitmap] : {std::pair<const char*, const CBitmap*>{"provinces.bmp", &provinces},
                                       {"terrain.bmp", &terrain}, {"rivers.bmp", &rivers},
                                       {"topology.bmp", &topology}}) {
        CDiscFile file(std::string("map/") + name, CFile::MODE_BINARY, true, "");
        ASSERT_TRUE(bitmap->Save(file)) << name;
    }
    WriteTestFile("map/positions.txt", "");
}

}  // namespace

TEST_F(CMapTest, UnknownKeysOfDefaultMapAreLoggedAndSkipped) {
    WriteMapFile("default.map", DefaultMapWith("colour_scheme = { a b }\nbanner = \"x\""));
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown field 'colour_scheme' in mapfile"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unknown field 'banner' in mapfile"));
    EXPECT_EQ(map.GetProvinceCount(), 8);
}

TEST_F(CMapTest, RefusesABrokenDefaultMap) {
    for (const char* text : {"max_provinces = 0\n", "max_provinces = -5\n", "max_provinces = many\n"}) {
        WriteMapFile("default.map", text + ReadTestFile(std::string(OSTREL_FIXTURES) + "/map/default.map").substr(17));
        EXPECT_THROW(LoadMap(), CFileException) << text;
        EXPECT_EQ(GetMap(), nullptr) << text;
    }
}

TEST_F(CMapTest, DefinitionsTakeTheHeaderAsIdZeroAndCheckColours) {
    WriteMapFile("definition.csv",
                 "province;red;green;blue\n1;93;127;171\n2;146;224;93\n3;199;98;244\n4;41;195;166\n"
                 "5;94;69;88\n6;900;0;0\n99;1;2;3\n");
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_EQ(map.GetProvinceIdAt(0, 1), 1);
    // 6 has no valid colour and its pixels fall to template 0; 7's line is never read (8 lines).
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Province 6 has an invalid color"));
    EXPECT_EQ(map.GetProvinceIdAt(10, 1), 0);
    EXPECT_EQ(map.GetProvinceIdAt(3, 2), 0);
}

TEST_F(CMapTest, AdjacencyLinesChangeExistingEntriesAndAddCrossings) {
    WriteMapFile("adjacencies.csv",
                 "From;To;Type;Through\n"
                 "2;3;impassable;0\n"
                 "2;3;sea;5\n"      // the same pair again: changes the entries, adds none
                 "\n"
                 "7;6;sea;5\n"      // no common border: a crossing in both directions
                 "1;99;sea;5\n"     // out of range: ignored
                 "4;3;river;77\n"); // a through zone out of range: ignored; no closing -1 line
    CLogRecorder log;
    CMap& map = LoadMap();
    const CProvinceTemplate& two = *map.GetTemplate(2);
    EXPECT_EQ(two.GetNeighbourCount(), 4);
    EXPECT_EQ(two.GetAdjacency(two.IndexOfNeighbour(3)), (SAdjacency{ADJACENCY_SEA, 3, 5}));
    const CProvinceTemplate& three = *map.GetTemplate(3);
    EXPECT_EQ(three.GetAdjacency(three.IndexOfNeighbour(2)), (SAdjacency{ADJACENCY_SEA, 2, 5}));
    EXPECT_EQ(map.GetTemplate(7)->GetAdjacency(map.GetTemplate(7)->IndexOfNeighbour(6)), (SAdjacency{ADJACENCY_SEA, 6, 5}));
    EXPECT_TRUE(map.GetTemplate(6)->IsNeighbour(7));
    EXPECT_TRUE(map.GetTemplate(5)->IsCrossingZone());
    EXPECT_FALSE(map.GetTemplate(1)->IsNeighbour(99));
    EXPECT_FALSE(map.GetTemplate(3)->IsNeighbour(4));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Adjacency 1;99;sea;5 ignored"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Adjacency 4;3;river;77 ignored"));
}

TEST_F(CMapTest, StopsAdjacenciesAtTheEndMarker) {
    WriteMapFile("adjacencies.csv", "From;To;Type;Through\n-1;-1;;\n3;4;sea;6\n");
    CMap& map = LoadMap();
    EXPECT_FALSE(map.GetTemplate(3)->IsNeighbour(4));
}

TEST_F(CMapTest, PortsProbeRightBelowLeftAbove) {
    // 3's port point one pixel inside the coast at (9, 1): right (10, 1) is sea 6. 2's at (6, 5):
    // right is land 3, below (6, 6) is sea 5. A point on land far from the sea, and one outside the
    // map, make no port.
    WriteMapFile("positions.txt",
                 "3 = { port = { x = 9 y = 1 } }\n2 = { port = { x = 6 y = 5 } }\n"
                 "4 = { port = { x = 40 y = 2 } }\n1 = { port = { x = 0 y = 3 } }\n");
    CMap& map = LoadMap();
    EXPECT_EQ(map.GetTemplate(3)->GetPortSeaZone(), 6);
    EXPECT_EQ(map.GetTemplate(2)->GetPortSeaZone(), 5);
    EXPECT_EQ(map.GetTemplate(4)->GetPortSeaZone(), 0);
    EXPECT_EQ(map.GetProvince(4)->GetPort(), nullptr);
    EXPECT_EQ(map.GetTemplate(1)->GetPortSeaZone(), 0);
    // Ports in file order, then the open sea zones.
    EXPECT_EQ(map.GetTemplate(3)->GetNavalIndex(), 0);
    EXPECT_EQ(map.GetTemplate(2)->GetNavalIndex(), 1);
    EXPECT_EQ(map.GetTemplate(5)->GetNavalIndex(), 2);
    EXPECT_EQ(map.GetTemplate(6)->GetNavalIndex(), 3);
    EXPECT_EQ(map.GetNavalCount(), 4);
}

TEST_F(CMapTest, ReportsUnitPositionsOutsideTheirProvince) {
    WriteMapFile("positions.txt", "2 = { unit = { x = 9 y = 2 } }\n6 = { text_position = { x = 0.5 y = 0.5 } }\n"
                                  "0 = { unit = { x = 1 y = 1 } }\n77 = { unit = { x = 1 y = 1 } }\n");
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unit position outside province for #2"));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Unit position outside province for seazone #6"));
    EXPECT_EQ(map.GetTemplate(6)->GetUnitPosition(), (Point{0, 0}));
}

TEST_F(CMapTest, LaterTerrainTakesASharedColourIndex) {
    WriteMapFile("terrain.txt", ReadTestFile(MapPath("terrain.txt")) +
                                    "swamp = { color = { 1 300 } movement_cost = 0 }\nbare = { movement_cost = 2 }\n");
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_EQ(map.GetTerrainAt(12, 2)->GetName(), "swamp");
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Terrain <swamp> attempts to use index (1), which is already used."));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Terrain <bare> has no colors assigned to it."));
    EXPECT_TRUE(log.Contains(LOG_ERROR, "WARNING: Terrain with movement_cost < 0.01 "));
    EXPECT_EQ(map.GetTerrainByName("swamp")->GetMovementCost().GetRaw(), CTerrain::MinMovementCost);
}

TEST_F(CMapTest, TerrainBitmapPixelsWithoutTerrainAreReported) {
    WriteMapFile("terrain.txt", "farmland = { color = { 0 } movement_cost = 1 }\nocean = { color = { 2 } }\n");
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Terrain bitmap has invalid color at <12, 1>."));
    EXPECT_EQ(map.GetTerrainAt(12, 1), nullptr);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "WARNING: Pixel without terrain found at "));
}

TEST_F(CMapTest, ContinentsKeepTheFirstAndSkipUnknownIds) {
    WriteMapFile("continent.txt", "west = { 1 2 3 }\nnorth = { 2 4 500 -1 }\n");
    CLogRecorder log;
    CMap& map = LoadMap();
    EXPECT_EQ(map.GetProvince(2)->GetContinent()->GetName(), "west");
    EXPECT_EQ(map.GetProvince(4)->GetContinent()->GetName(), "north");
    EXPECT_EQ(log.Lines(LOG_ERROR).size(), 1u);
    EXPECT_TRUE(log.Contains(LOG_ERROR, "Province #2 assigned to multiple continents."));
    // Without the "lake" continent, 7 is a lake still: all its neighbours are land.
    EXPECT_TRUE(map.GetTemplate(7)->IsLake());
}

TEST_F(CMapTest, RefusesBitmapsOfAnotherSizeOrDepth) {
    struct Case {
        const char* file;
        int32_t width, height, bits;
    };
    for (const Case& c : std::initializer_list<Case>{{"terrain.bmp", 16, 9, 8},
                                                     {"rivers.bmp", 8, 8, 8},
                                                     {"topology.bmp", 16, 8, 24},
                                                     {"provinces.bmp", 16, 8, 8}}) {
        const std::string original = ReadTestFile(MapPath(c.file));
        {
            CBitmap bitmap(c.width, c.height, c.bits);
            bitmap.Clear();
            CDiscFile file(MapPath(c.file), CFile::MODE_BINARY, true, "");
            bitmap.Save(file);
        }
        EXPECT_THROW(LoadMap(), CFileException) << c.file;
        WriteMapFile(c.file, original);
    }
    WriteMapFile("rivers.bmp", "not a bitmap");
    try {
        LoadMap();
        ADD_FAILURE() << "a file that is not a BMP loaded";
    } catch (const CFileException& exception) {
        EXPECT_NE(exception.GetDescription().find("rivers.bmp"), std::string::npos);
    }
}

TEST_F(CMapTest, WritesThePositionsOfMovedTemplatesOnly) {
    CMap& map = LoadMap();
    map.GetTemplate(2)->SetUnitPosition({3, 1});
    map.GetTemplate(5)->SetTextRotation(0.5f);
    map.WritePositions();
    const std::string text = ReadTestFile(MapPath("positions.txt"));
    EXPECT_NE(text.find("2 = {"), std::string::npos);
    EXPECT_NE(text.find("text_rotation"), std::string::npos);
    // 4's unit position was moved by the file; 1 and 3, coastal, keep the ports the file placed and
    // nothing else of theirs moved; the sea zone 6 and the lake 7 are where they were computed.
    EXPECT_NE(text.find("4 = {"), std::string::npos);
    std::string plain = text;
    std::erase(plain, '\r');
    EXPECT_NE(plain.find("\n1 = {\nport={\n    x=15.000000\n    y=1.000000\n}\n\nport_rotation=0.000000\ntext_scale=1.000000\n}\n"),
              std::string::npos)
        << plain;
    EXPECT_NE(plain.find("\n3 = {\nport={\n    x=9.000000\n    y=2.000000\n}\n\nport_rotation"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("6 = {"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("7 = {"), std::string::npos) << plain;
    // The file reads back to the same positions.
    DestroyMap();
    CMap& again = LoadMap();
    EXPECT_EQ(again.GetTemplate(2)->GetUnitPosition(), (Point{3, 1}));
    EXPECT_EQ(again.GetTemplate(5)->GetTextRotation(), 0.5f);
}

// The load flags the coastal seas by itself, as the world mesh would: a sea zone touches land when it
// has a land neighbour, an open one (here a pixel of sea zone 8 amid sea zone 5) not; the lake beside
// its land does.
TEST_F(CMapTest, FlagsTheCoastalSeasWithoutGraphics) {
    WriteMapFile("default.map", [] {
        std::string text = ReadTestFile(std::string(OSTREL_FIXTURES) + "/map/default.map");
        text.replace(text.find("max_provinces = 8"), 17, "max_provinces = 9");
        return text;
    }());
    WriteMapFile("definition.csv", ReadTestFile(MapPath("definition.csv")) + "8;10;20;30;x;x\n");
    {
        CBitmap bitmap;
        {
            CDiscFile file(MapPath("provinces.bmp"), CFile::MODE_BINARY, false, "");
            ASSERT_TRUE(bitmap.Load(file));
        }
        uint8_t* pixel = bitmap.PixelAddress(2, 7);
        pixel[0] = 30, pixel[1] = 20, pixel[2] = 10;
        CDiscFile file(MapPath("provinces.bmp"), CFile::MODE_BINARY, true, "");
        ASSERT_TRUE(bitmap.Save(file));
    }
    CMap& map = *CreateMap(nullptr);
    ASSERT_EQ(map.GetTemplate(8)->GetAdjacencies().size(), 1u);
    for (int32_t id : {5, 6, 7}) EXPECT_TRUE(map.GetTemplate(id)->IsSeaDisplay()) << id;
    EXPECT_FALSE(map.GetTemplate(8)->IsSeaDisplay());
}

// The load flags coastal land by itself too: a land province with water beside one of its pixels. The
// world mesh, which draws the beaches there, finds the very same ones (built here on flags cleared), so
// a machine without graphics plays with the coasts (and ports) of one with them. With the ocean made
// dry only province 2, around the lake, keeps a coast.
TEST_F(CMapTest, FlagsTheCoastalLandAsTheWorldMeshDoes) {
    struct Case { bool dryOcean; std::vector<int32_t> coastal; };
    for (const Case& c : {Case{false, {1, 2, 3, 4}}, Case{true, {2}}}) {
        if (c.dryOcean) {
            std::string text = ReadTestFile(std::string(OSTREL_FIXTURES) + "/map/terrain.txt");
            text.replace(text.find("is_water = yes has_texture"), 14, "is_water = no ");
            WriteMapFile("terrain.txt", text);
        }
        CMap& map = LoadMap();
        auto coastalLand = [&map] {
            std::vector<int32_t> ids;
            for (int32_t id = 1; id < map.GetTemplateCount(); ++id)
                if (map.GetTemplate(id)->IsCoastalDisplay()) ids.push_back(id);
            return ids;
        };
        EXPECT_EQ(coastalLand(), c.coastal) << c.dryOcean;
        for (int32_t id = 1; id < map.GetTemplateCount(); ++id) map.GetTemplate(id)->SetDisplayFlag(false);
        {
            CGraphicalMap graphicalMap;
            graphicalMap.Init(nullptr, &m_graphics, map);
            EXPECT_EQ(coastalLand(), c.coastal) << c.dryOcean;
        }
        DestroyMap();
        // The next case builds its water grid anew.
        std::filesystem::remove_all("map/cache");
    }
}

// A centroid with an x or y of 0 is put at (1, 1): the pixels' offsets follow it, so the coasts and the
// world mesh's outline still find the province's own pixels. Province 1 lies along the top row or down
// the left column, beside a sea zone, province 2 fills the rest.
TEST_F(CMapTest, ACentroidMovedToOneOneKeepsTheOffsetsOfItsPixels) {
    struct Case { const char* name; bool (*isOne)(int32_t x, int32_t y); bool (*isSea)(int32_t x, int32_t y); };
    // Blue, green, red of provinces 1, 2 and 5 (a sea zone).
    static constexpr uint8_t One[3] = {171, 127, 93}, Two[3] = {93, 224, 146}, Sea[3] = {88, 69, 94};
    for (const Case& c : {Case{"top row", [](int32_t x, int32_t y) { return y == 0 && x < 4; },
                               [](int32_t x, int32_t y) { return y == 0 && x >= 4; }},
                          Case{"left column", [](int32_t x, int32_t) { return x == 0; },
                               [](int32_t x, int32_t) { return x == 1; }}}) {
        std::vector<Point> ones;
        WriteDrawnMap(16, 8, [&](int32_t x, int32_t y) {
            const bool one = c.isOne(x, y), sea = c.isSea(x, y);
            if (one) ones.push_back({x, y});
            return std::pair{one ? One : sea ? Sea : Two, sea ? 2 : 0};
        });
        std::filesystem::remove_all("map/cache");
        CMap& map = LoadMap();
        const CProvinceTemplate& province = *map.GetTemplate(1);
        EXPECT_EQ(province.GetCentroid(), (Point{1, 1})) << c.name;
        std::vector<Point> pixels;
        for (const Point& offset : province.GetPixels()) pixels.push_back(province.GetCentroid() + offset);
        EXPECT_EQ(pixels, ones) << c.name;
        const auto coastalLand = [&map] {
            std::vector<int32_t> ids;
            for (int32_t id = 1; id < map.GetTemplateCount(); ++id)
                if (map.GetTemplate(id)->IsCoastalDisplay()) ids.push_back(id);
            return ids;
        };
        EXPECT_EQ(coastalLand(), (std::vector<int32_t>{1, 2})) << c.name;
        for (int32_t id = 1; id < map.GetTemplateCount(); ++id) map.GetTemplate(id)->SetDisplayFlag(false);
        {
            CGraphicalMap graphicalMap;
            graphicalMap.Init(nullptr, &m_graphics, map);
            EXPECT_EQ(coastalLand(), (std::vector<int32_t>{1, 2})) << c.name;
        }
        DestroyMap();
    }
}

// The map tests that load a map on one thread and then on the platform's threads.
class CMapBandTest : public CMapTest {
protected:
    // Loads the map folder as it stands on the null platform (every loop in order on one thread) and
    // then on the platform's threads: the tables must be the same, the pixel table must hold each
    // pixel's province, and each template's adjacencies must begin with the neighbours that one scan
    // along all the rows gives (the adjacencies file's own lines come after them).
    void ExpectThreadsBuildTheTablesOfOneScan(const std::string& label) {
        std::filesystem::remove_all("map/cache");
        const SMapTables alone = TablesOf(LoadMap());
        DestroyMap();
        std::filesystem::remove_all("map/cache");
        SetSystemInterface(std::make_unique<CPosixSystemInterface>());
        const CMap& map = LoadMap();
        EXPECT_TRUE(TablesOf(map) == alone) << label;
        for (int32_t y = 0; y < map.GetHeight(); ++y)
            for (int32_t x = 0; x < map.GetWidth(); ++x) {
                const CProvinceTemplate* pixel = map.GetTemplateAt(x, y);
                ASSERT_EQ(pixel ? pixel->GetId() : -1, map.GetProvinceIdAt(x, y)) << label << " " << x << "," << y;
            }
        const std::vector<std::vector<int32_t>> contact = ContactNeighboursOf(map);
        for (int32_t id = 0; id < map.GetTemplateCount(); ++id) {
            const std::vector<SAdjacency>& adjacencies = map.GetTemplate(id)->GetAdjacencies();
            const std::vector<int32_t>& expected = contact[static_cast<size_t>(id)];
            ASSERT_GE(adjacencies.size(), expected.size()) << label << " " << id;
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(adjacencies[i].neighbour, expected[i]) << label << " " << id << " " << i;
        }
        DestroyMap();
        DestroySystemInterface();
        std::filesystem::remove_all("map/cache");
    }
};

// The scans go by bands of rows, on the platform's threads: the sample world's map (many bands, every
// band boundary crossed by provinces).
TEST_F(CMapBandTest, TheSampleWorldsMapOnThreadsHasTheTablesOfOneScanAlongTheRows) {
    std::filesystem::remove_all("map");
    std::filesystem::create_directory("map");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_DATA) + "/map"))
        if (entry.is_regular_file()) std::filesystem::copy(entry.path(), "map");
    ExpectThreadsBuildTheTablesOfOneScan("sample world");
}

// The bands' edges: maps of one row, one column, one band, a last band of one row and of 31, and one
// taller than the most bands of the least rows hold, drawn with the test map's provinces, black, white,
// a colour no province defines and province 1 across the east-west edge.
TEST_F(CMapBandTest, BandEdgesOnThreadsGiveTheTablesOfOneScanAlongTheRows) {
    struct Case { int32_t width, height; };
    // Blue, green, red of the fixture's provinces 1 to 7, then black, white and an unknown colour.
    static constexpr uint8_t Colours[10][3] = {{171, 127, 93}, {93, 224, 146}, {244, 98, 199}, {166, 195, 41},
                                               {88, 69, 94},   {239, 166, 147}, {161, 40, 200}, {0, 0, 0},
                                               {255, 255, 255}, {7, 7, 7}};
    for (const Case& c : {Case{1, 1}, Case{16, 1}, Case{1, 40}, Case{5, 31}, Case{7, 32}, Case{7, 33}, Case{9, 65},
                          Case{40, 95}, Case{3, 130}, Case{3, 2200}}) {
        WriteDrawnMap(c.width, c.height, [&c](int32_t x, int32_t y) {
            const bool seam = c.width > 2 && (x == 0 || x == c.width - 1);
            const int32_t colour = seam ? 0 : (x * 3 + y / 5 + (x * y) % 4) % 10;
            return std::pair{Colours[colour], (x + y) % 5 == 2 ? 2 : y % 2};
        });
        ExpectThreadsBuildTheTablesOfOneScan(std::to_string(c.width) + " x " + std::to_string(c.height));
    }
}
