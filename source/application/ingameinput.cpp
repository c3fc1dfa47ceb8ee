// The in-game screen's map input in its least form: the camera follows the keys, the screen's edges
// and the wheel; clicks, drags, orders and the cursor rules come with the map input's own work.
#include "application/ingameidler.h"
#include "map/map.h"

void CInGameIdler::HandleMapInput(CList<CInputEvent>& events) {
    if (m_keyboard == nullptr || m_mouse == nullptr) return;
    const CMap* map = GetMap();
    m_mapCamera.Update(*m_keyboard, *m_mouse, map != nullptr ? map->GetWidth() : 0, events,
                       static_cast<float>(m_frameTime));
}

void CInGameIdler::UpdateHoverTooltip() {}
