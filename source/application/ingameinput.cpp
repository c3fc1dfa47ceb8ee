// The in-game screen's map input: the frame's second pass over the input events that the interface
// left (pause, selecting by click or dragged box, the right-click menu, orders, the keys), the mouse
// cursor that tells what a right click would do, the map camera's frame, and the map view through which
// the map finds the point under the mouse.
#include <cmath>

#include "application/console.h"
#include "application/ingameidler.h"
#include "application/zamapplication.h"
#include "application/zamgui.h"
#include "country/country.h"
#include "diplomacy/diplomacystatus.h"
#include "frontend/ingamelobbyscreen.h"
#include "gamestate/controlcommands.h"
#include "gamestate/gamestate.h"
#include "graphics/graphics.h"
#include "graphics/scene.h"
#include "gui/fixedwindow.h"
#include "map/map.h"
#include "map/province.h"
#include "map/provincetemplate.h"
#include "mappresentation/graphicalmap.h"
#include "mappresentation/provincemanager.h"
#include "mappresentation/zamgraphics.h"
#include "military/unit.h"
#include "net/session.h"
#include "platform/input.h"
#include "platform/keys.h"

namespace {
constexpr int32_t CHARACTER_SECTION = 0xA7;

bool IsUnitKind(int32_t kind) { return kind == SELECTABLE_ARMY || kind == SELECTABLE_NAVY; }
}  // namespace

SPoint PlaceRightClickMenu(SPoint mouse, SPoint screen, int32_t entryWidth, int32_t entryHeight, int32_t entries) {
    SPoint at = mouse;
    if (int64_t{mouse.x} + entryWidth > screen.x) at.x = mouse.x - entryWidth - 10;
    const int64_t height = int64_t{entries} * entryHeight;
    if (int64_t{mouse.y} + height > screen.y) at.y = static_cast<int32_t>(mouse.y - height - 10);
    return at;
}

// ---- The map view

bool CInGameIdler::UnprojectScreenPoint(float x, float y, SVector3& nearPoint, SVector3& farPoint) const {
    if (m_viewport == nullptr) return false;
    SGfxViewport port;
    m_viewport->GetD3DViewport(port);
    const SGfxMatrix projection = ToGfx(*m_viewport->GetCamera().GetProjectionMatrix());
    const SGfxMatrix view = ToGfx(*m_viewport->GetCamera().GetViewMatrix());
    const SGfxVector3 screenNear{x, y, 0.0f}, screenFar{x, y, 1.0f};
    SGfxVector3 from, to;
    GfxVec3Unproject(&from, &screenNear, &port, &projection, &view, nullptr);
    GfxVec3Unproject(&to, &screenFar, &port, &projection, &view, nullptr);
    // The scene's z runs north, the map's rows south: mirrored, and counted from the row under the
    // target (GetCameraTarget).
    nearPoint = SVector3{from.x, from.y, -from.z};
    farPoint = SVector3{to.x, to.y, -to.z};
    return std::isfinite(from.x) && std::isfinite(to.x);
}

CMapPoint CInGameIdler::GetCameraTarget() const {
    const SGfxVector2 target = m_mapCamera.GetTargetPosition();
    const CMap* map = GetMap();
    const float rows = map != nullptr ? static_cast<float>(map->GetHeight()) : 0.0f;
    return CMapPoint{target.x, rows - target.y};
}

// ---- What lies under the mouse

SPoint CInGameIdler::GetMousePoint() const { return m_mouse != nullptr ? m_mouse->GetCursorPosition() : SPoint{}; }

SVector3 CInGameIdler::MapPointAt(float x, float y) const {
    const CMap* map = GetMap();
    return map != nullptr ? map->ScreenToMapPosition(x, y) : SVector3{};
}

CSelectable* CInGameIdler::PickUnitAt(float x, float y, const CSelection& selection) {
    CGraphicalMap* map = GetGraphicalMap();
    return map != nullptr ? map->PickUnit(x, y, selection) : nullptr;
}

int32_t CInGameIdler::PickProvinceAt(float x, float y) {
    CGraphicalMap* map = GetGraphicalMap();
    if (map == nullptr || m_viewport == nullptr) return 0;
    const SProvinceGraphics* record = map->PickProvince(x, y, *m_viewport);
    return record != nullptr && record->provinceTemplate != nullptr ? record->provinceTemplate->GetId() : 0;
}

bool CInGameIdler::IsWidgetUnderMouse() const {
    return m_gui != nullptr && IsGuiAlive() && m_gui->GetHovered() != nullptr;
}

bool CInGameIdler::IsShiftHeld() const { return m_keyboard != nullptr && m_keyboard->IsShiftDown(); }

void CInGameIdler::GetRightClickMenuEntries(int32_t& width, int32_t& height, int32_t& count) const {
    width = height = count = 0;
}

// ---- The drag

bool CInGameIdler::IsDragSelecting() const {
    if (!m_leftButtonHeld) return false;
    const SPoint mouse = GetMousePoint();
    const SVector3 point = MapPointAt(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
    const double dx = double{point.x} - m_dragStart.x, dy = double{point.y} - m_dragStart.y,
                 dz = double{point.z} - m_dragStart.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz) >= 1.0;
}

// ---- The selection

void CInGameIdler::ResetMapSelection() {
    SelectionClear(m_selection);
    ClearUnitEntries();
    ClosePeaceView();
    if (m_domesticPanelOpen) ToggleDomesticPanel();
}

void CInGameIdler::JoinSelection(CSelectable& object) {
    if (!SelectionCanAdd(m_selection, object)) return;
    SelectionAdd(m_selection, object);
    m_recalledUnitGroup = -1;
}

void CInGameIdler::SelectInBox(const SVector3& start, const SVector3& end) {
    const CCountry* country = GetPlayerTag().GetCountry();
    if (country == nullptr) return;
    const float left = std::min(start.x, end.x), right = std::max(start.x, end.x);
    const float top = std::min(start.z, end.z), bottom = std::max(start.z, end.z);
    const auto inBox = [&](const CUnit& unit) {
        const Point at = unit.GetMapPosition();
        const float x = static_cast<float>(at.x), y = static_cast<float>(at.y);
        return x + 2 >= left && x - 2 <= right && y + 2 >= top && y - 2 <= bottom;
    };
    // Armies on land first, then fleets; armies at sea are never taken by a box.
    for (const bool navies : {false, true}) {
        for (const std::unique_ptr<CUnit>& unit : country->GetUnits()) {
            if (!unit || unit->IsNavy() != navies) continue;
            if (!navies && (unit->GetLocation() == nullptr || !unit->GetLocation()->IsLand())) continue;
            if (inBox(*unit)) JoinSelection(*unit);
        }
    }
}

void CInGameIdler::OnLeftRelease(bool shift) {
    if (m_rightClickMenu != nullptr && IsGuiAlive()) m_rightClickMenu->Hide();
    m_rightClickProvince = 0;
    m_dragSelectActive = false;
    const bool dragged = IsDragSelecting();
    m_leftButtonHeld = false;
    const SPoint mouse = GetMousePoint();
    const float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
    if (dragged) {
        if (!(shift && !m_unitEntries.empty())) ResetMapSelection();
        SelectInBox(m_dragStart, MapPointAt(x, y));
        return;
    }
    CSelectable* picked = PickUnitAt(x, y, m_selection);
    if (shift && picked != nullptr) {
        if (picked->IsSelected()) SelectionRemove(m_selection, *picked);
        else JoinSelection(*picked);
    } else {
        ResetMapSelection();
        if (picked != nullptr) JoinSelection(*picked);
    }
    m_unitUnderMouse = nullptr;
}

void CInGameIdler::OnRightRelease(bool shift) {
    const SPoint mouse = GetMousePoint();
    const float x = static_cast<float>(mouse.x), y = static_cast<float>(mouse.y);
    if (!m_dragSelectActive && m_unitEntries.empty() && m_selection.IsEmpty()) {
        m_rightClickProvince = PickProvinceAt(x, y);
        FillRightClickMenu();
        int32_t width = 0, height = 0, count = 0;
        GetRightClickMenuEntries(width, height, count);
        const SPoint screen = m_graphics != nullptr ? m_graphics->GetScreenSize() : SPoint{1024, 768};
        m_rightClickMenuPlace = PlaceRightClickMenu(mouse, screen, width, height, count);
        if (m_rightClickMenu != nullptr && IsGuiAlive())
            m_rightClickMenu->SetPosition(PackPoint(m_rightClickMenuPlace.x, m_rightClickMenuPlace.y));
        return;
    }
    const int32_t provinceId = PickProvinceAt(x, y);
    const CCurrentGameState* state = PeekCurrentGameState();
    CProvince* target = provinceId != 0 && state != nullptr ? state->GetProvince(provinceId) : nullptr;
    if (target != nullptr) SelectionOrderTo(m_selection, *target, shift);
}

void CInGameIdler::OnMapKey(const CInputEvent& event) {
    const int32_t code = event.GetKey() & 0xFF;
    const bool speedAllowed = !IsMultiplayer() || (GetSession() != nullptr && GetSession()->IsAuthoritative());
    if (code == CHARACTER_SECTION) {
        if (m_console) {
            if (m_console->IsOpen()) m_console->Close();
            else m_console->Open();
        }
    } else if (code >= '0' && code <= '9') {
        UseUnitGroup(code - '0');
    } else if (code == '+') {
        if (speedAllowed) OnSpeedUp();
    } else if (code == '-') {
        if (speedAllowed) OnSpeedDown();
    } else if (event.GetKey() == VIRTUAL_KEY_HOME && !event.IsCharacter()) {
        const CCountry* country = GetPlayerTag().GetCountry();
        if (country != nullptr) CenterOnProvinceId(country->GetCapitalId());
    }
}

void CInGameIdler::HandleMapInput(CList<CInputEvent>& events) {
    const bool shift = IsShiftHeld();
    for (auto* node = events.GetHead(); node != nullptr; node = node->next) {
        if (node->removed) continue;
        const CInputEvent& event = node->value;
        if (event.IsKey()) {
            if (event.GetKey() == VIRTUAL_KEY_PAUSE && !event.IsCharacter()) {
                if (!IsMultiplayer()) TogglePause();
                else if (m_lobby && !m_lobby->IsOpen() && GetSession() != nullptr)
                    GetSession()->PostCommand(std::make_unique<CPauseGame>(m_sessionSettings.name, false, false));
            }
            OnMapKey(event);
            if (event.GetKey() == VIRTUAL_KEY_ESCAPE && !event.IsHandled()) ClearSelection();
            continue;
        }
        if (event.GetKind() == INPUT_KIND_PRESSED && event.GetButton() == INPUT_BUTTON_LEFT) {
            m_leftButtonHeld = true;
            m_dragSelectActive = true;
            const SPoint mouse = GetMousePoint();
            m_dragStart = MapPointAt(static_cast<float>(mouse.x), static_cast<float>(mouse.y));
        } else if (event.GetKind() == INPUT_KIND_RELEASED) {
            if (event.GetButton() == INPUT_BUTTON_LEFT && m_dragSelectActive) OnLeftRelease(shift);
            else if (event.GetButton() == INPUT_BUTTON_RIGHT) OnRightRelease(shift);
        }
        if (event.GetButton() == INPUT_BUTTON_WHEEL && !event.IsHandled()) m_mapCamera.RequestRefresh();
    }
    if (CGraphicalMap* map = GetGraphicalMap()) map->SetHighlightedProvince(0);
    m_cursor = ChooseCursor();
    if (m_mouse != nullptr) m_mouse->SetCursor(m_cursor);
}

void CInGameIdler::UpdateMapCamera(CList<CInputEvent>& events, float frameTime) {
    if (m_ledgerOpen || m_keyboard == nullptr || m_mouse == nullptr) return;
    const CGraphicalMap* map = GetGraphicalMap();
    const CMap* gameMap = GetMap();
    const int32_t width = map != nullptr ? map->GetMapWidth() : gameMap != nullptr ? gameMap->GetWidth() : 0;
    m_mapCamera.Update(*m_keyboard, *m_mouse, width, events, frameTime);
    if (m_viewport != nullptr) m_viewport->SetCamera(m_mapCamera);
}

// ---- The cursor

int32_t CInGameIdler::ChooseCursor() {
    if (IsDragSelecting()) return CURSOR_DRAG_SELECT;
    if (m_selection.IsEmpty() || m_leftButtonHeld) return CURSOR_NORMAL;
    CSelectable* first = nullptr;
    for (auto* node = m_selection.GetHead(); node != nullptr && first == nullptr; node = node->next)
        if (!node->removed) first = node->value;
    if (first == nullptr) return CURSOR_NORMAL;
    const int32_t k = first->GetSelectableType();
    if (k == SELECTABLE_PROVINCE) {
        if (m_selection.GetCount() == 1)
            if (CGraphicalMap* map = GetGraphicalMap())
                map->SetHighlightedProvince(static_cast<CProvince*>(first)->GetId());
        return CURSOR_NORMAL;
    }
    if (!IsUnitKind(k)) return CURSOR_NORMAL;
    if (IsWidgetUnderMouse()) return CURSOR_SELECTED;
    const SPoint mouse = GetMousePoint();
    const CSelection none;
    CSelectable* target = PickUnitAt(static_cast<float>(mouse.x), static_cast<float>(mouse.y), none);
    if (target == nullptr) return CURSOR_SELECTED;
    const CCountryTag local = GetPlayerTag();
    const CCountry* country = local.GetCountry();
    const auto atWarWith = [&](const CCountryTag& other) { return country != nullptr && country->IsAtWarWith(other); };
    const auto status = [&](const CCountryTag& other) -> const CDiplomacyStatus* {
        return country != nullptr && other.IsValid() ? &country->GetRelation(other) : nullptr;
    };
    const int32_t kind = target->GetSelectableType();
    if (IsUnitKind(kind)) {
        const auto& unit = static_cast<const CUnit&>(*target);
        if (unit.GetOwner() == local) return CURSOR_SELECTED;
        if (atWarWith(unit.GetOwner())) {
            const bool attack = (k == SELECTABLE_NAVY && unit.IsNavy()) || (k != SELECTABLE_NAVY && unit.IsArmy());
            return attack ? CURSOR_ATTACK_MOVE : CURSOR_NO_MOVE;
        }
        const CDiplomacyStatus* relation = status(unit.GetOwner());
        if (unit.IsArmy() && relation != nullptr && relation->HasMilitaryAccess()) return CURSOR_FRIENDLY_MOVE;
        return CURSOR_NO_MOVE;
    }
    if (kind != SELECTABLE_PROVINCE) return CURSOR_SELECTED;
    auto& province = static_cast<CProvince&>(*target);
    const auto& firstUnit = static_cast<const CUnit&>(*first);
    if (k == SELECTABLE_NAVY) {
        if (province.IsSeaZone()) {
            for (const CUnit* unit : province.GetUnits())
                if (unit != nullptr && unit->IsNavy() && atWarWith(unit->GetOwner())) return CURSOR_ATTACK_MOVE;
            return province.IsDiscoveredBy(local) ? CURSOR_FRIENDLY_MOVE : CURSOR_EXPLORATION;
        }
        if (province.HasPort() && (province.GetOwner() == local || firstUnit.CanMoveTo(province)))
            return CURSOR_FRIENDLY_MOVE;
        return CURSOR_NO_MOVE;
    }
    if (k == SELECTABLE_ARMY && firstUnit.GetLocation() != nullptr && firstUnit.GetLocation()->IsSeaZone()) {
        if (province.HasPort() && country != nullptr && country->HasAccessToProvince(province)) return CURSOR_EMBARK;
        return CURSOR_NO_MOVE;
    }
    if (province.GetOwner() == local) return CURSOR_FRIENDLY_MOVE;
    if (province.GetOwner().IsValid() && atWarWith(province.GetOwner())) return CURSOR_ATTACK_MOVE;
    const CDiplomacyStatus* owner = status(province.GetOwner());
    if (owner != nullptr && owner->HasMilitaryAccess()) return CURSOR_FRIENDLY_MOVE;
    if (k == SELECTABLE_ARMY && province.IsSeaZone()) {
        const auto& army = static_cast<const CArmy&>(firstUnit);
        for (const CUnit* unit : province.GetUnits())
            if (unit != nullptr && unit->IsNavy() && unit->GetOwner() == local &&
                static_cast<const CNavy*>(unit)->CanCarry(army))
                return CURSOR_EMBARK;
        return CURSOR_NO_MOVE;
    }
    const CDiplomacyStatus* controller = status(province.GetController());
    if ((owner != nullptr && (owner->IsAllied() || owner->HasTruce() || owner->IsInUnion())) ||
        (controller != nullptr && controller->HasMilitaryAccess()))
        return CURSOR_FRIENDLY_MOVE;
    const bool discovered = province.IsDiscoveredBy(local);
    if (discovered && province.GetOwner().IsValid()) return CURSOR_NO_MOVE;
    if (discovered) return CURSOR_FRIENDLY_MOVE;
    return CURSOR_EXPLORATION;
}
