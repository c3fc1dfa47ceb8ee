// The search for the visible path between two neighbouring provinces over the map's pixels: a best-first
// search from one province's unit (or port) position to the neighbour's, over pixels of the two
// provinces and of sea, each step costing its terrain's movement cost (water in and out of land dearly).
// The map runs it once per neighbour of every province while it builds its caches, so the search keeps
// its visited table, heap and nodes between calls and allocates nothing once warmed up.
#pragma once

#include <cstdint>
#include <vector>

#include "definitions/mappoint.h"
#include "map/dynamicheap.h"

class CMap;
class CProvinceTemplate;

struct CVisiblePathNode {
    int32_t x = 0;
    int32_t y = 0;
    float key = 0;
    float cost = 0;
    CVisiblePathNode* parent = nullptr;
};

class CPixelPathSearch {
public:
    explicit CPixelPathSearch(const CMap& map);

    // The pixels from start to goal, start first, for the step from one template to its neighbour;
    // empty when the goal cannot be reached (or either point lies outside the map).
    void FindPath(const CProvinceTemplate& from, const CProvinceTemplate& neighbour, const Point& start,
                  const Point& goal, std::vector<Point>& path);

private:
    // The cost of stepping onto pixel (x, y) whose template is there (none for black and white).
    float StepCost(const CProvinceTemplate& from, const CProvinceTemplate& neighbour,
                   const CProvinceTemplate* there, int32_t x, int32_t y) const;
    bool IsVisited(size_t index) const { return m_visited[index] == m_generation; }
    void SetVisited(size_t index) { m_visited[index] = m_generation; }

    const CMap& m_map;
    // A pixel is visited when its entry equals the generation of the current search, so the table is
    // never cleared between searches.
    std::vector<uint32_t> m_visited;
    uint32_t m_generation = 0;
    CDynamicHeap<CVisiblePathNode> m_heap;
    CNodePool<CVisiblePathNode> m_nodes;
};
