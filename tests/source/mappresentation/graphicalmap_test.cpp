#include "mappresentation/graphicalmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "definitions/directorysettings.h"
#include "definitions/modifierdefinition.h"
#include "file/memorybuffer.h"
#include "file/memoryfile.h"
#include "gfx/image/image.h"
#include "gfx/image/imagefile.h"
#include "graphics/graphicalobject.h"
#include "graphics/scene.h"
#include "graphics/texturehandler.h"
#include "log/logstream.h"
#include "logrecorder.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "mappresentation/mapcache.h"
#include "mappresentation/provinceobject.h"
#include "mappresentation/worldmesh.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "platform/posixsystem.h"
#include "platform/systeminterface.h"
#include "persist/textlexer.h"
#include "samplemapcache.h"
#include "testsupport.h"

namespace {

// The test map of tests/fixtures/map (16 x 8: land 1 to 4 below a sea row, sea zones 5 and 6, the
// lake 7), copied into a fresh folder.
class CGraphicalMapTest : public testing::Test {
protected:
    void SetUp() override {
        CModifierDefinition::CreateDefinitions();
        m_folder.Enter();
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/map", "map");
    }
    void TearDown() override { DestroyMap(); }

    CMap& LoadMap() { return *CreateMap(&m_graphics); }
    // The loading texts the world's build showed.
    std::vector<std::string> WorldTexts() const {
        std::vector<std::string> texts = m_graphics.GetLoadingScreenTexts();
        texts.erase(std::remove(texts.begin(), texts.end(), "CALC_PATHS"), texts.end());
        return texts;
    }
    // The lines of a log category without their line ends.
    static std::vector<std::string> Lines(const CLogRecorder& log, uint32_t category) {
        std::vector<std::string> lines = log.Lines(category);
        for (std::string& line : lines)
            if (!line.empty() && line.back() == '\n') line.pop_back();
        return lines;
    }
    static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        return found;
    }

    CTempFolder m_folder;
    CZAMGraphics m_graphics;
};

TEST_F(CGraphicalMapTest, CreateWorldShowsItsStepsAndLogsThemInOrder) {
    CMap& map = LoadMap();
    CLogRecorder log;
    CGraphicalMap graphicalMap;
    graphicalMap.Init(nullptr, &m_graphics, map);
    EXPECT_EQ(WorldTexts(), (std::vector<std::string>{"CREATING_PROVINCE", "CREATING_THE_WORLD", "CREATING_TEXTS",
                                                       "CREATING_TREES", "CREATING_BORDERS", "CREATING_RIVERS",
                                                       "MAP_PROPERLY_INIT"}));
    EXPECT_EQ(Lines(log, LOG_SETUP),
              (std::vector<std::string>{"Creating province collision data.", "Finished creating province collision data."}));
    std::vector<std::string> timing;
    for (const std::string& line : Lines(log, LOG_TIMING)) timing.push_back(line.substr(0, line.find('<')));
    EXPECT_EQ(timing, (std::vector<std::string>{"Province collision meshes ", "Creating the world ", "Creating texts ",
                                                "Creating borders ", "Creating rivers "}));
    std::vector<std::string> memory;
    for (const std::string& line : Lines(log, LOG_MEMORY)) memory.push_back(line.substr(0, line.find_first_of("[:")));
    EXPECT_EQ(memory, (std::vector<std::string>{
                          "     --------------------======================------------------",
                          "Used RAM before World is created ",
                          "Used video memory before World is created",
                          "",  // "[RAM usage] Province collision meshes [...]"
                          "Used video memory before CreateMesh()",
                          "",
                          "Used video memory before CreateProvinceTexts()",
                          "",
                          "Used video memory before CreateProvinceTrees()",
                          "",
                          "Used video memory before CreateBorders()",
                          "",
                          "Used video memory before CreateRivers()",
                          "",
                          "Used video memory after World is created",
                          "Used RAM after World is created ",
                      }));
    EXPECT_EQ(Starting(Lines(log, LOG_MEMORY), "[RAM usage] ").size(), 6u);
    EXPECT_EQ(Lines(log, LOG_ERROR), std::vector<std::string>{});

    EXPECT_EQ(graphicalMap.GetMapWidth(), 16);
    EXPECT_EQ(graphicalMap.GetMapHeight(), 8);
    EXPECT_EQ(graphicalMap.GetProvinceManager().GetCellColumns(), 1);
    EXPECT_EQ(graphicalMap.GetProvinceManager().GetCellRows(), 1);
    for (int32_t id : {0, 8, -1, 100000}) EXPECT_EQ(graphicalMap.GetProvinceObject(id), nullptr) << id;
    for (int32_t id = 1; id <= 7; ++id) {
        const SProvinceGraphics* record = graphicalMap.GetProvinceObject(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->provinceObject->GetProvinceId(), id);
        EXPECT_EQ(record->provinceObject->IsLand(), id < 5) << id;
        EXPECT_EQ(record->primaryColour, 0xFF000000u | static_cast<uint32_t>(map.GetTemplate(id)->GetColor())) << id;
        EXPECT_EQ(record->provinceTemplate, map.GetTemplate(id));
    }
    // The province objects are in layer 8, shown and not in view.
    EXPECT_EQ(graphicalMap.GetLayer(8).GetObjects().size(), 7u);
    // Every land province meets the sea row; the sea zones touch land; the lake is no sea zone.
    for (int32_t id = 1; id <= 4; ++id) EXPECT_TRUE(map.GetTemplate(id)->IsCoastalDisplay()) << id;
    for (int32_t id = 5; id <= 6; ++id) EXPECT_TRUE(map.GetTemplate(id)->IsSeaDisplay()) << id;
    EXPECT_TRUE(std::filesystem::exists("map/cache/map.bin"));
    EXPECT_TRUE(std::filesystem::exists("map/cache/time"));
    EXPECT_EQ(GetGraphicalMap(), &graphicalMap);
}

// On the game's graphics object the provinces' objects are made by the .gfx types "Provinces" and
// "ProvinceWater"; a graphics object that lacks one gets an error line, and the objects of the missing
// type are made by a plain type of the manager's own.
TEST_F(CGraphicalMapTest, TheGraphicsObjectsProvinceTypesMakeTheObjects) {
    struct Case {
        const char* gfx;
        bool complete;
    };
    for (const Case& c : std::initializer_list<Case>{
             {R"(objectTypes = { provinceType = { name = "Provinces" } provinceWaterType = { name = "ProvinceWater" } })",
              true},
             {R"(objectTypes = { provinceType = { name = "Provinces" } })", false},
         }) {
        CMemoryBuffer buffer(c.gfx, std::strlen(c.gfx));
        CReader reader(new CTextLexer(new CMemoryFile(&buffer, false, CFile::MODE_TEXT)), "UNNAMED_SESSION");
        CZAMGraphics graphics;
        CallRead(graphics, reader);
        CMap& map = *CreateMap(&graphics);
        CLogRecorder log;
        {
            CGraphicalMap graphicalMap;
            graphicalMap.Init(&graphics, &graphics, map);
            EXPECT_EQ(Lines(log, LOG_ERROR).size(), c.complete ? 0u : 1u) << c.gfx;
            for (int32_t id = 1; id <= 7; ++id) {
                const C3dObjectType* type = graphicalMap.GetProvinceObject(id)->provinceObject->Get3dType();
                const char* name = id < 5 ? "Provinces" : "ProvinceWater";
                const CObjectType* listed = graphics.GetObjectType(name);
                ASSERT_NE(type, nullptr) << c.gfx << " " << id;
                if (listed != nullptr) EXPECT_EQ(type, listed) << c.gfx << " " << id;
                else EXPECT_GE(id, 5) << c.gfx;
            }
        }
        DestroyMap();
    }
}

TEST_F(CGraphicalMapTest, ALargeProvinceCountRedrawsEveryHundredIds) {
    std::string text = ReadTestFile("map/default.map");
    text.replace(text.find("max_provinces = 8"), 17, "max_provinces = 2300");
    ASSERT_TRUE(WriteTestFile("map/default.map", text));
    CMap& map = LoadMap();
    ASSERT_EQ(map.GetMaxProvinces(), 2300);
    CGraphicalMap graphicalMap;
    graphicalMap.Init(nullptr, &m_graphics, map);
    std::vector<std::string> redraws;
    for (const std::string& line : Starting(WorldTexts(), "CREATING_PROVINCE"))
        if (line != "CREATING_PROVINCE") redraws.push_back(line.substr(17));
    ASSERT_EQ(redraws.size(), 22u);
    EXPECT_EQ(redraws.front(), "100");
    EXPECT_EQ(redraws.back(), "2200");
}

TEST_F(CGraphicalMapTest, ALandProvinceWithoutPixelsGetsNoRecordAndTwoBuildsWriteOneFile) {
    CMap& map = LoadMap();
    std::string first;
    {
        CGraphicalMap graphicalMap;
        graphicalMap.Init(nullptr, &m_graphics, map);
        first = ReadTestFile("map/cache/map.bin");
    }
    std::filesystem::remove("map/cache/map.bin");
    map.GetTemplate(4)->ClearPixels();
    CGraphicalMap graphicalMap;
    graphicalMap.Init(nullptr, &m_graphics, map);
    EXPECT_EQ(graphicalMap.GetProvinceObject(4), nullptr);
    EXPECT_NE(graphicalMap.GetProvinceObject(3), nullptr);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(ReadTestFile("map/cache/map.bin"), first);
}

// A mod that extends the map folder with nothing but its own water texture: the world takes that one
// texture from the mod and everything else from the game, and keeps its cache in the mod's map folder,
// where the next start reads it.
TEST_F(CGraphicalMapTest, AModExtendingTheMapWithOnlyItsWaterTexture) {
    ASSERT_TRUE(WriteTestFile("mod/water/map/terrain/water.dds",
                              ReadTestFile(std::string(OSTREL_DATA) + "/map/terrain/water.dds")));
    ASSERT_TRUE(WriteTestFile("mod/water.mod", "name = \"Clear Waters\"\nextend = map\n"));
    // The mod's files are found through the platform object.
    SetSystemInterface(std::make_unique<CPosixSystemInterface>());
    struct SModReset {
        ~SModReset() {
            GetDirectorySettings().LoadMod("");
            SetSystemInterface(std::make_unique<CNullSystemInterface>());
        }
    } reset;
    ASSERT_TRUE(GetDirectorySettings().LoadMod("water"));

    CMap& map = LoadMap();
    for (bool second : {false, true}) {
        CLogRecorder log;
        CGraphicalMap graphicalMap;
        graphicalMap.Init(nullptr, &m_graphics, map);
        const CProvinceManager& manager = graphicalMap.GetProvinceManager();
        const CTextureHandler& textures = m_graphics.GetTextureHandler();
        const std::vector<int32_t>& base = manager.GetBaseTextures();
        ASSERT_EQ(base.size(), CProvinceManager::GetBaseTextureNames().size());
        // The eighth base texture is the water's, the mod's own; the base texture is the game's.
        EXPECT_EQ(CProvinceManager::GetBaseTextureNames()[7], "/terrain/water.dds");
        EXPECT_EQ(base[7], textures.GetIndex("mod\\water\\map/terrain/water.dds"));
        EXPECT_EQ(textures.GetIndex("map/terrain/water.dds"), -1);
        EXPECT_EQ(base[0], textures.GetIndex("map/terrain/base.dds"));
        EXPECT_EQ(manager.GetMapCache()->WasLoaded(), second);
        EXPECT_TRUE(std::filesystem::exists("mod/water/map/cache/map.bin"));
        EXPECT_FALSE(std::filesystem::exists("map/cache/map.bin"));
        // So is its stamp: the game's caches are never stamped by a world the mod changed.
        EXPECT_TRUE(std::filesystem::exists("mod/water/map/cache/time"));
        EXPECT_FALSE(std::filesystem::exists("map/cache/time"));
        // The map's own files are the game's: the world is the fixture's.
        EXPECT_EQ(graphicalMap.GetMapWidth(), 16);
        for (int32_t id = 1; id <= 4; ++id) EXPECT_TRUE(map.GetTemplate(id)->IsCoastalDisplay()) << id;
    }
}

TEST_F(CGraphicalMapTest, HeightsAndModelsOnProvinces) {
    CMap& map = LoadMap();
    CGraphicalMap graphicalMap;
    graphicalMap.Init(nullptr, &m_graphics, map);
    // The nearest pixel: (2.4, 1.6) is pixel (2, 2); the average takes the nine around (2, 1).
    EXPECT_EQ(graphicalMap.GetTerrainHeight(2.4f, 1.6f), map.GetHeight(2, 2));
    float sum = 0.0f;
    for (int32_t y = 0; y <= 2; ++y)
        for (int32_t x = 1; x <= 3; ++x) sum += map.GetHeight(x, y);
    EXPECT_FLOAT_EQ(graphicalMap.GetAverageTerrainHeight(2.9f, 1.9f), sum / 9.0f);
    // At the map's edge the pixels outside count 0.
    EXPECT_FLOAT_EQ(graphicalMap.GetAverageTerrainHeight(0.0f, 0.0f),
                    (map.GetHeight(0, 0) + map.GetHeight(1, 0) + map.GetHeight(0, 1) + map.GetHeight(1, 1)) / 9.0f);

    SProvinceGraphics* record = graphicalMap.GetProvinceObject(4);
    ASSERT_NE(record, nullptr);
    C3dObject model;
    const CMatrix offset = CMatrix::Translation(1.0f, 0.0f, 1.0f);
    model.SetLocalMatrix(&offset);
    graphicalMap.ClearReplaceRequested();
    graphicalMap.AddProvinceModel(4, model, true);
    // North lies towards +z: the model one ahead stands on the row north of the province's point, whose
    // ground differs from the row south of it.
    const Point& position = record->provinceObject->GetMapPosition();
    const float north = graphicalMap.GetAverageTerrainHeight(static_cast<float>(position.x + 1), static_cast<float>(position.y - 1));
    const float south = graphicalMap.GetAverageTerrainHeight(static_cast<float>(position.x + 1), static_cast<float>(position.y + 1));
    EXPECT_NE(north, south);
    EXPECT_FLOAT_EQ(model.GetLocal().m[3][1], north);
    EXPECT_EQ(record->provinceObject->GetFirstChild(), &model);
    EXPECT_TRUE(graphicalMap.IsReplaceRequested());
    // Another province takes it over; a province without a record leaves it where it is.
    graphicalMap.AddProvinceModel(2, model, false);
    EXPECT_EQ(graphicalMap.GetProvinceObject(2)->provinceObject->GetFirstChild(), &model);
    EXPECT_EQ(record->provinceObject->GetFirstChild(), nullptr);
    graphicalMap.AddProvinceModel(8, model, false);
    EXPECT_EQ(graphicalMap.GetProvinceObject(2)->provinceObject->GetFirstChild(), &model);
    model.Detach();
}

// Every texture the world's build loads from the sample map folder is there and reads as an image:
// the base and border textures, one per textured terrain and the trees' textures.
TEST(GraphicalMapSampleData, TheMapFolderHoldsEveryTextureTheWorldLoads) {
    const std::string folder = std::string(OSTREL_DATA) + "/map";
    std::vector<std::string> names = CProvinceManager::GetBaseTextureNames();
    for (const std::string& name : CProvinceManager::GetBorderTextureNames()) names.push_back(name);
    for (const char* terrain : {"farmland", "hills", "forest", "mountains", "marsh", "steppe", "jungle"})
        names.push_back(std::string("/terrain/") + terrain + ".dds");
    for (const char* tree : {"/broadleaf.dds", "/conifer.dds", "/palm.dds"}) names.push_back(tree);
    for (const std::string& name : names) {
        const std::string bytes = ReadTestFile(folder + name);
        ASSERT_FALSE(bytes.empty()) << name;
        SGfxImage image;
        SGfxImageFileDesc desc;
        EXPECT_EQ(GfxReadImageFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image, desc), EGfxResult::Ok)
            << name;
    }
}

// The sample map gives the world's build what it draws: impassable peaks under the waste, which the
// terrain mesh leaves out and the impassable mesh of their cell covers, and rivers that start at a
// source each, one of them ending on a junction beside another river.
TEST(GraphicalMapSampleData, TheWasteIsImpassableAndTheRiversHaveSourcesAndAJunction) {
    CTempFolder folder;
    folder.Enter();
    LinkSampleMapFolder(folder.Join("map"));
    const CSampleMapCacheLock mapCache;
    CMap& map = *CreateMap(nullptr);
    const SMapCacheSource source = SMapCacheSource::FromMap(map);
    std::vector<Point> impassable;
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x)
            if (source.IsImpassable(x, y)) impassable.push_back({x, y});
    ASSERT_FALSE(impassable.empty());
    for (const Point& pixel : impassable) {
        EXPECT_EQ(map.GetTemplateAt(pixel.x, pixel.y), nullptr) << pixel.x << "," << pixel.y;
        EXPECT_TRUE(source.IsExcluded(pixel.x, pixel.y)) << pixel.x << "," << pixel.y;
    }

    const CMapCache cache(source, "", {});
    CWorldMesh mesh(cache, map.GetMaxProvinces());
    mesh.Build({}, nullptr);
    const int32_t cell = impassable.front().y / CWorldMesh::CellSize * mesh.GetCellColumns() +
                         impassable.front().x / CWorldMesh::CellSize;
    EXPECT_FALSE(mesh.GetCells()[static_cast<size_t>(cell)].impassableIndices.empty());

    // Every source is a river's first pixel: a river pixel continues it.
    const auto isRiver = [&map](int32_t x, int32_t y, uint8_t low, uint8_t high) {
        const uint8_t value = map.GetRiverAt(x, y);
        return value >= low && value <= high;
    };
    const auto besideRiver = [&](const Point& p, uint8_t low, uint8_t high) {
        return isRiver(p.x + 1, p.y, low, high) || isRiver(p.x - 1, p.y, low, high) || isRiver(p.x, p.y + 1, low, high) ||
               isRiver(p.x, p.y - 1, low, high);
    };
    ASSERT_GE(cache.GetRiverSources().size(), 3u);
    for (const Point& start : cache.GetRiverSources()) {
        EXPECT_EQ(map.GetRiverAt(start.x, start.y), 0) << start.x << "," << start.y;
        EXPECT_TRUE(besideRiver(start, 2, 12)) << start.x << "," << start.y;
    }
    std::vector<Point> junctions;
    for (int32_t y = 0; y < map.GetHeight(); ++y)
        for (int32_t x = 0; x < map.GetWidth(); ++x)
            if (map.GetRiverAt(x, y) == 1) junctions.push_back({x, y});
    ASSERT_EQ(junctions.size(), 1u);
    EXPECT_TRUE(besideRiver(junctions.front(), 2, 12));
    DestroyMap();
}

}  // namespace
