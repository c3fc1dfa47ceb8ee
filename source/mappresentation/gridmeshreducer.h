// Merges the flat quads of a per-pixel surface into larger quads: flat quads that fill aligned square
// blocks of 2, 4, 8, 16 or 32 pixels (and the pairs on the way there) become one quad each. The
// province manager reduces each cell's impassable-terrain surface with it.
#pragma once

#include <cstdint>
#include <vector>

#include "definitions/mappoint.h"

// One pixel's quad: the pixel and the heights of its corners, upper-left, lower-left, lower-right,
// upper-right. Flat when all four heights are equal.
struct SGridQuad {
    int32_t x = 0;
    int32_t y = 0;
    float heights[4] = {0, 0, 0, 0};

    bool IsFlat() const { return heights[0] == heights[1] && heights[0] == heights[2] && heights[0] == heights[3]; }
};

class CGridMeshReducer {
public:
    explicit CGridMeshReducer(std::vector<SGridQuad> quads) : m_quads(std::move(quads)) {}

    // Fills the vertex and index lists: the non-flat quads first, in input order, then the merged flat
    // quads in row order. Each quad is four vertices (x, height, y) at its corners (upper-left,
    // lower-left, lower-right, upper-right, half a pixel from its centre) and the indices n, n + 1,
    // n + 2, n + 2, n + 3, n. Heights are not compared while joining: a merged quad takes the heights of
    // the outer corners of its four corner quads.
    void Reduce();

    const std::vector<SVector3>& GetVertices() const { return m_vertices; }
    const std::vector<int32_t>& GetIndices() const { return m_indices; }

private:
    // One quad from the outer corners of four quads (the same one four times for a single quad).
    void Emit(const SGridQuad& upperLeft, const SGridQuad& lowerLeft, const SGridQuad& lowerRight,
              const SGridQuad& upperRight);

    std::vector<SGridQuad> m_quads;
    std::vector<SVector3> m_vertices;
    std::vector<int32_t> m_indices;
};
