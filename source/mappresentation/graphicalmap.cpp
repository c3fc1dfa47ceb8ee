/*
 * Building, tearing down and querying the 3D world map. InitGraphicalMap builds one map, keeps it
 * for the program's life and then recomputes the province modifiers, while a second, non-owning
 * pointer names the map whose Init ran last. Init creates the layers before the province manager,
 * which works on raw pointers to five of them, so Destroy releases the manager first. The terrain
 * queries read heights from the game map, and attaching a model uses them to set it on the ground.
 */
#include "mappresentation/graphicalmap.h"

#include <cmath>

#include "gamestate/gamestate.h"
#include "graphics/graphics.h"
#include "graphics/light.h"
#include "graphics/scene.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "mappresentation/provinceobject.h"

namespace {
CGraphicalMap* g_graphicalMap = nullptr;
std::unique_ptr<CGraphicalMap> g_programMap;
}  // namespace

CGraphicalMap* GetGraphicalMap() { return g_graphicalMap; }

CGraphicalMap* InitGraphicalMap(CGraphics* graphics, CZAMGraphics* loadingScreen) {
    // Later calls ignore their arguments and return the first map.
    if (g_programMap) return g_programMap.get();
    CMap* map = GetMap();
    if (map == nullptr) return nullptr;
    // Held locally until Init succeeds: if it throws, g_programMap stays empty and a later call
    // can try again.
    auto graphicalMap = std::make_unique<CGraphicalMap>();
    graphicalMap->Init(graphics, loadingScreen, *map);
    g_programMap = std::move(graphicalMap);
    // The history replay computed the modifiers before the coastal flags were set.
    GetCurrentGameState().RecalculateProvinceModifiers();
    return g_programMap.get();
}

void DestroyGraphicalMap() { g_programMap.reset(); }

CGraphicalMap::CGraphicalMap() = default;

CGraphicalMap::~CGraphicalMap() { Destroy(); }

void CGraphicalMap::Destroy() {
    // A map that is no longer the current one leaves the newer map's pointer alone.
    if (g_graphicalMap == this) g_graphicalMap = nullptr;
    if (m_provinceManager) m_provinceManager->DeleteProvinceRecords();
    // Layers can be null here, as Init may fail while making them; after such a failure the
    // destructor also runs Destroy a second time.
    for (int32_t layer : {0, 1, 2, 3, 4, 5, 8, 6})
        if (m_layers[static_cast<size_t>(layer)]) m_layers[static_cast<size_t>(layer)]->DestroyAll();
    m_provinceManager.reset();
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) layer->reset();
    m_lastPicked = nullptr;
}

void CGraphicalMap::Init(CGraphics* graphics, CZAMGraphics* loadingScreen, CMap& map) {
    try {
        m_graphics = graphics;
        m_highlighted = 0;
        for (auto& layer : m_layers) layer = std::make_unique<C3dScene>();
        m_map = &map;
        m_provinceManager = std::make_unique<CProvinceManager>(graphics, loadingScreen, map, m_layers[0].get(), m_layers[4].get(),
                                                               m_layers[3].get(), m_layers[2].get(), m_layers[8].get());
        m_lastPicked = nullptr;
        m_mapWidth = m_mapHeight = 0;
        m_replaceRequested = false;
        // Set before CreateWorld, so GetGraphicalMap already answers during the build, though
        // width and height still read 0.
        g_graphicalMap = this;
        m_provinceManager->SetGraphicalMap(this);
        // A map built again keeps the camera its screen handed over: the new manager picks through it.
        m_provinceManager->SetCamera(m_camera);
        if (graphics) {
            m_loadingFont = graphics->GetFont("Loading_Font");
            for (int32_t layer : {0, 4})
                if (CLight* light = graphics->CreateLightInScene("MapSetLight", *m_layers[static_cast<size_t>(layer)])) light->Show();
        }
        // Cleared before CreateWorld, so a model attached during the build keeps its request for
        // the first frame.
        m_replaceRequested = false;
        m_provinceManager->CreateWorld(m_loadingFont);
        m_mapWidth = map.GetWidth();
        m_mapHeight = map.GetHeight();
        m_layers[0]->Update();
    } catch (...) {
        Destroy();
        throw;
    }
}

SProvinceGraphics* CGraphicalMap::GetProvinceObject(int32_t provinceId) const {
    return m_provinceManager ? m_provinceManager->GetProvinceObject(provinceId) : nullptr;
}

float CGraphicalMap::GetTerrainHeight(const CMap& map, float x, float y) {
    // Converting a non-finite or huge float to int32_t is undefined, so such points give 0. The
    // cast truncates towards zero: 10.6 becomes 11, but -1.2 becomes -0.7 and then 0.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f) return 0.0f;
    return map.GetHeight(static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(y + 0.5f));
}

float CGraphicalMap::GetAverageTerrainHeight(const CMap& map, float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f) return 0.0f;
    const auto centreX = static_cast<int32_t>(x);
    const auto centreY = static_cast<int32_t>(y);
    float sum = 0.0f;
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) sum += map.GetHeight(centreX + dx, centreY + dy);
    // Always divided by nine, so edges sink: at a map corner with four inside heights of 9 the
    // result is 36 / 9 = 4.
    return sum / 9.0f;
}

float CGraphicalMap::GetTerrainHeight(float x, float y) const { return m_map ? GetTerrainHeight(*m_map, x, y) : 0.0f; }

float CGraphicalMap::GetAverageTerrainHeight(float x, float y) const {
    return m_map ? GetAverageTerrainHeight(*m_map, x, y) : 0.0f;
}

void CGraphicalMap::AttachToProvince(SProvinceGraphics& record, CGraphicalObject& object, bool setHeight) {
    auto* object3d = dynamic_cast<C3dObject*>(&object);
    CProvinceCollisionObject* province = record.provinceObject;
    if (object3d == nullptr || province == nullptr) return;
    CMatrix local = object3d->GetLocal();
    const Point& position = province->GetMapPosition();
    // With the province at (100, 200) and a local offset of x 2.5, z 3.5, the ground pixel is
    // (102, 196).
    const float groundX = std::trunc(static_cast<float>(position.x) + local.m[3][0]);
    // North lies towards +z: a model ahead of its province stands on a row further north.
    const float groundY = std::trunc(static_cast<float>(position.y) - local.m[3][2]);
    if (setHeight) {
        // Written before the multiplication below, so that the world matrix carries the new height
        // too.
        local.m[3][1] = GetAverageTerrainHeight(groundX, groundY);
        object3d->SetLocalMatrix(&local);
    }
    CMatrix world;
    local.Multiply(world, province->GetWorld());
    object3d->SetWorld(world);
    object3d->Detach();
    object3d->AttachTo(province);
    m_replaceRequested = true;
}

void CGraphicalMap::AddProvinceModel(int32_t provinceId, CGraphicalObject& object, bool setHeight) {
    if (SProvinceGraphics* record = GetProvinceObject(provinceId)) AttachToProvince(*record, object, setHeight);
}
