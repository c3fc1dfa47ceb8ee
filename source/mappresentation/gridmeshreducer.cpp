/*
 * Turns a list of one-pixel quads into vertex and index lists with fewer quads. Reduce lays a grid
 * over the bounding box of all quads, puts the flat ones in it and hands the others straight to
 * Emit. Neighbouring blocks are then joined in five rounds of doubling size, which leave levels
 * and join marks in the cells. A last scan follows the marks from each remaining cell and emits
 * one quad for the rectangle it finds.
 */
#include "mappresentation/gridmeshreducer.h"

#include <algorithm>

namespace {

// A level n means that the block starting at this cell spans 2^n pixels in that direction. The
// join marks sit on the last cell before a seam, so a walk from the block's first cell can cross
// it.
struct SGridCell {
    const SGridQuad* quad = nullptr;
    bool joinedRight = false;
    bool joinedDown = false;
    int32_t horizontalLevel = 0;
    int32_t verticalLevel = 0;
};

}  // namespace

void CGridMeshReducer::Emit(const SGridQuad& upperLeft, const SGridQuad& lowerLeft, const SGridQuad& lowerRight,
                            const SGridQuad& upperRight) {
    const auto n = static_cast<int32_t>(m_vertices.size());
    auto corner = [](int32_t x, int32_t y, float dx, float dz, float height) {
        return SVector3{static_cast<float>(x) + dx, height, static_cast<float>(y) + dz};
    };
    m_vertices.push_back(corner(upperLeft.x, upperLeft.y, -0.5f, -0.5f, upperLeft.heights[0]));
    m_vertices.push_back(corner(lowerLeft.x, lowerLeft.y, -0.5f, 0.5f, lowerLeft.heights[1]));
    m_vertices.push_back(corner(lowerRight.x, lowerRight.y, 0.5f, 0.5f, lowerRight.heights[2]));
    m_vertices.push_back(corner(upperRight.x, upperRight.y, 0.5f, -0.5f, upperRight.heights[3]));
    for (int32_t offset : {0, 1, 2, 2, 3, 0}) m_indices.push_back(n + offset);
}

void CGridMeshReducer::Reduce() {
    m_vertices.clear();
    m_indices.clear();
    if (m_quads.empty()) return;
    // Any start values give a box that holds all quads; coordinates beyond these would only make
    // it larger and shift the blocks, which are aligned to its upper-left corner and not to the
    // map.
    int32_t left = 100000, top = 10000, right = -100000, bottom = -10000;
    for (const SGridQuad& quad : m_quads) {
        left = std::min(left, quad.x);
        top = std::min(top, quad.y);
        right = std::max(right, quad.x);
        bottom = std::max(bottom, quad.y);
    }
    const int32_t width = right - left + 1;
    const int32_t height = bottom - top + 1;
    std::vector<SGridCell> grid(static_cast<size_t>(width) * static_cast<size_t>(height));
    auto cell = [&grid, width](int32_t x, int32_t y) -> SGridCell& {
        return grid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    };
    for (const SGridQuad& quad : m_quads) {
        if (quad.IsFlat()) {
            // The pointer stays valid because m_quads does not change during the call. Of two flat
            // quads on one pixel the later one wins. A non-flat quad leaves its cell null, and
            // that hole stops joins across it.
            cell(quad.x - left, quad.y - top).quad = &quad;
        } else {
            Emit(quad, quad, quad, quad);
        }
    }
    // Joining, level by level: pairs of equal level become one of the next.
    for (int32_t level = 0; level <= 4; ++level) {
        const int32_t size = 2 << level;
        const int32_t half = size / 2;
        auto atLevel = [level](const SGridCell& c, int32_t horizontal) {
            return c.quad != nullptr && c.horizontalLevel == horizontal && c.verticalLevel == level;
        };
        // Blocks that would reach past the box are left out: in a box 3 wide and 2 high, columns 0
        // and 1 can become one quad, while column 2 stays two single quads.
        for (int32_t by = 0; by + size <= height; by += size) {
            for (int32_t bx = 0; bx + size <= width; bx += size) {
                SGridCell& a = cell(bx, by);
                SGridCell& b = cell(bx + half, by);
                SGridCell& d = cell(bx, by + half);
                SGridCell& e = cell(bx + half, by + half);
                if (atLevel(a, level) && atLevel(b, level)) {
                    ++a.horizontalLevel;
                    ++b.horizontalLevel;
                    cell(bx + half - 1, by).joinedRight = true;
                }
                if (atLevel(d, level) && atLevel(e, level)) {
                    ++d.horizontalLevel;
                    ++e.horizontalLevel;
                    cell(bx + half - 1, by + half).joinedRight = true;
                }
                // The horizontal joins above have already raised both halves to level + 1, so the
                // full square closes here. A pair joined in one direction only ends with unequal
                // levels and takes no part in later rounds.
                if (atLevel(a, level + 1) && atLevel(d, level + 1)) {
                    ++a.verticalLevel;
                    for (int32_t x = bx; x < bx + size; ++x) {
                        cell(x, by + half - 1).joinedDown = true;
                        ++cell(x, by + half).verticalLevel;
                    }
                } else if (atLevel(a, level) && atLevel(d, level)) {
                    ++a.verticalLevel;
                    cell(bx, by + half - 1).joinedDown = true;
                }
                if (atLevel(b, level) && atLevel(e, level)) {
                    ++b.verticalLevel;
                    cell(bx + half, by + half - 1).joinedDown = true;
                }
            }
        }
    }
    // Emitting: each quad left spans down and right as far as its joins reach.
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const SGridQuad* start = cell(x, y).quad;
            if (start == nullptr) continue;
            // In a fully joined 4 by 4 block, round 0 marks rows 0 and 2 and round 1 marks row 1,
            // so the walk from row 0 ends at row 3.
            int32_t lowest = y;
            while (lowest < height - 1 && cell(x, lowest).joinedDown) ++lowest;
            int32_t rightmost = x;
            while (rightmost < width - 1 && cell(rightmost, y).joinedRight) ++rightmost;
            auto quadAt = [&](int32_t cx, int32_t cy) -> const SGridQuad& {
                const SGridQuad* quad = cell(cx, cy).quad;
                return quad != nullptr ? *quad : *start;
            };
            Emit(*start, quadAt(x, lowest), quadAt(rightmost, lowest), quadAt(rightmost, y));
            // Clearing the covered cells keeps the scan from starting another quad inside this
            // one.
            for (int32_t cy = y; cy <= lowest; ++cy)
                for (int32_t cx = x; cx <= rightmost; ++cx) cell(cx, cy).quad = nullptr;
        }
    }
}
