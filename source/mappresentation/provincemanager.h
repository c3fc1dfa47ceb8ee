// Everything the 3D world map is made of: one graphics record per province with its province object,
// the map cache, the world mesh of 50 x 50 pixel cells, the map's effects and border textures and the
// terrain textures. It is a member of the graphical map, which runs CreateWorld on it once while the
// loading screen is up; CreateWorld logs each step's time and RAM growth.
//
// Steps that later parts of the map presentation fill (labels, trees, borders, rivers, shores, map
// objects, the views-texture manager) keep their place in CreateWorld with their loading texts and log
// lines. Without a graphics object (a headless run) nothing is loaded onto a device, but the records,
// objects, cache and mesh are built all the same, so coastal flags and modifiers match a windowed run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/gfxmath.h"
#include "graphics/lostdevice.h"
#include "mappresentation/worldmesh.h"

class C3dScene;
class CClock;
class CFont;
class CGfxEffect;
class CGfxResource;
class CGfxTexture;
class CGraphicalMap;
class CGraphicalObject;
class CGraphics;
class CMap;
class CMapCache;
class CProvinceCollisionObject;
class CProvinceTemplate;
class CProvinceType;
class CProvinceWaterType;
class CMapCamera;
class CViewport;
class CViewsTextureManager;
class CZAMGraphics;

// A rectangle of the map in pixels that a refresh redraws.
struct SRefreshRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const SRefreshRect&) const = default;
};

// The band of the map in view around the camera's target: a point at (dx, dz) from the target is in
// view strictly inside it, its dx taken round the map's width when it lies further than wrapLimit.
struct SViewBand {
    // Height of the camera below which the close view draws (models, trees, shadows, labels).
    static constexpr float CloseViewHeight = 100.0f;
    // The centre of the band's depth, ahead of the target.
    static constexpr int32_t DepthOffset = 30;

    int32_t halfWidth = 0;
    int32_t zLow = 0;
    int32_t zHigh = 0;
    int32_t wrapLimit = 0;
    int32_t mapWidth = 0;

    // From the camera's visible width and depth (integer halves, as the camera gives them).
    static SViewBand Of(int32_t visibleWidth, int32_t visibleDepth, int32_t mapWidth);
    // True when the point is in view; dx becomes its offset from the target after the wrap.
    bool Contains(float& dx, float dz) const;
};

// Places a province object and its models for this frame relative to the camera target (map pixels; y
// the row under the target, `CProvinceManager::RowUnderTarget`): its absolute matrix keeps the rotation
// of its local one and is moved by minus the target x, brought within [-window / 2, mapWidth - window / 2]
// (on a map narrower than the window: taken round with the cell its x lies in, as the frame draws that
// cell), and to z = target y - its row, north ahead; it is in view when shown, active and in the viewport, and
// then queued in its layer. Its children take the parent's matrix and in-view value; those in view whose
// kind shares a bit with childMode are tinted (childMode 1: grey, else white) and queued in their layer.
// childMode: 0 an undiscovered province, 1 one under the fog of war, -1 any other.
void PlaceObjectRelativeToCamera(SGfxVector2 target, const CViewport& viewport, CGraphicalObject& object,
                                 int32_t mapWidth, int32_t window, int32_t childMode);

// The graphics record of one province.
struct SProvinceGraphics {
    SProvinceGraphics(CProvinceTemplate* provinceTemplate, CProvinceCollisionObject* object, uint32_t colour);
    ~SProvinceGraphics();
    SProvinceGraphics(const SProvinceGraphics&) = delete;
    SProvinceGraphics& operator=(const SProvinceGraphics&) = delete;

    // The records alive; the n-th record made takes n modulo 150 as its update phase.
    static int32_t GetLiveCount();

    uint32_t primaryColour = 0;
    uint32_t secondaryColour = 0;
    CProvinceTemplate* provinceTemplate = nullptr;
    // In the province-object layer, which owns it.
    CProvinceCollisionObject* provinceObject = nullptr;
    std::vector<CGraphicalObject*> runningTexts;
    std::vector<CGraphicalObject*> waitingTexts;
    CGraphicalObject* flag = nullptr;
    CGraphicalObject* city = nullptr;
    CGraphicalObject* tradeGoods = nullptr;
    CGraphicalObject* harbour = nullptr;
    CGraphicalObject* capital = nullptr;
    CGraphicalObject* centreOfTrade = nullptr;
    CGraphicalObject* blockade = nullptr;
    CGraphicalObject* siegeCannons = nullptr;
    CGraphicalObject* lootingSmoke = nullptr;
    CGraphicalObject* cannonSmoke = nullptr;
    CGraphicalObject* siegeFire = nullptr;
    std::string ownerTag = "NONE";
    std::string cityModelName;
    std::string tradeGoodsModelName;
    std::string harbourModelName;
    CGraphicalObject* manufactory = nullptr;
    std::string manufactoryModelName;
    int32_t citySizeClass = -1;
    int32_t fortClass = -1;
    int32_t cultureId = -1;
    int32_t manufactoryIndex = -1;
    int32_t updatePhase = 0;
};

class CProvinceManager : public CLostDeviceInterface {
public:
    // The staggered model update spreads over this many frames.
    static constexpr int32_t UpdatePhases = 150;
    // The six border textures, in their load order.
    static const std::vector<std::string>& GetBorderTextureNames();
    // The eight base textures of the terrain, in their load order.
    static const std::vector<std::string>& GetBaseTextureNames();

    // graphics: the device's graphics object (none: headless); loadingScreen: draws the loading texts
    // (none: no loading screen). The layers are the graphical map's 0, 4, 3, 2 and 8.
    CProvinceManager(CGraphics* graphics, CZAMGraphics* loadingScreen, CMap& map, C3dScene* objectLayer,
                     C3dScene* baseLayer, C3dScene* thirdMeshLayer, C3dScene* secondMeshLayer,
                     C3dScene* provinceObjectLayer);
    ~CProvinceManager() override;
    CProvinceManager(const CProvinceManager&) = delete;
    CProvinceManager& operator=(const CProvinceManager&) = delete;

    void OnResetDevice() override { m_lastCameraHeight = 0.0f; }

    // Builds the world; run once. A failure while the province records are made is logged and thrown on.
    void CreateWorld(CFont* loadingFont);
    // A record and a province object for every province id from 1 to max_provinces - 1 (a land province
    // without pixels gets neither).
    void CreateProvinceRecords();
    // The terrain textures, the world mesh and the coastal flags.
    void CreateMesh();

    // The record of a province id; none for 0, for provinces without graphics and for ids outside the
    // table.
    SProvinceGraphics* GetProvinceObject(int32_t provinceId) const;
    const std::vector<SProvinceGraphics*>& GetRecords() const { return m_records; }
    void SetGraphicalMap(CGraphicalMap* map) { m_graphicalMap = map; }
    // Deletes every record, leaving the table with its empty entry 0.
    void DeleteProvinceRecords();

    // A texture of the map folder as the folder's mod mode says (the mod's copy in extend mode when it
    // has one); its texture handle, -1 without a graphics object.
    int32_t LoadMapTexture(const std::string& fileName);

    int32_t GetCellColumns() const { return m_cellColumns; }
    int32_t GetCellRows() const { return m_cellRows; }
    CMapCache* GetMapCache() const { return m_mapCache.get(); }
    CWorldMesh* GetWorldMesh() const { return m_worldMesh.get(); }
    CViewsTextureManager& GetViewsTextureManager() const { return *m_viewsTextureManager; }
    // What a screen's pending refresh asks after provinces changed (mapframe.cpp); flags: 1 owner or
    // controller, 2 a province's fog of war, 4 a discovery, 8 winter began or ended, 16 a winter level.
    // 16 renders the winter lookup texture again; 2 and 4 set every record's display state (2
    // undiscovered under terra incognita, 1 under the fog of war, else 0) while the local player has a
    // country.
    void RefreshProvinces(uint32_t flags, const std::vector<int32_t>& provinceIds);
    // The rectangles a refresh of the provinces redraws: each province's bounding box widened by 2 and
    // kept inside the map's border pixel, while the list holds 1 to 100 ids and does not start with -1;
    // else the whole map inside its border, and everything when the first id is -1.
    std::vector<SRefreshRect> GetRefreshRectangles(const std::vector<int32_t>& provinceIds, bool& everything) const;
    // The rectangles and the everything switch of the last refresh.
    const std::vector<SRefreshRect>& GetLastRefreshRectangles() const { return m_refreshRectangles; }
    bool GetLastRefreshEverything() const { return m_refreshEverything; }

    // The per-frame update (mapframe.cpp): when the camera's target or height changed since the last
    // frame (of any screen), or after a reset, which cells are in view and where they lie relative to the
    // target; the lookup textures' step; then, when the cells were walked or replace is set, every
    // province object placed again. True when the cells were walked.
    bool Update(const CMapCamera& camera, const CViewport& viewport, bool replace);
    // The cells in view, ascending.
    const std::vector<int32_t>& GetVisibleCells() const { return m_visibleCells; }
    // The cells in view counted by the last walk, for the debug display.
    static int32_t GetVisibleCellStatistic();
    // The next frame walks the cells again (a new camera or viewport, a device reset).
    void ForgetView() { m_lastCameraHeight = 0.0f; }

    // The world map drawn into the viewport (terrainpasses.cpp): the terrain in the map mode's colours, or
    // its layers' textures in terrain mode; the beaches, the impassable peaks, the border overlay (render
    // flag 0x2) and the second mesh layer (0x10), over the cells in view. Nothing without a device.
    void Render(const CMapCamera& camera, const CViewport& viewport);
    // The province's quads in the cell in view that lists it, lit additively a little above the ground
    // (setStates: with the blend and texture-factor states set and put back); true when drawn.
    bool DrawSelection(int32_t provinceId, bool setStates);

    // The camera the map is seen through (none: forgotten); the next frame computes the visibility anew.
    void SetCamera(const CMapCamera* camera);
    // The record of the province under the screen point (back-buffer pixels) on the ground seen through
    // the viewport; none without a camera, off the map, or for a ray that never reaches the ground. A
    // pixel of the map without a terrain, or whose terrain's first colour index is 255, sets outFlag.
    SProvinceGraphics* PickProvince(float x, float y, const CViewport& viewport, bool& outFlag) const;
    // The ground's part of that pick alone, the province objects not asked: where the ray through the
    // point meets height 0, the province of the map's pixel there.
    SProvinceGraphics* PickGround(float x, float y, const CViewport& viewport, bool& outFlag) const;
    const CMap& GetMap() const { return m_map; }
    // The camera's target z counts the map's rows from its south edge, so that north lies ahead of the
    // camera and up on the screen (the map bitmaps' rows run from the north edge): the row, counted from
    // the north edge, under the target z. A pixel of row y lies at z = row under the target - y before
    // the camera.
    float RowUnderTarget(float targetZ) const;
    // The number of distinct terrains (the terrain layers) and of tree definitions.
    int32_t GetTerrainCount() const { return m_terrainCount; }
    int32_t GetTreeTypeCount() const { return m_treeTypeCount; }
    const std::vector<int32_t>& GetBorderTextures() const { return m_borderTextures; }
    // What the terrain passes bind as the border texture ("tex7", and the border overlay's "tex4") until
    // the borders are drawn: one transparent texel, so that no border shows. None without a device.
    const std::shared_ptr<CGfxTexture>& GetNoBorderTexture() const { return m_noBorderTexture; }
    const std::vector<int32_t>& GetBaseTextures() const { return m_baseTextures; }
    const std::vector<int32_t>& GetLayerTextures() const { return m_layerTextures; }
    const std::vector<int32_t>& GetTreeTextures() const { return m_treeTextures; }
    // The map modes' colour passes: both colours of every province's record, from the current game
    // state (mapmodecolours.cpp). The caller then has the lookup textures rendered again.
    void ColourByOwner();
    void ColourPolitical();
    void ColourReligious();
    void ColourEmpire();
    void ColourTrade();
    void ColourDiplomatic();
    // Shows or hides the city (trade goods) model of every record that has one.
    void ShowCityModels() { ShowModels(&SProvinceGraphics::city, true); }
    void HideCityModels() { ShowModels(&SProvinceGraphics::city, false); }
    void ShowTradeGoodsModels() { ShowModels(&SProvinceGraphics::tradeGoods, true); }
    void HideTradeGoodsModels() { ShowModels(&SProvinceGraphics::tradeGoods, false); }

    // The effect handles of "TerrainShader", "MapObject" and "WaterShader"; 0 when not loaded.
    int32_t GetTerrainEffect() const { return m_terrainEffect; }
    int32_t GetMapObjectEffect() const { return m_mapObjectEffect; }
    int32_t GetWaterEffect() const { return m_waterEffect; }

private:
    // The terrain effect's passes, each over the cells in view.
    void DrawTerrain();
    void DrawBeachMeshes();
    void DrawImpassableMeshes();
    void DrawBorderOverlay();
    // The terrain effect in the technique with the view, projection and (light) the map light's direction
    // set; none without the effect or the technique.
    CGfxEffect* BeginTerrainEffect(const char* technique, bool light) const;
    // The cell's world matrix, and (all) its world-view-projection and absolute world matrices.
    void SetCellMatrices(CGfxEffect& effect, const SMapCell& cell, bool all) const;
    // The texture of the list's entry; none for an entry without one.
    std::shared_ptr<CGfxResource> MapTexture(const std::vector<int32_t>& list, size_t index) const;

    // Draws the loading screen with the localised text of the key followed by the suffix.
    void ShowLoadingText(const std::string& key, const std::string& suffix = std::string()) const;
    void LoadEffects();
    void LoadTerrainTextures();
    // The transparent stand-in of the border texture, in the managed pool (it outlives a lost device).
    void CreateNoBorderTexture();
    void ReleaseTextures();
    double GetTime() const;
    // Runs the pass on every province that has a record, with its province.
    template <class Colour>
    void ForEachProvince(Colour colour);
    void ShowModels(CGraphicalObject* SProvinceGraphics::*model, bool show);
    // The type of the name in the graphics object's object types, else the manager's own.
    CProvinceType& GetProvinceType() const;
    CProvinceWaterType& GetProvinceWaterType() const;

    CGraphics* m_graphics;
    CZAMGraphics* m_loadingScreen;
    CMap& m_map;
    C3dScene* m_objectLayer;
    C3dScene* m_secondMeshLayer;
    C3dScene* m_baseLayer;
    C3dScene* m_thirdMeshLayer;
    C3dScene* m_provinceObjectLayer;
    std::unique_ptr<CClock> m_clock;
    std::vector<SProvinceGraphics*> m_records;
    int32_t m_terrainCount = 0;
    int32_t m_treeTypeCount = 0;
    int32_t m_cellColumns = 0;
    int32_t m_cellRows = 0;
    int32_t m_terrainEffect = 0;
    int32_t m_mapObjectEffect = 0;
    int32_t m_waterEffect = 0;
    std::vector<int32_t> m_borderTextures;
    std::vector<int32_t> m_baseTextures;
    std::vector<int32_t> m_layerTextures;
    std::vector<int32_t> m_treeTextures;
    std::shared_ptr<CGfxTexture> m_noBorderTexture;
    CGraphicalMap* m_graphicalMap = nullptr;
    float m_lastCameraHeight = 0.0f;
    std::vector<int32_t> m_visibleCells;
    std::vector<SRefreshRect> m_refreshRectangles;
    bool m_refreshEverything = false;
    const CMapCamera* m_camera = nullptr;
    // The camera and viewport of the frame being drawn.
    const CMapCamera* m_renderCamera = nullptr;
    const CViewport* m_renderViewport = nullptr;
    std::unique_ptr<CMapCache> m_mapCache;
    std::unique_ptr<CWorldMesh> m_worldMesh;
    std::unique_ptr<CViewsTextureManager> m_viewsTextureManager;
    // Used when the graphics object defines no "Provinces" or "ProvinceWater" type (a headless run).
    std::unique_ptr<CProvinceType> m_ownProvinceType;
    std::unique_ptr<CProvinceWaterType> m_ownWaterType;
};
