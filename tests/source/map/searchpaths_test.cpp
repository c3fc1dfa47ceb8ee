// Every province path search keeps finding the paths it has always found: on the sample world's map and
// on the benchmarks' generated large map, between many pairs of provinces, with a war, a neutral
// country's closed borders, navies in the sea zones (blocking straits, or carrying armies), a stronger
// enemy army and unknown land about. The paths are part of the game (its saves and every machine of a
// network game depend on the same choice among equally costly routes), so each search kind's results
// over the whole set are kept here as one digest, taken from the searches as they were first written:
// a search made faster must not change a single one. The computer player's paths are also compared
// pair by pair with a reference search written out the plain way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/countrydatabase.h"
#include "diplomacy/war.h"
#include "gamestate/gamestate.h"
#include "largemap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/pathfind.h"
#include "military/leader.h"
#include "military/unit.h"
#include "samplemapcache.h"
#include "testsupport.h"

namespace {

// FNV-1a over numbers (eight bytes each) and bytes, 64 bits, written as 16 hex digits.
class CDigest {
public:
    void Add(int64_t value) {
        for (int32_t byte = 0; byte < 8; ++byte) {
            m_hash ^= static_cast<uint64_t>(value >> (byte * 8)) & 0xFF;
            m_hash *= 1099511628211ull;
        }
    }
    void Add(const std::string& bytes) {
        for (char c : bytes) {
            m_hash ^= static_cast<uint8_t>(c);
            m_hash *= 1099511628211ull;
        }
    }
    std::string Text() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(m_hash));
        return text;
    }

private:
    uint64_t m_hash = 14695981039346656037ull;
};

// A search of one kind between two provinces: whether it found a path, and the path.
using TSearch = std::function<bool(CProvince& start, CProvince& goal, CList<int32_t>& path)>;

// The world the searches run in: two countries at war, a neutral one, their land, units and navies laid
// over the map by id, so that every map gets the same kinds of obstacles.
class CSearchScene {
public:
    explicit CSearchScene(CMap& map) : m_map(map) {
        CCountryDatabase& countries = CCountryDatabase::GetInstance();
        m_own = countries.AddCountry("AAA");
        m_enemy = countries.AddCountry("BBB");
        m_neutral = countries.AddCountry("CCC");
        m_own.GetCountry()->GetRelation(m_enemy).SetWar(m_war);
        m_enemy.GetCountry()->GetRelation(m_own).SetWar(m_war);
        int32_t seaZones = 0;
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            CProvince& province = *map.GetProvince(id);
            if (province.IsLand()) {
                // Held land has ports for the navies; the neutral's land admits no army of the others.
                const CCountryTag* owner = id % 5 == 0 ? &m_enemy : id % 5 == 1 ? &m_own : id % 7 == 3 ? &m_neutral : nullptr;
                if (owner) {
                    province.SetOwner(*owner, CZAMDate(), false, false);
                    province.SetController(*owner, CZAMDate(), false);
                }
                if (id % 11 == 4) Add<CArmy, CRegiment>(m_enemy, province, 4);
            } else {
                // Enemy fleets close some straits; the own fleets may carry an army to sea.
                if (seaZones % 4 == 1) Add<CNavy, CShip>(m_enemy, province, 2);
                if (seaZones % 6 == 2) Add<CNavy, CShip>(m_own, province, 3);
                ++seaZones;
            }
        }
        // The searching units stand in the first own land province and the first sea zone.
        CProvince* home = nullptr;
        CProvince* sea = nullptr;
        for (int32_t id = 1; id < map.GetProvinceCount(); ++id) {
            CProvince& province = *map.GetProvince(id);
            if (!home && province.IsLand() && province.GetOwner() == m_own) home = &province;
            if (!sea && province.IsSeaZone()) sea = &province;
        }
        m_army = &Add<CArmy, CRegiment>(m_own, *home, 2);
        m_navy = &Add<CNavy, CShip>(m_own, *sea, 1);
    }
    ~CSearchScene() {
        for (const auto& unit : m_units) unit->GetLocation()->RemoveUnit(unit.get());
    }
    CSearchScene(const CSearchScene&) = delete;
    CSearchScene& operator=(const CSearchScene&) = delete;

    // Unknown land: terra incognita on, the own country knowing two provinces of three; its army led by
    // a conquistador, who may lead it into the rest.
    void HideLand() {
        GetCurrentGameState().SetTerraIncognita(true);
        for (int32_t id = 1; id < m_map.GetProvinceCount(); ++id)
            if (id % 3 != 0) m_map.GetProvince(id)->Discover(m_own, CZAMDate(), false, false);
        m_conquistador.SetType(CLeader::Conquistador);
        m_army->SetLeader(m_conquistador);
    }

    // Every search kind, by name.
    std::vector<std::pair<std::string, TSearch>> Searches() {
        return {
            {"army", [this](CProvince& s, CProvince& g, CList<int32_t>& p) { return m_finder.FindPath(*m_army, s, g, p); }},
            {"safe army", [this](CProvince& s, CProvince& g, CList<int32_t>& p) { return m_safe.FindPath(*m_army, s, g, p); }},
            {"navy", [this](CProvince& s, CProvince& g, CList<int32_t>& p) { return m_finder.FindPath(*m_navy, s, g, p); }},
            {"colonists", [this](CProvince& s, CProvince& g, CList<int32_t>& p) { return FindColonistPath(m_own, s, g, p); }},
            {"computer player", [this](CProvince& s, CProvince& g, CList<int32_t>& p) { return FindPathForAI(m_own, s, g, p); }},
            {"open sea", [this](CProvince& s, CProvince& g, CList<int32_t>& p) {
                 return m_map.FindProvincePath(s.GetId(), g.GetId(), p);
             }},
        };
    }

    // The digest of each search kind's results between every start and goal of the steps given.
    std::vector<std::pair<std::string, std::string>> Digests(int32_t startStep, int32_t goalStep) {
        std::vector<std::pair<std::string, std::string>> digests;
        for (const auto& [name, search] : Searches()) {
            CDigest digest;
            for (int32_t start = 1; start < m_map.GetProvinceCount(); start += startStep) {
                for (int32_t goal = 1; goal < m_map.GetProvinceCount(); goal += goalStep) {
                    CList<int32_t> path;
                    path.AddTail(-1);  // a search that finds nothing leaves the path as it was
                    digest.Add(start);
                    digest.Add(goal);
                    digest.Add(search(*m_map.GetProvince(start), *m_map.GetProvince(goal), path));
                    for (int32_t id : path) digest.Add(id);
                    digest.Add(-2);
                }
            }
            digests.emplace_back(name, digest.Text());
        }
        return digests;
    }

private:
    template <class Unit, class SubUnit>
    Unit& Add(const CCountryTag& owner, CProvince& province, int32_t subUnits) {
        auto unit = std::make_unique<Unit>();
        unit->SetOwner(owner);
        for (int32_t i = 0; i < subUnits; ++i) unit->AddSubUnit(std::make_unique<SubUnit>());
        unit->SetLocation(&province);
        province.AddUnit(unit.get());
        m_units.push_back(std::move(unit));
        return static_cast<Unit&>(*m_units.back());
    }

    CMap& m_map;
    CCountryTag m_own;
    CCountryTag m_enemy;
    CCountryTag m_neutral;
    std::shared_ptr<CWar> m_war = std::make_shared<CWar>();
    CLeader m_conquistador;
    std::vector<std::unique_ptr<CUnit>> m_units;
    CArmy* m_army = nullptr;
    CNavy* m_navy = nullptr;
    CPathFind m_finder;
    CSafePathFind m_safe;
};

using TDigests = std::vector<std::pair<std::string, std::string>>;

// The computer player's search written out the plain way: the templates' adjacencies in their order,
// the estimate from Newton's root, and a heap of its own that takes the classic steps (lift a pushed
// node while its parent's key is greater; lower the moved node to the left child when its key is not
// greater than the right one's and less than the node's, else to the right one when less).
class CReferenceSearch {
public:
    explicit CReferenceSearch(const CMap& map) : m_map(map) {}

    // The path from start to goal over land, or {-1} when there is none.
    std::vector<int32_t> Path(int32_t start, int32_t goal) {
        const int32_t size = m_map.GetProvinceCount();
        std::vector<bool> visited(static_cast<size_t>(size), false);
        std::vector<int32_t> cost(static_cast<size_t>(size), 0), parent(static_cast<size_t>(size), -1);
        m_heap.assign(1, {});
        visited[static_cast<size_t>(start)] = true;
        Push(0, start);
        const Point goalCentroid = Centroid(goal);
        for (int32_t from = 0; Pop(from);) {
            if (from == goal) {
                std::vector<int32_t> path;
                for (int32_t id = goal; id != start; id = parent[static_cast<size_t>(id)]) path.insert(path.begin(), id);
                return path;
            }
            if (!m_map.GetProvince(from)->IsLand()) continue;
            const CProvinceTemplate& source = *m_map.GetTemplate(from);
            for (int32_t i = 0; i < source.GetNeighbourCount(); ++i) {
                const SAdjacency& adjacency = source.GetAdjacency(i);
                const int32_t to = adjacency.neighbour;
                if (to < 0 || to >= size || visited[static_cast<size_t>(to)]) continue;
                if (adjacency.type == ADJACENCY_IMPASSABLE) continue;
                const int32_t crossing = i < source.GetPathRecordCount() ? source.GetPathRecord(i).crossingCost.GetRaw() : 0;
                const int64_t dx = goalCentroid.x - Centroid(to).x, dy = goalCentroid.y - Centroid(to).y;
                if (crossing >= 0) {
                    const auto key = static_cast<int32_t>(int64_t{cost[static_cast<size_t>(from)]} + crossing +
                                                          NewtonRoot(dx * dx + dy * dy) * 1250);
                    cost[static_cast<size_t>(to)] = key;
                    parent[static_cast<size_t>(to)] = from;
                    Push(key, to);
                }
                visited[static_cast<size_t>(to)] = true;
            }
        }
        return {-1};
    }

private:
    struct SEntry {
        int32_t key = 0;
        int32_t id = 0;
    };

    Point Centroid(int32_t id) const {
        const std::vector<Point>& centroids = m_map.GetCentroids();
        return static_cast<size_t>(id) < centroids.size() ? centroids[static_cast<size_t>(id)]
                                                          : m_map.GetTemplate(id)->GetCentroid();
    }
    static int64_t NewtonRoot(int64_t a) {
        if (a <= 1) return a;
        int64_t root = a / 2;
        for (int64_t next = (root + a / root) / 2; next < root; next = (root + a / root) / 2) root = next;
        return root;
    }
    void Push(int32_t key, int32_t id) {
        m_heap.push_back({key, id});
        for (size_t at = m_heap.size() - 1; at > 1 && m_heap[at / 2].key > m_heap[at].key; at /= 2)
            std::swap(m_heap[at / 2], m_heap[at]);
    }
    bool Pop(int32_t& id) {
        if (m_heap.size() == 1) return false;
        id = m_heap[1].id;
        const SEntry moving = m_heap.back();
        m_heap.pop_back();
        const size_t last = m_heap.size() - 1;
        if (last == 0) return true;
        size_t at = 1;
        for (;;) {
            const size_t left = at * 2;
            size_t next = 0;
            if (left + 1 <= last) {
                if (!(m_heap[left].key > m_heap[left + 1].key) && m_heap[left].key < moving.key) next = left;
                else if (m_heap[left + 1].key < moving.key) next = left + 1;
            } else if (left <= last && m_heap[left].key < moving.key) {
                next = left;
            }
            if (next == 0) break;
            m_heap[at] = m_heap[next];
            at = next;
        }
        m_heap[at] = moving;
        return true;
    }

    const CMap& m_map;
    std::vector<SEntry> m_heap;
};

namespace fs = std::filesystem;

// The generated map's caches take minutes to calculate in the sanitizer build, so they are kept beside
// the test executable from run to run, with the digest of the map files they were calculated from: a
// kept cache serves only the very same map.
class CKeptLargeMapCache {
public:
    // After the map is written into "map": its files' digest, and the kept cache copied into its cache
    // folder when it was calculated from the same files (the copies are newer than the map files, so
    // the load reads them).
    CKeptLargeMapCache() {
        CDigest digest;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator("map"))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            digest.Add(file.filename().string());
            digest.Add(ReadTestFile(file.string()));
        }
        m_sources = digest.Text();
        std::error_code error;
        if (ReadTestFile((Folder() / "sources").string()) != m_sources) return;
        fs::copy(Folder() / "cache", "map/cache", fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    }
    // After the load: the caches the load calculated kept for the next run (written aside, then put in
    // place, so that a run never reads half a cache).
    void Keep(const CMap& map) const {
        if (!map.AreCachesOutdated()) return;
        // The stamp, as the world creation writes it once the map is up.
        map.WriteCacheStamp();
        std::error_code error;
        const fs::path aside = Folder().string() + "-" + std::to_string(::getpid());
        fs::remove_all(aside, error);
        fs::create_directories(aside, error);
        fs::copy("map/cache", aside / "cache", fs::copy_options::recursive, error);
        if (!error && WriteTestFile((aside / "sources").string(), m_sources)) {
            fs::remove_all(Folder(), error);
            fs::rename(aside, Folder(), error);
        }
        fs::remove_all(aside, error);
    }

private:
    static fs::path Folder() { return fs::canonical("/proc/self/exe").parent_path() / "largemap-cache"; }

    std::string m_sources;
};

// The computer player's paths between pairs of provinces (starts and goals stepped through the ids)
// compared with the reference search's, on the map loaded from the working folder's "map" with no owner
// and no war about, so that the player may go everywhere.
void ExpectTheReferencesPaths(int32_t startStep, int32_t goalStep, const CKeptLargeMapCache* kept = nullptr) {
    CMap& map = *CreateMap(nullptr);
    if (kept) kept->Keep(map);
    const CCountryTag player = CCountryDatabase::GetInstance().AddCountry("AAA");
    CReferenceSearch reference(map);
    int32_t found = 0;
    for (int32_t start = 1; start < map.GetProvinceCount(); start += startStep) {
        for (int32_t goal = 1; goal < map.GetProvinceCount(); goal += goalStep) {
            CList<int32_t> path;
            const std::vector<int32_t> expected = reference.Path(start, goal);
            const bool searched = FindPathForAI(player, *map.GetProvince(start), *map.GetProvince(goal), path);
            ASSERT_EQ(searched ? std::vector<int32_t>(path.begin(), path.end()) : std::vector<int32_t>{-1}, expected)
                << start << " to " << goal;
            found += searched;
        }
    }
    // Paths were found, not only failures compared.
    EXPECT_GT(found, 0);
}

class CSearchPathsTest : public testing::Test {
protected:
    void TearDown() override {
        DestroyMap();
        DestroyCurrentGameState();
        CCountryDatabase::GetInstance().Clear();
    }

    // The digests of a map loaded from the working folder's "map": in the open world, then with unknown
    // land (the open-sea search does not care, but is asked again all the same).
    std::pair<TDigests, TDigests> DigestsOfMap(int32_t startStep, int32_t goalStep,
                                               const CKeptLargeMapCache* kept = nullptr) {
        CMap& map = *CreateMap(nullptr);
        if (kept) kept->Keep(map);
        CSearchScene scene(map);
        TDigests open = scene.Digests(startStep, goalStep);
        scene.HideLand();
        return {open, scene.Digests(startStep, goalStep)};
    }

    CTempFolder m_folder;
};

}  // namespace

TEST_F(CSearchPathsTest, TheSampleMapsPathsStayTheSame) {
    m_folder.Enter();
    LinkSampleMapFolder("map");
    const CSampleMapCacheLock cache;
    const auto [open, hidden] = DigestsOfMap(1, 1);
    EXPECT_EQ(open, (TDigests{{"army", "76d52f34a8d9659b"},
                              {"safe army", "ec2d303813095409"},
                              {"navy", "5f813c8b2f063ad4"},
                              {"colonists", "ccbe05451e0dea76"},
                              {"computer player", "1c6b4cc334ceb7b8"},
                              {"open sea", "4f4be2ebb009a2fc"}}));
    EXPECT_EQ(hidden, (TDigests{{"army", "6705412952d09f18"},
                                {"safe army", "767e75374b2d5920"},
                                {"navy", "198a82f75f43ecb0"},
                                {"colonists", "877b592759ea7940"},
                                {"computer player", "8465b5afbb1cba91"},
                                {"open sea", "4f4be2ebb009a2fc"}}));
}

TEST_F(CSearchPathsTest, TheGeneratedMapsPathsStayTheSame) {
    m_folder.Enter();
    WriteLargeMap("map");
    const CKeptLargeMapCache kept;
    const auto [open, hidden] = DigestsOfMap(71, 61, &kept);
    EXPECT_EQ(open, (TDigests{{"army", "ff33d1d236f9fe2a"},
                              {"safe army", "18100ba264c033a2"},
                              {"navy", "5fe1185d91f09ed9"},
                              {"colonists", "9662d29a2b056f6d"},
                              {"computer player", "1bbb64ed2ab49484"},
                              {"open sea", "0566e236db8d2284"}}));
    EXPECT_EQ(hidden, (TDigests{{"army", "e4da8599bf7633c8"},
                                {"safe army", "cbc9e05e8915f137"},
                                {"navy", "edfa495a5ec2adec"},
                                {"colonists", "c367775113fb502a"},
                                {"computer player", "1b904a9a1ed29cce"},
                                {"open sea", "0566e236db8d2284"}}));
}

// The generated map is a regular grid, where many routes cost the same: the heap's order among equal
// keys decides between them, as the reference's does.
TEST_F(CSearchPathsTest, TheComputerPlayersPathsAreTheReferenceSearchs) {
    m_folder.Enter();
    LinkSampleMapFolder("map");
    {
        const CSampleMapCacheLock cache;
        ExpectTheReferencesPaths(3, 2);
    }
    DestroyMap();
    CCountryDatabase::GetInstance().Clear();
    fs::remove_all("map");
    WriteLargeMap("map");
    const CKeptLargeMapCache kept;
    ExpectTheReferencesPaths(37, 29, &kept);
}
