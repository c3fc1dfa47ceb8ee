// The derived data the 3D world is built from, kept in "map/cache/map.bin": a height and a smoothed
// normal for every corner of every map pixel, the water pixels, the river sources, and a byte per pixel
// that tells where a province border cuts the pixel's square diagonally. (The map's own caches of
// pixel paths and naval distances are source/map's.)
//
// Vertex (X, Y) of the (w + 1) x (h + 1) grid is the lower-right corner of pixel (X, Y), so pixel (x, y)
// has the corners (x - 1, y - 1), (x, y - 1), (x - 1, y) and (x, y). The file is trusted only when it is
// newer than every source file of the map (the heightmap and "default.map" included) and has exactly the
// layout this map's size calls for; anything else is built again from the bitmaps and written anew,
// atomically. A file that cannot be written is logged and the built data used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "definitions/mappoint.h"

class CMap;

// What the cache is built from, one entry per map pixel, row by row; every lookup answers for a pixel
// outside the map too: height 0, not excluded, not water, no province (-1), no river.
struct SMapCacheSource {
    int32_t width = 0;
    int32_t height = 0;
    // The first sea-zone id.
    int32_t seaStart = 0;
    std::vector<float> heights;
    // The pixel's terrain lists the palette index 255 (impassable) first.
    std::vector<uint8_t> excluded;
    std::vector<uint8_t> water;
    std::vector<int32_t> provinceIds;
    // The rivers bitmap's byte: 0 a river source.
    std::vector<uint8_t> rivers;
    // The terrain layer of the pixel's terrain (the distinct terrains numbered in palette order); -1
    // for a pixel without a terrain or with a terrain that lists no colour.
    std::vector<int16_t> layers;
    // The terrain bitmap's byte is 255.
    std::vector<uint8_t> impassable;
    // The number of terrain layers.
    int32_t layerCount = 0;

    // Every table sized for width x height: heights 0, nothing excluded, no water, ids 0, no river,
    // layer 0, nothing impassable; one layer.
    static SMapCacheSource Empty(int32_t width, int32_t height, int32_t seaStart);
    // The tables of the loaded map.
    static SMapCacheSource FromMap(const CMap& map);

    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
    float GetHeight(int32_t x, int32_t y) const { return IsInside(x, y) ? heights[Index(x, y)] : 0.0f; }
    bool IsExcluded(int32_t x, int32_t y) const { return IsInside(x, y) && excluded[Index(x, y)] != 0; }
    bool IsWater(int32_t x, int32_t y) const { return IsInside(x, y) && water[Index(x, y)] != 0; }
    int32_t GetProvinceId(int32_t x, int32_t y) const { return IsInside(x, y) ? provinceIds[Index(x, y)] : -1; }
    int32_t GetLayer(int32_t x, int32_t y) const { return IsInside(x, y) ? layers[Index(x, y)] : -1; }
    bool IsImpassable(int32_t x, int32_t y) const { return IsInside(x, y) && impassable[Index(x, y)] != 0; }
};

// The low four bits of a cut-flag byte: which corner triangle of the pixel's square belongs to a
// neighbouring province (at most one).
enum : uint8_t {
    CUT_LOWER_RIGHT = 1,
    CUT_UPPER_LEFT = 2,
    CUT_LOWER_LEFT = 4,
    CUT_UPPER_RIGHT = 8,
    CUT_CODE_MASK = 0x0F,
    // The pixel to the left gives one of its right corners (8 or 1) to this pixel's province.
    CUT_FROM_LEFT = 0x10,
    // The pixel to the right gives one of its left corners (2 or 4) to this pixel's province.
    CUT_FROM_RIGHT = 0x20,
};

class CMapCache {
public:
    // "MAP_CACHE", three zero bytes, then the numbers 2 and 3: compared as a whole.
    static constexpr size_t SignatureSize = 20;

    // Loads the file at path when it is newer than every source file and sound, else builds from the
    // source and writes the file; an empty path builds without a file. Becomes the instance GetMapCache
    // answers while it lives.
    CMapCache(SMapCacheSource source, std::string path, std::vector<std::string> sourceFiles);
    ~CMapCache();
    CMapCache(const CMapCache&) = delete;
    CMapCache& operator=(const CMapCache&) = delete;

    // The path "map.bin" has under the map folder as its mod mode says.
    static std::string GetDefaultPath();
    // The files whose modification times decide whether the file is current: the map's cache stamp
    // files, the heightmap and "default.map".
    static std::vector<std::string> GetSourceFiles(const CMap& map);

    // The three steps of the constructor. Build fills everything from the source; Read takes a file's
    // bytes and answers false (changing nothing) unless they hold exactly this map's layout with finite
    // heights and normals and sources inside the map; Write writes the file atomically and answers false
    // (logged) when it could not.
    void BuildMapCache();
    bool ReadMapCache(const std::vector<uint8_t>& bytes);
    bool WriteMapCache() const;
    // The file's bytes for the current data.
    std::vector<uint8_t> Serialise() const;

    // True when the data came from the file rather than from the bitmaps.
    bool WasLoaded() const { return m_loaded; }
    const std::string& GetPath() const { return m_path; }

    // Grid size: map width + 1 and map height + 1.
    int32_t GetGridWidth() const { return m_gridWidth; }
    int32_t GetGridHeight() const { return m_gridHeight; }
    // The height and normal of vertex (x, y); a vertex outside the grid answers the nearest one's.
    // Normals are gone after ReleaseBuildData (the up vector then).
    float GetVertexHeight(int32_t x, int32_t y) const;
    SVector3 GetNormal(int32_t x, int32_t y) const;
    // The height under a map position, interpolated from the vertex heights (i = trunc(x + 1.5), ...);
    // a position off the map takes the nearest cell of the grid.
    float GetHeight(float x, float y) const;
    bool IsWater(int32_t x, int32_t y) const { return m_source.IsWater(x, y); }
    // The cut-flag byte of pixel (x, y) (index y x grid width + x); 0 outside.
    uint8_t GetCutFlags(int32_t x, int32_t y) const;
    const std::vector<float>& GetHeights() const { return m_heights; }
    const std::vector<uint8_t>& GetCutFlagBytes() const { return m_cutFlags; }
    const std::vector<Point>& GetRiverSources() const { return m_riverSources; }
    const SMapCacheSource& GetSource() const { return m_source; }

    // Frees the normals and empties the river sources once the world is built; heights, cut flags and
    // the water grid stay.
    void ReleaseBuildData();

private:
    void BuildHeights();
    void BuildNormals();
    void BuildCutFlags();
    size_t Vertex(int32_t x, int32_t y) const;
    uint8_t& Cut(int32_t x, int32_t y) { return m_cutFlags[Vertex(x, y)]; }
    // True when the file at m_path is at least as new as every source file.
    bool IsFileCurrent() const;

    SMapCacheSource m_source;
    std::string m_path;
    std::vector<std::string> m_sourceFiles;
    int32_t m_gridWidth = 0;
    int32_t m_gridHeight = 0;
    std::vector<float> m_heights;
    std::vector<SVector3> m_normals;
    std::vector<uint8_t> m_cutFlags;
    std::vector<Point> m_riverSources;
    bool m_loaded = false;
};

// The map cache of the world being built; none outside world creation's lifetime of it.
CMapCache* GetMapCache();
// Makes the map's cache at the default path from the loaded map.
std::unique_ptr<CMapCache> LoadOrBuildMapCache(const CMap& map);
