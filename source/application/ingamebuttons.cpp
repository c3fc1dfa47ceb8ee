// The in-game screen's drag selection in its least form: no drag is under way until the map input's
// own work starts one.
#include "application/ingameidler.h"

bool CInGameIdler::IsDragSelecting() const { return false; }

void CInGameIdler::DrawDragRectangle() {}
