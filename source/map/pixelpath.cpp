// The pixel path search between neighbouring provinces.
#include "map/pixelpath.h"

#include <algorithm>
#include <cmath>

#include "log/logstream.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"

namespace {

constexpr Point Steps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

}  // namespace

CPixelPathSearch::CPixelPathSearch(const CMap& map)
    : m_map(map), m_visited(static_cast<size_t>(map.GetWidth()) * static_cast<size_t>(map.GetHeight()), 0) {}

float CPixelPathSearch::StepCost(const CProvinceTemplate& from, const CProvinceTemplate& neighbour,
                                 const CProvinceTemplate* there, int32_t x, int32_t y) const {
    if (from.IsLand() && neighbour.IsSeaZone() && there && there->IsSeaZone()) return 0.01f;
    if (!there || there->IsLand() != from.IsLand()) return 200.0f;
    return static_cast<float>(m_map.GetTerrainAt(x, y)->GetMovementCost().GetRaw()) / 1000.0f;
}

void CPixelPathSearch::FindPath(const CProvinceTemplate& from, const CProvinceTemplate& neighbour,
                                const Point& start, const Point& goal, std::vector<Point>& path) {
    path.clear();
    if (!m_map.IsInside(start.x, start.y) || !m_map.IsInside(goal.x, goal.y)) {
        LOG(LOG_ERROR) << "Path from province " << from.GetId() << " to " << neighbour.GetId()
                       << " starts or ends outside the map" << std::endl;
        return;
    }
    if (++m_generation == 0) {
        std::fill(m_visited.begin(), m_visited.end(), 0);
        m_generation = 1;
    }
    const int32_t width = m_map.GetWidth();
    const int32_t height = m_map.GetHeight();
    auto indexOf = [width](int32_t x, int32_t y) { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); };

    SetVisited(indexOf(start.x, start.y));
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
            if (y >= height) continue;
            const CProvinceTemplate* there = m_map.GetTemplateAt(x, y);
            if (there && there->IsLand() && there != &from && there != &neighbour) continue;
            const size_t index = indexOf(x, y);
            if (IsVisited(index)) continue;
            if (!m_map.GetTerrainAt(x, y)) {
                LOG(LOG_ERROR) << "WARNING: Pixel without terrain found at " << x << " " << y << std::endl;
                continue;
            }
            const bool isGoal = x == goal.x && y == goal.y;
            const float cost = isGoal ? 0.0f : StepCost(from, neighbour, there, x, y);
            const float dx = static_cast<float>(goal.x - x);
            const float dy = static_cast<float>(goal.y - y);
            const float estimate = 1.5f * std::sqrt(dx * dx + dy * dy);
            const float total = node->cost + cost + estimate;
            m_heap.Push(m_nodes.Make(x, y, total, total, node));
            SetVisited(index);
        }
    }
    m_heap.Clear();
    m_nodes.Reset();
}
