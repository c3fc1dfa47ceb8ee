/*
 * Feeds small lists of pixel quads to CGridMeshReducer and compares the quads and triangle indices
 * that come back with results worked out by hand. Quads turns each group of four emitted vertices
 * back into the pixels it covers, so that the cases can be written in pixel coordinates. Reduce
 * has to run before the vertices and indices are read. Order counts as well as content: sloped
 * quads are expected before flat ones.
 */
#include "mappresentation/gridmeshreducer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

SGridQuad Flat(int32_t x, int32_t y, float height = 1.0f) { return {x, y, {height, height, height, height}}; }
SGridQuad Sloped(int32_t x, int32_t y) { return {x, y, {1.0f, 2.0f, 3.0f, 4.0f}}; }

std::vector<SGridQuad> Block(int32_t x, int32_t y, int32_t width, int32_t height) {
    std::vector<SGridQuad> quads;
    for (int32_t row = y; row < y + height; ++row)
        for (int32_t column = x; column < x + width; ++column) quads.push_back(Flat(column, row));
    return quads;
}

// An emitted quad as its upper-left and lower-right pixel and the heights of its four corners.
struct SQuad {
    float left, top, right, bottom;
    float heights[4];
    bool operator==(const SQuad& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom &&
               std::equal(heights, heights + 4, other.heights);
    }
};

std::ostream& operator<<(std::ostream& out, const SQuad& q) {
    return out << "[" << q.left << "," << q.top << " .. " << q.right << "," << q.bottom << " h " << q.heights[0] << " "
               << q.heights[1] << " " << q.heights[2] << " " << q.heights[3] << "]";
}

// The pixels a quad spans, from its corner vertices.
std::vector<SQuad> Quads(const CGridMeshReducer& reducer) {
    // Pixel centres lie on whole coordinates, so a quad's edges lie half a pixel further out:
    // pixel (3, 4) comes as x 2.5 to 3.5 and z 3.5 to 4.5. Vertex i is the upper-left corner and i
    // + 2 the one opposite.
    const auto& v = reducer.GetVertices();
    std::vector<SQuad> quads;
    // With no vertices the loop ends at once; a bound of size() - 3 would wrap round in unsigned
    // arithmetic.
    for (size_t i = 0; i + 3 < v.size(); i += 4)
        quads.push_back({v[i].x + 0.5f, v[i].z + 0.5f, v[i + 2].x - 0.5f, v[i + 2].z - 0.5f,
                         {v[i].y, v[i + 1].y, v[i + 2].y, v[i + 3].y}});
    return quads;
}

TEST(GridMeshReducer, MergesFlatQuadsOfAlignedBlocks) {
    const SQuad sloped{0, 1, 0, 1, {1, 2, 3, 4}};
    auto with = [](std::vector<SGridQuad> quads, const std::vector<SGridQuad>& more) {
        quads.insert(quads.end(), more.begin(), more.end());
        return quads;
    };
    struct Case {
        const char* what;
        std::vector<SGridQuad> quads;
        std::vector<SQuad> expected;
    };
    // Blocks align to the grid's own corner, not to map coordinates: the 4 x 4 block at (10, 20)
    // merges whole although 10 is no multiple of 4. A joined quad takes each corner height from
    // the input quad at that corner, in the order upper-left, lower-left, lower-right,
    // upper-right, which turns 1, 2, 3, 4 by rows into 1, 3, 4, 2.
    for (const Case& c : std::initializer_list<Case>{
             {"one quad", {Flat(3, 4, 2.0f)}, {{3, 4, 3, 4, {2, 2, 2, 2}}}},
             // A sloped quad below makes the grid two rows high, so that a 2 x 2 block fits.
             {"a pair at an even column", {Flat(0, 0), Flat(1, 0), Sloped(0, 1)}, {sloped, {0, 0, 1, 0, {1, 1, 1, 1}}}},
             {"a pair at an odd column",
              {Flat(1, 0), Flat(2, 0), Sloped(0, 1)},
              {sloped, {1, 0, 1, 0, {1, 1, 1, 1}}, {2, 0, 2, 0, {1, 1, 1, 1}}}},
             {"2 x 2", Block(0, 0, 2, 2), {{0, 0, 1, 1, {1, 1, 1, 1}}}},
             {"4 x 4", Block(10, 20, 4, 4), {{10, 20, 13, 23, {1, 1, 1, 1}}}},
             {"32 x 32", Block(0, 0, 32, 32), {{0, 0, 31, 31, {1, 1, 1, 1}}}},
             // The block of columns 2 and 3 is cut by the grid's right edge: no join there.
             {"a block cut by the edge",
              Block(0, 0, 3, 2),
              {{0, 0, 1, 1, {1, 1, 1, 1}}, {2, 0, 2, 0, {1, 1, 1, 1}}, {2, 1, 2, 1, {1, 1, 1, 1}}}},
             {"non-flat quads first", with({Flat(0, 0)}, {Sloped(0, 1)}), {sloped, {0, 0, 0, 0, {1, 1, 1, 1}}}},
             {"unequal heights joined",
              {Flat(0, 0, 1.0f), Flat(1, 0, 2.0f), Flat(0, 1, 3.0f), Flat(1, 1, 4.0f)},
              {{0, 0, 1, 1, {1, 3, 4, 2}}}},
         }) {
        CGridMeshReducer reducer(c.quads);
        reducer.Reduce();
        EXPECT_EQ(Quads(reducer), c.expected) << c.what;
        std::vector<int32_t> indices;
        // Two triangles a quad, sharing the diagonal from its vertex 0 to 2; the second quad gives
        // 4, 5, 6, 6, 7, 4.
        for (int32_t n = 0; n < static_cast<int32_t>(c.expected.size()) * 4; n += 4)
            for (int32_t offset : {0, 1, 2, 2, 3, 0}) indices.push_back(n + offset);
        EXPECT_EQ(reducer.GetIndices(), indices) << c.what;
    }
}

TEST(GridMeshReducer, AnEmptyListGivesNothing) {
    CGridMeshReducer reducer({});
    reducer.Reduce();
    EXPECT_TRUE(reducer.GetVertices().empty());
    EXPECT_TRUE(reducer.GetIndices().empty());
}

}  // namespace
