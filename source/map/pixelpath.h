// The search for the visible path between two neighbouring provinces over the map's pixels: a best-first
// search from one province's unit (or port) position to the neighbour's, over pixels of the two
// provinces and of sea, each step costing its terrain's movement cost (water in and out of land dearly).
// The map runs it once per neighbour of every province while it builds its caches, the heaviest work of
// start-up: so the search takes the map's per-pixel facts into flat tables once (at the first search of
// any of its copies: a map whose caches are current needs none), keeps its visited table, heap and nodes
// between calls, and allocates nothing once warmed up. The map runs one search per thread: copies share
// the per-pixel tables and each keeps its own visited table, heap and nodes; what a search has to report
// is kept for the caller to log, in the order of the provinces.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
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
    // Takes the map's pixel table, which must be built.
    explicit CPixelPathSearch(const CMap& map);
    // A search of its own over the same tables, for another thread.
    CPixelPathSearch(const CPixelPathSearch& other);
    CPixelPathSearch& operator=(const CPixelPathSearch&) = delete;

    // The pixels from start to goal, start first, for the step from one template to its neighbour;
    // empty when the goal cannot be reached (or either point lies outside the map).
    void FindPath(const CProvinceTemplate& from, const CProvinceTemplate& neighbour, const Point& start,
                  const Point& goal, std::vector<Point>& path);
    // The error lines of the searches since the last call, each ending in a line feed.
    std::string TakeProblems();

private:
    // Per pixel: whether its template is land, and its terrain's movement cost per pixel (negative for
    // a pixel without terrain); built once for the search and its copies.
    struct SPixelFacts {
        std::once_flag built;
        std::vector<uint8_t> land;
        std::vector<float> costs;
    };
    // The per-pixel tables, from the map.
    void BuildTables(SPixelFacts& facts) const;

    const CMap& m_map;
    int32_t m_width;
    int32_t m_height;
    // Per pixel: its template (none for black and white).
    const CProvinceTemplate* const* m_templates;
    std::shared_ptr<SPixelFacts> m_facts;
    // A pixel is visited when its entry equals the generation of the current search, so the table is
    // never cleared between searches.
    std::vector<uint32_t> m_visited;
    uint32_t m_generation = 0;
    CDynamicHeap<CVisiblePathNode> m_heap;
    CNodePool<CVisiblePathNode> m_nodes;
    std::string m_problems;
};
