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

std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> ids;
    for (int32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

// The ids among the goals that an army of a country that may go anywhere reaches from the start.
std::set<int32_t> ReachableByArmy(const CMap& map, int32_t start, const std::vector<int32_t>& goals) {
    const CCountryTag tag = CCountryDatabase::GetInstance().AddCountry("TST");
    CArmy army;
    army.SetOwner(tag);
    CPathFind finder;
    std::set<int32_t> reached;
    for (int32_t goal : goals) {
        CList<int32_t> path;
        if (finder.FindPath(army, *map.GetProvince(start), *map.GetProvince(goal), path)) reached.insert(goal);
    }
    return reached;
}

}  // namespace

// One test: calculating the sample map's caches is the slow part, and every test runs in a process of
// its own.
TEST(SampleMap, LoadsCleanlyAndHoldsTogether) {
    CTempFolder folder;
    folder.Enter();
    std::filesystem::copy(std::string(OSTREL_DATA) + "/map", "map");
    CLogRecorder log;
    CMap& map = *CreateMap(nullptr);

    EXPECT_EQ(map.GetWidth(), 1024);
    EXPECT_EQ(map.GetHeight(), 512);
    EXPECT_EQ(map.GetProvinceCount(), 61);
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{});
    EXPECT_EQ(log.Lines(LOG_OSTREL_ERROR), std::vector<std::string>{});
    EXPECT_TRUE(map.GetTemplate(0)->GetPixels().empty());
    for (int32_t id = 1; id <= 60; ++id) {
        const CProvinceTemplate& provinceTemplate = *map.GetTemplate(id);
        EXPECT_FALSE(provinceTemplate.GetPixels().empty()) << id;
        EXPECT_GT(provinceTemplate.GetNeighbourCount(), 0) << id;
        for (int32_t i = 0; i < provinceTemplate.GetPathRecordCount(); ++i)
            EXPECT_FALSE(provinceTemplate.GetPathRecord(i).pixels.empty()) << id << " to " << provinceTemplate.GetNeighbour(i);
    }

    // Land: Aldmark and Kestrel hang together over the Kestrel strait, Verdania apart.
    EXPECT_EQ(ReachableByArmy(map, 1, Range(1, 44)).size(), 30u + 2u);
    EXPECT_EQ(ReachableByArmy(map, 31, Range(1, 44)), std::set<int32_t>({31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}));
    const CProvinceTemplate& kestrel = *map.GetTemplate(44);
    EXPECT_EQ(kestrel.GetAdjacency(kestrel.IndexOfNeighbour(2)), (SAdjacency{ADJACENCY_SEA, 2, 56}));
    EXPECT_FALSE(map.GetTemplate(13)->HasPassableAdjacencyTo(12));

    // Seas: the lakes are lakes, the Inner Sea opens to the Southern Sea, the ocean joins the continents
    // and meets itself across the east-west edge.
    EXPECT_TRUE(map.GetTemplate(59)->IsLake());
    EXPECT_TRUE(map.GetTemplate(60)->IsLake());
    for (int32_t id = 45; id <= 58; ++id) EXPECT_GE(map.GetTemplate(id)->GetNavalIndex(), 0) << id;
    EXPECT_EQ(map.GetTemplate(1)->GetPortSeaZone(), 56);
    const int32_t merrowSea = map.GetTemplate(14)->GetPortSeaZone();
    EXPECT_TRUE(merrowSea >= 45 && merrowSea <= 47) << merrowSea;
    EXPECT_TRUE(map.GetTemplate(52)->IsNeighbour(53));
    CList<int32_t> path;
    EXPECT_TRUE(map.FindProvincePath(14, 26, path));
    EXPECT_TRUE(map.FindProvincePath(33, 2, path));
    EXPECT_TRUE(map.FindProvincePath(34, 22, path));
    EXPECT_GT(map.GetNavalDistance(33, 2).GetRaw(), map.GetDistance(33, 2).GetRaw() / 2);
    // Every sea zone here touches land, flagged by the load itself (this map has no graphics).
    for (int32_t id = 45; id <= 60; ++id) EXPECT_TRUE(map.GetTemplate(id)->IsSeaDisplay()) << id;

    // Climate and continents.
    EXPECT_TRUE(map.GetTemplate(41)->IsTropical());
    EXPECT_EQ(map.GetTemplate(21)->GetWinter(), 3);
    EXPECT_EQ(map.GetTemplate(14)->GetWinter(), 1);
    EXPECT_EQ(map.GetProvince(43)->GetContinent()->GetName(), "kestrel");
    EXPECT_EQ(map.GetContinentByName("verdania")->GetCount(), 12);
    EXPECT_EQ(map.GetProvinceIdAt(800, 255), -1);  // the wasteland of Hohenstein

    DestroyMap();
    DestroyCurrentGameState();
    CCountryDatabase::GetInstance().Clear();
}
