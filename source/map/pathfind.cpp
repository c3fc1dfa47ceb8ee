// The province path searches: one search scheme, four sets of rules.
#include "map/pathfind.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>


#include "country/country.h"
#include "gamestate/gamestate.h"
#include "map/dynamicheap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "military/unit.h"
#include "military/unitentryinline.h"

namespace {

// Appends the template's adjacencies with their crossing costs (0 past its path records), in its order.
void AppendSearchEdges(const CProvinceTemplate& provinceTemplate, std::vector<SSearchEdge>& edges) {
    for (int32_t i = 0; i < provinceTemplate.GetNeighbourCount(); ++i) {
        const int32_t crossing =
            i < provinceTemplate.GetPathRecordCount() ? provinceTemplate.GetPathRecord(i).crossingCost.GetRaw() : 0;
        edges.push_back({provinceTemplate.GetAdjacency(i), crossing});
    }
}

// Appends the scan run of the province of the id with the edges (as SProvinceSearchGraph::scan describes: a
// neighbour that is no id below the count given as the id), padded to a whole number of groups.
void AppendScanRun(int32_t id, int32_t count, const SSearchEdge* edges, size_t edgeCount,
                   std::vector<SScanEntry>& scan) {
    for (size_t i = 0; i < edgeCount; ++i) {
        const int32_t neighbour = edges[i].adjacency.neighbour;
        scan.push_back({neighbour >= 0 && neighbour < count ? neighbour : id, edges[i].crossing});
    }
    for (size_t i = edgeCount; i % SProvinceSearchGraph::ScanGroup != 0; ++i) scan.push_back({id, 0});
}

// The working storage of a search, kept between searches so that they stop allocating; one per thread,
// as the map's cache build searches on several. A search that starts while another runs (from inside a
// rule) gets storage of its own. A province is visited (pushed, or passed for good) in the current search
// when its mark equals the search's generation, so the marks are never cleared between searches (and
// never exceed the generation); a parent is current while its province's mark is. A pushed province's
// cost so far is the key it was pushed with, which the heap gives back as it pops it.
struct SSearchStorage {
    CKeyHeap<int32_t, int32_t> heap;  // province ids by key
    std::vector<int32_t> parents;     // by province id: the id it was reached from, -1 for the start
    std::vector<uint32_t> marks;      // by province id
    uint32_t generation = 0;
    std::vector<SSearchEdge> edges;   // a province's edges read from its template
    std::vector<SScanEntry> scan;     // and their scan run
    bool inUse = false;


    // A new generation for a search over ids below the size.
    void Begin(int32_t size) {
        if (marks.size() < static_cast<size_t>(size)) {
            marks.resize(static_cast<size_t>(size), 0);
            parents.resize(static_cast<size_t>(size));
        }
        if (++generation == 0) {
            std::fill(marks.begin(), marks.end(), 0);
            generation = 1;
        }
    }
};

class CStorageLease {
public:
    CStorageLease() {
        static thread_local SSearchStorage shared;
        if (shared.inUse) {
            m_own = std::make_unique<SSearchStorage>();
            m_storage = m_own.get();
        } else {
            m_storage = &shared;
        }
        m_storage->inUse = true;
    }
    ~CStorageLease() {
        m_storage->heap.Clear();
        m_storage->inUse = false;
    }
    CStorageLease(const CStorageLease&) = delete;
    CStorageLease& operator=(const CStorageLease&) = delete;
    SSearchStorage& operator*() const { return *m_storage; }

private:
    SSearchStorage* m_storage;
    std::unique_ptr<SSearchStorage> m_own;
};

// IntegerSqrt, here where the searches can inline it.
inline int64_t FloorSqrt(int64_t a) {
    // Newton's steps from a / 2 end at the floor of the root; the floating-point root gives the same
    // number without the divisions. Below 2^52 the double's rounded root never reaches the whole
    // number above the floor (the root of k^2 + 2k lies more than 1 / (2k + 2) below k + 1, more than
    // half a step of the doubles there while k < 2^26), so its whole part is the floor; beyond, it is
    // corrected by a step either way. The double's root is taken for every number: a choice of the
    // float's quicker root below 2^24 is a branch that the distances of a search mispredict.
    if (static_cast<uint64_t>(a) < (uint64_t{1} << 52)) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
        // The processor's root in the register of the number, which is never negative here: std::sqrt's
        // look for a negative number (to set errno) left out.
        auto root = static_cast<double>(a);
        asm("sqrtsd %0, %0" : "+x"(root));
        return static_cast<int64_t>(root);
#else
        return static_cast<int64_t>(std::sqrt(static_cast<double>(a)));
#endif
    }
    if (a <= 1) return a;
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(a)));
    while (root * root > a) --root;
    // Divided rather than squared: the square of the next root overflows near the largest numbers.
    while (root + 1 <= a / (root + 1)) ++root;
    return root;
}

// The fixed-point estimate of the rest of the way from a province to the goal: 1.25 times the integer
// distance between their centroids (no wrap-around).
inline int64_t EstimateToGoal(const Point& from, const Point& goal) {
    const int64_t dx = goal.x - from.x;
    const int64_t dy = goal.y - from.y;
    return FloorSqrt(dx * dx + dy * dy) * 1250;
}

// One more entry of the look for unvisited neighbours: the mask shifted up by one, with the new
// lowest bit set when the mark is below the generation (when its province is not visited, as no mark
// exceeds the generation).
[[gnu::always_inline]] inline uint64_t NextUnvisited(uint64_t mask, const uint32_t& mark, uint32_t generation,
                                                    bool portable) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (!portable) {
        // The comparison's borrow added in with the doubling (the compilers build the bit apart).
        asm("cmpl %2, %1\n\tadcq %0, %0" : "+r"(mask) : "m"(mark), "r"(generation) : "cc");
        return mask;
    }
#endif
    return mask * 2 + uint64_t{mark < generation};
}

// The mask of the entries of a search graph's scan run (count of them, a multiple of ScanGroup up to
// 64) whose provinces are not visited: bit i for entry i. Each group of ScanGroup entries is worked out
// on its own, from its last entry, each doubling the group's mask, and then shifted into place, so that
// the groups do not wait for one another.
[[gnu::always_inline]] inline uint64_t UnvisitedInScan(const SScanEntry* scan, size_t count, const uint32_t* marks,
                                                      uint32_t generation, bool portable = false) {
    static_assert(SProvinceSearchGraph::ScanGroup == 4);
    uint64_t mask = 0;
    for (size_t k = 0; k != count; k += SProvinceSearchGraph::ScanGroup) {
        uint64_t group = NextUnvisited(0, marks[scan[k + 3].neighbour], generation, portable);
        group = NextUnvisited(group, marks[scan[k + 2].neighbour], generation, portable);
        group = NextUnvisited(group, marks[scan[k + 1].neighbour], generation, portable);
        group = NextUnvisited(group, marks[scan[k].neighbour], generation, portable);
        mask |= group << k;
    }
    return mask;
}

// A neighbour as a search offers it to its rules: its id and the map's province of it, which is read
// only where a rule asks for it (most rules decide most neighbours from tables by id).
struct SNeighbour {
    CMapProvince* const* provinceTable;
    int32_t id;
    CProvince& Province() const { return *provinceTable[id]; }
};

// The common search over the map's provinces. Rules supply: Expands(province), Considers(from, to,
// adjacency) (adjacency.neighbour is the id of to), RefusesForGood(id) (asked when Considers refused the
// province of the id: whether it would refuse it from any province over any adjacency in this search),
// Step(neighbour, crossing cost) and IsGoal(province); rules with FoldsPlain also ConsidersPlain(from,
// fromId, neighbour), Considers over a plain adjacency (IsPlainAdjacency) from the map's own province of
// fromId to another province without reading the adjacency.
// The centroids are the map's, by id, read from its search facts (the templates' own are read for ids
// beyond them). A province of the map's own table has the template of its id, so its adjacencies are
// the search graph's while that is current; a start that is not the map's own province, and every
// province while the graph is not current, is read from its template (the same entries in the same
// order, none of them taken as plain).
// FromTables: the search graph is current and holds every province of the map, each with a run of at
// most 64 entries, and the search facts hold every province's centroid (as the maps of the game have
// them once their paths are calculated), so that a search reads every province it meets from tables
// by id (SearchProvinces). The graph is the map's current one (else null) as SearchProvinces took it
// to choose FromTables, looked at once: the count of adjacency changes it goes by is the whole
// program's, which another thread may raise between two looks.
template <bool FromTables, class Rules>
bool SearchProvincesOf(const CMap& map, const SProvinceSearchGraph* graph, CProvince& start, CProvince& goal,
                       Rules& rules, CList<int32_t>& path) {
    const std::vector<CMapProvince*>& provinces = map.GetProvinces();
    const auto size = static_cast<int32_t>(provinces.size());
    const int32_t startId = start.GetId();
    if (startId < 0 || startId >= size) return false;
    // The tables are taken into locals: nothing a rule does changes them, and the compiler would read
    // the vectors again after every call of a rule otherwise.
    CMapProvince* const* const provinceTable = provinces.data();
    // The search facts hold the centroids of the ids below the count.
    const SProvinceSearchFacts* const searchFacts = map.GetSearchFacts().data();
    const size_t centroidCount = std::min(map.GetCentroids().size(), map.GetSearchFacts().size());
    // The graph's runs name ids below its templates' count, so it serves while that is the
    // provinces' count (as the graph is built for the map's own templates).
    const bool graphHoldsAll = FromTables || (graph && graph->templates.size() == provinces.size());
    const SSearchEdge* const graphEdges = graphHoldsAll ? graph->edges.data() : nullptr;
    const SProvinceSearchGraph::SRun* const graphRuns = graphHoldsAll ? graph->runs.data() : nullptr;
    const SScanEntry* const graphScan = graphHoldsAll ? graph->scan.data() : nullptr;
    CStorageLease lease;
    SSearchStorage& storage = *lease;
    storage.Begin(size);
    // Each province is pushed once at most.
    storage.heap.Reserve(static_cast<size_t>(size));
    const uint32_t generation = storage.generation;
    uint32_t* const marks = storage.marks.data();
    int32_t* const parents = storage.parents.data();
    marks[startId] = generation;
    parents[startId] = -1;
    storage.heap.Push(0, startId);
    const Point goalCentroid = goal.GetTemplate().GetCentroid();
    // Every province but the start is popped from the map's table, so the graph's run is its own.
    const bool startIsOwn = provinceTable[startId] == &start;

    int32_t found = -1;
    int32_t fromId = 0;
    int32_t cost = 0;
    while (storage.heap.Pop(cost, fromId)) {
        // Every other province is pushed from the map's table; the start's id is visited from the first.
        CProvince& from = fromId == startId ? start : *provinceTable[fromId];
        if (rules.IsGoal(from)) {
            found = fromId;
            break;
        }
        if (!rules.Expands(from)) continue;
        // The edges are taken in their order, each to a neighbour not visited yet when its turn comes
        // (an edge before it may have visited it). Which neighbours are not visited is worked out for
        // up to 64 edges at a time into a mask, without a branch per edge (most neighbours were
        // visited, at random) and without a chain from one edge to the next; as visits only add up,
        // an edge found visited then is visited at its turn too, and one found open is checked again.
        const SSearchEdge* edges = nullptr;
        const SScanEntry* scan = nullptr;
        size_t count = 0;
        uint64_t plain = 0;
        if (graphHoldsAll && (fromId != startId || startIsOwn)) {
            const SProvinceSearchGraph::SRun& run = graphRuns[fromId];
            edges = graphEdges + run.edgeFirst;
            count = static_cast<size_t>(run.scanCount);
            scan = run.Entries(graphScan);
            plain = run.plain;
        } else {
            storage.edges.clear();
            AppendSearchEdges(from.GetTemplate(), storage.edges);
            storage.scan.clear();
            AppendScanRun(fromId, size, storage.edges.data(), storage.edges.size(), storage.scan);
            edges = storage.edges.data();
            scan = storage.scan.data();
            count = storage.scan.size();
        }
        // From the tables a run is one mask's entries at most.
        for (size_t base = 0; FromTables ? base == 0 : base < count; base += 64) {
            // The run is a whole number of groups (as is each 64 entries of it).
            uint64_t openEdges =
                UnvisitedInScan(scan + base, FromTables ? count : std::min<size_t>(count - base, 64), marks,
                                generation);
            for (; openEdges != 0; openEdges &= openEdges - 1) {
                const size_t index = base + static_cast<size_t>(std::countr_zero(openEdges));
                const SScanEntry entry = scan[index];
                const int32_t neighbour = entry.neighbour;
                if (marks[neighbour] == generation) continue;
                const SNeighbour to{provinceTable, neighbour};
                // The estimate first: its root is worked out while the rules decide.
                const int64_t estimate =
                    FromTables || static_cast<size_t>(neighbour) < centroidCount
                        ? EstimateToGoal(searchFacts[neighbour].centroid, goalCentroid)
                        : EstimateToGoal(to.Province().GetTemplate().GetCentroid(), goalCentroid);
                bool considered = false;
                if constexpr (Rules::FoldsPlain) {
                    // A plain edge is only the graph's, of the map's own province of fromId.
                    considered = (FromTables || index < 64) && (plain >> index & 1) != 0
                                     ? rules.ConsidersPlain(from, fromId, to)
                                     : rules.Considers(from, to.Province(), edges[index].adjacency);
                } else {
                    considered = rules.Considers(from, to.Province(), edges[index].adjacency);
                }
                if (!considered) {
                    // A province the rules refuse from every neighbour is passed for good.
                    if (rules.RefusesForGood(neighbour)) marks[neighbour] = generation;
                    continue;
                }
                const int32_t step = rules.Step(to, entry.crossing);
                if (step >= 0) {
                    // Keys are 32-bit: a sum beyond that range wraps as the game's keys always have.
                    const auto key = static_cast<int32_t>(int64_t{cost} + step + estimate);
                    // Almost every province pushed is expanded later: its record is fetched from now.
                    if (FromTables || graphRuns) {
                        const char* record = reinterpret_cast<const char*>(graphRuns + neighbour);
                        __builtin_prefetch(record);
                        __builtin_prefetch(record + 64);
                    }
                    parents[neighbour] = fromId;
                    storage.heap.PushWithinReserve(key, neighbour);
                }
                marks[neighbour] = generation;
            }
        }
    }
    if (found < 0) return false;
    // The ids from the goal back to the start, the start left out.
    path.RemoveAll();
    for (int32_t id = found; parents[id] >= 0; id = parents[id]) path.AddHead(id);
    return true;
}

// The common search (SearchProvincesOf), from the tables alone where they hold every province it can meet.
template <class Rules>
bool SearchProvinces(const CMap& map, CProvince& start, CProvince& goal, Rules& rules, CList<int32_t>& path) {
    const SProvinceSearchGraph* graph = map.GetSearchGraph();
    const std::vector<CMapProvince*>& provinces = map.GetProvinces();
    const size_t count = provinces.size();
    const auto startId = static_cast<size_t>(start.GetId());
    // A start that is not the map's own province is read from its template, whose run must then be
    // one mask's too.
    const bool fromTables = graph && graph->templates.size() == count && graph->longestRun <= 64 &&
                            map.GetCentroids().size() >= count && map.GetSearchFacts().size() >= count &&
                            startId < count &&
                            (provinces[startId] == &start || start.GetTemplate().GetNeighbourCount() <= 64);
    return fromTables ? SearchProvincesOf<true>(map, graph, start, goal, rules, path)
                      : SearchProvincesOf<false>(map, graph, start, goal, rules, path);
}

// Whether the country knows the province: always while terra incognita is off.
bool IsKnownTo(const CProvince& province, const CCountryTag& tag) {
    return !GetCurrentGameState().IsTerraIncognita() || province.IsDiscoveredBy(tag);
}

// CSafePathFind's test after CPathFind's: an army does not step into land other than the goal where
// the hostile units are stronger than it.
inline bool IsSafeStep(const CUnit& unit, const CProvince& goal, const CProvince& to) {
    if (&to == &goal || to.IsSeaZone() || !unit.IsArmy()) return true;
    const int32_t hostile = to.GetUnits().SumStrengthMatching(unit.GetOwner());
    const float own = static_cast<float>(unit.GetTotalStrength().GetRaw()) / 1000.0f;
    return !(own < static_cast<float>(hostile));
}

}  // namespace

// CPathFind's own crossing test for the rules of the game's finders.
struct SOwnCrossing {
    // Asked by the search of the finder's own type, of the map's province of the adjacency's neighbour.
    [[gnu::always_inline]] static bool Crosses(CPathFind& finder, const CUnit& unit, const CProvince& from,
                                               const CProvince& to, const SAdjacency& adjacency) {
        return finder.CrossesByOwnRules<true>(unit, from, to, adjacency);
    }
    // The same over a plain adjacency from the map's own province of fromId to the neighbour's.
    [[gnu::always_inline]] static bool CrossesPlain(CPathFind& finder, const CProvince& from, int32_t fromId,
                                                    int32_t neighbour) {
        return finder.CrossesPlainInSearch(from, fromId, neighbour);
    }
};

namespace {

// The rules of a unit's search: the path finder's operations decide. Exact: the finder is known to be
// of the type Finder itself, so its operations are called without the virtual dispatch (and may be
// inlined); else they are called through it.
// Hidden: terra incognita is on (the game-wide switch, taken as the search starts).
template <class Finder, bool Exact, bool Hidden>
struct SUnitRules {
    Finder& finder;
    const CUnit& unit;
    CProvince& goal;

    // An override of CanCross reads the adjacency.
    static constexpr bool FoldsPlain = Exact;

    bool Expands(CProvince&) const { return true; }
    bool Considers(CProvince& from, CProvince& to, const SAdjacency& adjacency) const {
        if constexpr (Exact) {
            // Finder::CanCross, with CPathFind's part inline.
            if (!SOwnCrossing::Crosses(finder, unit, from, to, adjacency)) return false;
            if constexpr (std::is_same_v<Finder, CSafePathFind>) return IsSafeStep(unit, goal, to);
            else return true;
        } else {
            return finder.CanCross(unit, goal, from, to, adjacency);
        }
    }
    [[gnu::always_inline]] bool ConsidersPlain(CProvince& from, int32_t fromId, const SNeighbour& to) const {
        static_assert(Exact);
        if (!SOwnCrossing::CrossesPlain(finder, from, fromId, to.id)) return false;
        if constexpr (std::is_same_v<Finder, CSafePathFind>) return IsSafeStep(unit, goal, to.Province());
        else return true;
    }
    // The finder's CanCross (its own or CSafePathFind's) asks CanEnter last and refuses whatever it
    // refuses; an override may decide otherwise.
    bool RefusesForGood(int32_t id) const {
        if constexpr (Exact) return finder.HasRefusedEntry(unit, id);
        else return false;
    }
    int32_t Step(const SNeighbour& to, int32_t crossing) const {
        // Unknown land is three times as dear to cross.
        if (Hidden && !to.Province().IsDiscoveredBy(unit.GetOwner()))
            return static_cast<int32_t>(int64_t{crossing} * 3000 / 1000);
        return crossing;
    }
    bool IsGoal(CProvince& province) const {
        if constexpr (Exact) return finder.Finder::IsGoal(unit, goal, province);
        else return finder.IsGoal(unit, goal, province);
    }
};

// The unit's search with the rules of the finder's type (Exact: the finder is of the type Finder itself).
template <class Finder, bool Exact>
bool SearchForUnit(Finder& finder, const CUnit& unit, const CMap& map, CProvince& start, CProvince& goal,
                   CList<int32_t>& path) {
    if (GetCurrentGameState().IsTerraIncognita()) {
        SUnitRules<Finder, Exact, true> rules{finder, unit, goal};
        return SearchProvinces(map, start, goal, rules, path);
    }
    SUnitRules<Finder, Exact, false> rules{finder, unit, goal};
    return SearchProvinces(map, start, goal, rules, path);
}

// The rules of the colonists' and the computer player's searches: a country walks any passable
// adjacency (the AI only from land) when it may go to the goal at all.
struct SCountryRules {
    CProvince& goal;
    bool goalAllowed;
    bool landOnly;

    static constexpr bool FoldsPlain = true;

    bool Expands(CProvince& from) const { return !landOnly || from.IsLand(); }
    bool Considers(CProvince&, CProvince&, const SAdjacency& adjacency) const {
        return adjacency.type != ADJACENCY_IMPASSABLE && goalAllowed;
    }
    bool ConsidersPlain(CProvince&, int32_t, const SNeighbour&) const { return goalAllowed; }
    bool RefusesForGood(int32_t) const { return false; }
    int32_t Step(const SNeighbour&, int32_t crossing) const { return crossing; }
    bool IsGoal(CProvince& province) const { return &province == &goal; }
};

// The rules of the naval distance search: open sea only, ports at both ends.
struct SOpenSeaRules {
    const std::vector<uint8_t>& openSea;
    CProvince& goal;

    static constexpr bool FoldsPlain = true;

    bool Expands(CProvince&) const { return true; }
    bool Considers(CProvince&, CProvince& to, const SAdjacency& adjacency) const {
        if (adjacency.type == ADJACENCY_IMPASSABLE) return false;
        return &to == &goal || openSea[static_cast<size_t>(adjacency.neighbour)];
    }
    bool ConsidersPlain(CProvince&, int32_t, const SNeighbour& to) const {
        return openSea[static_cast<size_t>(to.id)] || &to.Province() == &goal;
    }
    bool RefusesForGood(int32_t) const { return false; }
    int32_t Step(const SNeighbour&, int32_t crossing) const { return crossing; }
    bool IsGoal(CProvince& province) const { return &province == &goal; }
};

// IsCrossingBlocked, here where CanCross can inline it.
inline bool CrossingBlocked(const CUnit& unit, const SAdjacency& adjacency) {
    if (adjacency.type != ADJACENCY_SEA || adjacency.through == 0) return false;
    const CMap* map = GetMap();
    if (!map || adjacency.through < 0 || adjacency.through >= map->GetProvinceCount()) return false;
    for (const CUnit* other : map->GetProvince(adjacency.through)->GetUnits()) {
        const CCountry* owner = other->GetOwner().GetCountry();
        if (other->IsNavy() && owner && owner->IsAtWarWith(unit.GetOwner()) && !other->IsRetreating() &&
            other->GetSubUnitCount() > 0)
            return true;
    }
    return false;
}

// The entry test of the country searches: the country may enter the goal and knows it.
bool MayGoTo(const CCountry& country, const CProvince& goal) {
    return country.HasAccessToProvince(goal) && IsKnownTo(goal, country.GetTag());
}

}  // namespace

int64_t IntegerSqrt(int64_t a) {
    return FloorSqrt(a);
}

uint64_t UnvisitedScanEntries(const SScanEntry* scan, size_t count, const uint32_t* marks, uint32_t generation,
                              bool portable) {
    return UnvisitedInScan(scan, count, marks, generation, portable);
}

// Defined inline ahead of its only caller, CrossesByOwnRules.
[[gnu::always_inline]] inline bool CPathFind::CanUnitEnter(const CUnit& unit, const CProvince& province, int32_t id) {
    if (m_searching != &unit) return unit.CanEnter(province);
    const size_t count = m_enterable.size();
    // The map's own province of the id: the map's entry facts are its own, and the province itself
    // is read only where they do not decide.
    if (static_cast<size_t>(id) < count && m_searchedProvinces[id] == &province) {
        EEntry& known = m_enterable[static_cast<size_t>(id)];
        if (known == EEntry::Unasked)
            known = m_entry.MayEnterInline(province, m_searchedFacts[id].entry) ? EEntry::Allowed : EEntry::Refused;
        return known == EEntry::Allowed;
    }
    id = province.GetId();
    if (static_cast<size_t>(id) >= count) return m_entry.MayEnter(province);
    EEntry& known = m_enterable[static_cast<size_t>(id)];
    if (known == EEntry::Unasked) known = m_entry.MayEnter(province) ? EEntry::Allowed : EEntry::Refused;
    return known == EEntry::Allowed;
}

// Defined inline ahead of the search's rules, which call it, and CanCross.
template <bool InSearch>
[[gnu::always_inline]] inline bool CPathFind::CrossesByOwnRules(const CUnit& unit, const CProvince& from,
                                                              const CProvince& to, const SAdjacency& adjacency) {
    if (adjacency.type == ADJACENCY_IMPASSABLE || CrossingBlocked(unit, adjacency)) return false;
    return CrossesPlainByOwnRules<InSearch>(unit, from, to, adjacency.neighbour);
}

template <bool InSearch>
[[gnu::always_inline]] inline bool CPathFind::CrossesPlainByOwnRules(const CUnit& unit, const CProvince& from,
                                                                   const CProvince& to, int32_t neighbour) {
    if (&from == &to) return false;
    // A unit's kind does not change while FindPath searches for it.
    if (InSearch || m_searching == &unit ? m_entry.IsNavy() : unit.IsNavy()) {
        if (from.IsLand() && to.IsLand()) return false;
        if (from.IsLand() && from.GetTemplate().GetPortSeaZone() != to.GetId()) return false;
        if (to.IsLand() && to.GetTemplate().GetPortSeaZone() != from.GetId()) return false;
    }
    if constexpr (InSearch) {
        // The unit is the one searched for and the province the map's of the id: nothing the search of
        // the finder's own type calls begins another search on the finder, and the answers are by the
        // map's ids.
        const auto id = static_cast<size_t>(neighbour);
        EEntry& known = m_enterable[id];
        if (known == EEntry::Unasked)
            known = m_entry.MayEnterInline(to, m_searchedFacts[id].entry) ? EEntry::Allowed : EEntry::Refused;
        return known == EEntry::Allowed;
    } else {
        return CanUnitEnter(unit, to, neighbour);
    }
}

[[gnu::always_inline]] inline bool CPathFind::CrossesPlainInSearch(const CProvince& from, int32_t fromId,
                                                                   int32_t neighbour) {
    // The search asks of a neighbour not visited yet, and fromId is visited: it is another province
    // (the map's provinces are distinct).
    const auto id = static_cast<size_t>(neighbour);
    const auto provinceOf = [this, id]() -> const CProvince& { return *m_searchedProvinces[id]; };
    if (m_entry.IsNavy()) {
        const CProvince& to = provinceOf();
        if (from.IsLand() && to.IsLand()) return false;
        if (from.IsLand() && from.GetTemplate().GetPortSeaZone() != to.GetId()) return false;
        if (to.IsLand() && to.GetTemplate().GetPortSeaZone() != from.GetId()) return false;
    }
    // The search marks a neighbour visited once it is allowed, or refused for good: a neighbour comes
    // back here only after a refusal that is not for good (a navy's above, or the safe finder's of the
    // step), and the answer does not change within a search, so it is not looked up, only a refusal kept
    // (for RefusesForGood). Nothing the search of the finder's own type calls begins another search on
    // the finder.
    if (m_entry.MayEnterInlineOf(provinceOf, m_searchedFacts[id].entry)) return true;
    m_enterable[id] = EEntry::Refused;
    return false;
}

bool CPathFind::FindPath(const CUnit& unit, CProvince& start, CProvince& goal, CList<int32_t>& path) {
    if (!CanEnterGoal(unit, start, goal)) return false;
    const CMap* map = GetMap();
    if (!map) return false;
    // Every answer unasked, at once.
    static_assert(static_cast<uint8_t>(EEntry::Unasked) == 0);
    m_enterable.resize(static_cast<size_t>(map->GetProvinceCount()));
    std::memset(m_enterable.data(), 0, m_enterable.size());
    m_entry.Begin(unit);
    m_searchedProvinces = map->GetProvinces().data();
    m_searchedFacts = map->GetSearchFacts().data();
    m_searching = &unit;
    bool found = false;
    if (typeid(*this) == typeid(CPathFind))
        found = SearchForUnit<CPathFind, true>(*this, unit, *map, start, goal, path);
    else if (typeid(*this) == typeid(CSafePathFind))
        found = SearchForUnit<CSafePathFind, true>(static_cast<CSafePathFind&>(*this), unit, *map, start, goal, path);
    else
        found = SearchForUnit<CPathFind, false>(*this, unit, *map, start, goal, path);
    m_searching = nullptr;
    m_searchedProvinces = nullptr;
    m_searchedFacts = nullptr;
    return found;
}

bool CPathFind::CanEnterGoal(const CUnit& unit, CProvince&, CProvince& goal) {
    return unit.CanEnter(goal);
}

bool CPathFind::IsGoal(const CUnit&, CProvince& goal, CProvince& province) {
    return &province == &goal;
}

bool CPathFind::CanCross(const CUnit& unit, CProvince&, CProvince& from, CProvince& to, const SAdjacency& adjacency) {
    return CrossesByOwnRules<false>(unit, from, to, adjacency);
}

bool CSafePathFind::CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                             const SAdjacency& adjacency) {
    return CPathFind::CanCross(unit, goal, from, to, adjacency) && IsSafeStep(unit, goal, to);
}

bool IsCrossingBlocked(const CUnit& unit, const SAdjacency& adjacency) {
    return CrossingBlocked(unit, adjacency);
}

bool FindColonistPath(const CCountryTag& tag, CProvince& start, CProvince& goal, CList<int32_t>& path) {
    const CCountry* country = tag.GetCountry();
    if (!country || !MayGoTo(*country, goal)) return false;
    const bool goalAllowed = !country->HoldsWarWith(goal.GetOwner());
    SCountryRules rules{goal, goalAllowed, false};
    const CMap* map = GetMap();
    return map && SearchProvinces(*map, start, goal, rules, path);
}

bool FindPathForAI(const CCountryTag& tag, CProvince& start, CProvince& goal, CList<int32_t>& path) {
    const CCountry* country = tag.GetCountry();
    if (!country || !MayGoTo(*country, goal)) return false;
    SCountryRules rules{goal, true, true};
    const CMap* map = GetMap();
    return map && SearchProvinces(*map, start, goal, rules, path);
}

bool CMap::FindProvincePath(int32_t start, int32_t goal, CList<int32_t>& path) const {
    if (start < 0 || start >= GetProvinceCount() || goal < 0 || goal >= GetProvinceCount() ||
        m_openSea.size() != m_provinces.size())
        return false;
    CProvince& goalProvince = *m_provinces[static_cast<size_t>(goal)];
    SOpenSeaRules rules{m_openSea, goalProvince};
    return SearchProvinces(*this, *m_provinces[static_cast<size_t>(start)], goalProvince, rules, path);
}

const SProvinceSearchGraph* CMap::GetSearchGraph() const {
    return m_searchGraph && m_searchGraph->IsCurrent() ? m_searchGraph.get() : nullptr;
}

SProvinceSearchGraph::SProvinceSearchGraph(const std::vector<CProvinceTemplate*>& mapTemplates)
    : changes(CProvinceTemplate::GetAdjacencyChanges()) {
    templates.assign(mapTemplates.begin(), mapTemplates.end());
    const auto count = static_cast<int32_t>(templates.size());
    runs.resize(templates.size());
    std::vector<SScanEntry> run;
    for (int32_t id = 0; id < count; ++id) {
        SRun& record = runs[static_cast<size_t>(id)];
        const size_t edgeFirst = edges.size();
        AppendSearchEdges(*templates[static_cast<size_t>(id)], edges);
        const size_t edgeCount = edges.size() - edgeFirst;
        record.edgeFirst = static_cast<int32_t>(edgeFirst);
        run.clear();
        AppendScanRun(id, count, edges.data() + edgeFirst, edgeCount, run);
        record.scanCount = static_cast<int32_t>(run.size());
        longestRun = std::max(longestRun, record.scanCount);
        if (run.size() <= static_cast<size_t>(HeldEntries)) {
            std::copy(run.begin(), run.end(), record.held);
        } else {
            record.scanFirst = static_cast<int32_t>(scan.size());
            scan.insert(scan.end(), run.begin(), run.end());
        }
        for (size_t i = 0; i < std::min<size_t>(edgeCount, 64); ++i)
            if (IsPlainAdjacency(edges[edgeFirst + i].adjacency)) record.plain |= uint64_t{1} << i;
    }
}
