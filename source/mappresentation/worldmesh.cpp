/*
 * Turns the cached map into the meshes of each cell. Build lays out the grid, hands every province
 * to one cell and then runs BuildCell cell by cell. There the pixels of land provinces become
 * terrain entries and coast records; the entries are grouped into patches by terrain layer and
 * turned into quads, the records into beach pieces. m_slots collects the indices per province for
 * one cell at a time, so it is emptied around each cell's quads. Vertex (x, y) of the cache is the
 * lower right corner of pixel (x, y), which explains the x - 1 and y - 1 throughout.
 */
#include "mappresentation/worldmesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/gfxfvf.h"
#include "gfx/mesh/gfxmesh.h"
#include "map/map.h"
#include "mappresentation/gridmeshreducer.h"
#include "mappresentation/mapcache.h"

namespace {

// Scales the vector to length 1: (2, 1, 0) has length 2.236 and becomes about (0.894, 0.447, 0). A
// zero vector would divide by zero; the callers pass fixed non-zero ones.
SVector3 Direction(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

}  // namespace

// The cache is held by reference and must outlive the mesh. The extra column and row take the
// remainder of the division: width 120 gives 3 columns, the last one partly filled, while width
// 100 also gives 3, the last one without pixels. The column and row counts read m_width and
// m_height, so those must stay declared before them in the class. A negative layer count becomes
// 0, since it is used to size vectors.
CWorldMesh::CWorldMesh(const CMapCache& cache, int32_t maxProvinces)
    : m_cache(cache), m_width(cache.GetSource().width), m_height(cache.GetSource().height),
      m_seaStart(cache.GetSource().seaStart), m_layerCount(std::max(cache.GetSource().layerCount, 0)),
      m_lookupRows(LookupRows(maxProvinces)),
      m_columns(m_width / CellSize + 1), m_rows(m_height / CellSize + 1) {}

void CWorldMesh::GetLookupCoordinates(int32_t provinceId, float& u, float& v) const {
    const int32_t row = provinceId >> 8;
    u = static_cast<float>(provinceId & 255) / 256.0f + 1.0f / 512.0f;
    v = static_cast<float>(row) / static_cast<float>(m_lookupRows) + 1.0f / (2.0f * static_cast<float>(m_lookupRows));
}

int32_t CWorldMesh::LookupRows(int32_t maxProvinces) {
    // Adding 255 before the division rounds up: 5000 provinces give 5255 / 256 = 20 rows. The sum
    // is made in 64 bits so that it cannot overflow near the top of the 32-bit range, and a
    // negative count is taken as 0, which gives 16 rows.
    return std::max<int32_t>(16, static_cast<int32_t>((std::max<int64_t>(maxProvinces, 0) + 255) / 256));
}

int32_t CWorldMesh::WrapX(int32_t x) const {
    if (m_width <= 0) return x;
    // The remainder of a negative number is negative in C++, hence the second step: with width
    // 100, x = -1 gives -1, then 99. An empty map returns x unchanged above, as the remainder by
    // zero is undefined.
    return ((x % m_width) + m_width) % m_width;
}

uint8_t CWorldMesh::EdgeFlags(int32_t layer, Point right, Point above, Point left, Point below) const {
    const SMapCacheSource& source = m_cache.GetSource();
    uint8_t flags = 0;
    const Point neighbours[4] = {right, above, left, below};
    for (int bit = 0; bit < 4; ++bit) {
        // Only x is wrapped, as the map joins east to west but not north to south; a row off the
        // map fails IsInside and sets no bit.
        const Point p{WrapX(neighbours[bit].x), neighbours[bit].y};
        if (source.IsInside(p.x, p.y) && source.GetLayer(p.x, p.y) != layer) flags |= static_cast<uint8_t>(1 << bit);
    }
    return flags;
}

// Looks at all eight neighbours, across the east-west edge too. A border lies between two land
// provinces or between two sea zones; where land meets sea the pixel does not count by that pair,
// though another neighbour may still make it one.
bool CWorldMesh::IsBorderPixel(Point pixel) const {
    const SMapCacheSource& source = m_cache.GetSource();
    const int32_t id = source.GetProvinceId(pixel.x, pixel.y);
    const bool sea = id >= m_seaStart;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            // Beyond the top and bottom rows there is no other province.
            if (!source.IsInside(WrapX(pixel.x + dx), pixel.y + dy)) continue;
            const int32_t other = source.GetProvinceId(WrapX(pixel.x + dx), pixel.y + dy);
            if (other != id && (other >= m_seaStart) == sea) return true;
        }
    }
    return false;
}

// The lists in layers are resized but not emptied, so the caller passes fresh ones for each
// province. A province without a pixel list returns false and leaves layers as it was.
bool CWorldMesh::AppendProvinceEntries(SMapCell& cell, const SWorldProvince& province,
                                       std::vector<std::vector<STerrainEntry>>& layers) {
    const SMapCacheSource& source = m_cache.GetSource();
    bool coast = false;
    if (province.pixels == nullptr) return false;
    layers.resize(static_cast<size_t>(m_layerCount));
    for (const Point& offset : *province.pixels) {
        // The wrapped x is for reading the map; the quad keeps the unwrapped offset. A province
        // across the east-west edge thus stays in one piece instead of being torn to both ends of
        // the map.
        const int32_t x = WrapX(province.position.x + offset.x);
        const int32_t y = province.position.y + offset.y;
        const auto fx = static_cast<float>(offset.x);
        const auto fy = static_cast<float>(offset.y);
        const int32_t layer = source.GetLayer(x, y);
        // A pixel whose layer is out of range gets no terrain quad, but it is still tested for
        // coast below.
        if (layer >= 0 && layer < m_layerCount) {
            std::vector<STerrainEntry>& list = layers[static_cast<size_t>(layer)];
            const uint8_t b = m_cache.GetCutFlags(x, y);
            // A cut corner belongs to someone else, so this province keeps the opposite half:
            // upper left cut, lower right kept. The first matching flag decides, and an uncut
            // pixel stays whole.
            const uint8_t diagonal = (b & CUT_UPPER_LEFT)    ? DIAGONAL_LOWER_RIGHT
                                     : (b & CUT_UPPER_RIGHT) ? DIAGONAL_LOWER_LEFT
                                     : (b & CUT_LOWER_LEFT)  ? DIAGONAL_UPPER_RIGHT
                                     : (b & CUT_LOWER_RIGHT) ? DIAGONAL_UPPER_LEFT
                                                             : DIAGONAL_WHOLE;
            list.push_back({fx, fy, {x, y}, EdgeFlags(layer, {x + 1, y}, {x, y - 1}, {x - 1, y}, {x, y + 1}), diagonal});
            if (b & CUT_FROM_RIGHT) {
                // The pixel to the right gives one of its left corners to this province.
                const uint8_t code = m_cache.GetCutFlags(WrapX(x + 1), y) & CUT_CODE_MASK;
                // The half is the very corner that the neighbour lost. If its upper left is cut,
                // it draws the lower right half itself and this province draws the upper left one,
                // so together they fill the pixel. Any other code adds nothing.
                const uint8_t half = code == CUT_UPPER_LEFT ? DIAGONAL_UPPER_LEFT
                                     : code == CUT_LOWER_LEFT ? DIAGONAL_LOWER_LEFT
                                                              : DIAGONAL_WHOLE;
                if (half != DIAGONAL_WHOLE)
                    list.push_back({fx + 1, fy, {WrapX(x + 1), y},
                                    EdgeFlags(layer, {x + 2, y}, {x + 1, y - 1}, {x, y}, {x + 1, y + 1}), half});
            }
            // Mirror of the case above, with the right corners of the left neighbour. The position
            // is again the unwrapped fx - 1, while the pixel for the map lookups is wrapped.
            if (b & CUT_FROM_LEFT) {
                // The pixel to the left gives one of its right corners.
                const uint8_t code = m_cache.GetCutFlags(WrapX(x - 1), y) & CUT_CODE_MASK;
                const uint8_t half = code == CUT_UPPER_RIGHT   ? DIAGONAL_UPPER_RIGHT
                                     : code == CUT_LOWER_RIGHT ? DIAGONAL_LOWER_RIGHT
                                                               : DIAGONAL_WHOLE;
                if (half != DIAGONAL_WHOLE)
                    list.push_back({fx - 1, fy, {WrapX(x - 1), y},
                                    EdgeFlags(layer, {x, y}, {x - 1, y - 1}, {x - 2, y}, {x - 1, y + 1}), half});
            }
        }
        // The record keeps the pixel where the province's terrain lies, past the east-west edge too.
        const Point pixel{province.position.x + offset.x, y};
        if (m_width > 0 && CMap::IsCoastPixel(pixel, m_width, [this](int32_t px, int32_t py) { return m_cache.IsWater(px, py); })) {
            coast = true;
            AppendCoastRecords(cell.coast, pixel, province.id);
        }
    }
    return coast;
}

// Codes 0 to 3 are the sides right, left, below and above; 4 to 7 are the corners lower right,
// lower left, upper right and upper left. A corner needs water on the diagonal and on both sides
// next to it, since its triangle fills the gap between two side strips. A one-pixel island gets
// all eight records, a pixel with water only to its right just code 0.
bool CWorldMesh::AppendCoastRecords(SCoastList& coast, Point pixel, int32_t provinceId) const {
    const size_t before = coast.records.size();
    auto water = [this, &pixel](int32_t dx, int32_t dy) { return m_cache.IsWater(WrapX(pixel.x + dx), pixel.y + dy); };
    auto add = [&](int32_t code) { coast.Add({pixel.x, pixel.y, code, provinceId}); };
    if (water(0, 1)) add(2);
    if (water(0, -1)) add(3);
    if (water(1, 0)) add(0);
    if (water(-1, 0)) add(1);
    if (water(-1, -1) && water(0, -1) && water(-1, 0)) add(7);
    if (water(1, -1) && water(0, -1) && water(1, 0)) add(6);
    if (water(-1, 1) && water(-1, 0) && water(0, 1)) add(5);
    if (water(1, 1) && water(1, 0) && water(0, 1)) add(4);
    return coast.records.size() > before;
}

// Needs the cell's coast records, which AppendProvinceEntries collects first. A side record
// becomes a quad and a corner record a triangle. Without records both beach lists end up empty.
void CWorldMesh::BuildBeachMesh(SMapCell& cell, float centreX, float centreY) const {
    cell.beachVertices.clear();
    cell.beachIndices.clear();
    if (cell.coast.vertexCount == 0) return;
    cell.beachVertices.reserve(static_cast<size_t>(cell.coast.vertexCount));
    cell.beachIndices.reserve(static_cast<size_t>(cell.coast.indexCount));
    const SVector3 toRight = Direction(2, 1, 0);
    const SVector3 toLeft = Direction(-2, 1, 0);
    const SVector3 toBelow = Direction(0, 1, 2);
    const SVector3 toAbove = Direction(0, 1, -2);
    for (const SCoastRecord& record : cell.coast.records) {
        // Heights and normals are read on the map; the piece is placed where the pixel's terrain lies.
        const int32_t x = WrapX(record.x);
        const int32_t y = record.y;
        float u = 0, v = 0;
        GetLookupCoordinates(record.provinceId, u, v);
        // The offsets dx and dz place the vertex around the pixel's centre, while vx and vy name
        // the cache vertex at that same corner. The two must agree, or the beach would not meet
        // the terrain's edge.
        auto top = [&](float dx, float dz, int32_t vx, int32_t vy) {
            return SBeachVertex{{dx, m_cache.GetVertexHeight(vx, vy), dz}, m_cache.GetNormal(vx, vy), u, v};
        };
        // The outer edge lies at the fixed height -2.1 and 3 pixels from the pixel's centre, so a
        // strip is 2.5 pixels wide. Its normal is given by direction, not read from the map.
        auto low = [&](float dx, float dz, const SVector3& normal) { return SBeachVertex{{dx, -2.1f, dz}, normal, u, v}; };
        SBeachVertex corners[4];
        int32_t count = 4;
        switch (record.code) {
            case 0:
                corners[0] = top(0.5f, -0.5f, x, y - 1), corners[1] = top(0.5f, 0.5f, x, y);
                corners[2] = low(3, 0.5f, toRight), corners[3] = low(3, -0.5f, toRight);
                break;
            case 1:
                corners[0] = top(-0.5f, 0.5f, x - 1, y), corners[1] = top(-0.5f, -0.5f, x - 1, y - 1);
                corners[2] = low(-3, -0.5f, toLeft), corners[3] = low(-3, 0.5f, toLeft);
                break;
            case 2:
                corners[0] = top(0.5f, 0.5f, x, y), corners[1] = top(-0.5f, 0.5f, x - 1, y);
                corners[2] = low(-0.5f, 3, toBelow), corners[3] = low(0.5f, 3, toBelow);
                break;
            case 3:
                corners[0] = top(-0.5f, -0.5f, x - 1, y - 1), corners[1] = top(0.5f, -0.5f, x, y - 1);
                corners[2] = low(0.5f, -3, toAbove), corners[3] = low(-0.5f, -3, toAbove);
                break;
            case 4:
                // The two low points are also the ends of the strips of codes 2 and 0, so the
                // triangle closes the wedge between them without a gap. The other three corners
                // work the same way.
                corners[0] = top(0.5f, 0.5f, x, y), corners[1] = low(0.5f, 3, toBelow), corners[2] = low(3, 0.5f, toRight);
                count = 3;
                break;
            case 5:
                corners[0] = top(-0.5f, 0.5f, x - 1, y), corners[1] = low(-0.5f, 3, toBelow), corners[2] = low(-3, 0.5f, toLeft);
                count = 3;
                break;
            case 6:
                corners[0] = top(0.5f, -0.5f, x, y - 1), corners[1] = low(0.5f, -3, toAbove), corners[2] = low(3, -0.5f, toRight);
                count = 3;
                break;
            // Code 7, the upper left corner, is the one left for this branch among the codes that
            // AppendCoastRecords makes.
            default:
                corners[0] = top(-0.5f, -0.5f, x - 1, y - 1), corners[1] = low(-0.5f, -3, toAbove);
                corners[2] = low(-3, -0.5f, toLeft);
                count = 3;
                break;
        }
        // No vertices are shared between records; each one appends its own three or four and
        // counts its indices from here.
        const auto base = static_cast<uint32_t>(cell.beachVertices.size());
        for (int32_t i = 0; i < count; ++i) {
            SBeachVertex vertex = corners[i];
            // record.x is not wrapped: for a pixel at x = -2 in the first column, whose centre is
            // 25, the piece lands at about -27, next to the terrain quad of the same pixel.
            vertex.position.x += static_cast<float>(record.x) - centreX;
            vertex.position.z += static_cast<float>(y) - centreY;
            cell.beachVertices.push_back(vertex);
        }
        for (uint32_t index : {base, base + 1, base + 2}) cell.beachIndices.push_back(index);
        // A quad is the triangles 0, 1, 2 and 0, 2, 3; a corner piece has the first one alone.
        if (count == 4)
            for (uint32_t index : {base, base + 2, base + 3}) cell.beachIndices.push_back(index);
    }
}

void CWorldMesh::ResetProvinceSlots() { m_slots.clear(); }

// Can be called several times for one province, once per layer, and the indices then gather in the
// same slot. Slots hold indices into this cell's vertices, so they must be reset before another
// cell begins. An empty patch makes no slot.
void CWorldMesh::GenerateTerrainQuads(SMapCell& cell, std::vector<uint32_t>& layerIndices, const STerrainPatch& patch) {
    if (patch.entries.empty()) return;
    auto slot = std::find_if(m_slots.begin(), m_slots.end(), [&patch](const auto& s) { return s.first == patch.provinceId; });
    if (slot == m_slots.end()) {
        m_slots.emplace_back(patch.provinceId, std::vector<uint32_t>());
        // The iterator is taken anew because emplace_back may move the storage. No slot is added
        // during the loop below, so it stays valid there.
        slot = m_slots.end() - 1;
    }
    float lookupU = 0, lookupV = 0;
    GetLookupCoordinates(patch.provinceId, lookupU, lookupV);
    for (const STerrainEntry& entry : patch.entries) {
        const auto base = static_cast<uint32_t>(cell.terrainVertices.size());
        const int32_t x = entry.pixel.x;
        const int32_t y = entry.pixel.y;
        // The edge flags choose one tile of a 4 x 4 texture: the right and above bits give the
        // column, the left and below bits the row. Flags 9, a change to the right and below, give
        // column 1 and row 2, so u runs from 0.25 to 0.5 and v from 0.5 to 0.75.
        const int32_t a = entry.edgeFlags & 3;
        const int32_t b = entry.edgeFlags >> 2;
        const float uA = static_cast<float>(a) / 4.0f;
        const float uB = uA + 0.25f;
        const float vA = static_cast<float>(b) / 4.0f;
        const float vB = vA + 0.25f;
        const float px = entry.x + patch.offset.x;
        const float py = patch.offset.y;
        const float pz = entry.y + patch.offset.z;
        auto corner = [&](float dx, float dz, int32_t vx, int32_t vy, float u, float v) {
            return STerrainVertex{{px + dx, py + m_cache.GetVertexHeight(vx, vy), pz + dz}, m_cache.GetNormal(vx, vy), u, v,
                                  lookupU, lookupV};
        };
        // The upper corners take the larger v, so v falls from the top of the pixel to its bottom.
        const STerrainVertex c00 = corner(-0.5f, -0.5f, x - 1, y - 1, uA, vB);
        const STerrainVertex c10 = corner(0.5f, -0.5f, x, y - 1, uB, vB);
        const STerrainVertex c01 = corner(-0.5f, 0.5f, x - 1, y, uA, vA);
        const STerrainVertex c11 = corner(0.5f, 0.5f, x, y, uB, vA);
        // A half quad repeats its last corner, which makes the second triangle, 2, 3, 0, one of
        // zero area. Every entry thus has four vertices and six indices, and the index pattern
        // below and the reserves in BuildCell rely on that.
        switch (entry.diagonal) {
            case DIAGONAL_UPPER_LEFT: cell.terrainVertices.insert(cell.terrainVertices.end(), {c00, c01, c10, c10}); break;
            case DIAGONAL_UPPER_RIGHT: cell.terrainVertices.insert(cell.terrainVertices.end(), {c00, c11, c10, c10}); break;
            case DIAGONAL_LOWER_LEFT: cell.terrainVertices.insert(cell.terrainVertices.end(), {c00, c01, c11, c11}); break;
            case DIAGONAL_LOWER_RIGHT: cell.terrainVertices.insert(cell.terrainVertices.end(), {c01, c11, c10, c10}); break;
            default: cell.terrainVertices.insert(cell.terrainVertices.end(), {c00, c01, c11, c10}); break;
        }
        // Tested on the entry's own map pixel, which for a half quad is the neighbour's pixel. A
        // border pixel's indices go to the border list as well as to the other two, all pointing
        // at the same vertices.
        const bool border = IsBorderPixel(entry.pixel);
        for (uint32_t offset : {0u, 1u, 2u, 2u, 3u, 0u}) {
            if (border) cell.borderIndices.push_back(base + offset);
            layerIndices.push_back(base + offset);
            slot->second.push_back(base + offset);
        }
    }
}

// The cell must already exist in m_cells. Both lists are emptied first and stay empty when the
// cell has no impassable pixel or the reducer returns no triangles.
void CWorldMesh::BuildImpassableMesh(int32_t cellIndex, const std::shared_ptr<CGfxDevice>& device) {
    SMapCell& cell = m_cells[static_cast<size_t>(cellIndex)];
    cell.impassableVertices.clear();
    cell.impassableIndices.clear();
    const int32_t column = cellIndex % m_columns;
    const int32_t row = cellIndex / m_columns;
    const int32_t left = column * CellSize;
    const int32_t top = row * CellSize;
    const SMapCacheSource& source = m_cache.GetSource();
    std::vector<SGridQuad> quads;
    // The limits are cut to the map because the last column and row usually reach past it; a cell
    // wholly outside runs no loop.
    for (int32_t y = top; y < std::min(top + CellSize, m_height); ++y) {
        for (int32_t x = left; x < std::min(left + CellSize, m_width); ++x) {
            if (!source.IsImpassable(x, y)) continue;
            auto lifted = [this](int32_t vx, int32_t vy) {
                const float height = m_cache.GetVertexHeight(vx, vy);
                // Corners lower than 0.1 are raised to 1, so the impassable mesh does not follow
                // the ground down to the water or below it.
                return height < 0.1f ? 1.0f : height;
            };
            // Positions count from the cell's centre: the first pixel of a cell is at -25, the
            // last at 24. The heights go upper left, lower left, lower right, upper right.
            quads.push_back({x - left - CellSize / 2, y - top - CellSize / 2,
                             {lifted(x - 1, y - 1), lifted(x - 1, y), lifted(x, y), lifted(x, y - 1)}});
        }
    }
    if (quads.empty()) return;
    CGridMeshReducer reducer(std::move(quads));
    reducer.Reduce();
    const std::vector<SVector3>& vertices = reducer.GetVertices();
    const std::vector<int32_t>& indices = reducer.GetIndices();
    if (indices.empty()) return;
    std::shared_ptr<CGfxMesh> mesh;
    if (device && GfxCreateMeshFVF(static_cast<uint32_t>(indices.size() / 3), static_cast<uint32_t>(vertices.size()),
                                   GfxMeshSystemMem | GfxMesh32Bit, GfxFvfXyz, device, mesh) == EGfxResult::Ok) {
        std::vector<uint8_t> bytes(vertices.size() * sizeof(SVector3));
        // The mesh format is position alone, so this copy needs SVector3 to be exactly three
        // packed floats.
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
        std::vector<uint32_t> meshIndices(indices.begin(), indices.end());
        std::vector<uint32_t> adjacency;
        SGfxWeldEpsilons epsilons;
        epsilons.position = 0.1f;
        epsilons.normal = 0.001f;
        // The cell is written only after all three calls succeed; if one fails, nothing has been
        // stored yet and the reduced mesh is used below.
        if (mesh->Write(bytes, meshIndices) == EGfxResult::Ok && mesh->GenerateAdjacency(0.01f, adjacency) == EGfxResult::Ok &&
            GfxWeldVertices(*mesh, GfxWeldPartialMatches, &epsilons, adjacency.data(), nullptr, nullptr, nullptr) ==
                EGfxResult::Ok) {
            for (uint32_t i = 0; i < mesh->GetNumVertices(); ++i) {
                const SGfxVector3 position = mesh->GetPosition(i);
                cell.impassableVertices.push_back({position.x, position.y, position.z});
            }
            cell.impassableIndices = mesh->GetIndices();
            return;
        }
    }
    // Without a device (or when the layer refuses the mesh) the reduced mesh is kept as it is.
    cell.impassableVertices = vertices;
    cell.impassableIndices.assign(indices.begin(), indices.end());
}

// The order matters: AppendProvinceEntries collects patches and coast records, then the quads are
// made, then the beach from the records. The pointers in provinces must point into all, because
// their distance from its start is the position of the coastal flag.
void CWorldMesh::BuildCell(int32_t index, const std::vector<const SWorldProvince*>& provinces,
                           const std::shared_ptr<CGfxDevice>& device, std::vector<bool>& coastal,
                           const std::vector<SWorldProvince>& all) {
    SMapCell& cell = m_cells[static_cast<size_t>(index)];
    cell.coast.Clear();
    BuildImpassableMesh(index, device);
    const float centreX = static_cast<float>((index % m_columns) * CellSize + CellSize / 2);
    const float centreY = static_cast<float>((index / m_columns) * CellSize + CellSize / 2);
    if (!provinces.empty()) {
        // The three province lists run in parallel. A sea zone or a province without quads keeps
        // its place with an empty index list and id 0.
        cell.provinces.clear();
        for (const SWorldProvince* province : provinces) cell.provinces.push_back(province->record);
        cell.provinceIndices.assign(provinces.size(), {});
        cell.provinceIds.assign(provinces.size(), 0);
        std::vector<std::vector<STerrainPatch>> patches(static_cast<size_t>(m_layerCount));
        for (const SWorldProvince* province : provinces) {
            const auto position = static_cast<size_t>(province - all.data());
            // A sea zone makes no terrain; its flag comes from its adjacencies, not from its
            // pixels.
            if (!province->land) {
                if (province->landNeighbour) coastal[position] = true;
                continue;
            }
            std::vector<std::vector<STerrainEntry>> layers;
            if (AppendProvinceEntries(cell, *province, layers)) coastal[position] = true;
            for (size_t layer = 0; layer < layers.size(); ++layer) {
                if (layers[layer].empty()) continue;
                // The offset leads from the cell's centre to the province's position, and each
                // entry adds its own. Position (60, 70) in the cell with centre (75, 75) gives
                // (-15, -5).
                patches[layer].push_back({std::move(layers[layer]),
                                          {static_cast<float>(province->position.x) - centreX, 0.0f,
                                           static_cast<float>(province->position.y) - centreY},
                                          province->id});
            }
        }
        size_t entries = 0;
        for (const auto& layer : patches)
            for (const STerrainPatch& patch : layer) entries += patch.entries.size();
        // Without entries the terrain lists are not touched, so a cell of sea zones alone has no
        // layer lists either.
        if (entries > 0) {
            cell.terrainVertices.reserve(entries * 4);
            ResetProvinceSlots();
            cell.layerIndices.assign(static_cast<size_t>(m_layerCount), {});
            // Layer after layer, so the vertices of one layer lie together in the cell.
            for (size_t layer = 0; layer < patches.size(); ++layer) {
                size_t layerEntries = 0;
                for (const STerrainPatch& patch : patches[layer]) layerEntries += patch.entries.size();
                cell.layerIndices[layer].reserve(layerEntries * 6);
                for (const STerrainPatch& patch : patches[layer]) GenerateTerrainQuads(cell, cell.layerIndices[layer], patch);
            }
            // Slots stand in the order of the first quad, not in the order of provinces, so each
            // is matched by id. The lists are moved out, which is why the slots are reset right
            // after.
            for (auto& [id, indices] : m_slots) {
                for (size_t i = 0; i < provinces.size(); ++i) {
                    if (provinces[i]->id != id) continue;
                    cell.provinceIndices[i] = std::move(indices);
                    cell.provinceIds[i] = id;
                    break;
                }
            }
            ResetProvinceSlots();
        }
    }
    BuildBeachMesh(cell, centreX, centreY);
    // The records serve the beach mesh alone and are dropped once it exists.
    cell.coast.Clear();
}

// Starts from empty cells, so a second call replaces the first result. Provinces are sorted into
// cells before any cell is built, and each goes to a single cell, so its flag is decided once.
std::vector<bool> CWorldMesh::Build(const std::vector<SWorldProvince>& provinces, const std::shared_ptr<CGfxDevice>& device) {
    m_cells.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), SMapCell());
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const auto column = static_cast<int32_t>(i) % m_columns;
        const auto row = static_cast<int32_t>(i) / m_columns;
        // Moves the cell's vertices, which count from its centre, to their place in the world:
        // column 2 and row 0 give (125, 0, 25).
        m_cells[i].absoluteWorld = CMatrix::Translation(static_cast<float>(column * CellSize + CellSize / 2), 0.0f,
                                                        static_cast<float>(row * CellSize + CellSize / 2));
        m_cells[i].treeCounter = 0;
    }
    // These pointers stay valid because provinces is not changed during the build.
    std::vector<std::vector<const SWorldProvince*>> lists(m_cells.size());
    for (const SWorldProvince& province : provinces) {
        // A position off the grid goes to the nearest cell.
        const int32_t column = std::clamp(province.position.x / CellSize, 0, m_columns - 1);
        const int32_t row = std::clamp(province.position.y / CellSize, 0, m_rows - 1);
        const int32_t index = row * m_columns + column;
        lists[static_cast<size_t>(index)].push_back(&province);
        if (!province.land) continue;
        // The neighbour's list gets this cell's index. For a province in column 2, pixels 100 to
        // 149, the box must begin left of 80 to link the cell before, or end past 170 to link the
        // one after. Several provinces can enter the same index more than once.
        if (province.boxLeft < column * CellSize - LinkMargin && index > 0)
            m_cells[static_cast<size_t>(index - 1)].linkedCells.push_back(index);
        if (province.boxLeft + province.boxWidth > (column + 1) * CellSize + LinkMargin && index + 1 < static_cast<int32_t>(m_cells.size()))
            m_cells[static_cast<size_t>(index + 1)].linkedCells.push_back(index);
    }
    std::vector<bool> coastal(provinces.size(), false);
    for (size_t i = 0; i < m_cells.size(); ++i) BuildCell(static_cast<int32_t>(i), lists[i], device, coastal, provinces);
    return coastal;
}
