// The records the world mesh is built of: the 50 x 50 pixel map cell with its meshes, the terrain
// entries and patches a cell's terrain is made from, and the coast records of its beach mesh.
//
// A cell keeps its geometry as vertex and index lists in memory (the layer keeps CPU copies of every
// buffer anyway); the draw passes upload them. Index lists are 32-bit: a cell of our map holds more
// than 65,536 terrain vertices and a province more than 20,000 indices.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "definitions/mappoint.h"
#include "graphics/matrix4.h"

struct SProvinceGraphics;

// One terrain vertex: position, normal, the tile of the 4 x 4 tile sheet and the province's texel of
// the lookup textures; 40 bytes.
struct STerrainVertex {
    SVector3 position;
    SVector3 normal;
    float tileU = 0, tileV = 0;
    float lookupU = 0, lookupV = 0;
};
static_assert(sizeof(STerrainVertex) == 40);

// One beach-mesh vertex: position, normal, the province's lookup texel; 32 bytes.
struct SBeachVertex {
    SVector3 position;
    SVector3 normal;
    float u = 0, v = 0;
};
static_assert(sizeof(SBeachVertex) == 32);

// The diagonal codes of a terrain entry: the whole square or one of its halves.
enum : uint8_t {
    DIAGONAL_WHOLE = 0,
    DIAGONAL_UPPER_LEFT = 1,
    DIAGONAL_UPPER_RIGHT = 2,
    DIAGONAL_LOWER_LEFT = 3,
    DIAGONAL_LOWER_RIGHT = 4,
};

// One pixel (or half pixel) of a province in one terrain layer.
struct STerrainEntry {
    // Relative to the province's origin.
    float x = 0, y = 0;
    // The absolute map pixel.
    Point pixel;
    // Where the terrain changes: 1 right, 2 above, 4 left, 8 below.
    uint8_t edgeFlags = 0;
    uint8_t diagonal = DIAGONAL_WHOLE;
};

// The entries of one province in one layer of one cell, with the offset of the province's origin from
// the cell centre.
struct STerrainPatch {
    std::vector<STerrainEntry> entries;
    SVector3 offset;
    int32_t provinceId = 0;
};

// Where a land pixel meets water; code 0 right, 1 left, 2 below, 3 above, 4 to 7 the corners
// lower-right, lower-left, upper-right, upper-left. A pixel of a province across the east-west edge
// keeps its x past the edge (its map column is x modulo the width), where the province's terrain lies.
struct SCoastRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t code = 0;
    int32_t provinceId = 0;

    bool operator==(const SCoastRecord&) const = default;
};

// The coast records of a cell with the beach mesh's sizes they call for: a side 4 vertices and 6
// indices, a corner 3 and 3.
struct SCoastList {
    int32_t vertexCount = 0;
    int32_t indexCount = 0;
    std::vector<SCoastRecord> records;

    void Add(const SCoastRecord& record) {
        records.push_back(record);
        vertexCount += record.code > 3 ? 3 : 4;
        indexCount += record.code > 3 ? 3 : 6;
    }
    void Clear() { *this = SCoastList(); }
};

struct SMapCell {
    // The provinces whose position lies in the cell, and per province the indices of its triangles in
    // the terrain vertices (empty for a sea zone) and its id.
    std::vector<SProvinceGraphics*> provinces;
    std::vector<std::vector<uint32_t>> provinceIndices;
    std::vector<int32_t> provinceIds;
    // Set by the per-frame update when the camera moved.
    bool visible = false;
    // Translation to the cell centre on the map (x, 0, y).
    CMatrix absoluteWorld = CMatrix::Identity();
    // Set by the per-frame update when the camera moved: the translation from the camera target to the
    // cell centre (wrapped east-west while in view), its inverse, and for a cell in view that translation
    // times the viewport camera's view and projection.
    CMatrix world = CMatrix::Identity();
    CMatrix inverseWorld = CMatrix::Identity();
    CMatrix worldViewProjection = CMatrix::Identity();
    // Per terrain layer, the indices of its triangles.
    std::vector<std::vector<uint32_t>> layerIndices;
    std::vector<STerrainVertex> terrainVertices;
    // The quads of province-border pixels.
    std::vector<uint32_t> borderIndices;
    std::vector<SBeachVertex> beachVertices;
    std::vector<uint32_t> beachIndices;
    std::vector<SVector3> impassableVertices;
    std::vector<uint32_t> impassableIndices;
    int32_t treeCounter = 0;
    // Cells that must be drawn whenever this one is.
    std::vector<int32_t> linkedCells;
    // While the cell is built.
    SCoastList coast;
};
