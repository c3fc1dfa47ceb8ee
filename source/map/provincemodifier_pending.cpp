// A stand-in for the rebuild of the province's combined modifier until its full form arrives: the
// combined modifier is emptied and the timed modifiers that have not expired are added (the expired
// ones are dropped). To be replaced by the full rebuild.
#include "gamestate/gamestate.h"
#include "map/province.h"

void CProvince::RecalculateModifier() {
    m_modifier.Reset();
    m_timedModifiers.AddTo(m_modifier, GetCurrentGameState().GetCurrentDate());
}
