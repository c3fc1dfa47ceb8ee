// What the map does every frame of a screen that shows it: which cells are in view and where they lie
// relative to the camera, the province objects placed around the camera, the layers drawn in their
// order; and what it does when a screen reports changed provinces: the rectangles to redraw, the winter
// lookup texture again, every record's display state. The borders', trees', labels', shores' and models'
// steps join here with those parts of the map, in their places below.
#include <algorithm>
#include <cmath>

#include "country/country.h"
#include "definitions/settings.h"
#include "gamestate/gamestate.h"
#include "gfx/gfxdevice.h"
#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "map/map.h"
#include "map/mapprovince.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/provincemanager.h"
#include "mappresentation/provinceobject.h"
#include "mappresentation/viewstexturemanager.h"

namespace {

constexpr uint32_t RefreshFogOfWar = 2;
constexpr uint32_t RefreshDiscovery = 4;
constexpr uint32_t RefreshWinterLevel = 16;
// More changed provinces than this are refreshed as the whole map.
constexpr size_t RefreshListLimit = 100;
// The window the province objects are placed in around the camera's x.
constexpr int32_t PlacementWindow = 800;

// The camera target of the last frame that walked the cells, shared by every screen that shows the map.
SGfxVector2 g_lastTarget{0.0f, 0.0f};
int32_t g_visibleCellStatistic = 0;

// A cell's offset from the target x, taken round the map by whole widths to the side nearest the
// camera, judged by the middle of the map's columns in the cell (its centre when it holds none). With
// the target on a map wider than the view this changes no cell in view (the band's own wrap gives the
// same); it keeps the map around the camera when the target lies off the map (set, and not yet wrapped
// by a scroll), and centres a map narrower than the view on the camera.
float NearestCellOffset(int32_t left, float targetX, int32_t width) {
    const int32_t centre = left + CWorldMesh::CellSize / 2;
    const float dx = static_cast<float>(centre) - targetX;
    if (width <= 0 || !std::isfinite(targetX)) return dx;
    const double middle = left < width ? (left + std::min(left + CWorldMesh::CellSize, width)) / 2.0 : centre;
    const double turns = std::floor((middle - targetX) / width + 0.5);
    if (turns == 0.0) return dx;
    // One turn rounds as the band's wrap does (dx - width in single precision).
    return static_cast<float>(static_cast<double>(dx) - turns * width);
}

// An object's x relative to the camera: brought within [-window / 2, width - window / 2] by whole map
// widths. On a map narrower than the window, whose cells the frame takes round to the camera's nearer
// side one by one, the object goes with the cell its x lies in, so that it stands over its own pixels.
float PlaceAroundCamera(float x, float targetX, int32_t width, int32_t window) {
    if (width <= 0 || !std::isfinite(x) || !std::isfinite(targetX)) return x - targetX;
    if (width < window && x >= 0.0f && x < static_cast<float>(width)) {
        const int32_t left = static_cast<int32_t>(x) / CWorldMesh::CellSize * CWorldMesh::CellSize;
        return NearestCellOffset(left, targetX, width) + (x - static_cast<float>(left + CWorldMesh::CellSize / 2));
    }
    // (A narrow map's x off the map: its own width as the window.)
    const int32_t span = std::min(window, width);
    const double high = static_cast<double>(width) - span / 2;
    const double low = -(span / 2);
    double wrapped = x - targetX;
    if (wrapped > high) wrapped -= std::ceil((wrapped - high) / width) * width;
    if (wrapped < low) wrapped += std::ceil((low - wrapped) / width) * width;
    return static_cast<float>(wrapped);
}

// A cell's matrix: its pixels' rows turned to run north, ahead of the camera (z = dz - row offset), the
// cell moved by dx. The matrix is its own form for the inverse with -dx.
CMatrix CellWorld(float dx, float dz) {
    CMatrix world = CMatrix::Translation(dx, 0.0f, dz);
    world.m[2][2] = -1.0f;
    return world;
}

void PlaceChildren(CGraphicalObject* child, const CMatrix& parent, bool inView, int32_t childMode) {
    static const CColor grey(0.6f, 0.6f, 0.6f, 1.0f);
    static const CColor white(1.0f, 1.0f, 1.0f, 1.0f);
    for (; child; child = child->GetNext()) {
        CMatrix world;
        child->GetLocal().Multiply(world, parent);
        child->SetWorld(world);
        child->SetActive(inView);
        // Only 3D models have a kind and a layer.
        const auto* model = dynamic_cast<const C3dObject*>(child);
        if (inView && model && (childMode & model->GetKind()) != 0) {
            child->SetColor(childMode == 1 ? &grey : &white, true);
            if (C3dScene* layer = model->GetLayer()) layer->AddVisible(child);
        }
        PlaceChildren(child->GetFirstChild(), world, inView, childMode);
    }
}

}  // namespace

SViewBand SViewBand::Of(int32_t visibleWidth, int32_t visibleDepth, int32_t mapWidth) {
    SViewBand band;
    band.halfWidth = visibleWidth / 2;
    band.zLow = DepthOffset - visibleDepth / 2;
    band.zHigh = DepthOffset + visibleDepth / 2;
    band.wrapLimit = mapWidth - visibleWidth / 2;
    band.mapWidth = mapWidth;
    return band;
}

bool SViewBand::Contains(float& dx, float dz) const {
    if (!(static_cast<float>(zLow) < dz && dz < static_cast<float>(zHigh))) return false;
    if (static_cast<float>(-halfWidth) < dx && dx < static_cast<float>(halfWidth)) return true;
    if (dx > static_cast<float>(wrapLimit)) {
        dx -= static_cast<float>(mapWidth);
        return true;
    }
    if (dx < static_cast<float>(-wrapLimit)) {
        dx += static_cast<float>(mapWidth);
        return true;
    }
    return false;
}

void PlaceObjectRelativeToCamera(SGfxVector2 target, const CViewport& viewport, CGraphicalObject& object,
                                 int32_t mapWidth, int32_t window, int32_t childMode) {
    CMatrix world = object.GetLocal();
    world.m[3][0] = PlaceAroundCamera(world.m[3][0], target.x, mapWidth, window);
    // North is ahead of the camera: the rows run towards it.
    world.m[3][2] = target.y - world.m[3][2];
    object.SetWorld(world);
    const bool inView = object.IsVisible() && object.IsActive() && object.IsInView(viewport);
    object.SetActive(inView);
    const auto* object3d = dynamic_cast<const C3dObject*>(&object);
    if (inView && object3d && object3d->GetLayer()) object3d->GetLayer()->AddVisible(&object);
    PlaceChildren(object.GetFirstChild(), world, inView, childMode);
}

int32_t CProvinceManager::GetVisibleCellStatistic() { return g_visibleCellStatistic; }

bool CProvinceManager::Update(const CMapCamera& camera, const CViewport& viewport, bool replace) {
    const SGfxVector2 target = camera.GetTargetPosition();
    const float height = camera.GetHeight();
    const bool moved = !(target.x == g_lastTarget.x && target.y == g_lastTarget.y && height == m_lastCameraHeight);
    const float rowUnderTarget = RowUnderTarget(target.y);
    if (moved && m_worldMesh) {
        const SViewBand band = SViewBand::Of(camera.GetVisibleWidth(), camera.GetVisibleDepth(), m_map.GetWidth());
        std::vector<SMapCell>& cells = m_worldMesh->GetCells();
        std::vector<int32_t> visible;
        g_visibleCellStatistic = 0;
        for (size_t index = 0; index < cells.size(); ++index) {
            SMapCell& cell = cells[index];
            cell.visible = false;
            const int32_t column = m_cellColumns > 0 ? static_cast<int32_t>(index) % m_cellColumns : 0;
            const int32_t row = m_cellColumns > 0 ? static_cast<int32_t>(index) / m_cellColumns : 0;
            float dx = NearestCellOffset(column * CWorldMesh::CellSize, target.x, m_map.GetWidth());
            const float dz = rowUnderTarget - static_cast<float>(row * CWorldMesh::CellSize + CWorldMesh::CellSize / 2);
            if (band.Contains(dx, dz)) {
                cell.visible = true;
                visible.push_back(static_cast<int32_t>(index));
                // A cell that another one's land reaches into is drawn with it.
                for (int32_t linked : cell.linkedCells) {
                    if (linked < 0 || static_cast<size_t>(linked) >= cells.size()) continue;
                    cells[static_cast<size_t>(linked)].visible = true;
                    visible.push_back(linked);
                }
            }
            for (SProvinceGraphics* record : cell.provinces) {
                if (!record || !record->provinceObject) continue;
                record->provinceObject->SetActive(cell.visible);
                record->provinceObject->SetInViewFlag(cell.visible);
            }
            cell.world = CellWorld(dx, dz);
            cell.inverseWorld = CellWorld(-dx, dz);
            // The labels of a cell that left the view give their slots back here.
        }
        std::sort(visible.begin(), visible.end());
        visible.erase(std::unique(visible.begin(), visible.end()), visible.end());
        m_visibleCells = std::move(visible);
        CMatrix viewProjection;
        viewport.GetCamera().GetViewMatrix()->Multiply(viewProjection, *viewport.GetCamera().GetProjectionMatrix());
        for (int32_t index : m_visibleCells) {
            ++g_visibleCellStatistic;
            SMapCell& cell = cells[static_cast<size_t>(index)];
            cell.world.Multiply(cell.worldViewProjection, viewProjection);
        }
    }
    // Every frame: the borders' update, then the lookup textures' step; close up the trees, labels and
    // shores of the cells in view.
    m_viewsTextureManager->Update();
    g_lastTarget = target;
    m_lastCameraHeight = height;
    // The models of each province update here (all but those of unexplored provinces).
    if (!moved && !replace) return false;
    if (m_graphicalMap) m_graphicalMap->ClearLayerQueues();
    for (size_t id = 1; id < m_records.size(); ++id) {
        SProvinceGraphics* record = m_records[id];
        if (!record || !record->provinceObject) continue;
        const int32_t display = record->provinceTemplate ? record->provinceTemplate->GetVisibility() : 0;
        const int32_t childMode = display == 2 ? 0 : display == 1 ? 1 : -1;
        PlaceObjectRelativeToCamera({target.x, rowUnderTarget}, viewport, *record->provinceObject, m_map.GetWidth(), PlacementWindow,
                                    childMode);
        record->provinceObject->SetInViewFlag(record->provinceObject->IsActive());
    }
    return moved;
}

std::vector<SRefreshRect> CProvinceManager::GetRefreshRectangles(const std::vector<int32_t>& provinceIds,
                                                                 bool& everything) const {
    const int32_t width = m_map.GetWidth();
    const int32_t height = m_map.GetHeight();
    everything = !provinceIds.empty() && provinceIds.front() == -1;
    if (provinceIds.empty() || everything || provinceIds.size() > RefreshListLimit)
        return {SRefreshRect{1, 1, width - 2, height - 2}};
    std::vector<SRefreshRect> rectangles;
    for (int32_t id : provinceIds) {
        const CProvinceTemplate* provinceTemplate = m_map.GetTemplate(id);
        if (!provinceTemplate) continue;
        const SBoundingBox& box = provinceTemplate->GetBoundingBox();
        // In 64 bits: a box read from the map can lie anywhere an int32_t reaches.
        int64_t x = static_cast<int64_t>(box.left) - 2;
        int64_t y = static_cast<int64_t>(box.top) - 2;
        int64_t w = static_cast<int64_t>(box.width) + 4;
        int64_t h = static_cast<int64_t>(box.height) + 4;
        if (x < 1) {
            w -= 1 - x;
            x = 1;
        }
        if (y < 1) {
            h -= 1 - y;
            y = 1;
        }
        w = std::min<int64_t>(w, width - 1 - x);
        h = std::min<int64_t>(h, height - 1 - y);
        rectangles.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                              static_cast<int32_t>(h)});
    }
    return rectangles;
}

void CProvinceManager::RefreshProvinces(uint32_t flags, const std::vector<int32_t>& provinceIds) {
    if (flags & RefreshWinterLevel) m_viewsTextureManager->RenderWinterTexture();
    m_refreshRectangles = GetRefreshRectangles(provinceIds, m_refreshEverything);
    // With bits 1, 2 or 4 the borders of the rectangles are drawn again; with 4 or 8 the trees of the cells
    // they touch.
    const CCurrentGameState& state = GetCurrentGameState();
    const CCountryTag player = state.GetPlayerTag();
    if (!(flags & (RefreshFogOfWar | RefreshDiscovery)) || !player.IsValid() || !state.GetCountry(player)) return;
    for (size_t id = 1; id < m_records.size(); ++id) {
        SProvinceGraphics* record = m_records[id];
        const CProvince* province = m_map.GetProvince(static_cast<int32_t>(id));
        if (!record || !record->provinceTemplate || !province) continue;
        int32_t display = 0;
        if (state.IsTerraIncognita() && !province->IsDiscoveredBy(player)) display = 2;
        else if (province->IsUnderFogOfWar()) display = 1;
        record->provinceTemplate->SetVisibility(display);
    }
    // With bit 4 the labels of undiscovered provinces are hidden here.
}

void CGraphicalMap::RefreshProvinces(uint32_t flags, const std::vector<int32_t>& provinceIds) {
    if (m_provinceManager) m_provinceManager->RefreshProvinces(flags, provinceIds);
}

void CGraphicalMap::SetCamera(const CMapCamera* camera) {
    m_camera = camera;
    if (m_provinceManager) m_provinceManager->SetCamera(camera);
}

void CGraphicalMap::SetViewport(CViewport* viewport) {
    m_viewport = viewport;
    // A new viewport sees the map anew even where the last screen's camera stood.
    if (m_provinceManager) m_provinceManager->ForgetView();
}

void CGraphicalMap::UpdateProvinceManager(const CMapCamera& camera, const CViewport& viewport) {
    if (m_provinceManager) m_provinceManager->Update(camera, viewport, m_replaceRequested);
    m_replaceRequested = false;
}

void CGraphicalMap::ClearLayerQueues() {
    for (const std::unique_ptr<C3dScene>& layer : m_layers) {
        if (layer) layer->ClearVisible();
    }
}

std::vector<SMapLayerPass> GetMapLayerPasses(float cameraHeight, uint32_t renderFlags) {
    std::vector<SMapLayerPass> passes{{4, true, false}};
    if (cameraHeight < SViewBand::CloseViewHeight) {
        if (renderFlags & 0x20u) {
            passes.push_back({0, true, false});
            passes.push_back({5, true, false});
        }
        if (renderFlags & 0x400u) {
            passes.push_back({6, true, false});
            passes.push_back({7, true, true});
        }
    } else {
        passes.push_back({1, false, false});
    }
    return passes;
}

void CGraphicalMap::Render(const CMapCamera& camera, CViewport& viewport) {
    if (!m_graphics || !m_provinceManager || !m_graphics->GetDevice()) return;
    CGfxDevice& device = *m_graphics->GetDevice();
    m_provinceManager->Render(camera, viewport);
    if (m_highlighted != 0) m_provinceManager->DrawSelection(m_highlighted, true);
    device.SetRenderState(EGfxRenderState::AlphaTestEnable, 0u);
    device.SetRenderState(EGfxRenderState::AlphaBlendEnable, 0u);
    const uint32_t flags = CSettings::GetInstance().GetMapRenderingOptions().GetRenderFlags();
    for (const SMapLayerPass& pass : GetMapLayerPasses(camera.GetHeight(), flags)) {
        // The shadow receivers are drawn here, before the effects' layer 7, which has the depth buffer to
        // itself.
        if (pass.clearDepthFirst) m_graphics->ClearDepth();
        if (!pass.depthTest) device.SetRenderState(EGfxRenderState::ZEnable, 0u);
        m_graphics->RenderViewport(viewport, GetLayer(pass.layer), false);
        if (!pass.depthTest) device.SetRenderState(EGfxRenderState::ZEnable, 1u);
    }
}

void CGraphicalMap::HighlightProvinceAndNeighbours(int32_t provinceId) {
    if (!m_provinceManager || !m_map) return;
    m_provinceManager->DrawSelection(provinceId, false);
    const CProvinceTemplate* provinceTemplate = m_map->GetTemplate(provinceId);
    if (!provinceTemplate) return;
    for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies())
        m_provinceManager->DrawSelection(adjacency.neighbour, false);
}
