// Owner areas: leaving, merging and splitting on the test map's ring of four land provinces, the area
// search, and the incremental upkeep against a fresh build over random control changes and sieges on
// the sample map.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../definitions/databasetestsupport.h"
#include "country/country.h"
#include "diplomacy/war.h"
#include "country/countrydatabase.h"
#include "gamestate/gamestate.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/ownerarea.h"
#include "military/combat.h"
#include "military/combatmanager.h"
#include "military/landcombat.h"
#include "military/siegecombat.h"
#include "military/unit.h"
#include "mapfixture.h"
#include "samplemapcache.h"
#include "testsupport.h"

namespace {

// The member ids of an area, sorted: how an area is named independently of its id and order.
using SMembers = std::vector<int32_t>;

SMembers MembersOf(const COwnerArea* area) {
    SMembers ids;
    if (!area) return ids;
    for (const CProvince* province : area->GetProvinces()) ids.push_back(province->GetId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Everything the areas say, keyed by members: each province's area, each country's areas, each
// area's borders and landlocked flag.
struct SAreaPicture {
    std::map<int32_t, SMembers> provinceArea;
    std::map<int32_t, std::set<SMembers>> countryAreas;
    std::map<SMembers, std::map<SMembers, int32_t>> borders;
    std::map<SMembers, bool> landlocked;
};

std::string Text(const SMembers& members) {
    std::string text = "{";
    for (int32_t id : members) text += std::to_string(id) + " ";
    return text + "}";
}

// The picture as lines of text, for the failure messages.
std::string Describe(const SAreaPicture& picture) {
    std::string text;
    for (const auto& [country, areas] : picture.countryAreas) {
        for (const SMembers& area : areas) {
            text += "country " + std::to_string(country) + " area " + Text(area) +
                    (picture.landlocked.at(area) ? " landlocked" : "") + ":";
            for (const auto& [other, count] : picture.borders.at(area)) text += " " + Text(other) + "=" + std::to_string(count);
            text += "\n";
        }
    }
    for (const auto& [id, area] : picture.provinceArea) text += std::to_string(id) + " in " + Text(area) + "\n";
    return text;
}

SAreaPicture Picture(const CGameState& state) {
    SAreaPicture picture;
    const CCountryDatabase& countries = CCountryDatabase::GetInstance();
    for (int32_t index = 1; index < countries.GetCount(); ++index) {
        for (const COwnerArea* area : countries.GetCountry(index)->GetOwnerAreas()) {
            picture.countryAreas[index].insert(MembersOf(area));
            auto& borders = picture.borders[MembersOf(area)];
            for (const SAreaNeighbour& entry : area->GetNeighbours()) borders[MembersOf(entry.area)] = entry.borders;
            picture.landlocked[MembersOf(area)] = area->IsLandlocked();
        }
    }
    for (int32_t id = 1; id < state.GetProvinceCount(); ++id)
        picture.provinceArea[id] = MembersOf(state.GetProvince(id)->GetOwnerArea());
    return picture;
}

// The test map: land 1-2-3-4 in a ring (1 and 2 across an impassable border, 3 and 4 across a strait).
class OwnerAreas : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        for (const char* code : {"AAA", "BBB", "CCC", "DDD"}) m_tags.push_back(CCountryDatabase::GetInstance().AddCountry(code));
        m_map = &LoadMap();
    }

    const CCountryTag& Tag(int32_t index) const { return m_tags[static_cast<size_t>(index - 1)]; }
    CCountry& Country(int32_t index) const { return *Tag(index).GetCountry(); }
    CProvince& Province(int32_t id) const { return *m_map->GetProvince(id); }
    COwnerArea& AreaOf(int32_t id) const { return *Province(id).GetOwnerArea(); }
    // Controllers for provinces 1 to 4 (0 leaves a province to nobody), then the areas built.
    void Hold(const std::vector<int32_t>& controllers) {
        for (int32_t id = 1; id <= 4; ++id) {
            const int32_t country = controllers[static_cast<size_t>(id - 1)];
            if (country != 0) Province(id).SetOwnerAndController(Tag(country), CZAMDate(), false);
        }
        BuildOwnerAreas();
    }
    std::set<SMembers> AreasOf(int32_t country) const { return Picture(GetCurrentGameState()).countryAreas[country]; }

    database_test::CModifierTypes m_types;
    std::vector<CCountryTag> m_tags;
    CMap* m_map = nullptr;
};

// Costs by the controller of the area: listed controllers cost their value, others 1.
class CCostByController final : public CAreaCostCallback {
public:
    explicit CCostByController(std::map<int32_t, float> costs) : m_costs(std::move(costs)) {}
    float GetCost(const COwnerArea& area) const override {
        const auto found = m_costs.find(area.GetController().GetIndex());
        return found == m_costs.end() ? 1.0f : found->second;
    }

private:
    std::map<int32_t, float> m_costs;
};

}  // namespace

TEST_F(OwnerAreas, BuildGroupsConnectedProvincesWithTheirBorders) {
    Hold({1, 1, 1, 2});
    EXPECT_EQ(AreasOf(1), (std::set<SMembers>{{1, 2, 3}}));
    EXPECT_EQ(AreasOf(2), (std::set<SMembers>{{4}}));
    // 3 meets 4 across the strait and 1 meets 4 across the map's edge.
    EXPECT_EQ(AreaOf(1).GetBorderCount(AreaOf(4)), 2);
    EXPECT_EQ(AreaOf(4).GetBorderCount(AreaOf(1)), 2);
    EXPECT_EQ(AreaOf(1).GetBorderCount(AreaOf(1)), 0);
    EXPECT_EQ(AreaOf(4).GetController(), Tag(2));
    EXPECT_TRUE(AreaOf(4).BordersCountry(Tag(1)));
    EXPECT_FALSE(AreaOf(4).BordersCountry(Tag(3)));
}

TEST_F(OwnerAreas, AProvinceLeavesJoinsMergesAndSplits) {
    struct Case {
        const char* what;
        std::vector<int32_t> before;
        int32_t province;
        int32_t newController;
        std::map<int32_t, std::set<SMembers>> areas;
    };
    const auto war = std::make_shared<CWar>();
    for (const Case& c : std::initializer_list<Case>{
             // Nobody of the new country is near: a new area of its own, the list grows by one.
             {"new area", {1, 1, 1, 2}, 1, 4, {{1, {{2, 3}}}, {2, {{4}}}, {4, {{1}}}}},
             // Two areas of one country joined by the province: one area.
             {"merge", {1, 3, 1, 2}, 2, 1, {{1, {{1, 2, 3}}}, {2, {{4}}}, {3, {}}}},
             // The link of an area lost: two areas.
             {"split", {1, 1, 1, 2}, 2, 3, {{1, {{1}, {3}}}, {2, {{4}}}, {3, {{2}}}}},
             // The last province of an area lost: the area goes.
             {"vanish", {1, 1, 1, 2}, 4, 1, {{1, {{1, 2, 3, 4}}}, {2, {}}}},
         }) {
        Hold(c.before);
        Province(c.province).SetController(Tag(c.newController), CZAMDate(), true);
        SAreaPicture incremental = Picture(GetCurrentGameState());
        for (const auto& [country, areas] : c.areas) EXPECT_EQ(incremental.countryAreas[country], areas) << c.what << " " << country;
        BuildOwnerAreas();
        EXPECT_EQ(Describe(incremental), Describe(Picture(GetCurrentGameState()))) << c.what;
        DestroyOwnerAreas();
        for (int32_t id = 1; id <= 4; ++id) Province(id).Reset();
        for (int32_t index = 1; index <= 4; ++index) {
            Country(index).ClearOwnerAreas();
            for (int32_t id = 1; id <= 4; ++id) {
                Country(index).RemoveOwnedProvince(id);
                Country(index).RemoveControlledProvince(id);
            }
        }
    }
}

TEST_F(OwnerAreas, ASplitKeepsTheBordersTowardsAThirdArea) {
    Hold({1, 1, 1, 2});
    Province(2).SetController(Tag(3), CZAMDate(), true);
    COwnerArea& west = AreaOf(1);
    COwnerArea& east = AreaOf(3);
    COwnerArea& third = AreaOf(4);
    EXPECT_NE(&west, &east);
    EXPECT_EQ(west.GetBorderCount(third), 1);
    EXPECT_EQ(east.GetBorderCount(third), 1);
    EXPECT_EQ(third.GetBorderCount(west), 1);
    EXPECT_EQ(third.GetBorderCount(east), 1);
    EXPECT_EQ(AreaOf(2).GetBorderCount(west), 1);
    EXPECT_EQ(AreaOf(2).GetBorderCount(east), 1);
    EXPECT_EQ(Country(1).GetOwnerAreas().size(), 2u);
    // A full change rebuilds the groups: one per area, kept by the area's country.
    ASSERT_EQ(Country(1).GetAreaGroups().size(), 2u);
    for (const CAreaGroup* group : Country(1).GetAreaGroups()) EXPECT_EQ(GetAreaGroupProvinceCount(*group), 1);
}

TEST_F(OwnerAreas, ASiegeHandsTheProvinceToTheBesiegerAndBack) {
    Hold({1, 1, 1, 2});
    auto siege = std::make_shared<CSiegeCombat>();
    CArmy army;
    army.SetOwner(Tag(2));
    siege->GetBesiegers().AddTail(&army);
    Province(2).SetSiege(siege);
    EXPECT_EQ(Province(2).GetMilitaryController(), Tag(2));
    EXPECT_EQ(Province(2).GetController(), Tag(1));
    EXPECT_EQ(AreasOf(1), (std::set<SMembers>{{1}, {3}}));
    EXPECT_EQ(AreasOf(2), (std::set<SMembers>{{2}, {4}}));
    Province(2).ClearSiege();
    EXPECT_EQ(AreasOf(1), (std::set<SMembers>{{1, 2, 3}}));
    EXPECT_EQ(AreasOf(2), (std::set<SMembers>{{4}}));
    // A siege that has ended while the province still held it counts no more.
    Province(2).SetSiege(siege);
    siege.reset();
    EXPECT_EQ(Province(2).GetMilitaryController(), Tag(1));
}

TEST_F(OwnerAreas, TheSearchFindsTheCheapestChainOfAreas) {
    Hold({1, 3, 1, 2});
    COwnerArea& start = AreaOf(1);
    COwnerArea& goal = AreaOf(3);
    CList<COwnerArea*> path;
    path.AddTail(&start);  // a sentinel: what the search adds goes in front

    // To itself: true, nothing added.
    EXPECT_TRUE(FindOwnerAreaPath(start, start, CCostByController({}), path));
    EXPECT_EQ(path.GetCount(), 1);
    // Every neighbour closed.
    EXPECT_FALSE(FindOwnerAreaPath(start, goal, CCostByController({{2, -1.0f}, {3, -1.0f}}), path));
    EXPECT_EQ(path.GetCount(), 1);
    // Through the cheaper of the two areas between: 4 of BBB rather than 2 of CCC.
    EXPECT_TRUE(FindOwnerAreaPath(start, goal, CCostByController({{3, 5.0f}}), path));
    std::vector<COwnerArea*> steps(path.begin(), path.end());
    EXPECT_EQ(steps, (std::vector<COwnerArea*>{&AreaOf(4), &goal, &start}));
    // A goal next to the start is entered at its own cost, and refused when that is negative.
    path.RemoveAll();
    EXPECT_TRUE(FindOwnerAreaPath(start, AreaOf(4), CCostByController({}), path));
    EXPECT_EQ(std::vector<COwnerArea*>(path.begin(), path.end()), (std::vector<COwnerArea*>{&AreaOf(4)}));
    EXPECT_FALSE(FindOwnerAreaPath(start, AreaOf(4), CCostByController({{2, -1.0f}, {3, -1.0f}}), path));
}

TEST_F(OwnerAreas, TheCostCallbacksFollowAccessAndOwnership) {
    Hold({1, 3, 1, 2});
    COwnerArea empty;
    struct Case {
        const char* what;
        bool war;
        float access;
        float military;
    };
    const auto war = std::make_shared<CWar>();
    for (const Case& c : std::initializer_list<Case>{{"at peace", false, -1.0f, 2.0f}, {"at war", true, 1.0f, 1.0f}}) {
        if (c.war) Country(1).GetRelation(Tag(2)).SetWar(war);
        else Country(1).GetRelation(Tag(2)).SetWar(nullptr);
        EXPECT_EQ(CAccessAreaCostCallback(Tag(1)).GetCost(AreaOf(4)), c.access) << c.what;
        EXPECT_EQ(CMilAccessAreaCostCallback(Tag(1)).GetCost(AreaOf(4)), c.military) << c.what;
    }
    EXPECT_EQ(CAccessAreaCostCallback(Tag(1)).GetCost(empty), -1.0f);
    EXPECT_EQ(CMilAccessAreaCostCallback(Tag(1)).GetCost(empty), -1.0f);
    EXPECT_EQ(CMilAccessAreaCostCallback(Tag(1)).GetCost(AreaOf(1)), 1.0f);
}

// One test on the sample map, whose caches come from the kept ones (calculating them is the slow part
// and no concern of the areas).
TEST(OwnerAreasOnTheSampleMap, StayAsAFreshBuildWouldMakeThem) {
    database_test::CModifierTypes types;
    CTempFolder folder;
    folder.Enter();
    LinkSampleMapFolder(folder.Join("map"));
    const CSampleMapCacheLock mapCache;
    CMap& map = *CreateMap(nullptr);
    // Calculated here, the caches are stamped for the next load, as the program does.
    if (map.AreCachesOutdated()) map.WriteCacheStamp();
    CCountryDatabase& countries = CCountryDatabase::GetInstance();
    std::vector<CCountryTag> tags;
    for (const char* code : {"AAA", "BBB", "CCC", "DDD", "REB"}) tags.push_back(countries.AddCountry(code));
    std::mt19937 random(17);
    const auto pick = [&random](size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); };
    // Land: 1 to 44; a few provinces stay with nobody.
    for (int32_t id = 1; id <= 44; ++id) {
        if (pick(8) != 0) map.GetProvince(id)->SetOwnerAndController(tags[pick(4)], CZAMDate(), false);
    }
    BuildOwnerAreas();
    std::map<int32_t, std::shared_ptr<CSiegeCombat>> sieges;
    std::vector<std::unique_ptr<CArmy>> armies;
    const CGameState& state = GetCurrentGameState();
    for (int32_t step = 0; step < 400; ++step) {
        const int32_t id = static_cast<int32_t>(1 + pick(44));
        CProvince& province = *map.GetProvince(id);
        switch (pick(4)) {
        case 0:
        case 1: province.SetController(tags[pick(tags.size())], CZAMDate(), pick(2) == 0); break;
        case 2: {
            auto siege = std::make_shared<CSiegeCombat>();
            auto& army = armies.emplace_back(std::make_unique<CArmy>());
            army->SetOwner(tags[pick(tags.size())]);
            siege->GetBesiegers().AddTail(army.get());
            // The siege it replaces ends only once the province holds the new one.
            province.SetSiege(siege);
            sieges[id] = siege;
            break;
        }
        default:
            province.ClearSiege();
            sieges.erase(id);
            break;
        }
        // At first every step against a fresh build; then ten changes pile up between the comparisons.
        if (step >= 200 && step % 10 != 9) continue;
        const SAreaPicture incremental = Picture(state);
        BuildOwnerAreas();
        ASSERT_EQ(Describe(incremental), Describe(Picture(state))) << "step " << step << ", province " << id;
    }
    DestroyMap();
    DestroyCurrentGameState();
    countries.Clear();
}
