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

#include "map/selectable.h"
#include "mappresentation/provincemanager.h"

class C3dScene;
class CFont;
class CMapRenderingOptions;
class CGraphicalObject;
class CGraphics;
class CMap;
class CMapCamera;
class CViewport;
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

// One layer drawn by CGraphicalMap::Render after the world map itself: with the depth test or without,
// and after the depth buffer alone was cleared.
struct SMapLayerPass {
    int32_t layer = 0;
    bool depthTest = true;
    bool clearDepthFirst = false;

    bool operator==(const SMapLayerPass&) const = default;
};
// The layers drawn after the world map, in order, at the camera height with the render flags: the base
// layer 4; close up (below 100) layers 0 and 5 with flag 0x20 and the effects' layers 6 and 7 with 0x400
// (7 over a cleared depth buffer); from further up layer 1 without the depth test.
std::vector<SMapLayerPass> GetMapLayerPasses(float cameraHeight, uint32_t renderFlags);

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
    // The province Render lights up; 0 for none (the in-game screen sets it every frame).
    void SetHighlightedProvince(int32_t provinceId) { m_highlighted = provinceId; }
    // Lights up the province and each of its neighbours, in adjacency order, with the device's states as
    // they are.
    void HighlightProvinceAndNeighbours(int32_t provinceId);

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

    // A screen that shows the map hands its camera (none: forgotten) and viewport over when it starts;
    // either makes the next frame find the cells in view anew.
    void SetCamera(const CMapCamera* camera);
    void SetViewport(CViewport* viewport);
    const CMapCamera* GetCamera() const { return m_camera; }
    CViewport* GetViewport() const { return m_viewport; }
    // The frame (mapframe.cpp): the province manager's update, with every province object placed again
    // when a model was attached since the last frame; the world map, the highlighted province and the
    // layers drawn (nothing without a device); the layers' draw queues emptied, layer 0 first.
    void UpdateProvinceManager(const CMapCamera& camera, const CViewport& viewport);
    void Render(const CMapCamera& camera, CViewport& viewport);
    void ClearLayerQueues();

    // Picking (mappicking.cpp); points in back-buffer pixels.
    // The record of the province under the point: the last one found while its object is still hit there,
    // else the province manager's answer (none included), which is kept for the next pick.
    SProvinceGraphics* PickProvince(float x, float y, const CViewport& viewport);
    // What a click at the point selects through the map's viewport: an object in the province under it,
    // else in one of its neighbours (in adjacency order), else the province itself, unless terra
    // incognita hides it from the local player; none off the map or without a viewport.
    CSelectable* PickUnit(float x, float y, const CSelection& selection);
    // The object of the province that a hit model at the point stands for: the centre of trade for its
    // model, the port for the harbour (of a province discovered and not under the fog of war); none for
    // a province that terra incognita hides. Units, constructions and colonists join with their models.
    CSelectable* PickInProvince(SProvinceGraphics& record, float x, float y, const CSelection& selection);

private:
    void Destroy();

    CGraphics* m_graphics = nullptr;
    const CMapCamera* m_camera = nullptr;
    CViewport* m_viewport = nullptr;
    int32_t m_highlighted = 0;
    int32_t m_mapMode = MAP_MODE_TERRAIN;
    std::array<std::unique_ptr<C3dScene>, LayerCount> m_layers;
    CMap* m_map = nullptr;
    std::unique_ptr<CProvinceManager> m_provinceManager;
    // The record of the last pick that found one (records live as long as the manager).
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
