// The picture world (tests/fixtures/worldpicture: 200 x 100 pixels, 5 x 3 map cells) drawn at 320 x 240
// on OpenGL (Mesa's llvmpipe) from a fixed camera over the east-west edge, in the terrain and the
// political mode, with province 1 (which lies across that edge) lit up, compared with the pictures
// world_terrain.png and world_political.png beside this file within goldenpicture.h's tolerance.
// Political: AAA's 1 and 2 in AAA's red, 2 striped with the blue of BBB, which holds it; BBB's 3 blue;
// CCC's 4 and 6 yellow; 5 nobody's grey. North is up and the map is not mirrored: the sea of the north
// edge is at the top, 1's staircase border with 2 steps east going south.
//
// OSTREL_UPDATE_GOLDEN=1 rewrites the pictures from the ones drawn; the test command never sets it. A
// failure writes <name>_actual.png and <name>_difference.png next to the test executable.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/country.h"
#include "country/countrydatabase.h"
#include "goldenpicture.h"
#include "map/mapprovince.h"
#include "mapglwindow.h"

namespace {

class WorldPictureOnGl : public CMapGlWindowTest {
protected:
    static constexpr uint32_t Background = 0xFF000000;
    // Over the east-west edge, about the middle of the map ahead.
    static constexpr float TargetX = 0.0f;
    static constexpr float TargetZ = 22.0f;
    static constexpr float CameraHeight = 110.0f;

    WorldPictureOnGl() : CMapGlWindowTest("worldpicture") {}

    void SetUp() override {
        CMapGlWindowTest::SetUp();
        for (const char* code : {"AAA", "BBB", "CCC"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
    }
    void TearDown() override {
        CMapGlWindowTest::TearDown();
        CCountryDatabase::GetInstance().Clear();
    }

    // AAA owns 1 (a core) and 2, which BBB holds; BBB owns 3, CCC 4 and 6; 5 is nobody's. AAA plays.
    void SetUpOwners(CMap& map) {
        GetCurrentGameState().SetupCountries();
        m_tags[0].GetCountry()->SetColor(CColor(0.8f, 0.15f, 0.1f, 1.0f));
        m_tags[1].GetCountry()->SetColor(CColor(0.15f, 0.3f, 0.85f, 1.0f));
        m_tags[2].GetCountry()->SetColor(CColor(0.9f, 0.8f, 0.2f, 1.0f));
        const CZAMDate date(std::string("1450.1.1"));
        struct Owner {
            int32_t province;
            int32_t owner;
            int32_t controller;
        };
        for (const Owner& o : {Owner{1, 0, 0}, Owner{2, 0, 1}, Owner{3, 1, 1}, Owner{4, 2, 2}, Owner{6, 2, 2}}) {
            CMapProvince& province = *map.GetProvince(o.province);
            province.SetOwnerAndController(m_tags[static_cast<size_t>(o.owner)], date, false);
            if (o.controller != o.owner) province.SetController(m_tags[static_cast<size_t>(o.controller)], date, false);
        }
        map.GetProvince(1)->AddCore(m_tags[0], false);
        GetCurrentGameState().SetPlayerTag(m_tags[0]);
    }

    static std::string GoldenPath(const std::string& name) {
        return std::string(OSTREL_FIXTURES) + "/../source/mappresentationgl/" + name + ".png";
    }
    static std::string Check(const SGfxPixels& picture, const std::string& name) {
        const char* update = std::getenv("OSTREL_UPDATE_GOLDEN");
        return CheckGoldenPicture(picture, GoldenPath(name), std::filesystem::canonical("/proc/self/exe").parent_path(),
                                  name, update != nullptr && std::string(update) == "1");
    }

    std::vector<CCountryTag> m_tags;
};

TEST_F(WorldPictureOnGl, TerrainAndPoliticalModesOverTheSeam) {
    std::unique_ptr<CGraphics> graphics = MakeGraphics();
    {
        CGraphicalMap map;
        CMap& world = BuildMap(map, graphics.get());
        SetUpOwners(world);
        PlaceCamera(map, TargetX, TargetZ, CameraHeight);
        map.SetHighlightedProvince(1);
        EXPECT_EQ(Check(Frame(*graphics, map, MAP_MODE_TERRAIN, Background), "world_terrain"), "");
        EXPECT_EQ(Check(Frame(*graphics, map, MAP_MODE_POLITICAL, Background), "world_political"), "");
        map.SetCamera(nullptr);
        map.SetViewport(nullptr);
    }
}

// The comparison sees a camera one map pixel off: east or south, the political picture no longer
// matches its golden one.
TEST_F(WorldPictureOnGl, ACameraOnePixelOffFailsTheComparison) {
    SGfxPixels golden;
    ASSERT_TRUE(ReadGoldenPicture(GoldenPath("world_political"), golden));
    std::unique_ptr<CGraphics> graphics = MakeGraphics();
    {
        CGraphicalMap map;
        CMap& world = BuildMap(map, graphics.get());
        SetUpOwners(world);
        map.SetHighlightedProvince(1);
        for (const auto& [x, z] : {std::pair{TargetX + 1.0f, TargetZ}, std::pair{TargetX, TargetZ + 1.0f}}) {
            PlaceCamera(map, x, z, CameraHeight);
            const SGfxPixels moved = Frame(*graphics, map, MAP_MODE_POLITICAL, Background);
            const SGoldenComparison comparison = CompareGolden(moved, golden);
            EXPECT_TRUE(comparison.sameSize);
            EXPECT_FALSE(GoldenMatches(comparison, moved)) << x << ", " << z << ": " << DescribeGolden(comparison);
        }
        map.SetCamera(nullptr);
        map.SetViewport(nullptr);
    }
}

}  // namespace
