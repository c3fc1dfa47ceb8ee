// The one object through which the game reaches the 3D world map: it owns the nine 3D layers and the
// province manager, builds the whole world in Init, answers terrain heights and the record of a
// province, and attaches models to provinces. The application makes it when the front end first
// starts (and a headless run where the front end would), and hands it out through
// CZAMApplication::GetGraphicalMap.
//
// Layers: 0 objects (models, flags, floating texts, a "MapSetLight"), 2 and 3 the second and third mesh
// layers, 4 the base layer (a second "MapSetLight"), 6 and 7 siege and looting effects, 8 the province
// objects; 1 and 5 hold what other parts of the map put there.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "mappresentation/provincemanager.h"

class C3dScene;
class CFont;
class CMapRenderingOptions;
class CGraphicalObject;
class CGraphics;
class CMap;
class CZAMGraphics;

// The six map modes, in the order of the in-game screen's buttons.
enum EMapMode : int32_t {
    MAP_MODE_TERRAIN,
    MAP_MODE_POLITICAL,
    MAP_MODE_RELIGIOUS,
    MAP_MODE_EMPIRE,
    MAP_MODE_TRADE,
    MAP_MODE_DIPLOMATIC,
    MAP_MODE_COUNT,
};

// What a map mode shows: its name key, and the mode value and layer mask that the draw passes read
// from the map rendering options.
struct SMapModeInfo {
    const char* nameKey;
    int32_t modeValue;
    uint32_t layerMask;
};
// The map mode's entry (the terrain mode's for a value outside the modes).
const SMapModeInfo& GetMapModeInfo(int32_t mode);
// Stores the mode's value and layer mask in the options.
void SetMapModeRendering(CMapRenderingOptions& options, int32_t mode);

class CGraphicalMap {
public:
    static constexpr int32_t LayerCount = 9;

    CGraphicalMap();
    // The province records first, then the layers' objects (0, 1, 2, 3, 4, 5, 8, 6), then the manager and
    // the layers.
    ~CGraphicalMap();
    CGraphicalMap(const CGraphicalMap&) = delete;
    CGraphicalMap& operator=(const CGraphicalMap&) = delete;

    // Builds the map and the whole world on the game map. graphics: the device's graphics object (none:
    // headless); loadingScreen: draws the loading texts. A failure destroys what was built and goes on
    // to the caller.
    void Init(CGraphics* graphics, CZAMGraphics* loadingScreen, CMap& map);

    // The record of a province id; none for ids without one and outside the table.
    SProvinceGraphics* GetProvinceObject(int32_t provinceId) const;
    int32_t GetMapWidth() const { return m_mapWidth; }
    int32_t GetMapHeight() const { return m_mapHeight; }
    // The height of the pixel nearest to the point: trunc(x + 0.5), trunc(y + 0.5).
    float GetTerrainHeight(float x, float y) const;
    // The mean of the nine heights around the pixel trunc(x), trunc(y) (outside the map counts 0).
    float GetAverageTerrainHeight(float x, float y) const;
    static float GetTerrainHeight(const CMap& map, float x, float y);
    static float GetAverageTerrainHeight(const CMap& map, float x, float y);

    // Places the object on the province: its local x and z translation are its offset from the
    // province's position; with setHeight its y becomes the average terrain height there. It becomes a
    // child of the province object and the next frame places every province object again.
    void AttachToProvince(SProvinceGraphics& record, CGraphicalObject& object, bool setHeight);
    // AttachToProvince on the province's record; nothing for a province without one.
    void AddProvinceModel(int32_t provinceId, CGraphicalObject& object, bool setHeight);

    C3dScene& GetLayer(int32_t index) { return *m_layers[static_cast<size_t>(index)]; }
    CProvinceManager& GetProvinceManager() { return *m_provinceManager; }
    bool IsReplaceRequested() const { return m_replaceRequested; }
    void ClearReplaceRequested() { m_replaceRequested = false; }
    int32_t GetHighlightedProvince() const { return m_highlighted; }

    // The map modes (mapmodecolours.cpp): the mode's colour pass, then its models (the trade mode
    // hides the cities, shows the trade goods and has every province object placed again). The caller
    // then has the lookup textures rendered again.
    void ShowTerrainMapMode();
    void ShowPoliticalMapMode();
    void ShowReligiousMapMode();
    void ShowEmpireMapMode();
    void ShowTradeMapMode();
    void ShowDiplomaticMapMode();
    // One of EMapMode.
    void ShowMapMode(int32_t mode);
    int32_t GetMapMode() const { return m_mapMode; }
    // The current mode's colour pass again, then cities shown and trade goods hidden.
    void RefreshProvinceColours();
    // The province manager's refresh pass with a screen's pending flags and changed province ids.
    void RefreshProvinces(uint32_t flags, const std::vector<int32_t>& provinceIds);
    // Renders the primary and secondary lookup textures again from the records' colours.
    void RefreshMapMode();

private:
    void Destroy();

    CGraphics* m_graphics = nullptr;
    int32_t m_highlighted = 0;
    int32_t m_mapMode = MAP_MODE_TERRAIN;
    std::array<std::unique_ptr<C3dScene>, LayerCount> m_layers;
    CMap* m_map = nullptr;
    std::unique_ptr<CProvinceManager> m_provinceManager;
    SProvinceGraphics* m_lastPicked = nullptr;
    int32_t m_mapWidth = 0;
    int32_t m_mapHeight = 0;
    bool m_replaceRequested = false;
    CFont* m_loadingFont = nullptr;
};

// The process-wide graphical map: the one whose Init ran last and that still lives; none before.
CGraphicalMap* GetGraphicalMap();
// Makes the program's graphical map on the game map once (later calls keep it) and builds the world;
// then every province computes its modifier again, as the coastal flags are known only now. Nothing
// without a game map. A failure leaves no map and goes on to the caller.
CGraphicalMap* InitGraphicalMap(CGraphics* graphics, CZAMGraphics* loadingScreen);
// Deletes the program's graphical map (at exit, before the game map goes).
void DestroyGraphicalMap();
