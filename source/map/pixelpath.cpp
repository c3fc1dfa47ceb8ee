// The pixel path search between neighbouring provinces.
#include "map/pixelpath.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "map/map.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"

namespace {

// Expands pixels outward from the start in the order of a running sum of step costs and distances
// to the goal, then follows parent links back from the goal to recover the path. A search's first
// call with both points inside the map has the tables shared with its copies filled and sizes its
// own visited table; later calls just move to a new generation. Heap entries and parent links
// refer to pooled nodes, so heap and pool are emptied together after each search.
constexpr Point Steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
constexpr float NoTerrain = -1.0f;

}  // namespace

CPixelPathSearch::CPixelPathSearch(const CMap& map)
    : m_map(map), m_width(map.GetWidth()), m_height(map.GetHeight()), m_templates(map.GetPixelTable().data()),
      m_facts(std::make_shared<SPixelFacts>()) {}

void CPixelPathSearch::BuildTables(SPixelFacts& facts) const {
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    facts.land.resize(count);
    facts.costs.resize(count);
    for (int32_t y = 0; y < m_height; ++y) {
        for (int32_t x = 0; x < m_width; ++x) {
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
            // A pixel without a template is stored as not land, like sea; FindPath tells the two
            // apart by the template pointer.
            facts.land[index] = m_templates[index] && m_templates[index]->IsLand();
            const CTerrain* terrain = m_map.GetTerrainAt(x, y);
            // Raw costs count thousandths: a raw 1500 is stored as 1.5.
            facts.costs[index] = terrain ? static_cast<float>(terrain->GetMovementCost().GetRaw()) / 1000.0f : NoTerrain;
        }
    }
}

// Visited table, generation, heap, nodes and problems start empty here, so two copies never write
// to the same search state.
CPixelPathSearch::CPixelPathSearch(const CPixelPathSearch& other)
    : m_map(other.m_map), m_width(other.m_width), m_height(other.m_height), m_templates(other.m_templates),
      m_facts(other.m_facts) {}

std::string CPixelPathSearch::TakeProblems() {
    return std::exchange(m_problems, std::string());
}

void CPixelPathSearch::FindPath(const CProvinceTemplate& from, const CProvinceTemplate& neighbour,
                                const Point& start, const Point& goal, std::vector<Point>& path) {
    path.clear();
    if (!m_map.IsInside(start.x, start.y) || !m_map.IsInside(goal.x, goal.y)) {
        m_problems += "Path from province " + std::to_string(from.GetId()) + " to " + std::to_string(neighbour.GetId()) +
                      " starts or ends outside the map\n";
        return;
    }
    if (m_visited.empty()) {
        // Copies on several threads may get here at once; one fills the shared tables and the
        // others wait until they are complete.
        std::call_once(m_facts->built, [this] { BuildTables(*m_facts); });
        m_visited.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0);
    }
    // When the counter wraps to 0 it would match entries never visited, so the table is zeroed and
    // counting resumes at 1.
    if (++m_generation == 0) {
        std::fill(m_visited.begin(), m_visited.end(), 0);
        m_generation = 1;
    }
    const int32_t width = m_width;
    const uint32_t generation = m_generation;
    uint32_t* const visited = m_visited.data();
    const uint8_t* const land = m_facts->land.data();
    const float* const costs = m_facts->costs.data();
    const bool fromLand = from.IsLand();
    // Every sea pixel costs 0.01 on the way from land to its sea zone.
    const bool landToSea = fromLand && neighbour.IsSeaZone();

    visited[static_cast<size_t>(start.y) * static_cast<size_t>(width) + static_cast<size_t>(start.x)] = generation;
    m_heap.Push(m_nodes.Make(start.x, start.y, 0.0f, 0.0f, nullptr));
    while (CVisiblePathNode* node = m_heap.Pop()) {
        if (node->x == goal.x && node->y == goal.y) {
            for (const CVisiblePathNode* step = node; step; step = step->parent) path.push_back({step->x, step->y});
            std::reverse(path.begin(), path.end());
            break;
        }
        for (const Point& step : Steps) {
            int32_t x = node->x + step.x;
            const int32_t y = node->y + step.y;
            if (x < 0) x += width;
            if (y < 0) continue;
            if (x >= width) x -= width;
            if (y >= m_height) continue;
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            const CProvinceTemplate* there = m_templates[index];
            const bool thereLand = land[index] != 0;
            // Land of a third province is barred, while sea of any zone and pixels without a
            // template stay open.
            if (thereLand && there != &from && there != &neighbour) continue;
            if (visited[index] == generation) continue;
            if (costs[index] == NoTerrain) {
                m_problems += "WARNING: Pixel without terrain found at " + std::to_string(x) + " " + std::to_string(y) + "\n";
                continue;
            }
            float cost;
            // The order of the cases matters: the goal pixel is free even across a shoreline,
            // where it would otherwise cost 200.
            if (x == goal.x && y == goal.y) cost = 0.0f;
            else if (landToSea && there && !thereLand) cost = 0.01f;
            else if (!there || thereLand != fromLand) cost = 200.0f;
            else cost = costs[index];
            const float dx = static_cast<float>(goal.x - x);
            const float dy = static_cast<float>(goal.y - y);
            // The distance stays in the sum handed on to later steps: from a node at 10, a pixel
            // of cost 1.5 lying 3 and 4 off the goal gets 10 + 1.5 + 7.5 = 19, and its neighbours
            // build on 19.
            const float total = node->cost + cost + 1.5f * std::sqrt(dx * dx + dy * dy);
            m_heap.Push(m_nodes.Make(x, y, total, total, node));
            // Marked when pushed, not when popped, so a pixel keeps its first parent even if a
            // cheaper way turns up later.
            visited[index] = generation;
        }
    }
    m_heap.Clear();
    m_nodes.Reset();
}
