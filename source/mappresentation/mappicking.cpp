// Picking the province under a screen point: the province objects in view first; else the ray through
// the point meets the ground at height 0, and the map's province bitmap names the province there. The
// graphical map keeps the last province found, and finds the object a click selects in it.
#include <cmath>

#include "gamestate/gamestate.h"
#include "graphics/picking.h"
#include "map/centeroftrade.h"
#include "map/mapprovince.h"
#include "map/port.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/provinceobject.h"

#include "gfx/gfxmath.h"
#include "graphics/matrix4.h"
#include "graphics/scene.h"
#include "map/map.h"
#include "map/provincetemplate.h"
#include "map/terrain.h"
#include "mappresentation/mapcamera.h"
#include "mappresentation/provincemanager.h"

void CProvinceManager::SetCamera(const CMapCamera* camera) {
    m_camera = camera;
    m_lastCameraHeight = 0.0f;
}

float CProvinceManager::RowUnderTarget(float targetZ) const { return static_cast<float>(m_map.GetHeight()) - targetZ; }

SProvinceGraphics* CProvinceManager::PickProvince(float x, float y, const CViewport& viewport, bool& outFlag) const {
    if (!m_camera) return nullptr;
    // The province objects of the cells in view, as the last frame placed them.
    if (m_worldMesh) {
        const std::vector<SMapCell>& cells = m_worldMesh->GetCells();
        for (int32_t index : m_visibleCells) {
            for (SProvinceGraphics* record : cells[static_cast<size_t>(index)].provinces) {
                if (record && record->provinceObject &&
                    HitTestAtScreenPoint(*record->provinceObject, SFloatPoint{x, y}, viewport) > 0.0f)
                    return record;
            }
        }
    }
    return PickGround(x, y, viewport, outFlag);
}

SProvinceGraphics* CProvinceManager::PickGround(float x, float y, const CViewport& viewport, bool& outFlag) const {
    if (!m_camera) return nullptr;
    SGfxViewport port;
    viewport.GetD3DViewport(port);
    const SGfxMatrix projection = ToGfx(*viewport.GetCamera().GetProjectionMatrix());
    const SGfxMatrix view = ToGfx(*viewport.GetCamera().GetViewMatrix());
    const SGfxVector3 nearPoint{x, y, 0.0f};
    const SGfxVector3 farPoint{x, y, 1.0f};
    SGfxVector3 from, to;
    GfxVec3Unproject(&from, &nearPoint, &port, &projection, &view, nullptr);
    GfxVec3Unproject(&to, &farPoint, &port, &projection, &view, nullptr);
    // A ray level with the ground, or rising from above it, never reaches it.
    const float rise = to.y - from.y;
    if (rise == 0.0f || !std::isfinite(rise)) return nullptr;
    const float t = -from.y / rise;
    if (!(t >= 0.0f) || !std::isfinite(t)) return nullptr;
    const float hitX = from.x + t * (to.x - from.x);
    const float hitZ = from.z + t * (to.z - from.z);

    const SGfxVector2 target = m_camera->GetTargetPosition();
    const double mapX = std::trunc(static_cast<double>(target.x) + hitX);
    const double mapY = std::trunc(static_cast<double>(RowUnderTarget(target.y)) - hitZ);
    const int32_t width = m_map.GetWidth();
    if (width <= 0 || !std::isfinite(mapX) || !(std::fabs(mapY) < 2.0 * m_map.GetHeight() + 1.0)) return nullptr;
    // Round the map by whole widths, as the frame draws it: the target may lie off the map until a
    // scroll wraps it.
    double column = std::fmod(mapX, static_cast<double>(width));
    if (column < 0.0) column += width;
    const auto pixelX = static_cast<int32_t>(column);
    const int32_t pixelY = static_cast<int32_t>(mapY);
    if (!m_map.IsInside(pixelX, pixelY)) return nullptr;

    const CTerrain* terrain = m_map.GetTerrainAt(pixelX, pixelY);
    if (!terrain || terrain->GetColors().empty() || terrain->GetColors().front() == 255) {
        outFlag = true;
        return nullptr;
    }
    const CProvinceTemplate* provinceTemplate = m_map.GetTemplateAt(pixelX, pixelY);
    if (!provinceTemplate) return nullptr;
    const int32_t id = provinceTemplate->GetId();
    return id >= 0 && id < static_cast<int32_t>(m_records.size()) ? m_records[static_cast<size_t>(id)] : nullptr;
}

SProvinceGraphics* CGraphicalMap::PickProvince(float x, float y, const CViewport& viewport) {
    if (!m_provinceManager) return nullptr;
    if (m_lastPicked && m_lastPicked->provinceObject &&
        HitTestAtScreenPoint(*m_lastPicked->provinceObject, SFloatPoint{x, y}, viewport) > 0.0f)
        return m_lastPicked;
    bool out = false;
    m_lastPicked = m_provinceManager->PickProvince(x, y, viewport, out);
    return m_lastPicked;
}

namespace {

// Terra incognita hides the province from the local player.
bool IsHiddenFromPlayer(const CProvince& province) {
    const CCurrentGameState& state = GetCurrentGameState();
    return state.IsTerraIncognita() && !province.IsDiscoveredBy(state.GetPlayerTag());
}

}  // namespace

CSelectable* CGraphicalMap::PickUnit(float x, float y, const CSelection& selection) {
    if (!m_viewport || !m_map) return nullptr;
    SProvinceGraphics* record = PickProvince(x, y, *m_viewport);
    if (!record || !record->provinceObject) return nullptr;
    if (CSelectable* found = PickInProvince(*record, x, y, selection)) return found;
    CProvince* province = m_map->GetProvince(record->provinceObject->GetProvinceId());
    if (!province) return nullptr;
    if (const CProvinceTemplate* provinceTemplate = record->provinceTemplate) {
        for (const SAdjacency& adjacency : provinceTemplate->GetAdjacencies()) {
            SProvinceGraphics* neighbour = GetProvinceObject(adjacency.neighbour);
            if (!neighbour) continue;
            if (CSelectable* found = PickInProvince(*neighbour, x, y, selection)) return found;
        }
    }
    if (GetCurrentGameState().IsGameStarted() && IsHiddenFromPlayer(*province)) return nullptr;
    return province;
}

CSelectable* CGraphicalMap::PickInProvince(SProvinceGraphics& record, float x, float y, const CSelection&) {
    if (!m_viewport || !m_map || !record.provinceObject) return nullptr;
    CProvince* province = m_map->GetProvince(record.provinceObject->GetProvinceId());
    if (!province || IsHiddenFromPlayer(*province)) return nullptr;
    const bool marked = province->IsUnderFogOfWar();
    const bool discovered = province->IsDiscoveredBy(GetCurrentGameState().GetPlayerTag());
    // The province's units, constructions and colonists are found here with their models.
    for (CGraphicalObject* child = record.provinceObject->GetFirstChild(); child; child = child->GetNext()) {
        if (!child->IsVisible() || HitTestAtScreenPoint(*child, SFloatPoint{x, y}, *m_viewport) <= 0.0f) continue;
        if (child == record.centreOfTrade) return province->GetCenterOfTrade();
        if (!marked && discovered && child == record.harbour && province->GetPort()) return province->GetPort();
    }
    return nullptr;
}
