// The world map: the single object that owns the geography of a game. It is read once at start-up from
// "default.map", which names the other map files (the province colour table, four bitmaps, terrain and
// tree types, continents, positions, special adjacencies and climate); after reading them it derives
// its per-pixel tables, the provinces' neighbours, centres and pixel paths, and the naval distances,
// reading the expensive results from the binary caches in "map\cache" while they are current.
//
// Afterwards it answers geography questions for the whole game: the province of an id, the province,
// terrain, river or height under a pixel, the distance between provinces. The map wraps around
// horizontally (x = width is x = 0 again), not vertically. Every part of the game reaches it through
// GetMap().
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/list.h"
#include "definitions/fixedpoint.h"
#include "definitions/mappoint.h"
#include "definitions/nativetype.h"
#include "map/provinceentryfacts.h"
#include "persist/persistent.h"

class CBitmap;
class CContinent;
class CMapProvince;
class CProvinceTemplate;
struct SProvinceSearchGraph;
class CTerrain;
class CTree;
class CZAMGraphics;
class CZAMIdler;

class CMap : public CPersistent, public TNativeTypeTarget {
public:
    static constexpr int32_t ColorBucketCount = 512;
    static constexpr int32_t TerrainTableSize = 256;
    // River bytes from this value on mean "no river".
    static constexpr uint8_t NoRiver = 254;

    // Resolves the fixed names "default.map", "cache/time" and "cache/navaldist.bin".
    CMap();
    ~CMap() override;
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    // The keys of "default.map": the file keys (each resolved in the map folder) and the integers
    // "max_provinces" and "sea_starts". Any other key is logged and skipped.
    void HandleToken(CReader& reader, int32_t kind) override;
    // The whole load: reads every map file, builds the tables and reads or rebuilds the caches.
    // A map file that cannot be opened, or a bitmap that is refused, throws CFileException.
    void PostRead() override;
    virtual int32_t GetMaxProvinces() const { return m_maxProvinces; }

    // The path of a file of the map folder, as the map folder's mod mode says.
    static std::string ResolvePath(const std::string& fileName);
    // The graphics object that draws the loading screen while the caches are calculated (none: no
    // loading screen).
    void SetGraphics(CZAMGraphics* graphics) { m_graphics = graphics; }
    // The graphics object on which map objects (construction sites, colonists, units' shields) are
    // made; none on a machine without one.
    CZAMGraphics* GetGraphics() const { return m_graphics; }

    // Provinces and templates.
    // The province of the id; for an id outside the provinces logs and returns province 0.
    CMapProvince* GetProvince(int32_t id) const {
        if (id >= 0 && id < GetProvinceCount()) [[likely]] return m_provinces[static_cast<size_t>(id)];
        return MissingProvince(id);
    }
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    // Every province by id (province id has the template of id); empty before the load.
    const std::vector<CMapProvince*>& GetProvinces() const { return m_provinces; }
    // By province id, what a path search reads of each province: its template's centroid as
    // GetCentroids holds it (none for an id beyond them) and what a unit's entry reads of it, which
    // the province writes as it changes (CProvince::GetEntryFacts).
    const std::vector<SProvinceSearchFacts>& GetSearchFacts() const { return m_searchFacts; }
    int32_t GetSeaStart() const { return m_seaStart; }
    // The template of the id; null for an id outside the templates.
    CProvinceTemplate* GetTemplate(int32_t id) const;
    int32_t GetTemplateCount() const { return static_cast<int32_t>(m_templates.size()); }
    const std::vector<CProvinceTemplate*>& GetTemplates() const { return m_templates; }

    // Pixels. Every lookup is safe for any pixel: outside the map it answers "nothing".
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // A land pixel lies on the coast when water lies beside one of its four sides: the world mesh draws
    // a beach there, and a land province with such a pixel is coastal, whether or not a mesh is built.
    // x wraps around the map (width > 0); isWater answers false beyond the top and bottom rows.
    template <typename Water>
    static bool IsCoastPixel(Point pixel, int32_t width, const Water& isWater) {
        auto wrap = [width](int32_t x) { return ((x % width) + width) % width; };
        return isWater(wrap(pixel.x + 1), pixel.y) || isWater(wrap(pixel.x - 1), pixel.y) ||
               isWater(wrap(pixel.x), pixel.y + 1) || isWater(wrap(pixel.x), pixel.y - 1);
    }
    // The template of the pixel; null for black and white pixels and outside the map.
    CProvinceTemplate* GetTemplateAt(int32_t x, int32_t y) const;
    // The template of every pixel, row by row (index y x width + x); empty before the load.
    const std::vector<CProvinceTemplate*>& GetPixelTable() const { return m_pixelTable; }
    // The province id of the pixel's colour: -1 for black and white (and outside the map), 0 for a
    // colour that no province defines.
    int32_t GetProvinceIdAt(int32_t x, int32_t y) const;
    // The id whose colour is exactly (r, g, b), the first one defined with it; 0 when none.
    int32_t FindColorIndex(int32_t r, int32_t g, int32_t b) const;
    // The terrain of the pixel's palette index; null when no terrain uses it (or outside the map).
    const CTerrain* GetTerrainAt(int32_t x, int32_t y) const;
    // 4 minus the position of the pixel's palette index in its terrain's colours (0 from the fifth on);
    // 4 when the terrain lists no colour.
    int32_t GetTerrainVariantAt(int32_t x, int32_t y) const;
    // The rivers bitmap's byte (below NoRiver: a river); NoRiver outside the map.
    uint8_t GetRiverAt(int32_t x, int32_t y) const;
    // The ground height from the topology byte; 0 outside the map.
    float GetHeight(int32_t x, int32_t y) const;
    float GetInterpolatedHeight(float x, float y) const;
    // The pixels of the rectangle, row by row, whose terrain palette index is 255.
    std::vector<Point> FindTerrainIndexPixels(int32_t x, int32_t y, int32_t width, int32_t height) const;

    // Distances.
    // The distance between the centroids of two provinces, across the east-west edge when shorter.
    CFixedPoint GetDistance(int32_t a, int32_t b) const;
    // Every template's centroid, by id; made with the centres, which copy them into the search facts
    // (GetSearchFacts), where the path searches' estimates read them.
    const std::vector<Point>& GetCentroids() const { return m_centroids; }
    // GetDistance from the province to every province, by id: made on the first question and kept
    // with the map (the centres of trade ask it every month); empty for an id outside the templates.
    const std::vector<CFixedPoint>& GetDistancesFrom(int32_t id) const;
    // The path length over open sea between two templates with naval indices; 0 when either has none.
    CFixedPoint GetNavalDistance(int32_t a, int32_t b) const;
    int32_t GetNavalCount() const { return m_navalCount; }

    // Terrains, trees, continents.
    const CTerrain* GetTerrainByName(const std::string& name) const;
    const CTree* GetTreeByName(const std::string& name) const;
    std::vector<CTree*> GetTrees() const { return m_trees; }
    int32_t GetTerrainTableSize() const { return TerrainTableSize; }
    // The distinct terrains of the terrain table, in palette order.
    int32_t CountTerrains() const;
    CList<CTerrain*> GetTerrains() const;
    const CTerrain* GetTerrainByIndex(int32_t paletteIndex) const;
    const CContinent* GetContinentByName(const std::string& name) const;
    const std::vector<CContinent*>& GetContinents() const { return m_continents; }

    // The screen.
    // Stores the current screen in the map and in every province.
    void SetIdler(CZAMIdler* idler);
    CZAMIdler* GetIdler() const { return m_idler; }
    // The map pixel under a screen point, through the current screen's map view; (0, 0) without one.
    Point ScreenToMapPixel(float x, float y) const;
    // The same as a position (x, 0, y) in float pixels; (0, 0, 0) without a map view.
    SVector3 ScreenToMapPosition(float x, float y) const;

    // Writes the positions file anew from the templates (for the map-nudging tool).
    void WritePositions() const;
    // Empties every template's pixel list once the map presentation has built its meshes.
    void ClearTemplatePixels();
    // Reads a block { x = <int> y = <int> } (other keys ignored).
    static Point ReadIntPoint(CReader& reader);

    // Caches.
    bool AreCachesOutdated() const { return m_cachesOutdated; }
    // True when a source file of the caches is missing or newer than the cache stamp.
    bool IsCacheOutdated() const;
    // The files whose modification times decide whether the caches are current.
    std::vector<std::string> GetCacheSourceFiles() const;
    // The files whose bytes are summed into the cache stamp.
    std::vector<std::string> GetCacheStampFiles() const;
    // What the cache stamp holds: the byte sum of the stamp files, as four bytes.
    std::vector<uint8_t> GetCacheStampBytes() const;
    // Writes the cache stamp: the byte sum of the stamp files. Nothing when it cannot be created.
    void WriteCacheStamp() const;
    // Reads the naval distances file; false when it is missing or not exactly naval count squared floats.
    bool ReadNavalDistances();
    // Takes the naval distances from a cache file's bytes: exactly naval count squared floats, each
    // finite, not negative and no farther than any map reaches. False when they are not (the distances
    // are then to be searched again).
    bool ParseNavalDistances(const std::vector<uint8_t>& bytes);
    // Reads the naval distances, or searches them (on as many cores as there are) and writes the file.
    void CalcNavalDistances();

    // The path over open sea (ports at both ends) from start to goal: the province ids after the start
    // up to the goal. False when there is none.
    bool FindProvincePath(int32_t start, int32_t goal, CList<int32_t>& path) const;
    // The templates' adjacencies as the path searches read them; none before the paths are calculated
    // and once a template's adjacencies or crossing costs have changed since.
    const SProvinceSearchGraph* GetSearchGraph() const;

    // Where the natives file puts its native types.
    int32_t GetProvinceTemplateCount() const override { return GetTemplateCount(); }
    void SetProvinceNativeType(int32_t provinceId, const CNativeType& type) override;

    // The resolved names of the map files.
    const std::string& GetDefinitionsFile() const { return m_definitionsFile; }
    const std::string& GetPositionsFile() const { return m_positionsFile; }
    const std::string& GetAdjacenciesFile() const { return m_adjacenciesFile; }
    const std::string& GetTopologyFile() const { return m_topologyBitmapFile; }
    static const std::string& GetMapFileName();
    static const std::string& GetCacheStampFileName();
    static const std::string& GetNavalDistanceFileName();

    // The map files (each also called by PostRead, in its order).
    void ReadDefinitions();
    void LoadProvinceBitmap();
    void LoadRiverBitmap();
    void LoadTopologyBitmap();
    void LoadTerrainBitmap();
    void ReadTrees();
    void ReadTerrainDefinitions();
    void ReadContinents();
    void BuildPixelTables();
    void BuildAdjacencies();
    void ReadAdjacencies();
    void AssignContinents();
    // Notes which provinces are open sea (sea zones that are no lakes), for the naval searches; after
    // the adjacencies and continents.
    void CollectOpenSeas();
    void ComputeCentres();
    // Flags the coasts as the world mesh, which draws them, finds them, so that a machine without
    // graphics plays with the coasts of one with them: a sea zone with a land neighbour is coastal sea
    // (after the adjacencies), a land province with a coast pixel is coastal (after the centres).
    void MarkCoasts();
    void ReadPositions();
    void ReadClimate();

private:
    // GetProvince's answer for an id outside the provinces: logged, province 0 (none while empty).
    CMapProvince* MissingProvince(int32_t id) const;
    // Loads one bitmap of the map; throws CFileException when the file cannot be opened, is refused,
    // has the wrong depth or (but for the provinces bitmap) another size than the provinces bitmap.
    std::unique_ptr<CBitmap> LoadBitmap(const std::string& path, int32_t bitsPerPixel) const;
    // The byte of an 8-bit bitmap at a pixel inside the map.
    static uint8_t ByteAt(const CBitmap& bitmap, int32_t x, int32_t y);
    // The province id of a pixel inside the map; -1 for black and white.
    int32_t ProvinceIdOfPixel(int32_t x, int32_t y) const;
    void CreateProvinces();
    // Reads one entry of the positions file into the template of that id.
    void ReadPositionEntry(CReader& reader, CProvinceTemplate& provinceTemplate);
    void PlacePort(CProvinceTemplate& provinceTemplate, const CMapPoint& position);
    // Naval indices for the open sea zones that no port took, in id order.
    void AssignSeaNavalIndices();
    void SearchNavalDistances();
    // Every template's pixel paths (read from the caches or searched and written) and crossing costs,
    // on as many cores as there are.
    void CalcAllPaths();
    void WriteNavalDistances() const;
    // The ground point under a screen point through the current screen's map view, brought once around
    // the map; false without a map view or when the line misses the ground.
    bool GetGroundPoint(float x, float y, float& mapX, float& mapY) const;

    bool m_cachesOutdated = false;
    std::array<CList<int32_t>, ColorBucketCount> m_colorBuckets;
    std::string m_adjacenciesFile;
    std::string m_positionsFile;
    std::string m_provincesBitmapFile;
    std::string m_terrainBitmapFile;
    std::string m_topologyBitmapFile;
    std::string m_riversBitmapFile;
    std::string m_climateFile;
    std::unique_ptr<CBitmap> m_provincesBitmap;
    std::unique_ptr<CBitmap> m_terrainBitmap;
    std::unique_ptr<CBitmap> m_topologyBitmap;
    std::unique_ptr<CBitmap> m_riversBitmap;
    std::string m_definitionsFile;
    std::string m_terrainDefinitionFile;
    std::string m_continentFile;
    std::vector<int32_t> m_colorTable;
    std::string m_treeDefinitionFile;
    std::vector<CTree*> m_trees;
    int32_t m_seaStart = 0;
    int32_t m_maxProvinces = 0;
    std::vector<CMapProvince*> m_provinces;
    std::vector<SProvinceSearchFacts> m_searchFacts;  // sized once with the provinces
    std::array<CTerrain*, TerrainTableSize> m_terrainTable{};
    std::vector<CTerrain*> m_terrains;
    std::vector<CContinent*> m_continents;
    std::vector<CProvinceTemplate*> m_templates;
    std::vector<CProvinceTemplate*> m_pixelTable;
    CZAMIdler* m_idler = nullptr;
    int32_t m_navalCount = 0;
    std::vector<float> m_navalDistances;
    std::vector<Point> m_centroids;
    // GetDistancesFrom's rows, by province id; an empty row is not made yet.
    mutable std::vector<std::vector<CFixedPoint>> m_distanceRows;
    std::vector<uint8_t> m_openSea;
    // Built at the end of CalcAllPaths.
    std::unique_ptr<SProvinceSearchGraph> m_searchGraph;
    int32_t m_width = 0;
    int32_t m_height = 0;
    CZAMGraphics* m_graphics = nullptr;
};

// Creates the map, makes it the global map and reads "default.map" with everything it names. The
// graphics object draws the loading screen while caches are calculated (none: no loading screen).
// A map file that cannot be read throws CFileException; the global map is then gone again.
CMap* CreateMap(CZAMGraphics* graphics);
// The global map; none before CreateMap.
namespace map_detail {
extern CMap* g_map;
}
inline CMap* GetMap() { return map_detail::g_map; }
// Deletes the global map (at exit).
void DestroyMap();
