// The province path searches on the test map: units, safe paths, terra incognita, colonists, the
// computer player and the open-sea search; and two equally costly routes on the twin-routes map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "country/countrydatabase.h"
#include "definitions/empire.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "map/mapprovince.h"
#include "logrecorder.h"
#include "map/pathfind.h"
#include "map/provincetemplate.h"
#include "military/leader.h"
#include "mapfixture.h"
#include "military/unit.h"
#include "persist/keywordids.h"
#include "relations.h"

namespace {

std::vector<int32_t> ToVector(const CList<int32_t>& list) {
    return std::vector<int32_t>(list.begin(), list.end());
}

// The finder's path for the unit, or {-1} when it finds none.
std::vector<int32_t> UnitPathOf(CPathFind& finder, const CUnit& unit, CProvince& start, CProvince& goal) {
    CList<int32_t> path;
    return finder.FindPath(unit, start, goal, path) ? ToVector(path) : std::vector<int32_t>{-1};
}

class CPathFindTest : public CMapTest {
protected:
    void SetUp() override {
        CMapTest::SetUp();
        m_map = &LoadMap();
        m_own = CCountryDatabase::GetInstance().AddCountry("AAA");
        m_enemy = CCountryDatabase::GetInstance().AddCountry("BBB");
    }

    CProvince& Province(int32_t id) { return *m_map->GetProvince(id); }

    // The paths of every search between every two provinces of the map (-1 for none): for each unit the
    // game's finder and the safe one, then the own country's colonists and computer player, then open sea.
    std::vector<std::vector<int32_t>> AllPaths(const std::vector<const CUnit*>& units) {
        CPathFind finder;
        CSafePathFind safeFinder;
        std::vector<std::vector<int32_t>> paths;
        auto add = [&paths](bool found, const CList<int32_t>& path) {
            paths.push_back(found ? ToVector(path) : std::vector<int32_t>{-1});
        };
        for (int32_t start = 1; start < m_map->GetProvinceCount(); ++start) {
            for (int32_t goal = 1; goal < m_map->GetProvinceCount(); ++goal) {
                for (const CUnit* unit : units) {
                    paths.push_back(UnitPathOf(finder, *unit, Province(start), Province(goal)));
                    paths.push_back(UnitPathOf(safeFinder, *unit, Province(start), Province(goal)));
                }
                CList<int32_t> path;
                add(FindColonistPath(m_own, Province(start), Province(goal), path), path);
                add(FindPathForAI(m_own, Province(start), Province(goal), path), path);
                add(m_map->FindProvincePath(start, goal, path), path);
            }
        }
        return paths;
    }

    // The game's map replaced by the twin-routes map (see OfTwoEquallyCostlyRoutesTheOnePoppedFirstWins).
    void LoadTwinRoutes() {
        DestroyMap();
        std::filesystem::remove_all("map");
        std::filesystem::copy(std::string(OSTREL_FIXTURES) + "/twinroutes", "map");
        m_map = &LoadMap();
    }

    // The test map loaded again with the provinces from 8 up to count added, sea zones without pixels
    // of their own, each joined to sea zone 5 by an adjacencies line of the type and through province
    // kindOf(id) gives ("sea;6"), after the lines of head. The units of the map before are taken out of
    // their provinces first; the map's files as the test began are the base every time.
    template <class KindOf>
    void LoadWithZonesJoinedToFive(int32_t count, const std::string& head, KindOf kindOf) {
        if (m_baseDefinitions.empty()) {
            m_baseDefinitions = ReadTestFile(MapPath("definition.csv"));
            m_baseMapFile = ReadTestFile(MapPath("default.map"));
        }
        for (const auto& unit : m_units) unit->GetLocation()->RemoveUnit(unit.get());
        m_units.clear();
        std::string definitions = m_baseDefinitions;
        std::string adjacencies = "From;To;Type;Through;Comment\n" + head;
        for (int32_t id = 8; id < count; ++id) {
            definitions += std::to_string(id) + ";10;" + std::to_string(id) + ";20;x;x\n";
            adjacencies += "5;" + std::to_string(id) + ";" + kindOf(id) + ";\n";
        }
        WriteMapFile("definition.csv", definitions);
        WriteMapFile("adjacencies.csv", adjacencies + "-1;-1;;;\n");
        WriteMapFile("default.map",
                     std::string(m_baseMapFile).replace(0, 17, "max_provinces = " + std::to_string(count)));
        DestroyMap();
        m_map = &LoadMap();
    }

    // For each goal: the navy's path from sea zone 5 by the game's finder and by one of another type,
    // then the own colonists' (-1 for none).
    std::vector<std::vector<int32_t>> PathsFromFive(const CNavy& navy, const std::vector<int32_t>& goals);

    void DeclareWar() {
        m_own.GetCountry()->GetRelation(m_enemy).SetWar(m_war);
        m_enemy.GetCountry()->GetRelation(m_own).SetWar(m_war);
    }

    // A unit of the country with that many sub-units of full strength, standing in the province.
    template <class Unit, class SubUnit>
    Unit& MakeUnit(const CCountryTag& owner, int32_t province, int32_t subUnits) {
        auto unit = std::make_unique<Unit>();
        unit->SetOwner(owner);
        for (int32_t i = 0; i < subUnits; ++i) unit->AddSubUnit(std::make_unique<SubUnit>());
        unit->SetLocation(&Province(province));
        Province(province).AddUnit(unit.get());
        m_units.push_back(std::move(unit));
        return static_cast<Unit&>(*m_units.back());
    }
    CArmy& Army(const CCountryTag& owner, int32_t province, int32_t regiments = 1) {
        return MakeUnit<CArmy, CRegiment>(owner, province, regiments);
    }
    CNavy& Navy(const CCountryTag& owner, int32_t province, int32_t ships = 1) {
        return MakeUnit<CNavy, CShip>(owner, province, ships);
    }

    // The army under a conquistador, who may lead it into land its country has not discovered.
    CArmy& Explorers(CArmy& army) {
        auto& leader = *m_leaders.emplace_back(std::make_unique<CLeader>());
        leader.SetType(CLeader::Conquistador);
        army.SetLeader(leader);
        return army;
    }

    // The unit's path from its province, or {-1} when there is none.
    std::vector<int32_t> PathOf(CPathFind& finder, const CUnit& unit, int32_t goal) {
        CList<int32_t> path;
        if (!finder.FindPath(unit, *unit.GetLocation(), Province(goal), path)) return {-1};
        return ToVector(path);
    }

    CMap* m_map = nullptr;
    std::vector<std::unique_ptr<CLeader>> m_leaders;
    CCountryTag m_own;
    CCountryTag m_enemy;
    std::shared_ptr<CWar> m_war = std::make_shared<CWar>();
    std::vector<std::unique_ptr<CUnit>> m_units;
    // The map's files as the test began (LoadWithZonesJoinedToFive).
    std::string m_baseDefinitions;
    std::string m_baseMapFile;
};

// A finder of another type that only forwards to the rules of the finder it derives from.
template <class Finder>
class CForwardingFinder : public Finder {
public:
    bool CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                  const SAdjacency& adjacency) override {
        return Finder::CanCross(unit, goal, from, to, adjacency);
    }
};

std::vector<std::vector<int32_t>> CPathFindTest::PathsFromFive(const CNavy& navy, const std::vector<int32_t>& goals) {
    CPathFind finder;
    CForwardingFinder<CPathFind> forwarding;
    std::vector<std::vector<int32_t>> found;
    for (const int32_t goal : goals) {
        found.push_back(UnitPathOf(finder, navy, Province(5), Province(goal)));
        found.push_back(UnitPathOf(forwarding, navy, Province(5), Province(goal)));
        CList<int32_t> path;
        found.push_back(FindColonistPath(m_own, Province(5), Province(goal), path) ? ToVector(path)
                                                                                  : std::vector<int32_t>{-1});
    }
    return found;
}

}  // namespace

TEST(IntegerSqrt, GivesWhereNewtonsStepsEnd) {
    // The steps of the rule: from a / 2 while the next step is smaller.
    auto newton = [](int64_t a) {
        if (a <= 1) return a;
        int64_t root = a / 2;
        for (int64_t next = (root + a / root) / 2; next < root; next = (root + a / root) / 2) root = next;
        return root;
    };
    for (int64_t a = -3; a < 20000; ++a) ASSERT_EQ(IntegerSqrt(a), newton(a)) << a;
    // Around the squares of the map's distances, where a floating-point root lands on the whole number
    // above the floor.
    for (int64_t root = 3000; root < 12000; ++root)
        for (int64_t a : {root * root - 1, root * root, root * root + 1}) ASSERT_EQ(IntegerSqrt(a), newton(a)) << a;
    for (int64_t a : {int64_t{1} << 40, (int64_t{1} << 40) - 1, int64_t{4294967295}, int64_t{999999999999}})
        EXPECT_EQ(IntegerSqrt(a), newton(a)) << a;
    // Around 2^52, where the whole part of the double's root stops being the floor by itself, and up to
    // the largest numbers.
    for (int64_t root = (int64_t{1} << 26) - 40; root < (int64_t{1} << 26) + 40; ++root)
        for (int64_t a : {root * root - 1, root * root, root * root + 2 * root})
            ASSERT_EQ(IntegerSqrt(a), newton(a)) << a;
    for (int64_t a : {(int64_t{1} << 52) - 1, int64_t{1} << 52, (int64_t{1} << 52) + 1, int64_t{1} << 62,
                      std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                      std::numeric_limits<int64_t>::max() - 1})
        EXPECT_EQ(IntegerSqrt(a), newton(a)) << a;
}

// The look for unvisited neighbours, in the processor's form and the portable one: bit i is set for
// entry i whose province's mark is below the generation, over runs of one group up to 64 entries,
// with the marks of this search (the generation), of earlier ones and never set, and generations at
// both ends of their range.
TEST(UnvisitedScanEntries, BothFormsSetTheBitsOfTheProvincesNotVisited) {
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (const uint32_t generation : {1u, 2u, 1000u, std::numeric_limits<uint32_t>::max()}) {
        std::vector<uint32_t> marks(200);
        for (uint32_t& mark : marks) {
            const uint32_t pick = next() % 4;
            mark = pick == 0 ? 0 : pick == 1 ? generation - 1 : pick == 2 ? next() % generation : generation;
        }
        for (const size_t count : {size_t{4}, size_t{8}, size_t{32}, size_t{60}, size_t{64}}) {
            std::vector<SScanEntry> scan(count);
            for (SScanEntry& entry : scan) entry = {static_cast<int32_t>(next() % marks.size()), 7};
            uint64_t expected = 0;
            for (size_t i = 0; i < count; ++i)
                if (marks[static_cast<size_t>(scan[i].neighbour)] != generation) expected |= uint64_t{1} << i;
            for (const bool portable : {false, true})
                EXPECT_EQ(UnvisitedScanEntries(scan.data(), count, marks.data(), generation, portable), expected)
                    << generation << ", " << count << (portable ? " (portable)" : "");
        }
    }
}

// The search graph's run of every province, held in its record or, past what a record holds, in the
// table beside: the entries of its edges in their order (a neighbour that is no province of the map
// given as the province itself) with their crossing costs (0 past its path records), then its own id
// up to a whole group; with its edges and which of its first 64 are plain. Runs of no edge up to past
// 64, around the longest a record holds.
TEST(ProvinceSearchGraph, HoldsTheRunOfEveryProvinceInItsEdgesOrder) {
    constexpr int32_t Count = 90;
    std::vector<std::unique_ptr<CProvinceTemplate>> owned;
    std::vector<CProvinceTemplate*> templates;
    for (int32_t id = 0; id < Count; ++id) {
        owned.push_back(std::make_unique<CProvinceTemplate>(id, id, 40));
        templates.push_back(owned.back().get());
    }
    const std::vector<int32_t> edgeCounts{0, 1, 3, 11, 12, 13, 16, 70};
    for (size_t k = 0; k < edgeCounts.size(); ++k) {
        CProvinceTemplate& source = *templates[k + 1];
        for (int32_t i = 0; i < edgeCounts[k]; ++i) {
            // Every fifth neighbour lies beyond the map, one of seven edges is impassable, another a
            // strait; the last two have no path record.
            const int32_t neighbour = i % 5 == 4 ? Count + i : 10 + i;
            const int32_t type = i % 7 == 3 ? ADJACENCY_IMPASSABLE : i % 7 == 5 ? ADJACENCY_SEA : ADJACENCY_BORDER;
            source.AddAdjacency({type, neighbour, i % 7 == 5 ? 45 : 0});
            if (i < edgeCounts[k] - 2) source.SetCrossingCost(i, CFixedPoint::FromRaw(1000 + 37 * i));
        }
    }
    const SProvinceSearchGraph graph(templates);
    ASSERT_TRUE(graph.IsCurrent());
    for (int32_t id = 0; id < Count; ++id) {
        const CProvinceTemplate& source = *templates[static_cast<size_t>(id)];
        std::vector<std::pair<int32_t, int32_t>> expected;
        uint64_t plain = 0;
        for (int32_t i = 0; i < source.GetNeighbourCount(); ++i) {
            const int32_t neighbour = source.GetNeighbour(i);
            expected.emplace_back(neighbour >= 0 && neighbour < Count ? neighbour : id,
                                  i < source.GetPathRecordCount() ? source.GetPathRecord(i).crossingCost.GetRaw() : 0);
            if (i < 64 && IsPlainAdjacency(source.GetAdjacency(i))) plain |= uint64_t{1} << i;
        }
        while (expected.size() % SProvinceSearchGraph::ScanGroup != 0) expected.emplace_back(id, 0);
        const SProvinceSearchGraph::SRun& run = graph.runs[static_cast<size_t>(id)];
        ASSERT_EQ(run.scanCount, static_cast<int32_t>(expected.size())) << id;
        std::vector<std::pair<int32_t, int32_t>> held;
        const SScanEntry* entries = graph.RunOf(id);
        for (int32_t i = 0; i < run.scanCount; ++i) held.emplace_back(entries[i].neighbour, entries[i].crossing);
        EXPECT_EQ(held, expected) << id;
        EXPECT_EQ(run.plain, plain) << id;
        for (int32_t i = 0; i < source.GetNeighbourCount(); ++i)
            EXPECT_EQ(graph.edges[static_cast<size_t>(run.edgeFirst + i)].adjacency, source.GetAdjacency(i)) << id;
    }
}

TEST_F(CPathFindTest, ArmiesWalkAroundImpassableBordersOverStraits) {
    CPathFind finder;
    const CArmy& army = Army(m_own, 2);
    EXPECT_EQ(PathOf(finder, army, 2), std::vector<int32_t>{});
    EXPECT_EQ(PathOf(finder, army, 3), (std::vector<int32_t>{3}));
    EXPECT_EQ(PathOf(finder, army, 1), (std::vector<int32_t>{3, 4, 1}));
}

TEST_F(CPathFindTest, AGoalTheUnitMayNotEnterFailsAtOnce) {
    CPathFind finder;
    const CArmy& army = Army(m_own, 2);
    CList<int32_t> path;
    path.AddTail(42);
    EXPECT_FALSE(finder.FindPath(army, Province(2), Province(5), path));
    EXPECT_EQ(ToVector(path), std::vector<int32_t>{42});
    // Owned land of another country admits only the rebels.
    Province(3).SetOwner(m_enemy, CZAMDate(), false, false);
    EXPECT_EQ(PathOf(finder, army, 3), std::vector<int32_t>{-1});
}

TEST_F(CPathFindTest, EnemyNaviesBlockStraits) {
    DeclareWar();
    CPathFind finder;
    const CArmy& army = Army(m_own, 2);
    CNavy& navy = Navy(m_enemy, 6);
    EXPECT_EQ(PathOf(finder, army, 1), std::vector<int32_t>{-1});
    navy.SetRetreating(true);
    EXPECT_EQ(PathOf(finder, army, 1), (std::vector<int32_t>{3, 4, 1}));
    navy.SetRetreating(false);
    Navy(m_own, 6);  // a friendly navy does not open the strait
    EXPECT_EQ(PathOf(finder, army, 1), std::vector<int32_t>{-1});
    Province(6).RemoveUnit(&navy);
    EXPECT_EQ(PathOf(finder, army, 1), (std::vector<int32_t>{3, 4, 1}));
    // A navy without ships blocks nothing.
    Navy(m_enemy, 6, 0);
    EXPECT_EQ(PathOf(finder, army, 1), (std::vector<int32_t>{3, 4, 1}));
}

TEST_F(CPathFindTest, NaviesLeaveAndEnterPortsOnlyByTheirSeaZone) {
    CPathFind finder;
    // Ports are those of held land.
    for (int32_t port : {2, 3, 4}) {
        Province(port).SetOwner(m_own, CZAMDate(), false, false);
        Province(port).SetController(m_own, CZAMDate(), false);
    }
    const CNavy& navy = Navy(m_own, 3);
    EXPECT_EQ(PathOf(finder, navy, 4), (std::vector<int32_t>{6, 4}));
    EXPECT_EQ(PathOf(finder, navy, 5), (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(PathOf(finder, navy, 2), (std::vector<int32_t>{6, 5, 2}));
    EXPECT_EQ(PathOf(finder, navy, 7), std::vector<int32_t>{-1});  // the lake
}

TEST_F(CPathFindTest, SafePathsAvoidStrongerEnemies) {
    DeclareWar();
    CSafePathFind finder;
    const CArmy& army = Army(m_own, 2, 2);
    CArmy& guard = Army(m_enemy, 3, 2);
    EXPECT_EQ(PathOf(finder, army, 4), (std::vector<int32_t>{3, 4}));  // equal strength passes
    guard.AddSubUnit(std::make_unique<CRegiment>());
    EXPECT_EQ(PathOf(finder, army, 4), std::vector<int32_t>{-1});
    EXPECT_EQ(PathOf(finder, army, 3), (std::vector<int32_t>{3}));  // the goal itself is always allowed
    CPathFind plain;
    EXPECT_EQ(PathOf(plain, army, 4), (std::vector<int32_t>{3, 4}));
}

// A finder of its own may let a unit cross where CanEnter refuses: here an army may board the sea zone
// 5 from province 3 alone. The search meets 5 first from the start, 2, where it is refused; it must
// still consider it again from 3.
TEST_F(CPathFindTest, AFindersOwnRulesMayAdmitAProvinceRefusedFromAnotherNeighbour) {
    class CFerryPathFind : public CPathFind {
    public:
        explicit CFerryPathFind(const CProvince& quay) : m_quay(quay) {}
        bool CanEnterGoal(const CUnit&, CProvince&, CProvince&) override { return true; }
        bool CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                      const SAdjacency& adjacency) override {
            if (&from == &m_quay && to.IsSeaZone()) return true;
            return CPathFind::CanCross(unit, goal, from, to, adjacency);
        }

    private:
        const CProvince& m_quay;
    };
    const CArmy& army = Army(m_own, 2);
    CFerryPathFind ferry(Province(3));
    EXPECT_EQ(PathOf(ferry, army, 5), (std::vector<int32_t>{3, 5}));
    CPathFind plain;
    EXPECT_EQ(PathOf(plain, army, 5), std::vector<int32_t>{-1});
}

// The finders of the game pass a province their unit was refused once for good; a finder of another
// type asks its CanCross again from each neighbour, which for finders that only forward to the game's
// rules is the whole search. Both give the same paths between every two provinces, with starts and
// goals the unit may not enter, land of another country, a war, a blocked strait, a stronger guard, an
// army that must leave its place, and unknown land.
TEST_F(CPathFindTest, PassingARefusedProvinceForGoodKeepsEveryPath) {
    WriteMapFile("adjacencies.csv", "From;To;Type;Through;Comment\n3;4;sea;6;the strait\n-1;-1;;;\n");
    DestroyMap();
    m_map = &LoadMap();
    std::vector<const CUnit*> units = {&Army(m_own, 2), &Army(m_own, 1, 3), &Navy(m_own, 5),
                                       &Explorers(Army(m_own, 4))};
    CArmy& leaving = Army(m_own, 3);
    leaving.SetMustLeave(true);
    units.push_back(&leaving);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as loaded", [] {}},
        {"3 and 4 owned by another country",
         [this] {
             for (int32_t id : {3, 4}) {
                 Province(id).SetOwner(m_enemy, CZAMDate(), false, false);
                 Province(id).SetController(m_enemy, CZAMDate(), false);
             }
         }},
        {"2 owned and held, with its port", [this] {
             Province(2).SetOwner(m_own, CZAMDate(), false, false);
             Province(2).SetController(m_own, CZAMDate(), false);
         }},
        {"at war, an enemy guard in 1", [this] {
             DeclareWar();
             Army(m_enemy, 1, 2);
         }},
        {"an enemy navy in the strait", [this] { Navy(m_enemy, 6); }},
        {"unknown land", [this] {
             GetCurrentGameState().SetTerraIncognita(true);
             Province(2).Discover(m_own, CZAMDate(), false, false);
             Province(4).Discover(m_own, CZAMDate(), false, false);
         }},
    };
    CPathFind plain;
    CSafePathFind safe;
    CForwardingFinder<CPathFind> plainAsked;
    CForwardingFinder<CSafePathFind> safeAsked;
    for (const auto& [name, change] : changes) {
        change();
        for (size_t u = 0; u < units.size(); ++u) {
            for (int32_t start = 1; start < m_map->GetProvinceCount(); ++start) {
                for (int32_t goal = 1; goal < m_map->GetProvinceCount(); ++goal) {
                    CProvince& from = Province(start);
                    CProvince& to = Province(goal);
                    EXPECT_EQ(UnitPathOf(plain, *units[u], from, to), UnitPathOf(plainAsked, *units[u], from, to))
                        << name << ", unit " << u << ", " << start << " to " << goal;
                    EXPECT_EQ(UnitPathOf(safe, *units[u], from, to), UnitPathOf(safeAsked, *units[u], from, to))
                        << name << ", unit " << u << ", " << start << " to " << goal << " (safe)";
                }
            }
        }
    }
}

// A finder is kept and used for one unit after another while the world changes between its searches
// (as the computer players walk their armies one by one): every path is the one of a finder that asks
// each unit's own CanEnter at every step, between every two provinces, after land changes hands, a
// war, a peace, access given and taken, a union, an order to leave, land joining and leaving the
// empire and a conquistador.
TEST_F(CPathFindTest, AKeptFinderFollowsTheWorldBetweenItsSearches) {
    class CAskingFinder : public CPathFind {
    public:
        bool CanCross(const CUnit& unit, CProvince&, CProvince& from, CProvince& to,
                      const SAdjacency& adjacency) override {
            if (adjacency.type == ADJACENCY_IMPASSABLE || &from == &to || IsCrossingBlocked(unit, adjacency))
                return false;
            if (unit.IsNavy()) {
                if (from.IsLand() && to.IsLand()) return false;
                if (from.IsLand() && from.GetTemplate().GetPortSeaZone() != to.GetId()) return false;
                if (to.IsLand() && to.GetTemplate().GetPortSeaZone() != from.GetId()) return false;
            }
            return unit.CanEnter(to);
        }
    };
    const CCountryTag third = CCountryDatabase::GetInstance().AddCountry("CCC");
    const CCountryTag rebels = CCountryDatabase::GetInstance().AddCountry("REB");
    const CCountryTag fourth = CCountryDatabase::GetInstance().AddCountry("DDD");
    const auto hold = [this](int32_t id, const CCountryTag& owner, const CCountryTag& controller) {
        Province(id).SetOwner(owner, CZAMDate(), false, false);
        Province(id).SetController(controller, CZAMDate(), false);
    };
    CArmy& leaving = Army(m_own, 3);
    const std::vector<const CUnit*> units = {&Army(m_own, 2), &Army(rebels, 4), &Navy(m_own, 5), &leaving,
                                             &Explorers(Army(m_own, 1)), &Army(m_enemy, 3)};
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as loaded", [] {}},
        {"land held by others", [&] {
             hold(3, m_enemy, m_enemy);
             hold(4, third, m_enemy);
             hold(2, m_own, m_own);
         }},
        {"a war", [this] {
             DeclareWar();
             m_own.GetCountry()->UpdateWarStatus(false);
             m_enemy.GetCountry()->UpdateWarStatus(false);
         }},
        {"4 conquered", [&] { hold(4, m_own, m_own); }},
        {"a peace", [this] {
             m_own.GetCountry()->GetRelation(m_enemy).SetWar(nullptr);
             m_enemy.GetCountry()->GetRelation(m_own).SetWar(nullptr);
             m_own.GetCountry()->UpdateWarStatus(false);
             m_enemy.GetCountry()->UpdateWarStatus(false);
         }},
        {"access", [this] { m_own.GetCountry()->GetRelation(m_enemy).SetMilitaryAccess(true); }},
        {"access taken, 4 given back and a union", [&] {
             m_own.GetCountry()->GetRelation(m_enemy).SetMilitaryAccess(false);
             hold(4, third, third);
             AddRelation(KEYWORD_UNION, m_own, third);
         }},
        {"told to leave", [&] { leaving.SetMustLeave(true); }},
        // An index beyond what the map's entry facts hold: the province itself is asked.
        {"an owner of an index beyond the entry facts", [&] {
             hold(2, CCountryTag("QQQ", INT16_MAX + 1), m_own);
             hold(4, m_enemy, CCountryTag("QQR", INT16_MAX + 2));
         }},
        // The last index they hold, and an owner that is no country.
        {"owners at the last index the entry facts hold and of no country", [&] {
             hold(2, CCountryTag("QQS", INT16_MAX), CCountryTag("QQT", INT16_MAX));
             hold(4, CCountryTag("XXX", 0), CCountryTag("XXX", 0));
         }},
        // In a war, the emperor's armies pass through the empire's land of a country that gives them
        // no access, and only through it.
        {"a war and a country's land in the empire", [&] {
             DeclareWar();
             m_own.GetCountry()->UpdateWarStatus(false);
             m_enemy.GetCountry()->UpdateWarStatus(false);
             GetCurrentGameState().GetEmpire().SetEmperor(m_own, false);
             hold(2, fourth, fourth);
             hold(3, fourth, fourth);
             hold(4, fourth, fourth);
             Province(2).AddToEmpire(false);
             Province(4).AddToEmpire(true);
         }},
        {"4 leaves the empire and 3 joins it by its history", [&] {
             Province(4).RemoveFromEmpire(true);
             CEmpireStatusChange joining(Province(3));
             joining.SetValue(true);
             joining.Apply(true);
         }},
        {"unknown land", [this] {
             GetCurrentGameState().SetTerraIncognita(true);
             Province(2).Discover(m_own, CZAMDate(), false, false);
         }},
    };
    CPathFind kept;
    CAskingFinder asking;
    for (const auto& [name, change] : changes) {
        change();
        for (int32_t start = 1; start < m_map->GetProvinceCount(); ++start) {
            for (int32_t goal = 1; goal < m_map->GetProvinceCount(); ++goal) {
                for (size_t u = 0; u < units.size(); ++u) {
                    CProvince& from = Province(start);
                    CProvince& to = Province(goal);
                    EXPECT_EQ(UnitPathOf(kept, *units[u], from, to), UnitPathOf(asking, *units[u], from, to))
                        << name << ", unit " << u << ", " << start << " to " << goal;
                }
            }
        }
    }
}

TEST_F(CPathFindTest, TerraIncognitaHidesUndiscoveredGoalsFromColonists) {
    CList<int32_t> path;
    EXPECT_TRUE(FindColonistPath(m_own, Province(2), Province(4), path));
    EXPECT_EQ(ToVector(path), (std::vector<int32_t>{3, 4}));
    GetCurrentGameState().SetTerraIncognita(true);
    EXPECT_FALSE(FindColonistPath(m_own, Province(2), Province(4), path));
    Province(4).Discover(m_own, CZAMDate(), false, false);
    EXPECT_TRUE(FindColonistPath(m_own, Province(2), Province(4), path));
    // A conquistador's army still finds its way through unknown land, at three times the cost.
    CPathFind finder;
    EXPECT_EQ(PathOf(finder, Explorers(Army(m_own, 2)), 1), (std::vector<int32_t>{3, 4, 1}));
}

TEST_F(CPathFindTest, ColonistsDoNotWalkToTheirEnemies) {
    DeclareWar();
    Province(4).SetOwner(m_enemy, CZAMDate(), false, false);
    CList<int32_t> path;
    EXPECT_FALSE(FindColonistPath(m_own, Province(2), Province(4), path));
    EXPECT_FALSE(FindPathForAI(CCountryTag("ZZZ", 77), Province(2), Province(4), path));
}

TEST_F(CPathFindTest, TheComputerPlayerWalksLandOnly) {
    CList<int32_t> path;
    ASSERT_TRUE(FindPathForAI(m_own, Province(2), Province(4), path));
    EXPECT_EQ(ToVector(path), (std::vector<int32_t>{3, 4}));
    // A sea zone may be the goal but is never walked through: the lake is reached, nothing beyond.
    ASSERT_TRUE(FindPathForAI(m_own, Province(3), Province(5), path));
    EXPECT_EQ(ToVector(path), std::vector<int32_t>{5});
    EXPECT_FALSE(FindPathForAI(m_own, Province(7), Province(4), path));
}

TEST_F(CPathFindTest, OpenSeaPathsJoinPortsOverNonLakeSeaZones) {
    CList<int32_t> path;
    ASSERT_TRUE(m_map->FindProvincePath(2, 1, path));
    EXPECT_EQ(ToVector(path), (std::vector<int32_t>{5, 1}));
    ASSERT_TRUE(m_map->FindProvincePath(2, 4, path));
    EXPECT_EQ(ToVector(path), (std::vector<int32_t>{5, 4}));
    EXPECT_FALSE(m_map->FindProvincePath(7, 5, path));
    EXPECT_FALSE(m_map->FindProvincePath(7, 99, path));
}


// Without the wall between 1 and 2 an army at 2 has two ways to 4: over 3 and the strait, or west
// over 1 (across the map's edge). Unknown land costs three times as much to cross, which is what
// turns the route while 3 is unknown and turns it back once 3 is discovered.
TEST_F(CPathFindTest, TerraIncognitaMakesAnArmyGoAroundUnknownLand) {
    WriteMapFile("adjacencies.csv", "From;To;Type;Through;Comment\n3;4;sea;6;the strait\n-1;-1;;;\n");
    DestroyMap();
    m_map = &LoadMap();
    CPathFind finder;
    const CArmy& army = Explorers(Army(m_own, 2));
    EXPECT_EQ(PathOf(finder, army, 4), (std::vector<int32_t>{3, 4}));
    GetCurrentGameState().SetTerraIncognita(true);
    Province(1).Discover(m_own, CZAMDate(), false, false);
    EXPECT_EQ(PathOf(finder, army, 4), (std::vector<int32_t>{1, 4}));
    Province(3).Discover(m_own, CZAMDate(), false, false);
    EXPECT_EQ(PathOf(finder, army, 4), (std::vector<int32_t>{3, 4}));
}


// The twin-routes map: 1 (west) and 3 (east) are joined over 2 (north) and over 4 (south), which
// mirror each other, so both routes cost the same. The search expands each province once, so the
// route over the neighbour that the heap pops first wins, and 3, once reached over it, keeps it.
TEST_F(CPathFindTest, OfTwoEquallyCostlyRoutesTheOnePoppedFirstWins) {
    CLogRecorder log;
    LoadTwinRoutes();
    // A map without ports writes an empty naval distance cache, which is no error.
    EXPECT_EQ(log.Lines(LOG_ERROR), std::vector<std::string>{});
    // The two routes are twins: equal crossing costs, centroids mirrored across the middle row.
    auto cost = [this](int32_t from, int32_t to) {
        const CProvinceTemplate& source = *m_map->GetTemplate(from);
        const auto& adjacencies = source.GetAdjacencies();
        for (size_t i = 0; i < adjacencies.size(); ++i)
            if (adjacencies[i].neighbour == to) return source.GetPathRecord(static_cast<int32_t>(i)).crossingCost.GetRaw();
        return -1;
    };
    ASSERT_EQ(cost(1, 2), cost(1, 4));
    ASSERT_EQ(cost(2, 3), cost(4, 3));
    ASSERT_EQ(cost(3, 2), cost(3, 4));
    ASSERT_EQ(m_map->GetTemplate(2)->GetCentroid().y - 4, 4 - m_map->GetTemplate(4)->GetCentroid().y);
    CPathFind finder;
    EXPECT_EQ(PathOf(finder, Army(m_own, 1), 3), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(PathOf(finder, Army(m_own, 3), 1), (std::vector<int32_t>{2, 1}));
}

// The searches read the map's search graph while it is current and the templates themselves once a
// template has changed since: every search between every two provinces finds the same path both ways.
TEST_F(CPathFindTest, TheSearchGraphGivesThePathsOfTheTemplates) {
    WriteMapFile("adjacencies.csv", "From;To;Type;Through;Comment\n3;4;sea;6;the strait\n-1;-1;;;\n");
    DestroyMap();
    m_map = &LoadMap();
    ASSERT_NE(m_map->GetSearchGraph(), nullptr);
    const CArmy& army = Army(m_own, 2);
    const CNavy& navy = Navy(m_own, 5);
    Navy(m_enemy, 6);
    DeclareWar();
    auto allPaths = [&] { return AllPaths({&army, &navy}); };
    const std::vector<std::vector<int32_t>> fromGraph = allPaths();
    // A cost set to the value it has changes no path, but the graph is no longer current.
    CProvinceTemplate& changed = *m_map->GetTemplate(3);
    changed.SetCrossingCost(0, changed.GetPathRecord(0).crossingCost);
    ASSERT_EQ(m_map->GetSearchGraph(), nullptr);
    EXPECT_EQ(allPaths(), fromGraph);
}

// A province with more edges than the search graph's mask of plain edges holds (sea zone 5 joined by
// the adjacencies file to the sea zones 8 to 79, which have no pixels of their own): its edges past
// the first 64 are asked of their adjacency, an impassable one (to 77) and a strait through sea zone 6,
// which an enemy navy closes (to 78), as closed as a plain one (to 79) is open, while an edge 64 places
// before each of them is plain. The paths are those of the templates.
TEST_F(CPathFindTest, EdgesPastAProvincesFirst64AreAskedOfTheirAdjacency) {
    LoadWithZonesJoinedToFive(80, "3;4;sea;6;the strait\n1;2;impassable;0;a wall\n", [](int32_t id) {
        return id == 77 ? "impassable;0" : id == 78 ? "sea;6" : "sea;0";
    });
    ASSERT_EQ(m_map->GetProvinceCount(), 80);
    ASSERT_NE(m_map->GetSearchGraph(), nullptr);
    const CProvinceTemplate& hub = *m_map->GetTemplate(5);
    for (const int32_t far : {77, 78, 79}) {
        const int32_t index = hub.IndexOfNeighbour(far);
        ASSERT_GE(index, 64) << far;
        ASSERT_TRUE(IsPlainAdjacency(hub.GetAdjacency(index - 64))) << far;
    }
    DeclareWar();
    Navy(m_enemy, 6);
    const CNavy& navy = Navy(m_own, 5);
    auto paths = [&] { return PathsFromFive(navy, {77, 78, 79, 20}); };
    // By goal: the navy (the game's finder and one of another type), then the colonists, whom a
    // navy in a strait does not stop.
    const std::vector<std::vector<int32_t>> expected{{-1}, {-1}, {-1}, {-1}, {-1}, {78}, {79}, {79}, {79},
                                                     {20}, {20}, {20}};
    EXPECT_EQ(paths(), expected);
    // A cost set to the value it has leaves the graph not current: the templates give the same paths.
    CProvinceTemplate& changed = *m_map->GetTemplate(3);
    changed.SetCrossingCost(0, changed.GetPathRecord(0).crossingCost);
    ASSERT_EQ(m_map->GetSearchGraph(), nullptr);
    EXPECT_EQ(paths(), expected);
}

// A sea zone whose run fills one look at 64 entries exactly, and one whose run passes it by a group:
// sea zone 5 joined by the adjacencies file to as many more sea zones from 8 on (no pixels of their own)
// as make its edges 64 and 68, the last but one a strait through sea zone 6, which an enemy navy closes,
// the last plain. An own navy in 5 and its colonists reach the last zone over the last edge, and only
// the colonists the one beyond the strait; the templates give the same paths once the graph is no
// longer current.
TEST_F(CPathFindTest, ARunOfOneWholeLookAndOneBeyondGiveThePathsOfTheTemplates) {
    const int32_t ownEdges = m_map->GetTemplate(5)->GetNeighbourCount();
    for (const int32_t edges : {64, 68}) {
        const int32_t count = 8 + edges - ownEdges;
        LoadWithZonesJoinedToFive(count, "3;4;sea;6;the strait\n1;2;impassable;0;a wall\n",
                                  [count](int32_t id) { return id == count - 2 ? "sea;6" : "sea;0"; });
        ASSERT_EQ(m_map->GetProvinceCount(), count);
        const SProvinceSearchGraph* graph = m_map->GetSearchGraph();
        ASSERT_NE(graph, nullptr) << edges;
        ASSERT_EQ(graph->runs[5].scanCount, edges);
        ASSERT_EQ(m_map->GetTemplate(5)->IndexOfNeighbour(count - 1), edges - 1);
        DeclareWar();
        Navy(m_enemy, 6);
        const CNavy& navy = Navy(m_own, 5);
        auto paths = [&] { return PathsFromFive(navy, {count - 2, count - 1}); };
        // By goal: the navy (the game's finder and one of another type), then the colonists.
        const std::vector<std::vector<int32_t>> expected{{-1},        {-1},        {count - 2},
                                                         {count - 1}, {count - 1}, {count - 1}};
        EXPECT_EQ(paths(), expected) << edges << " edges";
        CProvinceTemplate& changed = *m_map->GetTemplate(3);
        changed.SetCrossingCost(0, changed.GetPathRecord(0).crossingCost);
        ASSERT_EQ(m_map->GetSearchGraph(), nullptr);
        EXPECT_EQ(paths(), expected) << edges << " edges, from the templates";
    }
}

// A sea zone whose run lies about the longest a record of the search graph holds: sea zone 5 joined by
// the adjacencies file to 0 to 14 more sea zones from 8 on (no pixels of their own; every third join
// a strait through sea zone 6, which an enemy navy closes), so that its run is from one to four groups,
// held in its record up to three and in the table beside past that. Every search between every two
// provinces, for an army, an own navy in 5 and one in the first added zone, and the country and
// open-sea searches, finds the path the templates give once the graph is no longer current.
TEST_F(CPathFindTest, RunsAroundTheLongestARecordHoldsGiveThePathsOfTheTemplates) {
    std::vector<int32_t> hubRuns;
    for (int32_t extra = 0; extra <= 14; ++extra) {
        const int32_t count = 8 + extra;
        LoadWithZonesJoinedToFive(count, "3;4;sea;6;the strait\n",
                                  [](int32_t id) { return id % 3 == 1 ? "sea;6" : "sea;0"; });
        ASSERT_EQ(m_map->GetProvinceCount(), count);
        const SProvinceSearchGraph* graph = m_map->GetSearchGraph();
        ASSERT_NE(graph, nullptr) << extra;
        hubRuns.push_back(graph->runs[5].scanCount);
        const CArmy& army = Army(m_own, 2);
        std::vector<const CUnit*> units{&army, &Navy(m_own, 5)};
        if (count > 8) units.push_back(&Navy(m_own, 8));
        Navy(m_enemy, 6);
        DeclareWar();
        auto allPaths = [&] { return AllPaths(units); };
        const std::vector<std::vector<int32_t>> fromGraph = allPaths();
        CProvinceTemplate& changed = *m_map->GetTemplate(3);
        changed.SetCrossingCost(0, changed.GetPathRecord(0).crossingCost);
        ASSERT_EQ(m_map->GetSearchGraph(), nullptr);
        EXPECT_EQ(allPaths(), fromGraph) << extra << " more sea zones";
    }
    // The hub's runs took every size from below to past what a record holds.
    for (const int32_t run : {8, 12, 16})
        EXPECT_NE(std::find(hubRuns.begin(), hubRuns.end(), run), hubRuns.end()) << run;
}

// A start that is not the map's own province is read from its template while the search graph is
// current: one made of the template of the id, and one of a template with 64 adjacencies to no province
// of the map ahead of the map's own (made before the map is loaded again, so that the graph stays
// current), whose edges lie past what one look at 64 entries covers. Every search from it to every
// other province finds the path it finds from the map's province of the id, with an enemy navy closing
// the strait through 6 and an own navy in 5.
TEST_F(CPathFindTest, AStartOutsideTheMapsTableGivesThePathsOfTheMapsOwn) {
    std::vector<std::unique_ptr<CProvinceTemplate>> longer;
    for (int32_t id = 0; id < m_map->GetProvinceCount(); ++id) {
        const CProvinceTemplate& own = *m_map->GetTemplate(id);
        // Land below the first sea zone given.
        longer.push_back(std::make_unique<CProvinceTemplate>(id, own.GetColor(), own.IsLand() ? id + 1 : id));
        CProvinceTemplate& made = *longer.back();
        made.SetPortSeaZone(own.GetPortSeaZone());
        for (int32_t i = 0; i < 64; ++i) made.AddAdjacency({ADJACENCY_BORDER, 1000 + i, 0});
        for (int32_t i = 0; i < own.GetNeighbourCount(); ++i) {
            made.AddAdjacency(own.GetAdjacency(i));
            if (i < own.GetPathRecordCount()) made.SetCrossingCost(64 + i, own.GetPathRecord(i).crossingCost);
        }
        ASSERT_EQ(made.IsLand(), own.IsLand()) << id;
    }
    DestroyMap();
    m_map = &LoadMap();
    ASSERT_NE(m_map->GetSearchGraph(), nullptr);
    DeclareWar();
    Navy(m_enemy, 6);
    const CArmy& army = Army(m_own, 2);
    const CNavy& navy = Navy(m_own, 5);
    auto paths = [&](CProvince& start) {
        CPathFind finder;
        CSafePathFind safeFinder;
        CForwardingFinder<CPathFind> forwarding;
        std::vector<std::vector<int32_t>> found;
        for (int32_t goal = 1; goal < m_map->GetProvinceCount(); ++goal) {
            if (goal == start.GetId()) continue;
            for (const CUnit* unit : {static_cast<const CUnit*>(&army), static_cast<const CUnit*>(&navy)}) {
                found.push_back(UnitPathOf(finder, *unit, start, Province(goal)));
                found.push_back(UnitPathOf(safeFinder, *unit, start, Province(goal)));
                found.push_back(UnitPathOf(forwarding, *unit, start, Province(goal)));
            }
            CList<int32_t> path;
            found.push_back(FindColonistPath(m_own, start, Province(goal), path) ? ToVector(path)
                                                                                 : std::vector<int32_t>{-1});
            found.push_back(FindPathForAI(m_own, start, Province(goal), path) ? ToVector(path)
                                                                              : std::vector<int32_t>{-1});
        }
        return found;
    };
    for (int32_t id = 1; id < m_map->GetProvinceCount(); ++id) {
        const std::vector<std::vector<int32_t>> own = paths(Province(id));
        CMapProvince standIn(id, *m_map->GetTemplate(id));
        EXPECT_EQ(paths(standIn), own) << id;
        CMapProvince longerStandIn(id, *longer[static_cast<size_t>(id)]);
        EXPECT_EQ(paths(longerStandIn), own) << id << ", 64 adjacencies to no province ahead";
    }
    ASSERT_NE(m_map->GetSearchGraph(), nullptr);
}

// A crossing cost changed after the load (the search graph was built with the old one) turns the
// route: on the twin-routes map the way over 2 becomes dearer than the way over 4.
TEST_F(CPathFindTest, ACrossingCostChangedAfterTheLoadTurnsTheRoute) {
    LoadTwinRoutes();
    CPathFind finder;
    const CArmy& army = Army(m_own, 1);
    ASSERT_EQ(PathOf(finder, army, 3), (std::vector<int32_t>{2, 3}));
    CProvinceTemplate& west = *m_map->GetTemplate(1);
    const int32_t toNorth = west.IndexOfNeighbour(2);
    west.SetCrossingCost(toNorth, CFixedPoint::FromRaw(west.GetPathRecord(toNorth).crossingCost.GetRaw() + 1000));
    EXPECT_EQ(PathOf(finder, army, 3), (std::vector<int32_t>{4, 3}));
}

// Keys are 32-bit and wrap: on the twin-routes map a crossing cost from 1 so large that the key of its
// neighbour passes the largest key leaves that neighbour first, and the keys pushed from it add to the
// cost it was popped with (wrapped too), so that the way over it wins; a large cost that stays in the
// range turns the route the other way.
TEST_F(CPathFindTest, KeysThatWrapChooseTheRouteAsTheyAlwaysHave) {
    LoadTwinRoutes();
    CPathFind finder;
    const CArmy& army = Army(m_own, 1);
    CProvinceTemplate& west = *m_map->GetTemplate(1);
    const int32_t toNorth = west.IndexOfNeighbour(2), toSouth = west.IndexOfNeighbour(4);
    const int32_t plain = west.GetPathRecord(toNorth).crossingCost.GetRaw();
    ASSERT_EQ(plain, west.GetPathRecord(toSouth).crossingCost.GetRaw());
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t north;  // the crossing costs from 1 to 2 and to 4
        int32_t south;
        std::vector<int32_t> path;
    };
    for (const Case& c : std::initializer_list<Case>{{plain, plain, {2, 3}},
                                                     {Max, plain, {2, 3}},
                                                     {plain, Max, {4, 3}},
                                                     {Max / 2, plain, {4, 3}},
                                                     {plain, Max / 2, {2, 3}}}) {
        west.SetCrossingCost(toNorth, CFixedPoint::FromRaw(c.north));
        west.SetCrossingCost(toSouth, CFixedPoint::FromRaw(c.south));
        EXPECT_EQ(PathOf(finder, army, 3), c.path) << c.north << ", " << c.south;
    }
}

// An adjacency changed after the load (the search graph was built with the old one, and with what it
// knew of each edge from it) turns the route of an army from 2 to 1, at war with a navy in the strait's
// sea zone 6: the impassable border opened, the strait made passable through no sea zone, and both
// closed.
TEST_F(CPathFindTest, AnAdjacencyChangedAfterTheLoadTurnsTheRoute) {
    DeclareWar();
    Navy(m_enemy, 6);
    CPathFind finder;
    const CArmy& army = Army(m_own, 2);
    auto join = [this](int32_t a, int32_t b, int32_t type, int32_t through) {
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            CProvinceTemplate& source = *m_map->GetTemplate(from);
            const int32_t index = source.IndexOfNeighbour(to);
            ASSERT_GE(index, 0) << from << " to " << to;
            source.SetAdjacency(index, type, through);
        }
    };
    ASSERT_EQ(PathOf(finder, army, 1), std::vector<int32_t>{-1});  // the strait is blocked
    struct Case {
        const char* name;
        int32_t border;  // of 1 and 2
        int32_t straitType;
        int32_t through;
        std::vector<int32_t> path;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"the border opened", ADJACENCY_BORDER, ADJACENCY_SEA, 6, {1}},
             {"the strait through no sea zone", ADJACENCY_IMPASSABLE, ADJACENCY_SEA, 0, {3, 4, 1}},
             {"both closed", ADJACENCY_IMPASSABLE, ADJACENCY_IMPASSABLE, 0, {-1}},
             {"as loaded", ADJACENCY_IMPASSABLE, ADJACENCY_SEA, 6, {-1}}}) {
        join(1, 2, c.border, 0);
        join(3, 4, c.straitType, c.through);
        EXPECT_EQ(PathOf(finder, army, 1), c.path) << c.name;
    }
}

// A finder's own rule may search while its search runs: on the finder itself for another unit and for
// the same unit, on another finder for the same unit, a safe search, and the country and open-sea
// searches. Each search from inside the rule finds the path it finds alone, and the outer search, whose
// finder forgot the unit it searched for when the inner one ended, finds the path of the game's own
// finder, between every two provinces, for an army, an army told to leave, a navy and a conquistador's
// army, as loaded and at war with the enemy holding 3 and 4.
TEST_F(CPathFindTest, SearchesStartedFromInsideARuleLeaveEverySearchItsPath) {
    class CNestingFinder : public CPathFind {
    public:
        std::function<std::vector<std::vector<int32_t>>()> inner;
        std::vector<std::vector<std::vector<int32_t>>> found;  // each nested round's paths
        bool CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                      const SAdjacency& adjacency) override {
            if (!m_inside && inner) {
                m_inside = true;
                found.push_back(inner());
                m_inside = false;
            }
            return CPathFind::CanCross(unit, goal, from, to, adjacency);
        }

    private:
        bool m_inside = false;
    };
    const CArmy& army = Army(m_own, 2);
    CArmy& leaving = Army(m_own, 3);
    leaving.SetMustLeave(true);
    const std::vector<const CUnit*> units = {&army, &leaving, &Navy(m_own, 5), &Explorers(Army(m_own, 4))};
    const CArmy& other = Army(m_own, 1, 2);
    CNestingFinder nesting;
    CPathFind separate;
    CSafePathFind safe;
    // The paths the inner searches give, asked of the finders given.
    auto innerPaths = [&](CPathFind& self, const CUnit& unit) {
        std::vector<std::vector<int32_t>> paths;
        auto add = [&paths](bool found, const CList<int32_t>& path) {
            paths.push_back(found ? ToVector(path) : std::vector<int32_t>{-1});
        };
        CList<int32_t> path;
        add(self.FindPath(other, Province(1), Province(2), path), path);
        add(self.FindPath(unit, *unit.GetLocation(), Province(3), path), path);
        add(separate.FindPath(unit, *unit.GetLocation(), Province(1), path), path);
        add(safe.FindPath(unit, *unit.GetLocation(), Province(4), path), path);
        add(FindColonistPath(m_own, Province(2), Province(4), path), path);
        add(FindPathForAI(m_own, Province(1), Province(3), path), path);
        add(m_map->FindProvincePath(2, 4, path), path);
        return paths;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"as loaded", [] {}},
        {"at war with the enemy holding 3 and 4", [this] {
             for (int32_t id : {3, 4}) {
                 Province(id).SetOwner(m_enemy, CZAMDate(), false, false);
                 Province(id).SetController(m_enemy, CZAMDate(), false);
             }
             DeclareWar();
             m_own.GetCountry()->UpdateWarStatus(false);
             m_enemy.GetCountry()->UpdateWarStatus(false);
         }},
    };
    CPathFind plain;
    for (const auto& [name, change] : changes) {
        change();
        for (size_t u = 0; u < units.size(); ++u) {
            CPathFind alone;
            nesting.inner = nullptr;
            const std::vector<std::vector<int32_t>> expected = innerPaths(alone, *units[u]);
            nesting.inner = [&, unit = units[u]] { return innerPaths(nesting, *unit); };
            for (int32_t start = 1; start < m_map->GetProvinceCount(); ++start) {
                for (int32_t goal = 1; goal < m_map->GetProvinceCount(); ++goal) {
                    nesting.found.clear();
                    CProvince& from = Province(start);
                    CProvince& to = Province(goal);
                    EXPECT_EQ(UnitPathOf(nesting, *units[u], from, to), UnitPathOf(plain, *units[u], from, to))
                        << name << ", unit " << u << ", " << start << " to " << goal;
                    for (const auto& paths : nesting.found)
                        EXPECT_EQ(paths, expected) << name << ", unit " << u << ", " << start << " to " << goal;
                }
            }
        }
    }
}
