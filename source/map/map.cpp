// The map object: construction, the load sequence, pixel and province lookups, distances and the
// screen-to-map conversions. The map files are read in mapfiles.cpp, the caches in mapcache.cpp.
#include "map/map.h"
#include "persist/keywordids.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "application/zamidler.h"
#include "base/exception.h"
#include "definitions/directorysettings.h"
#include "graphics/bitmap.h"
#include "log/logstream.h"
#include "map/continent.h"
#include "map/mapprovince.h"
#include "map/maptext.h"
#include "map/ownerarea.h"
#include "map/pathfind.h"
#include "map/pixelpath.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "mappresentation/mapview.h"
#include "mappresentation/zamgraphics.h"
#include "persist/reader.h"
#include "persist/textlexer.h"
#include "persist/writer.h"
#include "platform/clock.h"
#include "platform/systeminterface.h"

namespace {

// The most province ids a map may have; a larger "max_provinces" is refused.
constexpr int32_t MaxProvinceLimit = 100000;

// These three paths are shared by the whole file and stay empty until a CMap has been constructed.
// That is why CreateMap asks for the map file name only after making the map.
std::string g_mapFileName;
std::string g_cacheStampFileName;
std::string g_navalDistanceFileName;

// A fixed-point value from a float: floor((x + 0.0005) x 1000), held to the range of the raw value
// (which only a map far larger than any real one leaves).
CFixedPoint FixedFromFloat(float value) {
    // The added 0.0005 is half of the smallest step, so the cut that follows rounds to the nearest
    // thousandth: 1.2346 becomes 1235.1 and then the raw value 1235.
    const float scaled = (value + 0.0005f) * 1000.0f;
    // From 0 up to the range, as every distance lies, cutting toward zero is the floor.
    if (scaled >= 0.0f && scaled < 2147483648.0f) return CFixedPoint::FromRaw(static_cast<int32_t>(scaled));
    // Below zero a plain cast would cut upward, turning -1.5 into -1 where the floor is -2.
    const float raw = std::floor(scaled);
    // Written as a negated comparison so that NaN, which fails every comparison, is caught here
    // too and gives INT32_MAX. Casting it, or a value beyond the range, to an integer would be
    // undefined.
    if (!(raw < 2147483648.0f)) return CFixedPoint::FromRaw(INT32_MAX);
    if (raw < -2147483648.0f) return CFixedPoint::FromRaw(INT32_MIN);
    return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

// The distance between two centroids of a map of the width, which joins its east and west edges.
CFixedPoint CentroidDistance(const Point& from, const Point& to, int32_t width) {
    int32_t dx = std::abs(from.x - to.x);
    const int32_t dy = from.y - to.y;
    // The way across the edge is taken when it is shorter: on a map 1000 wide, x = 10 and x = 990
    // lie 980 apart directly, but 1000 - 980 = 20 across it. dy gets no such step because the rows
    // do not wrap.
    if (width / 2 < dx) dx = width - dx;
    // (The square in 64 bits: a tall map's may pass 32.)
    return FixedFromFloat(std::sqrt(static_cast<float>(int64_t{dx} * dx + int64_t{dy} * dy)));
}

// A block { x = <int> y = <int> }; other keys are passed over.
class CIntPointReader final : public CPersistent {
public:
    // The keys may come in either order, and a coordinate that the block leaves out keeps the
    // default of Point.
    void HandleToken(CReader& reader, int32_t kind) override {
        if (kind == KEYWORD_X) reader.ReadInt(point.x);
        else if (kind == KEYWORD_Y) reader.ReadInt(point.y);
        else reader.SkipValue();
    }

    Point point;
};

// A clock of the platform, started.
std::unique_ptr<CClock> StartClock() {
    // The platform may offer no clock. The fallback spares PostRead a null check.
    std::unique_ptr<CClock> clock = GetSystemInterface()->CreateClock();
    if (!clock) clock = std::make_unique<CSteadyClock>();
    clock->Start();
    return clock;
}

}  // namespace

namespace map_detail {
// Given external linkage, unlike the names above, because the inline GetMap in the header reads
// it.
CMap* g_map = nullptr;
}
using map_detail::g_map;

// The directory settings must be in place before a map is constructed, since all three paths are
// derived from them here and are not resolved again later.
CMap::CMap() {
    g_mapFileName = ResolvePath("default.map");
    // The caches belong to the map folder in use (a mod's own, even when it extends the game's and
    // lacks them): a mod's world must never stamp or overwrite the game's caches.
    const std::string cacheFolder = GetDirectorySettings().GetModFolderPath(DATA_FOLDER_MAP) + "\\cache\\";
    g_cacheStampFileName = cacheFolder + "time";
    g_navalDistanceFileName = cacheFolder + "navaldist.bin";
}

CMap::~CMap() {
    // The owner areas point into the provinces.
    DestroyOwnerAreas();
    // Each province was constructed with a reference to its template, so the provinces go before
    // the templates.
    for (CMapProvince* province : m_provinces) delete province;
    for (CProvinceTemplate* provinceTemplate : m_templates) delete provinceTemplate;
    // Deleted through the owning list, not through m_terrainTable: the table has empty entries and
    // may name one terrain at several palette indices, which would delete it twice.
    for (CTerrain* terrain : m_terrains) delete terrain;
    for (CTree* tree : m_trees) delete tree;
    for (CContinent* continent : m_continents) delete continent;
    // CreateMap and DestroyMap rely on this reset and do not clear the pointer themselves. The
    // comparison keeps the end of some other CMap from clearing the global one.
    if (g_map == this) g_map = nullptr;
}

const std::string& CMap::GetMapFileName() {
    return g_mapFileName;
}

const std::string& CMap::GetCacheStampFileName() {
    return g_cacheStampFileName;
}

const std::string& CMap::GetNavalDistanceFileName() {
    return g_navalDistanceFileName;
}

std::string CMap::ResolvePath(const std::string& fileName) {
    return GetDirectorySettings().GetDataFilePath(DATA_FOLDER_MAP, fileName);
}

// The two integers are read at once and return. A file key merely selects the member to fill, and
// all of them share the read and the path resolution after the switch.
void CMap::HandleToken(CReader& reader, int32_t kind) {
    std::string* file = nullptr;
    switch (kind) {
    case KEYWORD_MAX_PROVINCES: reader.ReadInt(m_maxProvinces); return;
    case KEYWORD_SEA_STARTS: reader.ReadInt(m_seaStart); return;
    case KEYWORD_DEFINITIONS: file = &m_definitionsFile; break;
    case KEYWORD_PROVINCES: file = &m_provincesBitmapFile; break;
    case KEYWORD_TERRAIN: file = &m_terrainBitmapFile; break;
    case KEYWORD_TERRAIN_TOPOLOGY: file = &m_topologyBitmapFile; break;
    case KEYWORD_RIVERS: file = &m_riversBitmapFile; break;
    case KEYWORD_TERRAIN_DEFINITION: file = &m_terrainDefinitionFile; break;
    case KEYWORD_TREE_DEFINITION: file = &m_treeDefinitionFile; break;
    case KEYWORD_CONTINENT: file = &m_continentFile; break;
    case KEYWORD_POSITIONS: file = &m_positionsFile; break;
    case KEYWORD_ADJACENCIES: file = &m_adjacenciesFile; break;
    case KEYWORD_CLIMATE: file = &m_climateFile; break;
    default:
        LOG(LOG_ERROR) << "Unknown field '" << reader.GetKey().GetText() << "' in mapfile" << std::endl;
        reader.SkipValue();
        return;
    }
    // The name is turned into a path in place, and only after a successful read, so a failed read
    // does not send a leftover value through ResolvePath.
    if (reader.ReadString(*file)) *file = ResolvePath(*file);
}

// Runs the load in an order that the steps depend on: definitions and bitmaps first, then
// provinces and pixel tables, then what is derived from them, and the path and naval calculations
// last. Moving a step means checking which members it reads.
void CMap::PostRead() {
    // m_maxProvinces starts at 0, so a map file that lacks the key is refused here as well, before
    // any table is sized by it.
    if (m_maxProvinces < 1 || m_maxProvinces > MaxProvinceLimit)
        OSTREL_THROW(CFileException, "max_provinces must lie in 1 .. " + std::to_string(MaxProvinceLimit) + ": " +
                                         std::to_string(m_maxProvinces) + " in " + g_mapFileName);
    m_cachesOutdated = IsCacheOutdated();
    std::unique_ptr<CClock> clock = StartClock();
    const double start = clock->GetTime();
    double stepStart = start;
    // Every call moves stepStart forward, so each logged time covers just the work since the
    // previous call. The separate start value is kept for the total.
    auto secondsOfStep = [&]() {
        const double now = clock->GetTime();
        const double seconds = now - stepStart;
        stepStart = now;
        return seconds;
    };

    ReadDefinitions();
    // Has to come before the other bitmaps, whose sizes are checked against this one.
    LoadProvinceBitmap();
    LoadRiverBitmap();
    ReadTrees();
    ReadTerrainDefinitions();
    ReadContinents();
    LoadTerrainBitmap();
    LoadTopologyBitmap();
    // Needs the map's width and height, so it follows the bitmaps. Each factor is widened before
    // multiplying, so the product is not formed in 32 bits. Pixels that get no template keep the
    // null set here.
    m_pixelTable.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), nullptr);
    CreateProvinces();
    LOG(LOG_TIMING) << "It takes <" << secondsOfStep() << "> seconds to generate map tables." << std::endl;
    BuildPixelTables();
    LOG(LOG_TIMING) << "It takes <" << secondsOfStep() << "> seconds to generate bounding boxes." << std::endl;

    BuildAdjacencies();
    ReadAdjacencies();
    AssignContinents();
    CollectOpenSeas();
    ComputeCentres();
    MarkCoasts();
    ReadPositions();
    ReadClimate();
    // Drawn before the two slow calculations, and only if the caches were found outdated at the
    // start of the load and there is a graphics object to draw on.
    if (m_cachesOutdated && m_graphics) m_graphics->DrawLoadingScreen(LocalizeMapText("CALC_PATHS"));
    CalcAllPaths();
    CalcNavalDistances();
    LOG(LOG_TIMING) << "It takes <" << clock->GetTime() - start << "> in total to init map-logics." << std::endl;
}

// Appends in id order, so the position in m_templates and m_provinces equals the id. GetProvince
// and GetTemplate index by id on the strength of this. The colour table must already hold an entry
// for every id below m_maxProvinces.
void CMap::CreateProvinces() {
    for (int32_t id = 0; id < m_maxProvinces; ++id) {
        auto* provinceTemplate = new CProvinceTemplate(id, m_colorTable[static_cast<size_t>(id)], m_seaStart);
        m_templates.push_back(provinceTemplate);
        m_provinces.push_back(new CMapProvince(id, *provinceTemplate));
    }
    // Sized in full before any address is handed out: each province keeps a pointer to its own
    // entry, and a later resize could move the entries and leave those pointers dangling.
    m_searchFacts.assign(m_provinces.size(), {});
    for (size_t id = 0; id < m_provinces.size(); ++id) m_provinces[id]->KeepEntryFactsIn(&m_searchFacts[id].entry);
}

CMapProvince* CMap::MissingProvince(int32_t id) const {
    LOG(LOG_ERROR) << "Province " << id << " referenced but does nor exist" << std::endl;
    return m_provinces.empty() ? nullptr : m_provinces.front();
}

// Unlike GetProvince, this neither logs nor substitutes province 0, so callers must test for null.
CProvinceTemplate* CMap::GetTemplate(int32_t id) const {
    if (id < 0 || id >= GetTemplateCount()) return nullptr;
    return m_templates[static_cast<size_t>(id)];
}

CProvinceTemplate* CMap::GetTemplateAt(int32_t x, int32_t y) const {
    // The second test covers the part of the load in which the size is already known but the table
    // has not been assigned yet.
    if (!IsInside(x, y) || m_pixelTable.empty()) return nullptr;
    return m_pixelTable[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

// Makes no range check of its own. Callers test IsInside first or clip their loops to the map.
uint8_t CMap::ByteAt(const CBitmap& bitmap, int32_t x, int32_t y) {
    return *bitmap.PixelAddress(x, y);
}

int32_t CMap::ProvinceIdOfPixel(int32_t x, int32_t y) const {
    const uint8_t* pixel = m_provincesBitmap->PixelAddress(x, y);
    // The three bytes of a pixel are stored in the order blue, green, red.
    const int32_t blue = pixel[0], green = pixel[1], red = pixel[2];
    // Black and white must be sorted out before the lookup, which would answer 0 for them if no
    // province defines them, making them look like an undefined colour.
    if ((red == 0 && green == 0 && blue == 0) || (red == 255 && green == 255 && blue == 255)) return -1;
    return FindColorIndex(red, green, blue);
}

int32_t CMap::GetProvinceIdAt(int32_t x, int32_t y) const {
    if (!m_provincesBitmap || !IsInside(x, y)) return -1;
    return ProvinceIdOfPixel(x, y);
}

int32_t CMap::FindColorIndex(int32_t r, int32_t g, int32_t b) const {
    // The packed form must match the entries of m_colorTable: (1, 2, 3) gives 65536 + 512 + 3 =
    // 66051.
    const int32_t color = r * 65536 + g * 256 + b;
    // The bucket is the sum of the components modulo 512, so (1, 2, 3) and (3, 2, 1) both land in
    // bucket 6. The full colour is therefore still compared. The components must not be negative,
    // or the index would leave the array.
    for (int32_t id : m_colorBuckets[static_cast<size_t>((r + g + b) % ColorBucketCount)]) {
        if (m_colorTable[static_cast<size_t>(id)] == color) return id;
    }
    return 0;
}

const CTerrain* CMap::GetTerrainAt(int32_t x, int32_t y) const {
    if (!m_terrainBitmap || !IsInside(x, y)) return nullptr;
    // A byte runs from 0 to 255 and the table has 256 entries, so the index needs no check.
    return m_terrainTable[ByteAt(*m_terrainBitmap, x, y)];
}

int32_t CMap::GetTerrainVariantAt(int32_t x, int32_t y) const {
    const CTerrain* terrain = GetTerrainAt(x, y);
    if (!terrain || terrain->GetColors().empty()) return 4;
    // A terrain was found, so the bitmap exists and the pixel lies inside the map.
    const int32_t index = ByteAt(*m_terrainBitmap, x, y);
    const std::vector<int32_t>& colors = terrain->GetColors();
    // With the colours { 10, 20, 30 }, a pixel of index 20 stands at position 1 and gives 4 - 1 =
    // 3.
    for (size_t position = 0; position < colors.size() && position < 4; ++position) {
        if (colors[position] == index) return 4 - static_cast<int32_t>(position);
    }
    return 0;
}

uint8_t CMap::GetRiverAt(int32_t x, int32_t y) const {
    if (!m_riversBitmap || !IsInside(x, y)) return NoRiver;
    return ByteAt(*m_riversBitmap, x, y);
}

float CMap::GetHeight(int32_t x, int32_t y) const {
    if (!m_topologyBitmap || !IsInside(x, y)) return 0.0f;
    const float b = ByteAt(*m_topologyBitmap, x, y);
    // The height grows faster than the byte: 109 gives a scale of 365 / 730 = 0.5 and a height of
    // 0.25 x 2 x 10.9 = 5.45, while 255 gives 0.7 and about 25.
    const float scale = (b + 256.0f) / 730.0f;
    return scale * scale * 2.0f * (b / 10.0f);
}

float CMap::GetInterpolatedHeight(float x, float y) const {
    const int32_t column = static_cast<int32_t>(x + 0.5f);
    const int32_t row = static_cast<int32_t>(y + 0.5f);
    const float rowWeight = (y + 0.5f) - static_cast<float>(row);
    const float columnWeight = (x + 0.5f) - static_cast<float>(column);
    const float left = GetHeight(column - 1, row - 1) * (1.0f - rowWeight) + GetHeight(column - 1, row) * rowWeight;
    const float right = GetHeight(column, row - 1) * (1.0f - rowWeight) + GetHeight(column, row) * rowWeight;
    return left * (1.0f - columnWeight) + right * columnWeight;
}

std::vector<Point> CMap::FindTerrainIndexPixels(int32_t x, int32_t y, int32_t width, int32_t height) const {
    std::vector<Point> pixels;
    if (!m_terrainBitmap) return pixels;
    // The rectangle is clipped to the map on all sides. It does not wrap, so a part beyond the
    // east edge is dropped.
    for (int32_t row = std::max(y, 0); row < y + height && row < m_height; ++row) {
        for (int32_t column = std::max(x, 0); column < x + width && column < m_width; ++column) {
            if (ByteAt(*m_terrainBitmap, column, row) == 255) pixels.push_back({column, row});
        }
    }
    return pixels;
}

CFixedPoint CMap::GetDistance(int32_t a, int32_t b) const {
    const CProvinceTemplate* from = GetTemplate(a);
    const CProvinceTemplate* to = GetTemplate(b);
    if (!from || !to) return {};
    return CentroidDistance(from->GetCentroid(), to->GetCentroid(), m_width);
}

const std::vector<CFixedPoint>& CMap::GetDistancesFrom(int32_t id) const {
    // The result is a reference, so the answer for an unknown id needs an object that outlives the
    // call.
    static const std::vector<CFixedPoint> none;
    if (id < 0 || static_cast<size_t>(id) >= m_distanceRows.size()) return none;
    // The row is filled in place on the first question although the method is const. There is no
    // lock, so the first question for an id must not run alongside another one for the same id.
    std::vector<CFixedPoint>& row = m_distanceRows[static_cast<size_t>(id)];
    if (row.empty()) {
        // GetDistance from the one template to each: it is found once for the row. The centroids are
        // read side by side from m_centroids, which holds every template's made with the centres,
        // rather than from the templates, which lie apart (a template beyond them is asked itself).
        row.resize(m_templates.size());
        const CProvinceTemplate* from = GetTemplate(id);
        if (!from) return row;
        const Point& centroid = from->GetCentroid();
        const size_t known = std::min(m_centroids.size(), row.size());
        for (size_t other = 0; other < row.size(); ++other) {
            if (const CProvinceTemplate* to = m_templates[other])
                row[other] = CentroidDistance(centroid, other < known ? m_centroids[other] : to->GetCentroid(), m_width);
        }
    }
    return row;
}

CFixedPoint CMap::GetNavalDistance(int32_t a, int32_t b) const {
    const CProvinceTemplate* from = GetTemplate(a);
    const CProvinceTemplate* to = GetTemplate(b);
    // A negative naval index marks a template that takes no part in the naval table.
    if (!from || !to || from->GetNavalIndex() < 0 || to->GetNavalIndex() < 0) return {};
    // The table is square, with one row for each goal: from index 3 to index 2 among 10 is entry 2
    // x 10 + 3 = 23.
    const size_t entry = static_cast<size_t>(to->GetNavalIndex()) * static_cast<size_t>(m_navalCount) +
                         static_cast<size_t>(from->GetNavalIndex());
    // Also answers for the time before the distances are calculated, when the table is empty.
    if (entry >= m_navalDistances.size()) return {};
    return FixedFromFloat(m_navalDistances[entry]);
}

const CTerrain* CMap::GetTerrainByIndex(int32_t paletteIndex) const {
    if (paletteIndex < 0 || paletteIndex >= TerrainTableSize) return nullptr;
    return m_terrainTable[static_cast<size_t>(paletteIndex)];
}

const CTerrain* CMap::GetTerrainByName(const std::string& name) const {
    // Searches the palette table rather than m_terrains, so a terrain that no palette index uses
    // is not found.
    for (const CTerrain* terrain : m_terrainTable) {
        if (terrain && terrain->GetName() == name) return terrain;
    }
    return nullptr;
}

const CTree* CMap::GetTreeByName(const std::string& name) const {
    for (const CTree* tree : m_trees) {
        if (tree->GetName() == name) return tree;
    }
    return nullptr;
}

CList<CTerrain*> CMap::GetTerrains() const {
    CList<CTerrain*> terrains;
    for (CTerrain* terrain : m_terrainTable) {
        // One terrain may stand at several palette indices; the first sighting decides its place
        // in the list.
        if (terrain && !terrains.Contains(terrain)) terrains.AddTail(terrain);
    }
    return terrains;
}

int32_t CMap::CountTerrains() const {
    // Builds the whole list anew for each call, so keep the result rather than asking inside a
    // loop.
    return GetTerrains().GetCount();
}

const CContinent* CMap::GetContinentByName(const std::string& name) const {
    for (const CContinent* continent : m_continents) {
        if (continent->GetName() == name) return continent;
    }
    return nullptr;
}

// Reaches just the provinces that exist at the time of the call, so it belongs after the load. The
// map does not own the screen and never deletes it.
void CMap::SetIdler(CZAMIdler* idler) {
    m_idler = idler;
    for (CMapProvince* province : m_provinces) province->SetListener(idler);
}

bool CMap::GetGroundPoint(float x, float y, float& mapX, float& mapY) const {
    // The cast gives null both when no screen is set and when the current one is no map view.
    const auto* view = dynamic_cast<const TMapView*>(m_idler);
    SVector3 nearPoint, farPoint;
    if (!view || !view->UnprojectScreenPoint(x, y, nearPoint, farPoint)) return false;
    const float rise = farPoint.y - nearPoint.y;
    // A line that runs level with the ground never meets it, and the division below would be by
    // zero.
    if (rise == 0.0f) return false;
    // The fraction of the way from the near to the far point at which the height is 0. Heights of
    // 10 and -30 give -10 / -40 = 0.25, so x running from 2 to 6 meets the ground at 3.
    const float along = -nearPoint.y / rise;
    // The unprojected points are relative to the camera's target, so it is added back. The
    // target's y belongs to the z axis, along which the map's rows run.
    const CMapPoint target = view->GetCameraTarget();
    mapX = nearPoint.x + (farPoint.x - nearPoint.x) * along + target.x;
    mapY = nearPoint.z + (farPoint.z - nearPoint.z) * along + target.y;
    // Once around the map: the map wraps east-west; the rows do not, but a point one map height off
    // is brought back the same way.
    if (mapX < 0) mapX += static_cast<float>(m_width);
    else if (mapX >= static_cast<float>(m_width)) mapX -= static_cast<float>(m_width);
    if (mapY < 0) mapY += static_cast<float>(m_height);
    else if (mapY >= static_cast<float>(m_height)) mapY -= static_cast<float>(m_height);
    // A point more than one whole map west or north is still negative after the single step and is
    // refused.
    return mapX >= 0 && mapY >= 0;
}

Point CMap::ScreenToMapPixel(float x, float y) const {
    float mapX = 0, mapY = 0;
    if (!GetGroundPoint(x, y, mapX, mapY)) return {};
    const Point pixel{static_cast<int32_t>(std::floor(mapX)), static_cast<int32_t>(std::floor(mapY))};
    // This check is still needed: GetGroundPoint does not test the upper bounds again, and a tiny
    // negative value plus the width can round to the width itself. The fallback looks the same as
    // a hit on the default pixel.
    return IsInside(pixel.x, pixel.y) ? pixel : Point{};
}

SVector3 CMap::ScreenToMapPosition(float x, float y) const {
    float mapX = 0, mapY = 0;
    if (!GetGroundPoint(x, y, mapX, mapY)) return {};
    return {mapX, 0.0f, mapY};
}

void CMap::WritePositions() const {
    CWriter writer(m_positionsFile, false, false, 0);
    // Starts at 1, so nothing is written for province 0, the id that FindColorIndex also uses for
    // a colour without a province.
    for (int32_t id = 1; id < GetTemplateCount(); ++id) m_templates[static_cast<size_t>(id)]->Write(writer);
}

// Leaves m_pixelTable untouched, so GetTemplateAt keeps working afterwards; only code that walks a
// template's own pixel list must have run before.
void CMap::ClearTemplatePixels() {
    LOG(LOG_TIMING) << "clean" << std::endl;
    for (CProvinceTemplate* provinceTemplate : m_templates) {
        LOG(LOG_TIMING) << "i" << std::endl;
        provinceTemplate->ClearPixels();
    }
}

Point CMap::ReadIntPoint(CReader& reader) {
    CIntPointReader point;
    reader.ReadBlock(point);
    return point.point;
}

void CMap::SetProvinceNativeType(int32_t provinceId, const CNativeType& type) {
    // An id outside the templates is passed over silently.
    if (CProvinceTemplate* provinceTemplate = GetTemplate(provinceId)) provinceTemplate->SetNativeType(type);
}

CMap* CreateMap(CZAMGraphics* graphics) {
    // The old map goes first. Its destructor also clears g_map, so no dangling pointer remains if
    // constructing the new map throws.
    delete g_map;
    // The map becomes global before it is read, so GetMap already answers during the load, though
    // with a map that is only partly filled.
    g_map = new CMap();
    // Must precede the read, because PostRead draws the loading screen through this object.
    g_map->SetGraphics(graphics);
    try {
        CReader reader(new CTextLexer(CMap::GetMapFileName()), "UNNAMED_SESSION");
        g_map->Read(reader);
        // The read skips the load when the file itself had errors: a map without provinces is no map.
        if (g_map->GetProvinceCount() == 0)
            OSTREL_THROW(CFileException, "The map was not loaded: errors in " + CMap::GetMapFileName());
    } catch (...) {
        // Frees whatever had been loaded, and the destructor resets g_map, so GetMap returns null
        // by the time the caller sees the exception.
        delete g_map;
        throw;
    }
    return g_map;
}

void DestroyMap() {
    // May be called without a map or twice: the destructor clears g_map, and deleting null does
    // nothing.
    delete g_map;
}
