// The province path searches: one search scheme, four sets of rules.
#include "map/pathfind.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "country/country.h"
#include "gamestate/gamestate.h"
#include "map/dynamicheap.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "military/unit.h"

namespace {

// The working storage of a search, kept between searches so that they stop allocating; one per thread,
// as the map's cache build searches on several. A search that starts while another runs (from inside a
// rule) gets storage of its own.
struct SSearchStorage {
    CDynamicHeap<CProvincePathNode> heap;
    CNodePool<CProvincePathNode, 1024> nodes;
    std::vector<uint8_t> visited;
    bool inUse = false;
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
        m_storage->nodes.Reset();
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
    // Newton's steps from a / 2 end at the floor of the root; the floating-point root, corrected by a
    // step either way, gives the same number without the divisions.
    if (a <= 1) return a;
    auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(a)));
    while (root * root > a) --root;
    while ((root + 1) * (root + 1) <= a) ++root;
    return root;
}

// The fixed-point estimate of the rest of the way from a province to the goal: 1.25 times the integer
// distance between their centroids (no wrap-around).
int64_t EstimateToGoal(const Point& from, const Point& goal) {
    const int64_t dx = goal.x - from.x;
    const int64_t dy = goal.y - from.y;
    return FloorSqrt(dx * dx + dy * dy) * 1000 * 1250 / 1000;
}

// The common search. Rules supply: Province(id) (the province of a neighbour id, or none),
// Expands(province), Considers(from, to, adjacency), Step(to, crossing cost) and IsGoal(province).
// The centroids are the map's, by id (the templates' own are read for ids beyond them); the
// adjacencies are the search graph's for a province whose template it holds, else the template's own
// (the same entries in the same order).
template <class Rules>
bool SearchProvinces(int32_t visitedSize, CProvince& start, CProvince& goal, Rules& rules, CList<int32_t>& path,
                     const std::vector<Point>& centroids, const SProvinceSearchGraph* graph) {
    if (start.GetId() < 0 || start.GetId() >= visitedSize) return false;
    CStorageLease lease;
    SSearchStorage& storage = *lease;
    storage.visited.assign(static_cast<size_t>(visitedSize), 0);
    storage.visited[static_cast<size_t>(start.GetId())] = 1;
    storage.heap.Push(storage.nodes.Make(&start, 0, 0, nullptr));
    const Point goalCentroid = goal.GetTemplate().GetCentroid();

    CProvincePathNode* found = nullptr;
    while (CProvincePathNode* node = storage.heap.Pop()) {
        CProvince& from = *node->province;
        if (rules.IsGoal(from)) {
            found = node;
            break;
        }
        if (!rules.Expands(from)) continue;
        // One adjacency of the province taken, with its crossing cost.
        auto consider = [&](const SAdjacency& adjacency, int32_t crossing) {
            if (adjacency.neighbour < 0 || adjacency.neighbour >= visitedSize) return;
            uint8_t& visited = storage.visited[static_cast<size_t>(adjacency.neighbour)];
            if (visited) return;
            CProvince* to = rules.Province(adjacency.neighbour);
            if (!to || !rules.Considers(from, *to, adjacency)) return;
            const int32_t step = rules.Step(*to, crossing);
            if (step >= 0) {
                // Keys are 32-bit: a sum beyond that range wraps as the game's keys always have.
                const auto neighbour = static_cast<size_t>(adjacency.neighbour);
                const Point& centroid =
                    neighbour < centroids.size() ? centroids[neighbour] : to->GetTemplate().GetCentroid();
                const auto key = static_cast<int32_t>(int64_t{node->cost} + step + EstimateToGoal(centroid, goalCentroid));
                storage.heap.Push(storage.nodes.Make(to, key, key, node));
            }
            visited = 1;
        };
        const CProvinceTemplate& fromTemplate = from.GetTemplate();
        const auto fromId = static_cast<size_t>(from.GetId());
        if (graph && fromId < graph->templates.size() && graph->templates[fromId] == &fromTemplate) {
            const SSearchEdge* edge = graph->edges.data() + graph->first[fromId];
            const SSearchEdge* end = graph->edges.data() + graph->first[fromId + 1];
            for (; edge != end; ++edge) consider(edge->adjacency, edge->crossing);
        } else {
            for (int32_t i = 0; i < fromTemplate.GetNeighbourCount(); ++i) {
                consider(fromTemplate.GetAdjacency(i),
                         i < fromTemplate.GetPathRecordCount() ? fromTemplate.GetPathRecord(i).crossingCost.GetRaw() : 0);
            }
        }
    }
    if (!found) return false;
    path.RemoveAll();
    for (const CProvincePathNode* node = found; node; node = node->parent) path.AddHead(node->province->GetId());
    path.RemoveHead();
    return true;
}


// The centroids of the global map; none without one.
const std::vector<Point>& MapCentroids() {
    static const std::vector<Point> none;
    const CMap* map = GetMap();
    return map ? map->GetCentroids() : none;
}

// The search graph of the global map; none without one, or while it is not current.
const SProvinceSearchGraph* MapSearchGraph() {
    const CMap* map = GetMap();
    return map ? map->GetSearchGraph() : nullptr;
}

// Whether the country knows the province: always while terra incognita is off.
bool IsKnownTo(const CProvince& province, const CCountryTag& tag) {
    return !GetCurrentGameState().IsTerraIncognita() || province.IsDiscoveredBy(tag);
}

// The rules of a unit's search: the path finder's virtual operations decide.
struct SUnitRules {
    CPathFind& finder;
    const CUnit& unit;
    CProvince& goal;
    // The game state and its game-wide switch, taken when the search starts.
    CCurrentGameState& state = GetCurrentGameState();
    bool terraIncognita = state.IsTerraIncognita();

    CProvince* Province(int32_t id) const { return state.GetProvince(id); }
    bool Expands(CProvince&) const { return true; }
    bool Considers(CProvince& from, CProvince& to, const SAdjacency& adjacency) const {
        return finder.CanCross(unit, goal, from, to, adjacency);
    }
    int32_t Step(CProvince& to, int32_t crossing) const {
        // Unknown land is three times as dear to cross.
        if (terraIncognita && !to.IsDiscoveredBy(unit.GetOwner()))
            return static_cast<int32_t>(int64_t{crossing} * 3000 / 1000);
        return crossing;
    }
    bool IsGoal(CProvince& province) const { return finder.IsGoal(unit, goal, province); }
};

// The rules of the colonists' and the computer player's searches: a country walks any passable
// adjacency (the AI only from land) when it may go to the goal at all.
struct SCountryRules {
    CProvince& goal;
    bool goalAllowed;
    bool landOnly;
    // The game state, taken when the search starts.
    CCurrentGameState& state = GetCurrentGameState();

    CProvince* Province(int32_t id) const { return state.GetProvince(id); }
    bool Expands(CProvince& from) const { return !landOnly || from.IsLand(); }
    bool Considers(CProvince&, CProvince&, const SAdjacency& adjacency) const {
        return adjacency.type != ADJACENCY_IMPASSABLE && goalAllowed;
    }
    int32_t Step(CProvince&, int32_t crossing) const { return crossing; }
    bool IsGoal(CProvince& province) const { return &province == &goal; }
};

// The rules of the naval distance search: open sea only, ports at both ends.
struct SOpenSeaRules {
    const std::vector<CMapProvince*>& provinces;
    const std::vector<uint8_t>& openSea;
    CProvince& goal;

    CProvince* Province(int32_t id) const { return provinces[static_cast<size_t>(id)]; }
    bool Expands(CProvince&) const { return true; }
    bool Considers(CProvince&, CProvince& to, const SAdjacency& adjacency) const {
        if (adjacency.type == ADJACENCY_IMPASSABLE) return false;
        return &to == &goal || openSea[static_cast<size_t>(to.GetId())];
    }
    int32_t Step(CProvince&, int32_t crossing) const { return crossing; }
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

// Defined inline ahead of its only caller, CanCross.
inline bool CPathFind::CanUnitEnter(const CUnit& unit, const CProvince& province) {
    const auto id = static_cast<size_t>(province.GetId());
    if (m_searching != &unit || id >= m_enterable.size()) return unit.CanEnter(province);
    uint8_t& known = m_enterable[id];
    if (known == 0) known = unit.CanEnter(province) ? 2 : 1;
    return known == 2;
}

bool CPathFind::FindPath(const CUnit& unit, CProvince& start, CProvince& goal, CList<int32_t>& path) {
    if (!CanEnterGoal(unit, start, goal)) return false;
    SUnitRules rules{*this, unit, goal};
    const int32_t count = GetCurrentGameState().GetProvinceCount();
    m_enterable.assign(static_cast<size_t>(std::max(count, 0)), 0);
    m_searching = &unit;
    const bool found = SearchProvinces(count, start, goal, rules, path, MapCentroids(), MapSearchGraph());
    m_searching = nullptr;
    return found;
}

bool CPathFind::CanEnterGoal(const CUnit& unit, CProvince&, CProvince& goal) {
    return unit.CanEnter(goal);
}

bool CPathFind::IsGoal(const CUnit&, CProvince& goal, CProvince& province) {
    return &province == &goal;
}

bool CPathFind::CanCross(const CUnit& unit, CProvince&, CProvince& from, CProvince& to, const SAdjacency& adjacency) {
    if (adjacency.type == ADJACENCY_IMPASSABLE || &from == &to || CrossingBlocked(unit, adjacency)) return false;
    if (unit.IsNavy()) {
        if (from.IsLand() && to.IsLand()) return false;
        if (from.IsLand() && from.GetTemplate().GetPortSeaZone() != to.GetId()) return false;
        if (to.IsLand() && to.GetTemplate().GetPortSeaZone() != from.GetId()) return false;
    }
    return CanUnitEnter(unit, to);
}

bool CSafePathFind::CanCross(const CUnit& unit, CProvince& goal, CProvince& from, CProvince& to,
                             const SAdjacency& adjacency) {
    if (!CPathFind::CanCross(unit, goal, from, to, adjacency)) return false;
    if (&to == &goal || to.IsSeaZone() || !unit.IsArmy()) return true;
    const int32_t hostile = to.GetUnits().SumStrengthMatching(unit.GetOwner());
    const float own = static_cast<float>(unit.GetTotalStrength().GetRaw()) / 1000.0f;
    return !(own < static_cast<float>(hostile));
}

bool IsCrossingBlocked(const CUnit& unit, const SAdjacency& adjacency) {
    return CrossingBlocked(unit, adjacency);
}

bool FindColonistPath(const CCountryTag& tag, CProvince& start, CProvince& goal, CList<int32_t>& path) {
    const CCountry* country = tag.GetCountry();
    if (!country || !MayGoTo(*country, goal)) return false;
    const bool goalAllowed = !country->GetRelation(goal.GetOwner()).IsAtWar();
    SCountryRules rules{goal, goalAllowed, false};
    return SearchProvinces(GetCurrentGameState().GetProvinceCount(), start, goal, rules, path, MapCentroids(),
                           MapSearchGraph());
}

bool FindPathForAI(const CCountryTag& tag, CProvince& start, CProvince& goal, CList<int32_t>& path) {
    const CCountry* country = tag.GetCountry();
    if (!country || !MayGoTo(*country, goal)) return false;
    SCountryRules rules{goal, true, true};
    return SearchProvinces(GetCurrentGameState().GetProvinceCount(), start, goal, rules, path, MapCentroids(),
                           MapSearchGraph());
}

bool CMap::FindProvincePath(int32_t start, int32_t goal, CList<int32_t>& path) const {
    if (start < 0 || start >= GetProvinceCount() || goal < 0 || goal >= GetProvinceCount() ||
        m_openSea.size() != m_provinces.size())
        return false;
    CProvince& goalProvince = *m_provinces[static_cast<size_t>(goal)];
    SOpenSeaRules rules{m_provinces, m_openSea, goalProvince};
    return SearchProvinces(m_maxProvinces, *m_provinces[static_cast<size_t>(start)], goalProvince, rules, path,
                           m_centroids, GetSearchGraph());
}

const SProvinceSearchGraph* CMap::GetSearchGraph() const {
    return m_searchGraph && m_searchGraph->IsCurrent() ? m_searchGraph.get() : nullptr;
}

SProvinceSearchGraph::SProvinceSearchGraph(const std::vector<CProvinceTemplate*>& mapTemplates)
    : changes(CProvinceTemplate::GetAdjacencyChanges()) {
    templates.assign(mapTemplates.begin(), mapTemplates.end());
    first.reserve(templates.size() + 1);
    for (const CProvinceTemplate* provinceTemplate : templates) {
        first.push_back(static_cast<int32_t>(edges.size()));
        for (int32_t i = 0; i < provinceTemplate->GetNeighbourCount(); ++i) {
            const int32_t crossing = i < provinceTemplate->GetPathRecordCount()
                                         ? provinceTemplate->GetPathRecord(i).crossingCost.GetRaw()
                                         : 0;
            edges.push_back({provinceTemplate->GetAdjacency(i), crossing});
        }
    }
    first.push_back(static_cast<int32_t>(edges.size()));
}
