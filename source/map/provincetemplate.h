// The fixed geography of one province id: its pixels on the map, its centroid and display positions,
// its neighbours with the kind of each border, the pixel path to each neighbour with the crossing cost
// that path finding steps over, its port sea zone and naval index, its climate and its localised name.
// The changing state of a province lives in CProvince, which reaches its template through its id.
//
// The map creates one template per id and fills it from the map files: the pixels and the bounding box
// from the provinces bitmap, the neighbours from pixel contact and the adjacencies file, the positions
// from the positions file, the climate from the climate file; then each template computes (or reads
// from its cache file) the pixel path to every neighbour and sums the crossing costs.
//
// While the map is shown, the template also shows the units standing in the province as country
// shields: four groups by what the units do (standing, moving, fighting on the battle's first side or
// on the other), seven places per group, each group fanned out above its own anchor position. The
// military code tells the template when a unit arrives, leaves or changes what it does.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/prefetch.h"
#include "definitions/fixedpoint.h"
#include "definitions/mappoint.h"
#include "persist/persistent.h"

class CMap;
class CNativeType;
class CPixelPathSearch;
class CShield3dObject;
class CTerrain;
class CUnit;
class CZAMGraphics;

// The kinds of border between two provinces.
enum : int32_t {
    ADJACENCY_BORDER = 0,      // a normal border
    ADJACENCY_SEA = 1,         // a crossing over water, through a sea zone
    ADJACENCY_RIVER = 2,       // a river crossing
    ADJACENCY_IMPASSABLE = 3,  // no crossing
};

// One neighbour of a template (three signed 32-bit integers, in this order).
struct SAdjacency {
    int32_t type = ADJACENCY_BORDER;
    int32_t neighbour = 0;
    int32_t through = 0;  // the sea zone of a sea crossing, else 0

    bool operator==(const SAdjacency&) const = default;
};

// The visible path from a template to one neighbour: its pixels from this province to the neighbour,
// and the crossing cost summed from the terrain under them.
struct SPixelPath {
    std::vector<Point> pixels;
    CFixedPoint crossingCost;
};

// The bounding box of a template's pixels.
struct SBoundingBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const SBoundingBox&) const = default;
};

// The shield groups of the units in a province, and the places of a group.
enum : int32_t {
    SHIELD_GROUP_STANDING = 0,
    SHIELD_GROUP_MOVING = 1,
    SHIELD_GROUP_FIRST_SIDE = 2,  // in a battle, listed among its first side's units
    SHIELD_GROUP_OTHER_SIDE = 3,  // in a battle otherwise
    SHIELD_GROUP_COUNT = 4,
    SHIELD_PLACE_COUNT = 7,
};

class CProvinceTemplate : public CPersistent {
public:
    // The defaults of an empty template; land when the id lies below the map's first sea zone; the
    // name is looked up ("PROV" + id).
    CProvinceTemplate(int32_t id, int32_t color, int32_t seaStart);
    // Destroys the shields.
    ~CProvinceTemplate() override;
    CProvinceTemplate(const CProvinceTemplate&) = delete;
    CProvinceTemplate& operator=(const CProvinceTemplate&) = delete;

    // The positions entry of the template (for the map-nudging tool): nothing when every position is
    // at its default.
    void Write(CWriter& writer) const override;

    int32_t GetId() const { return m_id; }
    int32_t GetColor() const { return m_color; }
    bool IsLand() const { return m_isLand; }
    bool IsSeaZone() const { return !m_isLand; }

    // The name: the localised text of "PROV" + id unless it was set from elsewhere. UpdateName looks it
    // up again and answers whether it changed.
    bool UpdateName();
    std::string GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // Neighbours.
    int32_t GetNeighbourCount() const { return static_cast<int32_t>(m_adjacencies.size()); }
    // The neighbour id of entry index; 0 for an index outside the list.
    int32_t GetNeighbour(int32_t index) const;
    const SAdjacency& GetAdjacency(int32_t index) const { return m_adjacencies[static_cast<size_t>(index)]; }
    const std::vector<SAdjacency>& GetAdjacencies() const { return m_adjacencies; }
    // Asks the cache for the lines of what a province's month reads of its template: the adjacencies'
    // bounds, the coast and sea of the display, the winter and the tropics (a hint alone).
    void PrefetchMonthFacts() const { PrefetchRange(&m_adjacencies, &m_tropical + 1); }
    // The index of the first entry with that neighbour; -1 when none.
    int32_t IndexOfNeighbour(int32_t provinceId) const;
    bool IsNeighbour(int32_t provinceId) const { return IndexOfNeighbour(provinceId) >= 0; }
    // Whether an entry with that neighbour is not impassable.
    bool HasPassableAdjacencyTo(int32_t provinceId) const;
    // Appends the entry unless an entry with its neighbour exists.
    void AddAdjacency(const SAdjacency& adjacency);
    void SetAdjacency(int32_t index, int32_t type, int32_t through);
    // The pixel path to the neighbour of entry index (its crossing cost is the step cost of the path
    // searches); one per entry once the paths are calculated.
    const SPixelPath& GetPathRecord(int32_t index) const { return m_pixelPaths[static_cast<size_t>(index)]; }
    int32_t GetPathRecordCount() const { return static_cast<int32_t>(m_pixelPaths.size()); }
    // Replaces the cost of the cached path of one entry, the records before it made empty when
    // missing (a cache as damaged as a test needs it).
    void SetCrossingCost(int32_t index, CFixedPoint cost) {
        if (index < 0) return;
        NoteAdjacencyChange();
        if (static_cast<size_t>(index) >= m_pixelPaths.size()) m_pixelPaths.resize(static_cast<size_t>(index) + 1);
        m_pixelPaths[static_cast<size_t>(index)].crossingCost = cost;
    }

    // A count raised by every template made and every change of any template's adjacencies or crossing
    // costs: a table built from them (the map's search graph, the provinces each country's provinces
    // touch) is current while the count is the one it was built at.
    static uint64_t GetAdjacencyChanges() { return s_adjacencyChanges.load(std::memory_order_relaxed); }

    // False for land; true for a sea zone listed in the "lake" continent or whose every neighbour is
    // land (a sea zone without neighbours counts as a lake).
    bool IsLake() const;
    // False for a sea zone; true for land whose every neighbour is a sea zone (or that has none).
    bool IsIsland() const;
    void SetLake() { m_lake = true; }
    bool IsCrossingZone() const { return m_crossingZone; }
    void SetCrossingZone() { m_crossingZone = true; }

    int32_t GetNavalIndex() const { return m_navalIndex; }
    void SetNavalIndex(int32_t index) { m_navalIndex = index; }
    int32_t GetPortSeaZone() const { return m_portSeaZone; }
    void SetPortSeaZone(int32_t seaZone) { m_portSeaZone = seaZone; }
    bool HasPort() const { return m_portSeaZone != 0; }
    const CTerrain* GetPortTerrain() const { return m_portTerrain; }
    void SetPortTerrain(const CTerrain* terrain) { m_portTerrain = terrain; }

    // Climate: winter 0 none, 1 mild, 2 normal, 3 severe.
    int32_t GetWinter() const { return m_winter; }
    void SetWinter(int32_t winter) { m_winter = winter; }
    bool IsTropical() const { return m_tropical; }
    void SetTropical() { m_tropical = true; }

    // Pixels and positions.
    const std::vector<Point>& GetPixels() const { return m_pixels; }
    // Adds a pixel of the provinces bitmap (in bitmap order) and grows the bounding box.
    void AddPixel(const Point& pixel);
    // Adds the count pixels of row y from left on, as AddPixel would one by one.
    void AddPixelRun(int32_t y, int32_t left, int32_t count);
    // Room for this many more pixels, so that the additions that follow do not grow the list step by step.
    void ReservePixels(size_t count) { m_pixels.reserve(m_pixels.size() + count); }
    void ClearPixels();
    const SBoundingBox& GetBoundingBox() const { return m_boundingBox; }
    const Point& GetCentroid() const { return m_centroid; }
    const Point& GetCentre() const { return m_centre; }
    const Point& GetUnitPosition() const { return m_unitPosition; }
    void SetUnitPosition(const Point& position) { m_unitPosition = position; }
    const CMapPoint& GetCityPosition() const { return m_cityPosition; }
    const CMapPoint& GetPortPosition() const { return m_portPosition; }
    const CMapPoint& GetTradePosition() const { return m_tradePosition; }
    const CMapPoint& GetManufactoryPosition() const { return m_manufactoryPosition; }
    const CMapPoint& GetTextPosition() const { return m_textPosition; }
    float GetCityNudge() const { return m_cityNudge; }
    float GetTradeNudge() const { return m_tradeNudge; }
    float GetManufactoryNudge() const { return m_manufactoryNudge; }
    float GetPortRotation() const { return m_portRotation; }
    float GetTextRotation() const { return m_textRotation; }
    float GetTextScale() const { return m_textScale; }
    // The positions file's keys (CMap::ReadPositions).
    void SetCityPosition(const CMapPoint& position) { m_cityPosition = position; }
    void SetPortPosition(const CMapPoint& position) { m_portPosition = position; }
    void SetTradePosition(const CMapPoint& position) { m_tradePosition = position; }
    void SetManufactoryPosition(const CMapPoint& position) { m_manufactoryPosition = position; }
    void SetTextPosition(const CMapPoint& position) { m_textPosition = position; }
    void SetCityNudge(float value) { m_cityNudge = value; }
    void SetTradeNudge(float value) { m_tradeNudge = value; }
    void SetManufactoryNudge(float value) { m_manufactoryNudge = value; }
    void SetPortRotation(float value) { m_portRotation = value; }
    void SetTextRotation(float value) { m_textRotation = value; }
    void SetTextScale(float value) { m_textScale = value; }

    // Display state kept for the map presentation.
    int32_t GetVisibility() const { return m_visibility; }
    void SetVisibility(int32_t visibility) { m_visibility = visibility; }
    // The coastal display flag of land (a coast pixel), the sea display flag of a sea zone (touches
    // land): set by the map's load, and again, to the same answer, by the world mesh.
    void SetDisplayFlag(bool on = true);
    bool IsCoastalDisplay() const { return m_coastalDisplay; }
    bool IsSeaDisplay() const { return m_seaDisplay; }
    bool GetRedraw() const { return m_redraw; }
    void SetRedraw(bool redraw) { m_redraw = redraw; }
    bool GetDiscovery() const { return m_discovery; }
    void SetDiscovery(bool discovery) { m_discovery = discovery; }
    bool GetFog() const { return m_fog; }
    void SetFog(bool fog) { m_fog = fog; }

    // The natives living here: the null native type until the natives file names this province.
    const CNativeType& GetNativeType() const { return *m_nativeType; }
    void SetNativeType(const CNativeType& type) { m_nativeType = &type; }

    // Centroid and centre from the pixels; the pixel list then holds offsets from the centroid, and
    // every position is put at the centre. A province that lies across the map's east-west edge is
    // measured as one piece across that edge. A centroid with an x or y of 0 is put at (1, 1), with the
    // centre, and the offsets are taken from there.
    void ComputeCentre(int32_t mapWidth);
    // The pixel path to every neighbour: read from the template's cache file (its path resolved
    // beforehand) unless the caches are outdated or the file is missing or stale, else searched and
    // written back (a file that cannot be written keeps the paths in memory). What is to be logged is
    // appended to problems, so that the map may run it for several templates at once.
    void CalcPaths(const CMap& map, bool cachesOutdated, CPixelPathSearch& search, const std::string& cacheFile,
                   std::string& problems);
    // The crossing cost of every path, and borders whose path meets a river become river crossings.
    void CalcCrossingCosts(const CMap& map);

    // Unit shields.
    // The anchor of each group from the unit position, relative to the province's 3D object: for land
    // at the ground height under it, for a sea zone at height 0. Keeps the map's graphics object, on
    // which shields are made from now on (none: units get no shields).
    void UpdateAnchorPositions(const CMap& map);
    // The anchor of a group (0 .. 3); the origin for any other number.
    SVector3 GetAnchor(int32_t group) const;
    // A unit arrived: its group from what it does, and a shield in the first empty place of that
    // group, arranged; none when all seven places are taken or no graphics object is kept. A navy in
    // the port of a land province shows no shield here.
    void AddUnitShield(const CUnit& unit);
    // A unit left: its shield is destroyed and its place emptied; the group closes up at its next
    // arrangement. Nothing for a unit that was never added.
    void RemoveUnitShield(const CUnit& unit);
    // A unit started or stopped moving, fighting or retreating: its shield takes the look of a
    // retreat or not and moves to the first empty place of its new group (destroyed when that group is
    // full); both groups are arranged. Nothing for a unit that was never added.
    void UpdateUnitShield(const CUnit& unit);
    // Closes the group up from the left (the last place stays where it is) and puts each shield at
    // the anchor plus its place's offset, 4.5 higher for an army and 2.5 for a navy.
    void ArrangeShields(int32_t group);
    // Destroys every shield and forgets every unit.
    void ClearShields();
    // The group of a unit that was added; -1 for any other.
    int32_t GetShieldGroup(const CUnit& unit) const;
    // The unit in a place of a group; none for an empty place.
    const CUnit* GetShieldUnit(int32_t group, int32_t place) const;
    // The unit's shield; none when it has none.
    const CShield3dObject* GetUnitShield(const CUnit& unit) const;

    // The path of the template's cache file: the map folder of the mod (or "map") + "\cache\<id>-paths.bin".
    std::string GetPathsCacheFile() const;
    // Takes the paths from a cache file's bytes when they fit the adjacencies exactly: per adjacency a
    // pixel count and that many points inside the map, and nothing after. False (paths unchanged) else.
    bool ParsePathsCache(const CMap& map, const std::vector<uint8_t>& bytes);

private:
    // One place of a shield group: the unit and its shield, both none when the place is empty.
    struct SShieldPlace {
        const CUnit* unit = nullptr;
        CShield3dObject* shield = nullptr;
        bool army = false;
    };

    // The place of the group that holds the shield; -1 when none does.
    int32_t FindShieldPlace(int32_t group, const CShield3dObject* shield) const;
    // The first empty place of the group; -1 when all are taken.
    int32_t FindEmptyShieldPlace(int32_t group) const;

    bool m_lake = false;
    bool m_crossingZone = false;
    bool m_redraw = false;
    bool m_discovery = true;
    bool m_fog = false;
    bool m_isLand;
    int32_t m_seaStart;
    int32_t m_color;
    Point m_centroid;
    CMapPoint m_textPosition;
    float m_textRotation = 0;
    float m_textScale = 1.0f;
    Point m_centre;
    CMapPoint m_cityPosition;
    float m_cityNudge = 0;
    Point m_unitPosition;
    CMapPoint m_portPosition;
    CMapPoint m_tradePosition;
    float m_tradeNudge = 0;
    CMapPoint m_manufactoryPosition;
    float m_manufactoryNudge = 0;
    float m_portRotation = 0;
    std::vector<Point> m_pixels;
    int32_t m_id;
    SBoundingBox m_boundingBox;
    std::vector<SAdjacency> m_adjacencies;
    std::vector<SPixelPath> m_pixelPaths;
    // Raised (from any thread: the cache build calculates paths on several) before the adjacencies or
    // the path records change.
    static void NoteAdjacencyChange() { s_adjacencyChanges.fetch_add(1, std::memory_order_relaxed); }
    inline static std::atomic<uint64_t> s_adjacencyChanges{0};
    bool m_coastalDisplay = false;
    bool m_seaDisplay = false;
    int32_t m_portSeaZone = 0;
    int32_t m_winter = 0;
    bool m_tropical = false;
    int32_t m_visibility = 0;
    const CTerrain* m_portTerrain = nullptr;
    int32_t m_navalIndex = -1;
    std::string m_name;
    const CNativeType* m_nativeType;
    CZAMGraphics* m_graphics = nullptr;
    std::array<SVector3, SHIELD_GROUP_COUNT> m_anchors{};
    std::map<const CUnit*, int32_t> m_unitStates;
    std::map<const CUnit*, std::unique_ptr<CShield3dObject>> m_unitShields;
    std::array<std::array<SShieldPlace, SHIELD_PLACE_COUNT>, SHIELD_GROUP_COUNT> m_shieldPlaces{};
};
