// The world mesh: the map cut into 50 x 50 pixel cells, every province given to the cell that holds its
// position, and per cell the terrain quads of its land provinces (one quad or half quad per pixel, in
// the list of its terrain layer, its province's list and, on a province border, the border list), the
// reduced mesh of its impassable terrain and the beach mesh along its coasts. Building it also finds the
// coastal provinces: a land province with a pixel beside water, a sea zone beside land.
//
// The province manager builds it once during world creation from the map cache. Limits of a cell are
// not fixed: any number of provinces a cell, of indices a province, of vertices a cell (32-bit indices).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "definitions/mappoint.h"
#include "mappresentation/mapcell.h"

class CGfxDevice;
class CMapCache;

// What the world mesh needs of one province.
struct SWorldProvince {
    int32_t id = 0;
    bool land = true;
    // The province's map position (its province object's); the pixels are offsets from it.
    Point position;
    const std::vector<Point>* pixels = nullptr;
    // The bounding box's left column and width.
    int32_t boxLeft = 0;
    int32_t boxWidth = 0;
    // A sea zone: one of its adjacencies is a land province.
    bool landNeighbour = false;
    SProvinceGraphics* record = nullptr;
};

class CWorldMesh {
public:
    static constexpr int32_t CellSize = 50;
    // A land province reaching further than this into the next cell links that cell to its own.
    static constexpr int32_t LinkMargin = 20;

    // maxProvinces decides the rows of the lookup textures: max(16, ceil(maxProvinces / 256)).
    CWorldMesh(const CMapCache& cache, int32_t maxProvinces);

    int32_t GetCellColumns() const { return m_columns; }
    int32_t GetCellRows() const { return m_rows; }
    std::vector<SMapCell>& GetCells() { return m_cells; }
    const std::vector<SMapCell>& GetCells() const { return m_cells; }
    int32_t GetLookupRows() const { return m_lookupRows; }
    // max(16, ceil(maxProvinces / 256)).
    static int32_t LookupRows(int32_t maxProvinces);
    // The centre of a province's texel in the lookup textures.
    void GetLookupCoordinates(int32_t provinceId, float& u, float& v) const;

    // Builds every cell from the provinces (in id order) and returns the coastal flag of each, in the
    // provinces' order. With a device the impassable-terrain meshes are welded through it.
    std::vector<bool> Build(const std::vector<SWorldProvince>& provinces, const std::shared_ptr<CGfxDevice>& device);

    // The steps of Build, for the province manager and the tests.
    // The entries of one land province's pixels, per terrain layer, and the coast records of its
    // pixels in the cell; true when one of them is a coast pixel (`CMap::IsCoastPixel`).
    bool AppendProvinceEntries(SMapCell& cell, const SWorldProvince& province,
                               std::vector<std::vector<STerrainEntry>>& layers);
    // Empties the per-province index lists of the cell being built.
    void ResetProvinceSlots();
    // Appends the patch's quads: vertices to the cell, indices to the layer's list, the province's
    // slot and, for border pixels, the cell's border list.
    void GenerateTerrainQuads(SMapCell& cell, std::vector<uint32_t>& layerIndices, const STerrainPatch& patch);
    // The reduced (and, with a device, welded) mesh of the cell's pixels of terrain index 255.
    void BuildImpassableMesh(int32_t cellIndex, const std::shared_ptr<CGfxDevice>& device);
    // The coast records of a land pixel; true when it made one.
    bool AppendCoastRecords(SCoastList& coast, Point pixel, int32_t provinceId) const;
    // The cell's beach mesh from its coast records, relative to the cell centre (in pixels).
    void BuildBeachMesh(SMapCell& cell, float centreX, float centreY) const;

private:
    // A pixel's x brought onto the map (provinces across the east-west edge reach past it).
    int32_t WrapX(int32_t x) const;
    // Bit 1 right, 2 above, 4 left, 8 below: the neighbour's terrain layer differs from the layer; a
    // neighbour off the map is no change.
    uint8_t EdgeFlags(int32_t layer, Point right, Point above, Point left, Point below) const;
    bool IsBorderPixel(Point pixel) const;
    void BuildCell(int32_t index, const std::vector<const SWorldProvince*>& provinces,
                   const std::shared_ptr<CGfxDevice>& device, std::vector<bool>& coastal,
                   const std::vector<SWorldProvince>& all);

    const CMapCache& m_cache;
    int32_t m_width;
    int32_t m_height;
    int32_t m_seaStart;
    int32_t m_layerCount;
    int32_t m_lookupRows;
    int32_t m_columns;
    int32_t m_rows;
    std::vector<SMapCell> m_cells;
    // The per-province index lists of the cell being built: (province id, indices), in the order the
    // provinces first got a quad.
    std::vector<std::pair<int32_t, std::vector<uint32_t>>> m_slots;
};
