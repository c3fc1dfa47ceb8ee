/*
 * Derives the terrain data of a map's vertex grid (heights, normals, river sources and the flags
 * for cut province corners) from its pixels, and keeps it in a binary file between runs.
 * LoadOrBuildMapCache copies the map into a plain pixel source and hands it to the constructor,
 * which takes the file if it is current and intact, and otherwise builds everything and writes the
 * file anew. The grid has one vertex more than the map has pixels in each direction. Heights must
 * be built before normals, which are computed from them. The latest cache constructed is also
 * reachable through a global pointer.
 */
#include "mappresentation/mapcache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/exception.h"
#include "definitions/directorysettings.h"
#include "file/atomicwrite.h"
#include "file/pathresolver.h"
#include "log/logstream.h"
#include "map/cachefile.h"
#include "map/map.h"
#include "map/terrain.h"

namespace {

// Not owning: the constructor sets it and the destructor clears it, so it is null before the first
// cache is made.
CMapCache* g_mapCache = nullptr;

// Compared byte for byte on reading, so changing any byte here makes existing files be rejected
// and rebuilt.
constexpr char Signature[CMapCache::SignatureSize] = {'M', 'A', 'P', '_', 'C', 'A', 'C', 'H', 'E', 0, 0, 0,
                                                      2,   0,   0,   0,   3,   0,   0,   0};

// A zero vector is returned unchanged. Dividing by its length would give NaN, and ReadMapCache
// refuses a file with normals that are not finite.
SVector3 Normalise(SVector3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) return v;
    return {v.x / length, v.y / length, v.z / length};
}

SVector3 Cross(const SVector3& a, const SVector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr SVector3 Up{0.0f, 1.0f, 0.0f};

// count little-endian floats into the array.
void ReadFloats(const uint8_t* bytes, float* values, size_t count) {
    // The file is little-endian, so on such a platform the floats can be copied as one block;
    // elsewhere each is decoded on its own.
    if constexpr (std::endian::native == std::endian::little) {
        if (count > 0) std::memcpy(values, bytes, count * sizeof(float));
    } else {
        for (size_t i = 0; i < count; ++i) values[i] = ReadFloat32(bytes + i * 4);
    }
}

}  // namespace

// Negative sizes become 0, and each pixel array gets width * height entries in row order. Rivers
// start as NoRiver because the value 0 marks a river source in BuildMapCache.
SMapCacheSource SMapCacheSource::Empty(int32_t width, int32_t height, int32_t seaStart) {
    SMapCacheSource source;
    source.width = std::max(width, 0);
    source.height = std::max(height, 0);
    source.seaStart = seaStart;
    const size_t count = static_cast<size_t>(source.width) * static_cast<size_t>(source.height);
    source.heights.assign(count, 0.0f);
    source.excluded.assign(count, 0);
    source.water.assign(count, 0);
    source.provinceIds.assign(count, 0);
    source.rivers.assign(count, CMap::NoRiver);
    source.layers.assign(count, 0);
    source.impassable.assign(count, 0);
    source.layerCount = 1;
    return source;
}

SMapCacheSource SMapCacheSource::FromMap(const CMap& map) {
    SMapCacheSource source = Empty(map.GetWidth(), map.GetHeight(), map.GetSeaStart());
    // The layers: the distinct terrains in the order they first appear in the palette table; a palette
    // index takes the layer of the terrain that lists it.
    std::vector<const CTerrain*> distinct;
    // Palette indices that no terrain lists stay on layer 0. If two terrains list the same index,
    // the later one in the table takes it.
    std::vector<int16_t> layerOfIndex(static_cast<size_t>(map.GetTerrainTableSize()), 0);
    for (int32_t index = 0; index < map.GetTerrainTableSize(); ++index) {
        const CTerrain* terrain = map.GetTerrainByIndex(index);
        // A terrain that fills several table entries gets one layer, at its first entry; without
        // this test the layer numbers would have duplicates.
        if (terrain == nullptr || std::find(distinct.begin(), distinct.end(), terrain) != distinct.end()) continue;
        const auto layer = static_cast<int16_t>(distinct.size());
        distinct.push_back(terrain);
        for (int32_t colour : terrain->GetColors())
            if (colour >= 0 && colour < map.GetTerrainTableSize()) layerOfIndex[static_cast<size_t>(colour)] = layer;
    }
    source.layerCount = static_cast<int32_t>(distinct.size());
    const std::vector<Point> impassable = map.FindTerrainIndexPixels(0, 0, source.width, source.height);
    for (const Point& pixel : impassable) source.impassable[source.Index(pixel.x, pixel.y)] = 1;
    for (int32_t y = 0; y < source.height; ++y) {
        for (int32_t x = 0; x < source.width; ++x) {
            const size_t index = source.Index(x, y);
            source.heights[index] = map.GetHeight(x, y);
            if (const CTerrain* terrain = map.GetTerrainAt(x, y)) {
                // A terrain without colours is no impassable terrain.
                source.excluded[index] = !terrain->GetColors().empty() && terrain->GetColors().front() == 255;
                source.water[index] = terrain->IsWater();
                const int32_t first = terrain->GetColors().empty() ? -1 : terrain->GetColors().front();
                // The pixel's layer is found through the first colour of its terrain. It is -1
                // when there is no terrain, no colour, or a first colour outside the table.
                source.layers[index] = first >= 0 && first < map.GetTerrainTableSize() ? layerOfIndex[static_cast<size_t>(first)] : -1;
            } else {
                source.layers[index] = -1;
            }
            source.provinceIds[index] = map.GetProvinceIdAt(x, y);
            source.rivers[index] = map.GetRiverAt(x, y);
        }
    }
    return source;
}

// The grid sizes are computed from m_source, so it has to be declared before them in the class:
// members are initialised in declaration order.
CMapCache::CMapCache(SMapCacheSource source, std::string path, std::vector<std::string> sourceFiles)
    : m_source(std::move(source)), m_path(std::move(path)), m_sourceFiles(std::move(sourceFiles)),
      m_gridWidth(m_source.width + 1), m_gridHeight(m_source.height + 1) {
    g_mapCache = this;
    std::vector<uint8_t> bytes;
    // The time stamps are compared before the file is read. A failed ReadMapCache has changed no
    // member, so the build below starts from the same state as without a file.
    if (IsFileCurrent() && ReadCacheFile(m_path, bytes) && ReadMapCache(bytes)) {
        m_loaded = true;
        return;
    }
    BuildMapCache();
    // An empty path means a cache that is never written. The result of the write is not used,
    // since the built data serves from memory either way.
    if (!m_path.empty()) WriteMapCache();
}

CMapCache::~CMapCache() {
    // A newer cache may have registered itself meanwhile: if B was made while A lived, destroying
    // A must leave B registered.
    if (g_mapCache == this) g_mapCache = nullptr;
}

std::string CMapCache::GetDefaultPath() {
    // In game mode the "mod folder path" is the folder's own name.
    return GetDirectorySettings().GetModFolderPath(DATA_FOLDER_MAP) + "/cache/map.bin";
}

std::vector<std::string> CMapCache::GetSourceFiles(const CMap& map) {
    std::vector<std::string> files = map.GetCacheStampFiles();
    // Without these two an edited heightmap (or a default.map naming another) would leave stale heights.
    files.push_back(map.GetTopologyFile());
    files.push_back(CMap::GetMapFileName());
    return files;
}

// True if the cache file and all source files have a readable time and no source is newer. With a
// cache time of 100, sources at 100 pass and one at 101 forces a rebuild; so does a missing
// source.
bool CMapCache::IsFileCurrent() const {
    int64_t cacheTime = 0;
    if (!GetModificationTime(m_path, cacheTime)) return false;
    for (const std::string& file : m_sourceFiles) {
        int64_t time = 0;
        // Equal times are not newer.
        if (!GetModificationTime(file, time) || time > cacheTime) return false;
    }
    return true;
}

// Positions off the grid are moved to the nearest border vertex. For a 4 by 3 map the grid is 5 by
// 4, so (4, 3) gives 3 * 5 + 4 = 19 and (-1, 9) gives 3 * 5 + 0 = 15.
size_t CMapCache::Vertex(int32_t x, int32_t y) const {
    x = std::clamp(x, 0, m_gridWidth - 1);
    y = std::clamp(y, 0, m_gridHeight - 1);
    return static_cast<size_t>(y) * static_cast<size_t>(m_gridWidth) + static_cast<size_t>(x);
}

float CMapCache::GetVertexHeight(int32_t x, int32_t y) const { return m_heights.empty() ? 0.0f : m_heights[Vertex(x, y)]; }

// Gives the up vector once ReleaseBuildData has dropped the normals.
SVector3 CMapCache::GetNormal(int32_t x, int32_t y) const { return m_normals.empty() ? Up : m_normals[Vertex(x, y)]; }

// Unlike heights and normals, flags are not clamped: outside the grid there is no cut, and
// repeating a border vertex's flags would invent one.
uint8_t CMapCache::GetCutFlags(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_gridWidth || y >= m_gridHeight || m_cutFlags.empty()) return 0;
    return m_cutFlags[Vertex(x, y)];
}

float CMapCache::GetHeight(float x, float y) const {
    // A NaN would pass through the clamps below, and converting it to an integer is undefined
    // behaviour.
    if (m_heights.empty() || !std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    // Kept as the world was designed: i = trunc(x + 1.5). Off the map the nearest grid cell is taken.
    const float fx0 = std::clamp(x + 1.5f, 1.0f, static_cast<float>(m_gridWidth - 1));
    // Pixel centres lie at whole coordinates, so vertex i lies at i - 0.5. For x = 2.25 the sum is
    // 3.75: i = 3 and fx = 0.75, three quarters of the way from vertex 2 (at 1.5) to vertex 3 (at
    // 2.5).
    const float fy0 = std::clamp(y + 1.5f, 1.0f, static_cast<float>(m_gridHeight - 1));
    const auto i = static_cast<int32_t>(fx0);
    const auto j = static_cast<int32_t>(fy0);
    const float fx = fx0 - static_cast<float>(i);
    const float fy = fy0 - static_cast<float>(j);
    // Interpolates down the left and right sides of the grid cell first, then across between the
    // two.
    const float left = GetVertexHeight(i - 1, j - 1) + (GetVertexHeight(i - 1, j) - GetVertexHeight(i - 1, j - 1)) * fy;
    const float right = GetVertexHeight(i, j - 1) + (GetVertexHeight(i, j) - GetVertexHeight(i, j - 1)) * fy;
    return left + (right - left) * fx;
}

void CMapCache::BuildMapCache() {
    const size_t vertices = static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight);
    // These defaults are part of the result: BuildNormals skips the border vertices, which keep
    // the up vector, and BuildCutFlags only sets bits.
    m_heights.assign(vertices, 0.0f);
    m_normals.assign(vertices, Up);
    m_cutFlags.assign(vertices, 0);
    BuildHeights();
    BuildNormals();
    m_riverSources.clear();
    for (int32_t y = 0; y < m_source.height; ++y)
        for (int32_t x = 0; x < m_source.width; ++x)
            if (m_source.rivers[m_source.Index(x, y)] == 0) m_riverSources.push_back({x, y});
    BuildCutFlags();
}

void CMapCache::BuildHeights() {
    const int32_t w = m_source.width;
    const int32_t h = m_source.height;
    if (w == 0 || h == 0) return;
    const SMapCacheSource& s = m_source;
    auto vertex = [this](int32_t x, int32_t y) -> float& { return m_heights[Vertex(x, y)]; };
    // The border vertices.
    vertex(0, 0) = s.GetHeight(0, 0);
    vertex(w, 0) = s.GetHeight(w - 1, 0);
    vertex(0, h) = s.GetHeight(0, h - 1);
    vertex(w, h) = s.GetHeight(w - 1, h - 1);
    for (int32_t x = 1; x <= w - 1; ++x) {
        vertex(x, 0) = 0.5f * (s.GetHeight(x - 1, 0) + s.GetHeight(x, 0));
        vertex(x, h) = 0.5f * (s.GetHeight(x - 1, h - 1) + s.GetHeight(x, h - 1));
    }
    // In these rows the right edge takes the left edge's height, not that of its own pixel, so
    // both columns are equal there. The corners set above keep their own pixels.
    for (int32_t y = 1; y <= h - 1; ++y) {
        vertex(0, y) = s.GetHeight(0, y);
        vertex(w, y) = vertex(0, y);
    }
    // The inner vertices average the four pixels around them, impassable terrain left out; a lone raised
    // pixel keeps its full height at its lower-right corner.
    for (int32_t y = 1; y <= h - 1; ++y) {
        for (int32_t x = 1; x <= w - 1; ++x) {
            float sum = 0.0f;
            int32_t count = 0;
            for (const Point& pixel : {Point{x + 1, y}, Point{x, y + 1}, Point{x + 1, y + 1}}) {
                if (s.IsExcluded(pixel.x, pixel.y)) continue;
                sum += s.GetHeight(pixel.x, pixel.y);
                ++count;
            }
            if (!s.IsExcluded(x, y)) {
                // Setting count to 0 takes the flat neighbours out of the divisor. A pixel of
                // height 5 among zeros thus gives 5 / 1 = 5 and not 5 / 4 = 1.25.
                if (sum < 0.1f && s.GetHeight(x - 1, y) == 0.0f && s.GetHeight(x, y - 1) == 0.0f) count = 0;
                sum += s.GetHeight(x, y);
                ++count;
            }
            // With all four pixels excluded the count is 0, and the vertex gets height 0 instead
            // of a division by zero.
            vertex(x, y) = count > 0 ? sum / static_cast<float>(count) : 0.0f;
        }
    }
}

void CMapCache::BuildNormals() {
    const int32_t w = m_source.width;
    const int32_t h = m_source.height;
    if (w == 0 || h == 0) return;
    // Face normals on a grid padded by a ring of up vectors.
    const int32_t stride = w + 2;
    // The ring lets the smoothing below read all nine faces around a vertex without bounds checks.
    // Beside the top and left edges it also pulls normals upwards: at vertex (1, 1) five of the
    // nine are up vectors.
    std::vector<SVector3> faces(static_cast<size_t>(stride) * static_cast<size_t>(h + 2), Up);
    auto face = [&faces, stride](int32_t x, int32_t y) -> SVector3& {
        return faces[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)];
    };
    for (int32_t y = 1; y <= h; ++y) {
        for (int32_t x = 1; x <= w; ++x) {
            const float a = GetVertexHeight(x - 1, y - 1);
            const float b = GetVertexHeight(x - 1, y);
            const float c = GetVertexHeight(x, y);
            const SVector3 u1 = Normalise({0.0f, a - b, -1.0f});
            const SVector3 u2 = Normalise({-1.0f, b - c, 0.0f});
            // Before scaling, the product points along (b - c, 1, a - b), so it faces up on any
            // slope; swapping the operands would turn it down. With a = b and c one higher it
            // leans to negative x, about (-0.71, 0.71, 0).
            face(x, y) = Normalise(Cross(u1, u2));
        }
    }
    for (int32_t y = 1; y <= h - 1; ++y) {
        for (int32_t x = 1; x <= w - 1; ++x) {
            SVector3 sum;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const SVector3& n = face(x + dx, y + dy);
                    sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
                }
            }
            // The sum needs no division by nine, as scaling it to length 1 gives the same
            // direction.
            m_normals[Vertex(x, y)] = Normalise(sum);
        }
    }
}

// Marks pixels whose corner is given to a neighbouring province, which smooths stepped borders.
// The pixel gets a code for the corner, and the neighbour beside it a mark for the side the cut
// comes from. Both passes leave out the outermost pixels, so the neighbours they look at lie on
// the map.
void CMapCache::BuildCutFlags() {
    const int32_t w = m_source.width;
    const int32_t h = m_source.height;
    const int32_t seaStart = m_source.seaStart;
    auto id = [this](int32_t x, int32_t y) { return m_source.GetProvinceId(x, y); };
    // Province ids from seaStart on count as sea. With seaStart 3000, provinces 5 and 7 may cut
    // each other, but 5 and 3000 may not, so this pass leaves coastlines alone.
    auto sameSide = [seaStart](int32_t a, int32_t b) { return (a >= seaStart) == (b >= seaStart); };
    // Replaces the bits under CUT_CODE_MASK and keeps the others, so marks left by neighbouring
    // pixels survive.
    auto setCode = [](uint8_t& byte, uint8_t code) { byte = static_cast<uint8_t>((byte & ~CUT_CODE_MASK) | code); };
    // First pass: an upper corner of the pixel goes to the province that holds the three pixels around it.
    for (int32_t y = 1; y <= h - 2; ++y) {
        for (int32_t x = 1; x <= w - 2; ++x) {
            const int32_t above = id(x, y - 1);
            if (above <= 0) continue;
            const int32_t p = id(x, y);
            // If p is 7 and the pixels to the left, above and diagonally between are all 5, the
            // upper-left corner goes to province 5.
            if (id(x - 1, y) == above && id(x - 1, y - 1) == above && above != p && sameSide(above, p)) {
                setCode(Cut(x, y), CUT_UPPER_LEFT);
                Cut(x - 1, y) |= CUT_FROM_RIGHT;
            }
            if (id(x + 1, y - 1) == above && id(x + 1, y) == above && above != p && sameSide(above, p)) {
                setCode(Cut(x, y), CUT_UPPER_RIGHT);
                Cut(x + 1, y) |= CUT_FROM_LEFT;
            }
        }
    }
    // Second pass, land only: a lower corner of the pixel goes to the land province beside and below it.
    constexpr uint8_t UpperCodes = CUT_UPPER_LEFT | CUT_UPPER_RIGHT;
    // Needs the first pass to be complete: it looks at the upper codes of the row below, which a
    // single combined scan would not have set yet.
    for (int32_t y = 1; y <= h - 2; ++y) {
        for (int32_t x = 1; x <= w - 2; ++x) {
            const int32_t p = id(x, y);
            if (p <= 0 || p >= seaStart) continue;
            const int32_t left = id(x - 1, y);
            // The pixel must have no code yet and still have its own province above and on the
            // other side. Neighbours with an upper cut are ruled out, so that two cuts do not meet
            // at the same corner area.
            if ((Cut(x, y) & CUT_CODE_MASK) == 0 && left != p && id(x - 1, y + 1) == left && id(x, y + 1) == left &&
                left > 0 && left < seaStart && id(x, y - 1) == p && id(x + 1, y) == p &&
                (Cut(x, y + 1) & UpperCodes) == 0 && (Cut(x - 1, y) & UpperCodes) == 0) {
                setCode(Cut(x, y), CUT_LOWER_LEFT);
                Cut(x - 1, y) |= CUT_FROM_RIGHT;
            }
            const int32_t right = id(x + 1, y);
            // The code is tested again because the lower-left case may just have set one; that
            // case then wins.
            if ((Cut(x, y) & CUT_CODE_MASK) == 0 && right != p && id(x + 1, y + 1) == right && id(x, y + 1) == right &&
                right > 0 && right < seaStart && id(x, y - 1) == p && id(x - 1, y) == p &&
                (Cut(x, y + 1) & UpperCodes) == 0 && (Cut(x + 1, y) & UpperCodes) == 0) {
                setCode(Cut(x, y), CUT_LOWER_RIGHT);
                Cut(x + 1, y) |= CUT_FROM_LEFT;
            }
        }
    }
}

// Writes the signature, the heights and the normals, each with its size in bytes, then the counted
// river sources and one flag byte per vertex up to the end. Per vertex that is 4 + 12 + 1 = 17
// bytes, and the 12 are the three size fields. Missing entries are filled with defaults so that
// the sizes still hold.
std::vector<uint8_t> CMapCache::Serialise() const {
    const size_t vertices = static_cast<size_t>(m_gridWidth) * static_cast<size_t>(m_gridHeight);
    std::vector<uint8_t> bytes(Signature, Signature + SignatureSize);
    bytes.reserve(SignatureSize + 12 + vertices * 17 + m_riverSources.size() * 8);
    AppendInt32(bytes, static_cast<int32_t>(vertices * 4));
    for (size_t i = 0; i < vertices; ++i) AppendFloat32(bytes, i < m_heights.size() ? m_heights[i] : 0.0f);
    AppendInt32(bytes, static_cast<int32_t>(vertices * 12));
    for (size_t i = 0; i < vertices; ++i) {
        const SVector3 n = i < m_normals.size() ? m_normals[i] : Up;
        AppendFloat32(bytes, n.x);
        AppendFloat32(bytes, n.y);
        AppendFloat32(bytes, n.z);
    }
    AppendInt32(bytes, static_cast<int32_t>(m_riverSources.size()));
    for (const Point& source : m_riverSources) {
        AppendInt32(bytes, source.x);
        AppendInt32(bytes, source.y);
    }
    for (size_t i = 0; i < vertices; ++i) bytes.push_back(i < m_cutFlags.size() ? m_cutFlags[i] : 0);
    return bytes;
}

// Parses into local vectors and moves them into the members at the very end, so a rejected file
// leaves the object as it was.
bool CMapCache::ReadMapCache(const std::vector<uint8_t>& bytes) {
    const uint64_t vertices = static_cast<uint64_t>(m_gridWidth) * static_cast<uint64_t>(m_gridHeight);
    // The block sizes are this map's; anything else is another map's file, or a damaged one.
    const uint64_t fixed = SignatureSize + 4 + vertices * 4 + 4 + vertices * 12 + 4;
    // The size fields are 32-bit, so a larger grid cannot match them. The length check covers
    // everything except the river sources, which keeps the reads up to their count inside the
    // buffer.
    if (vertices * 12 > static_cast<uint64_t>(INT32_MAX) || bytes.size() < fixed + vertices) return false;
    if (std::memcmp(bytes.data(), Signature, SignatureSize) != 0) return false;
    size_t offset = SignatureSize;
    if (static_cast<uint64_t>(ReadInt32(&bytes[offset])) != vertices * 4) return false;
    offset += 4;
    std::vector<float> heights(static_cast<size_t>(vertices));
    ReadFloats(&bytes[offset], heights.data(), heights.size());
    offset += heights.size() * 4;
    for (float height : heights)
        if (!std::isfinite(height)) return false;
    if (static_cast<uint64_t>(ReadInt32(&bytes[offset])) != vertices * 12) return false;
    offset += 4;
    std::vector<SVector3> normals(static_cast<size_t>(vertices));
    static_assert(sizeof(SVector3) == 12);
    // Reads the normals as one run of floats, three for each; the assertion above guards against
    // padding in the struct.
    ReadFloats(&bytes[offset], &normals.data()->x, normals.size() * 3);
    offset += normals.size() * 12;
    for (const SVector3& normal : normals)
        if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z)) return false;
    const int32_t count = ReadInt32(&bytes[offset]);
    offset += 4;
    // The count is checked against what is left before anything is sized by it.
    const uint64_t left = bytes.size() - offset;
    // The rest must fit exactly, with no bytes to spare: for 20 vertices and 2 sources it is 2 * 8
    // + 20 = 36. The subtraction cannot wrap, since the length check has already reserved the flag
    // bytes.
    if (count < 0 || static_cast<uint64_t>(count) > (left - vertices) / 8 ||
        left != static_cast<uint64_t>(count) * 8 + vertices)
        return false;
    std::vector<Point> sources(static_cast<size_t>(count));
    for (Point& source : sources) {
        source = {ReadInt32(&bytes[offset]), ReadInt32(&bytes[offset + 4])};
        offset += 8;
        if (!m_source.IsInside(source.x, source.y)) return false;
    }
    m_heights = std::move(heights);
    m_normals = std::move(normals);
    m_riverSources = std::move(sources);
    m_cutFlags.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.end());
    return true;
}

bool CMapCache::WriteMapCache() const {
    const std::vector<uint8_t> bytes = Serialise();
    std::string failure;
    try {
        // The cache folder may not exist yet in a fresh map folder.
        std::error_code error;
        // The error code keeps this call from throwing and is not examined; a folder that is still
        // missing shows up when the file is written.
        std::filesystem::create_directories(std::filesystem::path(ResolveWorkingPath(m_path, true)).parent_path(), error);
        failure = WriteFileAtomically(CProgramPath(m_path), CFile::MODE_BINARY, [&bytes](CFile& file) {
            file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        });
    } catch (const CFileException& exception) {
        failure = exception.GetText();
    }
    if (failure.empty()) return true;
    LOG(LOG_ERROR) << "Map cache " << m_path << " not written (" << failure << "); its data is kept in memory only."
                   << std::endl;
    return false;
}

// Drops the normals and river sources, while heights and cut flags stay usable. A later Serialise
// would write up vectors and no sources, so any writing has to come first. Clearing alone would
// keep the memory of the normals, hence shrink_to_fit.
void CMapCache::ReleaseBuildData() {
    m_normals.clear();
    m_normals.shrink_to_fit();
    m_riverSources.clear();
}

CMapCache* GetMapCache() { return g_mapCache; }

// The map is copied into the source even when the file turns out to be current. The caller owns
// the result and must keep it alive for as long as GetMapCache is used.
std::unique_ptr<CMapCache> LoadOrBuildMapCache(const CMap& map) {
    return std::make_unique<CMapCache>(SMapCacheSource::FromMap(map), CMapCache::GetDefaultPath(),
                                       CMapCache::GetSourceFiles(map));
}
