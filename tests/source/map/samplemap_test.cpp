// The sample world's map in data/map loads cleanly and its geography holds together.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "logrecorder.h"
#include "map/continent.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/pathfind.h"
#include "map/provincetemplate.h"
#include "military/unit.h"
#include "testsupport.h"

namespace {

// The sample map is loaded once for the suite (computing its caches is the slow part).
class CSampleMapTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new CTempFolder();
        s_folder->Enter();
        std::filesystem::copy(std::string(OSTREL_DATA) + "/map", "map");
        s_log = new CLogRecorder();
        CreateMap(nullptr);
    }
    static void TearDownTestSuite() {
        DestroyMap();
        DestroyCurrentGameState();
        CCountryDatabase::GetInstance().Clear();
        delete s_log;
        delete s_folder;
    }

    static CMap& Map() { return *GetMap(); }

    // The ids reachable over land from the province by an army of a country that may go anywhere.
    static std::set<int32_t> ReachableByArmy(int32_t start, const std::vector<int32_t>& goals) {
        static const CCountryTag tag = CCountryDatabase::GetInstance().AddCountry("TST");
        CArmy army;
        army.SetOwner(tag);
        CPathFind finder;
        std::set<int32_t> reached;
        for (int32_t goal : goals) {
            CList<int32_t> path;
            if (finder.FindPath(army, *Map().GetProvince(start), *Map().GetProvince(goal), path)) reached.insert(goal);
        }
        return reached;
    }

    static CTempFolder* s_folder;
    static CLogRecorder* s_log;
};

CTempFolder* CSampleMapTest::s_folder = nullptr;
CLogRecorder* CSampleMapTest::s_log = nullptr;

std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

}  // namespace

TEST_F(CSampleMapTest, LoadsWithoutDataErrors) {
    ASSERT_NE(GetMap(), nullptr);
    EXPECT_EQ(Map().GetWidth(), 1024);
    EXPECT_EQ(Map().GetHeight(), 512);
    EXPECT_EQ(Map().GetProvinceCount(), 61);
    EXPECT_EQ(s_log->Lines(LOG_ERROR), std::vector<std::string>{});
    EXPECT_EQ(s_log->Lines(LOG_OSTREL_ERROR), std::vector<std::string>{});
    for (int32_t id = 1; id <= 60; ++id) {
        EXPECT_FALSE(Map().GetTemplate(id)->GetPixels().empty()) << id;
        EXPECT_GT(Map().GetTemplate(id)->GetNeighbourCount(), 0) << id;
    }
    EXPECT_TRUE(Map().GetTemplate(0)->GetPixels().empty());
}

TEST_F(CSampleMapTest, LandHangsTogetherAndKestrelIsAcrossTheStrait) {
    EXPECT_EQ(ReachableByArmy(1, Range(1, 44)).size(), 30u + 2u);  // Aldmark and Kestrel
    EXPECT_EQ(ReachableByArmy(31, Range(1, 44)), std::set<int32_t>({31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}));
    const CProvinceTemplate& kestrel = *Map().GetTemplate(44);
    EXPECT_EQ(kestrel.GetAdjacency(kestrel.IndexOfNeighbour(2)), (SAdjacency{ADJACENCY_SEA, 2, 56}));
    EXPECT_FALSE(Map().GetTemplate(13)->HasPassableAdjacencyTo(12));
}

TEST_F(CSampleMapTest, SeasPortsAndLakes) {
    EXPECT_TRUE(Map().GetTemplate(59)->IsLake());
    EXPECT_TRUE(Map().GetTemplate(60)->IsLake());
    for (int32_t id = 45; id <= 58; ++id) EXPECT_GE(Map().GetTemplate(id)->GetNavalIndex(), 0) << id;
    EXPECT_EQ(Map().GetTemplate(1)->GetPortSeaZone(), 56);
    const int32_t merrowSea = Map().GetTemplate(14)->GetPortSeaZone();
    EXPECT_TRUE(merrowSea >= 45 && merrowSea <= 47) << merrowSea;
    // The Inner Sea opens to the Southern Sea; the Western Ocean joins the two continents.
    CList<int32_t> path;
    EXPECT_TRUE(Map().FindProvincePath(14, 26, path));
    EXPECT_TRUE(Map().FindProvincePath(33, 2, path));
    EXPECT_GT(Map().GetNavalDistance(33, 2).GetRaw(), Map().GetDistance(33, 2).GetRaw() / 2);
}

TEST_F(CSampleMapTest, ClimateAndContinents) {
    EXPECT_TRUE(Map().GetTemplate(41)->IsTropical());
    EXPECT_EQ(Map().GetTemplate(21)->GetWinter(), 3);
    EXPECT_EQ(Map().GetTemplate(14)->GetWinter(), 1);
    EXPECT_EQ(Map().GetProvince(43)->GetContinent()->GetName(), "kestrel");
    EXPECT_EQ(Map().GetContinentByName("verdania")->GetCount(), 12);
    EXPECT_EQ(Map().GetProvinceIdAt(800, 255), -1);  // the wasteland of Hohenstein
}
